#include "platform/ui/Sprite.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <typeindex>

namespace platform {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t ReadBigEndian(const unsigned char* aBytes) {
  return (static_cast<std::uint32_t>(aBytes[0]) << 24) | (static_cast<std::uint32_t>(aBytes[1]) << 16) |
         (static_cast<std::uint32_t>(aBytes[2]) << 8) | static_cast<std::uint32_t>(aBytes[3]);
}

[[maybe_unused]] const bool kRegistered = [] {
  AssetLoaders::Register(std::type_index(typeid(Sprite)), Sprite::kAssetName,
                         [](const std::filesystem::path& aFile, std::string& aError) -> std::shared_ptr<Asset> {
                           return Sprite::Load(aFile, aError);
                         });
  return true;
}();

}  // namespace

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& aFile, std::string& aError) {
  std::ifstream lIn(aFile, std::ios::binary);
  if (!lIn) {
    aError = "cannot open the file";
    return nullptr;
  }
  // Signature, then the first chunk, which must be IHDR: length 13, "IHDR", width, height.
  std::array<unsigned char, 24> lHeader{};
  lIn.read(reinterpret_cast<char*>(lHeader.data()), static_cast<std::streamsize>(lHeader.size()));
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
