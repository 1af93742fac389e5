#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SDL_Surface;

namespace platform {

// An RGBA picture in memory, rows top first, 4 bytes a pixel without padding: screenshots, and what
// tests read back from PNG files.
struct Picture {
  int mWidth = 0;
  int mHeight = 0;
  std::vector<std::uint8_t> mRgba;

  bool Empty() const { return mWidth <= 0 || mHeight <= 0; }
  // The pixel at (aX, aY) from the top left; transparent black outside.
  std::array<std::uint8_t, 4> At(int aX, int aY) const;
};

// PNG files through SDL_image. False with aError saying why.
bool LoadPng(const std::filesystem::path& aFile, Picture& aOut, std::string& aError);
// The pixels of a surface in SDL_PIXELFORMAT_RGBA32, row by row without the surface's padding.
Picture PictureOfSurface(SDL_Surface* aSurface);
bool SavePng(const std::filesystem::path& aFile, const Picture& aPicture, std::string& aError);

}  // namespace platform
