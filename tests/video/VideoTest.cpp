// Video, the video screen: loading behind the loading screen, play and pause, the time text and
// slider, seeking (in steps on Android when backwards), the end of the video, leaving and coming back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "games/framework/Game.h"
#include "platform/device/Device.h"
#include "platform/device/Trace.h"
#include "platform/media/VideoClip.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"
#include "video/Video.h"

namespace {

using app::ApplicationState;
using app::Video;
using platform::VideoPlayer;
using platform::VideoSource;

// The suite's videos, made once: making them is the slow part.
class Videos {
public:
  // The static is built on the first call and reused by each later one, so the encoding cost is
  // paid once per test process. The folder goes away with it at exit, which lets tests hold paths
  // into it freely.
  static const Videos& Get() {
    static const Videos lVideos;
    return lVideos;
  }
  std::filesystem::path Folder() const { return mDir.Path(); }
  std::filesystem::path mShort;  // 2 s at 25 fps: 50 frames
  std::filesystem::path mLong;   // 60 s at 5 fps: 300 frames
  // Stays false when either video fails to encode. SetUp asserts it, so a failed encode stops each
  // screen test before its body runs.
  bool mOk = false;

private:
  Videos() {
    // The paths are assigned in the body because mDir is declared last. In an initialiser list
    // they would be computed before mDir exists.
    mShort = mDir / "videos/short.mp4";
    mLong = mDir / "videos/long.mp4";
    mOk = test::MakeVideo(mShort, {.mSeconds = 2.0, .mRate = 25}) &&
          test::MakeVideo(mLong, {.mSeconds = 60.0, .mRate = 5});
  }
  test::TempDir mDir;
};

// The component under test sits on Screen, outside the hidden Video object it controls. That
// object starts inactive, so the player inside first wakes when the screen is shown. Loading, Play
// and Pause are bare objects, since the tests only look at whether they are active.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Library"},
    {"name": "Video", "active": false, "children": [
      {"name": "Picture", "components": [{"type": "Image"}, {"type": "VideoPlayer", "mPrepareOnAwake": true}]},
      {"name": "Loading"}, {"name": "Play"}, {"name": "Pause"},
      {"name": "ToGame", "components": [{"type": "Button"}]},
      {"name": "Slider", "components": [{"type": "Slider"}]},
      {"name": "Time", "components": [{"type": "Text"}]}]},
    {"name": "Game", "active": false, "children": [{"name": "Play", "components": [{"type": "GameLogic"}]}]},
    {"name": "Quiz", "active": false}]},
  {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mVideo": "/Canvas/Video",
                                   "mGame": "/Canvas/Game", "mQuiz": "/Canvas/Quiz"}]},
  {"name": "Host", "components": [{"type": "Game", "mGames": ["/Canvas/Game/Play"]}]},
  {"name": "Screen", "components": [{"type": "Video", "mRoot": "/Canvas/Video", "mVideoPlayer": "/Canvas/Video/Picture",
      "mLoadingScreen": "/Canvas/Video/Loading", "mSliderTime": "/Canvas/Video/Slider", "mTextTime": "/Canvas/Video/Time",
      "mButtonPlay": "/Canvas/Video/Play", "mButtonPause": "/Canvas/Video/Pause", "mButtonGame": "/Canvas/Video/ToGame"}]}]})";

