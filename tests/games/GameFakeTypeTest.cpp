// GameFakeType, the pretend input field: one character a frame at most, every mTypeSpeed seconds, a
// key sound each, one finish per run; characters, not bytes; a field of a game that is not running
// or is paused holds.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "games/framework/GameFakeType.h"
#include "games/framework/GameLogic.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

// Two fields with different surroundings: /Field has no game above it and starts with default
// settings, while /Game/Field sits under a GameLogic and is already enabled, so there only the
// state of the game can hold it back.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "Main", "mEffectsSource": "Effects"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}]},
  {"name": "Field", "components": [{"type": "GameFakeType", "mText": "Value"}],
   "children": [{"name": "Value", "components": [{"type": "Text"}]}]},
  {"name": "Game", "components": [{"type": "GameLogic"}],
   "children": [{"name": "Field", "components": [{"type": "GameFakeType", "mText": "Value", "mString": "ok", "mIsActive": true}],
     "children": [{"name": "Value", "components": [{"type": "Text"}]}]}]}]})";

// Prepares /Field with a key sound and a finish counter, then runs one frame before the test body,
// so that frames counted in a test begin after the scene's first one.
class FakeType : public ::testing::Test {
protected:
  void SetUp() override {
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mField = mHarness.Find("/Field")->GetComponent<app::GameFakeType>();
    mField->mSoundType = mKey;
    mField->OnFinished.AddListener([this] { ++mFinished; });
    mHarness.Step();
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  }
  // Reads what is shown so far; mString holds the full text from the beginning.
  std::string Label() const { return mField->mText->GetText(); }
  // Compares the clip itself, so other sounds played in the scene do not count.
  int KeySounds() const {
    int lCount = 0;
    for (const auto& lPlay : mAudio->Plays()) lCount += lPlay.mClip == mKey ? 1 : 0;
    return lCount;
  }
  // The order matters: the tap comes last because it is ignored on a field that is not enabled,
  // and because an empty text finishes within the tap itself. No frame is run here, so the first
  // character appears with the caller's next Step.
  void Type(const std::string& aText) {
    mField->mString = aText;
    mField->SetActive(true);
    mField->OnPointerDown();
  }

  test::Harness mHarness;  // 1/60 s a frame
  app::GameFakeType* mField = nullptr;
  platform::HeadlessAudioDevice* mAudio = nullptr;
  std::shared_ptr<platform::AudioClip> mKey = platform::AudioClip::Make("key", 1000, 1, 30);
  int mFinished = 0;
};

