// The functions of libavformat that the video probe calls, opened on the first call (LazyLibrary):
// a run that never reads a video file (most headless runs and tests) does not load libavformat and
// the hundred libraries it brings. A function the probe comes to use must be added here.
extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/core/LazyLibrary.h"

namespace {
platform::LazyLibrary& AvFormat() {
  static platform::LazyLibrary lLibrary(MT_AVFORMAT_SONAME);
  return lLibrary;
}
}  // namespace

// clang-format off
MT_LAZY_FUNCTION(AvFormat(), int, avformat_open_input,
                 (AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options),
                 (ps, url, fmt, options), AVERROR(ENOSYS))
MT_LAZY_FUNCTION(AvFormat(), int, avformat_find_stream_info, (AVFormatContext* ic, AVDictionary** options), (ic, options),
                 AVERROR(ENOSYS))
MT_LAZY_FUNCTION(AvFormat(), void, avformat_close_input, (AVFormatContext** s), (s), void())
MT_LAZY_FUNCTION(AvFormat(), AVRational, av_guess_frame_rate, (AVFormatContext* ctx, AVStream* stream, AVFrame* frame),
                 (ctx, stream, frame), (AVRational{0, 1}))
// clang-format on
