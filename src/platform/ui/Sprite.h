#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Asset.h"

namespace platform {

// A picture for images: a PNG file, or an emoji of the picture font ("emoji:🏦" in a scene file).
// Loading checks the file is a PNG and reads its size from the header; the pixels are decoded, and
// emoji drawn, only by a backend that draws them.
class Sprite : public Asset {
public:
  static constexpr const char* kAssetName = "a sprite (PNG image or \"emoji:…\")";
  // The emoji font's one bitmap size; emoji sprites have this picture size.
  static constexpr int kEmojiWidth = 136;
  static constexpr int kEmojiHeight = 128;

  // Null, with the reason in aError, when the file is missing or not a PNG.
  static std::shared_ptr<Sprite> Load(const std::filesystem::path& aFile, std::string& aError);

  // Null, with the reason in aError, unless aText is one emoji: a short UTF-8 text (a single picture
  // may take several code points, as flags and families do).
  static std::shared_ptr<Sprite> FromEmoji(std::string_view aText, std::string& aError);

  // The emoji this sprite shows, "" for a PNG.
  const std::string& Emoji() const { return mEmoji; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

private:
  std::string mEmoji;
  int mWidth = 0;
  int mHeight = 0;
};

}  // namespace platform
