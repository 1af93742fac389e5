/*
 * Keeps a list of delayed calls to component operations and runs those whose time has come on the
 * engine's frame clock. Schedule resolves the name to an operation once and stores the result.
 * RunDue copies the due calls into a list of its own, sorts them and invokes them. Cancelling or
 * taking a call only sets a flag on it, which both lists share, and Prune removes flagged calls
 * after the pass.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

namespace platform {
namespace {
// Tolerance for comparing due times with the frame clock, which sums many small steps.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

void Scheduler::Schedule(Component& aComponent, std::string_view aOperation, float aSeconds) {
  const OperationInfo* lOperation = aComponent.GetType().FindOperation(aOperation);
  if (lOperation == nullptr) {
    Log::Error(aComponent.TypeName() + ".Schedule(): no operation named \"" + std::string(aOperation) + "\"");
    return;
  }
  if (lOperation->mHasParameter) {
    Log::Error(aComponent.TypeName() + ".Schedule(): the operation \"" + std::string(aOperation) +
               "\" takes an argument and cannot be scheduled");
    return;
  }
  auto lCall = std::make_shared<Call>();
  lCall->mTarget = &aComponent;
  lCall->mTargetAddress = &aComponent;
  lCall->mOperation = lOperation;
  // A negative delay counts as zero. At frame time 10.0 a delay of 0.5 gives a due time of 10.5.
  lCall->mDue = mEngine.FrameTime() + std::max(0.0f, aSeconds);
  lCall->mSeq = mNextSeq++;
  mCalls.push_back(std::move(lCall));
}

void Scheduler::Cancel(const Component& aComponent, std::string_view aOperation) {
  for (auto& lCall : mCalls) {
    // Only marks the call: RunDue may hold the same Call in its own list, and the mark stops it
    // there even when an earlier operation of that pass cancels it.
    if (lCall->mTargetAddress == &aComponent && lCall->mOperation->mName == aOperation) lCall->mCancelled = true;
  }
}

bool Scheduler::IsScheduled(const Component& aComponent, std::string_view aOperation) const {
  for (const auto& lCall : mCalls) {
    // The address alone is not enough, since a new component may occupy the memory of one that has
    // gone; mTarget must still refer to a living one.
    if (!lCall->mCancelled && lCall->mTargetAddress == &aComponent && lCall->mTarget &&
        lCall->mOperation->mName == aOperation) {
      return true;
    }
  }
  return false;
}

std::size_t Scheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(mCalls.begin(), mCalls.end(), [](const auto& aCall) { return !aCall->mCancelled && aCall->mTarget; }));
}

void Scheduler::RunDue() {
  if (mCalls.empty()) return;
  const double lNow = mEngine.FrameTime();
  std::vector<std::shared_ptr<Call>> lDue;
  for (auto& lCall : mCalls) {
    // Operations may schedule more calls and so grow mCalls, which is why they are invoked from
    // lDue and not from this loop. With the tolerance, a call due at 1.0 runs when the clock reads
    // 0.9999999999999999.
    if (!lCall->mCancelled && lCall->mDue <= lNow + kTimeEpsilon) lDue.push_back(lCall);
  }
  if (lDue.empty()) return;
  std::sort(lDue.begin(), lDue.end(), [](const auto& aA, const auto& aB) {
    return aA->mDue != aB->mDue ? aA->mDue < aB->mDue : aA->mSeq < aB->mSeq;
  });
  // A due call stays pending, and cancellable, until it runs.
  for (auto& lCall : lDue) {
    if (lCall->mCancelled) continue;
    lCall->mCancelled = true;  // taken: no longer pending
    Component* lTarget = lCall->mTarget.Get();
    // The call was already marked as taken, so for a component that is gone or going it is
    // dropped, not postponed.
    if (lTarget == nullptr || lTarget->IsDestroyPending()) continue;
    lCall->mOperation->mInvoke(*lTarget, OperationArgument{});
  }
  Prune();
}

void Scheduler::Prune() {
  std::erase_if(mCalls, [](const auto& aCall) { return aCall->mCancelled || !aCall->mTarget; });
}

}  // namespace platform
