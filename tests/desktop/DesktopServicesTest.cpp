// The platform's components on the desktop services: a VideoPlayer on the libmpv backend and an
// AudioSource on the SDL_mixer device (dummy driver), in a scene run by the headless frame loop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DesktopSupport.h"
#include "platform/desktop/MixerAudioDevice.h"
#include "platform/desktop/MpvVideoBackend.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"

namespace desktoptest {
namespace {

using platform::VideoPlayer;

TEST(DesktopVideo, AVideoPlayerPlaysAFileThroughLibmpvIntoItsTexture) {
  test::TempDir lDir;
  const auto lClip = lDir / "clip.mp4";
  // One second at 20 pictures a second makes the 20 frames expected below.
  ASSERT_TRUE(test::MakeVideo(
      lClip, {.mSeconds = 1.0, .mRate = 20, .mWidth = 160, .mHeight = 120, .mColour = "blue", .mSound = true}));
  test::Harness lHarness;
  // The backend goes in before the scene is loaded, so it is there when the player is created.
  platform::Services::Install<platform::VideoBackend>(lHarness.Engine(), std::make_unique<platform::MpvVideoBackend>(false));
  ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Screen", "components": [
      {"type": "VideoPlayer", "mSource": "Url", "mUrl": ")" + lClip.string() + R"("}]}]})"));
  auto* lPlayer = lHarness.Find("/Screen")->GetComponent<VideoPlayer>();
  std::vector<std::string> lNotes;
  std::int64_t lLastFrame = -1;
  // The handlers are subscribed before Play so that no event is missed. They append to one list,
  // which lets the end of the test check the order as well as the events.
  lPlayer->EventPrepareCompleted.Subscribe([&](VideoPlayer*) { lNotes.push_back("prepared"); });
  lPlayer->EventLoopPointReached.Subscribe([&](VideoPlayer*) { lNotes.push_back("end"); });
  lPlayer->EventSeekCompleted.Subscribe([&](VideoPlayer*) { lNotes.push_back("seek"); });
  lPlayer->EventErrorReceived.Subscribe([&](VideoPlayer*, const std::string& aText) { lNotes.push_back("error " + aText); });
  lPlayer->EventFrameReady.Subscribe([&](VideoPlayer*, std::int64_t aFrame) { lLastFrame = aFrame; });
  // Decoding takes real time, so the number of engine steps needed is not fixed. This steps until
  // the condition holds and returns false when time runs out.
  auto lFrames = [&](const std::function<bool()>& aDone) { return PollUntil(aDone, [&] { lHarness.Step(); }); };

  lPlayer->Play();
  ASSERT_TRUE(lFrames([&] { return lLastFrame >= 2; }));
  EXPECT_TRUE(lPlayer->IsPlaying());
  EXPECT_EQ(lPlayer->FrameCount(), 20);
  EXPECT_DOUBLE_EQ(lPlayer->FrameRate(), 20.0);
  const auto& lTexture = *lPlayer->TargetTexture();
  ASSERT_TRUE(lTexture.HasContents());
  ASSERT_EQ(lTexture.Width(), 160);
  ASSERT_EQ(lTexture.Height(), 120);
  // The pixel in row 60, column 80 of the 160 × 120 picture, with four bytes a pixel. Index 2 is
  // blue; the limits are loose because video compression does not keep exact colours.
  const std::uint8_t* lCentre = lTexture.Pixels() + 60 * lTexture.Stride() + 80 * 4;
  EXPECT_GT(lCentre[2], 200);
  EXPECT_LT(lCentre[0], 60);

  lPlayer->SetTime(0.5);
  ASSERT_TRUE(lFrames([&] { return std::find(lNotes.begin(), lNotes.end(), "seek") != lNotes.end(); }));
  // 0.5 seconds at 20 a second is frame 10. Playback may already have moved on, hence at least.
  EXPECT_GE(lPlayer->Frame(), 10);
  ASSERT_TRUE(lFrames([&] { return std::find(lNotes.begin(), lNotes.end(), "end") != lNotes.end(); }));
  // A few more steps let a late event arrive, such as a second "end", which would break the exact
  // comparison below.
  lHarness.Step(5);
  EXPECT_EQ(lNotes, (std::vector<std::string>{"prepared", "seek", "end"}));
  EXPECT_FALSE(lPlayer->IsPlaying());
  EXPECT_EQ(lHarness.ErrorCount(), 0u) << lHarness.LogText();
}

