#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

struct _TTF_Font;

namespace platform {

// A font file mapped into memory once, read-only, from which every size is opened: the file is
// neither opened nor read again for each size, and its pages (10 MiB for the picture font, of which
// a screen touches little) are read only where a glyph is, shared with every process that maps it.
class FontFile {
public:
  explicit FontFile(std::filesystem::path aPath);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // The font at aPixels; null when the file or the size cannot be opened (aError says why). The
  // caller closes it (TTF_CloseFont), before this goes.
  _TTF_Font* Open(int aPixels, std::string& aError);
  const std::filesystem::path& Path() const { return mPath; }

private:
  bool Map(std::string& aError);

  std::filesystem::path mPath;
  void* mData = nullptr;
  std::size_t mSize = 0;
  bool mTried = false;
  std::string mError;
};

}  // namespace platform
