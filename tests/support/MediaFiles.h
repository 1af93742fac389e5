#pragma once

// Sound and video files for tests: real ones made by sox and ffmpeg, and WAV and Ogg bytes built to
// the byte for the faults no encoder writes.

#include <filesystem>
#include <string>

namespace test {

enum class Encoder { Sox, Ffmpeg };

// A sine tone; the file's extension picks the container (.wav PCM, .ogg Vorbis).
struct Tone {
  double mSeconds = 1.0;
  int mRate = 44100;
  int mChannels = 1;
  int mFrequency = 440;
  // sox's sample options ("-b 16", "-e floating-point -b 32"); empty for sox's own choice.
  std::string mSoxSamples = {};
  // ffmpeg writes 16-bit PCM and libvorbis: another encoder's headers than sox's.
  Encoder mEncoder = Encoder::Sox;
};
bool MakeTone(const std::filesystem::path& aFile, const Tone& aTone);

// A video made by ffmpeg; the container follows the file's extension.
struct Video {
  double mSeconds = 1.0;
  int mRate = 25;
  int mWidth = 64;
  int mHeight = 48;
  // One colour all over ("red"); empty for ffmpeg's moving test pattern.
  std::string mColour = {};
  // A 440 Hz sound track beside the picture.
  bool mSound = false;
  std::string mCodec = "libx264";
  std::string mPixelFormat = "yuv420p";
  // More of ffmpeg's output options ("-movflags +faststart").
  std::string mOptions = {};
};
bool MakeVideo(const std::filesystem::path& aFile, const Video& aVideo);

// An episode's video whose length tests count on: 10 seconds (64 x 48, 25 frames a second, with
// sound), made once per test process. The app's own videos are lessons, as long as their narration.
constexpr double kEpisodeClipSeconds = 10.0;
const std::filesystem::path& EpisodeClip();

// Little-endian integers, as RIFF and Ogg store them.
std::string Le16(unsigned aValue);
std::string Le32(unsigned aValue);
// A RIFF chunk whose header claims aSize bytes (more than aBody in a file that was cut off), padded to even.
std::string RiffChunk(const std::string& aId, const std::string& aBody, unsigned aSize);
// A "fmt " chunk of integer PCM.
std::string PcmFormatChunk(unsigned aChannels, unsigned aRate, unsigned aBits);
// A whole WAV file around aChunks.
std::string WavFile(const std::string& aChunks);
// aSeconds of silence as a mono 16-bit PCM WAV file at 8 kHz.
std::string SilentWav(double aSeconds);
// The first page of an Ogg stream holding one packet of under 255 bytes. Its checksum is left 0: the
// reader does not check it.
std::string OggFirstPage(const std::string& aPacket);

}  // namespace test
