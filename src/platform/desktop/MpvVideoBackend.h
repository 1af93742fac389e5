#pragma once

#include <memory>

#include "platform/media/VideoBackend.h"

namespace platform {

// The desktop backend's video players: each playback is a libmpv player (see MpvPlayer).
class MpvVideoBackend : public VideoBackend {
public:
  // aSound false: videos play silently (mpv's null audio output), as in tests.
  explicit MpvVideoBackend(bool aSound = true) : mSound(aSound) {}
  std::unique_ptr<VideoPlayback> CreatePlayback() override;

private:
  bool mSound;
};

}  // namespace platform