// GoogleTest builds a new fixture for each test, so the scene, player and flags start fresh.
// Within a test that loops over cases they carry over, and the loop has to reset what matters.
class VideoScreen : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Videos::Get().mOk);
    mHarness.SetContentFolder(Videos::Get().Folder());
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mMain = mHarness.Find("/Main")->GetComponent<app::Main>();
    mHost = mHarness.Find("/Host")->GetComponent<app::Game>();
    mVideo = mHarness.Find("/Screen")->GetComponent<Video>();
    mPlayer = Object("Picture")->GetComponent<VideoPlayer>();
    mSlider = Object("Slider")->GetComponent<platform::Slider>();
    mHarness.Step();  // the first frame: the library, and every subscription
  }
  void TearDown() override {
    // TearDown also runs after a fatal assertion has cut a test short, so a trace left open or an
    // overridden operating system does not reach the next test.
    platform::Trace::Close();
    mHarness.Service<platform::Device>().SetOperatingSystemOverride(std::nullopt);
  }

  // Callers use the result without a check, so aName must be a child of Video in kScene.
  platform::SceneObject* Object(const std::string& aName) { return mHarness.Find("/Canvas/Video/" + aName); }
  bool Shown(const std::string& aName) { return Object(aName)->IsActiveSelf(); }
  std::string TimeText() { return Object("Time")->GetComponent<platform::Text>()->GetText(); }

  // What starting an episode does: the video first, then the switch to the video screen.
  void EnterWithPath(const std::filesystem::path& aPath) {
    mVideo->Load(aPath.string());
    mMain->ShowVideo();
  }
  // A fatal assertion here returns only from this helper, not from the test. The test goes on with
  // nothing loaded and fails at its next check.
  void EnterWithClip(const std::string& aFile) {
    std::string lError;
    auto lClip = platform::VideoClip::Load(Videos::Get().Folder() / aFile, lError);
    ASSERT_TRUE(lClip) << lError;
    mVideo->Load(lClip);
    mMain->ShowVideo();
  }
  // Until the screen plays; false when it never does.
  bool UntilPlaying() {
    // Both conditions are needed: the screen must have left its loading state and the player must
    // actually be running. Reaching the limit gives false, which the case that waits forever
    // relies on.
    return mHarness.StepUntil([this] { return !mVideo->mIsLoading && mPlayer->IsPlaying(); }, 20);
  }
  // Releases the slider at aSeconds of the long video and waits until the seek has completed.
  void SeekTo(double aSeconds) {
    // The slider is held before its value is set, as a user would do, so playback cannot overwrite
    // the value before the release reads it. The slider holds a fraction of the length: 40 s of
    // the 60 s video is about 0.667.
    mVideo->OnVideoSeek(true);
    mSlider->SetValue(static_cast<float>(aSeconds / 60.0));
    mVideo->OnVideoSeek(false);
    // Both flags are awaited because a backward seek on Android goes through a restart phase of
    // its own before the position is set.
    ASSERT_TRUE(mHarness.StepUntil([this] { return !mVideo->mIsSettingTime && !mVideo->mAndroidSeekingBack; }, 20));
  }

  test::Harness mHarness{0.04};  // a frame of the 25 fps video a step
  // Plain pointers to objects of the loaded scene, filled in by SetUp. They own nothing.
  app::Main* mMain = nullptr;
  app::Game* mHost = nullptr;
  Video* mVideo = nullptr;
  VideoPlayer* mPlayer = nullptr;
  platform::Slider* mSlider = nullptr;
};

// TimeText is static, so this is a plain TEST that needs neither a scene nor the encoded videos.
TEST(VideoTimeText, PositionAndLengthToTheNearestSecondAsMinutesAndSeconds) {
  struct Case {
    double mTime;
    double mLength;
    const char* mText;
  };
  // Halves round up: 0.49 gives 00:00 and 0.5 gives 00:01. Rounding comes before the split into
  // minutes, so 59.6 becomes 60 and reads 01:00, never 00:60. There is no hours field: 3599.5
  // reads 60:00 and 6000 reads 100:00. Negative and infinite values read as 00:00.
  const Case lCases[] = {
      {59.6, 192.0, "01:00 / 03:12"},  {0.0, 0.0, "00:00 / 00:00"},        {0.49, 0.5, "00:00 / 00:01"},
      {65.0, 3599.4, "01:05 / 59:59"}, {3599.5, 6000.0, "60:00 / 100:00"}, {9.5, 10.0, "00:10 / 00:10"},
      // A length that is no number (a file without a frame rate) reads as nothing, not as garbage.
      {1.0, std::nan(""), "00:01 / 00:00"}, {-3.0, INFINITY, "00:00 / 00:00"},
  };
  for (const Case& lCase : lCases) {
    EXPECT_EQ(Video::TimeText(lCase.mTime, lCase.mLength), lCase.mText) << lCase.mTime << " / " << lCase.mLength;
  }
}

