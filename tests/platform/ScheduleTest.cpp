// Scheduled calls by name and resumable tasks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/Describe.h"
#include "support/Harness.h"

namespace {

// Drives the engine frame by frame and checks in which frame named calls and coroutine tasks run.
// Components append "name@frame" to a trace, so with the fixtures' step of 0.25 seconds a call due
// at 0.5 shows up as frame 2. Scheduled calls go through the operation names given in Describe,
// and an undescribed name is refused. Tasks are coroutines started on a Worker; an Alive local
// counts those whose frames still exist, which shows whether ending a task also released it.
class Timed : public platform::Component {
public:
  std::vector<std::string> mTrace;
  void A() { Note("A"); }
  void B() { Note("B"); }
  void Chain() {
    Note("Chain");
    Schedule("A", 0.0f);  // from inside a scheduled call: waits for the next frame
    Schedule("B", 1.0f);
  }
  // Recording the frame along with the name lets one comparison check both order and timing.
  void Note(const std::string& aName) {
    mTrace.push_back(aName + "@" + std::to_string(static_cast<int>(platform::Time::FrameCount())));
  }
  static void Describe(platform::TypeBuilder<Timed>& aType) {
    aType.Operation("A", &Timed::A);
    aType.Operation("B", &Timed::B);
    aType.Operation("Chain", &Timed::Chain);
  }
};
MT_COMPONENT(Timed)

class Schedule : public ::testing::Test {
protected:
  test::Harness mHarness{0.25};  // four frames a second keeps frame numbers readable
  // Declared after the harness because members are initialised in order and this one needs the
  // engine. The pointer does not own the component.
  Timed* mTimed = mHarness.Create("Timed")->AddComponent<Timed>();
};

TEST_F(Schedule, RunsDueCallsInDueOrder) {
  mTimed->Schedule("B", 0.75f);
  mTimed->Schedule("A", 0.5f);
  mTimed->Schedule("A", 0.5f);  // same due time: in the order scheduled
  mTimed->Schedule("B", 0.1f);
  mHarness.StepFrame(1.0);  // all due in one frame
  // The due times 0.1, 0.5, 0.5 and 0.75 give B, A, A, B, although the calls were scheduled in
  // another order.
  EXPECT_EQ(mTimed->mTrace, (std::vector<std::string>{"B@1", "A@1", "A@1", "B@1"}));
  // Four more frames add nothing: a scheduled call runs once.
  mHarness.Step(4);
  EXPECT_EQ(mTimed->mTrace.size(), 4u);
}

TEST_F(Schedule, RunsWhenItsTimeHasComeAndNotBefore) {
  mTimed->Schedule("A", 0.5f);
  mHarness.Step();  // t = 0.25
  EXPECT_TRUE(mTimed->mTrace.empty());
  EXPECT_TRUE(mTimed->IsScheduled("A"));
  // A due time equal to the current time counts as due. 0.25 and 0.5 are exact in binary, so
  // rounding cannot shift the frame.
  mHarness.Step();  // t = 0.5
  EXPECT_EQ(mTimed->mTrace, (std::vector<std::string>{"A@2"}));
  EXPECT_FALSE(mTimed->IsScheduled("A"));
}

TEST_F(Schedule, CancelByNameCancelsAllCallsOfThatNameAndNoOther) {
  auto* lOther = mHarness.Create("Other")->AddComponent<Timed>();
  mTimed->Schedule("A", 0.25f);
  mTimed->Schedule("A", 0.5f);
  mTimed->Schedule("B", 0.25f);
  lOther->Schedule("A", 0.25f);
  mTimed->CancelScheduled("A");
  // Three frames reach t = 0.75, past both cancelled due times, so a surviving A would have shown.
  mHarness.Step(3);
  EXPECT_EQ(mTimed->mTrace, (std::vector<std::string>{"B@1"}));
  EXPECT_EQ(lOther->mTrace, (std::vector<std::string>{"A@1"}));
}

TEST_F(Schedule, SchedulingFromInsideAScheduledCall) {
  mTimed->Schedule("Chain", 0.0f);
  mHarness.Step(6);
  // Chain runs in frame 1, at t = 0.25. Its B is due one second later, at 1.25, which is frame 5.
  EXPECT_EQ(mTimed->mTrace, (std::vector<std::string>{"Chain@1", "A@2", "B@5"}));
}

TEST_F(Schedule, ACallCancelledByAnEarlierCallOfTheSamePassDoesNotRun) {
  class Canceller : public platform::Component {
  public:
    int mRan = 0;
    void First() { CancelScheduled("Second"); }
    void Second() { ++mRan; }
    static void Describe(platform::TypeBuilder<Canceller>& aType) {
      aType.Operation("First", &Canceller::First);
      aType.Operation("Second", &Canceller::Second);
    }
  };
  // A function-local static is initialised once, so running the test again in the same process
  // does not register the name twice.
  static const bool kRegistered = platform::RegisterComponent<Canceller>("ScheduleCanceller");
  (void)kRegistered;
  auto* lCanceller = mHarness.Create("C")->AddComponent<Canceller>();
  lCanceller->Schedule("First", 0.1f);
  lCanceller->Schedule("Second", 0.2f);
  // Both calls are due in this one frame, First earlier. A pass that gathered its due calls and
  // ran them without checking again would still run Second.
  mHarness.StepFrame(1.0);
  EXPECT_EQ(lCanceller->mRan, 0);
}

TEST_F(Schedule, CallsGoToTheComponentsOwnEngineWhicheverIsCurrent) {
  test::Harness lOther;  // made later: the current engine now
  mTimed->Schedule("A", 0.0f);
  EXPECT_TRUE(mTimed->IsScheduled("A"));
  EXPECT_EQ(lOther.Engine().GetScheduler().Count(), 0u);
  mTimed->Schedule("B", 0.0f);
  // Cancelling has to reach the same engine that scheduling did; otherwise B would still run in
  // the step below.
  mTimed->CancelScheduled("B");
  mHarness.Step();
  EXPECT_EQ(mTimed->mTrace, (std::vector<std::string>{"A@1"}));
}

TEST_F(Schedule, UnknownNameIsAnErrorAndSchedulesNothing) {
  mTimed->Schedule("Nope", 0.0f);
  EXPECT_TRUE(mHarness.LogHasError("Timed.Schedule(): no operation named \"Nope\""));
  EXPECT_EQ(mHarness.Engine().GetScheduler().Count(), 0u);
}

TEST_F(Schedule, CallsOfADestroyedComponentAreDropped) {
  mTimed->Schedule("A", 0.5f);
  // mTimed is not used after this, since its object is being destroyed; the scheduler's count is
  // checked instead of the trace.
  mHarness.Engine().Destroy(&mTimed->GetObject());
  mHarness.Step(4);
  EXPECT_EQ(mHarness.Engine().GetScheduler().Count(), 0u);
}

// ---- tasks ------------------------------------------------------------------------------------------

// Counts live task frames: a frame that is destroyed mid-wait releases its locals.
struct Alive {
  // The counter must outlive the coroutine frame, because the destructor writes to it.
  int* mCount;
  explicit Alive(int* aCount) : mCount(aCount) { ++*mCount; }
  ~Alive() { --*mCount; }
};

class Worker : public platform::Component {
public:
  std::vector<std::string> mTrace;
  int mAlive = 0;
  bool mGo = false;

