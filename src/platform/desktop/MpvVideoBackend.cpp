/*
 * Gives each caller a new player of its own, with the backend's sound choice.
 */
#include "platform/desktop/MpvVideoBackend.h"

#include "platform/desktop/MpvPlayer.h"

namespace platform {

std::unique_ptr<VideoPlayback> MpvVideoBackend::CreatePlayback() {
  return std::make_unique<MpvPlayer>(MpvPlayer::Options{mSound});
}

}  // namespace platform
