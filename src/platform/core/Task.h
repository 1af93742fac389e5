#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace platform {

// What a resumable task is waiting for.
struct TaskWait {
  enum class Kind { None, NextFrame, Seconds, Until };
  Kind mKind = Kind::None;
  double mResumeAt = 0.0;  // frame clock, for Seconds
  std::function<bool()> mCondition;
};

// Resume in the next frame's task pass.
struct NextFrame {};
// Resume in the first task pass at least aSeconds of frame clock later.
struct WaitSeconds {
  float mSeconds;
};
// Resume in the first task pass in which the condition holds (tested once a pass). The condition
// may end its own task. Inside `co_await WaitUntil{...}` capture only pointers and references: GCC 12
// destroys a closure temporary of a co_await expression twice, which breaks captures that own memory
// (a std::string, a shared_ptr); build such a WaitUntil as a named local and co_await std::move(it).
struct WaitUntil {
  std::function<bool()> mCondition;
};

// A resumable task: a C++20 coroutine returning Task, started with Component::StartTask, which runs
// its first step at once; the frame loop then steps it once a frame until it returns. Ending a task
// (stopped, its component destroyed or its object deactivated) destroys its frame without another
// step, so its locals are released.
class Task {
public:
  struct promise_type {
    TaskWait mWait;
    bool mFailed = false;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(WaitSeconds aWait);
    Awaiter await_transform(WaitUntil aWait);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& aOther) noexcept : mHandle(std::exchange(aOther.mHandle, {})) {}
  Task& operator=(Task&& aOther) noexcept {
    if (this != &aOther) {
      Reset();
      mHandle = std::exchange(aOther.mHandle, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool IsValid() const { return static_cast<bool>(mHandle); }
  // Hands the coroutine over (to the task runner).
  Handle Release() { return std::exchange(mHandle, {}); }

private:
  explicit Task(Handle aHandle) : mHandle(aHandle) {}
  void Reset() {
    if (mHandle) mHandle.destroy();
    mHandle = {};
  }
  Handle mHandle;
};

}  // namespace platform
