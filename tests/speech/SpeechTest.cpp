// Speech: texts read from their voice files one after another, a new text cutting the old, music
// lowered meanwhile, the trace's speak lines, the readAloud switch, and texts that appear together.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/device/Settings.h"
#include "platform/device/Trace.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "speech/Speech.h"
#include "speech/VoiceKey.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"

namespace {

using app::Speech;
using app::VoiceKey;

constexpr double kStep = 0.1;

// Makes three voice files, then a scene in which only Music is active, so nothing is read until a
// test calls Speech or activates a panel. The lengths made in SetUp (1.0, 0.5 and 2.0 s) are what
// the waits in the tests are reckoned from; change one and those waits must follow.
class SpeechTest : public ::testing::Test {
protected:
  // Each text gets a voice of its own length (seconds).
  void Voice(const std::string& aText, double aSeconds) {
    // A failed ASSERT leaves only this helper: the caller goes on to its next line.
    ASSERT_TRUE(test::MakeTone(mContent / VoiceKey::File(aText), {.mSeconds = aSeconds, .mRate = 8000})) << aText;
  }
  void SetUp() override {
    // The voice files go inside this folder, so it is made before the first of them.
    std::filesystem::create_directories(mContent / VoiceKey::kFolder);
    Voice("Well done!", 1.0);
    Voice("Play again.", 0.5);
    Voice("Quiz time!", 2.0);
    mHarness.SetContentFolder(mContent.Path());
    std::string lErrors;
    // Window lists three labels, and Offer, the middle one, is inactive and has no voice file.
    // Reading it would therefore show up as a logged error.
    ASSERT_TRUE(mHarness.Load(R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "mVolume": 0.5, "mLoop": true}]},
      {"name": "Panel", "active": false, "components": [{"type": "SpeakText", "mText": "Well done!"}]},
      {"name": "Line", "active": false, "components": [{"type": "SpeakText", "mText": "Play again.", "mWaits": true}]},
      {"name": "Window", "active": false, "components": [{"type": "SpeakText", "mLabels": ["Title", "Offer", "Body"]}], "children": [
        {"name": "Title", "components": [{"type": "Text", "mText": "🎉 Quiz time!"}]},
        {"name": "Offer", "active": false, "components": [{"type": "Text", "mText": "Nobody made this one."}]},
        {"name": "Body", "components": [{"type": "Text", "mText": "Play again."}]},
        {"name": "Again", "components": [{"type": "Button"}, {"type": "SpeakButton"}]}]}]})",
                              &lErrors))
        << lErrors;
    // Checked here because Said() and the tests use the pointer without a check of their own.
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
    ASSERT_NE(mAudio, nullptr);
  }
  // The trace is opened and closed through static calls, so a test that leaves early on a failed
  // ASSERT would hand it on open to the next one. TearDown also runs before mContent removes the
  // folder that holds the trace file.
  void TearDown() override { platform::Trace::Close(); }

  // The overload without arguments is the engine's speech service; the one with a text and a
  // length makes a file.
  Speech& Voice() { return Speech::Get(mHarness.Engine()); }
  // The voice files played so far, in order.
  std::vector<std::string> Said() const {
    std::vector<std::string> lFiles;
    for (const auto& lPlay : mAudio->Plays()) {
      // rfind with position 0 can match only at the start, so this is a prefix test that leaves
      // the music out.
      if (lPlay.mClip->FileName().rfind("voices/", 0) == 0) lFiles.push_back(lPlay.mClip->FileName());
    }
    return lFiles;
  }
  platform::AudioSource& Music() { return *mHarness.Find("/Music")->GetComponent<platform::AudioSource>(); }

  // Declared before mHarness and so destroyed after it: the content folder outlasts the engine
  // that reads from it.
  test::TempDir mContent;
  test::Harness mHarness{kStep};
  platform::HeadlessAudioDevice* mAudio = nullptr;
};

// The callback gets the index of each text as it is read, and -1 at the end. The star at index 1
// has no words and gets no call, hence 0, 2, -1.
TEST_F(SpeechTest, ReadsTextsInTurnAndCallsBackEachPart) {
  std::vector<int> lParts;
  Voice().SpeakInTurn({"Well done!", "⭐", "Play again."}, [&lParts](int aPart) { lParts.push_back(aPart); });
  // Checked before any frame has run: the first voice starts within the call itself.
  EXPECT_EQ(Said(), std::vector<std::string>{VoiceKey::File("Well done!")});
  EXPECT_TRUE(Voice().IsSpeaking());
  EXPECT_EQ(Voice().CurrentText(), "Well done!");
  mHarness.StepSeconds(0.9);
  EXPECT_EQ(Said().size(), 1u);
  mHarness.StepSeconds(0.2);
  // The picture between them has no words, so the next text follows at once.
  EXPECT_EQ(Said(), (std::vector<std::string>{VoiceKey::File("Well done!"), VoiceKey::File("Play again.")}));
  // 1.7 s in all, past the 1.0 and 0.5 s of the two voices.
  mHarness.StepSeconds(0.6);
  EXPECT_FALSE(Voice().IsSpeaking());
  EXPECT_EQ(lParts, (std::vector<int>{0, 2, -1}));
}

