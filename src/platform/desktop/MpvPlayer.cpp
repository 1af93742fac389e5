#include "platform/desktop/MpvPlayer.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Observed properties, by reply id.
enum PropertyId : std::uint64_t { kTimePos = 1, kDuration, kFps, kWidth, kHeight, kEof };
// Async requests, by reply id.
enum RequestId : std::uint64_t { kRequestOther = 0, kRequestLoad, kRequestSeek };

std::string FormatSeconds(double aSeconds) {
  char lBuffer[64];
  auto [lEnd, lError] = std::to_chars(lBuffer, lBuffer + sizeof lBuffer, aSeconds, std::chars_format::fixed, 6);
  if (lError != std::errc()) return "0";
  return std::string(lBuffer, lEnd);
}

}  // namespace

struct MpvPlayer::Mpv {
  mpv_handle* mHandle = nullptr;
  mpv_render_context* mRender = nullptr;
  std::atomic<bool> mRenderPending{false};

  ~Mpv() {
    // The render context goes first: mpv's core waits for it otherwise.
    if (mRender != nullptr) mpv_render_context_free(mRender);
    if (mHandle != nullptr) mpv_terminate_destroy(mHandle);
  }
};

void MpvPlayer::FreeAligned::operator()(std::uint8_t* aPointer) const { std::free(aPointer); }

MpvPlayer::MpvPlayer() : MpvPlayer(Options{}) {}

