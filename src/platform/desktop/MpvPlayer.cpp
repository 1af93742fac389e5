#include "platform/desktop/MpvPlayer.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <clocale>
#include <condition_variable>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

// libmpv and the render thread. mpv asks for a render through the update callback (from any of its
// threads, where no mpv function may be called); the render thread then renders the frame into a
// buffer of its own and leaves it as the ready frame, which the main thread takes. Buffers go round
// between the two (the ready frame, the spare ones) under mLock and are never copied; mpv is never
// called while mLock is held, so neither side waits on the other while mpv works.
struct MpvPlayer::Mpv {
  mpv_handle* mHandle = nullptr;
  mpv_render_context* mRender = nullptr;

  std::mutex mLock;
  std::condition_variable mWake;
  bool mUpdate = false;  // mpv asked for a render
  bool mQuit = false;
  int mWidth = 0;   // the picture's size as the main thread knows it (0: not yet)
  int mHeight = 0;
  std::uint64_t mGeneration = 0;  // a stop drops what was rendered before it
  PixelBuffer mReady;
  bool mHasReady = false;
  std::vector<PixelBuffer> mSpare;
  int mRenderError = 0;  // the last render's error, for the main thread to tell
  std::thread mThread;

  void Render() {
    std::unique_lock lGuard(mLock);
    for (;;) {
      // Without a size there is nothing to render into yet: the update waits for it.
      mWake.wait(lGuard, [this] { return mQuit || (mUpdate && mWidth > 0 && mHeight > 0); });
      if (mQuit) return;
      mUpdate = false;
      const int lWidth = mWidth;
      const int lHeight = mHeight;
      const std::uint64_t lGeneration = mGeneration;
      PixelBuffer lTarget;
      if (!mSpare.empty()) {
        lTarget = std::move(mSpare.back());
        mSpare.pop_back();
      }
      lGuard.unlock();
      int lError = 0;
      bool lRendered = false;
      if ((mpv_render_context_update(mRender) & MPV_RENDER_UPDATE_FRAME) != 0) {
        if (lTarget.Resize(lWidth, lHeight)) {
          int lSize[2] = {lWidth, lHeight};
          std::size_t lStride = static_cast<std::size_t>(lTarget.Stride());
          mpv_render_param lParams[] = {
              {MPV_RENDER_PARAM_SW_SIZE, lSize},
              {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgba")},
              {MPV_RENDER_PARAM_SW_STRIDE, &lStride},
              {MPV_RENDER_PARAM_SW_POINTER, lTarget.Data()},
              {MPV_RENDER_PARAM_INVALID, nullptr},
          };
          lError = mpv_render_context_render(mRender, lParams);
          lRendered = lError >= 0;
        } else {
          lError = MPV_ERROR_NOMEM;
        }
      }
      lGuard.lock();
      if (lError < 0) mRenderError = lError;
      if (lRendered && lGeneration == mGeneration) {
        if (mHasReady) mSpare.push_back(std::move(mReady));
        mReady = std::move(lTarget);
        mHasReady = true;
      } else if (!lTarget.Empty()) {
        mSpare.push_back(std::move(lTarget));
      }
    }
  }

  ~Mpv() {
    if (mThread.joinable()) {
      {
        std::lock_guard lGuard(mLock);
        mQuit = true;
      }
      mWake.notify_all();
      mThread.join();
    }
    // The render context goes first: mpv's core waits for it otherwise.
    if (mRender != nullptr) mpv_render_context_free(mRender);
    if (mHandle != nullptr) mpv_terminate_destroy(mHandle);
  }
};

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
      lMpv->mRender,
      [](void* aContext) {
        auto* lOwn = static_cast<Mpv*>(aContext);
        {
          std::lock_guard lGuard(lOwn->mLock);
          lOwn->mUpdate = true;
        }
        lOwn->mWake.notify_one();
      },
      lMpv.get());
  lMpv->mThread = std::thread([lOwn = lMpv.get()] { lOwn->Render(); });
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
  {
    std::lock_guard lGuard(mMpv->mLock);
    ++mMpv->mGeneration;
    if (mMpv->mHasReady) mMpv->mSpare.push_back(std::move(mMpv->mReady));
    mMpv->mHasReady = false;
    if (!mPicture.Empty()) mMpv->mSpare.push_back(std::move(mPicture));
  }
  mPicture = PixelBuffer();
  mShowing = false;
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
  if (!mShowing || mFrameRate <= 0.0) return -1;
  const auto lIndex = static_cast<std::int64_t>(std::floor(Position() * mFrameRate + 1e-3));
  const std::int64_t lCount = FrameCount();
  return lCount > 0 ? std::min(lIndex, lCount - 1) : lIndex;
}

std::int64_t MpvPlayer::FrameCount() const {
  if (mFrameRate <= 0.0 || mLength <= 0.0) return 0;
  return static_cast<std::int64_t>(std::llround(mLength * mFrameRate));
}

std::int64_t MpvPlayer::DroppedFrames() const {
  if (!mMpv) return 0;
  std::int64_t lTotal = 0;
  for (const char* lName : {"frame-drop-count", "decoder-frame-drop-count"}) {
    std::int64_t lCount = 0;
    if (mpv_get_property(mMpv->mHandle, lName, MPV_FORMAT_INT64, &lCount) == 0) lTotal += lCount;
  }
  return lTotal;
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
  TakeFrame();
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
          SetPictureSize();
          break;
        case kHeight:
          mVideoHeight = static_cast<int>(lInt);
          SetPictureSize();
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

void MpvPlayer::SetPictureSize() {
  {
    std::lock_guard lGuard(mMpv->mLock);
    mMpv->mWidth = mVideoWidth;
    mMpv->mHeight = mVideoHeight;
  }
  // A render that waited for the size goes ahead.
  mMpv->mWake.notify_one();
}

void MpvPlayer::TakeFrame() {
  int lError = 0;
  bool lNew = false;
  {
    std::lock_guard lGuard(mMpv->mLock);
    std::swap(lError, mMpv->mRenderError);
    if (mMpv->mHasReady) {
      if (!mPicture.Empty()) mMpv->mSpare.push_back(std::move(mPicture));
      mPicture = std::move(mMpv->mReady);
      mMpv->mHasReady = false;
      lNew = true;
    }
  }
  if (lError < 0) Log::Error(std::string("MpvPlayer.Update(): rendering failed: ") + mpv_error_string(lError));
  if (!lNew) return;
  mShowing = true;
  ++mFrameSerial;
  if (mOnFrameReady) mOnFrameReady();
}

bool MpvPlayer::SwapPicture(RenderTexture& aTexture) {
  if (!mMpv || mPicture.Empty()) return false;
  aTexture.Swap(mPicture);
  // The texture's old buffer is rendered into next.
  PixelBuffer lOld = std::move(mPicture);
  mPicture = PixelBuffer();
  if (!lOld.Empty()) {
    std::lock_guard lGuard(mMpv->mLock);
    mMpv->mSpare.push_back(std::move(lOld));
  }
  return true;
}

}  // namespace platform
