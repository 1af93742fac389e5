// The video player on the headless backend, with real files made by ffmpeg: frame counts and rates
// probed with libavformat, preparing, frames advancing with the frame clock, seeks, the end, errors.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/AvVideoProbe.h"
#include "platform/media/VideoPlayer.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"
#include "support/Process.h"

namespace {

using platform::VideoClip;
using platform::VideoPlayer;
using platform::VideoSource;

// One folder of sample videos for the whole suite: making them is the slow part.
class Videos {
public:
  static const Videos& Get() {
    static const Videos lVideos;
    return lVideos;
  }
  std::filesystem::path mTwoSeconds;  // 25 fps, 50 frames, H.264 in MP4
  std::filesystem::path mMatroska;    // 30 fps, 1 s, MPEG-4 in Matroska (no frame count in the file)
  bool mOk = false;

private:
  Videos() {
    mTwoSeconds = mDir / "videos/two.mp4";
    mMatroska = mDir / "videos/one.mkv";
    mOk = test::MakeVideo(mTwoSeconds, {.mSeconds = 2.0, .mRate = 25}) &&
          test::MakeVideo(mMatroska, {.mSeconds = 1.0, .mRate = 30, .mCodec = "mpeg4"});
  }
  test::TempDir mDir;
};

TEST(VideoClip, FrameCountRateAndLengthAreProbedFromTheFile) {
  platform::VideoProbe::Set(&platform::ProbeVideo);  // as the app does at start-up
  const Videos& lVideos = Videos::Get();
  ASSERT_TRUE(lVideos.mOk);
  struct Case {
    std::filesystem::path mFile;
    std::int64_t mFrames;
    double mRate;
  };
  for (const Case& lCase : {Case{lVideos.mTwoSeconds, 50, 25.0}, Case{lVideos.mMatroska, 30, 30.0}}) {
    SCOPED_TRACE(lCase.mFile.string());
    std::string lError;
    const auto lClip = VideoClip::Load(lCase.mFile, lError);
    ASSERT_TRUE(lClip) << lError;
    EXPECT_EQ(lClip->FrameCount(), lCase.mFrames);
    EXPECT_DOUBLE_EQ(lClip->FrameRate(), lCase.mRate);
    EXPECT_DOUBLE_EQ(lClip->Length(), static_cast<double>(lCase.mFrames) / lCase.mRate);
    EXPECT_EQ(lClip->Width(), 64);
    EXPECT_EQ(lClip->Height(), 48);
  }
}

TEST(VideoClip, AFileThatIsNoVideoIsALoadErrorNamingIt) {
  test::TempDir lDir;
  const auto lText = lDir.Write("videos/notes.mp4", "not a video at all");
  ASSERT_TRUE(test::MakeTone(lDir / "videos/sound.wav", {.mSeconds = 0.5, .mRate = 8000}));
  test::Harness lHarness;
  lHarness.SetContentFolder(lDir.Path());
  for (const char* lName : {"notes.mp4", "sound.wav"}) {
    SCOPED_TRACE(lName);
    const auto lScene = lHarness.Parse(R"({"objects": [{"components": [{"type": "VideoPlayer", "mClip": "videos/)" +
                                       std::string(lName) + R"("}]}]})");
    ASSERT_FALSE(lScene.Ok());
    EXPECT_NE(lScene.ErrorText().find("cannot use " + (lDir / "videos" / lName).string() + " as a video clip: "),
              std::string::npos)
        << lScene.ErrorText();
  }
}

// Records every notification with the frame it arrived in.
struct Notes {
  struct Note {
    std::string mWhat;
    std::int64_t mFrame;  // the engine's frame
  };
  std::vector<Note> mNotes;
  std::vector<std::int64_t> mFramesReady;
  platform::Engine* mEngine = nullptr;

