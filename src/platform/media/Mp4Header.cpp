/*
 * Reads frame count, rate, length and picture size straight from the box structure of an MP4 file,
 * without a media library. ReadMovieBox walks the top-level boxes on disk and loads only the moov
 * payload; Children, Find and Descend then walk the nested boxes as views into that buffer, which
 * must outlive them. Read judges the first video track and answers only when its tables agree and
 * its frames all last equally long. Other files are refused with a reason, so that a caller can
 * turn to a fuller reader.
 */
#include "platform/media/Mp4Header.h"

#include <cstdint>
#include <fstream>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Larger than any header of a short clip (a sample table is a few bytes a frame); a file that claims
// more is left to the library.
constexpr std::uint64_t kMaxMovieBox = 64ull * 1024 * 1024;

// MP4 stores numbers with the highest byte first, so 00 00 03 E8 is 1000. Shifting bytes together
// works on any host byte order and at any alignment.
std::uint32_t Be32(const std::uint8_t* aBytes) {
  return (std::uint32_t{aBytes[0]} << 24) | (std::uint32_t{aBytes[1]} << 16) | (std::uint32_t{aBytes[2]} << 8) | aBytes[3];
}
std::uint64_t Be64(const std::uint8_t* aBytes) { return (std::uint64_t{Be32(aBytes)} << 32) | Be32(aBytes + 4); }

// One box inside a buffer: its type and its payload (after the size, type and any 64-bit size).
struct Box {
  // The type and data point into the parsed buffer and own nothing.
  std::string_view mType;
  const std::uint8_t* mData = nullptr;
  std::size_t mSize = 0;
};

// The boxes directly inside a payload, in order; nullopt when one runs past the end.
std::optional<std::vector<Box>> Children(const std::uint8_t* aData, std::size_t aSize) {
  std::vector<Box> lBoxes;
  std::size_t lOffset = 0;
  while (lOffset < aSize) {
    // Size and type take 8 bytes, so a shorter remainder cannot be a box and fails the whole
    // payload.
    if (aSize - lOffset < 8) return std::nullopt;
    std::uint64_t lBoxSize = Be32(aData + lOffset);
    std::size_t lHeader = 8;
    // A size of 1 says that the real size follows the type in 64 bits; 0 says that the box fills
    // the rest of the payload.
    if (lBoxSize == 1) {
      if (aSize - lOffset < 16) return std::nullopt;
      lBoxSize = Be64(aData + lOffset + 8);
      lHeader = 16;
    } else if (lBoxSize == 0) {
      lBoxSize = aSize - lOffset;
    }
    // The size includes the header, so a smaller one would make the payload size below wrap
    // around. Comparing with the bytes left, instead of adding to lOffset, cannot overflow. Each
    // accepted box moves lOffset by at least 8, so the loop ends.
    if (lBoxSize < lHeader || lBoxSize > aSize - lOffset) return std::nullopt;
    lBoxes.push_back({std::string_view(reinterpret_cast<const char*>(aData + lOffset + 4), 4), aData + lOffset + lHeader,
                      static_cast<std::size_t>(lBoxSize) - lHeader});
    lOffset += static_cast<std::size_t>(lBoxSize);
  }
  return lBoxes;
}

// Returns the first match. The pointer goes into aBoxes and is valid only as long as that vector.
const Box* Find(const std::vector<Box>& aBoxes, std::string_view aType) {
  for (const Box& lBox : aBoxes) {
    if (lBox.mType == aType) return &lBox;
  }
  return nullptr;
}

// The box at aPath under aBox ("mdia/minf/stbl"), or nullopt.
std::optional<Box> Descend(const Box& aBox, std::initializer_list<std::string_view> aPath) {
  Box lBox = aBox;
  for (std::string_view lType : aPath) {
    const auto lChildren = Children(lBox.mData, lBox.mSize);
    if (!lChildren) return std::nullopt;
    const Box* lFound = Find(*lChildren, lType);
    if (lFound == nullptr) return std::nullopt;
    // Copied out before lChildren is destroyed at the end of the round; the copied views still
    // point into the movie buffer.
    lBox = *lFound;
  }
  return lBox;
}

