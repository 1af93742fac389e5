// Animation clips from scene files: sampling between keys, playing backwards, holding the last
// frame, one clip at a time, and the checks made when a clip is read.
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/Animation.h"
#include "platform/device/Device.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {

using platform::Vector2;
using platform::Vector3;

// The machine animates its card (position, rotation, scale, colour), a group's alpha and a flag.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Machine", "components": [
       {"type": "RectTransform"},
       {"type": "Animation", "mClips": [
          {"mName": "Card", "mLength": 1, "mTracks": [
             {"mPath": "Slot/Card", "mProperty": "AnchoredPosition", "mKeys": [{"mTime": 0, "mValue": [0, 0]}, {"mTime": 1, "mValue": [100, -200]}]},
             {"mPath": "Slot/Card", "mProperty": "Rotation", "mKeys": [{"mTime": 0, "mValue": [0, 0, 0]}, {"mTime": 1, "mValue": [0, 180, 90]}]},
             {"mPath": "Slot/Card", "mProperty": "Scale", "mKeys": [{"mTime": 0, "mValue": [1, 1]}, {"mTime": 1, "mValue": [2, 3]}]},
             {"mPath": "Slot/Card", "mProperty": "Color", "mKeys": [{"mTime": 0, "mValue": "#000000"}, {"mTime": 1, "mValue": [1, 0.5, 1, 0]}]},
             {"mPath": "Panel", "mProperty": "Alpha", "mKeys": [{"mTime": 0, "mValue": 1}, {"mTime": 1, "mValue": 0}]},
             {"mPath": "Receipt", "mProperty": "Active", "mKeys": [{"mTime": 0, "mValue": false}, {"mTime": 0.5, "mValue": true}]}
          ]},
          {"mName": "Idle", "mLoop": true, "mTracks": [
             {"mPath": "Panel", "mProperty": "Alpha", "mKeys": [{"mTime": 0, "mValue": 0}, {"mTime": 2, "mValue": 1}]}
          ]}
       ]}],
     "children": [
       {"name": "Slot", "components": [{"type": "RectTransform"}], "children": [
         {"name": "Card", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
       {"name": "Panel", "components": [{"type": "CanvasGroup"}]},
       {"name": "Receipt"}
     ]}
  ]
})";

// Loads the machine scene and keeps plain pointers to the components that its clips write to; the
// harness's engine owns the objects. Tests call Play, advance the clock frame by frame and read
// the animated properties back. The first frame after Play shows the start time without advancing,
// so the nth frame of a forward clip at speed 1 shows (n - 1) × 0.25 seconds. Counting frames this
// way explains the expected values in the tests.
class Animations : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running, so the pointers are not used while
  // still null.
  void SetUp() override {
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mAnimation = mHarness.Find("/Machine")->GetComponent<platform::Animation>();
    mCard = mHarness.Find("/Machine/Slot/Card")->GetComponent<platform::RectTransform>();
    mImage = mHarness.Find("/Machine/Slot/Card")->GetComponent<platform::Image>();
    mPanel = mHarness.Find("/Machine/Panel")->GetComponent<platform::CanvasGroup>();
    mReceipt = mHarness.Find("/Machine/Receipt");
  }
  // A quarter of a second is exact in binary, so the sums reach 0.5 and 1.0 exactly and the tests
  // can compare vectors with plain equality.
  void Frame() { mHarness.StepFrame(0.25); }

  test::Harness mHarness;
  platform::Animation* mAnimation = nullptr;
  platform::RectTransform* mCard = nullptr;
  platform::Image* mImage = nullptr;
  platform::CanvasGroup* mPanel = nullptr;
  platform::SceneObject* mReceipt = nullptr;
};

TEST_F(Animations, SampleLinearlyBetweenKeysAndHoldTheLastFrame) {
  ASSERT_TRUE(mAnimation->Play("Card"));
  Frame();  // the frame it was played in shows its time, 0
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(0, 0));
  EXPECT_FALSE(mReceipt->IsActiveSelf());
  Frame();
  EXPECT_FALSE(mReceipt->IsActiveSelf()) << "flags step: still the first key at 0.25";
  Frame();  // 0.5: halfway
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(50, -100));
  // Each angle is interpolated on its own: half of 180 is 90 and half of 90 is 45.
  EXPECT_EQ(mCard->LocalEulerAngles(), Vector3(0, 90, 45));
  EXPECT_EQ(mCard->LocalScale(), Vector3(1.5f, 2, 1)) << "a scale without z keeps z at 1";
  // The first key, #000000, is opaque, so alpha goes from 1 to 0 and is 0.5 halfway; green goes
  // from 0 to 0.5 and is 0.25.
  EXPECT_EQ(mImage->GetColor(), (platform::Color{0.5f, 0.25f, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(mPanel->Alpha(), 0.5f);
  EXPECT_TRUE(mReceipt->IsActiveSelf()) << "on from its key at 0.5";
  EXPECT_FLOAT_EQ(mAnimation->GetState("Card")->NormalizedTime(), 0.5f);
  EXPECT_TRUE(mAnimation->IsPlaying("Card"));

  Frame();
  Frame();  // 1.0: the end
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(100, -200));
  EXPECT_FALSE(mAnimation->IsPlaying());
  EXPECT_FLOAT_EQ(mAnimation->GetState("Card")->Time(), 1.0f);
  // A position that the clip would not produce at its end, so any further write by the ended clip
  // would show.
  mCard->SetAnchoredPosition({7, 7});
  Frame();
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(7, 7)) << "an ended clip no longer writes";

  // Played again after its end, it starts over.
  mAnimation->Play("Card");
  Frame();
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(0, 0));
}

