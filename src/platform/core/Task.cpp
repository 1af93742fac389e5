/*
 * Supplies the coroutine side of a task: each co_await of a wait type stores in mWait what to wait
 * for and then suspends, leaving the decision to resume to whoever reads mWait.
 */
#include "platform/core/Task.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

void Task::promise_type::unhandled_exception() {
  mFailed = true;
  try {
    // Rethrows the current exception to sort it by type; it goes no further, so the coroutine
    // finishes normally.
    throw;
  } catch (const std::exception& aError) {
    Log::Error(std::string("Task: ended by an exception: ") + aError.what());
  } catch (...) {
    Log::Error("Task: ended by an exception");
  }
}

Task::promise_type::Awaiter Task::promise_type::await_transform(NextFrame) {
  mWait = TaskWait{TaskWait::Kind::NextFrame, 0.0, {}};
  return {};
}

Task::promise_type::Awaiter Task::promise_type::await_transform(WaitSeconds aWait) {
  // The deadline is fixed at the co_await: 0.5 seconds awaited at 2.0 gives 2.5.
  mWait = TaskWait{TaskWait::Kind::Seconds, Time::FrameTime() + aWait.mSeconds, {}};
  return {};
}

Task::promise_type::Awaiter Task::promise_type::await_transform(WaitUntil aWait) {
  mWait = TaskWait{TaskWait::Kind::Until, 0.0, std::move(aWait.mCondition)};
  return {};
}

}  // namespace platform