// The movie box's payload, read from the file (it may come after the media data, which is skipped).
bool ReadMovieBox(const std::filesystem::path& aFile, std::vector<std::uint8_t>& aOut, std::string& aWhy) {
  std::ifstream lIn(aFile, std::ios::binary);
  if (!lIn) {
    aWhy = "cannot open " + aFile.string();
    return false;
  }
  std::error_code lError;
  const std::uint64_t lFileSize = std::filesystem::file_size(aFile, lError);
  if (lError) {
    aWhy = "cannot read the size of " + aFile.string();
    return false;
  }
  std::uint64_t lOffset = 0;
  bool lFirst = true;
  // lOffset never passes lFileSize, because a box larger than the rest is refused below; the
  // subtractions therefore cannot wrap. Each break ends in the message after the loop.
  while (lOffset + 8 <= lFileSize) {
    std::uint8_t lHeader[16];
    lIn.seekg(static_cast<std::streamoff>(lOffset));
    if (!lIn.read(reinterpret_cast<char*>(lHeader), 8)) break;
    std::uint64_t lBoxSize = Be32(lHeader);
    std::uint64_t lHeaderSize = 8;
    if (lBoxSize == 1) {
      if (!lIn.read(reinterpret_cast<char*>(lHeader + 8), 8)) break;
      lBoxSize = Be64(lHeader + 8);
      lHeaderSize = 16;
    } else if (lBoxSize == 0) {
      lBoxSize = lFileSize - lOffset;
    }
    const std::string_view lType(reinterpret_cast<const char*>(lHeader + 4), 4);
    // Checked on the first box only, before its size is used, so that other kinds of file are
    // turned away at once.
    if (lFirst && lType != "ftyp") {
      aWhy = aFile.string() + " is not an MP4 file";
      return false;
    }
    lFirst = false;
    if (lBoxSize < lHeaderSize || lBoxSize > lFileSize - lOffset) break;
    // A fragmented file keeps frame tables in its fragments, so the movie box alone would not give
    // the full count.
    if (lType == "moof") {
      aWhy = aFile.string() + " is a fragmented MP4 file";
      return false;
    }
    if (lType == "moov") {
      // Tested before the resize, so that a size taken from the file cannot ask for more memory
      // than the limit.
      if (lBoxSize - lHeaderSize > kMaxMovieBox) {
        aWhy = "the header of " + aFile.string() + " is larger than it reads";
        return false;
      }
      aOut.resize(static_cast<std::size_t>(lBoxSize - lHeaderSize));
      if (!lIn.read(reinterpret_cast<char*>(aOut.data()), static_cast<std::streamsize>(aOut.size()))) break;
      return true;
    }
    lOffset += lBoxSize;
  }
  aWhy = aFile.string() + " has no whole MP4 header";
  return false;
}

}  // namespace

