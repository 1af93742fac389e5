// Main's episode start: the start sound, the video, game and questions handed to their screens
// before the switch to the video screen, the next episode, and indexes that name no episode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Library.h"
#include "games/framework/Game.h"
#include "platform/device/Device.h"
#include "platform/device/Trace.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/media/VideoClip.h"
#include "platform/media/VideoPlayer.h"
#include "quiz/Quiz.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"
#include "video/Video.h"

namespace {

using app::ApplicationState;
using app::EpisodeData;

// Fifteen episodes E01..E15, the first with a game and a built-in clip and a video path.
std::string Scene() {
  // Every value carries its episode's id, such as "Q of E02" or /videos/E02.mp4, so a test can
  // tell whose data reached a screen.
  std::string lEpisodes;
  for (int lNumber = 1; lNumber <= 15; ++lNumber) {
    // Nine gives "E09" and ten gives "E10".
    const std::string lId = (lNumber < 10 ? "E0" : "E") + std::to_string(lNumber);
    // The comma goes before each entry but the first, as JSON allows none after the last.
    if (!lEpisodes.empty()) lEpisodes += ", ";
    lEpisodes += R"({"mId": ")" + lId + R"(", "mVideoPath": "/videos/)" + lId + R"(.mp4", "mGameDescription": "Play )" + lId +
                 R"(", "mQuestions": [{"mQuestion": "Q of )" + lId + R"("}])" +
                 (lNumber == 1 ? R"(, "mGame": "/Canvas/Game/Play", "mVideoClip": "videos/clip.mp4")" : "") + "}";
  }
  // The Video, Game and Quiz components sit on an object outside the canvas, so hiding a screen's
  // root does not deactivate the component that runs it. The three roots start inactive.
  return R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Library"},
      {"name": "Video", "active": false, "children": [{"name": "Picture", "components": [{"type": "VideoPlayer"}]}]},
      {"name": "Game", "active": false, "children": [{"name": "Play", "components": [{"type": "GameLogic"}]}]},
      {"name": "Quiz", "active": false}]},
    {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mVideo": "/Canvas/Video",
        "mGame": "/Canvas/Game", "mQuiz": "/Canvas/Quiz", "mEffectsSource": "Effects"}],
     "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}]},
    {"name": "Catalogue", "components": [{"type": "Library", "mEpisodes": [)" +
         lEpisodes + R"(]}]},
    {"name": "Screens", "components": [{"type": "Video", "mRoot": "/Canvas/Video", "mVideoPlayer": "/Canvas/Video/Picture"},
        {"type": "Game", "mGames": ["/Canvas/Game/Play"]}, {"type": "Quiz", "mRoot": "/Canvas/Quiz"}]}]})";
}

// Runs Main on a small scene built in code, with the library and the three screens but without
// their real contents. The tests call Main directly and read what the screens hold, so no touches
// are involved.
class EpisodeStart : public ::testing::Test {
protected:
  void SetUp() override {
    // The clip has to be on disk and the content folder set before the scene loads, because E01
    // names the file. It is short, 0.2 s at 25 frames a second, or five frames.
    ASSERT_TRUE(test::MakeVideo(mContent / "videos/clip.mp4", {.mSeconds = 0.2, .mRate = 25}));
    mHarness.SetContentFolder(mContent.Path());
    mHarness.Service<platform::Device>().SetPersistentDataPath(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(Scene(), &lErrors)) << lErrors;
    mMain = mHarness.Find("/Main")->GetComponent<app::Main>();
    // The scene names no start sound. This one is made in code, so a test can compare the played
    // clip with mStart by identity.
    mMain->mClipStartEpisode = mStart;
    mLibrary = mHarness.Find("/Catalogue")->GetComponent<app::Library>();
    mPlayer = mHarness.Find("/Canvas/Video/Picture")->GetComponent<platform::VideoPlayer>();
    // The first frame runs before any test begins, so Main's own start is over when the tests
    // subscribe or count.
    mHarness.Step();
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  }
  // The trace is shared by the whole process. Closing it here covers a test that ends early after
  // opening it, which would otherwise leave it open for the next test.
  void TearDown() override { platform::Trace::Close(); }

