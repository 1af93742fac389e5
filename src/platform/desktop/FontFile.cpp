/*
 * Maps a font file on the first open, then gives SDL_ttf a fresh stream over the same bytes for
 * each size.
 */
#include "platform/desktop/FontFile.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

FontFile::FontFile(std::filesystem::path aPath) : mPath(std::move(aPath)) {}

FontFile::~FontFile() {
  if (mData != nullptr) munmap(mData, mSize);
}

bool FontFile::Map(std::string& aError) {
  // The first attempt is final: a failure is kept and reported again without retrying the file.
  if (mTried) {
    aError = mError;
    return mData != nullptr;
  }
  mTried = true;
  const int lFile = open(mPath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat lStat {};
  // mmap rejects a zero length, so an empty file stops here.
  if (lFile < 0 || fstat(lFile, &lStat) != 0 || lStat.st_size <= 0) {
    mError = lFile < 0 || lStat.st_size < 0 ? std::strerror(errno) : "an empty file";
    if (lFile >= 0) close(lFile);
    aError = mError;
    return false;
  }
  void* lData = mmap(nullptr, static_cast<std::size_t>(lStat.st_size), PROT_READ, MAP_PRIVATE, lFile, 0);
  // Saved first, since close may overwrite errno; the mapping itself outlives the descriptor.
  const int lMapError = errno;
  close(lFile);
  if (lData == MAP_FAILED) {
    mError = std::strerror(lMapError);
    aError = mError;
    return false;
  }
  mData = lData;
  mSize = static_cast<std::size_t>(lStat.st_size);
  return true;
}

TTF_Font* FontFile::Open(int aPixels, std::string& aError) {
  if (!Map(aError)) return nullptr;
  SDL_RWops* lBytes = SDL_RWFromConstMem(mData, static_cast<int>(mSize));
  // The 1 makes SDL_ttf close the stream, even when opening fails.
  TTF_Font* lFont = lBytes != nullptr ? TTF_OpenFontRW(lBytes, 1, aPixels) : nullptr;
  if (lFont == nullptr) aError = TTF_GetError();
  return lFont;
}

}  // namespace platform
