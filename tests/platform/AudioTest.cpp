// Audio: clip lengths read from real WAV and Ogg files, and sources on the headless device, whose
// plays are recorded and last their clip's length on the frame clock.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioSource.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"
#include "support/Process.h"

namespace {

using platform::AudioClip;
using platform::AudioSource;
using platform::HeadlessAudioDevice;
using test::Le32;
using test::PcmFormatChunk;
using test::RiffChunk;
using test::WavFile;

// ---- clip headers -----------------------------------------------------------------------------------

struct ToneCase {
  // The file to write. It also gives the test its name, so it has to be unique among the rows.
  const char* mName;
  // Sample format options in sox's syntax, for example -b 16 for 16-bit samples.
  const char* mSoxSamples;
  int mRate;
  int mChannels;
  // Both the length asked of the encoder and the length expected from the clip.
  double mSeconds;
  AudioClip::Format mFormat;
};

// The instantiated cases run as Formats/AudioClipFiles, so they do not clash with the plain tests
// below that use the same suite name.
class AudioClipFiles : public ::testing::TestWithParam<ToneCase> {};

TEST_P(AudioClipFiles, LengthRateAndChannelsComeFromTheFile) {
  const ToneCase& lCase = GetParam();
  test::TempDir lDir;
  const auto lFile = lDir / lCase.mName;
  ASSERT_TRUE(test::MakeTone(
      lFile, {.mSeconds = lCase.mSeconds, .mRate = lCase.mRate, .mChannels = lCase.mChannels, .mSoxSamples = lCase.mSoxSamples}));
  std::string lError;
  const auto lClip = AudioClip::Load(lFile, lError);
  ASSERT_TRUE(lClip) << lError;
  EXPECT_EQ(lClip->GetFormat(), lCase.mFormat);
  EXPECT_EQ(lClip->SampleRate(), lCase.mRate);
  EXPECT_EQ(lClip->Channels(), lCase.mChannels);
  // The tolerance of a millisecond is 8 frames at 8000 Hz and about 44 at 44100 Hz.
  EXPECT_NEAR(lClip->Length(), lCase.mSeconds, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AudioClipFiles,
    ::testing::Values(ToneCase{"u8.wav", "-b 8", 8000, 1, 0.5, AudioClip::Format::Wav},
                      ToneCase{"s16.wav", "-b 16", 44100, 2, 1.5, AudioClip::Format::Wav},
                      // 24 bits and more channels than two are written as WAVE_FORMAT_EXTENSIBLE.
                      ToneCase{"s24.wav", "-b 24", 48000, 3, 0.25, AudioClip::Format::Wav},
                      ToneCase{"f32.wav", "-e floating-point -b 32", 22050, 1, 1.0, AudioClip::Format::Wav},
                      ToneCase{"stereo.ogg", "", 44100, 2, 2.25, AudioClip::Format::OggVorbis},
                      ToneCase{"mono.ogg", "", 16000, 1, 0.75, AudioClip::Format::OggVorbis}),
    [](const auto& aInfo) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so u8.wav
      // becomes u8_wav.
      std::string lName = aInfo.param.mName;
      for (char& lChar : lName) lChar = lChar == '.' ? '_' : lChar;
      return lName;
    });

// Encoders may split the same stream into pages differently; the rate and the length must not
// depend on one encoder's layout.
TEST(AudioClipFiles, OggVorbisFromAnotherEncoder) {
  test::TempDir lDir;
  const auto lFile = lDir / "ffmpeg.ogg";
  ASSERT_TRUE(test::MakeTone(lFile, {.mSeconds = 1.25, .mRate = 48000, .mEncoder = test::Encoder::Ffmpeg}));
  std::string lError;
  const auto lClip = AudioClip::Load(lFile, lError);
  ASSERT_TRUE(lClip) << lError;
  EXPECT_EQ(lClip->SampleRate(), 48000);
  EXPECT_NEAR(lClip->Length(), 1.25, 1e-3);
}

TEST(AudioClipFiles, WavChunksAreWalkedWithPaddingAndACutOffDataChunk) {
  // A LIST chunk of odd size before the format (padded to even), then a data chunk that claims more
  // bytes than the file has, as a recorder that was cut off leaves it: the length is what is there.
  test::TempDir lDir;
  // The 7 bytes of LIST data are followed by one padding byte that the chunk's size does not
  // count. A walk that does not skip it would look for the format chunk one byte too early.
  const auto lFile = lDir.Write("cut.wav", WavFile(RiffChunk("LIST", "INFOabc", 7) + PcmFormatChunk(1, 8000, 16) +
                                                   RiffChunk("data", std::string(16000, '\0'), 32000)));
  std::string lError;
  const auto lClip = AudioClip::Load(lFile, lError);
  ASSERT_TRUE(lClip) << lError;
  // 16000 bytes at 2 bytes for each mono frame are 8000 frames, or 1 second at 8000 Hz. Trusting
  // the claimed 32000 bytes would give 2 seconds.
  EXPECT_EQ(lClip->SampleFrames(), 8000);
  EXPECT_DOUBLE_EQ(lClip->Length(), 1.0);
}

TEST(AudioClipFiles, BadFilesAreLoadErrorsNamingTheFile) {
  test::TempDir lDir;
  // One valid file is the source of the cut and the altered Ogg cases, so they differ from a
  // working sound only in the damage done to them.
  ASSERT_TRUE(test::MakeTone(lDir / "sounds/good.ogg", {.mSeconds = 1.0, .mRate = 22050}));
  std::string lOgg = test::ReadFile(lDir / "sounds/good.ogg");
  // The identification header starts the first page's body at byte 28; its sample rate is at 40.
  ASSERT_EQ(lOgg.compare(29, 6, "vorbis"), 0);
  std::string lHugeRate = lOgg;
  // As a signed 32-bit number this rate is negative, and as an unsigned one it is 2,147,483,648,
  // one more than an int can hold.
  lHugeRate.replace(40, 4, Le32(0x80000000u));
  struct Case {
    const char* mName;
    std::string mBytes;
    const char* mProblem;
  };
  // The rows fail at different stages: size, signature, missing chunks, an unusable rate, a stream
  // that stops early, and a header with the wrong content. Each expects its own wording, so one
  // general error would not pass.
  const std::vector<Case> lCases = {
      {"empty.wav", "", "too short"},
      {"text.wav", "hello, world", "not a WAV or Ogg Vorbis sound"},
      {"nochunks.wav", WavFile(""), "no format chunk"},
      {"nodata.wav", WavFile(PcmFormatChunk(1, 8000, 16)), "no data chunk"},
      {"zerorate.wav", WavFile(PcmFormatChunk(1, 0, 16) + RiffChunk("data", "", 0)), "0 Hz"},
      {"cut.ogg", lOgg.substr(0, lOgg.size() / 2), "cut off"},
      {"notvorbis.ogg", test::OggFirstPage(std::string(48, 'x')), "no Vorbis stream"},
      {"hugerate.ogg", lHugeRate, "identification header is invalid"},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    const auto lFile = lDir.Write(std::string("sounds/") + lCase.mName, lCase.mBytes);
    test::Harness lHarness;
    lHarness.SetContentFolder(lDir.Path());
    // Parsing already loads the clip, so a bad sound is an error of the scene and is found before
    // any source plays it.
    const auto lScene = lHarness.Parse(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "mClip": "sounds/)" +
                                       std::string(lCase.mName) + R"("}]}]})");
    ASSERT_FALSE(lScene.Ok());
    const std::string lText = lScene.ErrorText();
    // The scene names the file relative to the content folder; the error has to give the full path
    // that was tried.
    EXPECT_NE(lText.find("cannot use " + lFile.string() + " as an audio clip: "), std::string::npos) << lText;
    EXPECT_NE(lText.find(lCase.mProblem), std::string::npos) << lText;
  }
}