  // "done" comes aCount frames after the start: Steps(2) started in frame 0 records step0@0,
  // step1@1 and done@2.
  platform::Task Steps(int aCount) {
    Alive lAlive(&mAlive);
    for (int lStep = 0; lStep < aCount; ++lStep) {
      mTrace.push_back("step" + std::to_string(lStep) + "@" + std::to_string(platform::Time::FrameCount()));
      co_await platform::NextFrame{};
    }
    mTrace.push_back("done@" + std::to_string(platform::Time::FrameCount()));
  }
  platform::Task Waits() {
    Alive lAlive(&mAlive);
    co_await platform::WaitSeconds{1.0f};
    mTrace.push_back("seconds@" + std::to_string(platform::Time::FrameCount()));
    // The condition reads mGo through the captured pointer, so the worker has to exist for as long
    // as the task waits.
    co_await platform::WaitUntil{[this] { return mGo; }};
    mTrace.push_back("until@" + std::to_string(platform::Time::FrameCount()));
  }
  platform::Task StopsItself() {
    Alive lAlive(&mAlive);
    mTrace.push_back("before");
    // The coroutine is still running here and its frame cannot be freed under it, so the stop
    // takes effect once it suspends.
    StopAllTasks();
    co_await platform::NextFrame{};
    mTrace.push_back("after");  // never reached
  }
};
MT_COMPONENT(Worker)

class Tasks : public ::testing::Test {
protected:
  test::Harness mHarness{0.25};
  Worker* mWorker = mHarness.Create("Worker")->AddComponent<Worker>();
};

TEST_F(Tasks, FirstStepRunsAtOnceThenOneStepAFrame) {
  mHarness.Step();
  const platform::TaskId lTask = mWorker->StartTask(mWorker->Steps(3));
  EXPECT_EQ(mWorker->mTrace, (std::vector<std::string>{"step0@1"}));
  // These are frames 2 to 5. The task is done in frame 4, so the last one must add nothing.
  mHarness.Step(4);
  EXPECT_EQ(mWorker->mTrace, (std::vector<std::string>{"step0@1", "step1@2", "step2@3", "done@4"}));
  EXPECT_FALSE(mWorker->IsTaskRunning(lTask));
  EXPECT_EQ(mWorker->mAlive, 0);
}

TEST_F(Tasks, TaskStartedDuringAFrameIsNotSteppedAgainInIt) {
  class Starter : public platform::Component {
  public:
    Worker* mWorker = nullptr;
    void OnFrame() override {
      if (mWorker != nullptr) mWorker->StartTask(mWorker->Steps(2));
      // Cleared so that the task is started in the first frame and not again in the second.
      mWorker = nullptr;
    }
  };
  static const bool kRegistered = platform::RegisterComponent<Starter>("TasksStarter");
  (void)kRegistered;
  mHarness.Create("Starter")->AddComponent<Starter>()->mWorker = mWorker;
  mHarness.Step(2);
  // Stepping the new task again in its starting frame would have given step1@1.
  EXPECT_EQ(mWorker->mTrace, (std::vector<std::string>{"step0@1", "step1@2"}));
}

TEST_F(Tasks, WaitsForSecondsOfFrameTimeAndForACondition) {
  mWorker->StartTask(mWorker->Waits());
  // Three frames reach t = 0.75, short of the one-second wait.
  mHarness.Step(3);
  EXPECT_TRUE(mWorker->mTrace.empty());
  mHarness.Step();  // t = 1.0
  EXPECT_EQ(mWorker->mTrace, (std::vector<std::string>{"seconds@4"}));
  mHarness.Step(2);
  // The condition was false in frames 5 and 6; set now, it is seen in frame 7.
  mWorker->mGo = true;
  mHarness.Step();
  EXPECT_EQ(mWorker->mTrace, (std::vector<std::string>{"seconds@4", "until@7"}));
}

TEST_F(Tasks, EndedMidWaitWithoutAnotherStepAndWithoutALeak) {
  struct Case {
    const char* mName;
    std::function<void(test::Harness&, Worker&, platform::TaskId)> mEnd;
  };
  const std::vector<Case> lCases = {
      {"stopped", [](test::Harness&, Worker& aWorker, platform::TaskId aTask) { aWorker.StopTask(aTask); }},
      {"all stopped", [](test::Harness&, Worker& aWorker, platform::TaskId) { aWorker.StopAllTasks(); }},
      {"object deactivated", [](test::Harness&, Worker& aWorker, platform::TaskId) { aWorker.GetObject().SetActive(false); }},
      {"object destroyed", [](test::Harness& aHarness, Worker& aWorker, platform::TaskId) {
         aHarness.Engine().Destroy(&aWorker.GetObject());
       }},
  };
  for (const Case& lCase : lCases) {
    test::Harness lHarness;
    auto* lWorker = lHarness.Create("Worker")->AddComponent<Worker>();
    // Once a destroyed object's frame has ended, these pointers dangle, so that branch reads
    // neither after the step and relies on the runner's count.
    std::vector<std::string>* lTrace = &lWorker->mTrace;
    int* lAlive = &lWorker->mAlive;
    const platform::TaskId lTask = lWorker->StartTask(lWorker->Waits());
    lHarness.Step();
    ASSERT_EQ(*lAlive, 1) << lCase.mName;
    lCase.mEnd(lHarness, *lWorker, lTask);
    if (std::string(lCase.mName) != "object destroyed") {
      // In these three cases the task's locals are released at once, before another frame runs.
      EXPECT_EQ(*lAlive, 0) << lCase.mName;
      // Two seconds outlast the task's first wait of one, so a task still alive would have
      // recorded something.
      lHarness.StepSeconds(2.0);
      EXPECT_TRUE(lTrace->empty()) << lCase.mName;
    } else {
      lHarness.Step();  // the frame ends with the object
      EXPECT_EQ(lHarness.Engine().GetTaskRunner().Count(), 0u) << lCase.mName;
    }
    EXPECT_EQ(lHarness.Engine().GetTaskRunner().Count(), 0u) << lCase.mName;
  }
}

TEST_F(Tasks, TaskEndingItselfFinishesItsStepAndNoMore) {
  mWorker->StartTask(mWorker->StopsItself());
  // Already 0 when StartTask returns: the first step ran up to its co_await and the frame was
  // released there.
  EXPECT_EQ(mWorker->mAlive, 0);
  mHarness.Step(2);
  EXPECT_EQ(mWorker->mTrace, (std::vector<std::string>{"before"}));
  EXPECT_EQ(mHarness.Engine().GetTaskRunner().Count(), 0u);
}

TEST_F(Tasks, AConditionThatEndsItsOwnTaskEndsItWithoutAnotherStep) {
  // The condition is the task's own: ending the task from inside it must not free it while it runs.
  struct Case {
    const char* mName;
    std::function<void(Worker&)> mEnd;
  };
  const std::vector<Case> lCases = {
      {"stopped", [](Worker& aWorker) { aWorker.StopAllTasks(); }},
      {"object deactivated", [](Worker& aWorker) { aWorker.GetObject().SetActive(false); }},
  };
  for (const Case& lCase : lCases) {
    test::Harness lHarness;
    auto* lWorker = lHarness.Create("Worker")->AddComponent<Worker>();
    auto* lOther = lHarness.Create("Other")->AddComponent<Worker>();
    // A bystander: ending one task in the middle of the runner's pass must not make it skip or
    // lose another.
    lOther->StartTask(lOther->Steps(1));
    // The lambda captures nothing and takes its data as parameters, because captures live in the
    // lambda object and not in the coroutine frame. The parameters are references, so the worker
    // and the case must outlive the task.
    auto lTask = [](Worker& aWorker, const std::function<void(Worker&)>& aEnd) -> platform::Task {
      Alive lAlive(&aWorker.mAlive);
      co_await platform::WaitUntil{[&aWorker, &aEnd] {
        aEnd(aWorker);
        // True would normally resume the task, so "after" in the trace would show that the stop
        // was ignored.
        return true;
      }};
      aWorker.mTrace.push_back("after");
    };
    lWorker->StartTask(lTask(*lWorker, lCase.mEnd));
    lHarness.Step(2);
    EXPECT_TRUE(lWorker->mTrace.empty()) << lCase.mName;
    EXPECT_EQ(lWorker->mAlive, 0) << lCase.mName;
    EXPECT_EQ(lOther->mTrace, (std::vector<std::string>{"step0@0", "done@1"})) << lCase.mName;
    EXPECT_EQ(lHarness.Engine().GetTaskRunner().Count(), 0u) << lCase.mName;
  }
}

TEST_F(Tasks, TasksLeftRunningAreReleasedWithTheEngine) {
  int lAlive = 0;
  {
    test::Harness lHarness;
    auto* lWorker = lHarness.Create("Worker")->AddComponent<Worker>();
    lWorker->StartTask(lWorker->Waits());
    // Copied out because the worker is destroyed along with the harness at the end of this block.
    lAlive = lWorker->mAlive;
  }
  EXPECT_EQ(lAlive, 1);  // the debug preset's leak checker sees the rest
}

}  // namespace
