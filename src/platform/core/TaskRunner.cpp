/*
 * Owns the coroutine frames of running tasks and steps them. Start takes a frame over and runs its
 * first step; in later frames RunAll checks each task's wait and resumes those that are ready.
 * Ending happens in two stages, because a task may be stopped from inside its own step: End
 * destroys the frame, or only records the request while the task is running, and Compact later
 * removes ended entries from the list.
 */
#include "platform/core/TaskRunner.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {
// Tolerance for comparing resume times with the frame clock, which sums many small steps.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

TaskRunner::~TaskRunner() { Clear(); }

void TaskRunner::Clear() {
  for (auto& lEntry : mEntries) {
    if (!lEntry->mEnded && lEntry->mHandle) lEntry->mHandle.destroy();
  }
  mEntries.clear();
}

TaskId TaskRunner::Start(Component& aOwner, Task aTask) {
  // Makes this engine the current one for the first step, where Time's functions, and with them
  // WaitSeconds, read the current engine's clock.
  Engine::CurrentScope lScope(&mEngine);
  // Ids count up from 1, so 0 can stand for no task.
  if (!aTask.IsValid()) return 0;
  if (aOwner.IsDestroyPending() || !aOwner.GetObject().IsActiveInHierarchy()) {
    Log::Error(aOwner.TypeName() + ".StartTask(): the component is inactive or being destroyed");
    return 0;
  }
  auto lEntry = std::make_unique<Entry>();
  lEntry->mId = mNextId++;
  // Release empties aTask; otherwise its destructor would destroy the frame that the entry now
  // owns.
  lEntry->mHandle = aTask.Release();
  lEntry->mOwner = &aOwner;
  lEntry->mOwnerAddress = &aOwner;
  lEntry->mStartFrame = mEngine.FrameCount();
  // Entries are held by pointer, so this reference survives mEntries growing when the first step
  // starts further tasks.
  Entry& lRef = *lEntry;
  const TaskId lId = lEntry->mId;
  mEntries.push_back(std::move(lEntry));
  Resume(lRef);
  return lId;
}

bool TaskRunner::Resume(Entry& aEntry) {
  Engine::HookScope lHooks(mEngine.mHookDepth);
  aEntry.mRunning = true;
  // Drops the wait that was just met, along with anything its condition captured; the next
  // co_await writes a new one.
  aEntry.mHandle.promise().mWait = TaskWait{};
  aEntry.mHandle.resume();
  aEntry.mRunning = false;
  // Reached when the coroutine has returned or was stopped during the step. mRunning is already
  // false here, so End really destroys the frame.
  if (aEntry.mHandle.done() || aEntry.mStopRequested) {
    End(aEntry);
    return false;
  }
  return true;
}

void TaskRunner::End(Entry& aEntry) {
  if (aEntry.mEnded) return;
  if (aEntry.mRunning) {
    // Ending a task from inside its own step: its frame is destroyed once the step returns.
    aEntry.mStopRequested = true;
    return;
  }
  // Set before the frame is destroyed, so a destructor of one of its locals that stops this same
  // task finds it ended and does not destroy it twice.
  aEntry.mEnded = true;
  if (aEntry.mHandle) aEntry.mHandle.destroy();
  aEntry.mHandle = {};
  mDirty = true;
}

void TaskRunner::Stop(TaskId aTask) {
  Engine::CurrentScope lScope(&mEngine);
  for (auto& lEntry : mEntries) {
    if (lEntry->mId == aTask) End(*lEntry);
  }
  Compact();
}

void TaskRunner::StopAllOf(const Component& aOwner) {
  Engine::CurrentScope lScope(&mEngine);
  if (mEntries.empty()) return;
  for (auto& lEntry : mEntries) {
    if (lEntry->mOwnerAddress == &aOwner) End(*lEntry);
  }
  Compact();
}

bool TaskRunner::IsRunning(TaskId aTask) const {
  for (const auto& lEntry : mEntries) {
    // A task stopped from inside its own step counts as not running at once, though its frame
    // lives until the step returns.
    if (lEntry->mId == aTask) return !lEntry->mEnded && !lEntry->mStopRequested;
  }
  return false;
}

std::size_t TaskRunner::Count() const {
  return static_cast<std::size_t>(std::count_if(mEntries.begin(), mEntries.end(), [](const auto& aEntry) {
    return !aEntry->mEnded && !aEntry->mStopRequested;
  }));
}

void TaskRunner::Compact() {
  if (!mDirty) return;
  // Entries being stepped stay until the pass ends (the pass holds references to them).
  for (const auto& lEntry : mEntries) {
    // mDirty stays set on this early return, so a later call still does the removal.
    if (lEntry->mRunning) return;
  }
  std::erase_if(mEntries, [](const auto& aEntry) { return aEntry->mEnded; });
  mDirty = false;
}

void TaskRunner::RunAll() {
  const std::int64_t lFrame = mEngine.FrameCount();
  const double lNow = mEngine.FrameTime();
  const std::size_t lCount = mEntries.size();
  for (std::size_t lIndex = 0; lIndex < lCount && lIndex < mEntries.size(); ++lIndex) {
    Entry* lEntry = mEntries[lIndex].get();
    // A task started in this frame had its first step in Start; stepping it here would give it two
    // in one frame.
    if (lEntry->mEnded || lEntry->mStartFrame == lFrame) continue;
    Component* lOwner = lEntry->mOwner.Get();
    if (lOwner == nullptr || lOwner->IsDestroyPending()) {
      End(*lEntry);
      continue;
    }
    // This refers into the coroutine's promise, so it must not be read once End has destroyed the
    // frame.
    const TaskWait& lWait = lEntry->mHandle.promise().mWait;
    bool lReady = true;
    switch (lWait.mKind) {
      case TaskWait::Kind::None:
      case TaskWait::Kind::NextFrame:
        break;
      case TaskWait::Kind::Seconds:
        // A task due at 2.5 resumes in the first pass whose clock reads 2.5 or more, give or take
        // the tolerance.
        lReady = lNow + kTimeEpsilon >= lWait.mResumeAt;
        break;
      case TaskWait::Kind::Until:
        // The condition lives in the task's frame: while it runs, ending the task only asks for it.
        lEntry->mRunning = true;
        // An empty condition counts as met; calling an empty std::function would throw.
        lReady = !lWait.mCondition || lWait.mCondition();
        lEntry->mRunning = false;
        break;
    }
    // The condition may have ended this very task.
    if (lEntry->mStopRequested) {
      End(*lEntry);
      continue;
    }
    if (lReady && !lEntry->mEnded) Resume(*lEntry);
  }
  Compact();
}

}  // namespace platform
