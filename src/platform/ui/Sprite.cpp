/*
 * Creates sprites from PNG files or emoji text, checking the input without decoding any pixels.
 * Two loaders are registered during static initialisation: one takes a file path to Load, the
 * other the text of an emoji name to FromEmoji. Both return null and fill aError when the input is
 * refused.
 */
#include "platform/ui/Sprite.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <typeindex>

namespace platform {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG stores integers with the highest byte first. The casts come before the shifts because a byte
// promotes to signed int, where a high byte shifted by 24 would not fit.
std::uint32_t ReadBigEndian(const unsigned char* aBytes) {
  return (static_cast<std::uint32_t>(aBytes[0]) << 24) | (static_cast<std::uint32_t>(aBytes[1]) << 16) |
         (static_cast<std::uint32_t>(aBytes[2]) << 8) | static_cast<std::uint32_t>(aBytes[3]);
}

// The constant exists only so that its initialiser runs; nothing reads it.
[[maybe_unused]] const bool kRegistered = [] {
  AssetLoaders::Register(std::type_index(typeid(Sprite)), Sprite::kAssetName,
                         [](const std::filesystem::path& aFile, std::string& aError) -> std::shared_ptr<Asset> {
                           return Sprite::Load(aFile, aError);
                         });
  AssetLoaders::RegisterNamed(std::type_index(typeid(Sprite)), "emoji",
                              [](std::string_view aName, std::string& aError) -> std::shared_ptr<Asset> {
                                return Sprite::FromEmoji(aName, aError);
                              });
  return true;
}();

}  // namespace

std::shared_ptr<Sprite> Sprite::FromEmoji(std::string_view aText, std::string& aError) {
  // The longest emoji sequences (a family, a flag of a region) take about 30 bytes.
  constexpr std::size_t kMaxBytes = 40;
  if (aText.empty() || aText.size() > kMaxBytes) {
    aError = "expected one emoji after \"emoji:\"";
    return nullptr;
  }
  // Well-formed UTF-8 of code points outside ASCII (an emoji is never a plain letter or digit).
  bool lPicture = false;
  for (std::size_t lIndex = 0; lIndex < aText.size();) {
    const auto lLead = static_cast<unsigned char>(aText[lIndex]);
    // The lead byte tells the sequence length: 0xF0 >> 3 is 0x1E, so four bytes. A stray
    // continuation byte matches no case and gives 0.
    const std::size_t lLength = lLead < 0x80 ? 1 : (lLead >> 5) == 0x6 ? 2 : (lLead >> 4) == 0xE ? 3 : (lLead >> 3) == 0x1E ? 4 : 0;
    // Checked before the continuation bytes are read, so a sequence cut short never reads past the
    // end.
    if (lLength == 0 || lIndex + lLength > aText.size()) {
      aError = "the text after \"emoji:\" is not UTF-8";
      return nullptr;
    }
    for (std::size_t lNext = 1; lNext < lLength; ++lNext) {
      if ((static_cast<unsigned char>(aText[lIndex + lNext]) & 0xC0) != 0x80) {
        aError = "the text after \"emoji:\" is not UTF-8";
        return nullptr;
      }
    }
    // Three bytes or more means a code point from U+0800 up. One is enough, so a keycap emoji that
    // starts with an ASCII digit passes, while a lone accented Latin letter does not.
    lPicture = lPicture || lLength >= 3;
    lIndex += lLength;
  }
  if (!lPicture) {
    aError = "\"" + std::string(aText) + "\" is no emoji";
    return nullptr;
  }
  auto lSprite = std::make_shared<Sprite>();
  lSprite->mEmoji = std::string(aText);
  lSprite->mWidth = kEmojiWidth;
  lSprite->mHeight = kEmojiHeight;
  return lSprite;
}

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& aFile, std::string& aError) {
  std::ifstream lIn(aFile, std::ios::binary);
  if (!lIn) {
    aError = "cannot open the file";
    return nullptr;
  }
  // Signature, then the first chunk, which must be IHDR: length 13, "IHDR", width, height.
  std::array<unsigned char, 24> lHeader{};
  lIn.read(reinterpret_cast<char*>(lHeader.data()), static_cast<std::streamsize>(lHeader.size()));
  // A file shorter than 24 bytes makes the read fail, so the byte count decides and not the stream
  // state. The rest of the buffer stays zero.
  if (lIn.gcount() < 8 || std::memcmp(lHeader.data(), kSignature, sizeof(kSignature)) != 0) {
    aError = "not a PNG file";
    return nullptr;
  }
  if (lIn.gcount() < static_cast<std::streamsize>(lHeader.size()) || ReadBigEndian(&lHeader[8]) != 13 ||
      std::memcmp(&lHeader[12], "IHDR", 4) != 0) {
    aError = "the PNG file has no valid header";
    return nullptr;
  }
  const std::uint32_t lWidth = ReadBigEndian(&lHeader[16]);
  const std::uint32_t lHeight = ReadBigEndian(&lHeader[20]);
  // The upper limit is also the largest 32-bit int, so the casts below keep the value.
  if (lWidth == 0 || lHeight == 0 || lWidth > 0x7FFFFFFFu || lHeight > 0x7FFFFFFFu) {
    aError = "the PNG file has an invalid size " + std::to_string(lWidth) + " x " + std::to_string(lHeight);
    return nullptr;
  }
  auto lSprite = std::make_shared<Sprite>();
  lSprite->mWidth = static_cast<int>(lWidth);
  lSprite->mHeight = static_cast<int>(lHeight);
  lSprite->SetSource(aFile.filename().string(), aFile);
  return lSprite;
}

}  // namespace platform
