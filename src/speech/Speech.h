#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Services.h"
#include "platform/media/AudioDevice.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace app {

// Reads texts aloud: any screen asks it to say a text and it plays that text's voice file
// (VoiceKey: made at set-up, found by the text) on the engine's sound output, writing a `speak`
// trace line for each text as its voice starts. One voice at a time: what is asked last cuts what is being
// said. While a voice speaks, the sources given to Duck (music, ticking) are lowered. Speaking never
// holds anything up: taps and play go on while a voice speaks. With reading aloud off (the
// readAloud setting, --read-aloud) nothing is said.
//
//   Speech::Get(*GetEngine()).Speak("Well done!");
//
// One per engine, made on first use.
class Speech : public platform::Service, public platform::FrameSystem {
public:
  // Told the index of the part that starts to sound, then -1 once the last has ended or the
  // speech was cut or stopped.
  using PartCallback = std::function<void(int aPart)>;

  explicit Speech(platform::Engine& aEngine);
  ~Speech() override;

  static Speech& Get(platform::Engine& aEngine) { return platform::Services::Get<Speech>(aEngine); }

  // Says aTexts one after another, cutting what was being said (but not what SpeakSoon was asked
  // this frame, which follows them). A text without words (only
  // pictures) is skipped; one without a voice file is skipped with an error naming the file.
  void SpeakInTurn(std::vector<std::string> aTexts, PartCallback aOnPart = {});
  void Speak(std::string_view aText) { SpeakInTurn({std::string(aText)}); }
  // Says aTexts at the end of this frame's animation stage, after whatever else was asked in the
  // same frame (texts that appear together are read in turn, in the order they were asked: a
  // question read in this frame is followed, not cut, by a panel that opened with it); skipped if
  // aBy is hidden or gone by then. aFirst puts the texts before those not asked first; aWaits lets
  // what is being said end first (when only texts that wait were asked), instead of cutting it.
  void SpeakSoon(platform::Component& aBy, std::vector<std::string> aTexts, bool aFirst = false, bool aWaits = false);
  // Ends what is being said and what was to be said soon.
  void Stop();
  bool IsSpeaking() const;
  // The text being said now ("" when silent).
  const std::string& CurrentText() const;

  // Reading aloud is on (Settings::ReadAloud()).
  bool IsEnabled() const;

  // Lowers aSource to kDuckGain of its volume while a voice speaks, from now until it goes.
  void Duck(platform::AudioSource& aSource);
  static constexpr float kDuckGain = 0.3f;

  void RunStage(platform::FrameStage aStage) override;

private:
  struct Soon {
    platform::Ref<platform::Component> mBy;
    std::vector<std::string> mTexts;
    bool mFirst = false;
    bool mWaits = false;
  };
  // Starts the next part that has a voice; false when none is left.
  bool StartNext();
  void Finish();
  void SetDucked(bool aDucked);
  std::shared_ptr<platform::AudioClip> Voice(const std::string& aFile, const std::string& aText);
  platform::AudioDevice* Device() const;

  platform::Engine& mEngine;
  std::int64_t mStartedFrame = -1;
  std::vector<std::string> mParts;
  std::size_t mNext = 0;
  int mCurrentPart = -1;
  std::string mCurrentText;
  platform::AudioDevice::Voice mVoice = 0;
  PartCallback mOnPart;
  bool mDucked = false;
  std::vector<platform::Ref<platform::AudioSource>> mDuckedSources;
  std::vector<Soon> mSoon;
  std::unordered_map<std::string, std::shared_ptr<platform::AudioClip>> mClips;  // by file; null: missing
};

}  // namespace app
