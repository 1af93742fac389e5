#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "shell/ApplicationState.h"

namespace platform {
class AudioClip;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

class GameLogic;
class StarRow;

// The controller of the game screen: holds every mini-game object of the app, switches on the one
// the current episode names and runs it through its GameLogic, and shows the screen's shared panels
// (description before the start, in-game description, completed, game over) with the result sounds.
class Game : public platform::Component {
public:
  static inline platform::Ref<Game> Instance;

  std::vector<platform::Ref<platform::SceneObject>> mGames;
  platform::Ref<GameLogic> mCurrentGame;
  platform::Ref<platform::SceneObject> mInfoRoot;
  platform::Ref<platform::Text> mTextInfo;
  platform::Ref<platform::SceneObject> mIngameInfoRoot;
  platform::Ref<platform::Text> mTextInGameInfo;
  platform::Ref<platform::SceneObject> mGameCompletedRoot;
  platform::Ref<platform::SceneObject> mGameOverRoot;
  // The game-over panel's words: the game's reason when it gives one, else the scene's own text.
  platform::Ref<platform::Text> mTextGameOver;
  // Result sounds for a game that has none of its own.
  std::shared_ptr<platform::AudioClip> mClipWin;
  std::shared_ptr<platform::AudioClip> mClipLose;
  platform::Ref<StarRow> mStars;  // on the completed panel: the episode's stars, the won one celebrated

  void OnCreate() override;
  void OnFirstFrame() override;

  // Makes aGame (one of mGames) the current game and the only one switched on, and shows
  // aDescription on both description panels. An empty aGame leaves no current game and changes
  // nothing else; one that is not in mGames is an error and leaves no current game either.
  void Load(std::string aDescription, platform::Ref<platform::SceneObject> aGame);
  // A game is loaded.
  bool CanPlay() const;
  void StartGame();
  // Shows the description panel, hides the others and resets the current game.
  void ResetGame();
  void RestartGame();
  // Called by the running game when it ends: the panel (the pause panel closed) and the game's result
  // sound, else the host's.
  void GameCompleted();
  void GameOver();
  void PauseGame();
  void UnpauseGame();
  // The current game runs and is paused; an ended game never counts as paused.
  bool IsPaused() const;

  static void Describe(platform::TypeBuilder<Game>& aType);

private:
  std::string mGameOverText;  // the scene's own words of the game-over panel
  void OnAppStateChange(ApplicationState aState);
  void ShowResult(const platform::Ref<platform::SceneObject>& aPanel, const std::shared_ptr<platform::AudioClip>& aClip,
                  const char* aTrace);
};

}  // namespace app