TEST_F(VideoScreen, SourcesThatBecomePreparedAndOneThatWaitsForever) {
  // The screen asks only a player that has a clip to prepare; a path alone relies on the player
  // preparing itself when it is shown.
  struct Case {
    const char* mName;
    bool mClip;
    bool mPrepareOnAwake;
    bool mPlays;
  };
  for (const Case& lCase : {Case{"clip", true, false, true}, Case{"path, player prepares on awake", false, true, true},
                            Case{"path, player waits to be asked", false, false, false}}) {
    SCOPED_TRACE(lCase.mName);
    mMain->ShowLibrary();
    // The clip of the first case would otherwise still be on the player. The screen would then ask
    // it to prepare, and the last case could no longer show a player that waits.
    mPlayer->mClip.reset();
    mPlayer->mPrepareOnAwake = lCase.mPrepareOnAwake;
    if (lCase.mClip) {
      EnterWithClip("videos/short.mp4");
    } else {
      EnterWithPath(Videos::Get().mShort);
    }
    EXPECT_EQ(mPlayer->mSource, lCase.mClip ? VideoSource::VideoClip : VideoSource::Url);
    EXPECT_TRUE(mVideo->mIsLoading);
    EXPECT_EQ(UntilPlaying(), lCase.mPlays);
    EXPECT_EQ(mVideo->mIsLoading, !lCase.mPlays);
    // Still shown even in the cases that play, because playing starts before the frame index
    // reaches two, which is when the loading screen hides.
    EXPECT_TRUE(Shown("Loading"));
  }
}

TEST_F(VideoScreen, RequestsWhileLoadingChangeNothingNotEvenTheButtons) {
  EnterWithPath(Videos::Get().mShort);
  // Half of the two-second video is 1 s. Had the seek below been kept for later, the position
  // after loading would be near 1 and fail the final check against 0.1.
  mSlider->SetValue(0.5f);
  mVideo->OnVideoPause();
  mVideo->OnVideoPlay();
  mVideo->OnVideoSeek(true);
  mVideo->OnVideoSeek(false);
  // Both buttons are active in the scene as loaded. Seeing both here shows that neither request
  // swapped them; the swap comes when playback starts.
  EXPECT_TRUE(Shown("Play"));
  EXPECT_TRUE(Shown("Pause"));
  EXPECT_FALSE(mVideo->mIsSeeking);
  EXPECT_FALSE(mVideo->mIsSettingTime);
  EXPECT_FALSE(mPlayer->IsPlaying());
  ASSERT_TRUE(UntilPlaying());
  EXPECT_FALSE(Shown("Play"));
  EXPECT_TRUE(Shown("Pause"));
  EXPECT_LT(mPlayer->Time(), 0.1) << "no seek was carried out";
}

TEST_F(VideoScreen, PlayAndPauseSwapTheirButtons) {
  EnterWithPath(Videos::Get().mShort);
  ASSERT_TRUE(UntilPlaying());
  mVideo->OnVideoPause();
  EXPECT_TRUE(Shown("Play"));
  EXPECT_FALSE(Shown("Pause"));
  mHarness.Step(5);
  // Sampled five steps after the pause and compared five steps later. A clock still running would
  // differ by about 0.2 s.
  const double lPaused = mPlayer->Time();
  mHarness.Step(5);
  EXPECT_DOUBLE_EQ(mPlayer->Time(), lPaused);
  mVideo->OnVideoPlay();
  EXPECT_FALSE(Shown("Play"));
  EXPECT_TRUE(Shown("Pause"));
  mHarness.Step(5);
  EXPECT_GT(mPlayer->Time(), lPaused);
}

