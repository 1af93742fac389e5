#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// The RGBA pixels of a picture, 4 bytes each, rows top first, Stride() bytes apart (4 × width rounded
// up to 64), the buffer 64-byte aligned: what decoders' fast paths want. It moves, never copies.
class PixelBuffer {
public:
  PixelBuffer() = default;
  PixelBuffer(PixelBuffer&&) noexcept = default;
  PixelBuffer& operator=(PixelBuffer&&) noexcept = default;

  // Makes it aWidth × aHeight (negative sizes count as 0): a buffer of that size already is kept
  // with its pixels, a new one is transparent black. False (and empty) when memory is short.
  bool Resize(int aWidth, int aHeight);
  // Transparent black.
  void Clear();

  bool Empty() const { return !mData; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int Stride() const { return mStride; }
  std::size_t ByteSize() const { return static_cast<std::size_t>(mStride) * static_cast<std::size_t>(mHeight); }
  std::uint8_t* Data() { return mData.get(); }
  const std::uint8_t* Data() const { return mData.get(); }

private:
  struct Free {
    void operator()(std::uint8_t* aPointer) const;
  };

  std::unique_ptr<std::uint8_t[], Free> mData;
  int mWidth = 0;
  int mHeight = 0;
  int mStride = 0;
};

// A picture that something renders into (the video player's output): Width() × Height() RGBA
// pixels in a PixelBuffer (rows Stride() bytes apart). Renderers re-upload it when Serial() changes.
class RenderTexture {
public:
  RenderTexture() = default;
  RenderTexture(int aWidth, int aHeight) { Resize(aWidth, aHeight); }

  int Width() const { return mPixels.Width(); }
  int Height() const { return mPixels.Height(); }
  int Stride() const { return mPixels.Stride(); }
  std::uint8_t* Pixels() { return mPixels.Data(); }
  const std::uint8_t* Pixels() const { return mPixels.Data(); }
  std::size_t ByteSize() const { return mPixels.ByteSize(); }

  // New size; the contents are discarded. Negative sizes count as 0.
  void Resize(int aWidth, int aHeight);
  // Clears the picture to transparent black and marks it as holding nothing.
  void DiscardContents();
  // Call after writing Pixels(): it holds a picture now.
  void MarkWritten();
  // Takes the picture in aPixels (not empty), size and all, and gives its own buffer back in
  // exchange, without copying a pixel: it holds a picture now.
  void Swap(PixelBuffer& aPixels);
  bool HasContents() const { return mHasContents; }
  std::uint64_t Serial() const { return mSerial; }

private:
  PixelBuffer mPixels;
  bool mHasContents = false;
  std::uint64_t mSerial = 0;
};

}  // namespace platform
