#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "shell/ApplicationState.h"

namespace platform {
class AudioClip;
class AudioSource;
class Canvas;
class CanvasScaler;
class SceneObject;
}  // namespace platform

namespace app {

// The application shell of the main scene: switches between the five screens and announces every
// switch, owns the shared sound-effect and music sources, keeps the screen awake and fits the UI
// scaling to the screen's aspect ratio.
class Main : public platform::Component {
public:
  using EventStateChanged = platform::Event<ApplicationState>;

  static inline platform::Ref<Main> Instance;

  ApplicationState mState = ApplicationState::Library;
  platform::Ref<platform::Canvas> mCanvas;
  platform::Ref<platform::CanvasScaler> mUiScaler;
  platform::Ref<platform::SceneObject> mLibrary;
  platform::Ref<platform::SceneObject> mVideo;
  platform::Ref<platform::SceneObject> mGame;
  platform::Ref<platform::SceneObject> mQuiz;
  platform::Ref<platform::SceneObject> mInfoWindow;
  platform::Ref<platform::AudioSource> mEffectsSource;
  platform::Ref<platform::AudioSource> mMusicSource;
  std::shared_ptr<platform::AudioClip> mClipStartEpisode;
  int mCurrentEpisode = 0;
  EventStateChanged OnStateChanged;

  void OnCreate() override;
  void OnFirstFrame() override;

  void ShowLibrary();
  void ShowVideo();
  void ShowGame();
  void ShowQuiz();
  void ShowInfo();
  void GoToWebsite();
  void PlayEffect(std::shared_ptr<platform::AudioClip> aClip);
  void PlayMusic(std::shared_ptr<platform::AudioClip> aClip);
  void StopMusic();

  // Starts the episode at aIndex of the library: its video, game and questions go to their screens,
  // then the video screen is shown. An index that names no episode is an error and changes nothing.
  void ShowEpisode(int aIndex);
  // The episode started last is not the last of the library.
  bool CanShowNextEpisode() const;
  void ShowNextEpisode();

  // The match weight for a screen: 0.5 when width / height (whole numbers) is 2 or more, else 0.
  static float MatchWeightFor(int aWidth, int aHeight);

  static void Describe(platform::TypeBuilder<Main>& aType);

private:
  void SetState(ApplicationState aState);
  void SetState(int aState);
};

}  // namespace app
