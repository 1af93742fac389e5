// The app's own library, video and quiz screens in the real main scene, played by taps as a child
// plays them: E01 from its tile through its video, game and quiz into E02, which waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Library.h"
#include "catalogue/LibraryItem.h"
#include "games/Game15.h"
#include "games/framework/Game.h"
#include "games/framework/GameLogic.h"
#include "platform/device/Device.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/PointerTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "quiz/Quiz.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/Touch.h"
#include "video/Video.h"
#include "video/VideoWait.h"

namespace {

using app::ApplicationState;

// Each test gets a new fixture, so it starts with its own temporary device folder and a newly
// loaded main scene. The helpers name objects by scene path, send touches through the harness and
// read results from the app's singletons and from the headless audio device's record of plays.
class AppScreens : public ::testing::Test {
protected:
  // A fatal assertion here makes gtest skip the test body, so the tests can use the four
  // singletons and the scene without checking them again.
  void SetUp() override {
    mHarness.SetDevice(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.LoadSceneFile("main", &lErrors)) << lErrors;
    ASSERT_TRUE(app::Main::Instance && app::Video::Instance && app::Quiz::Instance && app::Library::Instance);
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  }

  ApplicationState State() const { return app::Main::Instance->mState; }
  // An object counts as shown only if its parents are active too. The result of Find is used
  // unchecked, so the path must name an object of the scene even when the test expects it to be
  // hidden.
  bool Shown(const std::string& aPath) { return mHarness.Find(aPath)->IsActiveInHierarchy(); }
  std::string TextOf(const std::string& aPath) { return mHarness.Find(aPath)->GetComponent<platform::Text>()->GetText(); }
  // The assertion returns from this helper, not from the test: a tap on a hidden control is
  // reported and not sent, and the test goes on with its next line.
  void Tap(const std::string& aPath) {
    ASSERT_TRUE(Shown(aPath)) << aPath;
    test::Tap(mHarness, aPath);
  }
  // Searches the whole record of plays, which this file does not clear, so a true result means "at
  // some time since the scene loaded". Played("win.wav") looks for a clip named sounds/win.wav;
  // plays without a clip are passed over.
  bool Played(const std::string& aFile) const {
    return std::any_of(mAudio->Plays().begin(), mAudio->Plays().end(),
                       [&](const auto& aPlay) { return aPlay.mClip && aPlay.mClip->FileName() == "sounds/" + aFile; });
  }
  // Taps the right answer of the first aRight questions and a wrong one of the others.
  void AnswerByTaps(const std::string& aAnswers, const std::vector<app::QuestionData>& aQuestions, std::size_t aRight,
                    bool aInGame) {
    // The questions must be in the order the screen asks them, since each tap is worked out from
    // the list and not from what is shown. With aRight 4, indexes 0 to 3 are answered right and
    // the rest wrong.
    for (std::size_t lIndex = 0; lIndex < aQuestions.size(); ++lIndex) {
      const int lValid = aQuestions[lIndex].mValidAnswerID;
      // Answers are objects A0 to A2. The wrong one is the next in the circle: valid 0 gives A1,
      // valid 2 gives (2 + 1) % 3, which is A0.
      Tap(aAnswers + "/A" + std::to_string(lIndex < aRight ? lValid : (lValid + 1) % 3));
      // The next question has to be up before the next tap. The wait after the last answer gives
      // the closing panel time to appear, which the callers check right afterwards.
      mHarness.StepSeconds(aInGame ? 2.5 : app::Quiz::kContinueDelay);
    }
  }
  // A picture of the emoji library inside aObject (a tile's picture above its number and name).
  static bool HasEmojiPicture(const platform::SceneObject& aObject) {
    // Starts at the children, so an image on aObject itself, such as a button's face, does not
    // count. The search goes down through every level and does not ask whether a picture is
    // active.
    for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) {
      const platform::SceneObject& lChild = *aObject.GetChild(lIndex);
      const auto* lImage = lChild.GetComponent<platform::Image>();
      if ((lImage != nullptr && lImage->GetSprite() && !lImage->GetSprite()->Emoji().empty()) || HasEmojiPicture(lChild)) return true;
    }
    return false;
  }
  // Every control under aRoot: large, a picture first on its face, a sound first when pressed.
  int CheckControls(const std::string& aRoot) {
    // Walks the tree with its own stack and returns the number of controls found. Inactive objects
    // are visited as well. Failures are expectations, so one bad control does not hide the others.
    std::vector<platform::SceneObject*> lStack{mHarness.Find(aRoot)};
    int lControls = 0;
    while (!lStack.empty()) {
      platform::SceneObject* lObject = lStack.back();
      lStack.pop_back();
      for (std::size_t lIndex = 0; lIndex < lObject->ChildCount(); ++lIndex) lStack.push_back(lObject->GetChild(lIndex));
      const platform::SceneEvent* lPress = nullptr;
      if (auto* lButton = lObject->GetComponent<platform::Button>()) lPress = &lButton->mOnClick;
      // An object with both components is counted once and judged by its pointer-down event,
      // because this assignment replaces the button's.
      if (auto* lTrigger = lObject->GetComponent<platform::PointerTrigger>()) lPress = &lTrigger->mOnPointerDown;
      if (lPress == nullptr) continue;
      ++lControls;
      SCOPED_TRACE(lObject->Path());
      const auto lCorners = lObject->GetComponent<platform::RectTransform>()->WorldCorners();
      // Corners 0, 1 and 2 are bottom left, top left and top right, so these differences are the
      // width and the height.
      EXPECT_GE(lCorners[2].x - lCorners[0].x, 96.0f);
      EXPECT_GE(lCorners[1].y - lCorners[0].y, 96.0f);
      // An answer button is wired straight to SelectAnswer without PlayEffect in front, so its
      // sound is checked through the two clips the quiz holds.
      if (!lPress->mListeners.empty() && lPress->mListeners.front().mOperation->mName == "SelectAnswer") {
        EXPECT_TRUE(app::Quiz::Instance->mClipGoodAnswer && app::Quiz::Instance->mClipBadAnswer);
        continue;  // an answer sounds right or wrong, and its picture comes with the question
      }
      EXPECT_FALSE(lPress->mListeners.empty());
      // The expectation above does not stop the function, and front() on an empty list would be
      // undefined behaviour.
      if (lPress->mListeners.empty()) continue;
      // Being wired somewhere is not enough: the sound has to be the first listener.
      EXPECT_EQ(lPress->mListeners.front().mOperation->mName, "PlayEffect");
      if (lObject->GetComponent<platform::Slider>() != nullptr) continue;  // the slider is its own picture
      if (HasEmojiPicture(*lObject)) continue;
      const auto* lLabel = lObject->GetComponentInChildren<platform::Text>(true);
      EXPECT_TRUE(lLabel != nullptr && !lLabel->GetText().empty());
      if (lLabel == nullptr || lLabel->GetText().empty()) continue;
      // In UTF-8 a first byte of 0xE0 or more opens a character of three or four bytes, as emoji
      // have: U+1F3E0 starts with 0xF0. Plain letters and digits lie below 0x80, and accented
      // Latin letters such as é start at 0xC3. Without the cast, a signed char would make 0xF0
      // negative and fail the comparison.
      EXPECT_GE(static_cast<unsigned char>(lLabel->GetText().front()), 0xE0u) << "starts with a picture: " << lLabel->GetText();
    }
    return lControls;
  }