TEST_F(VideoScreen, TheLoadingScreenHidesInTheFirstFrameWhoseFrameIndexIsTwo) {
  EnterWithPath(Videos::Get().mShort);
  bool lHidden = false;
  // Leaves at the first hidden frame, so the limit of 20 steps has to cover preparing as well as
  // the first frames.
  for (int lFrame = 0; lFrame < 20 && !lHidden; ++lFrame) {
    mHarness.Step();
    lHidden = !Shown("Loading");
    // Compared in both directions on each step: hiding at index 1 fails, and so does still being
    // shown at index 2.
    EXPECT_EQ(lHidden, mPlayer->Frame() >= 2) << "frame index " << mPlayer->Frame();
  }
  EXPECT_TRUE(lHidden);
  // Holds because one harness step equals one frame of this video. With a longer step the index
  // could jump past 2.
  EXPECT_EQ(mPlayer->Frame(), 2);
}

TEST_F(VideoScreen, TheSliderAndTimeTextFollowThePlayback) {
  EnterWithClip("videos/long.mp4");
  ASSERT_TRUE(UntilPlaying());
  mHarness.StepSeconds(1.0);
  // After about one second the slider stands near 1/60, or 0.0167. The tolerance allows for the
  // slider's value being a float.
  EXPECT_NEAR(mSlider->Value(), mPlayer->Time() / 60.0, 1e-6);
  EXPECT_EQ(TimeText(), "00:01 / 01:00");
}

TEST_F(VideoScreen, WhileTheSliderIsHeldAndUntilTheSeekCompletesNothingMoves) {
  EnterWithPath(Videos::Get().mLong);
  ASSERT_TRUE(UntilPlaying());
  mHarness.StepSeconds(1.0);
  const std::string lText = TimeText();

  mVideo->OnVideoSeek(true);
  mSlider->SetValue(0.5f);  // the user drags to the middle
  mHarness.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(mSlider->Value(), 0.5f) << "the playback does not pull the slider back";
  EXPECT_EQ(TimeText(), lText);

  mVideo->OnVideoSeek(false);
  EXPECT_TRUE(mVideo->mIsSettingTime);
  // 0.5 of 60 s.
  EXPECT_FLOAT_EQ(mVideo->mNewTime, 30.0f);
  // If the second release counted, the target would become 0.75 of 60, or 45 s. It must stay at 30
  // while the first seek is pending.
  mSlider->SetValue(0.75f);
  mVideo->OnVideoSeek(false);  // a second release while the first seek is pending
  EXPECT_FLOAT_EQ(mVideo->mNewTime, 30.0f);
  EXPECT_EQ(TimeText(), lText);

  mHarness.StepUntil([this] { return !mVideo->mIsSettingTime; }, 10);
  // The text is read one frame after the seek has completed, when it follows the player again.
  mHarness.Step();
  EXPECT_NEAR(mPlayer->Time(), 30.0, 0.1);
  EXPECT_EQ(TimeText(), "00:30 / 01:00");

  // A new drag clears a pending seek.
  mSlider->SetValue(0.1f);
  // A release with no hold before it also starts a seek. No frame is stepped after the slider is
  // set, so playback has no chance to move it.
  mVideo->OnVideoSeek(false);
  EXPECT_TRUE(mVideo->mIsSettingTime);
  mVideo->OnVideoSeek(true);
  EXPECT_FALSE(mVideo->mIsSettingTime);
  EXPECT_TRUE(mVideo->mIsSeeking);
}