  void Watch(VideoPlayer& aPlayer, platform::Engine& aEngine) {
    mEngine = &aEngine;
    aPlayer.EventErrorReceived.Subscribe([this](VideoPlayer*, const std::string& aText) { Add("error: " + aText); });
    aPlayer.EventFrameReady.Subscribe([this](VideoPlayer*, std::int64_t aFrame) { mFramesReady.push_back(aFrame); });
    aPlayer.EventLoopPointReached.Subscribe([this](VideoPlayer*) { Add("end"); });
    aPlayer.EventPrepareCompleted.Subscribe([this](VideoPlayer*) { Add("prepared"); });
    aPlayer.EventSeekCompleted.Subscribe([this](VideoPlayer*) { Add("seeked"); });
  }
  void Add(std::string aWhat) { mNotes.push_back({std::move(aWhat), mEngine->FrameCount()}); }
  int Count(const std::string& aWhat) const {
    int lCount = 0;
    for (const Note& lNote : mNotes) lCount += lNote.mWhat == aWhat ? 1 : 0;
    return lCount;
  }
  std::string Text() const {
    std::string lText;
    for (const Note& lNote : mNotes) lText += lNote.mWhat + "@" + std::to_string(lNote.mFrame) + " ";
    return lText;
  }
};

class VideoPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Videos::Get().mOk);
    mPlayer = mHarness.Create("Screen")->AddComponent<VideoPlayer>();
    mPlayer->mSource = VideoSource::Url;
    mPlayer->mUrl = Videos::Get().mTwoSeconds.string();
    mNotes.Watch(*mPlayer, mHarness.Engine());
  }

  test::Harness mHarness{0.04};  // one video frame of 25 fps a step
  VideoPlayer* mPlayer = nullptr;
  Notes mNotes;
};

TEST_F(VideoPlayerTest, PreparesInALaterFrameWithTheFilesNumbers) {
  mPlayer->Prepare();
  EXPECT_FALSE(mPlayer->IsPrepared());
  EXPECT_EQ(mPlayer->Frame(), -1);
  EXPECT_TRUE(mNotes.mNotes.empty());  // nothing is raised from inside an operation
  mHarness.Step();
  EXPECT_EQ(mNotes.Text(), "prepared@1 ");
  EXPECT_TRUE(mPlayer->IsPrepared());
  EXPECT_FALSE(mPlayer->IsPlaying());
  EXPECT_EQ(mPlayer->FrameCount(), 50);
  EXPECT_DOUBLE_EQ(mPlayer->FrameRate(), 25.0);
  EXPECT_DOUBLE_EQ(mPlayer->Length(), 2.0);
  EXPECT_EQ(mPlayer->Frame(), 0);
  EXPECT_EQ(mNotes.mFramesReady, std::vector<std::int64_t>{0});
  const auto& lTexture = *mPlayer->TargetTexture();
  EXPECT_EQ(lTexture.Width(), 64);
  EXPECT_EQ(lTexture.Height(), 48);
  EXPECT_TRUE(lTexture.HasContents());

  // Prepared and paused: time stands still.
  mHarness.StepSeconds(1.0);
  EXPECT_DOUBLE_EQ(mPlayer->Time(), 0.0);
  mPlayer->Prepare();  // the same source again changes nothing
  mHarness.Step();
  EXPECT_EQ(mNotes.Count("prepared"), 1);
}

TEST_F(VideoPlayerTest, FramesAdvanceWithTheFrameClockWhilePlaying) {
  mPlayer->Play();  // prepares first, then plays
  mHarness.Step();
  EXPECT_TRUE(mPlayer->IsPrepared());
  EXPECT_TRUE(mPlayer->IsPlaying());
  EXPECT_EQ(mPlayer->Frame(), 0);
  mHarness.Step(12);
  EXPECT_NEAR(mPlayer->Time(), 0.48, 1e-9);
  EXPECT_EQ(mPlayer->Frame(), 12);
  ASSERT_EQ(mNotes.mFramesReady.size(), 13u);
  for (std::size_t lIndex = 0; lIndex < mNotes.mFramesReady.size(); ++lIndex) {
    EXPECT_EQ(mNotes.mFramesReady[lIndex], static_cast<std::int64_t>(lIndex));
  }

  mPlayer->Pause();
  EXPECT_FALSE(mPlayer->IsPlaying());
  mHarness.Step(10);
  EXPECT_EQ(mPlayer->Frame(), 12);
  mPlayer->Play();
  mHarness.Step(5);
  EXPECT_EQ(mPlayer->Frame(), 17);
}