  // The screens as they hold the episode, written down when the video screen is announced.
  struct Handed {
    // Holds copies and not references, because the screens may change again after the
    // announcement.
    std::int64_t mPlays = 0;
    platform::VideoSource mSource = platform::VideoSource::VideoClip;
    std::string mClip;
    std::string mUrl;
    bool mCanPlay = false;
    std::string mQuestion;
  };
  // Call it once, before the start under test: a second subscription would record each switch
  // twice. The values are read inside the callback, so anything Main hands over after announcing
  // the state would be missing from them.
  void WatchTheSwitch() {
    mMain->OnStateChanged.Subscribe([this](ApplicationState aState) {
      if (aState != ApplicationState::Video) return;
      Handed lHanded;
      // Counts plays since the last ClearPlays. A count of 1 at this moment proves the start sound
      // was played before the switch.
      lHanded.mPlays = static_cast<std::int64_t>(mAudio->Plays().size());
      lHanded.mSource = mPlayer->mSource;
      lHanded.mClip = mPlayer->mClip ? mPlayer->mClip->FileName() : "";
      lHanded.mUrl = mPlayer->mUrl;
      lHanded.mCanPlay = app::Game::Instance->CanPlay();
      const auto& lData = app::Quiz::Instance->mData;
      lHanded.mQuestion = lData.empty() ? "" : lData[0].mQuestion;
      mHanded.push_back(lHanded);
    });
  }

  // Both folders are declared before the harness, so they are removed after it is destroyed.
  test::TempDir mContent;
  test::TempDir mData;
  test::Harness mHarness;
  app::Main* mMain = nullptr;
  app::Library* mLibrary = nullptr;
  platform::VideoPlayer* mPlayer = nullptr;
  platform::HeadlessAudioDevice* mAudio = nullptr;
  std::shared_ptr<platform::AudioClip> mStart = platform::AudioClip::Make("start", 1000, 1, 500);
  // One entry for each switch to the video screen, so its size also shows that the switch happened
  // exactly once.
  std::vector<Handed> mHanded;
};

TEST_F(EpisodeStart, TheScreensHoldTheEpisodeWhenTheVideoScreenIsAnnounced) {
  WatchTheSwitch();
  // Index 1 is E02, which has a path but neither clip nor game, so it must use the URL and leave
  // the game unplayable.
  mMain->ShowEpisode(1);
  ASSERT_EQ(mHanded.size(), 1u);
  EXPECT_EQ(mMain->mState, ApplicationState::Video);
  EXPECT_EQ(mMain->mCurrentEpisode, 1);
  EXPECT_EQ(mHanded[0].mPlays, 1) << "the start sound comes first";
  // Stops the test before the first play is read from an empty list.
  ASSERT_FALSE(mAudio->Plays().empty());
  EXPECT_EQ(mAudio->Plays()[0].mClip, mStart);
  EXPECT_TRUE(mAudio->Plays()[0].mOneShot);
  EXPECT_EQ(mHanded[0].mSource, platform::VideoSource::Url);
  EXPECT_EQ(mHanded[0].mUrl, "/videos/E02.mp4");
  EXPECT_FALSE(mHanded[0].mCanPlay) << "E02 has no game";
  EXPECT_EQ(mHanded[0].mQuestion, "Q of E02");
}

TEST_F(EpisodeStart, ABuiltInClipWinsOverAVideoPath) {
  WatchTheSwitch();
  // E01 is the one episode with both a clip and a path, so only here can the choice between them
  // show.
  mMain->ShowEpisode(0);
  ASSERT_EQ(mHanded.size(), 1u);
  EXPECT_EQ(mHanded[0].mSource, platform::VideoSource::VideoClip);
  EXPECT_EQ(mHanded[0].mClip, "videos/clip.mp4");
  EXPECT_TRUE(mHanded[0].mCanPlay);
  EXPECT_EQ(mHanded[0].mQuestion, "Q of E01");
}

TEST_F(EpisodeStart, AnIndexThatNamesNoEpisodeIsAnErrorAndNothingElseHappens) {
  // A valid start first makes the current episode 3. With the initial 0, a wrong reset to the
  // first episode would go unnoticed.
  mMain->ShowEpisode(3);
  mAudio->ClearPlays();
  platform::Log::SetEcho(false);
  // One below the range, the first index past the last episode (14), and one far beyond.
  for (int lIndex : {-1, 15, 99}) {
    SCOPED_TRACE(lIndex);
    mMain->ShowLibrary();
    // Cleared on each pass, so that the count of one error below belongs to this index alone.
    platform::Log::ClearCapture();
    mMain->ShowEpisode(lIndex);
    EXPECT_TRUE(mHarness.LogHasError("Main.ShowEpisode(): no episode at index " + std::to_string(lIndex) +
                                     " (the library has 15)"))
        << mHarness.LogText();
    EXPECT_EQ(mHarness.ErrorCount(), 1u);
    EXPECT_EQ(mMain->mState, ApplicationState::Library);
    EXPECT_EQ(mMain->mCurrentEpisode, 3);
    EXPECT_TRUE(mAudio->Plays().empty());
  }
  platform::Log::SetEcho(true);
}

