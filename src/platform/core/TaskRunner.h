#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

namespace platform {

class Engine;

// The resumable tasks of an engine's components (step 8 of a frame: each stepped once). A task
// belongs to its component: it ends when the component is destroyed or its object deactivated, and
// ending it destroys its frame without another step. Code that a task runs, or that its frame's
// destruction runs, sees the task's engine as the current one.
class TaskRunner {
public:
  explicit TaskRunner(Engine& aEngine) : mEngine(aEngine) {}
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // Starts aTask for aOwner and runs its first step before returning; 0 for an invalid task, or
  // (an error) for an owner that is inactive or being destroyed.
  TaskId Start(Component& aOwner, Task aTask);
  void Stop(TaskId aTask);
  void StopAllOf(const Component& aOwner);
  bool IsRunning(TaskId aTask) const;
  // Tasks that have neither ended nor been asked to.
  std::size_t Count() const;

private:
  friend class Engine;

  struct Entry {
    TaskId mId = 0;
    Task::Handle mHandle;
    Ref<Component> mOwner;
    const Component* mOwnerAddress = nullptr;
    std::int64_t mStartFrame = 0;
    bool mRunning = false;
    bool mEnded = false;
    bool mStopRequested = false;
  };

  // Steps every task once, but for those started in this frame (they have had their first step).
  void RunAll();
  // Destroys every frame at once (the engine going).
  void Clear();
  bool Resume(Entry& aEntry);
  void End(Entry& aEntry);
  void Compact();

  Engine& mEngine;
  std::vector<std::unique_ptr<Entry>> mEntries;
  TaskId mNextId = 1;
  bool mDirty = false;
};

}  // namespace platform