TEST_F(VideoPlayerTest, ASeekCompletesInALaterFrame) {
  mPlayer->Play();
  mHarness.Step(5);
  mPlayer->SetTime(1.2);
  EXPECT_DOUBLE_EQ(mPlayer->Time(), 1.2);  // the target while the seek is under way
  EXPECT_EQ(mNotes.Count("seeked"), 0);
  const std::int64_t lAsked = mHarness.Engine().FrameCount();
  mHarness.Step();
  EXPECT_EQ(mNotes.Text(), "prepared@1 seeked@" + std::to_string(lAsked + 1) + " ");
  EXPECT_EQ(mPlayer->Frame(), 30);
  EXPECT_TRUE(mPlayer->IsPlaying());
  mHarness.Step(5);
  EXPECT_EQ(mPlayer->Frame(), 35);

  // Backwards, and past the end (clamped to the length).
  mPlayer->SetTime(0.2);
  mHarness.Step();
  EXPECT_EQ(mPlayer->Frame(), 5);
  mPlayer->Pause();
  mPlayer->SetTime(99.0);
  mHarness.Step();
  EXPECT_DOUBLE_EQ(mPlayer->Time(), 2.0);
  EXPECT_EQ(mPlayer->Frame(), 49);
  EXPECT_EQ(mNotes.Count("seeked"), 3);
  EXPECT_EQ(mNotes.Count("end"), 0);  // a seek is not playing to the end
}

TEST_F(VideoPlayerTest, ASeekAskedForWhilePreparingIsCarriedOutOnceItIsPrepared) {
  mPlayer->Prepare();
  mPlayer->SetTime(1.0);
  mHarness.Step();
  EXPECT_EQ(mNotes.Text(), "prepared@1 seeked@1 ");
  EXPECT_EQ(mPlayer->Frame(), 25);
  EXPECT_EQ(mNotes.mFramesReady, std::vector<std::int64_t>{25});
}

TEST_F(VideoPlayerTest, TheEndIsNotifiedOnceAndPlayingAgainStartsOver) {
  mPlayer->Play();
  mHarness.StepSeconds(3.0);
  EXPECT_EQ(mNotes.Count("end"), 1);
  EXPECT_FALSE(mPlayer->IsPlaying());
  EXPECT_TRUE(mPlayer->IsPrepared());
  EXPECT_DOUBLE_EQ(mPlayer->Time(), 2.0);
  EXPECT_EQ(mPlayer->Frame(), 49);
  // The end arrives in the frame in which the clock passes 2 s of playing (prepared in frame 1).
  EXPECT_EQ(mNotes.mNotes.back().mFrame, 51);

  mPlayer->Play();
  mHarness.Step();
  EXPECT_EQ(mPlayer->Frame(), 1);
  mHarness.StepSeconds(3.0);
  EXPECT_EQ(mNotes.Count("end"), 2);
}

TEST_F(VideoPlayerTest, ALoopingVideoNotifiesEveryRoundAndGoesOn) {
  mPlayer->mLoop = true;
  mPlayer->Play();
  mHarness.Step();
  mHarness.StepSeconds(5.0);  // two and a half rounds
  EXPECT_EQ(mNotes.Count("end"), 2);
  EXPECT_TRUE(mPlayer->IsPlaying());
  EXPECT_NEAR(mPlayer->Time(), 1.0, 1e-6);
}

