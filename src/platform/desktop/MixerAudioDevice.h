#pragma once

#include <memory>
#include <unordered_map>

#include "platform/desktop/MixerAudio.h"
#include "platform/media/AudioDevice.h"

namespace platform {

// The desktop backend's audio device: AudioSource's voices on SDL_mixer channels (see MixerAudio).
// Looping is the mixer's own; turning it off lets the current round finish, and turning it on for
// a voice playing once plays it again from the start when its round ends (checked once a frame).
class MixerAudioDevice : public AudioDevice, public FrameSystem {
public:
  // Runs in the frame stages once installed as an engine's audio device.
  MixerAudioDevice();
  ~MixerAudioDevice() override;

  MixerAudio& Mixer() { return *mMixer; }

  Voice Play(const Start& aStart) override;
  void Stop(Voice aVoice) override;
  void SetPaused(Voice aVoice, bool aPaused) override;
  void SetVolume(Voice aVoice, float aVolume) override;
  void SetLoop(Voice aVoice, bool aLoop) override;
  bool IsAlive(Voice aVoice) const override;
  bool IsSounding(Voice aVoice) const override;

  void RunStage(FrameStage aStage) override;

private:
  struct Entry {
    std::shared_ptr<MixerAudio::Sound> mSound;
    MixerAudio::Voice mVoice;
    float mVolume = 1.0f;
    bool mLoop = false;         // wanted now
    bool mMixerLoops = false;   // as the mixer plays it
    bool mPaused = false;
    double mStarted = 0.0;      // seconds on the steady clock, less the time spent paused
    double mPausedAt = 0.0;
  };

  Entry* Find(Voice aVoice);
  const Entry* Find(Voice aVoice) const;
  bool ChannelAlive(const Entry& aEntry) const;
  void Restart(Entry& aEntry);

  std::unique_ptr<MixerAudio> mMixer;
  std::unordered_map<Voice, Entry> mVoices;
  Voice mNextVoice = 1;
};

}  // namespace platform
