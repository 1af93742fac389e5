/*
 * Switches the app between its five screens and hands an episode's content to them. The public
 * Show methods end in SetState, which activates the matching root object, writes a trace and then
 * raises OnStateChanged. ShowEpisode fills the video, game and quiz first and switches to the
 * video last. Effects and music go through separate sources, and a reference left unset is
 * skipped, so a scene may leave parts out.
 */
#include "shell/Main.h"

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "games/framework/Game.h"
#include "platform/core/Log.h"

#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "quiz/Quiz.h"
#include "speech/Speech.h"
#include "video/Video.h"

namespace app {

void Main::OnCreate() {
  // A later Main does not take over while this reference is set.
  if (!Instance) Instance = this;
  platform::Device& lDevice = platform::Services::Get<platform::Device>(*GetEngine());
  lDevice.SetSleepTimeout(platform::Device::kSleepNever);
  if (mUiScaler) mUiScaler->SetMatchWidthOrHeight(MatchWeightFor(lDevice.ScreenWidth(), lDevice.ScreenHeight()));
  // Speech lowers the registered source while a voice speaks. The effects source is not registered
  // here, so this class leaves effects at their own volume.
  if (mMusicSource) Speech::Get(*GetEngine()).Duck(*mMusicSource);
}

// Needed even when mState already says Library: SetState has no early return, and this call is
// what turns the other roots off and raises the first event.
void Main::OnFirstFrame() { SetState(ApplicationState::Library); }

float Main::MatchWeightFor(int aWidth, int aHeight) {
  // A screen without height (a minimised window) has no aspect ratio: scale by width.
  if (aHeight <= 0) return 0.0f;
  // The division is between ints and drops the fraction: 2400 x 1080 gives 2 and so 0.5, while
  // 1920 x 1080 gives 1 and so 0.
  return aWidth / aHeight >= 2 ? 0.5f : 0.0f;
}

// mState changes before the roots and the event, so whatever runs during the switch already reads
// the new state.
void Main::SetState(ApplicationState aState) {
  mState = aState;
  const std::pair<platform::Ref<platform::SceneObject>*, ApplicationState> lRoots[] = {
      {&mLibrary, ApplicationState::Library}, {&mVideo, ApplicationState::Video}, {&mGame, ApplicationState::Game},
      {&mQuiz, ApplicationState::Quiz},       {&mInfoWindow, ApplicationState::Info},
  };
  for (const auto& [lRoot, lState] : lRoots) {
    if (*lRoot) (*lRoot)->SetActive(mState == lState);
  }
  const auto lNames = EnumNamesOf(mState);
  const auto lIndex = static_cast<std::size_t>(mState);
  // A state beyond the known names is traced as its number, which keeps the lookup inside lNames.
  platform::Trace::Write("state", {{"state", lIndex < lNames.size() ? std::string(lNames[lIndex]) : std::to_string(lIndex)}});
  // Raised last, so listeners find the roots already switched.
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
  // Clip and loop flag are set before Play, so that playback starts with both in place.
  mMusicSource->mClip = std::move(aClip);
  mMusicSource->SetLoop(true);
  mMusicSource->Play();
}

void Main::StopMusic() {
  if (mMusicSource && mMusicSource->IsPlaying()) mMusicSource->Stop();
}

void Main::ShowEpisode(int aIndex) {
  // No library and no such episode both give null here and share the error path. The local pointer
  // also keeps the episode alive through the Load calls below.
  const std::shared_ptr<EpisodeData> lEpisode = Library::Instance ? Library::Instance->GetEpisode(aIndex) : nullptr;
  if (!lEpisode) {
    platform::Log::Error("Main.ShowEpisode(): no episode at index " + std::to_string(aIndex) + " (the library has " +
                         std::to_string(Library::Instance ? Library::Instance->mEpisodes.size() : 0) + ")");
    return;
  }
  // Set only once the episode is known to exist; after a bad index ShowNextEpisode still counts
  // from the last episode started.
  mCurrentEpisode = aIndex;
  PlayEffect(mClipStartEpisode);
  platform::Trace::Write("episode", {{"index", aIndex}, {"id", lEpisode->mId}});
  if (Video::Instance) {
    // A clip takes precedence; the path is used only when the episode has none.
    if (lEpisode->mVideoClip) {
      Video::Instance->Load(lEpisode->mVideoClip);
    } else {
      Video::Instance->Load(lEpisode->mVideoPath);
    }
  }
  if (Game::Instance) Game::Instance->Load(lEpisode->mGameDescription, lEpisode->mGame);
  if (Quiz::Instance) Quiz::Instance->Load(lEpisode->mQuestions);
  SetState(ApplicationState::Video);
}

bool Main::CanShowNextEpisode() const {
  // Signed on purpose: with an empty library the unsigned size minus 1 would wrap to a huge
  // number, whereas here 0 < -1 is false. With three episodes, index 1 has a next one and index 2
  // has not.
  const auto lCount = static_cast<std::int64_t>(Library::Instance ? Library::Instance->mEpisodes.size() : 0);
  return static_cast<std::int64_t>(mCurrentEpisode) < lCount - 1;
}

void Main::ShowNextEpisode() {
  // On the last episode this does nothing and logs no error.
  if (CanShowNextEpisode()) ShowEpisode(mCurrentEpisode + 1);
}

void Main::Describe(platform::TypeBuilder<Main>& aType) {
  MT_FIELD(aType, mState);
  MT_FIELD(aType, mCanvas);
  MT_FIELD(aType, mUiScaler);
  MT_FIELD(aType, mLibrary);
  MT_FIELD(aType, mVideo);
  MT_FIELD(aType, mGame);
  MT_FIELD(aType, mQuiz);
  MT_FIELD(aType, mInfoWindow);
  MT_FIELD(aType, mEffectsSource);
  MT_FIELD(aType, mMusicSource);
  MT_FIELD(aType, mClipStartEpisode);
  MT_FIELD(aType, mCurrentEpisode);
  aType.Operation("ShowLibrary", &Main::ShowLibrary);
  aType.Operation("ShowVideo", &Main::ShowVideo);
  aType.Operation("ShowGame", &Main::ShowGame);
  aType.Operation("ShowQuiz", &Main::ShowQuiz);
  aType.Operation("ShowInfo", &Main::ShowInfo);
  aType.Operation("GoToWebsite", &Main::GoToWebsite);
  aType.Operation("PlayEffect", &Main::PlayEffect);
  aType.Operation("PlayMusic", &Main::PlayMusic);
  aType.Operation("StopMusic", &Main::StopMusic);
  aType.Operation("ShowEpisode", &Main::ShowEpisode);
  aType.Operation("ShowNextEpisode", &Main::ShowNextEpisode);
}

MT_COMPONENT(Main)

}  // namespace app