TEST_F(VideoScreen, SeeksOnAndroidGoBackwardsInStepsAndEverywhereElseAtOnce) {
  struct Case {
    const char* mSystem;
    double mFrom;
    double mTo;
    bool mInSteps;
  };
  for (const Case& lCase : {Case{"Android 14", 40.0, 10.0, true}, Case{"Android 14", 10.0, 40.0, false},
                            Case{"Linux 6.1", 40.0, 10.0, false}}) {
    SCOPED_TRACE(std::string(lCase.mSystem) + " from " + std::to_string(lCase.mFrom));
    // Undoes the override of the previous case, so that loading and the seek to the starting
    // position do not run under it.
    mHarness.Service<platform::Device>().SetOperatingSystemOverride(std::nullopt);
    mMain->ShowLibrary();
    EnterWithPath(Videos::Get().mLong);
    ASSERT_TRUE(UntilPlaying());
    SeekTo(lCase.mFrom);
    // Confirms the starting point, since whether the next seek counts as backwards depends on it.
    // One frame of this video lasts 0.2 s, hence the wide tolerance.
    ASSERT_NEAR(mPlayer->Time(), lCase.mFrom, 0.5);

    mHarness.Service<platform::Device>().SetOperatingSystemOverride(lCase.mSystem);
    mVideo->OnVideoSeek(true);
    mSlider->SetValue(static_cast<float>(lCase.mTo / 60.0));
    mVideo->OnVideoSeek(false);
    // Checked before any frame is stepped: the release itself chooses the way of seeking, and only
    // Android combined with an earlier target goes in steps.
    EXPECT_EQ(mVideo->mAndroidSeekingBack, lCase.mInSteps);
    if (lCase.mInSteps) {
      EXPECT_FALSE(mPlayer->IsPrepared()) << "the player is stopped";
      mHarness.Step();
      EXPECT_TRUE(mVideo->mAndroidSeekingBack) << "restarted, and not yet playing";
      mHarness.Step();
      EXPECT_FALSE(mVideo->mAndroidSeekingBack) << "the position is set once it plays";
    }
    ASSERT_TRUE(mHarness.StepUntil([this] { return !mVideo->mIsSettingTime; }, 10));
    EXPECT_NEAR(mPlayer->Time(), lCase.mTo, 0.5);
    EXPECT_TRUE(mPlayer->IsPlaying());
  }
}

TEST_F(VideoScreen, TheEndOfTheVideoOpensTheGameWhenOneIsLoadedElseTheLibrary) {
  test::TempDir lDir;
  std::string lError;
  ASSERT_TRUE(platform::Trace::Open(lDir / "trace.jsonl", lError)) << lError;
  struct Case {
    bool mGame;
    ApplicationState mAfter;
  };
  for (const Case& lCase : {Case{true, ApplicationState::Game}, Case{false, ApplicationState::Library}}) {
    SCOPED_TRACE(lCase.mGame ? "with a game" : "without a game");
    // A null game replaces the one loaded by the first case. It is set before the screen is
    // entered, and the button to the game must reflect it right after entering.
    mHost->Load("Play!", lCase.mGame ? mHarness.Find("/Canvas/Game/Play") : nullptr);
    EnterWithPath(Videos::Get().mShort);
    EXPECT_EQ(Object("ToGame")->GetComponent<platform::Button>()->Interactable(), lCase.mGame);
    ASSERT_TRUE(UntilPlaying());
    // The video lasts 2 s: at 1.9 s it must still be on screen, and 0.2 s later it is past its
    // end.
    mHarness.StepSeconds(1.9);
    EXPECT_EQ(mMain->mState, ApplicationState::Video);
    mHarness.StepSeconds(0.2);
    EXPECT_EQ(mMain->mState, lCase.mAfter);
    EXPECT_FALSE(mPlayer->IsPrepared()) << "leaving the screen stops the player";
  }
  // Closed before reading, so that the file holds the complete trace.
  platform::Trace::Close();
  std::ifstream lIn(lDir / "trace.jsonl");
  const std::string lTrace((std::istreambuf_iterator<char>(lIn)), {});
  std::vector<std::string> lVideo;
  // The search key is nine characters long, so the value starts at lAt + 9 and runs to the next
  // quote. An entry "video":"loaded" adds loaded to the list.
  for (std::size_t lAt = lTrace.find("\"video\":\""); lAt != std::string::npos; lAt = lTrace.find("\"video\":\"", lAt + 1)) {
    lVideo.push_back(lTrace.substr(lAt + 9, lTrace.find('"', lAt + 9) - lAt - 9));
  }
  // The whole list is compared, so a second "ended" for one video, or one missing, fails as well.
  EXPECT_EQ(lVideo, (std::vector<std::string>{"loaded", "prepared", "ended", "loaded", "prepared", "ended"})) << lTrace;
}

