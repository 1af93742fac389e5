/*
 * Maps the voice numbers handed to callers onto mixer voices, with an entry each for the wanted
 * state. Calls change the entry and pass the change to the mixer where it can act at once. What
 * the mixer cannot do on a running channel, turning a single play into a loop, waits for RunStage,
 * which restarts or drops ended voices once a frame. Time stamps in the entry tell how far into a
 * round a voice is.
 */
#include "platform/desktop/MixerAudioDevice.h"

#include <chrono>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/media/AudioClip.h"

namespace platform {
namespace {
// The steady clock, so that setting the system time does not shift the computed rounds.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

MixerAudioDevice::MixerAudioDevice() : mMixer(std::make_unique<MixerAudio>()) {}

MixerAudioDevice::~MixerAudioDevice() {
  // Entries share ownership of their sounds, so they go while the mixer is still open.
  mVoices.clear();
  mMixer.reset();
}

MixerAudioDevice::Entry* MixerAudioDevice::Find(Voice aVoice) {
  auto lIt = mVoices.find(aVoice);
  return lIt == mVoices.end() ? nullptr : &lIt->second;
}

const MixerAudioDevice::Entry* MixerAudioDevice::Find(Voice aVoice) const {
  auto lIt = mVoices.find(aVoice);
  return lIt == mVoices.end() ? nullptr : &lIt->second;
}

// Returns 0 on failure, a number no voice gets because mNextVoice starts at 1. An entry is stored
// only once the mixer has started it.
AudioDevice::Voice MixerAudioDevice::Play(const Start& aStart) {
  if (!aStart.mClip) {
    Log::Error("MixerAudioDevice.Play(): no clip");
    return 0;
  }
  if (aStart.mClip->FullPath().empty()) {
    Log::Error("MixerAudioDevice.Play(): the clip " + aStart.mClip->FileName() + " has no file to play");
    return 0;
  }
  Entry lEntry;
  lEntry.mSound = mMixer->Load(aStart.mClip->FullPath());
  if (!lEntry.mSound) return 0;
  lEntry.mVolume = aStart.mVolume;
  lEntry.mLoop = aStart.mLoop;
  Restart(lEntry);
  if (!lEntry.mVoice) return 0;
  const Voice lVoice = mNextVoice++;
  mVoices.emplace(lVoice, std::move(lEntry));
  return lVoice;
}

void MixerAudioDevice::Restart(Entry& aEntry) {
  aEntry.mVoice = mMixer->Play(aEntry.mSound, aEntry.mLoop, aEntry.mVolume);
  // Records how this play was started. SetLoop changes mLoop alone, and the difference between the
  // two tells RunStage what to do. If the mixer gave no channel here, the two are equal and the
  // next RunStage drops the entry.
  aEntry.mMixerLoops = aEntry.mLoop;
  aEntry.mStarted = Now();
  aEntry.mPaused = false;
}

void MixerAudioDevice::Stop(Voice aVoice) {
  if (Entry* lEntry = Find(aVoice)) {
    mMixer->Stop(lEntry->mVoice);
    mVoices.erase(aVoice);
  }
}

void MixerAudioDevice::SetPaused(Voice aVoice, bool aPaused) {
  Entry* lEntry = Find(aVoice);
  // Pausing twice would move mPausedAt and lose played time, so a repeat is ignored.
  if (lEntry == nullptr || lEntry->mPaused == aPaused || !ChannelAlive(*lEntry)) return;
  lEntry->mPaused = aPaused;
  if (aPaused) {
    lEntry->mPausedAt = Now();
    mMixer->Pause(lEntry->mVoice);
  } else {
    // Shifts the start by the length of the pause: started at 10, paused at 12, resumed at 15
    // gives 13, so at 16 the voice has played 3 seconds.
    lEntry->mStarted += Now() - lEntry->mPausedAt;
    mMixer->Resume(lEntry->mVoice);
  }
}

void MixerAudioDevice::SetVolume(Voice aVoice, float aVolume) {
  if (Entry* lEntry = Find(aVoice)) {
    // Kept for a later Restart, which passes it to the new play.
    lEntry->mVolume = aVolume;
    mMixer->SetVolume(lEntry->mVoice, aVolume);
  }
}

void MixerAudioDevice::SetLoop(Voice aVoice, bool aLoop) {
  Entry* lEntry = Find(aVoice);
  // Past this point, a voice the mixer plays once needs nothing more here: RunStage reads mLoop
  // when the round ends.
  if (lEntry == nullptr || lEntry->mLoop == aLoop) return;
  lEntry->mLoop = aLoop;
  if (aLoop && lEntry->mMixerLoops) {
    // Looping again before the round that was to be the last one ends: it goes on.
    mMixer->CancelFinish(lEntry->mVoice);
  } else if (!aLoop && lEntry->mMixerLoops && ChannelAlive(*lEntry)) {
    // The mixer cannot stop looping: end the channel where the current round ends.
    const double lLength = lEntry->mSound->Length();
    const double lPlayed = (lEntry->mPaused ? lEntry->mPausedAt : Now()) - lEntry->mStarted;
    // With a length of 2.0 and 5.5 played, 1.5 of the round is over and 0.5 is left. An unknown
    // length gives 0.0, which ends the voice almost at once.
    const double lLeft = lLength > 0.0 ? lLength - std::fmod(std::max(lPlayed, 0.0), lLength) : 0.0;
    mMixer->FinishAfter(lEntry->mVoice, lLeft);
  }
}

bool MixerAudioDevice::ChannelAlive(const Entry& aEntry) const {
  return mMixer->IsPlaying(aEntry.mVoice) || mMixer->IsPaused(aEntry.mVoice);
}

bool MixerAudioDevice::IsAlive(Voice aVoice) const {
  const Entry* lEntry = Find(aVoice);
  // A voice that should loop but played once is started again in the next frame: alive till then.
  return lEntry != nullptr && (ChannelAlive(*lEntry) || (lEntry->mLoop && !lEntry->mMixerLoops));
}

bool MixerAudioDevice::IsSounding(Voice aVoice) const {
  const Entry* lEntry = Find(aVoice);
  // Also true for a voice between its single round and its restart, so the gap does not look like
  // an end.
  return lEntry != nullptr && !lEntry->mPaused && IsAlive(aVoice);
}

void MixerAudioDevice::RunStage(FrameStage aStage) {
  // One stage out of the frame's, so the sweep runs once a frame.
  if (aStage != FrameStage::Input) return;
  for (auto lIt = mVoices.begin(); lIt != mVoices.end();) {
    Entry& lEntry = lIt->second;
    if (ChannelAlive(lEntry)) {
      ++lIt;
    } else if (lEntry.mLoop && !lEntry.mMixerLoops && !lEntry.mPaused) {
      // Starts with the mixer looping, so this happens once per switch to looping. The map is not
      // changed, and lIt stays valid.
      Restart(lEntry);
      ++lIt;
    } else {
      lIt = mVoices.erase(lIt);
    }
  }
}

}  // namespace platform