bool Mp4Header::Read(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aWhy) {
  std::vector<std::uint8_t> lMovie;
  if (!ReadMovieBox(aFile, lMovie, aWhy)) return false;
  const auto lBoxes = Children(lMovie.data(), lMovie.size());
  if (!lBoxes) {
    aWhy = "the header of " + aFile.string() + " is cut short";
    return false;
  }
  // The walk over the file stops at moov and misses fragments behind it; mvex inside the movie box
  // announces them.
  if (Find(*lBoxes, "mvex") != nullptr) {
    aWhy = aFile.string() + " is a fragmented MP4 file";
    return false;
  }
  for (const Box& lTrack : *lBoxes) {
    if (lTrack.mType != "trak") continue;
    // The handler type tells video tracks from sound and others. The first video track decides the
    // result: a problem in it ends the read, and later tracks are not tried.
    const auto lHandler = Descend(lTrack, {"mdia", "hdlr"});
    // version and flags, pre_defined, then the handler type
    if (!lHandler || lHandler->mSize < 12 || std::string_view(reinterpret_cast<const char*>(lHandler->mData + 8), 4) != "vide") continue;
    const auto lMediaHeader = Descend(lTrack, {"mdia", "mdhd"});
    const auto lTimes = Descend(lTrack, {"mdia", "minf", "stbl", "stts"});
    const auto lSizes = Descend(lTrack, {"mdia", "minf", "stbl", "stsz"});
    const auto lDescriptions = Descend(lTrack, {"mdia", "minf", "stbl", "stsd"});
    if (!lMediaHeader || !lTimes || !lSizes || !lDescriptions) {
      aWhy = "the video track of " + aFile.string() + " lacks a part of its header";
      return false;
    }
    const std::uint8_t lVersion = lMediaHeader->mSize > 0 ? lMediaHeader->mData[0] : 0;
    // Version 1 has two 64-bit times before the timescale, 4 + 8 + 8 = 20; version 0 has 32-bit
    // ones, 4 + 4 + 4 = 12.
    const std::size_t lTimescaleAt = lVersion == 1 ? 20 : 12;
    // These sizes cover the fixed offsets read below: the sample count ends at byte 12 of stsz,
    // the entry count at byte 8 of stts, and the height at byte 44 of stsd.
    if (lMediaHeader->mSize < lTimescaleAt + 4 || lSizes->mSize < 12 || lTimes->mSize < 8 || lDescriptions->mSize < 8 + 8 + 28) {
      aWhy = "the video track of " + aFile.string() + " has a header cut short";
      return false;
    }
    const std::uint32_t lTimescale = Be32(lMediaHeader->mData + lTimescaleAt);
    const std::uint32_t lFrames = Be32(lSizes->mData + 8);
    const std::uint32_t lEntries = Be32(lTimes->mData + 4);
    // Dividing the payload by the 8 bytes of an entry avoids an overflow from multiplying a large
    // lEntries. With at least one entry proven present, lDelta can be read.
    if (lTimescale == 0 || lFrames == 0 || lEntries == 0 || (lTimes->mSize - 8) / 8 < lEntries) {
      aWhy = "the video track of " + aFile.string() + " has no frames";
      return false;
    }
    // Frames that all last as long give the rate exactly; libavformat then says the same.
    const std::uint32_t lDelta = Be32(lTimes->mData + 12);
    std::uint64_t lCounted = 0;
    // An entry is a frame count and a duration. Several entries pass if their durations match: 10
    // frames of 512 and 20 of 512 count as 30. The 64-bit sum keeps large counts from wrapping.
    for (std::uint32_t lEntry = 0; lEntry < lEntries; ++lEntry) {
      const std::uint8_t* lAt = lTimes->mData + 8 + 8 * static_cast<std::size_t>(lEntry);
      if (Be32(lAt + 4) != lDelta) {
        aWhy = "the frames of " + aFile.string() + " do not all last as long";
        return false;
      }
      lCounted += Be32(lAt);
    }
    // A zero duration would also make the division for the frame rate fail.
    if (lDelta == 0 || lCounted != lFrames) {
      aWhy = "the frame times of " + aFile.string() + " do not match its frames";
      return false;
    }
    // The first sample description: its size and type, 6 reserved bytes, the data reference index,
    // 16 bytes of pre-defined and reserved fields, then the width and height.
    const std::uint8_t* lVisual = lDescriptions->mData + 8 + 8 + 24;
    // With a timescale of 15360 and 512 units a frame the divisor is 512 and the rate 30 / 1; 90
    // frames then last 3 s.
    const std::uint32_t lDivisor = std::gcd(lTimescale, lDelta);
    aOut.mFrameCount = lFrames;
    aOut.mFrameRate = static_cast<double>(lTimescale / lDivisor) / static_cast<double>(lDelta / lDivisor);
    aOut.mLength = static_cast<double>(lFrames) / aOut.mFrameRate;
    // Width and height are 16-bit numbers, high byte first: 07 80 is 1920.
    aOut.mWidth = (lVisual[0] << 8) | lVisual[1];
    aOut.mHeight = (lVisual[2] << 8) | lVisual[3];
    return true;
  }
  aWhy = aFile.string() + " has no video track";
  return false;
}

}  // namespace platform
