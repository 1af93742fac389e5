#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "shell/ApplicationState.h"

namespace platform {
class Button;
class SceneObject;
class Slider;
class Text;
class VideoClip;
class VideoPlayer;
}  // namespace platform

namespace app {

// The video screen: plays the episode's video behind a loading screen until it is ready, with play
// and pause, a time slider to seek and the time text; at the end it moves on to the mini-game when
// one is loaded, else back to the library. Its per-frame work runs only while mRoot is active.
class Video : public platform::Component {
public:
  static inline platform::Ref<Video> Instance;

  platform::Ref<platform::SceneObject> mRoot;
  platform::Ref<platform::VideoPlayer> mVideoPlayer;
  platform::Ref<platform::SceneObject> mLoadingScreen;
  platform::Ref<platform::Slider> mSliderTime;
  platform::Ref<platform::Text> mTextTime;
  platform::Ref<platform::SceneObject> mButtonPlay;
  platform::Ref<platform::SceneObject> mButtonPause;
  platform::Ref<platform::Button> mButtonGame;
  bool mIsLoading = false;           // play, pause and seek requests are ignored meanwhile
  bool mIsSeeking = false;           // the user holds the time slider
  bool mIsSettingTime = false;       // a seek was issued and has not completed
  float mNewTime = 0.0f;             // seconds: the target of the last seek
  bool mAndroidSeekingBack = false;  // a backward seek on Android is being carried out in steps

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Makes the built-in clip the player's source and marks the screen loading; an error without a clip.
  void Load(std::shared_ptr<platform::VideoClip> aClip);
  // Makes the file the player's URL source and marks the screen loading; the path is not tested.
  void Load(const std::string& aPath);

  void OnVideoPlay();
  void OnVideoPause();
  // aSeeking: the user starts to drag the time slider (true) or lets go of it (false), which seeks.
  void OnVideoSeek(bool aSeeking);
  void OnAppStateChange(ApplicationState aState);

  void OnErrorReceived(platform::VideoPlayer* aPlayer, const std::string& aText);
  void OnFrameReady(platform::VideoPlayer* aPlayer, std::int64_t aFrame);
  void OnPrepareCompleted(platform::VideoPlayer* aPlayer);
  void OnLoopPointReached(platform::VideoPlayer* aPlayer);
  void OnSeekCompleted(platform::VideoPlayer* aPlayer);

  // Writes "mm:ss / mm:ss" of the position and the length (seconds, each rounded to the nearest second).
  void SetTimeText(double aTime, double aLength);
  static std::string TimeText(double aTime, double aLength);

  // Debugging aids: play, and a second later seek to mNewTime.
  void DebugPlay();
  void DebugSetTime();

  static void Describe(platform::TypeBuilder<Video>& aType);
};

}  // namespace app