// A speech that is cut still gets its closing -1, once, and gets it during the call that cuts it,
// as no frame runs in between.
TEST_F(SpeechTest, ANewTextCutsTheOneBeingSaid) {
  int lEnded = 0;
  Voice().SpeakInTurn({"Quiz time!", "Well done!"}, [&lEnded](int aPart) { lEnded += aPart == -1 ? 1 : 0; });
  const platform::AudioDevice::Voice lFirst = mAudio->Plays().back().mVoice;
  mHarness.StepSeconds(0.5);
  Voice().Speak("Play again.");
  EXPECT_EQ(lEnded, 1);
  EXPECT_FALSE(mAudio->IsAlive(lFirst));
  // The cut speech had 1.5 s of its first text and 1.0 s of its second left, so 3 s would have
  // been enough for a leftover text to start.
  mHarness.StepSeconds(3.0);
  // The cut speech's second text never comes.
  EXPECT_EQ(Said(), (std::vector<std::string>{VoiceKey::File("Quiz time!"), VoiceKey::File("Play again.")}));
}

TEST_F(SpeechTest, LowersTheDuckedSourcesWhileAVoiceSpeaks) {
  Music().mClip = platform::AudioClip::Make("music", 8000, 1, 80000);
  Music().Play();
  const platform::AudioDevice::Voice lMusic = mAudio->Plays().back().mVoice;
  // Duck only names the source to be lowered: with no voice speaking, the volume stays at the
  // scene's 0.5.
  Voice().Duck(Music());
  EXPECT_FLOAT_EQ(mAudio->Volume(lMusic), 0.5f);
  Voice().Speak("Well done!");
  EXPECT_FLOAT_EQ(mAudio->Volume(lMusic), 0.5f * Speech::kDuckGain);
  // A volume the scene changes meanwhile is kept under the duck and comes back whole.
  Music().SetVolume(0.8f);
  EXPECT_FLOAT_EQ(mAudio->Volume(lMusic), 0.8f * Speech::kDuckGain);
  mHarness.StepSeconds(1.2);
  EXPECT_FLOAT_EQ(mAudio->Volume(lMusic), 0.8f);
  Voice().Speak("Play again.");
  // Stop gives the volume back at once; no frame is stepped before the check.
  Voice().Stop();
  EXPECT_FLOAT_EQ(mAudio->Volume(lMusic), 0.8f);
}

TEST_F(SpeechTest, WritesASpeakLineForEachTextAsItsVoiceStarts) {
  std::string lError;
  ASSERT_TRUE(platform::Trace::Open(mContent / "trace.jsonl", lError)) << lError;
  Voice().SpeakInTurn({"🏆 Well done!", "Play again."});
  // The first voice ends at 1.0 s, so by 1.2 s the second has started and written its line.
  mHarness.StepSeconds(1.2);
  platform::Trace::Close();
  std::ifstream lIn(mContent / "trace.jsonl");
  std::vector<std::string> lLines;
  for (std::string lLine; std::getline(lIn, lLine);) lLines.push_back(lLine);
  ASSERT_EQ(lLines.size(), 2u);
  // The line carries the words as spoken, without the cup, and the file of those words.
  EXPECT_NE(lLines[0].find(R"("event":"speak","text":"Well done!","file":")" + VoiceKey::File("Well done!") + "\""),
            std::string::npos)
      << lLines[0];
  EXPECT_NE(lLines[1].find(R"("text":"Play again.")"), std::string::npos) << lLines[1];
}

