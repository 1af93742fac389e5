/*
 * Makes media for tests in two ways. MakeTone() and MakeVideo() put together an ffmpeg or sox
 * command line and hand it to Make(), which runs it and reports a failure to the test. The other
 * functions return bytes and touch no disk: Le16() and Le32() feed RiffChunk(), whose chunks
 * WavFile() wraps, and SilentWav() joins them into a complete file.
 */
#include "support/MediaFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/Harness.h"
#include "support/Process.h"

namespace test {
namespace {

// Keeps spaces and shell characters in the path from being interpreted; the path must hold no
// single quote itself.
std::string Quoted(const std::filesystem::path& aPath) { return "'" + aPath.string() + "'"; }

// The tool's output goes into the failure, so a missing encoder says which.
bool Make(const std::filesystem::path& aFile, const std::string& aCommand) {
  std::filesystem::create_directories(aFile.parent_path());
  const CommandResult lResult = RunCommand(aCommand);
  if (lResult.mExit == 0 && std::filesystem::exists(aFile)) return true;
  ADD_FAILURE() << aFile.string() << ": " << aCommand << " failed:\n" << lResult.mOutput;
  return false;
}

}  // namespace

bool MakeTone(const std::filesystem::path& aFile, const Tone& aTone) {
  const std::string lSeconds = std::to_string(aTone.mSeconds);
  if (aTone.mEncoder == Encoder::Ffmpeg) {
    const std::string lCodec = aFile.extension() == ".ogg" ? "libvorbis" : "pcm_s16le";
    // -nostdin keeps ffmpeg off the test's input, and -y overwrites an existing file instead of
    // asking.
    return Make(aFile, "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=" + std::to_string(aTone.mFrequency) +
                           ":duration=" + lSeconds + ":sample_rate=" + std::to_string(aTone.mRate) + " -ac " +
                           std::to_string(aTone.mChannels) + " -c:a " + lCodec + " " + Quoted(aFile));
  }
  // sox applies the options between -n (no input file) and the file name to the output, and reads
  // the effect after the name, so the order matters.
  return Make(aFile, "sox -n -r " + std::to_string(aTone.mRate) + " -c " + std::to_string(aTone.mChannels) + " " +
                         aTone.mSoxSamples + " " + Quoted(aFile) + " synth " + lSeconds + " sine " +
                         std::to_string(aTone.mFrequency));
}

bool MakeVideo(const std::filesystem::path& aFile, const Video& aVideo) {
  const std::string lSeconds = std::to_string(aVideo.mSeconds);
  // Gives "testsrc=size=64x48:rate=25:..." without a colour and
  // "color=c=red:size=64x48:rate=25:..." with red.
  const std::string lPicture = (aVideo.mColour.empty() ? "testsrc=" : "color=c=" + aVideo.mColour + ":") +
                               "size=" + std::to_string(aVideo.mWidth) + "x" + std::to_string(aVideo.mHeight) +
                               ":rate=" + std::to_string(aVideo.mRate) + ":duration=" + lSeconds;
  std::string lCommand = "ffmpeg -nostdin -v error -y -f lavfi -i " + lPicture;
  if (aVideo.mSound) lCommand += " -f lavfi -i sine=frequency=440:duration=" + lSeconds;
  lCommand += " -c:v " + aVideo.mCodec + " -pix_fmt " + aVideo.mPixelFormat;
  if (aVideo.mSound) lCommand += " -c:a aac -shortest";
  // ffmpeg applies options to the file that follows them, so these must come before the output
  // name.
  if (!aVideo.mOptions.empty()) lCommand += " " + aVideo.mOptions;
  return Make(aFile, lCommand + " " + Quoted(aFile));
}

const std::filesystem::path& EpisodeClip() {
  // Must stand before lClip, whose initialiser writes into this folder.
  static const TempDir lFolder;
  static const std::filesystem::path lClip = [] {
    const std::filesystem::path lFile = lFolder / "episode.mp4";
    // Callers get a bare path with no way to learn of a failure, so the process ends here.
    if (!MakeVideo(lFile, {.mSeconds = kEpisodeClipSeconds, .mSound = true})) std::abort();  // ffmpeg: see scripts/setup
    return lFile;
  }();
  return lClip;
}

// The low byte comes first: 0x1234 gives 34 12. Bits above the sixteenth are dropped.
std::string Le16(unsigned aValue) { return {static_cast<char>(aValue & 0xFF), static_cast<char>((aValue >> 8) & 0xFF)}; }

std::string Le32(unsigned aValue) { return Le16(aValue & 0xFFFF) + Le16(aValue >> 16); }

std::string RiffChunk(const std::string& aId, const std::string& aBody, unsigned aSize) {
  // The padding byte is not counted in the size field: an honest 3-byte body says 3 and takes 12
  // bytes with its header.
  return aId + Le32(aSize) + aBody + (aBody.size() % 2 == 1 ? std::string(1, '\0') : std::string());
}

std::string PcmFormatChunk(unsigned aChannels, unsigned aRate, unsigned aBits) {
  // Bytes for one sample of every channel: 16-bit stereo gives 4, and so 176400 bytes a second at
  // 44100 Hz.
  const unsigned lFrameBytes = aChannels * aBits / 8;
  return RiffChunk("fmt ", Le16(1) + Le16(aChannels) + Le32(aRate) + Le32(aRate * lFrameBytes) + Le16(lFrameBytes) + Le16(aBits),
                   16);
}

std::string WavFile(const std::string& aChunks) {
  // The size counts "WAVE" and the chunks, but not "RIFF" or the size field itself.
  return "RIFF" + Le32(static_cast<unsigned>(aChunks.size() + 4)) + "WAVE" + aChunks;
}

std::string SilentWav(double aSeconds) {
  // Cut to whole samples before doubling, so no sample is split: 0.5 seconds gives 4000 samples,
  // 8000 bytes.
  const unsigned lDataBytes = static_cast<unsigned>(aSeconds * 8000.0) * 2;
  return WavFile(PcmFormatChunk(1, 8000, 16) + RiffChunk("data", std::string(lDataBytes, '\0'), lDataBytes));
}

// The segment table has a single entry, the packet's length. An entry of 255 would mean that the
// packet goes on, hence the limit.
std::string OggFirstPage(const std::string& aPacket) {
  // Version 0, "beginning of stream", then granule position, serial number, page number and checksum.
  return "OggS" + std::string(1, '\0') + std::string(1, '\2') + std::string(20, '\0') + std::string(1, '\1') +
         std::string(1, static_cast<char>(aPacket.size())) + aPacket;
}

}  // namespace test