class DesktopAudio : public ::testing::Test {
protected:
  void SetUp() override {
    // Has to be set before the MixerAudioDevice is created below. It replaces any value from the
    // environment and stays set for the whole process.
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);  // as without a sound card: the dummy driver
    ASSERT_TRUE(test::MakeTone(mDir / "click.wav", {.mSeconds = 0.1, .mFrequency = 880, .mSoxSamples = "-b 16"}));
    // Only 150 ms long, so the music completes several rounds within a short test.
    ASSERT_TRUE(test::MakeTone(mDir / "music.wav", {.mSeconds = 0.15, .mFrequency = 220, .mSoxSamples = "-b 16"}));
    mHarness.SetContentFolder(mDir.Path());
    platform::Services::Install<platform::AudioDevice>(mHarness.Engine(), std::make_unique<platform::MixerAudioDevice>());
    ASSERT_TRUE(mHarness.Load(R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "mClip": "music.wav", "mLoop": true}]}]})"));
    mSource = mHarness.Find("/Speaker")->GetComponent<platform::AudioSource>();
    // The tests need Mixer(), so the service is cast to its concrete type. The engine keeps
    // ownership; the pointer is only borrowed.
    mDevice = dynamic_cast<platform::MixerAudioDevice*>(platform::Services::Find<platform::AudioDevice>(&mHarness.Engine()));
    ASSERT_NE(mDevice, nullptr);
  }

  bool Frames(const std::function<bool()>& aDone) {
    return PollUntil(aDone, [&] { mHarness.Step(); });
  }

  test::TempDir mDir;
  test::Harness mHarness;
  platform::AudioSource* mSource = nullptr;
  platform::MixerAudioDevice* mDevice = nullptr;
};

TEST_F(DesktopAudio, OneShotsBesideLoopingMusicPausedAndResumed) {
  EXPECT_TRUE(mDevice->Mixer().IsDummy());
  mSource->Play();
  std::string lError;
  auto lClick = platform::AudioClip::Load(mDir / "click.wav", lError);
  ASSERT_TRUE(lClick) << lError;
  for (int lIndex = 0; lIndex < 3; ++lIndex) mSource->PlayOneShot(lClick);
  // One looping music voice and three clicks: a one-shot adds a voice and does not replace what
  // the source is playing.
  EXPECT_EQ(mDevice->Mixer().PlayingCount(), 4);
  // The clicks end; the music goes round and round.
  ASSERT_TRUE(Frames([&] { return mDevice->Mixer().PlayingCount() == 1; }));
  EXPECT_TRUE(mSource->IsPlaying());
  mSource->Pause();
  EXPECT_FALSE(mSource->IsPlaying());
  // Paused voices do not count as playing, though UnPause can still resume them.
  EXPECT_EQ(mDevice->Mixer().PlayingCount(), 0);
  mSource->UnPause();
  EXPECT_TRUE(mSource->IsPlaying());
  mSource->Stop();
  EXPECT_FALSE(mSource->IsPlaying());
  EXPECT_EQ(mDevice->Mixer().PlayingCount(), 0);
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

TEST_F(DesktopAudio, LoopingTurnedOffLetsTheRoundFinishAndOnPlaysAgain) {
  mSource->Play();
  mHarness.Step();
  // The scene loaded the source with mLoop true. Turning it off must not cut the current round
  // short, so the source still plays right afterwards and stops by itself later.
  mSource->SetLoop(false);
  EXPECT_TRUE(mSource->IsPlaying());
  ASSERT_TRUE(Frames([&] { return !mSource->IsPlaying(); }));

  // A clip playing once that is told to loop goes on when its round ends.
  mSource->Play();
  // Looping was still off when Play was called, so this changes a round already under way.
  mSource->SetLoop(true);
  // Still playing after 400 ms, well past the clip's own length.
  EXPECT_FALSE(PollUntil([&] { return !mSource->IsPlaying(); }, [&] { mHarness.Step(); }, std::chrono::milliseconds(400)));

  // Turned off and on again before the round ends: the music goes on round after round.
  mSource->Play();
  mHarness.Step();
  // No step runs between the two calls, so both fall into the same round.
  mSource->SetLoop(false);
  mSource->SetLoop(true);
  // PollUntil would return true only if the source stopped. Running out of time is the success
  // here: 400 ms is more than two rounds of 150 ms.
  EXPECT_FALSE(PollUntil([&] { return !mSource->IsPlaying(); }, [&] { mHarness.Step(); }, std::chrono::milliseconds(400)));
}

}  // namespace
}  // namespace desktoptest