TEST_F(EpisodeStart, ThereIsANextEpisodeUntilTheLast) {
  // Before any start the current episode is the first.
  EXPECT_EQ(mMain->mCurrentEpisode, 0);
  EXPECT_TRUE(mMain->CanShowNextEpisode());
  for (int lCurrent = 0; lCurrent < 15; ++lCurrent) {
    mMain->mCurrentEpisode = lCurrent;
    // True up to index 13, whose next is 14; false at 14, the last.
    EXPECT_EQ(mMain->CanShowNextEpisode(), lCurrent < 14) << lCurrent;
  }
  // A copy, because the loop below cuts the library's own list down; it is put back at the end.
  const auto lEpisodes = mLibrary->mEpisodes;
  // With one episode there is no index 1. With none, a comparison with an unsigned size() - 1
  // would wrap to a huge number and wrongly answer true.
  for (std::size_t lCount : {std::size_t{1}, std::size_t{0}}) {
    mLibrary->mEpisodes.resize(lCount);
    mMain->mCurrentEpisode = 0;
    EXPECT_FALSE(mMain->CanShowNextEpisode()) << lCount << " episodes";
  }
  mLibrary->mEpisodes = lEpisodes;
}

TEST_F(EpisodeStart, TheNextEpisodeStartsWhateverItsStatusAndNothingFollowsTheLast) {
  mMain->ShowEpisode(0);
  mMain->ShowQuiz();
  // Checked first, because the test proves nothing unless the next episode really is unavailable.
  ASSERT_EQ(mLibrary->GetEpisode(1)->mStatus, EpisodeData::EpisodeStatus::Unavailable);
  mAudio->ClearPlays();
  WatchTheSwitch();
  mMain->ShowNextEpisode();
  EXPECT_EQ(mMain->mCurrentEpisode, 1);
  EXPECT_EQ(mMain->mState, ApplicationState::Video);
  ASSERT_EQ(mHanded.size(), 1u);
  EXPECT_EQ(mHanded[0].mPlays, 1) << "the start sound, also from the quiz";
  EXPECT_EQ(mHanded[0].mUrl, "/videos/E02.mp4");

  // From the last episode the call must change nothing: same index, still the quiz, no sound. The
  // plays are cleared after this start, so its own sound is not counted.
  mMain->ShowEpisode(14);
  mMain->ShowQuiz();
  mAudio->ClearPlays();
  mMain->ShowNextEpisode();
  EXPECT_EQ(mMain->mCurrentEpisode, 14);
  EXPECT_EQ(mMain->mState, ApplicationState::Quiz);
  EXPECT_TRUE(mAudio->Plays().empty());
}

TEST_F(EpisodeStart, TheTraceHasTheEpisodeAndEveryState) {
  test::TempDir lDir;
  std::string lError;
  ASSERT_TRUE(platform::Trace::Open(lDir / "trace.jsonl", lError)) << lError;
  mMain->ShowEpisode(4);
  mMain->ShowGame();
  mMain->ShowLibrary();
  // Closed before reading, so that the file is complete, and before lDir goes out of scope.
  platform::Trace::Close();
  std::ifstream lIn(lDir / "trace.jsonl");
  std::vector<std::string> lEvents;
  for (std::string lLine; std::getline(lIn, lLine);) {
    const std::size_t lAt = lLine.find("\"event\":");
    if (lAt != std::string::npos && lLine.find("\"event\":\"video\"") == std::string::npos) {
      // Keeps the text from "event" up to the closing brace, which the - 1 drops. What stands
      // before it on the line is left out of the comparison, and so are the player's own video
      // events.
      lEvents.push_back(lLine.substr(lAt, lLine.size() - lAt - 1));
    }
  }
  // The order matters as well: the episode is written before the state it leads to.
  EXPECT_EQ(lEvents, (std::vector<std::string>{R"("event":"episode","index":4,"id":"E05")", R"("event":"state","state":"Video")",
                                               R"("event":"state","state":"Game")", R"("event":"state","state":"Library")"}));
}

}  // namespace
