#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"

namespace platform {

// A listener list configured in a scene file: each entry calls an operation by name on a target
// component, with an optional argument. Code can add listeners too; they run after the configured
// ones. A listener whose target was destroyed is skipped.
class SceneEvent {
public:
  struct Listener {
    Ref<Component> mTarget;
    const OperationInfo* mOperation = nullptr;
    OperationArgument mArgument;
  };

  void Invoke();
  void AddListener(Component& aTarget, const std::string& aOperation);  // an operation without argument
  Event<>::Handle AddListener(std::function<void()> aCallback) { return EventInvoked.Subscribe(std::move(aCallback)); }
  void RemoveListener(Event<>::Handle aHandle) { EventInvoked.Unsubscribe(aHandle); }
  std::size_t ListenerCount() const { return mListeners.size() + EventInvoked.SubscriberCount(); }

  std::vector<Listener> mListeners;

private:
  Event<> EventInvoked;
};

}  // namespace platform
