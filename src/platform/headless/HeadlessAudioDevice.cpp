/*
 * Simulates sound output by arithmetic on the engine's frame clock: a voice is a Sound entry with
 * the seconds played before its last start or resume and the clock at that moment. Nothing is
 * updated per frame; position and end are computed on demand. Ended entries stay in mSounds until
 * the next Play sweeps them, so presence in the map does not mean that a voice is alive. The list
 * of plays is kept apart from this and outlasts the voices.
 */
#include "platform/headless/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace platform {
namespace {
// Tolerance for the frame clock, which sums many small steps.
constexpr double kEpsilon = 1e-9;
}  // namespace

HeadlessAudioDevice* HeadlessAudioDevice::Of(Engine& aEngine) {
  return dynamic_cast<HeadlessAudioDevice*>(Services::Find<AudioDevice>(&aEngine));
}

// A clip started at 10 and paused at 11.5 has mPlayed 1.5; resumed at 20, it has played 1.5 + 1 =
// 2.5 s at 21. The sum is not capped at the clip's length and runs on over all rounds of a loop.
double HeadlessAudioDevice::Played(const Sound& aSound) const {
  return aSound.mPlayed + (aSound.mPaused ? 0.0 : Now() - aSound.mSince);
}

bool HeadlessAudioDevice::Alive(const Sound& aSound) const {
  return aSound.mLoop || Played(aSound) < aSound.mLength - kEpsilon;
}

const HeadlessAudioDevice::Sound* HeadlessAudioDevice::Find(Voice aVoice) const {
  auto lIt = mSounds.find(aVoice);
  return lIt == mSounds.end() ? nullptr : &lIt->second;
}

HeadlessAudioDevice::Sound* HeadlessAudioDevice::Find(Voice aVoice) {
  auto lIt = mSounds.find(aVoice);
  return lIt == mSounds.end() ? nullptr : &lIt->second;
}

AudioDevice::Voice HeadlessAudioDevice::Play(const Start& aStart) {
  if (!aStart.mClip) return 0;
  // Numbers are not reused, so a caller that still holds a swept voice finds nothing instead of
  // another sound.
  std::erase_if(mSounds, [this](const auto& aEntry) { return !Alive(aEntry.second); });
  const Voice lVoice = mNextVoice++;
  Sound lSound;
  lSound.mLength = aStart.mClip->Length();
  lSound.mSince = Now();
  lSound.mLoop = aStart.mLoop;
  lSound.mVolume = aStart.mVolume;
  mSounds.emplace(lVoice, lSound);

  Record lRecord;
  lRecord.mClip = aStart.mClip;
  lRecord.mSource.Reset(const_cast<AudioSource*>(aStart.mSource));
  if (aStart.mSource != nullptr) lRecord.mSourcePath = aStart.mSource->GetObject().Path();
  lRecord.mFrame = mEngine.FrameCount();
  lRecord.mTime = Now();
  lRecord.mVolume = aStart.mVolume;
  lRecord.mLoop = aStart.mLoop;
  lRecord.mOneShot = aStart.mOneShot;
  lRecord.mVoice = lVoice;
  mPlays.push_back(std::move(lRecord));
  return lVoice;
}

void HeadlessAudioDevice::Stop(Voice aVoice) { mSounds.erase(aVoice); }

void HeadlessAudioDevice::SetPaused(Voice aVoice, bool aPaused) {
  Sound* lSound = Find(aVoice);
  // Resuming a voice that is not paused would move mSince to now and lose the time played since
  // then.
  if (lSound == nullptr || lSound->mPaused == aPaused || !Alive(*lSound)) return;
  if (aPaused) {
    // Must come before mPaused changes, because Played reads that flag.
    lSound->mPlayed = Played(*lSound);
  } else {
    lSound->mSince = Now();
  }
  lSound->mPaused = aPaused;
}

void HeadlessAudioDevice::SetVolume(Voice aVoice, float aVolume) {
  if (Sound* lSound = Find(aVoice)) lSound->mVolume = aVolume;
}

void HeadlessAudioDevice::SetLoop(Voice aVoice, bool aLoop) {
  Sound* lSound = Find(aVoice);
  if (lSound == nullptr || lSound->mLoop == aLoop || !Alive(*lSound)) return;
  // Without the fmod, a 2 s clip that has looped for 5 s would count as ended as soon as mLoop is
  // cleared; with it 1 s is played and 1 s remains.
  if (!aLoop && lSound->mLength > 0.0) {
    // The round that sounds now is played to its end.
    lSound->mPlayed = std::fmod(Played(*lSound), lSound->mLength);
    lSound->mSince = Now();
  }
  lSound->mLoop = aLoop;
}

bool HeadlessAudioDevice::IsAlive(Voice aVoice) const {
  const Sound* lSound = Find(aVoice);
  return lSound != nullptr && Alive(*lSound);
}

bool HeadlessAudioDevice::IsSounding(Voice aVoice) const {
  const Sound* lSound = Find(aVoice);
  return lSound != nullptr && !lSound->mPaused && Alive(*lSound);
}

std::size_t HeadlessAudioDevice::SoundingCount() const {
  std::size_t lCount = 0;
  for (const auto& [lVoice, lSound] : mSounds) lCount += !lSound.mPaused && Alive(lSound) ? 1 : 0;
  return lCount;
}

float HeadlessAudioDevice::Volume(Voice aVoice) const {
  const Sound* lSound = Find(aVoice);
  return lSound != nullptr && Alive(*lSound) ? lSound->mVolume : 0.0f;
}

double HeadlessAudioDevice::Position(Voice aVoice) const {
  const Sound* lSound = Find(aVoice);
  if (lSound == nullptr) return 0.0;
  const double lPlayed = Played(*lSound);
  // The length test keeps fmod from dividing by zero, which would give NaN.
  if (lSound->mLoop && lSound->mLength > 0.0) return std::fmod(lPlayed, lSound->mLength);
  return std::min(lPlayed, lSound->mLength);
}

}  // namespace platform