// ---- sources on the headless device ---------------------------------------------------------------

class AudioSourceTest : public ::testing::Test {
protected:
  // Two sources on separate objects share one device, so tests can tell what belongs to a source
  // from what the device is sounding in total.
  AudioSourceTest() {
    mSource = mHarness.Create("Effects")->AddComponent<AudioSource>();
    mMusic = mHarness.Create("Music")->AddComponent<AudioSource>();
    mAudio = HeadlessAudioDevice::Of(mHarness.Engine());
  }
  // Makes a clip without a file. At 1000 Hz one frame is a millisecond: 0.25 seconds are 250
  // frames. The cast cuts off fractions, so use lengths that are whole milliseconds.
  static std::shared_ptr<AudioClip> Clip(const char* aName, double aSeconds) {
    return AudioClip::Make(aName, 1000, 1, static_cast<std::int64_t>(aSeconds * 1000));
  }

  test::Harness mHarness{0.125};  // a step that sums exactly
  AudioSource* mSource = nullptr;
  AudioSource* mMusic = nullptr;
  HeadlessAudioDevice* mAudio = nullptr;
};

TEST_F(AudioSourceTest, OneShotsOverlapAndEachLastsItsClip) {
  ASSERT_NE(mAudio, nullptr);
  const auto lClick = Clip("click", 1.0);
  const auto lChime = Clip("chime", 1.0);
  // Two frames go by first, so the frame number recorded for the first play is 2 and not a default
  // 0.
  mHarness.Step(2);
  mSource->PlayOneShot(lClick);
  mHarness.StepSeconds(0.5);
  mSource->PlayOneShot(lChime);
  mSource->PlayOneShot(lClick);  // the same clip twice at once
  EXPECT_EQ(mAudio->SoundingCount(), 3u);
  EXPECT_TRUE(mSource->IsPlaying());
  EXPECT_FALSE(mMusic->IsPlaying());

  mHarness.StepSeconds(0.5);  // the first click has ended
  EXPECT_EQ(mAudio->SoundingCount(), 2u);
  EXPECT_TRUE(mSource->IsPlaying());
  // The chime and the second click started at 0.5 seconds and last 1 second, so both end at 1.5.
  mHarness.StepSeconds(0.5);
  EXPECT_EQ(mAudio->SoundingCount(), 0u);
  EXPECT_FALSE(mSource->IsPlaying());

  // Plays is a history that keeps ended sounds, while SoundingCount covers just what is audible
  // now.
  const auto& lPlays = mAudio->Plays();
  ASSERT_EQ(lPlays.size(), 3u);
  EXPECT_EQ(lPlays[0].mClip, lClick);
  EXPECT_EQ(lPlays[0].mFrame, 2);
  EXPECT_EQ(lPlays[1].mClip, lChime);
  // 0.5 seconds are four steps of 0.125, so the second and third plays fall in frame 2 + 4 = 6.
  EXPECT_EQ(lPlays[1].mFrame, 6);
  EXPECT_EQ(lPlays[2].mFrame, 6);
  for (const auto& lPlay : lPlays) {
    EXPECT_TRUE(lPlay.mOneShot);
    EXPECT_EQ(lPlay.mSource.Get(), mSource);
    EXPECT_EQ(lPlay.mSourcePath, "/Effects");
  }
}

