#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/AudioSource.h"

namespace platform {

// The headless sound output: nothing is heard; every play is recorded, and each sounds for its
// clip's length on the frame clock (a looping one until stopped; pausing freezes what is left).
class HeadlessAudioDevice : public AudioDevice {
public:
  struct Record {
    std::shared_ptr<AudioClip> mClip;
    Ref<AudioSource> mSource;
    std::string mSourcePath;  // the source's object, as it was when the play started
    std::int64_t mFrame = 0;  // frame number of the play
    double mTime = 0.0;       // frame clock at the play
    float mVolume = 1.0f;
    bool mLoop = false;
    bool mOneShot = false;
    Voice mVoice = 0;
  };

  explicit HeadlessAudioDevice(Engine& aEngine) : mEngine(aEngine) {}

  // aEngine's device when it is a headless one, else null.
  static HeadlessAudioDevice* Of(Engine& aEngine);

  const std::vector<Record>& Plays() const { return mPlays; }
  void ClearPlays() { mPlays.clear(); }
  // Voices sounding now (not paused, not ended).
  std::size_t SoundingCount() const;
  // A voice's volume now (0 when it is not alive).
  float Volume(Voice aVoice) const;
  // Seconds of its clip a voice has played (within the current round when looping).
  double Position(Voice aVoice) const;

  Voice Play(const Start& aStart) override;
  void Stop(Voice aVoice) override;
  void SetPaused(Voice aVoice, bool aPaused) override;
  void SetVolume(Voice aVoice, float aVolume) override;
  void SetLoop(Voice aVoice, bool aLoop) override;
  bool IsAlive(Voice aVoice) const override;
  bool IsSounding(Voice aVoice) const override;

private:
  struct Sound {
    double mLength = 0.0;
    double mPlayed = 0.0;  // seconds played before mSince
    double mSince = 0.0;   // frame clock when last started or resumed
    bool mPaused = false;
    bool mLoop = false;
    float mVolume = 1.0f;
  };
  double Now() const { return mEngine.FrameTime(); }
  double Played(const Sound& aSound) const;
  bool Alive(const Sound& aSound) const;
  const Sound* Find(Voice aVoice) const;
  Sound* Find(Voice aVoice);

  Engine& mEngine;
  std::vector<Record> mPlays;
  std::unordered_map<Voice, Sound> mSounds;
  Voice mNextVoice = 1;
};

}  // namespace platform