TEST_F(VideoPlayerTest, StopUnloadsAndPlayPreparesAgainFromTheStart) {
  mPlayer->Play();
  mHarness.StepSeconds(1.0);
  mPlayer->SetTime(1.5);
  mPlayer->Stop();  // drops the pending seek with the video
  EXPECT_FALSE(mPlayer->IsPrepared());
  EXPECT_FALSE(mPlayer->IsPlaying());
  EXPECT_EQ(mPlayer->Frame(), -1);
  EXPECT_DOUBLE_EQ(mPlayer->Time(), 0.0);
  mHarness.Step(3);
  EXPECT_EQ(mNotes.Count("seeked"), 0);

  mPlayer->TargetTexture()->DiscardContents();
  EXPECT_FALSE(mPlayer->TargetTexture()->HasContents());
  mPlayer->Play();
  mHarness.Step();
  EXPECT_EQ(mNotes.Count("prepared"), 2);
  EXPECT_EQ(mPlayer->Frame(), 0);
  EXPECT_TRUE(mPlayer->TargetTexture()->HasContents());
}

TEST_F(VideoPlayerTest, HidingThePlayerStopsIt) {
  mPlayer->Play();
  mHarness.Step(3);
  mPlayer->GetObject().SetActive(false);
  EXPECT_FALSE(mPlayer->IsPrepared());
  mHarness.Step(3);
  mPlayer->GetObject().SetActive(true);
  mHarness.Step(3);
  EXPECT_FALSE(mPlayer->IsPrepared());  // mPlayOnAwake is off
  EXPECT_EQ(mNotes.Count("prepared"), 1);
}

TEST_F(VideoPlayerTest, APlayerSetToPrepareOnAwakePreparesPausedEachTimeItIsShown) {
  mPlayer->mPrepareOnAwake = true;
  for (int lShown = 1; lShown <= 2; ++lShown) {
    SCOPED_TRACE(lShown);
    mPlayer->GetObject().SetActive(false);
    mPlayer->GetObject().SetActive(true);
    mHarness.Step(3);
    EXPECT_TRUE(mPlayer->IsPrepared());
    EXPECT_FALSE(mPlayer->IsPlaying());
    EXPECT_EQ(mPlayer->Frame(), 0);
    EXPECT_EQ(mNotes.Count("prepared"), lShown);
  }
  // Without a source there is nothing to prepare, and nothing is reported.
  mPlayer->GetObject().SetActive(false);
  mPlayer->mUrl.clear();
  mPlayer->GetObject().SetActive(true);
  mHarness.Step();
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
  EXPECT_EQ(mNotes.mNotes.size(), 2u) << mNotes.Text();
}

TEST_F(VideoPlayerTest, AnUnreadableFileRaisesTheErrorAndNeverBecomesPrepared) {
  platform::Log::SetEcho(false);
  test::TempDir lDir;
  struct Case {
    std::string mUrl;
    const char* mWhat;
  };
  const std::vector<Case> lCases = {
      {lDir.Write("broken.mp4", "this is no video").string(), "cannot read"},
      {(lDir / "missing.mp4").string(), "there is no file"},
      {"https://example.org/videos/e01.mp4", "there is no file"},  // a local player, not a downloader
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mUrl);
    mNotes.mNotes.clear();
    mPlayer->mUrl = lCase.mUrl;
    mPlayer->Play();
    mHarness.Step(20);
    ASSERT_EQ(mNotes.mNotes.size(), 1u) << mNotes.Text();
    EXPECT_EQ(mNotes.mNotes[0].mWhat.rfind("error: ", 0), 0u);
    EXPECT_NE(mNotes.mNotes[0].mWhat.find(lCase.mWhat), std::string::npos) << mNotes.mNotes[0].mWhat;
    EXPECT_FALSE(mPlayer->IsPrepared());
    EXPECT_FALSE(mPlayer->IsPlaying());
    EXPECT_EQ(mPlayer->Frame(), -1);
    EXPECT_TRUE(mHarness.LogHasError("VideoPlayer: cannot play " + lCase.mUrl));
  }

  // Without a source there is nothing to play: logged, and the error notification follows.
  mNotes.mNotes.clear();
  mPlayer->mUrl.clear();
  mPlayer->Prepare();
  EXPECT_TRUE(mHarness.LogHasError("VideoPlayer.Prepare(): no URL (/Screen)"));
  mHarness.Step();
  EXPECT_EQ(mNotes.Text(), "error: no URL@" + std::to_string(mHarness.Engine().FrameCount()) + " ");
  mPlayer->SetTime(1.0);
  EXPECT_TRUE(mHarness.LogHasError("VideoPlayer.SetTime(): no video is loaded (/Screen)"));
  platform::Log::SetEcho(true);
}