TEST_F(AudioSourceTest, OneShotsLeaveTheSourcesOwnClipAlone) {
  mSource->mClip = Clip("theme", 2.0);
  mSource->Play();
  mSource->PlayOneShot(Clip("click", 0.25));
  // The click of 0.25 seconds is over by now; the theme goes on with 1.5 of its 2 seconds left.
  mHarness.StepSeconds(0.5);
  EXPECT_TRUE(mSource->IsPlaying());
  EXPECT_EQ(mAudio->SoundingCount(), 1u);
  // Play restarts the clip from its start.
  mSource->Play();
  // 1.875 seconds is past the 1.5 that were left before, so the source can still be playing only
  // if the clip was restarted. The next step completes the full 2 seconds.
  mHarness.StepSeconds(1.875);
  EXPECT_TRUE(mSource->IsPlaying());
  mHarness.StepSeconds(0.125);
  EXPECT_FALSE(mSource->IsPlaying());
}

TEST_F(AudioSourceTest, PauseFreezesWhatIsLeftAndUnPauseGoesOn) {
  mSource->mClip = Clip("theme", 1.0);
  mSource->Play();
  mSource->PlayOneShot(Clip("click", 0.75));
  mHarness.StepSeconds(0.5);
  mSource->Pause();
  EXPECT_FALSE(mSource->IsPlaying());
  EXPECT_TRUE(mSource->IsPaused());
  // Far longer than either clip, so a pause that let time run on would end both sounds.
  mHarness.StepSeconds(5.0);
  EXPECT_FALSE(mSource->IsPlaying());
  // The theme was played first, so its voice is in the first record. Its position must still be
  // the 0.5 seconds reached before the pause.
  const auto lTheme = mAudio->Plays()[0].mVoice;
  EXPECT_DOUBLE_EQ(mAudio->Position(lTheme), 0.5);

  mSource->UnPause();
  EXPECT_TRUE(mSource->IsPlaying());
  EXPECT_EQ(mAudio->SoundingCount(), 2u);
  mHarness.StepSeconds(0.25);  // the click had 0.25 s left
  EXPECT_EQ(mAudio->SoundingCount(), 1u);
  // The theme has used 0.375 of its remaining 0.5 seconds here, one step before its end.
  mHarness.StepSeconds(0.125);
  EXPECT_TRUE(mSource->IsPlaying());
  mHarness.StepSeconds(0.125);  // the theme had 0.5 s left
  EXPECT_FALSE(mSource->IsPlaying());
  EXPECT_EQ(mAudio->Plays().size(), 2u);  // resuming is not a new play
}

