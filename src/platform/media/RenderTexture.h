#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A picture that something renders into (the video player's output): Width() × Height() RGBA
// pixels, 4 bytes each, rows top first and without padding. Renderers re-upload it when Serial()
// changes.
class RenderTexture {
public:
  RenderTexture() = default;
  RenderTexture(int aWidth, int aHeight) { Resize(aWidth, aHeight); }

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  std::uint8_t* Pixels() { return mPixels.data(); }
  const std::uint8_t* Pixels() const { return mPixels.data(); }
  std::size_t ByteSize() const { return mPixels.size(); }

  // New size; the contents are discarded. Negative sizes count as 0.
  void Resize(int aWidth, int aHeight);
  // Clears the picture to transparent black and marks it as holding nothing.
  void DiscardContents();
  // Call after writing Pixels(): it holds a picture now.
  void MarkWritten();
  bool HasContents() const { return mHasContents; }
  std::uint64_t Serial() const { return mSerial; }

private:
  int mWidth = 0;
  int mHeight = 0;
  std::vector<std::uint8_t> mPixels;
  bool mHasContents = false;
  std::uint64_t mSerial = 0;
};

}  // namespace platform
