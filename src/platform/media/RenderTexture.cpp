/*
 * Holds the memory behind a picture and tracks its changes. Each change made through RenderTexture
 * raises the serial and calls DrawnChanges::Note(), while pixels written through Pixels() go
 * unannounced until MarkWritten().
 */
#include "platform/media/RenderTexture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/DrawnChanges.h"

namespace platform {
namespace {
constexpr std::size_t kAlignment = 64;
}

void PixelBuffer::Free::operator()(std::uint8_t* aPointer) const { std::free(aPointer); }

bool PixelBuffer::Resize(int aWidth, int aHeight) {
  aWidth = std::max(aWidth, 0);
  aHeight = std::max(aHeight, 0);
  if (mData && aWidth == mWidth && aHeight == mHeight) return true;
  mData.reset();
  mWidth = mHeight = mStride = 0;
  if (aWidth == 0 || aHeight == 0) return true;
  // A width of 17 needs 68 bytes, so the stride is (68 + 63) / 64 * 64 = 128. The rounding also
  // makes lSize a multiple of the alignment, as std::aligned_alloc requires.
  const std::size_t lStride = (static_cast<std::size_t>(aWidth) * 4 + kAlignment - 1) / kAlignment * kAlignment;
  const std::size_t lSize = lStride * static_cast<std::size_t>(aHeight);
  mData.reset(static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, lSize)));
  if (!mData) return false;
  std::memset(mData.get(), 0, lSize);
  mWidth = aWidth;
  mHeight = aHeight;
  mStride = static_cast<int>(lStride);
  return true;
}

void PixelBuffer::Clear() {
  if (mData) std::memset(mData.get(), 0, ByteSize());
}

void RenderTexture::Resize(int aWidth, int aHeight) {
  mPixels.Resize(aWidth, aHeight);
  // PixelBuffer::Resize() keeps the pixels when the size is unchanged, so the old picture has to
  // be cleared here.
  mPixels.Clear();
  mHasContents = false;
  ++mSerial;
  DrawnChanges::Note();
}

void RenderTexture::DiscardContents() {
  mPixels.Clear();
  mHasContents = false;
  ++mSerial;
  DrawnChanges::Note();
}

void RenderTexture::MarkWritten() {
  mHasContents = true;
  ++mSerial;
  DrawnChanges::Note();
}

void RenderTexture::Swap(PixelBuffer& aPixels) {
  if (aPixels.Empty()) return;
  std::swap(mPixels, aPixels);
  MarkWritten();
}

}  // namespace platform
