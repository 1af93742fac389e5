#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The sound output of the desktop backend, through SDL_mixer: every play gets a mixer channel of its
// own, so any number of one-shots sound at once beside looping music.
//
// Without a usable sound device the output opens SDL's dummy driver instead (sounds then play in
// silence, in real time) and says so once in the log. One output is open at a time in a process.
class MixerAudio {
public:
  // A decoded sound (WAV or OGG), shared by every play of it.
  class Sound {
  public:
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    double Length() const { return mLength; }

  private:
    friend class MixerAudio;
    Sound() = default;
    void* mChunk = nullptr;  // Mix_Chunk
    double mLength = 0.0;
  };

  // One play of a sound. A voice whose channel has been given to a later play no longer refers to it.
  struct Voice {
    int mChannel = -1;
    std::uint64_t mSerial = 0;
    explicit operator bool() const { return mChannel >= 0; }
  };

  MixerAudio();
  ~MixerAudio();
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool IsOpen() const { return mOpen; }
  // True when no sound device could be opened and the dummy driver is in use.
  bool IsDummy() const { return mDummy; }
  const std::string& DriverName() const { return mDriver; }

  // Decodes a file (cached while any holder keeps it); null and an error logged when it cannot.
  std::shared_ptr<Sound> Load(const std::filesystem::path& aFile);

  // Starts a play on a channel of its own; an empty voice when it cannot.
  Voice Play(const std::shared_ptr<Sound>& aSound, bool aLoop, float aVolume = 1.0f);
  void Stop(Voice aVoice);
  void Pause(Voice aVoice);
  void Resume(Voice aVoice);
  void SetVolume(Voice aVoice, float aVolume);  // 0..1
  // Ends the voice aSeconds from now (a looping one at the end of its current round).
  void FinishAfter(Voice aVoice, double aSeconds);
  // Takes back a FinishAfter: the voice plays on (round after round when looping).
  void CancelFinish(Voice aVoice);
  // Sounding now: started, not finished, not stopped and not paused.
  bool IsPlaying(Voice aVoice) const;
  bool IsPaused(Voice aVoice) const;
  // Voices sounding now.
  int PlayingCount() const;
  void StopAll();

private:
  bool Owns(Voice aVoice) const;

  bool mOpen = false;
  bool mDummy = false;
  std::string mDriver;
  std::vector<std::uint64_t> mSerials;                  // per channel: the serial of its last play
  std::vector<std::shared_ptr<Sound>> mChannelSounds;   // per channel: what it plays (kept alive)
  std::uint64_t mNextSerial = 0;
  std::map<std::string, std::weak_ptr<Sound>> mCache;
};

}  // namespace platform
