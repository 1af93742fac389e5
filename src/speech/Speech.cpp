#include "speech/Speech.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/device/Settings.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "speech/SpeechPattern.h"
#include "speech/VoiceKey.h"

namespace app {

Speech::Speech(platform::Engine& aEngine) : mEngine(aEngine) {}

Speech::~Speech() {
  // The sound output is a service of the same engine and may already be gone: only let go.
  mVoice = 0;
}

platform::AudioDevice* Speech::Device() const { return platform::Services::Find<platform::AudioDevice>(&mEngine); }

bool Speech::IsEnabled() const { return platform::Services::Get<platform::Settings>(mEngine).ReadAloud(); }

std::shared_ptr<platform::AudioClip> Speech::Voice(const std::string& aFile, const std::string& aText) {
  if (auto lIt = mClips.find(aFile); lIt != mClips.end()) return lIt->second;
  std::string lError;
  std::shared_ptr<platform::AudioClip> lClip = platform::AudioClip::Load(mEngine.ContentFolder() / aFile, lError);
  if (lClip) {
    lClip->SetSource(aFile, mEngine.ContentFolder() / aFile);
  } else {
    // Once per file: a missing voice is a set-up fault, not something to repeat every time.
    platform::Log::Error("Speech.Speak(): no voice for \"" + aText + "\": " + (mEngine.ContentFolder() / aFile).string() +
                         ": " + lError + " (scripts/make-voices makes the voices)");
  }
  mClips.emplace(aFile, lClip);
  return lClip;
}

void Speech::SpeakInTurn(std::vector<std::string> aTexts, PartCallback aOnPart) {
  // What opened earlier in this frame is still to be read after these texts: a button that says its
  // word as it moves on to the next screen is followed by that screen, whichever ran first.
  std::vector<Soon> lSoon = std::move(mSoon);
  Stop();
  mSoon = std::move(lSoon);
  if (!IsEnabled()) return;
  mParts = std::move(aTexts);
  mNext = 0;
  mOnPart = std::move(aOnPart);
  mStartedFrame = mEngine.FrameCount();
  if (!StartNext()) Finish();
}

void Speech::SpeakSoon(platform::Component& aBy, std::vector<std::string> aTexts, bool aFirst, bool aWaits) {
  if (!IsEnabled()) return;
  mSoon.push_back({platform::Ref<platform::Component>(&aBy), std::move(aTexts), aFirst, aWaits});
}

bool Speech::StartNext() {
  platform::AudioDevice* lDevice = Device();
  while (mNext < mParts.size()) {
    const std::size_t lIndex = mNext++;
    const std::string lSpoken = VoiceKey::SpokenForm(mParts[lIndex]);
    if (lSpoken.empty()) continue;
    if (auto lInParts = SpeechPattern::PartsOf(lSpoken); lInParts && !(lInParts->size() == 1 && lInParts->front() == lSpoken)) {
      // "7 of 8 right!" is said as "7", "of", "8", "right!", each with its voice.
      mParts.erase(mParts.begin() + static_cast<std::ptrdiff_t>(lIndex));
      mParts.insert(mParts.begin() + static_cast<std::ptrdiff_t>(lIndex), lInParts->begin(), lInParts->end());
      mNext = lIndex;
      continue;
    }
    const std::string lFile = VoiceKey::File(lSpoken);
    std::shared_ptr<platform::AudioClip> lClip = Voice(lFile, lSpoken);
    if (!lClip) continue;
    if (lDevice != nullptr) mVoice = lDevice->Play({lClip, nullptr, 1.0f, false, true});
    mCurrentPart = static_cast<int>(lIndex);
    mCurrentText = lSpoken;
    platform::Trace::Write("speak", {{"text", lSpoken}, {"file", lFile}});
    SetDucked(true);
    // Called last: a callback may speak anew, which ends this speech.
    if (mOnPart) {
      const PartCallback lOnPart = mOnPart;
      lOnPart(mCurrentPart);
    }
    return true;
  }
  return false;
}

void Speech::Finish() {
  mParts.clear();
  mNext = 0;
  mCurrentPart = -1;
  mCurrentText.clear();
  mVoice = 0;
  SetDucked(false);
  if (PartCallback lOnPart = std::move(mOnPart)) {
    mOnPart = nullptr;
    lOnPart(-1);
  }
}

void Speech::Stop() {
  mSoon.clear();
  if (mVoice != 0) {
    if (platform::AudioDevice* lDevice = Device()) lDevice->Stop(mVoice);
  }
  if (mVoice != 0 || mOnPart || !mParts.empty()) Finish();
}

bool Speech::IsSpeaking() const {
  const platform::AudioDevice* lDevice = Device();
  return mVoice != 0 && lDevice != nullptr && lDevice->IsAlive(mVoice);
}

const std::string& Speech::CurrentText() const {
  static const std::string kNone;
  return IsSpeaking() ? mCurrentText : kNone;
}

void Speech::Duck(platform::AudioSource& aSource) {
  std::erase_if(mDuckedSources, [](const platform::Ref<platform::AudioSource>& aRef) { return !aRef; });
  for (const auto& lSource : mDuckedSources) {
    if (lSource.Get() == &aSource) return;
  }
  mDuckedSources.emplace_back(&aSource);
  if (mDucked) aSource.SetDuck(kDuckGain);
}

void Speech::SetDucked(bool aDucked) {
  if (mDucked == aDucked) return;
  mDucked = aDucked;
  for (const auto& lSource : mDuckedSources) {
    if (lSource) lSource->SetDuck(aDucked ? kDuckGain : 1.0f);
  }
}

void Speech::RunStage(platform::FrameStage aStage) {
  if (aStage != platform::FrameStage::Animation) return;
  // Turned off meanwhile (a grown-up's choice): what is being said stops too.
  if ((mCurrentPart >= 0 || !mSoon.empty()) && !IsEnabled()) {
    Stop();
    return;
  }
  if (!mSoon.empty()) {
    std::stable_partition(mSoon.begin(), mSoon.end(), [](const Soon& aSoon) { return aSoon.mFirst; });
    std::vector<std::string> lTexts;
    bool lAllWait = true;
    for (Soon& lSoon : mSoon) {
      if (!lSoon.mBy || !lSoon.mBy->IsShown()) continue;
      lAllWait = lAllWait && lSoon.mWaits;
      for (std::string& lText : lSoon.mTexts) lTexts.push_back(std::move(lText));
    }
    mSoon.clear();
    const bool lJoins = mCurrentPart >= 0 && (mStartedFrame == mEngine.FrameCount() || lAllWait);
    if (!lTexts.empty() && lJoins) {
      for (std::string& lText : lTexts) mParts.push_back(std::move(lText));
    } else if (!lTexts.empty()) {
      SpeakInTurn(std::move(lTexts));
      return;
    }
  }
  if (mCurrentPart >= 0 && !IsSpeaking()) {
    mVoice = 0;
    if (!StartNext()) Finish();
  }
}

}  // namespace app
