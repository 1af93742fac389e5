/*
 * Reads the format, sample rate, channel count and length of WAV and Ogg Vorbis files without
 * decoding any sound. AudioClip::Load() chooses the parser by the first four bytes; the parser
 * opens the file anew, walks its chunks or pages through Reader, and fills the AudioHeader only on
 * success. A static object registers Load() with AssetLoaders. Failures come back as false or null
 * with the reason in aError.
 */
#include "platform/media/AudioClip.h"

#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <typeindex>

namespace platform {
namespace {

// Both file formats store numbers with the low byte first. Putting them together byte by byte
// works on any host and at any alignment: 44 AC (hex) gives 0xAC44 = 44100.
std::uint16_t U16(const unsigned char* aBytes) {
  return static_cast<std::uint16_t>(aBytes[0] | (aBytes[1] << 8));
}
std::uint32_t U32(const unsigned char* aBytes) {
  // Each byte is widened before its shift, since a high byte of 0x80 or more would not fit a
  // signed int.
  return static_cast<std::uint32_t>(aBytes[0]) | (static_cast<std::uint32_t>(aBytes[1]) << 8) |
         (static_cast<std::uint32_t>(aBytes[2]) << 16) | (static_cast<std::uint32_t>(aBytes[3]) << 24);
}
std::uint64_t U64(const unsigned char* aBytes) {
  return static_cast<std::uint64_t>(U32(aBytes)) | (static_cast<std::uint64_t>(U32(aBytes + 4)) << 32);
}

// A file read by absolute offsets.
class Reader {
public:
  explicit Reader(const std::filesystem::path& aFile) : mIn(aFile, std::ios::binary) {
    std::error_code lError;
    const auto lSize = std::filesystem::file_size(aFile, lError);
    // When the size cannot be read it counts as 0, so any read of a byte or more fails.
    mSize = lError ? 0 : static_cast<std::uint64_t>(lSize);
  }
  bool IsOpen() const { return mIn.is_open(); }
  std::uint64_t Size() const { return mSize; }
  // Reads exactly aCount bytes at aOffset.
  bool Read(std::uint64_t aOffset, void* aOut, std::size_t aCount) {
    // Compares by subtraction because aOffset + aCount could wrap around.
    if (aOffset > mSize || aCount > mSize - aOffset) return false;
    // An earlier short read leaves the stream's fail bits set, and seeking would then do nothing.
    mIn.clear();
    mIn.seekg(static_cast<std::streamoff>(aOffset));
    mIn.read(static_cast<char*>(aOut), static_cast<std::streamsize>(aCount));
    return static_cast<std::size_t>(mIn.gcount()) == aCount;
  }

private:
  std::ifstream mIn;
  std::uint64_t mSize = 0;
};

// Format tags of the WAV format chunk. In the first four encodings a block holds one sample per
// channel, so blocks can be counted as sample frames.
constexpr std::uint16_t kWavePcm = 1;
constexpr std::uint16_t kWaveFloat = 3;
constexpr std::uint16_t kWaveALaw = 6;
constexpr std::uint16_t kWaveMuLaw = 7;
constexpr std::uint16_t kWaveExtensible = 0xFFFE;
// Above any rate sound is recorded at; larger numbers in a header are damage (and would not fit an int).
constexpr std::uint32_t kMaxSampleRate = 1'000'000;

// Creating the one static instance registers the loader. The lambda is there to turn the AudioClip
// pointer into the Asset pointer that the registry expects.
struct Registration {
  Registration() {
    AssetLoaders::Register(std::type_index(typeid(AudioClip)), AudioClip::kAssetName,
                           [](const std::filesystem::path& aFile, std::string& aError) -> std::shared_ptr<Asset> {
                             return AudioClip::Load(aFile, aError);
                           });
  }
};
const Registration kRegistration;

}  // namespace

bool ReadWavHeader(const std::filesystem::path& aFile, AudioHeader& aOut, std::string& aError) {
  Reader lIn(aFile);
  if (!lIn.IsOpen()) {
    aError = "cannot open the file";
    return false;
  }
  unsigned char lHead[12];
  // Bytes 4 to 7 hold the size the file claims for itself. They are not used; the real file size
  // bounds the walk.
  if (!lIn.Read(0, lHead, sizeof lHead) || std::memcmp(lHead, "RIFF", 4) != 0 || std::memcmp(lHead + 8, "WAVE", 4) != 0) {
    aError = "not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  // The optionals tell a chunk that is absent from one that holds zero.
  std::optional<std::array<unsigned char, 16>> lFormat;
  std::uint16_t lFormatTag = 0;
  std::optional<std::uint64_t> lDataSize;
  std::optional<std::uint32_t> lFactFrames;
  std::uint64_t lOffset = 12;
  unsigned char lChunk[8];
  // Accepts the chunks in any order and passes over unknown ones. Fewer than 8 bytes left over at
  // the end are no error.
  while (lOffset + 8 <= lIn.Size() && lIn.Read(lOffset, lChunk, 8)) {
    // Held in 64 bits, so that adding a size near 4 GB to the offset cannot wrap. Each round moves
    // on by 8 bytes or more, so the walk ends.
    const std::uint64_t lSize = U32(lChunk + 4);
    const std::uint64_t lBody = lOffset + 8;
    if (std::memcmp(lChunk, "fmt ", 4) == 0) {
      unsigned char lBytes[26] = {};
      // 16 bytes are the basic format; 26 reach the start of the sub-format at offset 24. A chunk
      // of 18 bytes is read as 16.
      if (lSize < 16 || !lIn.Read(lBody, lBytes, lSize >= 26 ? 26 : 16)) {
        aError = "the WAV format chunk is too short";
        return false;
      }
      lFormat.emplace();
      std::memcpy(lFormat->data(), lBytes, 16);
      lFormatTag = U16(lBytes);
      // WAVE_FORMAT_EXTENSIBLE: the real format is the first two bytes of the sub-format GUID.
      if (lFormatTag == kWaveExtensible && lSize >= 26) lFormatTag = U16(lBytes + 24);
    } else if (std::memcmp(lChunk, "fact", 4) == 0 && lSize >= 4) {
      unsigned char lBytes[4];
      if (lIn.Read(lBody, lBytes, 4)) lFactFrames = U32(lBytes);
    } else if (std::memcmp(lChunk, "data", 4) == 0) {
      // Writers that stream leave the size open (0xFFFFFFFF); a cut-off file has less than it says.
      const std::uint64_t lAvailable = lIn.Size() - lBody;
      // The chunk header was read in full, so lBody is within the file and the subtraction cannot
      // wrap.
      lDataSize = lSize > lAvailable ? lAvailable : lSize;
    }
    // A chunk of 5 bytes with its body at 20 is followed by the next one at 26.
    lOffset = lBody + lSize + (lSize & 1);  // chunks are padded to even sizes
  }
  if (!lFormat) {
    aError = "the WAV file has no format chunk";
    return false;
  }
  if (!lDataSize) {
    aError = "the WAV file has no data chunk";
    return false;
  }
  const unsigned char* lBytes = lFormat->data();
  const int lChannels = U16(lBytes + 2);
  const std::uint32_t lRate = U32(lBytes + 4);
  const std::uint32_t lByteRate = U32(lBytes + 8);
  const std::uint16_t lBlockAlign = U16(lBytes + 12);
  // The upper limit on the rate also makes the cast to int below fit.
  if (lChannels == 0 || lRate == 0 || lRate > kMaxSampleRate) {
    aError = "the WAV format chunk has " + std::to_string(lChannels) + " channels at " + std::to_string(lRate) + " Hz";
    return false;
  }
  std::int64_t lFrames = 0;
  if (lFormatTag == kWavePcm || lFormatTag == kWaveFloat || lFormatTag == kWaveALaw || lFormatTag == kWaveMuLaw) {
    if (lBlockAlign == 0) {
      aError = "the WAV format chunk has a block size of 0";
      return false;
    }
    // 16-bit stereo has blocks of 4 bytes, so 176400 bytes are 44100 frames. An incomplete block
    // at the end is not counted.
    lFrames = static_cast<std::int64_t>(*lDataSize / lBlockAlign);
  } else if (lFactFrames) {
    // Other encodings may pack many samples into a block, so the count stated in the fact chunk is
    // used instead.
    lFrames = *lFactFrames;
  } else if (lByteRate != 0) {
    // An estimate from the average byte rate: 8000 bytes at 4000 bytes a second and 8000 Hz are
    // 16000 frames. Multiplying first keeps the precision, and a 32-bit size times at most
    // 1,000,000 fits in 64 bits.
    lFrames = static_cast<std::int64_t>(*lDataSize * lRate / lByteRate);
  } else {
    aError = "cannot tell the length of WAV encoding " + std::to_string(lFormatTag);
    return false;
  }
  aOut.mFormat = AudioClip::Format::Wav;
  aOut.mSampleRate = static_cast<int>(lRate);
  aOut.mChannels = lChannels;
  aOut.mSampleFrames = lFrames;
  return true;
}

// Walks the whole file page by page, because the length is known only from the last granule
// position of the Vorbis stream, which counts sample frames from its start.
bool ReadOggVorbisHeader(const std::filesystem::path& aFile, AudioHeader& aOut, std::string& aError) {
  Reader lIn(aFile);
  if (!lIn.IsOpen()) {
    aError = "cannot open the file";
    return false;
  }
  std::optional<std::uint32_t> lSerial;  // the Vorbis stream's
  int lChannels = 0;
  std::uint32_t lRate = 0;
  std::int64_t lLastGranule = 0;
  std::uint64_t lOffset = 0;
  unsigned char lHeader[27];
  unsigned char lSegments[255];
  while (lOffset < lIn.Size()) {
    if (!lIn.Read(lOffset, lHeader, sizeof lHeader)) {
      aError = "the Ogg stream is cut off at byte " + std::to_string(lOffset);
      return false;
    }
    // Byte 4 is the version of the page structure, and 0 is the one accepted. A mismatch at offset
    // 0 means another kind of file; later on it means the pages do not join up.
    if (std::memcmp(lHeader, "OggS", 4) != 0 || lHeader[4] != 0) {
      aError = lOffset == 0 ? "not an Ogg file" : "no Ogg page at byte " + std::to_string(lOffset);
      return false;
    }
    const bool lFirstOfStream = (lHeader[5] & 0x02) != 0;
    const std::uint64_t lGranule = U64(lHeader + 6);
    const std::uint32_t lPageSerial = U32(lHeader + 14);
    const int lSegmentCount = lHeader[26];
    // The count is a single byte, so the table fits the 255 bytes of lSegments.
    if (!lIn.Read(lOffset + 27, lSegments, static_cast<std::size_t>(lSegmentCount))) {
      aError = "the Ogg stream is cut off at byte " + std::to_string(lOffset);
      return false;
    }
    std::uint64_t lBodySize = 0;
    // The page states no body size; it is the sum of the segment lengths, so 255, 255 and 10 make
    // 520 bytes.
    for (int lIndex = 0; lIndex < lSegmentCount; ++lIndex) lBodySize += lSegments[lIndex];
    const std::uint64_t lBody = lOffset + 27 + static_cast<std::uint64_t>(lSegmentCount);
    if (lBody + lBodySize > lIn.Size()) {
      aError = "the Ogg stream is cut off at byte " + std::to_string(lOffset);
      return false;
    }
    // Only the first page of a stream can identify it, and the first Vorbis stream found is kept.
    // The full identification header has 30 bytes, of which the first 16 are needed.
    if (!lSerial && lFirstOfStream && lBodySize >= 30) {
      // The Vorbis identification header: type 1, "vorbis", version, channels, sample rate.
      unsigned char lId[16];
      if (lIn.Read(lBody, lId, sizeof lId) && lId[0] == 0x01 && std::memcmp(lId + 1, "vorbis", 6) == 0) {
        // Refuses a version other than 0, no channels, and a rate that is zero or above the limit.
        if (U32(lId + 7) != 0 || lId[11] == 0 || U32(lId + 12) == 0 || U32(lId + 12) > kMaxSampleRate) {
          aError = "the Vorbis identification header is invalid";
          return false;
        }
        lSerial = lPageSerial;
        lChannels = lId[11];
        lRate = U32(lId + 12);
      }
    }
    // A granule position of -1 marks a page on which no packet ends.
    if (lSerial && lPageSerial == *lSerial && lGranule != ~std::uint64_t{0} && lGranule < (std::uint64_t{1} << 62)) {
      // Later pages overwrite earlier ones, so the last usable position remains. Values from 2^62
      // up are passed over, which keeps the signed result positive.
      lLastGranule = static_cast<std::int64_t>(lGranule);
    }
    // Moves on by at least the 27 header bytes, so the loop ends even with empty pages.
    lOffset = lBody + lBodySize;
  }
  if (!lSerial) {
    aError = "the Ogg file holds no Vorbis stream";
    return false;
  }
  aOut.mFormat = AudioClip::Format::OggVorbis;
  aOut.mSampleRate = static_cast<int>(lRate);
  aOut.mChannels = lChannels;
  aOut.mSampleFrames = lLastGranule;
  return true;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& aFile, std::string& aError) {
  Reader lIn(aFile);
  unsigned char lMagic[4] = {};
  if (!lIn.IsOpen()) {
    aError = "cannot open the file";
    return nullptr;
  }
  // A file under four bytes gets its own message, as there is no signature to compare.
  if (!lIn.Read(0, lMagic, 4)) {
    aError = "the file is too short to be a WAV or Ogg Vorbis sound";
    return nullptr;
  }
  AudioHeader lHeader;
  bool lOk = false;
  if (std::memcmp(lMagic, "RIFF", 4) == 0) {
    lOk = ReadWavHeader(aFile, lHeader, aError);
  } else if (std::memcmp(lMagic, "OggS", 4) == 0) {
    lOk = ReadOggVorbisHeader(aFile, lHeader, aError);
  } else {
    aError = "not a WAV or Ogg Vorbis sound";
  }
  // An unknown signature ends here too, since lOk is still false and aError is already set.
  if (!lOk) return nullptr;
  auto lClip = std::make_shared<AudioClip>();
  lClip->mFormat = lHeader.mFormat;
  lClip->mSampleRate = lHeader.mSampleRate;
  lClip->mChannels = lHeader.mChannels;
  lClip->mSampleFrames = lHeader.mSampleFrames;
  lClip->SetSource(aFile.filename().string(), aFile);
  return lClip;
}

// Describes a clip with no file behind it: the source path is empty, and the numbers are stored as
// given, without the checks the parsers make.
std::shared_ptr<AudioClip> AudioClip::Make(std::string aName, int aSampleRate, int aChannels, std::int64_t aSampleFrames,
                                           Format aFormat) {
  auto lClip = std::make_shared<AudioClip>();
  lClip->mFormat = aFormat;
  lClip->mSampleRate = aSampleRate;
  lClip->mChannels = aChannels;
  lClip->mSampleFrames = aSampleFrames;
  lClip->SetSource(std::move(aName), {});
  return lClip;
}

}  // namespace platform
