#include "shell/Main.h"

#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

namespace app {

void Main::OnCreate() {
  if (!Instance) Instance = this;
  platform::Device& lDevice = platform::Services::Get<platform::Device>(*GetEngine());
  lDevice.SetSleepTimeout(platform::Device::kSleepNever);
  if (mUiScaler) mUiScaler->SetMatchWidthOrHeight(MatchWeightFor(lDevice.ScreenWidth(), lDevice.ScreenHeight()));
}

void Main::OnFirstFrame() { SetState(ApplicationState::Library); }

float Main::MatchWeightFor(int aWidth, int aHeight) {
  // A screen without height (a minimised window) has no aspect ratio: scale by width.
  if (aHeight <= 0) return 0.0f;
  return aWidth / aHeight >= 2 ? 0.5f : 0.0f;
}

void Main::SetState(ApplicationState aState) {
  mState = aState;
  const std::pair<platform::Ref<platform::SceneObject>*, ApplicationState> lRoots[] = {
      {&mLibrary, ApplicationState::Library}, {&mVideo, ApplicationState::Video}, {&mGame, ApplicationState::Game},
      {&mQuiz, ApplicationState::Quiz},       {&mInfoWindow, ApplicationState::Info},
  };
  for (const auto& [lRoot, lState] : lRoots) {
    if (*lRoot) (*lRoot)->SetActive(mState == lState);
  }
  OnStateChanged.Raise(mState);
}

void Main::SetState(int aState) { SetState(static_cast<ApplicationState>(aState)); }

void Main::ShowLibrary() { SetState(ApplicationState::Library); }
void Main::ShowVideo() { SetState(ApplicationState::Video); }
void Main::ShowGame() { SetState(ApplicationState::Game); }
void Main::ShowQuiz() { SetState(ApplicationState::Quiz); }
void Main::ShowInfo() { SetState(ApplicationState::Info); }

void Main::GoToWebsite() {
  platform::Engine* lEngine = GetEngine();
  if (lEngine == nullptr) return;
  platform::Services::Get<platform::Device>(*lEngine).OpenUrl(platform::Services::Get<platform::Settings>(*lEngine).mWebsite);
}

void Main::PlayEffect(std::shared_ptr<platform::AudioClip> aClip) {
  if (mEffectsSource) mEffectsSource->PlayOneShot(std::move(aClip));
}

void Main::PlayMusic(std::shared_ptr<platform::AudioClip> aClip) {
  if (!mMusicSource) return;
  mMusicSource->mClip = std::move(aClip);
  mMusicSource->SetLoop(true);
  mMusicSource->Play();
}

void Main::StopMusic() {
  if (mMusicSource && mMusicSource->IsPlaying()) mMusicSource->Stop();
}

void Main::Describe(platform::TypeBuilder<Main>& aType) {
  aType.Field("mState", &Main::mState)
      .Field("mCanvas", &Main::mCanvas)
      .Field("mUiScaler", &Main::mUiScaler)
      .Field("mLibrary", &Main::mLibrary)
      .Field("mVideo", &Main::mVideo)
      .Field("mGame", &Main::mGame)
      .Field("mQuiz", &Main::mQuiz)
      .Field("mInfoWindow", &Main::mInfoWindow)
      .Field("mEffectsSource", &Main::mEffectsSource)
      .Field("mMusicSource", &Main::mMusicSource)
      .Field("mClipStartEpisode", &Main::mClipStartEpisode)
      .Field("mCurrentEpisode", &Main::mCurrentEpisode);
  aType.Operation("ShowLibrary", &Main::ShowLibrary)
      .Operation("ShowVideo", &Main::ShowVideo)
      .Operation("ShowGame", &Main::ShowGame)
      .Operation("ShowQuiz", &Main::ShowQuiz)
      .Operation("ShowInfo", &Main::ShowInfo)
      .Operation("GoToWebsite", &Main::GoToWebsite)
      .Operation("PlayEffect", &Main::PlayEffect)
      .Operation("PlayMusic", &Main::PlayMusic)
      .Operation("StopMusic", &Main::StopMusic);
}

MT_COMPONENT(Main)

}  // namespace app