// A negative speed needs the time set to the length first. Play keeps that time instead of
// rewinding it, and the frames then show 1.0, 0.75, 0.5, 0.25 and 0.
TEST_F(Animations, PlaysBackwardsFromItsLength) {
  platform::Animation::State* lState = mAnimation->GetState("Card");
  ASSERT_NE(lState, nullptr);
  EXPECT_FLOAT_EQ(lState->Length(), 1.0f);
  lState->SetTime(lState->Length());
  lState->SetSpeed(-1.0f);
  mAnimation->Play("Card");
  Frame();
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(100, -200));
  EXPECT_TRUE(mReceipt->IsActiveSelf());
  Frame();
  Frame();
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(50, -100));
  EXPECT_FLOAT_EQ(lState->Time(), 0.5f);
  Frame();
  // At 0.25 the time is back before the flag's key at 0.5, so the first key's value, false, holds
  // again.
  EXPECT_FALSE(mReceipt->IsActiveSelf());
  Frame();
  Frame();  // past 0: held at the first frame
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(0, 0));
  // The sixth frame would reach -0.25; the time is clamped to 0 and the clip ends there, as it
  // does at the length when playing forwards.
  EXPECT_FLOAT_EQ(lState->Time(), 0.0f);
  EXPECT_FALSE(lState->IsPlaying());

  // Backwards again from 0: it starts over from the length.
  mAnimation->Play("Card");
  Frame();
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(100, -200));
}

// Play ends the clip that was running at once, without waiting for the next frame. This keeps two
// clips from writing the same property, here the panel's alpha, which both Card and Idle animate.
TEST_F(Animations, PlayStopsTheOtherClipsAndALoopWraps) {
  mAnimation->Play("Card");
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(mAnimation->GetState("Card")->Time(), 0.25f);
  mAnimation->Play("Idle");
  EXPECT_FALSE(mAnimation->IsPlaying("Card"));
  EXPECT_FLOAT_EQ(mAnimation->GetState("Card")->Time(), 0.0f) << "a stopped clip is rewound";
  EXPECT_FLOAT_EQ(mAnimation->GetState("Idle")->Length(), 2.0f) << "no length given: the last key's time";
  // The speed is changed after Play and before the first frame, so each later frame advances the
  // clip by 0.25 × 2 = 0.5 seconds.
  mAnimation->GetState("Idle")->SetSpeed(2.0f);
  for (int lFrame = 0; lFrame < 7; ++lFrame) Frame();  // 6 × 0.5 = 3 seconds: wrapped to 1
  // Of the seven frames the first shows time 0 and six advance. 3 seconds less one length of 2
  // leaves 1, halfway between the alpha keys 0 and 1.
  EXPECT_FLOAT_EQ(mAnimation->GetState("Idle")->Time(), 1.0f);
  EXPECT_FLOAT_EQ(mPanel->Alpha(), 0.5f);
  EXPECT_TRUE(mAnimation->IsPlaying("Idle"));
  mAnimation->Stop();
  EXPECT_FALSE(mAnimation->IsPlaying());
}

TEST_F(Animations, AHiddenAnimationWaitsAndAClonePlaysOnItsOwn) {
  mAnimation->Play("Card");
  Frame();
  // Two frames pass while the object is inactive. If they counted, the clip would stand at 0.75
  // after the next visible frame instead of 0.25.
  mHarness.Find("/Machine")->SetActive(false);
  Frame();
  Frame();
  mHarness.Find("/Machine")->SetActive(true);
  Frame();
  EXPECT_FLOAT_EQ(mAnimation->GetState("Card")->Time(), 0.25f) << "no time passes while hidden";

  // The clone is made while the original is playing Card. Its clips are copied but the playing
  // state is not, so it stays still until its own Play.
  platform::SceneObject* lClone = mHarness.Engine().Instantiate(*mHarness.Find("/Machine"));
  auto* lCloneAnimation = lClone->GetComponent<platform::Animation>();
  ASSERT_NE(lCloneAnimation, nullptr);
  EXPECT_FALSE(lCloneAnimation->IsPlaying());
  lCloneAnimation->Play("Idle");
  Frame();
  // Looked up below the clone: its panel shows Idle's first key, 0. The original has meanwhile
  // advanced to 0.5, which gives the card position checked below.
  EXPECT_FLOAT_EQ(lClone->Find("Panel")->GetComponent<platform::CanvasGroup>()->Alpha(), 0.0f);
  EXPECT_TRUE(mAnimation->IsPlaying("Card")) << "the original plays on";
  EXPECT_EQ(mCard->AnchoredPosition(), Vector2(50, -100)) << "and the clone animates its own objects";
}

