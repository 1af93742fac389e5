#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/Asset.h"

namespace platform {

// A picture for images: a PNG file. Loading checks the file is a PNG and reads its size from the
// header; the pixels are decoded only by a backend that draws them.
class Sprite : public Asset {
public:
  static constexpr const char* kAssetName = "a sprite (PNG image)";

  // Null, with the reason in aError, when the file is missing or not a PNG.
  static std::shared_ptr<Sprite> Load(const std::filesystem::path& aFile, std::string& aError);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

private:
  int mWidth = 0;
  int mHeight = 0;
};

}  // namespace platform
