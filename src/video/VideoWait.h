#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "speech/Speaker.h"

namespace platform {
class Text;
class VideoPlayer;
}  // namespace platform

namespace app {

class EpisodeData;

// The words on the video screen's loading screen: what the screen waits for. The current episode's
// download progress while it downloads, that it is not on the device yet, that it cannot be played,
// or that it is being made ready. Put it on the loading screen: it follows the episode that Main
// started last from each time the loading screen is shown until it is hidden.
class VideoWait : public platform::Component, public SpokenTextSource {
public:
  platform::Ref<platform::Text> mText;
  platform::Ref<platform::VideoPlayer> mVideoPlayer;  // its errors mean the video cannot be played
  std::string mTextPreparing = "Getting the video ready...";
  std::string mTextDownloading = "Downloading this episode:";  // then the percentage
  std::string mTextNotOnDevice = "This episode is not on this device yet. It comes when the device is online.";
  std::string mTextReady = "This episode is here now! Go home and tap it again.";
  std::string mTextCannotPlay = "This video cannot be played. Go home and try another episode.";

  void OnCreate() override;
  void OnShown() override;
  void OnHidden() override;
  // Its words but the one said while the video is made ready, which lasts a moment (the download's
  // percentage is shown, not said).
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  static void Describe(platform::TypeBuilder<VideoWait>& aType);

private:
  void OnStatusChange();
  void OnProgressChange(float aValue);
  void OnPlayerError(platform::VideoPlayer* aPlayer, const std::string& aText);
  void Show();
  void Unbind();

  std::shared_ptr<EpisodeData> mEpisode;
  bool mFailed = false;
  bool mWasPlayable = false;  // the status when the screen was shown
  float mProgress = 0.0f;
  const std::string* mSaid = nullptr;  // the words said last while shown
};

}  // namespace app