TEST_F(AudioSourceTest, PauseSilencesWhatSoundsEvenAfterAnEarlierPause) {
  // Pausing a silent source, then playing a one-shot on it: the next pause must still pause that.
  mSource->Pause();
  mSource->PlayOneShot(Clip("click", 1.0));
  EXPECT_TRUE(mSource->IsPlaying());
  // The source was paused once already and has not been resumed. If Pause returned early because
  // of that, the click would go on sounding.
  mSource->Pause();
  EXPECT_FALSE(mSource->IsPlaying());
  EXPECT_EQ(mAudio->SoundingCount(), 0u);
  mSource->UnPause();
  EXPECT_TRUE(mSource->IsPlaying());
}

TEST_F(AudioSourceTest, LoopingNeverEndsUntilStoppedOrTurnedOff) {
  mMusic->mClip = Clip("music", 1.5);
  mMusic->mLoop = true;
  mMusic->Play();
  mHarness.StepSeconds(10.0);
  EXPECT_TRUE(mMusic->IsPlaying());
  EXPECT_TRUE(mAudio->Plays().back().mLoop);
  EXPECT_DOUBLE_EQ(mAudio->Position(mAudio->Plays().back().mVoice), 1.0);  // 10 s = 6 rounds and 1 s

  // The clip is at 1.0 of 1.5 seconds, so 0.5 seconds remain: it still sounds after 0.375 and ends
  // with the next 0.125. SetLoop therefore reaches the voice that is already sounding and does not
  // cut it off.
  mMusic->SetLoop(false);  // the round that sounds is played to its end
  mHarness.StepSeconds(0.375);
  EXPECT_TRUE(mMusic->IsPlaying());
  mHarness.StepSeconds(0.125);
  EXPECT_FALSE(mMusic->IsPlaying());

  mMusic->SetLoop(true);
  mMusic->Play();
  mSource->PlayOneShot(Clip("click", 1.0));
  mMusic->Stop();
  EXPECT_FALSE(mMusic->IsPlaying());
  EXPECT_TRUE(mSource->IsPlaying());  // stopping one source leaves the others
}

