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
//
// An event made with a value type passes a value of that type (a toggle's on/off) to the listeners
// whose operation takes one and whose entry names no argument of its own; an entry that names one
// keeps it.
class SceneEvent {
public:
  struct Listener {
    Ref<Component> mTarget;
    const OperationInfo* mOperation = nullptr;
    OperationArgument mArgument;
    bool mTakesValue = false;  // called with the value passed to Invoke, not mArgument
  };

  SceneEvent() = default;
  // aValueType: the parameter type name of the operations that may take the passed value
  // (OperationInfo::mParameterTypeName, e.g. ArgumentCodec<bool>::TypeName()).
  explicit SceneEvent(std::string aValueType) : mValueType(std::move(aValueType)) {}

  void Invoke() { Invoke(OperationArgument{}); }
  void Invoke(const OperationArgument& aValue);
  // Empty for an event that passes no value.
  const std::string& ValueType() const { return mValueType; }
  void AddListener(Component& aTarget, const std::string& aOperation);  // an operation without argument
  Event<>::Handle AddListener(std::function<void()> aCallback) { return EventInvoked.Subscribe(std::move(aCallback)); }
  void RemoveListener(Event<>::Handle aHandle) { EventInvoked.Unsubscribe(aHandle); }
  std::size_t ListenerCount() const { return mListeners.size() + EventInvoked.SubscriberCount(); }

  std::vector<Listener> mListeners;

private:
  std::string mValueType;
  Event<> EventInvoked;
};

}  // namespace platform
