// Every game screen read aloud: its description, then the instructions shown with it; a tile says
// its word when tapped; the in-game quiz reads its questions. The real main scene with the app's own
// voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Library.h"
#include "games/Game15.h"
#include "games/framework/Game.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "speech/SpeakText.h"
#include "speech/VoiceKey.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

using app::VoiceKey;

// Checks what the app says aloud by running the main scene headless and reading which voice files
// the audio device was given to play. A test enters a game through the fixture, waits or touches
// something, then compares the plays with the files that VoiceKey gives for the expected words.
// Said() reads the shared play list and empties it, so a call whose result is ignored marks where
// the measured part begins.
constexpr const char* kScreen = "/Canvas/Game/Screen";

// The SpeakTexts shown under aObject, in scene order.
void ShownSpeakers(const platform::SceneObject& aObject, std::vector<const app::SpeakText*>& aOut) {
  // A hidden object ends the walk for everything below it.
  if (!aObject.IsActiveInHierarchy()) return;
  if (const auto* lSpeaker = aObject.GetComponent<app::SpeakText>(); lSpeaker != nullptr && lSpeaker->mOnShown) aOut.push_back(lSpeaker);
  // An object goes in before its children and these go by index, which gives the scene order that
  // the comparison relies on.
  for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) ShownSpeakers(*aObject.GetChild(lIndex), aOut);
}

class GameSpeech : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    mHarness.SetDevice(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.LoadSceneFile("main", &lErrors)) << lErrors;
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
    // Whatever is played in these five seconds stays in the list until EnterGameOf() drops it.
    mHarness.StepSeconds(5.0);
  }
  // The voice files played since the last call, in order.
  std::vector<std::string> Said() {
    std::vector<std::string> lFiles;
    for (const auto& lPlay : mAudio->Plays()) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test;
      // plays without a clip are skipped.
      if (lPlay.mClip && lPlay.mClip->FileName().rfind("voices/", 0) == 0) lFiles.push_back(lPlay.mClip->FileName());
    }
    // Clears the other sounds as well, not just the voices returned.
    mAudio->ClearPlays();
    return lFiles;
  }
  std::shared_ptr<app::EpisodeData> Episode(int aIndex) { return app::Library::Instance->GetEpisode(aIndex); }
  // Drops earlier plays first, so that what follows belongs to this entry alone, and loads the
  // game before the screen is shown.
  void EnterGameOf(const app::EpisodeData& aEpisode) {
    Said();
    app::Game::Instance->Load(aEpisode.mGameDescription, aEpisode.mGame);
    app::Main::Instance->ShowGame();
    mHarness.Step();
  }

  test::TempDir mData;
  test::Harness mHarness;
  platform::HeadlessAudioDevice* mAudio = nullptr;
};

