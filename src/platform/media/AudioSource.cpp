/*
 * Turns play, pause and volume calls on a component into voices of the engine's audio device. The
 * source holds only voice numbers, mVoice for its own clip and mOneShots for the rest, and looks
 * the device up anew when it needs it. Voices end without telling the source, so Prune drops dead
 * numbers before a new play or a pause. Starting a sound requires a shown source and a device, and
 * logs an error otherwise; the other calls do without a device silently.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/scene/Describe.h"

namespace platform {

// Voice numbers, the paused flag and the duck gain are left at their defaults. If a clone copied
// the voices, stopping it would silence the original. A new setting must be added to this list to
// reach clones.
AudioSource::AudioSource(const AudioSource& aOther)
    : Component(aOther),
      mClip(aOther.mClip),
      mLoop(aOther.mLoop),
      mVolume(aOther.mVolume),
      mPlayOnAwake(aOther.mPlayOnAwake) {}

void AudioSource::OnShown() {
  if (mPlayOnAwake && mClip) Play();
}

// Stop leaves mPaused as it is, so it is cleared here; otherwise a source paused before hiding
// would still report paused when shown again.
void AudioSource::OnHidden() {
  Stop();
  mPaused = false;
}

AudioDevice* AudioSource::DeviceFor(const char* aOperation) const {
  if (!IsShown()) {
    Log::Error(std::string("AudioSource.") + aOperation + "(): the source is not active (" + GetObject().Path() + ")");
    return nullptr;
  }
  AudioDevice* lDevice = Services::Find<AudioDevice>(GetEngine());
  if (lDevice == nullptr) Log::Error(std::string("AudioSource.") + aOperation + "(): no audio device");
  return lDevice;
}

// A paused voice is alive and is kept. Without this step mOneShots would grow with each one-shot
// played.
void AudioSource::Prune(AudioDevice& aDevice) {
  std::erase_if(mOneShots, [&aDevice](AudioDevice::Voice aVoice) { return !aDevice.IsAlive(aVoice); });
  if (mVoice != 0 && !aDevice.IsAlive(mVoice)) mVoice = 0;
}

// The clamp comes before the duck gain: a mVolume of 1.5 with a duck of 0.4 gives 0.4, not 0.6.
// mVolume itself keeps the value it was given.
float AudioSource::ClampedVolume() const { return std::clamp(mVolume, 0.0f, 1.0f) * mDuck; }

void AudioSource::Play() {
  if (!mClip) {
    Log::Error("AudioSource.Play(): no clip (" + GetObject().Path() + ")");
    return;
  }
  AudioDevice* lDevice = DeviceFor("Play");
  if (lDevice == nullptr) return;
  Prune(*lDevice);
  if (mVoice != 0) lDevice->Stop(mVoice);
  if (mPaused) {
    // Only the one-shots need resuming, as the clip gets a new voice below. Once mPaused is false,
    // UnPause returns early and could no longer wake them.
    for (AudioDevice::Voice lVoice : mOneShots) lDevice->SetPaused(lVoice, false);
    mPaused = false;
  }
  mVoice = lDevice->Play({mClip, this, ClampedVolume(), mLoop, false});
}

// mPaused is neither read nor changed: a one-shot started on a paused source is not paused with
// the others until Pause is called again.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> aClip) {
  if (!aClip) {
    Log::Error("AudioSource.PlayOneShot(): no clip (" + GetObject().Path() + ")");
    return;
  }
  AudioDevice* lDevice = DeviceFor("PlayOneShot");
  if (lDevice == nullptr) return;
  Prune(*lDevice);
  const AudioDevice::Voice lVoice = lDevice->Play({std::move(aClip), this, ClampedVolume(), false, true});
  if (lVoice != 0) mOneShots.push_back(lVoice);
}

void AudioSource::Stop() {
  if (mVoice == 0 && mOneShots.empty()) return;
  if (AudioDevice* lDevice = Services::Find<AudioDevice>(GetEngine())) {
    if (mVoice != 0) lDevice->Stop(mVoice);
    for (AudioDevice::Voice lVoice : mOneShots) lDevice->Stop(lVoice);
  }
  // The numbers are forgotten even when no device was found to stop them on.
  mVoice = 0;
  mOneShots.clear();
}

void AudioSource::Pause() {
  // Not skipped when already paused: a one-shot may have started since.
  mPaused = true;
  AudioDevice* lDevice = Services::Find<AudioDevice>(GetEngine());
  if (lDevice == nullptr) return;
  Prune(*lDevice);
  if (mVoice != 0) lDevice->SetPaused(mVoice, true);
  for (AudioDevice::Voice lVoice : mOneShots) lDevice->SetPaused(lVoice, true);
}

void AudioSource::UnPause() {
  if (!mPaused) return;
  mPaused = false;
  AudioDevice* lDevice = Services::Find<AudioDevice>(GetEngine());
  if (lDevice == nullptr) return;
  if (mVoice != 0) lDevice->SetPaused(mVoice, false);
  for (AudioDevice::Voice lVoice : mOneShots) lDevice->SetPaused(lVoice, false);
}

bool AudioSource::IsPlaying() const {
  if (mVoice == 0 && mOneShots.empty()) return false;
  const AudioDevice* lDevice = Services::Find<AudioDevice>(GetEngine());
  if (lDevice == nullptr) return false;
  if (mVoice != 0 && lDevice->IsSounding(mVoice)) return true;
  return std::any_of(mOneShots.begin(), mOneShots.end(),
                     [lDevice](AudioDevice::Voice aVoice) { return lDevice->IsSounding(aVoice); });
}

void AudioSource::SetVolume(float aVolume) {
  mVolume = aVolume;
  AudioDevice* lDevice = Services::Find<AudioDevice>(GetEngine());
  if (lDevice == nullptr) return;
  if (mVoice != 0) lDevice->SetVolume(mVoice, ClampedVolume());
  for (AudioDevice::Voice lVoice : mOneShots) lDevice->SetVolume(lVoice, ClampedVolume());
}

// Passing the unchanged mVolume through SetVolume hands the new gain to the voices that already
// sound; later plays get it from ClampedVolume.
void AudioSource::SetDuck(float aGain) {
  mDuck = std::clamp(aGain, 0.0f, 1.0f);
  SetVolume(mVolume);
}

void AudioSource::SetLoop(bool aLoop) {
  mLoop = aLoop;
  // One-shots are left out, since they are started without looping.
  if (mVoice == 0) return;
  if (AudioDevice* lDevice = Services::Find<AudioDevice>(GetEngine())) lDevice->SetLoop(mVoice, aLoop);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& aType) {
  MT_FIELD(aType, mClip);
  MT_FIELD(aType, mLoop);
  MT_FIELD(aType, mVolume);
  MT_FIELD(aType, mPlayOnAwake);
  aType.Operation("Play", &AudioSource::Play);
  aType.Operation("PlayOneShot", &AudioSource::PlayOneShot);
  aType.Operation("Stop", &AudioSource::Stop);
  aType.Operation("Pause", &AudioSource::Pause);
  aType.Operation("UnPause", &AudioSource::UnPause);
}

MT_COMPONENT(AudioSource)

}  // namespace platform