TEST_F(AudioSourceTest, StopAndHidingSilenceEverythingOfTheSource) {
  mSource->mClip = Clip("theme", 5.0);
  mSource->Play();
  mSource->PlayOneShot(Clip("click", 5.0));
  mSource->Stop();
  EXPECT_FALSE(mSource->IsPlaying());
  EXPECT_EQ(mAudio->SoundingCount(), 0u);

  mSource->Play();
  mSource->PlayOneShot(Clip("click", 5.0));
  // Hiding the object works like Stop and not like Pause: showing it again does not bring the
  // sounds back.
  mSource->GetObject().SetActive(false);
  EXPECT_EQ(mAudio->SoundingCount(), 0u);
  mSource->GetObject().SetActive(true);
  EXPECT_FALSE(mSource->IsPlaying());
}

// Each refused request logs the method, the cause and the path of the object, and nothing reaches
// the device, so the list of plays stays empty.
TEST_F(AudioSourceTest, RequestsThatCannotWorkAreLoggedAndChangeNothing) {
  platform::Log::SetEcho(false);
  mSource->Play();
  EXPECT_TRUE(mHarness.LogHasError("AudioSource.Play(): no clip (/Effects)"));
  mSource->PlayOneShot(nullptr);
  EXPECT_TRUE(mHarness.LogHasError("AudioSource.PlayOneShot(): no clip (/Effects)"));
  // With a clip set, the inactive object is the one cause left for the next Play to fail.
  mSource->mClip = Clip("theme", 1.0);
  mSource->GetObject().SetActive(false);
  mSource->Play();
  EXPECT_TRUE(mHarness.LogHasError("AudioSource.Play(): the source is not active (/Effects)"));
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mAudio->Plays().empty());
}

TEST(AudioSourceScene, FieldsAndPlayOnAwakeFromASceneFile) {
  test::TempDir lDir;
  ASSERT_TRUE(test::MakeTone(lDir / "sounds/music.ogg", {.mSeconds = 0.5, .mRate = 22050}));
  test::Harness lHarness;
  lHarness.SetContentFolder(lDir.Path());
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "mClip": "sounds/music.ogg", "mLoop": true,
                                        "mVolume": 0.25, "mPlayOnAwake": true}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "mClip": "sounds/music.ogg"}]}]})",
                            &lErrors))
      << lErrors;
  auto* lAudio = HeadlessAudioDevice::Of(lHarness.Engine());
  // Loading is enough to start the sound, before any step. Quiet uses the same clip but does not
  // set mPlayOnAwake, so there is just one play.
  ASSERT_EQ(lAudio->Plays().size(), 1u);
  const auto& lPlay = lAudio->Plays()[0];
  EXPECT_EQ(lPlay.mSourcePath, "/Music");
  EXPECT_EQ(lPlay.mClip->FileName(), "sounds/music.ogg");
  EXPECT_FLOAT_EQ(lPlay.mVolume, 0.25f);
  EXPECT_TRUE(lPlay.mLoop);
  EXPECT_FALSE(lPlay.mOneShot);
  // Four times the clip's 0.5 seconds, so Music can still be playing only because it loops.
  lHarness.StepSeconds(2.0);
  EXPECT_TRUE(lHarness.Find("Music")->GetComponent<AudioSource>()->IsPlaying());
  EXPECT_FALSE(lHarness.Find("Quiet")->GetComponent<AudioSource>()->IsPlaying());
}

}  // namespace
