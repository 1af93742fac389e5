/*
 * Loads a one-object scene from JSON and steps it, to show that the scene sets a component's
 * field, that frames reach the component and that an operation can be scheduled by name.
 */
#include <gtest/gtest.h>

#include "platform/Describe.h"
#include "support/Harness.h"

namespace {
class Counter : public platform::Component {
public:
  int mFrames = 0;
  int mStep = 2;
  void OnFrame() override { mFrames += mStep; }
  void Bump() { ++mFrames; }
  static void Describe(platform::TypeBuilder<Counter>& aType) {
    aType.Field("mStep", &Counter::mStep);
    aType.Operation("Bump", &Counter::Bump);
  }
};
MT_COMPONENT(Counter)
}  // namespace

TEST(Smoke, SceneRunsFrames) {
  test::Harness lHarness;
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "A", "components": [{"type": "Counter", "mStep": 3}]}]})", &lErrors))
      << lErrors;
  lHarness.Step(2);
  auto* lCounter = lHarness.Find("/A")->GetComponent<Counter>();
  ASSERT_NE(lCounter, nullptr);
  EXPECT_EQ(lCounter->mFrames, 6);
  lCounter->Schedule("Bump", 0.5f);
  lHarness.StepSeconds(0.5);
  // Half a second is 30 frames here, so 6 + 3 * 30 from OnFrame, and 1 from the single Bump, make
  // 97.
  EXPECT_EQ(lCounter->mFrames, 6 + 3 * 30 + 1);
}