TEST_F(VideoScreen, LeavingAndComingBackStartsAgainFromTheStartBehindTheLoadingScreen) {
  mHost->Load("Play!", mHarness.Find("/Canvas/Game/Play"));
  EnterWithClip("videos/short.mp4");
  ASSERT_TRUE(UntilPlaying());
  // Never released: leaving the screen has to clear the hold by itself.
  mVideo->OnVideoSeek(true);
  mHarness.StepSeconds(1.0);
  EXPECT_FALSE(Shown("Loading"));
  mMain->ShowGame();
  EXPECT_FALSE(mVideo->mIsSeeking);
  // The old picture is wiped, so it cannot appear when the screen is opened again.
  EXPECT_FALSE(mPlayer->TargetTexture()->HasContents());
  // No Load this time; the screen must start again from the source it already has.
  mMain->ShowVideo();
  EXPECT_TRUE(Shown("Loading"));
  EXPECT_TRUE(mVideo->mIsLoading);
  ASSERT_TRUE(UntilPlaying());
  EXPECT_LT(mPlayer->Time(), 0.1);
}

TEST_F(VideoScreen, AVideoThatCannotBePlayedKeepsTheLoadingScreenUntilTheScreenIsLeft) {
  // Echo is not restored by TearDown. Keep fatal assertions out of the stretch up to the call that
  // turns it back on, or later tests run without it.
  platform::Log::SetEcho(false);
  test::TempDir lDir;
  // One path has no file and the other has a file that is not a video; the screen must treat both
  // alike.
  for (const std::filesystem::path& lPath : {lDir / "missing.mp4", lDir.Write("broken.mp4", "no video")}) {
    SCOPED_TRACE(lPath.string());
    EnterWithPath(lPath);
    mHarness.StepSeconds(1.0);
    EXPECT_TRUE(mVideo->mIsLoading);
    EXPECT_TRUE(Shown("Loading"));
    mVideo->OnVideoPlay();
    EXPECT_TRUE(Shown("Play")) << "ignored";
    mMain->ShowLibrary();
    // Leaving ends the loading state even though nothing was ever prepared, which also readies the
    // screen for the second path.
    EXPECT_FALSE(mVideo->mIsLoading);
    EXPECT_TRUE(mHarness.Find("/Canvas/Library")->IsActiveSelf());
  }
  platform::Log::SetEcho(true);
}

TEST_F(VideoScreen, LoadWithoutAClipIsAnErrorAndKeepsThePreviousSource) {
  mVideo->Load(Videos::Get().mShort.string());
  // Cleared by hand so that the last check can tell whether the failed call set it again.
  mVideo->mIsLoading = false;
  platform::Log::SetEcho(false);
  // The typed empty pointer selects the overload that takes a clip, not the one that takes a path.
  mVideo->Load(std::shared_ptr<platform::VideoClip>());
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness.LogHasError("Video.Load(): No video clip!"));
  EXPECT_EQ(mHarness.ErrorCount(), 1u);
  // Source and path are both checked, because switching the source to a clip before the null check
  // would leave the path intact and still lose the video.
  EXPECT_EQ(mPlayer->mSource, VideoSource::Url);
  EXPECT_EQ(mPlayer->mUrl, Videos::Get().mShort.string());
  EXPECT_FALSE(mVideo->mIsLoading);
}

}  // namespace
