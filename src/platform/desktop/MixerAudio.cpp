/*
 * Opens the sound output once, decodes files into shared sounds and plays each on a mixer channel.
 * Two vectors indexed by channel number hold the state: the serial of the channel's last play and
 * the sound it uses. A voice is a channel plus a serial, and the voice controls first check that
 * the pair still matches, so a stale voice does nothing. When opening fails the object still
 * exists, but its calls return empty results.
 */
#include "platform/desktop/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
// Just the starting size: Play doubles it when no channel is free.
constexpr int kInitialMixerChannels = 16;

// Set after a successful opening and cleared by the instance that opened. A refused second
// instance has mOpen false, so its destructor leaves this alone.
bool gOpenInProcess = false;

// A failure leaves the audio subsystem as it was found, so that the constructor's second attempt
// initialises it afresh and picks up the dummy driver hint.
bool OpenDevice(std::string& aError) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    aError = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kChunkSize) != 0) {
    // Copied before the subsystem is shut down, while the message is still the one for this
    // failure.
    aError = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// Scales to 0..MIX_MAX_VOLUME (128) and rounds: 0.3 gives 38.4 + 0.5, cut to 38. The clamp also
// matters because Mix_Volume takes a negative value as a question, not a setting.
int Volume(float aVolume) { return static_cast<int>(std::clamp(aVolume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

MixerAudio::Sound::~Sound() {
  if (mChunk != nullptr) Mix_FreeChunk(static_cast<Mix_Chunk*>(mChunk));
}

MixerAudio::MixerAudio() {
  if (gOpenInProcess) {
    Log::Error("MixerAudio: the sound output is already open");
    return;
  }
  std::string lError;
  if (!OpenDevice(lError)) {
    // No sound card (or no server): the app still runs, on SDL's dummy driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // A second string, so that the log can name both failures.
    std::string lDummyError;
    if (!OpenDevice(lDummyError)) {
      Log::Error("MixerAudio: no sound output at all (" + lError + "; dummy: " + lDummyError + ")");
      return;
    }
    mDummy = true;
    static bool sSaid = false;
    if (!sSaid) {
      sSaid = true;
      Log::Info("MixerAudio: no sound device (" + lError + "), sounds play silently on the dummy driver");
    }
  }
  Mix_Init(MIX_INIT_OGG);
  mOpen = true;
  gOpenInProcess = true;
  if (const char* lDriver = SDL_GetCurrentAudioDriver()) mDriver = lDriver;
  // The count the mixer reports sizes both vectors, so a channel number is a valid index into
  // each. Serial 0 marks a channel not played yet, as Play counts from 1.
  const int lCount = Mix_AllocateChannels(kInitialMixerChannels);
  mSerials.assign(static_cast<std::size_t>(lCount), 0);
  mChannelSounds.assign(static_cast<std::size_t>(lCount), nullptr);
}

// Undoes the constructor in reverse. The channels are silenced and their sounds released while the
// mixer is still open, since the last reference to a sound frees its chunk.
MixerAudio::~MixerAudio() {
  if (!mOpen) return;
  Mix_HaltChannel(-1);
  mChannelSounds.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOpenInProcess = false;
}

std::shared_ptr<MixerAudio::Sound> MixerAudio::Load(const std::filesystem::path& aFile) {
  if (!mOpen) return nullptr;
  // The path as given is the key: two spellings of one file are decoded and cached separately.
  const std::string lKey = aFile.string();
  if (auto lIt = mCache.find(lKey); lIt != mCache.end()) {
    // An expired entry falls through, and the file is decoded again and the entry replaced.
    if (auto lSound = lIt->second.lock()) return lSound;
  }
  SDL_RWops* lFile = SDL_RWFromFile(lKey.c_str(), "rb");
  if (lFile == nullptr) {
    Log::Error("MixerAudio.Load(): cannot open " + lKey + ": " + SDL_GetError());
    return nullptr;
  }
  // Closed here, not by the mixer: it forgets to on some of its errors.
  Mix_Chunk* lChunk = Mix_LoadWAV_RW(lFile, 0);
  SDL_RWclose(lFile);
  if (lChunk == nullptr) {
    Log::Error("MixerAudio.Load(): cannot decode " + lKey + ": " + Mix_GetError());
    return nullptr;
  }
  // The constructor is private, which rules out make_shared. From the next line on the Sound owns
  // the chunk and frees it.
  std::shared_ptr<Sound> lSound(new Sound());
  lSound->mChunk = lChunk;
  int lFrequency = 0;
  Uint16 lFormat = 0;
  int lChannels = 0;
  if (Mix_QuerySpec(&lFrequency, &lFormat, &lChannels) != 0 && lFrequency > 0 && lChannels > 0) {
    const int lBytes = SDL_AUDIO_BITSIZE(lFormat) / 8;
    // The mixer converts to the output format on loading, so the output's byte rate applies: 44100
    // * 2 channels * 2 bytes is 176400 a second, and 352800 bytes last 2.0 s. Without a valid spec
    // the length stays 0.0.
    lSound->mLength = static_cast<double>(lChunk->alen) / (static_cast<double>(lFrequency) * lChannels * lBytes);
  }
  mCache[lKey] = lSound;
  return lSound;
}

MixerAudio::Voice MixerAudio::Play(const std::shared_ptr<Sound>& aSound, bool aLoop, float aVolume) {
  if (!mOpen || !aSound || aSound->mChunk == nullptr) return {};
  auto* lChunk = static_cast<Mix_Chunk*>(aSound->mChunk);
  int lChannel = Mix_PlayChannel(-1, lChunk, aLoop ? -1 : 0);
  if (lChannel < 0) {
    // Every channel is busy: add as many again.
    const int lCount = Mix_AllocateChannels(static_cast<int>(mSerials.size()) * 2);
    // Growing keeps the existing serials, so voices already playing remain valid.
    mSerials.resize(static_cast<std::size_t>(lCount), 0);
    mChannelSounds.resize(static_cast<std::size_t>(lCount));
    lChannel = Mix_PlayChannel(-1, lChunk, aLoop ? -1 : 0);
  }
  if (lChannel < 0 || static_cast<std::size_t>(lChannel) >= mSerials.size()) {
    Log::Error(std::string("MixerAudio.Play(): ") + Mix_GetError());
    return {};
  }
  Mix_Volume(lChannel, Volume(aVolume));
  const auto lIndex = static_cast<std::size_t>(lChannel);
  // The new serial cuts off older voices of this channel: {3, 5} stops matching once channel 3
  // holds 9.
  mSerials[lIndex] = ++mNextSerial;
  // Keeps the chunk alive while the mixer reads it, even if the caller drops the sound. It is held
  // until the channel is reused or the mixer closes, not just until the play ends.
  mChannelSounds[lIndex] = aSound;
  return {lChannel, mSerials[lIndex]};
}

// Still true after the play has ended, as long as the channel has not been reused; IsPlaying and
// IsPaused therefore ask the mixer as well.
bool MixerAudio::Owns(Voice aVoice) const {
  return mOpen && aVoice.mChannel >= 0 && static_cast<std::size_t>(aVoice.mChannel) < mSerials.size() &&
         mSerials[static_cast<std::size_t>(aVoice.mChannel)] == aVoice.mSerial;
}

void MixerAudio::Stop(Voice aVoice) {
  if (Owns(aVoice)) Mix_HaltChannel(aVoice.mChannel);
}

void MixerAudio::Pause(Voice aVoice) {
  if (Owns(aVoice)) Mix_Pause(aVoice.mChannel);
}

void MixerAudio::Resume(Voice aVoice) {
  if (Owns(aVoice)) Mix_Resume(aVoice.mChannel);
}

void MixerAudio::SetVolume(Voice aVoice, float aVolume) {
  if (Owns(aVoice)) Mix_Volume(aVoice.mChannel, Volume(aVolume));
}

void MixerAudio::FinishAfter(Voice aVoice, double aSeconds) {
  if (!Owns(aVoice)) return;
  // At least 1 ms, because zero would set no end at all: 0.25 s gives 250, 0.0 gives 1.
  Mix_ExpireChannel(aVoice.mChannel, std::max(1, static_cast<int>(std::lround(aSeconds * 1000.0))));
}

void MixerAudio::CancelFinish(Voice aVoice) {
  if (Owns(aVoice)) Mix_ExpireChannel(aVoice.mChannel, -1);
}

bool MixerAudio::IsPlaying(Voice aVoice) const {
  // SDL_mixer counts a paused channel as playing, so the pause must be asked for separately.
  return Owns(aVoice) && Mix_Playing(aVoice.mChannel) != 0 && Mix_Paused(aVoice.mChannel) == 0;
}

bool MixerAudio::IsPaused(Voice aVoice) const {
  return Owns(aVoice) && Mix_Playing(aVoice.mChannel) != 0 && Mix_Paused(aVoice.mChannel) != 0;
}

int MixerAudio::PlayingCount() const {
  int lCount = 0;
  for (std::size_t lChannel = 0; lChannel < mSerials.size(); ++lChannel) {
    // Pairs each channel with its own current serial, so the ownership test passes and the mixer's
    // state decides.
    if (IsPlaying({static_cast<int>(lChannel), mSerials[lChannel]})) ++lCount;
  }
  return lCount;
}

void MixerAudio::StopAll() {
  if (mOpen) Mix_HaltChannel(-1);
}

}  // namespace platform
