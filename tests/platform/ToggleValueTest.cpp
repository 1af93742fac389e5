// A toggle's scene event hands its new value to the listeners that take one and name no argument of
// their own (a guides switch calls OnToggleHelpers(aShow) with the switch's state).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/scene/Describe.h"
#include "platform/scene/FieldCodec.h"
#include "platform/ui/Toggle.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

// Writes each call down as text, so that one comparison of mCalls shows which operations ran, with
// what value and in what order.
class Lamp : public platform::Component {
public:
  std::vector<std::string> mCalls;

  void Show(bool aOn) { mCalls.push_back(aOn ? "Show on" : "Show off"); }
  void Count(int aValue) { mCalls.push_back("Count " + std::to_string(aValue)); }
  void Blink() { mCalls.push_back("Blink"); }

  // Scene listeners find the operations by these strings, and the parameter type of each method
  // decides which argument a listener needs.
  static void Describe(platform::TypeBuilder<Lamp>& aType) {
    aType.Operation("Show", &Lamp::Show);
    aType.Operation("Count", &Lamp::Count);
    aType.Operation("Blink", &Lamp::Blink);
  }
};
MT_COMPONENT(Lamp)

std::string ToggleScene(const std::string& aListeners) {
  // The listeners are pasted into the scene as they are, so aListeners must be a complete JSON
  // array.
  return R"({"objects": [{"name": "Lamp", "components": [{"type": "Lamp"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Guides", "components": [{"type": "RectTransform", "mSizeDelta": [200, 200]}, {"type": "Image"},
        {"type": "Toggle", "mOnValueChanged": )" + aListeners + "}]}]}]}";
}

TEST(ToggleValue, ListenersWithoutArgumentTakeTheNewValueAndTheOthersKeepTheirOwn) {
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetScreenSize(1000, 800);
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(ToggleScene(R"([{"target": "/Lamp", "operation": "Show"},
                                            {"target": "/Lamp", "operation": "Show", "argument": false},
                                            {"target": "/Lamp", "operation": "Blink"}])"),
                            &lErrors))
      << lErrors;
  // A reference, not a copy: it shows the calls added by the later taps too.
  const auto& lCalls = lHarness.Find("/Lamp")->GetComponent<Lamp>()->mCalls;
  test::Tap(lHarness, "/Canvas/Guides");
  // The tap turns the toggle on. The first listener has no argument and gets true, the second
  // keeps its own false, and Blink takes nothing.
  EXPECT_EQ(lCalls, (std::vector<std::string>{"Show on", "Show off", "Blink"}));
  test::Tap(lHarness, "/Canvas/Guides");
  // The log is not emptied in between, so the second tap adds three entries. Now the toggle is
  // off, and the first listener says so.
  EXPECT_EQ(lCalls, (std::vector<std::string>{"Show on", "Show off", "Blink", "Show off", "Show off", "Blink"}));
  lHarness.Find("/Canvas/Guides")->GetComponent<platform::Toggle>()->SetIsOn(true);
  // The second tap left the toggle off, so this is a real change. Index 6 is the first entry of
  // the third round.
  EXPECT_EQ(lCalls.at(6), "Show on") << "set from code, the value is passed too";

  // The scene tree writes such a listener without an argument, so that it reads back the same.
  std::string lWritten;
  // The target comes back as object path and component type. The first two listeners differ only
  // in "argument": false, and that difference must survive, since without an argument the second
  // would start to follow the toggle.
  platform::FieldCodec<platform::SceneEvent>::Write(
      lHarness.Find("/Canvas/Guides")->GetComponent<platform::Toggle>()->mOnValueChanged, lWritten);
  EXPECT_EQ(lWritten, R"([{"target": "/Lamp:Lamp", "operation": "Show"}, {"target": "/Lamp:Lamp", "operation": "Show", "argument": false}, )"
                      R"({"target": "/Lamp:Lamp", "operation": "Blink"}])");
}

struct RefusedCase {
  const char* mName;
  // Owns its text, because ToggleScene returns a temporary string that a plain pointer would
  // outlive.
  std::string mScene;
  const char* mError;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// RefusedCase. Failures then show the case name instead of raw bytes.
void PrintTo(const RefusedCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class ToggleValueRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ToggleValueRefused, NamesTheOperationAndWhatItNeeds) {
  test::Harness lHarness;
  std::string lErrors;
  EXPECT_FALSE(lHarness.Load(GetParam().mScene, &lErrors));
  // Looks for a part of the message only, so the loader is free to say around it where in the
  // scene the listener is.
  EXPECT_NE(lErrors.find(GetParam().mError), std::string::npos) << lErrors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToggleValueRefused,
    ::testing::Values(
        // A toggle passes true or false, not a number.
        RefusedCase{"ToggleToANumber", ToggleScene(R"([{"target": "/Lamp", "operation": "Count"}])"),
                    "the operation \"Count\" needs an \"argument\": a 32-bit integer (this event passes true or false)"},
        // A button passes nothing.
        RefusedCase{"ButtonWithoutValue",
                    R"({"objects": [{"name": "Lamp", "components": [{"type": "Lamp"}]},
                        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                          {"name": "Go", "components": [{"type": "Image"},
                            {"type": "Button", "mOnClick": [{"target": "/Lamp", "operation": "Show"}]}]}]}]})",
                    "the operation \"Show\" needs an \"argument\": true or false"}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

}  // namespace
