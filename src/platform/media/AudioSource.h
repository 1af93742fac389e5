#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioDevice.h"

namespace platform {
// Plays audio clips on the engine's audio device: one clip of its own (mClip, looping when mLoop)
// and any number of one-shots at once. Disabling the source or deactivating its object stops all of
// its sounds. The fields are read when a play starts; SetVolume and SetLoop also change what sounds.
class AudioSource : public Component {
public:
  std::shared_ptr<AudioClip> mClip;
  bool mLoop = false;
  float mVolume = 1.0f;  // 0..1
  bool mPlayOnAwake = false;  // play mClip whenever the source is shown

  AudioSource() = default;
  // A clone has the same settings and plays nothing.
  AudioSource(const AudioSource& aOther);

  void OnShown() override;
  void OnHidden() override;

  // Plays mClip from its start (restarting it if it sounds) and resumes paused one-shots.
  void Play();
  // Plays aClip once at mVolume, beside whatever already sounds.
  void PlayOneShot(std::shared_ptr<AudioClip> aClip);
  // Stops mClip and every one-shot.
  void Stop();
  // Pauses and resumes everything the source plays.
  void Pause();
  void UnPause();
  // Something of this source sounds (paused sounds do not count).
  bool IsPlaying() const;
  bool IsPaused() const { return mPaused; }

  void SetVolume(float aVolume);
  void SetLoop(bool aLoop);
  // A gain on top of mVolume (0..1) for everything the source plays, now and later: music and
  // ticking are lowered while a voice speaks without touching the volume the scene set.
  void SetDuck(float aGain);
  float Duck() const { return mDuck; }

  static void Describe(TypeBuilder<AudioSource>& aType);

private:
  AudioDevice* DeviceFor(const char* aOperation) const;
  void Prune(AudioDevice& aDevice);
  float ClampedVolume() const;

  AudioDevice::Voice mVoice = 0;
  std::vector<AudioDevice::Voice> mOneShots;
  bool mPaused = false;
  float mDuck = 1.0f;
};

}  // namespace platform
