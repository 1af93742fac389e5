/*
 * Invoke runs a copy of the listener list and then raises the callback event, so operation entries
 * come before callbacks, even ones added later. An operation is looked up by name once, when its
 * listener is made, and Invoke uses the stored pointer.
 */
#include "platform/scene/SceneEvent.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace platform {

void SceneEvent::Invoke(const OperationArgument& aValue) {
  // A copy: a listener may change the list.
  const std::vector<Listener> lListeners = mListeners;
  for (const Listener& lListener : lListeners) {
    Component* lTarget = lListener.mTarget.Get();
    // Tested just before each call, since an earlier listener of the same run may have destroyed
    // this target.
    if (lTarget == nullptr || lListener.mOperation == nullptr || lTarget->IsDestroyPending()) continue;
    lListener.mOperation->mInvoke(*lTarget, lListener.mTakesValue ? aValue : lListener.mArgument);
  }
  EventInvoked.Raise();
}

void SceneEvent::AddListener(Component& aTarget, const std::string& aOperation) {
  const OperationInfo* lOperation = aTarget.GetType().FindOperation(aOperation);
  // An entry added here carries an empty argument, so an operation that needs one is refused.
  if (lOperation == nullptr || lOperation->mHasParameter) {
    Log::Error("SceneEvent.AddListener(): " + aTarget.TypeName() + " has no operation \"" + aOperation +
               "\" without argument");
    return;
  }
  mListeners.push_back({Ref<Component>(&aTarget), lOperation, {}});
}

}  // namespace platform
