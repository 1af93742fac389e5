// Events: order, member keys, changes during a raise, destroyed subscribers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Describe.h"
#include "support/Harness.h"

namespace {

// Raises events into a trace of strings and compares the whole trace, so both the order and the
// number of calls are checked. Listener serves the member subscriptions: its two methods write
// different texts, which tells apart two subscriptions of one object. The other tests subscribe
// lambdas that change, raise or destroy the event while it is being raised. One test ties a
// subscriber to a scene object, so it needs a harness to run the frame that deletes it.
struct Listener {
  std::vector<std::string>* mTrace = nullptr;
  std::string mName;
  void OnValue(int aValue) { mTrace->push_back(mName + std::to_string(aValue)); }
  void Other(int aValue) { mTrace->push_back(mName + "other" + std::to_string(aValue)); }
};

TEST(Event, CallsSubscribersInOrderAndUnsubscribesByObjectAndMember) {
  std::vector<std::string> lTrace;
  Listener lA{&lTrace, "a"};
  Listener lB{&lTrace, "b"};
  platform::Event<int> lEvent;
  lEvent.Raise(0);  // no subscribers: nothing happens
  lEvent.Subscribe(&lA, &Listener::OnValue);
  lEvent.Subscribe(&lB, &Listener::OnValue);
  lEvent.Subscribe(&lA, &Listener::Other);
  lEvent.Raise(1);
  lEvent.Unsubscribe(&lA, &Listener::OnValue);  // the same object's other member stays
  lEvent.Unsubscribe(&lB, &Listener::Other);    // never subscribed: no effect
  lEvent.Raise(2);
  // Raise(0) leaves no entry. Raise(1) gives a1, b1 and aother1 in the order of subscription, and
  // with lA's OnValue gone Raise(2) gives b2 and aother2.
  EXPECT_EQ(lTrace, (std::vector<std::string>{"a1", "b1", "aother1", "b2", "aother2"}));
  EXPECT_EQ(lEvent.SubscriberCount(), 2u);
}

TEST(Event, ChangesDuringARaiseTakeEffectSafely) {
  std::vector<std::string> lTrace;
  platform::Event<> lEvent;
  // The first subscriber captures both handles by reference, so it reads the values they have when
  // the raise runs. The second handle is filled in only after that lambda was made.
  platform::Event<>::Handle lSecond = 0;
  platform::Event<>::Handle lFirst = lEvent.Subscribe([&] {
    lTrace.push_back("first");
    lEvent.Unsubscribe(lFirst);   // itself
    lEvent.Unsubscribe(lSecond);  // one not yet called in this raise: not called
    lEvent.Subscribe([&] { lTrace.push_back("added"); });  // first called by the next raise
  });
  lSecond = lEvent.Subscribe([&] { lTrace.push_back("second"); });
  lEvent.Subscribe([&] { lTrace.push_back("third"); });
  lEvent.Raise();
  EXPECT_EQ(lTrace, (std::vector<std::string>{"first", "third"}));
  lTrace.clear();
  lEvent.Raise();
  EXPECT_EQ(lTrace, (std::vector<std::string>{"third", "added"}));
}

TEST(Event, RaiseInsideARaiseCallsEachSubscriberOncePerRaise) {
  int lCalls = 0;
  platform::Event<int> lEvent;
  lEvent.Subscribe([&](int aDepth) {
    ++lCalls;
    // The depth ends the recursion: Raise(0) calls the lambda once, that call raises 1, and the
    // call for 1 raises nothing, which makes 2.
    if (aDepth == 0) lEvent.Raise(1);
  });
  lEvent.Raise(0);
  EXPECT_EQ(lCalls, 2);
}

class EventTarget : public platform::Component {
public:
  int mCalls = 0;
  void OnPing() { ++mCalls; }
};
MT_COMPONENT(EventTarget)

TEST(Event, SkipsSubscribersWhoseComponentWasDestroyed) {
  test::Harness lHarness;
  auto* lTarget = lHarness.Create("Target")->AddComponent<EventTarget>();
  platform::Event<> lEvent;
  lEvent.Subscribe(lTarget, &EventTarget::OnPing);
  lEvent.Raise();
  EXPECT_EQ(lTarget->mCalls, 1);
  lHarness.Engine().Destroy(&lTarget->GetObject());
  lHarness.Step();  // deleted at the end of this frame
  lEvent.Raise();   // must not touch freed memory (the debug preset checks)
  // Nobody unsubscribed the target, so the event itself must stop counting a subscriber whose
  // component is gone.
  EXPECT_FALSE(lEvent.HasSubscribers());
}

TEST(Event, DestroyedByItsOwnSubscriberEndsTheRaise) {
  std::vector<std::string> lTrace;
  auto lEvent = std::make_unique<platform::Event<>>();
  bool lRaisedAgain = false;
  lEvent->Subscribe([&] {
    lTrace.push_back("outer");
    // The flag is set before the inner raise starts, so the same subscriber called by that raise
    // does not raise a third time.
    if (!std::exchange(lRaisedAgain, true)) lEvent->Raise();  // the inner raise destroys it
    lTrace.push_back("outer after");
  });
  lEvent->Subscribe([&] {
    lTrace.push_back("destroys");
    lEvent.reset();
  });
  lEvent->Subscribe([&] { lTrace.push_back("never"); });
  lEvent->Raise();
  // The first "outer" is the outer raise, the second the inner one, which then finishes with
  // "outer after" and goes on to "destroys". Control returns to the first call for the last "outer
  // after", and neither raise reaches the third subscriber.
  EXPECT_EQ(lTrace, (std::vector<std::string>{"outer", "outer", "outer after", "destroys", "outer after"}));
}

TEST(Event, CopyHasNoSubscribers) {
  int lCalls = 0;
  platform::Event<> lEvent;
  lEvent.Subscribe([&] { ++lCalls; });
  platform::Event<> lCopy(lEvent);
  lCopy.Raise();
  EXPECT_EQ(lCalls, 0);
}

}  // namespace
