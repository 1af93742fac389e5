#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Services.h"

namespace platform {

class AudioClip;
class AudioSource;

// The sound output of an engine, behind which a backend plays clips: the headless one records
// and times them on the frame clock, the desktop one mixes them. AudioSource is its only user.
// The backend installs it when it starts; an engine without one has no sound.
// A voice is one clip sounding; voices never outlive what they were started for.
class AudioDevice : public Service {
public:
  using Voice = std::uint64_t;  // 0 is no voice
  struct Start {
    std::shared_ptr<AudioClip> mClip;
    const AudioSource* mSource = nullptr;
    float mVolume = 1.0f;  // 0..1
    bool mLoop = false;
    bool mOneShot = false;
  };

  virtual Voice Play(const Start& aStart) = 0;
  virtual void Stop(Voice aVoice) = 0;
  virtual void SetPaused(Voice aVoice, bool aPaused) = 0;
  virtual void SetVolume(Voice aVoice, float aVolume) = 0;
  // Turning looping off lets the current round finish.
  virtual void SetLoop(Voice aVoice, bool aLoop) = 0;
  // Started and neither stopped nor at its end (a paused voice is alive).
  virtual bool IsAlive(Voice aVoice) const = 0;
  // Alive and not paused.
  virtual bool IsSounding(Voice aVoice) const = 0;
};

}  // namespace platform
