#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Component;
class Engine;
struct OperationInfo;

// The calls of components' own operations by name, due at a time on the frame clock (step 7 of a
// frame). Several calls of one name may be pending; a call made while the due ones run waits for
// the next frame, even with no delay.
class Scheduler {
public:
  explicit Scheduler(const Engine& aEngine) : mEngine(aEngine) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls aComponent's operation aOperation aSeconds from now. A name the component's class does not
  // describe, or an operation that takes an argument, logs an error and schedules nothing.
  void Schedule(Component& aComponent, std::string_view aOperation, float aSeconds);
  // Cancels every pending call of aOperation on aComponent, and no other.
  void Cancel(const Component& aComponent, std::string_view aOperation);
  bool IsScheduled(const Component& aComponent, std::string_view aOperation) const;
  // Calls pending, of components that still exist.
  std::size_t Count() const;

private:
  friend class Engine;

  struct Call {
    Ref<Component> mTarget;
    const Component* mTargetAddress = nullptr;
    const OperationInfo* mOperation = nullptr;
    double mDue = 0.0;
    std::uint64_t mSeq = 0;
    bool mCancelled = false;
  };

  // Runs the calls that are due, earliest first (calls due together in the order they were made).
  void RunDue();
  // Forgets the calls that were cancelled, have run, or whose component went.
  void Prune();

  const Engine& mEngine;
  std::vector<std::shared_ptr<Call>> mCalls;
  std::uint64_t mNextSeq = 1;
};

}  // namespace platform
