#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/Asset.h"

namespace platform {

// A sound file (WAV or Ogg Vorbis). Only what playback and timing need is read here: the format,
// the sample rate, the channel count and the length; the sound backend decodes the samples itself.
class AudioClip : public Asset {
public:
  static constexpr const char* kAssetName = "an audio clip";
  enum class Format { Wav, OggVorbis };

  // Reads the header of aFile; null with aError saying what is wrong when it is not a usable sound.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& aFile, std::string& aError);

  Format GetFormat() const { return mFormat; }
  int SampleRate() const { return mSampleRate; }
  int Channels() const { return mChannels; }
  // Sample frames (one sample per channel) and seconds.
  std::int64_t SampleFrames() const { return mSampleFrames; }
  double Length() const { return mSampleRate > 0 ? static_cast<double>(mSampleFrames) / mSampleRate : 0.0; }

  // A clip made in code (tests, generated sounds): no file behind it.
  static std::shared_ptr<AudioClip> Make(std::string aName, int aSampleRate, int aChannels, std::int64_t aSampleFrames,
                                         Format aFormat = Format::Wav);

private:
  Format mFormat = Format::Wav;
  int mSampleRate = 0;
  int mChannels = 0;
  std::int64_t mSampleFrames = 0;
};

// The header readers, for the loader and its tests. Each fills the clip's numbers or returns false
// with aError set.
struct AudioHeader {
  AudioClip::Format mFormat = AudioClip::Format::Wav;
  int mSampleRate = 0;
  int mChannels = 0;
  std::int64_t mSampleFrames = 0;
};
bool ReadWavHeader(const std::filesystem::path& aFile, AudioHeader& aOut, std::string& aError);
bool ReadOggVorbisHeader(const std::filesystem::path& aFile, AudioHeader& aOut, std::string& aError);

}  // namespace platform
