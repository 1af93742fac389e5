/*
 * Fills a VideoInfo for a local video file, first from the file's own MP4 header and, when that
 * reader declines for whatever reason, through libavformat. The libavformat path opens the file,
 * picks a video stream, then derives rate, duration and frame count in that order, since a missing
 * count is computed from the other two. aOut is written only after the checks have passed, so a
 * failed probe leaves it as it was.
 */
#include "platform/headless/AvVideoProbe.h"

#include <cmath>
#include <mutex>

#include "platform/media/Mp4Header.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace platform {
namespace {

std::string AvErrorText(int aCode) {
  char lText[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(aCode, lText, sizeof lText);
  return lText;
}

}  // namespace

// The header reader's reason in lWhy is dropped: a caller sees only the error of the libavformat
// attempt.
bool ProbeVideo(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aError) {
  std::string lWhy;
  if (Mp4Header::Read(aFile, aOut, lWhy)) return true;
  return ProbeVideoWithLibav(aFile, aOut, aError);
}

bool ProbeVideoWithLibav(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aError) {
  static std::once_flag lQuiet;
  std::call_once(lQuiet, [] { av_log_set_level(AV_LOG_QUIET); });

  std::error_code lFsError;
  if (!std::filesystem::is_regular_file(aFile, lFsError)) {
    aError = "there is no file " + aFile.string();
    return false;
  }
  // The file protocol by name, and no other: a path never reaches the network or other protocols.
  const std::string lUrl = "file:" + std::filesystem::absolute(aFile, lFsError).string();
  AVDictionary* lOptions = nullptr;
  av_dict_set(&lOptions, "protocol_whitelist", "file", 0);
  AVFormatContext* lContext = nullptr;
  const int lOpened = avformat_open_input(&lContext, lUrl.c_str(), nullptr, &lOptions);
  // avformat_open_input leaves the entries it did not use in lOptions, so the dictionary is freed
  // after success and failure alike.
  av_dict_free(&lOptions);
  if (lOpened < 0) {
    aError = "cannot read " + aFile.string() + " as a video: " + AvErrorText(lOpened);
    return false;
  }
  // Declared only after a successful open, because avformat_open_input frees the context itself
  // when it fails. From here on each return closes the file.
  struct Closer {
    AVFormatContext*& mContext;
    ~Closer() { avformat_close_input(&mContext); }
  } lCloser{lContext};

  const int lInfo = avformat_find_stream_info(lContext, nullptr);
  if (lInfo < 0) {
    aError = "cannot read the streams of " + aFile.string() + ": " + AvErrorText(lInfo);
    return false;
  }
  AVStream* lStream = nullptr;
  for (unsigned lIndex = 0; lIndex < lContext->nb_streams; ++lIndex) {
    AVStream* lCandidate = lContext->streams[lIndex];
    // Cover art is also stored as a video stream, marked as an attached picture, and must not be
    // taken for the film.
    if (lCandidate->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        (lCandidate->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
      lStream = lCandidate;
      break;
    }
  }
  if (lStream == nullptr) {
    aError = aFile.string() + " holds no video stream";
    return false;
  }
  const AVRational lRate = av_guess_frame_rate(lContext, lStream, nullptr);
  if (lRate.num <= 0 || lRate.den <= 0) {
    aError = aFile.string() + " has no frame rate";
    return false;
  }
  const double lFrameRate = av_q2d(lRate);
  double lDuration = 0.0;
  // Stream durations count time_base units: 46080 units of 1/15360 s are 3 s. The container's
  // duration is the fallback; with neither, lDuration stays 0 and only a stored frame count can
  // save the probe.
  if (lStream->duration != AV_NOPTS_VALUE && lStream->duration > 0) {
    lDuration = static_cast<double>(lStream->duration) * av_q2d(lStream->time_base);
  } else if (lContext->duration != AV_NOPTS_VALUE && lContext->duration > 0) {
    lDuration = static_cast<double>(lContext->duration) / AV_TIME_BASE;
  }
  std::int64_t lFrames = lStream->nb_frames;
  // nb_frames is 0 when unknown. Rounding matters: 3 s at 30000/1001 is 89.91, hence 90 frames.
  if (lFrames <= 0) lFrames = std::llround(lDuration * lFrameRate);
  if (lFrames <= 0) {
    aError = aFile.string() + " holds no frames";
    return false;
  }
  aOut.mFrameCount = lFrames;
  aOut.mFrameRate = lFrameRate;
  // Taken from the frame count and not from lDuration, so that count, rate and length agree.
  aOut.mLength = static_cast<double>(lFrames) / lFrameRate;
  aOut.mWidth = lStream->codecpar->width;
  aOut.mHeight = lStream->codecpar->height;
  return true;
}

}  // namespace platform