TEST_P(GameSpeech, ItsDescriptionIsReadThenTheInstructionsShownWithIt) {
  const auto lEpisode = Episode(GetParam());
  ASSERT_TRUE(lEpisode && lEpisode->mGame);
  EnterGameOf(*lEpisode);
  // The description card first, then what the game shows, in scene order.
  std::vector<const app::SpeakText*> lSpeakers;
  ShownSpeakers(*mHarness.Find(std::string(kScreen) + "/Info"), lSpeakers);
  ShownSpeakers(*lEpisode->mGame, lSpeakers);
  std::vector<std::string> lExpected;
  for (const app::SpeakText* lSpeaker : lSpeakers) {
    for (const std::string& lText : lSpeaker->Texts()) {
      // A text without a voice file is left out of the expected list, as nothing can be played for
      // it.
      if (!VoiceKey::File(lText).empty()) lExpected.push_back(VoiceKey::File(lText));
    }
  }
  // Has to stop the test when it fails, because the next line reads the second element.
  ASSERT_GE(lExpected.size(), 2u);
  EXPECT_EQ(lExpected[1], VoiceKey::File(lEpisode->mGameDescription)) << "the card's title, then the description";
  // A minute gives the texts time to be read one after another before the whole list is compared.
  mHarness.StepSeconds(60.0);
  EXPECT_EQ(Said(), lExpected) << lEpisode->mId;
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

// The end is excluded: episode indexes 0 to 15.
INSTANTIATE_TEST_SUITE_P(EveryGame, GameSpeech, ::testing::Range(0, 16));

using GameSpeechPlay = GameSpeech;

// The tests from here on name their episodes themselves and must not call GetParam(), which has no
// value under TEST_F.
TEST_F(GameSpeechPlay, ATileSaysItsWordWhenTapped) {
  EnterGameOf(*Episode(5));  // E06: what each person needs
  test::Tap(mHarness, std::string(kScreen) + "/Info/Card/Start");
  mHarness.StepSeconds(30.0);
  Said();
  test::Tap(mHarness, std::string(kScreen) + "/Games/E06Needs/Board/Food");
  const std::vector<std::string> lSaid = Said();
  ASSERT_FALSE(lSaid.empty());
  // Only the first file is checked, so further speech after the word would still pass.
  EXPECT_EQ(lSaid.front(), VoiceKey::File("Healthy food"));
}

TEST_F(GameSpeechPlay, AButtonWithWordsSaysThemWhenTapped) {
  EnterGameOf(*Episode(1));  // E02: the button that turns the note over
  test::Tap(mHarness, std::string(kScreen) + "/Info/Card/Start");
  mHarness.StepSeconds(30.0);
  Said();
  const std::string lFlip = std::string(kScreen) + "/Games/E02Banknote/Flip";
  test::Tap(mHarness, lFlip);
  mHarness.Step();
  EXPECT_EQ(Said(), std::vector<std::string>{VoiceKey::File(mHarness.Find(lFlip + "/Label")->GetComponent<platform::Text>()->GetText())});
}

TEST_F(GameSpeechPlay, APieceSaysItsCaptionWhenPickedUp) {
  struct Case {
    int mEpisode;
    const char* mPiece;
    const char* mSaid;
  };
  const Case lCases[] = {
      {13, "E14Currencies/Tray/Yen", "Yen"},          // a drag piece: each money onto its country
      {9, "E10Budget/Deck/Wages", "Dad's pay"},        // a card of the balance scale
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mPiece);
    EnterGameOf(*Episode(lCase.mEpisode));
    test::Tap(mHarness, std::string(kScreen) + "/Info/Card/Start");
    mHarness.StepSeconds(30.0);
    Said();
    // The finger stays down until the speech is checked, so the caption must come from picking the
    // piece up and not from letting it go.
    test::TouchDown(mHarness, std::string(kScreen) + "/Games/" + lCase.mPiece);
    mHarness.Step();
    EXPECT_EQ(Said(), std::vector<std::string>{VoiceKey::File(lCase.mSaid)});
    test::TouchUp(mHarness);
    mHarness.Step();
    // Returns to the library so that the next case enters the game screen afresh.
    app::Main::Instance->ShowLibrary();
    mHarness.StepSeconds(1.0);
  }
}

TEST_F(GameSpeechPlay, TheInGameQuizReadsEachQuestionAsItComes) {
  EnterGameOf(*Episode(0));
  auto& lQuiz = *Episode(0)->mGame->GetComponent<app::Game15>();
  mHarness.StepSeconds(20.0);
  Said();
  test::Tap(mHarness, std::string(kScreen) + "/Info/Card/Start");
  mHarness.StepSeconds(0.5);
  const auto& lFirst = lQuiz.mQuestions.at(0);
  EXPECT_EQ(Said(), std::vector<std::string>{VoiceKey::File(lFirst.mQuestion)});
  // The button's name is A plus the answer's ID, so an ID of 2 taps E01Quiz/A2.
  test::Tap(mHarness, std::string(kScreen) + "/Games/E01Quiz/A" + std::to_string(lFirst.mValidAnswerID));
  mHarness.StepSeconds(2.6);
  const std::vector<std::string> lSaid = Said();
  ASSERT_FALSE(lSaid.empty());
  // Takes the last file, since other speech may come between the answer and the next question.
  EXPECT_EQ(lSaid.back(), VoiceKey::File(lQuiz.mQuestions.at(1).mQuestion));
}

}  // namespace