  // Declared before the harness and so destroyed after it: the folder outlives the engine that
  // uses it.
  test::TempDir mData;
  test::Harness mHarness;
  platform::HeadlessAudioDevice* mAudio = nullptr;
};

TEST_F(AppScreens, SixteenTilesEachWithAPictureNumberNameAndProgressBar) {
  const auto& lEpisodes = app::Library::Instance->mEpisodes;
  ASSERT_EQ(lEpisodes.size(), 16u);
  for (int lIndex = 0; lIndex < 16; ++lIndex) {
    const std::string lNumber = (lIndex < 9 ? "0" : "") + std::to_string(lIndex + 1);
    const std::string lTile = "/Canvas/Library/Episodes/Episode E" + lNumber;
    SCOPED_TRACE(lTile);
    const auto* lItem = mHarness.Find(lTile)->GetComponent<app::LibraryItem>();
    ASSERT_NE(lItem, nullptr);
    EXPECT_EQ(lItem->mEpisodeIndex, lIndex);
    EXPECT_EQ(lItem->mData, lEpisodes[static_cast<std::size_t>(lIndex)]);
    EXPECT_EQ(lItem->mData->mId, "E" + lNumber);
    const auto* lPicture = mHarness.Find(lTile + "/Picture")->GetComponent<platform::Image>();
    ASSERT_TRUE(lPicture != nullptr && lPicture->GetSprite());
    EXPECT_FALSE(lPicture->GetSprite()->Emoji().empty()) << "a picture from the emoji library";
    EXPECT_EQ(TextOf(lTile + "/Number"), std::to_string(lIndex + 1));
    EXPECT_EQ(TextOf(lTile + "/Name"), lItem->mData->mName);
    ASSERT_TRUE(lItem->mImageProgress);
    // A fresh device holds E01's built-in clip and nothing else.
    EXPECT_EQ(mHarness.Find(lTile)->GetComponent<platform::Button>()->Interactable(), lIndex == 0);
  }
  EXPECT_GE(CheckControls("/Canvas/Library"), 17) << "sixteen tiles and the information button";
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

TEST_F(AppScreens, EveryControlOfTheVideoAndQuizScreensIsLargeShowsAPictureAndMakesASound) {
  // The screens' controls as they are laid out while their screens show.
  app::Main::Instance->ShowVideo();
  mHarness.Find("/Canvas/Video/Screen/Bar/Play")->SetActive(true);
  EXPECT_EQ(CheckControls("/Canvas/Video"), 5) << "play, pause, slider, game, home";
  app::Main::Instance->ShowQuiz();
  for (const char* lPanel : {"Good", "Bad"}) mHarness.Find(std::string("/Canvas/Quiz/Screen/") + lPanel)->SetActive(true);
  EXPECT_EQ(CheckControls("/Canvas/Quiz"), 3 + 2 + 2 + 1 + 1 + 4)
      << "three answers, two summaries, start, home, and a speaker on the question, the intro and each summary";
}

TEST_F(AppScreens, E01FromItsTileToAGoodQuizAndOnIntoE02WhichWaits) {
  Tap("/Canvas/Library/Episodes/Episode E01");
  EXPECT_EQ(State(), ApplicationState::Video);
  EXPECT_TRUE(Played("click.wav"));
  EXPECT_TRUE(Played("start_episode.wav"));
  EXPECT_TRUE(Shown("/Canvas/Video/Screen/Loading"));
  auto* lPlayer = mHarness.Find("/Canvas/Video/Screen/Picture")->GetComponent<platform::VideoPlayer>();
  ASSERT_TRUE(mHarness.StepUntil([&] { return lPlayer->IsPlaying(); }, 10));
  EXPECT_EQ(lPlayer->mSource, platform::VideoSource::VideoClip);
  mHarness.StepSeconds(0.5);
  EXPECT_FALSE(Shown("/Canvas/Video/Screen/Loading"));
  EXPECT_TRUE(mHarness.Find("/Canvas/Video/Screen/Bar/ToGame")->GetComponent<platform::Button>()->Interactable());

  // Pause and play by taps; the picture holds still meanwhile.
  Tap("/Canvas/Video/Screen/Bar/Pause");
  const double lPaused = lPlayer->Time();
  mHarness.StepSeconds(1.0);
  EXPECT_DOUBLE_EQ(lPlayer->Time(), lPaused);
  Tap("/Canvas/Video/Screen/Bar/Play");
  EXPECT_TRUE(lPlayer->IsPlaying());

  // The video runs to its end by itself, into E01's game: the lesson lasts as long as its narration.
  ASSERT_GT(lPlayer->ClipLength(), 0.0);
  const int lFrames = static_cast<int>(60.0 * (lPlayer->ClipLength() + 5.0));
  ASSERT_TRUE(mHarness.StepUntil([&] { return State() == ApplicationState::Game; }, lFrames));
  const auto& lE01 = *app::Library::Instance->mEpisodes.front();
  auto* lGame = lE01.mGame->GetComponent<app::Game15>();
  ASSERT_NE(lGame, nullptr);
  Tap("/Canvas/Game/Screen/Info/Card/Start");
  AnswerByTaps("/Canvas/Game/Screen/Games/E01Quiz", lGame->mQuestions, lGame->mQuestions.size(), true);
  ASSERT_TRUE(Shown("/Canvas/Game/Screen/Completed"));
  Tap("/Canvas/Game/Screen/Completed/Card/Quiz");

  // The quiz, behind its intro window, with half a minute a question besides the pause after it.
  EXPECT_EQ(State(), ApplicationState::Quiz);
  EXPECT_TRUE(Shown("/Canvas/Quiz/Screen/Intro"));
  const float lLimit = app::Quiz::Instance->mTimeLimit;
  EXPECT_FLOAT_EQ(lLimit, 32.5f * static_cast<float>(lE01.mQuestions.size()));
  EXPECT_EQ(TextOf("/Canvas/Quiz/Screen/Clock/Time"), app::GameLogic::TimeLabel(lLimit));
  EXPECT_EQ(TextOf("/Canvas/Quiz/Screen/Body/Question"), "1.) " + lE01.mQuestions.front().mQuestion);
  Tap("/Canvas/Quiz/Screen/Intro/Card/Start");
  EXPECT_FALSE(Shown("/Canvas/Quiz/Screen/Intro"));
  EXPECT_TRUE(app::Main::Instance->mMusicSource->IsPlaying());
  AnswerByTaps("/Canvas/Quiz/Screen/Body", lE01.mQuestions, lE01.mQuestions.size(), false);
  EXPECT_TRUE(Shown("/Canvas/Quiz/Screen/Good"));
  EXPECT_TRUE(Played("win.wav"));

  // E02 is not on a fresh device: its loading screen says so, and home leads back.
  platform::Log::SetEcho(false);
  Tap("/Canvas/Quiz/Screen/Good/Card/Next");
  platform::Log::SetEcho(true);
  EXPECT_EQ(State(), ApplicationState::Video);
  EXPECT_EQ(app::Main::Instance->mCurrentEpisode, 1);
  mHarness.StepSeconds(2.0);
  EXPECT_TRUE(Shown("/Canvas/Video/Screen/Loading"));
  EXPECT_EQ(TextOf("/Canvas/Video/Screen/Loading/Words"),
            mHarness.Find("/Canvas/Video/Screen/Loading")->GetComponent<app::VideoWait>()->mTextNotOnDevice);
  Tap("/Canvas/Video/Screen/Home");
  EXPECT_EQ(State(), ApplicationState::Library);
  // The screen asks a player that has had a clip to prepare, whatever its source: E02's empty path.
  EXPECT_EQ(mHarness.ErrorCount(), 1u) << mHarness.LogText();
  EXPECT_TRUE(mHarness.LogHasError("VideoPlayer.Prepare(): no URL (/Canvas/Video/Screen/Picture)"));
}

TEST_F(AppScreens, DraggingTheTimeSliderSeeksTheVideo) {
  Tap("/Canvas/Library/Episodes/Episode E01");
  auto* lPlayer = mHarness.Find("/Canvas/Video/Screen/Picture")->GetComponent<platform::VideoPlayer>();
  ASSERT_TRUE(mHarness.StepUntil([&] { return lPlayer->IsPlaying(); }, 10));
  mHarness.StepSeconds(0.5);  // the loading screen is gone
  const std::string lSlider = "/Canvas/Video/Screen/Bar/Slider";
  const auto lCorners = mHarness.Find(lSlider)->GetComponent<platform::RectTransform>()->WorldCorners();
  const float lY = (lCorners[0].y + lCorners[1].y) / 2.0f;
  const float lLeft = lCorners[0].x;
  const float lWidth = lCorners[2].x - lCorners[0].x;
  test::Drag(mHarness, {lLeft + lWidth * 0.2f, lY}, {lLeft + lWidth * 0.5f, lY});
  EXPECT_FALSE(app::Video::Instance->mIsSeeking);
  ASSERT_TRUE(mHarness.StepUntil([] { return !app::Video::Instance->mIsSettingTime; }, 10));
  const double lLength = lPlayer->Length();
  EXPECT_NEAR(lPlayer->Time(), lLength * mHarness.Find(lSlider)->GetComponent<platform::Slider>()->Value(), 0.1);
  EXPECT_NEAR(lPlayer->Time(), lLength / 2.0, lLength * 0.1);
  mHarness.Step();
  // "mm:ss / mm:ss": the clip's whole length after the slash.
  const std::string lTotal = app::Video::TimeText(0.0, lLength).substr(5);
  ASSERT_GT(lLength, 1.0);
  EXPECT_NE(TextOf("/Canvas/Video/Screen/Bar/Time").find(lTotal), std::string::npos) << TextOf("/Canvas/Video/Screen/Bar/Time");
}

TEST_F(AppScreens, APoorQuizOffersAnotherGoAndTheWayHome) {
  app::Main::Instance->ShowEpisode(0);
  app::Main::Instance->ShowQuiz();
  Tap("/Canvas/Quiz/Screen/Intro/Card/Start");
  const auto& lE01 = *app::Library::Instance->mEpisodes.front();
  // Four right answers and the rest wrong must be too few for the good summary.
  AnswerByTaps("/Canvas/Quiz/Screen/Body", lE01.mQuestions, 4, false);
  EXPECT_TRUE(Shown("/Canvas/Quiz/Screen/Bad"));
  EXPECT_TRUE(Played("lose.wav"));
  Tap("/Canvas/Quiz/Screen/Bad/Card/Restart");
  EXPECT_TRUE(app::Quiz::Instance->mIsActive);
  EXPECT_FALSE(Shown("/Canvas/Quiz/Screen/Bad"));
  Tap("/Canvas/Quiz/Screen/Home");
  EXPECT_EQ(State(), ApplicationState::Library);
  EXPECT_FALSE(app::Main::Instance->mMusicSource->IsPlaying()) << "home stops the quiz's music";
}

// E15 is no longer the last: its good summary leads on to the shop.
TEST_F(AppScreens, TheNextEpisodeAfterE15IsE16) {
  app::Main::Instance->ShowEpisode(14);
  app::Main::Instance->ShowQuiz();
  Tap("/Canvas/Quiz/Screen/Intro/Card/Start");
  const auto& lE15 = *app::Library::Instance->mEpisodes[14];
  AnswerByTaps("/Canvas/Quiz/Screen/Body", lE15.mQuestions, lE15.mQuestions.size(), false);
  ASSERT_TRUE(Shown("/Canvas/Quiz/Screen/Good/Card/Next"));
  platform::Log::SetEcho(false);
  Tap("/Canvas/Quiz/Screen/Good/Card/Next");
  platform::Log::SetEcho(true);
  EXPECT_EQ(app::Main::Instance->mCurrentEpisode, 15);
  EXPECT_EQ(app::Library::Instance->mEpisodes[15]->mId, "E16");
}

// The last episode has no next one: its good summary offers "Again" alone, in the middle of its card.
TEST_F(AppScreens, TheLastEpisodesGoodSummaryCentresItsLoneAgain) {
  app::Main::Instance->ShowEpisode(15);
  app::Main::Instance->ShowQuiz();
  Tap("/Canvas/Quiz/Screen/Intro/Card/Start");
  const auto& lLast = *app::Library::Instance->mEpisodes.back();
  ASSERT_EQ(lLast.mId, "E16");
  AnswerByTaps("/Canvas/Quiz/Screen/Body", lLast.mQuestions, lLast.mQuestions.size(), false);
  ASSERT_TRUE(Shown("/Canvas/Quiz/Screen/Good"));
  EXPECT_FALSE(Shown("/Canvas/Quiz/Screen/Good/Card/Next"));
  const auto lCentreX = [&](const std::string& aPath) {
    const auto lCorners = platform::RectTransform::Of(*mHarness.Find(aPath)).WorldCorners();
    return (lCorners[0].x + lCorners[2].x) * 0.5f;
  };
  EXPECT_NEAR(lCentreX("/Canvas/Quiz/Screen/Good/Card/Restart"), lCentreX("/Canvas/Quiz/Screen/Good/Card"), 0.5f);
}

// A tile that cannot be pressed looks it, its picture as well as its face: on a fresh device every
// tile but E01's waits, and a tile greys no longer once its episode can be played.
TEST_F(AppScreens, AWaitingTileGreysItsPictureToo) {
  const auto lPicture = [&](const char* aEpisode) {
    return mHarness.Find(std::string("/Canvas/Library/Episodes/Episode ") + aEpisode + "/Picture")->GetComponent<platform::Image>();
  };
  mHarness.Step();
  EXPECT_FALSE(lPicture("E01")->IsGreyed());
  EXPECT_TRUE(lPicture("E02")->IsGreyed());
  app::Library::Instance->mEpisodes[1]->SetStatus(app::EpisodeData::EpisodeStatus::Playable);
  EXPECT_FALSE(lPicture("E02")->IsGreyed());
}

}  // namespace