TEST_F(SpeechTest, SaysNothingWithReadingAloudOff) {
  // Turned off while a voice speaks, it stops at once.
  Voice().Speak("Quiz time!");
  const platform::AudioDevice::Voice lVoice = mAudio->Plays().back().mVoice;
  mHarness.Service<platform::Settings>().mReadAloudChoice = false;
  // The change of setting takes effect in a frame, not at the assignment.
  mHarness.Step();
  EXPECT_FALSE(mAudio->IsAlive(lVoice));
  // Forgets the play of "Quiz time!", so that Said() below shows only what came after the switch.
  mAudio->ClearPlays();
  mHarness.Service<platform::Settings>().mReadAloudFlag = false;
  Voice().Speak("Well done!");
  mHarness.Find("/Panel")->SetActive(true);
  mHarness.Step(3);
  EXPECT_TRUE(Said().empty());
  EXPECT_FALSE(Voice().IsSpeaking());
}

TEST_F(SpeechTest, ASentenceWithNumbersIsSaidInPartsFromTheirVoices) {
  // The quiz's score sentence, declared in the app: "{} of {} right!" for 0 to 30.
  for (const char* lPart : {"7", "of", "8", "right!"}) Voice(lPart, 0.3);
  Voice().SpeakInTurn({"🏆 7 of 8 right!", "Well done!"});
  mHarness.StepSeconds(2.0);
  EXPECT_EQ(Said(), (std::vector<std::string>{VoiceKey::File("7"), VoiceKey::File("of"), VoiceKey::File("8"), VoiceKey::File("right!"),
                                              VoiceKey::File("Well done!")}));
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

TEST_F(SpeechTest, SkipsATextWithoutAVoiceFileNamingIt) {
  Voice().SpeakInTurn({"Nobody made this one.", "Well done!"});
  EXPECT_EQ(Said(), std::vector<std::string>{VoiceKey::File("Well done!")});
  EXPECT_TRUE(mHarness.LogHasError("Speech.Speak(): no voice for \"Nobody made this one.\"")) << mHarness.LogText();
  EXPECT_TRUE(mHarness.LogHasError(VoiceKey::File("Nobody made this one.")));
}

// Window is activated first and read first, although Panel stands before it in the scene. Its two
// visible labels take 2.0 and 0.5 s, and Panel's text follows them instead of cutting in.
TEST_F(SpeechTest, PanelsShownTogetherAreReadInTurnAndAHiddenOneOrLabelNotAtAll) {
  mHarness.Find("/Window")->SetActive(true);
  mHarness.Find("/Panel")->SetActive(true);
  mHarness.Step();
  EXPECT_EQ(Said(), std::vector<std::string>{VoiceKey::File("Quiz time!")});
  mHarness.StepSeconds(2.1);
  // The hidden label between them is skipped, not looked for.
  EXPECT_EQ(Said().back(), VoiceKey::File("Play again."));
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
  mHarness.StepSeconds(0.6);
  EXPECT_EQ(Said().back(), VoiceKey::File("Well done!"));

  // A panel hidden again before a frame has run is not read, because activating it does not speak
  // at once.
  mAudio->ClearPlays();
  mHarness.Find("/Panel")->SetActive(false);
  mHarness.Find("/Panel")->SetActive(true);
  mHarness.Find("/Panel")->SetActive(false);
  mHarness.Step(2);
  EXPECT_TRUE(Said().empty());
}

// Line has mWaits set. At 1.9 s the 2.0 s voice is still speaking and Line holds back; at 2.1 s it
// has been read.
TEST_F(SpeechTest, AnUnhurriedPanelWaitsForTheVoiceInsteadOfCuttingIt) {
  Voice().Speak("Quiz time!");
  mHarness.StepSeconds(0.5);
  mHarness.Find("/Line")->SetActive(true);
  mHarness.StepSeconds(1.4);
  EXPECT_EQ(Said(), std::vector<std::string>{VoiceKey::File("Quiz time!")});
  mHarness.StepSeconds(0.2);
  EXPECT_EQ(Said().back(), VoiceKey::File("Play again."));
  // A panel that does not wait cuts it.
  Voice().Speak("Quiz time!");
  mHarness.StepSeconds(0.5);
  mHarness.Find("/Panel")->SetActive(true);
  mHarness.Step();
  EXPECT_EQ(Said().back(), VoiceKey::File("Well done!"));
}

TEST_F(SpeechTest, ASpeakerButtonReadsItsPanelAgain) {
  mHarness.Find("/Window")->SetActive(true);
  // Window's own reading takes 2.5 s, so it is over before the button is pressed.
  mHarness.StepSeconds(3.0);
  mAudio->ClearPlays();
  // The button has no text of its own in the scene: what it reads starts with the first label of
  // the Window above it, and starts within the click.
  mHarness.Find("/Window/Again")->GetComponent<platform::Button>()->Click();
  EXPECT_EQ(Said(), std::vector<std::string>{VoiceKey::File("Quiz time!")});
}

}  // namespace
