/*
 * Moves pictures between image files, SDL surfaces and a packed array of four bytes a pixel with
 * no gaps between rows. LoadPng() converts what SDL_image decodes to RGBA and passes it to
 * PictureOfSurface(); SavePng() goes the other way. Both report failure by returning false with a
 * text in aError.
 */
#include "platform/desktop/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace platform {

std::array<std::uint8_t, 4> Picture::At(int aX, int aY) const {
  if (aX < 0 || aY < 0 || aX >= mWidth || aY >= mHeight) return {0, 0, 0, 0};
  // In a picture 10 pixels wide, (3, 2) starts at (2 * 10 + 3) * 4 = 92.
  const std::size_t lOffset = (static_cast<std::size_t>(aY) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(aX)) * 4;
  return {mRgba[lOffset], mRgba[lOffset + 1], mRgba[lOffset + 2], mRgba[lOffset + 3]};
}

bool LoadPng(const std::filesystem::path& aFile, Picture& aOut, std::string& aError) {
  SDL_Surface* lLoaded = IMG_Load(aFile.string().c_str());
  if (lLoaded == nullptr) {
    aError = std::string("cannot read ") + aFile.string() + ": " + IMG_GetError();
    return false;
  }
  SDL_Surface* lRgba = SDL_ConvertSurfaceFormat(lLoaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(lLoaded);
  if (lRgba == nullptr) {
    aError = std::string("cannot convert ") + aFile.string() + ": " + SDL_GetError();
    return false;
  }
  // Reached only on success: after a failure aOut keeps its old content.
  aOut = PictureOfSurface(lRgba);
  SDL_FreeSurface(lRgba);
  return true;
}

// Does no conversion: aSurface must be non-null and already hold RGBA32 pixels.
Picture PictureOfSurface(SDL_Surface* aSurface) {
  Picture lPicture;
  lPicture.mWidth = aSurface->w;
  lPicture.mHeight = aSurface->h;
  const std::size_t lRowBytes = static_cast<std::size_t>(aSurface->w) * 4;
  lPicture.mRgba.resize(lRowBytes * static_cast<std::size_t>(aSurface->h));
  SDL_LockSurface(aSurface);
  // Copied row by row because the surface's pitch may be larger than its width * 4.
  for (int lRow = 0; lRow < aSurface->h; ++lRow) {
    std::memcpy(lPicture.mRgba.data() + static_cast<std::size_t>(lRow) * lRowBytes,
                static_cast<const std::uint8_t*>(aSurface->pixels) + static_cast<std::size_t>(lRow) * static_cast<std::size_t>(aSurface->pitch),
                lRowBytes);
  }
  SDL_UnlockSurface(aSurface);
  return lPicture;
}

bool SavePng(const std::filesystem::path& aFile, const Picture& aPicture, std::string& aError) {
  if (aPicture.Empty()) {
    aError = "no picture to write to " + aFile.string();
    return false;
  }
  // The surface borrows aPicture's pixels without copying them, so aPicture must outlive it, and
  // freeing it leaves them alone.
  SDL_Surface* lSurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(aPicture.mRgba.data()), aPicture.mWidth,
                                                             aPicture.mHeight, 32, aPicture.mWidth * 4, SDL_PIXELFORMAT_RGBA32);
  if (lSurface == nullptr) {
    aError = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  std::error_code lError;
  // lError only keeps create_directories() from throwing; a folder that could not be made shows up
  // as a failed write below.
  if (aFile.has_parent_path()) std::filesystem::create_directories(aFile.parent_path(), lError);
  const int lResult = IMG_SavePNG(lSurface, aFile.string().c_str());
  SDL_FreeSurface(lSurface);
  if (lResult != 0) {
    aError = std::string("cannot write ") + aFile.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace platform