// What the label shows after each of the first frames following the tap, and when it finishes.
struct TypingCase {
  const char* mName;
  std::string mString;
  float mTypeSpeed;
  std::vector<std::string> mLabels;  // after frame 1, 2, 3…
  int mFinishFrame;                  // the frame in which OnFinished comes
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of TypingCase.
void PrintTo(const TypingCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

// FakeType already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Typing : public FakeType, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(Typing, OneCharacterAFrameAtMostEveryTypeSpeedAndOneFinish) {
  const TypingCase& lCase = GetParam();
  mField->mTypeSpeed = lCase.mTypeSpeed;
  Type(lCase.mString);
  int lFrame = 0;
  int lFinishedAt = 0;
  // One frame for each expected label. At 1/30 s the first character comes in frame 1; the second
  // is due exactly at frame 3, which is not yet past, so it shows in frame 4, and the third in
  // frame 7.
  for (const std::string& lExpected : lCase.mLabels) {
    mHarness.Step();
    ++lFrame;
    EXPECT_EQ(Label(), lExpected) << "after frame " << lFrame;
    // Keeps the first frame in which the finish was seen. It stays 0 if none comes within the
    // listed labels, and the comparison below then fails.
    if (mFinished > 0 && lFinishedAt == 0) lFinishedAt = lFrame;
  }
  EXPECT_EQ(lFinishedAt, lCase.mFinishFrame);
  // Time for a second finish or surplus key sounds to show up, if there were any.
  mHarness.StepSeconds(2.0);
  EXPECT_EQ(mFinished, 1);
  // Characters, not bytes: "né€" takes 1 + 2 + 3 = 6 bytes but must give 3 sounds.
  EXPECT_EQ(KeySounds(), app::GameFakeType::CharacterCount(lCase.mString)) << "one key sound a character";
  EXPECT_TRUE(mField->mIsFinished);
  EXPECT_FALSE(mField->mIsActive || mField->mIsTyping);
  EXPECT_EQ(Label(), lCase.mString);
}

// At 60 frames a second a speed of 0 still gives one character a frame; 1/30 s gives one every other
// frame (the clock must be strictly past the due time).
INSTANTIATE_TEST_SUITE_P(
    Table, Typing,
    ::testing::Values(TypingCase{"OneCharacterAtOnce", "7", 0.5f, {"7"}, 1},
                      TypingCase{"EveryFrameAtSpeedZero", "abc", 0.0f, {"a", "ab", "abc"}, 3},
                      TypingCase{"EveryOtherFrame", "abc", 1.0f / 30.0f, {"a", "a", "a", "ab", "ab", "ab", "abc"}, 7},
                      TypingCase{"AccentsAreWhole", "né€", 0.0f, {"n", "né", "né€"}, 3},
                      TypingCase{"PasswordDots", "●●●", 0.0f, {"●", "●●", "●●●"}, 3}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST_F(FakeType, HalfASecondAPartSixCharactersTakeAboutTwoAndAHalfSeconds) {
  // The first character needs no wait, so six take five waits of half a second. If each wait costs
  // one extra frame, the last comes in frame 1 + 5 × 31 = 156, which is 2.6 s, the sum of the two
  // steps below.
  Type("123456");
  // Each half second is due strictly after its time, so a step may wait for the next frame.
  mHarness.StepSeconds(2.45);
  EXPECT_EQ(Label(), "12345");
  mHarness.StepSeconds(0.15);
  EXPECT_EQ(Label(), "123456");
  EXPECT_EQ(mFinished, 1);
}

TEST_F(FakeType, TapsCountOnlyWhenEnabledAndNotAlreadyTypingOrFinished) {
  // Type() is avoided here because it would enable the field before the tap.
  mField->mString = "abcd";
  mField->OnPointerDown();
  mHarness.StepSeconds(1.0);
  EXPECT_EQ(Label(), "") << "not enabled";
  // Enabling must not make up for the earlier tap, which was dropped and not stored.
  mField->SetActive(true);
  mHarness.StepSeconds(1.0);
  EXPECT_EQ(Label(), "") << "enabling does not start typing";

  mField->OnPointerDown();
  mHarness.Step();
  EXPECT_EQ(Label(), "a");
  mField->OnPointerDown();  // a second tap neither restarts nor speeds up
  mField->SetActive(false);  // nor does disabling stop it
  mHarness.Step();
  EXPECT_EQ(Label(), "a");
  // Three characters are still to come at half a second each, so 1.6 s leaves a few frames to
  // spare for the strict due times.
  mHarness.StepSeconds(1.6);
  EXPECT_EQ(Label(), "abcd");
  EXPECT_EQ(mFinished, 1);

  // Enabling again does not clear the finished state; only Reset does.
  mField->SetActive(true);
  mField->OnPointerDown();
  mHarness.StepSeconds(1.0);
  EXPECT_EQ(mFinished, 1) << "a finished field ignores taps until it is reset";
  EXPECT_EQ(Label(), "abcd");
}

TEST_F(FakeType, AResetStopsTypingClearsTheLabelAndAllowsANewRun) {
  Type("abcd");
  // The first character comes at once, the second just after 0.5 s and the third not before 1 s,
  // hence "ab".
  mHarness.StepSeconds(0.6);
  ASSERT_EQ(Label(), "ab");
  mField->Reset();
  EXPECT_EQ(Label(), "");
  EXPECT_FALSE(mField->mIsActive || mField->mIsTyping || mField->mIsFinished);
  mHarness.StepSeconds(1.0);
  EXPECT_EQ(Label(), "");
  // Type() has to enable the field again, because the reset took that away too.
  Type("abcd");
  mHarness.Step();
  EXPECT_EQ(Label(), "a") << "from the first character again";
  mHarness.StepSeconds(2.0);
  // One and not two: the run that was cut off by the reset never reported a finish.
  EXPECT_EQ(mFinished, 1);
}

TEST_F(FakeType, AnEmptyTextFinishesOnTheTap) {
  Type("");
  // Checked before any frame has run: with no character to wait for, the finish comes from within
  // OnPointerDown.
  EXPECT_EQ(mFinished, 1);
  EXPECT_TRUE(mField->mIsFinished);
  mHarness.StepSeconds(1.0);
  EXPECT_EQ(KeySounds(), 0);
  EXPECT_EQ(mFinished, 1);
}

TEST_F(FakeType, AFieldOfAGameThatIsNotRunningOrIsPausedHolds) {
  auto* lGame = mHarness.Find("/Game")->GetComponent<app::GameLogic>();
  auto* lField = mHarness.Find("/Game/Field")->GetComponent<app::GameFakeType>();
  // A counter of its own, since mFinished listens to the other field only.
  int lFinished = 0;
  lField->OnFinished.AddListener([&] { ++lFinished; });
  lField->OnPointerDown();
  mHarness.StepSeconds(2.0);
  EXPECT_FALSE(lField->mIsTyping) << "a tap before the start is ignored";

  lGame->StartGame();
  lField->OnPointerDown();
  mHarness.Step();
  EXPECT_EQ(lField->mText->GetText(), "o");
  lGame->PauseGame();
  mHarness.StepSeconds(2.0);
  EXPECT_EQ(lField->mText->GetText(), "o") << "paused: typing holds";
  lGame->UnPauseGame();
  // Longer than a full half-second wait, so "k" is due by now whether or not the pause counted
  // towards it.
  mHarness.StepSeconds(0.6);
  EXPECT_EQ(lField->mText->GetText(), "ok");
  EXPECT_EQ(lFinished, 1);
}

TEST(FakeTypeCharacters, CountAndCutWholeCodePoints) {
  EXPECT_EQ(app::GameFakeType::CharacterCount(""), 0);
  // Five characters in nine bytes: ë takes two and the emoji four. Counting bytes would give 9.
  EXPECT_EQ(app::GameFakeType::CharacterCount("Zoë 😀"), 5);
  EXPECT_EQ(app::GameFakeType::FirstCharacters("Zoë 😀", 3), "Zoë");
  // Asking for more characters than there are gives the whole text.
  EXPECT_EQ(app::GameFakeType::FirstCharacters("Zoë 😀", 9), "Zoë 😀");
  // The first byte announces a sequence of three, but only two are there; trusting its length
  // would read past the end.
  EXPECT_EQ(app::GameFakeType::FirstCharacters("\xE2\x82", 1), "\xE2\x82") << "a cut sequence stays inside the text";
}

}  // namespace