TEST_F(Animations, MistakesAreLoggedOnce) {
  // The errors are expected, so they are not echoed; the harness still records them for the checks
  // below. Echo is turned on again before the test ends because the setting is not part of the
  // fixture.
  platform::Log::SetEcho(false);
  EXPECT_FALSE(mAnimation->Play("Missing"));
  EXPECT_TRUE(mHarness.LogHasError("Animation.Play(): /Machine has no clip \"Missing\""));
  // The tracks find their target by path, so a rename after loading leaves the Slot/Card tracks
  // without an object.
  mHarness.Find("/Machine/Slot/Card")->SetName("Gone");
  mAnimation->Play("Card");
  Frame();
  Frame();
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness.LogHasError("Animation.Sample(): clip \"Card\" of /Machine: no object \"Slot/Card\" under it"));
  // Two frames are sampled, yet each broken track is reported once: position, rotation, scale and
  // colour make four, and the unknown clip is the fifth. Logging on each frame would give nine.
  EXPECT_EQ(mHarness.ErrorCount(), 5u) << "once for each of the four card tracks and the unknown clip\n" << mHarness.LogText();
  // The second frame is at 0.25, so alpha is 1 - 0.25.
  EXPECT_FLOAT_EQ(mPanel->Alpha(), 0.75f) << "the other tracks still play";
}

// One faulty clip list: mName becomes the test's name, mClips is the JSON put into the scene, and
// mMessage is a part of the expected error.
struct BadClip {
  const char* mName;
  const char* mClips;
  const char* mMessage;
};
// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct, which are only pointers.
void PrintTo(const BadClip& aCase, std::ostream* aOut) { *aOut << aCase.mName; }
class BadClips : public ::testing::TestWithParam<BadClip> {};

TEST_P(BadClips, AreReportedWithTheirPlace) {
  test::Harness lHarness;
  // The clip list is placed in the first component of the first object, which is why the reported
  // places begin with /objects/0/components/0. The closing brackets are added after it.
  const std::string lScene = std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animation", "mClips": )") +
                             GetParam().mClips + "}]}]}";
  std::string lErrors;
  EXPECT_FALSE(lHarness.Load(lScene, &lErrors));
  // Searched as a substring, so a row may give just the end of the place or of the message.
  EXPECT_NE(lErrors.find(GetParam().mMessage), std::string::npos) << lErrors;
}

// Each row holds one mistake, so the error found can only come from that rule. KeyPastTheLength
// has to state mLength: without it the length is taken from the last key, and no key could lie
// past it. The row names must stay unique and made of letters and digits, because GoogleTest uses
// them as test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadClips,
    ::testing::Values(
        BadClip{"NoName", R"([{"mTracks": []}])", "/objects/0/components/0/mClips/0: an animation clip needs a name"},
        BadClip{"SameName", R"([{"mName": "A"}, {"mName": "A"}])", "mClips/1: another clip is already named \"A\""},
        BadClip{"WrongValue", R"([{"mName": "A", "mTracks": [{"mProperty": "AnchoredPosition", "mKeys": [{"mTime": 0, "mValue": [1, 2, 3]}]}]}])",
                "mClips/0/mTracks/0/mKeys/0/mValue: a key of AnchoredPosition takes [x, y], found 3 numbers"},
        BadClip{"ColourForAlpha", R"([{"mName": "A", "mTracks": [{"mProperty": "Alpha", "mKeys": [{"mTime": 0, "mValue": "#ffffff"}]}]}])",
                "a key of Alpha takes a number, found \"#ffffff\""},
        BadClip{"KeysOutOfOrder", R"([{"mName": "A", "mTracks": [{"mProperty": "Alpha", "mKeys": [{"mTime": 1, "mValue": 1}, {"mTime": 0.5, "mValue": 0}]}]}])",
                "mKeys/1: key times must be in order"},
        BadClip{"KeyPastTheLength", R"([{"mName": "A", "mLength": 1, "mTracks": [{"mProperty": "Active", "mKeys": [{"mTime": 2, "mValue": true}]}]}])",
                "mKeys/0: the key's time 2 is past the clip's length 1"},
        BadClip{"NoKeys", R"([{"mName": "A", "mTracks": [{"mPath": "B", "mProperty": "Alpha"}]}])", "a track needs at least one key"},
        BadClip{"UnknownProperty", R"([{"mName": "A", "mTracks": [{"mProperty": "Size", "mKeys": [{"mTime": 0, "mValue": 1}]}]}])",
                "mProperty: expected one of AnchoredPosition, Rotation, Scale, Color, Alpha, Active"},
        BadClip{"TextValue", R"([{"mName": "A", "mTracks": [{"mProperty": "Alpha", "mKeys": [{"mTime": 0, "mValue": "half"}]}]}])",
                "mValue: expected a number, true or false, a list of up to 4 numbers or a colour, found \"half\""}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

}  // namespace
