// Sound through SDL_mixer, on SDL's dummy driver (silent, but it plays in real time).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "DesktopSupport.h"
#include "platform/desktop/MixerAudio.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"

namespace {

using desktoptest::PollUntil;
using platform::MixerAudio;

// Plays generated WAV files through a real MixerAudio and follows its voices until they end, are
// paused or are stopped. The suite names a driver that does not exist before a mixer opens, so the
// tests run on the fallback output. Each test gets a directory, two tones and a mixer of its own.
// Sounds end in real time, so the tests poll the mixer instead of sleeping for a fixed span.
class MixerAudioTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // A driver that cannot open, as on a machine without a sound card: the output falls back.
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  }

  void SetUp() override {
    platform::Log::ClearCapture();
    // At 0.15 s this tone outlasts the 0.1 s of the music, so once it has ended the looping music
    // must have passed its own end at least once.
    ASSERT_TRUE(test::MakeTone(mDir / "short.wav", {.mSeconds = 0.15, .mSoxSamples = "-b 16"}));
    ASSERT_TRUE(test::MakeTone(mDir / "music.wav", {.mSeconds = 0.1, .mFrequency = 220, .mSoxSamples = "-b 16"}));
    mMixer = std::make_unique<MixerAudio>();
    ASSERT_TRUE(mMixer->IsOpen());
  }

  test::TempDir mDir;
  // A pointer, so that a test can close the mixer and open another. Declared after mDir, it is
  // destroyed before the directory its sounds came from.
  std::unique_ptr<MixerAudio> mMixer;
};

TEST_F(MixerAudioTest, FallsBackToTheDummyDriverAndSaysSoOnce) {
  // The fall-back is said once a process, and an earlier test of this binary may already have said
  // it here: it is checked in a process of this test alone (the binary run again for it).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool lFellBack = mMixer->IsDummy() && mMixer->DriverName() == "dummy" &&
                               platform::Log::ContainsInfo("MixerAudio: no sound device");
        platform::Log::ClearCapture();
        mMixer.reset();
        mMixer = std::make_unique<MixerAudio>();
        const bool lSaidOnce = mMixer->IsOpen() && platform::Log::Captured().empty();
        std::fprintf(stderr, "fell back and said so: %d; said nothing the second time: %d\n", lFellBack, lSaidOnce);
        std::_Exit(lFellBack && lSaidOnce ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MixerAudioTest, OneShotsSoundTogetherAndEndByThemselves) {
  auto lSound = mMixer->Load(mDir / "short.wav");
  ASSERT_TRUE(lSound);
  EXPECT_NEAR(lSound->Length(), 0.15, 0.01);
  EXPECT_EQ(mMixer->Load(mDir / "short.wav"), lSound);  // decoded once
  std::vector<MixerAudio::Voice> lVoices;
  // More at once than the mixer has channels at the start.
  for (int lIndex = 0; lIndex < 20; ++lIndex) lVoices.push_back(mMixer->Play(lSound, false));
  for (const auto& lVoice : lVoices) {
    ASSERT_TRUE(lVoice);
    EXPECT_TRUE(mMixer->IsPlaying(lVoice));
  }
  EXPECT_EQ(mMixer->PlayingCount(), 20);
  // No step is passed: the voices run out without the test driving the mixer.
  EXPECT_TRUE(PollUntil([&] { return mMixer->PlayingCount() == 0; }, nullptr));
  for (const auto& lVoice : lVoices) EXPECT_FALSE(mMixer->IsPlaying(lVoice));
}

TEST_F(MixerAudioTest, MusicLoopsPausesAndResumes) {
  auto lMusic = mMixer->Load(mDir / "music.wav");
  auto lShort = mMixer->Load(mDir / "short.wav");
  const MixerAudio::Voice lLoop = mMixer->Play(lMusic, true, 0.5f);
  const MixerAudio::Voice lOnce = mMixer->Play(lShort, false);
  // The one-shot (longer than a round of the music) ends; the music goes on round after round.
  ASSERT_TRUE(PollUntil([&] { return !mMixer->IsPlaying(lOnce); }, nullptr));
  EXPECT_TRUE(mMixer->IsPlaying(lLoop));

  mMixer->Pause(lLoop);
  EXPECT_FALSE(mMixer->IsPlaying(lLoop));
  EXPECT_TRUE(mMixer->IsPaused(lLoop));
  // The one-shot has ended by now, so a count of 0 shows that a paused voice is not counted as
  // playing.
  EXPECT_EQ(mMixer->PlayingCount(), 0);
  mMixer->Resume(lLoop);
  EXPECT_TRUE(mMixer->IsPlaying(lLoop));
  mMixer->Stop(lLoop);
  EXPECT_FALSE(mMixer->IsPlaying(lLoop));
  EXPECT_FALSE(mMixer->IsPaused(lLoop));
}

TEST_F(MixerAudioTest, AVoiceWhoseChannelWasReusedNoLongerControlsIt) {
  auto lSound = mMixer->Load(mDir / "short.wav");
  const MixerAudio::Voice lFirst = mMixer->Play(lSound, false);
  mMixer->Stop(lFirst);
  // Looped, so that it cannot end by itself before the checks below.
  const MixerAudio::Voice lSecond = mMixer->Play(lSound, true);
  // Only when the channel is the same do the calls on lFirst below prove anything about a stale
  // voice.
  ASSERT_EQ(lSecond.mChannel, lFirst.mChannel);
  mMixer->Stop(lFirst);
  mMixer->Pause(lFirst);
  EXPECT_TRUE(mMixer->IsPlaying(lSecond));
  EXPECT_FALSE(mMixer->IsPlaying(lFirst));
}

TEST_F(MixerAudioTest, AFileThatIsNoSoundIsRefusedNamingIt) {
  const auto lFile = mDir.Write("noise.wav", "not a sound");
  EXPECT_EQ(mMixer->Load(lFile), nullptr);
  EXPECT_TRUE(platform::Log::ContainsError("MixerAudio.Load(): cannot decode " + lFile.string()));
  // A null sound gives a voice that tests as false.
  EXPECT_FALSE(mMixer->Play(nullptr, false));
}

}  // namespace
