#include "platform/media/RenderTexture.h"

#include <algorithm>

namespace platform {

void RenderTexture::Resize(int aWidth, int aHeight) {
  mWidth = std::max(aWidth, 0);
  mHeight = std::max(aHeight, 0);
  mPixels.assign(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight) * 4, 0);
  mHasContents = false;
  ++mSerial;
}

void RenderTexture::DiscardContents() {
  std::fill(mPixels.begin(), mPixels.end(), std::uint8_t{0});
  mHasContents = false;
  ++mSerial;
}

void RenderTexture::MarkWritten() {
  mHasContents = true;
  ++mSerial;
}

}  // namespace platform
