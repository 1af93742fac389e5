/*
 * Simulates a video player as a small state machine driven by Update(). The control calls mostly
 * record what is wanted; each Update() then either probes the file (and applies a waiting seek),
 * carries out a seek, or plays on. Present() turns the position into a frame number and a grey
 * picture. Notices are collected along the way and their callbacks run last, so that they see the
 * finished state.
 */
#include "platform/headless/HeadlessVideoBackend.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {
namespace {
// Tolerance for positions that come from summed frame steps.
constexpr double kEpsilon = 1e-9;

std::string LocalPath(const std::string& aPath) {
  constexpr std::string_view kScheme = "file://";
  if (aPath.compare(0, kScheme.size(), kScheme) == 0) return aPath.substr(kScheme.size());
  return aPath;
}
}  // namespace

// Keeps mPath, looping and volume, so that Play() after Stop() can prepare the same file again.
void HeadlessVideoPlayback::Unload() {
  mLoaded = false;
  mPrepared = false;
  mPlayRequested = false;
  mAtEnd = false;
  mSeekPending = false;
  mPosition = 0.0;
  mFrame = -1;
  mPixels.clear();
  // The serial also counts the picture's removal and never restarts, so a caller that compares
  // serials sees the change.
  ++mSerial;
}

void HeadlessVideoPlayback::Prepare(const std::string& aPath) {
  // Play() passes mPath itself as aPath, so Unload() must not clear it.
  Unload();
  mPath = aPath;
  mLoaded = true;
}

void HeadlessVideoPlayback::Play() {
  if (!mLoaded) {
    if (mPath.empty()) return;
    Prepare(mPath);
  }
  // Playing again after the end starts over from the first frame.
  if (mAtEnd) {
    mAtEnd = false;
    mPosition = 0.0;
  }
  mPlayRequested = true;
}

void HeadlessVideoPlayback::Pause() { mPlayRequested = false; }

void HeadlessVideoPlayback::Stop() { Unload(); }

void HeadlessVideoPlayback::Seek(double aSeconds) {
  if (!mLoaded || !std::isfinite(aSeconds)) return;
  mSeekPending = true;
  mSeekTarget = std::max(aSeconds, 0.0);
  // Before preparation the length is unknown; Update() then limits the target once the probe has
  // run.
  if (mPrepared) mSeekTarget = std::min(mSeekTarget, mInfo.mLength);
}

std::int64_t HeadlessVideoPlayback::FrameAt(double aSeconds) const {
  // The tolerance lifts a sum that falls a hair short: just under 0.5 s at 30 frames a second is
  // still frame 15.
  const auto lFrame = static_cast<std::int64_t>(std::floor(aSeconds * mInfo.mFrameRate + kEpsilon));
  // The end position lies one past the last frame: 2 s at 30 gives 60, held at 59 of 60 frames.
  return std::clamp<std::int64_t>(lFrame, 0, std::max<std::int64_t>(mInfo.mFrameCount - 1, 0));
}

void HeadlessVideoPlayback::Present(std::vector<Notice>& aOut) {
  const std::int64_t lFrame = FrameAt(mPosition);
  if (lFrame == mFrame) return;  // Unload() resets mFrame, so the first frame of a video is always new
  mFrame = lFrame;
  const std::size_t lSize = static_cast<std::size_t>(std::max(mInfo.mWidth, 0)) *
                            static_cast<std::size_t>(std::max(mInfo.mHeight, 0)) * 4;
  // Runs from black to white: frame 30 of 60 gives 30 * 255 / 59 = 129. A single frame is white,
  // which avoids dividing by zero.
  const auto lGrey = static_cast<std::uint8_t>(mInfo.mFrameCount > 1 ? lFrame * 255 / (mInfo.mFrameCount - 1) : 255);
  mPixels.resize(lSize);
  for (std::size_t lIndex = 0; lIndex + 3 < lSize; lIndex += 4) {
    mPixels[lIndex] = mPixels[lIndex + 1] = mPixels[lIndex + 2] = lGrey;
    mPixels[lIndex + 3] = 255;
  }
  ++mSerial;
  aOut.push_back(Notice::FrameReady);
}

void HeadlessVideoPlayback::Update(double aDeltaSeconds) {
  if (!mLoaded) return;
  std::vector<Notice> lNotices;
  if (!mPrepared) {
    std::string lError;
    VideoInfo lInfo;
    if (!VideoProbe::Probe(LocalPath(mPath), lInfo, lError)) {
      // Unloads before the callback and returns after it, so a Prepare() made inside mOnError
      // stays in force.
      Unload();
      if (mOnError) mOnError(lError);
      return;
    }
    mInfo = lInfo;
    mPrepared = true;
    lNotices.push_back(Notice::Prepared);
    if (mSeekPending) {
      mPosition = std::min(mSeekTarget, mInfo.mLength);
      mSeekPending = false;
      Present(lNotices);
      lNotices.push_back(Notice::SeekCompleted);
    } else {
      Present(lNotices);
    }
  } else if (mSeekPending) {
    // The seek takes this frame; playing goes on from the target in the next.
    mPosition = std::min(mSeekTarget, mInfo.mLength);
    mSeekPending = false;
    mAtEnd = false;
    Present(lNotices);
    lNotices.push_back(Notice::SeekCompleted);
  } else if (mPlayRequested) {
    mPosition += std::max(aDeltaSeconds, 0.0);
    if (mPosition >= mInfo.mLength - kEpsilon) {
      if (mLooping && mInfo.mLength > 0.0) {
        // Carries the overshoot into the next round: 2.1 s in a 2 s video becomes 0.1 s.
        mPosition = std::fmod(mPosition, mInfo.mLength);
        // A position just short of the length passes the end test but is left as it is by fmod, so
        // it is moved to the start.
        if (mPosition >= mInfo.mLength - kEpsilon) mPosition = 0.0;
      } else {
        mPosition = mInfo.mLength;
        mPlayRequested = false;
        mAtEnd = true;
      }
      Present(lNotices);
      // Sent at the end of each loop round too, not only when playing stops.
      lNotices.push_back(Notice::EndReached);
    } else {
      Present(lNotices);
    }
  }
  for (Notice lNotice : lNotices) {
    switch (lNotice) {
      case Notice::Prepared:
        if (mOnPrepared) mOnPrepared();
        break;
      case Notice::FrameReady:
        if (mOnFrameReady) mOnFrameReady();
        break;
      case Notice::EndReached:
        if (mOnEndReached) mOnEndReached();
        break;
      case Notice::SeekCompleted:
        if (mOnSeekCompleted) mOnSeekCompleted();
        break;
    }
  }
}

}  // namespace platform