MpvPlayer::MpvPlayer(Options aOptions) {
  // libmpv refuses to start under any other numeric locale.
  std::setlocale(LC_NUMERIC, "C");
  auto lMpv = std::make_unique<Mpv>();
  lMpv->mHandle = mpv_create();
  if (lMpv->mHandle == nullptr) {
    Log::Error("MpvPlayer: libmpv could not be created");
    return;
  }
  const std::pair<const char*, const char*> lSettings[] = {
      {"vo", "libmpv"},
      {"hwdec", "no"},
      {"idle", "yes"},
      {"terminal", "no"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
      {"osd-level", "0"},
      // At the end the file stays loaded, paused on its last picture.
      {"keep-open", "yes"},
      {"pause", "yes"},
      {"ytdl", "no"},
      {"load-scripts", "no"},
      // A file is played as the media it is and nothing more: no playlist, reference, chapter
      // file or archive inside it is followed, and no file beside it is taken as its subtitles,
      // sound or cover, so that a hostile download cannot make the player open other files or
      // addresses.
      {"access-references", "no"},
      {"load-unsafe-playlists", "no"},
      {"ordered-chapters", "no"},
      {"sub-auto", "no"},
      {"audio-file-auto", "no"},
      {"cover-art-auto", "no"},
      {"load-auto-profiles", "no"},
      // Rendering must not wait for the frame's display time: the frame loop paces itself.
      {"video-timing-offset", "0"},
      // mpv's own outputs, never its SDL one (SDL_mixer holds SDL's audio device); without any
      // sound device the video still plays, silently.
      {"ao", aOptions.mAudio ? "pipewire,pulse,alsa,jack" : "null"},
      {"audio-fallback-to-null", "yes"},
  };
  for (const auto& [lName, lValue] : lSettings) {
    if (const int lError = mpv_set_option_string(lMpv->mHandle, lName, lValue); lError < 0) {
      Log::Error(std::string("MpvPlayer: option ") + lName + "=" + lValue + ": " + mpv_error_string(lError));
    }
  }
  if (const int lError = mpv_initialize(lMpv->mHandle); lError < 0) {
    Log::Error(std::string("MpvPlayer: libmpv could not be started: ") + mpv_error_string(lError));
    return;
  }
  mpv_render_param lParams[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  if (const int lError = mpv_render_context_create(&lMpv->mRender, lMpv->mHandle, lParams); lError < 0) {
    Log::Error(std::string("MpvPlayer: no software renderer: ") + mpv_error_string(lError));
    lMpv->mRender = nullptr;
    return;
  }
  mpv_render_context_set_update_callback(
      lMpv->mRender, [](void* aContext) { static_cast<Mpv*>(aContext)->mRenderPending.store(true); }, lMpv.get());
  mpv_request_log_messages(lMpv->mHandle, "error");
  mpv_observe_property(lMpv->mHandle, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
  mpv_observe_property(lMpv->mHandle, kDuration, "duration", MPV_FORMAT_DOUBLE);
  mpv_observe_property(lMpv->mHandle, kFps, "container-fps", MPV_FORMAT_DOUBLE);
  mpv_observe_property(lMpv->mHandle, kWidth, "dwidth", MPV_FORMAT_INT64);
  mpv_observe_property(lMpv->mHandle, kHeight, "dheight", MPV_FORMAT_INT64);
  mpv_observe_property(lMpv->mHandle, kEof, "eof-reached", MPV_FORMAT_FLAG);
  mMpv = std::move(lMpv);
}

MpvPlayer::~MpvPlayer() = default;

bool MpvPlayer::IsAvailable() const { return mMpv != nullptr; }

void MpvPlayer::Prepare(const std::string& aPath) {
  if (!mMpv) {
    RaiseError("MpvPlayer.Prepare(): libmpv is not available");
    return;
  }
  if (aPath.empty()) {
    RaiseError("MpvPlayer.Prepare(): no file");
    return;
  }
  // Local files only: an absolute path is never taken for a stream or one of mpv's own protocols.
  std::string lPath = aPath.rfind("file://", 0) == 0 ? aPath.substr(7) : aPath;
  std::error_code lError;
  const std::filesystem::path lAbsolute = std::filesystem::absolute(lPath, lError);
  if (lError) {
    RaiseError("MpvPlayer.Prepare(): bad path " + aPath);
    return;
  }
  if (lAbsolute.string() != mPath) {
    mLength = 0.0;
    mFrameRate = 0.0;
  }
  mPath = lAbsolute.string();
  Load(false);
}

void MpvPlayer::Load(bool aPlayWhenPrepared) {
  ResetPlayback();
  SetPause(true);
  const char* lCommand[] = {"loadfile", mPath.c_str(), "replace", nullptr};
  if (const int lError = mpv_command_async(mMpv->mHandle, kRequestLoad, lCommand); lError < 0) {
    RaiseError("MpvPlayer.Prepare(): cannot load " + mPath + ": " + mpv_error_string(lError));
    return;
  }
  ++mLoadsSent;
  mAwaitingEntry = true;
  mCurrentEntry = -1;
  mLoaded = true;
  mPlayRequested = aPlayWhenPrepared;
}

void MpvPlayer::Play() {
  if (!mMpv) return;
  if (!mLoaded) {
    if (mPath.empty()) {
      RaiseError("MpvPlayer.Play(): nothing prepared");
      return;
    }
    Load(true);
    return;
  }
  if (mPrepared && mEof && !mSeekPending) {
    // At the end: from the beginning again.
    mEof = false;
    mQuietSeek = true;
    mPosition = 0.0;
    SendSeek(0.0);
  }
  mPlayRequested = true;
  if (mPrepared) SetPause(false);
}

void MpvPlayer::Pause() {
  if (!mMpv) return;
  mPlayRequested = false;
  if (mLoaded) SetPause(true);
}

void MpvPlayer::Stop() {
  if (!mMpv || !mLoaded) {
    mPlayRequested = false;
    return;
  }
  const char* lCommand[] = {"stop", nullptr};
  mpv_command_async(mMpv->mHandle, kRequestOther, lCommand);
  mAwaitingEntry = false;
  mCurrentEntry = -1;
  mLoaded = false;
  ResetPlayback();
  mPixels.reset();
  mWidth = mHeight = mStride = 0;
}

void MpvPlayer::Seek(double aSeconds) {
  if (!mMpv) return;
  if (!mLoaded) {
    Log::Error("MpvPlayer.Seek(): nothing prepared");
    return;
  }
  if (!std::isfinite(aSeconds)) aSeconds = 0.0;
  aSeconds = std::max(0.0, aSeconds);
  if (mLength > 0.0) aSeconds = std::min(aSeconds, mLength);
  mSeekTarget = aSeconds;
  mSeekPending = true;
  mQuietSeek = false;
  // Before the first frame the seek waits for it (see the restart in HandleEvent).
  if (mPrepared) SendSeek(aSeconds);
}

void MpvPlayer::SendSeek(double aSeconds) {
  const std::string lTarget = FormatSeconds(aSeconds);
  const char* lCommand[] = {"seek", lTarget.c_str(), "absolute+exact", nullptr};
  mpv_command_async(mMpv->mHandle, kRequestSeek, lCommand);
}

void MpvPlayer::SetVolume(float aVolume) {
  if (!mMpv) return;
  double lVolume = std::clamp(static_cast<double>(aVolume), 0.0, 1.0) * 100.0;
  mpv_set_property_async(mMpv->mHandle, kRequestOther, "volume", MPV_FORMAT_DOUBLE, &lVolume);
}

void MpvPlayer::SetLooping(bool aLooping) {
  mLooping = aLooping;
  if (!mMpv) return;
  const char* lValue = aLooping ? "inf" : "no";
  mpv_set_property_async(mMpv->mHandle, kRequestOther, "loop-file", MPV_FORMAT_STRING, &lValue);
}

double MpvPlayer::Position() const { return mSeekPending ? mSeekTarget : mPosition; }

std::int64_t MpvPlayer::FrameIndex() const {
  if (!mPixels || mFrameRate <= 0.0) return -1;
  const auto lIndex = static_cast<std::int64_t>(std::floor(Position() * mFrameRate + 1e-3));
  const std::int64_t lCount = FrameCount();
  return lCount > 0 ? std::min(lIndex, lCount - 1) : lIndex;
}

std::int64_t MpvPlayer::FrameCount() const {
  if (mFrameRate <= 0.0 || mLength <= 0.0) return 0;
  return static_cast<std::int64_t>(std::llround(mLength * mFrameRate));
}

void MpvPlayer::SetPause(bool aPause) {
  int lFlag = aPause ? 1 : 0;
  mpv_set_property_async(mMpv->mHandle, kRequestOther, "pause", MPV_FORMAT_FLAG, &lFlag);
}

void MpvPlayer::ResetPlayback() {
  mPrepared = false;
  mPlayRequested = false;
  mSeekPending = false;
  mQuietSeek = false;
  mEof = false;
  mSeekTarget = 0.0;
  mPosition = 0.0;
}

void MpvPlayer::RaiseError(const std::string& aText) {
  Log::Error(aText);
  if (mOnError) mOnError(aText);
}

void MpvPlayer::Update(double aDeltaSeconds) {
  (void)aDeltaSeconds;
  if (!mMpv) return;
  for (;;) {
    mpv_event* lEvent = mpv_wait_event(mMpv->mHandle, 0);
    if (lEvent->event_id == MPV_EVENT_NONE) break;
    HandleEvent(lEvent);
    if (!mMpv) return;
  }
  if (mMpv->mRenderPending.exchange(false)) {
    if ((mpv_render_context_update(mMpv->mRender) & MPV_RENDER_UPDATE_FRAME) != 0) RenderFrame();
  }
}

void MpvPlayer::HandleEvent(const void* aEvent) {
  const auto* lEvent = static_cast<const mpv_event*>(aEvent);
  // Events of a file that has been replaced or stopped since (or not known yet).
  const bool lStale = mCurrentEntry < 0 || mStartedEntry != mCurrentEntry;
  switch (lEvent->event_id) {
    case MPV_EVENT_START_FILE:
      mStartedEntry = static_cast<const mpv_event_start_file*>(lEvent->data)->playlist_entry_id;
      break;
    case MPV_EVENT_PLAYBACK_RESTART: {
      if (lStale || !mLoaded) break;
      if (!mPrepared) {
        mPrepared = true;
        if (mSeekPending) SendSeek(mSeekTarget);
        if (mPlayRequested) SetPause(false);
        if (mOnPrepared) mOnPrepared();
      } else if (mSeekPending) {
        mSeekPending = false;
        mPosition = mSeekTarget;
        if (mOnSeekCompleted) mOnSeekCompleted();
      } else if (mQuietSeek) {
        mQuietSeek = false;
      } else if (mLooping) {
        // mpv went back to the start by itself: the loop point.
        if (mOnEndReached) mOnEndReached();
      }
      break;
    }
    case MPV_EVENT_END_FILE: {
      const auto* lEnd = static_cast<const mpv_event_end_file*>(lEvent->data);
      if (mCurrentEntry < 0 || lEnd->playlist_entry_id != mCurrentEntry) break;
      mCurrentEntry = -1;
      mLoaded = false;
      if (lEnd->reason == MPV_END_FILE_REASON_EOF) {
        const bool lWasPrepared = mPrepared;
        ResetPlayback();
        mPosition = mLength;
        if (lWasPrepared && mOnEndReached) mOnEndReached();
      } else if (lEnd->reason == MPV_END_FILE_REASON_ERROR) {
        ResetPlayback();
        RaiseError("MpvPlayer.Prepare(): cannot play " + mPath + ": " + mpv_error_string(lEnd->error));
      }
      break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
      const auto* lProperty = static_cast<const mpv_event_property*>(lEvent->data);
      const bool lHas = lProperty->format != MPV_FORMAT_NONE && lProperty->data != nullptr;
      const double lDouble = lHas && lProperty->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(lProperty->data) : 0.0;
      const std::int64_t lInt = lHas && lProperty->format == MPV_FORMAT_INT64 ? *static_cast<std::int64_t*>(lProperty->data) : 0;
      switch (lEvent->reply_userdata) {
        case kTimePos:
          if (lHas && !lStale) mPosition = std::max(0.0, lDouble);
          break;
        // The clip's length and rate outlast its end: only a new file's values replace them.
        case kDuration:
          if (lHas && !lStale) mLength = lDouble;
          break;
        case kFps:
          if (lHas && !lStale) mFrameRate = lDouble;
          break;
        case kWidth:
          mVideoWidth = static_cast<int>(lInt);
          break;
        case kHeight:
          mVideoHeight = static_cast<int>(lInt);
          break;
        case kEof: {
          const bool lEof = lHas && *static_cast<int*>(lProperty->data) != 0;
          if (lStale || lEof == mEof) break;
          mEof = lEof;
          // The end reached by playing (not by a seek to it): it stops there, once.
          if (mEof && mPrepared && mPlayRequested && !mSeekPending && !mQuietSeek) {
            mPlayRequested = false;
            mPosition = mLength;
            if (mOnEndReached) mOnEndReached();
          }
          break;
        }
        default:
          break;
      }
      break;
    }
    case MPV_EVENT_COMMAND_REPLY:
      if (lEvent->reply_userdata == kRequestLoad) {
        // Replies come in the order of the loads; only the last load's counts, unless stopped.
        if (++mLoadReplies != mLoadsSent || !mAwaitingEntry) break;
        mAwaitingEntry = false;
        if (lEvent->error < 0) {
          mLoaded = false;
          ResetPlayback();
          RaiseError("MpvPlayer.Prepare(): cannot load " + mPath + ": " + mpv_error_string(lEvent->error));
          break;
        }
        const mpv_node& lResult = static_cast<const mpv_event_command*>(lEvent->data)->result;
        if (lResult.format == MPV_FORMAT_NODE_MAP && lResult.u.list != nullptr) {
          for (int lIndex = 0; lIndex < lResult.u.list->num; ++lIndex) {
            if (std::strcmp(lResult.u.list->keys[lIndex], "playlist_entry_id") == 0 &&
                lResult.u.list->values[lIndex].format == MPV_FORMAT_INT64) {
              mCurrentEntry = lResult.u.list->values[lIndex].u.int64;
            }
          }
        }
        if (mCurrentEntry < 0) {
          mLoaded = false;
          ResetPlayback();
          RaiseError("MpvPlayer.Prepare(): mpv did not name the file it loads");
        }
      } else if (lEvent->error < 0 && lEvent->reply_userdata == kRequestSeek) {
        mSeekPending = false;
        Log::Error(std::string("MpvPlayer.Seek(): ") + mpv_error_string(lEvent->error));
      }
      break;
    case MPV_EVENT_LOG_MESSAGE: {
      const auto* lMessage = static_cast<const mpv_event_log_message*>(lEvent->data);
      std::string lText = lMessage->text;
      while (!lText.empty() && (lText.back() == '\n' || lText.back() == '\r')) lText.pop_back();
      Log::Info(std::string("mpv: ") + lMessage->prefix + ": " + lText);
      break;
    }
    default:
      break;
  }
}

void MpvPlayer::ResizePicture(int aWidth, int aHeight) {
  if (aWidth == mWidth && aHeight == mHeight && mPixels) return;
  // Rows and the buffer 64-byte aligned, as mpv's software renderer wants them.
  const int lStride = (aWidth * 4 + 63) / 64 * 64;
  const std::size_t lSize = static_cast<std::size_t>(lStride) * static_cast<std::size_t>(aHeight);
  mPixels.reset(static_cast<std::uint8_t*>(std::aligned_alloc(64, lSize)));
  if (!mPixels) {
    mWidth = mHeight = mStride = 0;
    return;
  }
  std::memset(mPixels.get(), 0, lSize);
  mWidth = aWidth;
  mHeight = aHeight;
  mStride = lStride;
}

void MpvPlayer::RenderFrame() {
  if (mVideoWidth <= 0 || mVideoHeight <= 0) {
    // The size arrives with the next events: render then.
    mMpv->mRenderPending.store(true);
    return;
  }
  ResizePicture(mVideoWidth, mVideoHeight);
  if (!mPixels) return;
  int lSize[2] = {mWidth, mHeight};
  std::size_t lStride = static_cast<std::size_t>(mStride);
  mpv_render_param lParams[] = {
      {MPV_RENDER_PARAM_SW_SIZE, lSize},
      {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgba")},
      {MPV_RENDER_PARAM_SW_STRIDE, &lStride},
      {MPV_RENDER_PARAM_SW_POINTER, mPixels.get()},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  if (const int lError = mpv_render_context_render(mMpv->mRender, lParams); lError < 0) {
    Log::Error(std::string("MpvPlayer.Update(): rendering failed: ") + mpv_error_string(lError));
    return;
  }
  ++mFrameSerial;
  if (mOnFrameReady) mOnFrameReady();
}

}  // namespace platform
