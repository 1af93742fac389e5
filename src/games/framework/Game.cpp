/*
 * Hosts a set of games and plays one at a time: Load activates the chosen object and keeps its
 * GameLogic in mCurrentGame, to which reset, start and pause are forwarded. ResetGame brings up
 * the info panel, StartGame takes it away, and GameCompleted and GameOver both end in ShowResult.
 * Changes of the application state trigger the resets, so Load has to pick a game before the game
 * screen is entered.
 */
#include "games/framework/Game.h"

#include "games/framework/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "progress/Progress.h"
#include "progress/StarRow.h"
#include "shell/Main.h"
#include "speech/Speech.h"

namespace app {

namespace {
void SetShown(const platform::Ref<platform::SceneObject>& aObject, bool aShown) {
  if (aObject) aObject->SetActive(aShown);
}
void SetText(const platform::Ref<platform::Text>& aLabel, const std::string& aText) {
  if (aLabel) aLabel->SetText(aText);
}
}  // namespace

void Game::OnCreate() {
  if (!Instance) Instance = this;
  // GameOver overwrites this label, so the scene's own text is kept here; otherwise one game's
  // reason would still show for a later game that gives none.
  if (mTextGameOver) mGameOverText = mTextGameOver->GetText();
}

void Game::OnFirstFrame() {
  if (Main::Instance) Main::Instance->OnStateChanged.Subscribe(this, &Game::OnAppStateChange);
  for (const auto& lGame : mGames) SetShown(lGame, false);
  // The ticking of the last seconds is lowered under a voice, as the music is.
  for (const auto& lGame : mGames) {
    const GameLogic* lLogic = lGame ? lGame->GetComponent<GameLogic>() : nullptr;
    if (lLogic != nullptr && lLogic->mSourceTicking && GetEngine() != nullptr) Speech::Get(*GetEngine()).Duck(*lLogic->mSourceTicking);
  }
}

void Game::Load(std::string aDescription, platform::Ref<platform::SceneObject> aGame) {
  if (!aGame) {
    // An empty aGame only clears the choice: the objects and texts stay as they were, and CanPlay
    // turns false.
    mCurrentGame = nullptr;
    return;
  }
  bool lKnown = false;
  for (const auto& lGame : mGames) lKnown = lKnown || lGame == aGame;
  if (!lKnown) {
    // Switching on an object the host does not manage would leave it running beside the others.
    platform::Log::Error("Game.Load(): " + aGame->GetName() + " is not one of the games!");
    mCurrentGame = nullptr;
    return;
  }
  SetText(mTextInfo, aDescription);
  SetText(mTextInGameInfo, aDescription);
  for (const auto& lGame : mGames) {
    if (!lGame) continue;
    const bool lWanted = lGame == aGame;
    if (lGame->IsActiveSelf() != lWanted) lGame->SetActive(lWanted);
    // Stays empty when the object carries no GameLogic; the object is then shown, but CanPlay is
    // false and ResetGame and StartGame log an error.
    if (lWanted) mCurrentGame = lGame->GetComponent<GameLogic>();
  }
}

bool Game::CanPlay() const { return static_cast<bool>(mCurrentGame); }

void Game::ResetGame() {
  if (!mCurrentGame) {
    platform::Log::Error("Game.ResetGame(): No game!");
    return;
  }
  SetShown(mInfoRoot, true);
  SetShown(mIngameInfoRoot, false);
  SetShown(mGameCompletedRoot, false);
  SetShown(mGameOverRoot, false);
  mCurrentGame->ResetGame();
}

void Game::StartGame() {
  if (!mCurrentGame) {
    platform::Log::Error("Game.StartGame(): No game!");
    return;
  }
  SetShown(mInfoRoot, false);
  mCurrentGame->StartGame();
  platform::Trace::Write("game", {{"game", "started"}, {"name", mCurrentGame->GetObject().GetName()}});
}

void Game::RestartGame() {
  if (!mCurrentGame) {
    platform::Log::Error("Game.RestartGame(): No game!");
    return;
  }
  // The reset must come first: StartGame hides just the info panel, so the result panel of the
  // last round would otherwise stay over the new one.
  ResetGame();
  StartGame();
}

void Game::GameCompleted() {
  // A game's own clip goes before the host's, which also serves when no game is loaded.
  ShowResult(mGameCompletedRoot, mCurrentGame && mCurrentGame->mClipWin ? mCurrentGame->mClipWin : mClipWin, "completed");
  std::vector<Progress::Star> lEarned;
  // The star is passed on only when EarnStar gives true; otherwise the row is still called, with
  // an empty list.
  if (Progress::Instance && Progress::Instance->EarnStar(Progress::CurrentEpisodeId(), Progress::Star::Won)) {
    lEarned.push_back(Progress::Star::Won);
  }
  if (mStars) mStars->CelebrateCurrent(lEarned);
}

void Game::GameOver() {
  if (mTextGameOver) {
    mTextGameOver->SetText(mCurrentGame && !mCurrentGame->mGameOverReason.empty() ? mCurrentGame->mGameOverReason : mGameOverText);
  }
  ShowResult(mGameOverRoot, mCurrentGame && mCurrentGame->mClipLose ? mCurrentGame->mClipLose : mClipLose, "over");
}

void Game::ShowResult(const platform::Ref<platform::SceneObject>& aPanel, const std::shared_ptr<platform::AudioClip>& aClip,
                      const char* aTrace) {
  // The result may come while the game is paused; the game is no longer paused, so neither is its panel.
  SetShown(mIngameInfoRoot, false);
  SetShown(aPanel, true);
  if (aClip && Main::Instance && Main::Instance->mEffectsSource) Main::Instance->mEffectsSource->PlayOneShot(aClip);
  platform::Trace::Write("game", {{"game", aTrace}, {"name", mCurrentGame ? mCurrentGame->GetObject().GetName() : std::string()}});
}

void Game::PauseGame() {
  if (mCurrentGame) mCurrentGame->PauseGame();
}

void Game::UnpauseGame() {
  if (mCurrentGame) mCurrentGame->UnPauseGame();
}

// A pause flag left on a game that is no longer active does not count as paused.
bool Game::IsPaused() const { return mCurrentGame && mCurrentGame->mIsActive && mCurrentGame->mIsPaused; }

void Game::OnAppStateChange(ApplicationState aState) {
  if (aState == ApplicationState::Game) {
    // Entering the screen only prepares the round, which begins at StartGame. Without a loaded
    // game this just logs an error.
    ResetGame();
    return;
  }
  // Left mid-game: scheduled calls run on a hidden game too, and the music would play over the next
  // screen; a game left paused would be frozen on the next entry.
  if (mCurrentGame && (mCurrentGame->mIsActive || mCurrentGame->mIsPaused)) {
    // Any state but Game gets here. The pause is lifted while the game is still as the player left
    // it, then the reset ends the round and puts the panels back to the info screen.
    UnpauseGame();
    ResetGame();
  }
}

void Game::Describe(platform::TypeBuilder<Game>& aType) {
  MT_FIELD(aType, mGames);
  MT_FIELD(aType, mCurrentGame);
  MT_FIELD(aType, mInfoRoot);
  MT_FIELD(aType, mTextInfo);
  MT_FIELD(aType, mIngameInfoRoot);
  MT_FIELD(aType, mTextInGameInfo);
  MT_FIELD(aType, mGameCompletedRoot);
  MT_FIELD(aType, mGameOverRoot);
  MT_FIELD(aType, mTextGameOver);
  MT_FIELD(aType, mClipWin);
  MT_FIELD(aType, mClipLose);
  MT_FIELD(aType, mStars);
  // An operation goes by this text, not by the method's name, so renaming the method alone leaves
  // callers by name working.
  aType.Operation("StartGame", &Game::StartGame);
  aType.Operation("ResetGame", &Game::ResetGame);
  aType.Operation("RestartGame", &Game::RestartGame);
  aType.Operation("PauseGame", &Game::PauseGame);
  aType.Operation("UnpauseGame", &Game::UnpauseGame);
}

MT_COMPONENT(Game)

}  // namespace app