TEST_F(VideoPlayerTest, AVideoWithoutAPictureSizeNotifiesEachFrameOnce) {
  // An AVI whose format header says 0 x 0: libavformat reads its frames and rate but no size, so
  // there is no picture to show; each frame is still notified once, not every step.
  test::TempDir lDir;
  const auto lFile = lDir / "nosize.avi";
  ASSERT_TRUE(test::MakeVideo(
      lFile, {.mSeconds = 1.0, .mRate = 5, .mWidth = 16, .mHeight = 16, .mCodec = "rawvideo", .mPixelFormat = "bgr24"}));
  std::string lBytes = test::ReadFile(lFile);
  const std::size_t lFormat = lBytes.find("strf");  // then its size, the header's size, width, height
  ASSERT_NE(lFormat, std::string::npos);
  lBytes.replace(lFormat + 12, 8, std::string(8, '\0'));
  lDir.Write("nosize.avi", lBytes);

  mPlayer->mUrl = lFile.string();
  mPlayer->Play();
  mHarness.StepSeconds(2.0);
  EXPECT_EQ(mNotes.Text(), "prepared@1 end@26 ");
  EXPECT_EQ(mNotes.mFramesReady, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(mPlayer->TargetTexture()->HasContents());
}

TEST_F(VideoPlayerTest, ASubscriberThatStopsThePlayerDropsTheRestOfItsNotifications) {
  mPlayer->EventPrepareCompleted.Subscribe([this](VideoPlayer* aPlayer) {
    EXPECT_EQ(aPlayer, mPlayer);
    aPlayer->Stop();
  });
  mPlayer->Prepare();
  mHarness.Step();
  EXPECT_EQ(mNotes.Text(), "prepared@1 ");
  EXPECT_TRUE(mNotes.mFramesReady.empty());  // the first frame's notice went with the video
  EXPECT_FALSE(mPlayer->IsPrepared());
}

TEST(VideoPlayerScene, AClipSourceFromASceneFilePlaysOnAwake) {
  ASSERT_TRUE(Videos::Get().mOk);
  test::Harness lHarness;
  lHarness.SetContentFolder(Videos::Get().mMatroska.parent_path().parent_path());
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Video", "active": false, "components": [
      {"type": "VideoPlayer", "mSource": "VideoClip", "mClip": "videos/one.mkv", "mPlayOnAwake": true}]}]})",
                            &lErrors))
      << lErrors;
  auto* lPlayer = lHarness.Find("Video")->GetComponent<VideoPlayer>();
  // Before anything is loaded the numbers are the clip's.
  EXPECT_EQ(lPlayer->FrameCount(), 30);
  EXPECT_DOUBLE_EQ(lPlayer->ClipLength(), 1.0);
  lHarness.Step(5);
  EXPECT_FALSE(lPlayer->IsPrepared());  // an inactive player does nothing
  lPlayer->GetObject().SetActive(true);
  lHarness.Step();
  EXPECT_TRUE(lPlayer->IsPlaying());
  lHarness.StepSeconds(0.5);
  EXPECT_EQ(lPlayer->Frame(), 15);
}

}  // namespace
