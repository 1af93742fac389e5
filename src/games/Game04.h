#pragma once

#include <memory>
#include <string>
#include <vector>

#include "games/framework/GameLogic.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class Random;
class RectTransform;
class SceneObject;
class Sprite;
class Text;
}  // namespace platform

namespace app {

class Game04_Object;
class SpeakText;

// The income and expense runner: the figure follows the finger up and down inside the band while the
// background scrolls left; income and expense objects are spawned at the right edge and drift left.
// Touching one adds its value to the score (0 … mMaxScore). A drop from above zero to zero through an
// expense loses; reaching the maximum starts the end sequence, in which the figure meets the console
// and wins. The base's countdown can lose too. The layout is designed 2048 units wide.
class Game04 : public GameLogic {
public:
  platform::Ref<platform::RectTransform> mCanvasRect;
  std::vector<platform::Ref<platform::RectTransform>> mBackgrounds;
  float mBackgroundSpeed = 100.0f;
  // The band of the figure and the objects; its local vertical origin is its centre.
  platform::Ref<platform::RectTransform> mPlayableArea;
  platform::Ref<platform::RectTransform> mPlayer;
  platform::Ref<platform::Image> mImagePlayer;
  float mPlayerSpeed = 150.0f;
  std::shared_ptr<platform::Sprite> mSpritePlayerNormal;
  std::shared_ptr<platform::Sprite> mSpritePlayerUp;    // moving towards smaller y
  std::shared_ptr<platform::Sprite> mSpritePlayerDown;  // moving towards greater y
  std::vector<platform::Ref<platform::SceneObject>> mIncomeTemplates;
  std::vector<platform::Ref<platform::SceneObject>> mExpenseTemplates;
  std::vector<platform::Ref<Game04_Object>> mObstacles;  // the live spawned objects, in spawn order
  float mNextObstacleTime = 0.0f;
  float mMinSpawnTime = 1.0f;
  float mMaxSpawnTime = 3.0f;
  int mScore = 0;
  int mMaxScore = 50000;
  platform::Ref<platform::Text> mTextScore;
  // Read after the score when the bills are paid (the console's words).
  platform::Ref<SpeakText> mSpeakPaid;
  bool mIsEndSequence = false;
  platform::Ref<platform::RectTransform> mConsole;
  platform::Ref<platform::RectTransform> mConsoleStartRect;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnAfterFrame() override;

  void StartGame() override;
  void GameCompleted() override;
  void GameOver() override;
  void ResetGame() override;
  // Clears the objects and lets the figure glide to the console.
  void StartEndSequence();

  void OnObstacleTouch(Game04_Object* aObstacle);
  void OnObstacleOutOfScreen(Game04_Object* aObstacle);
  // The figure reached the console: a win, in the end sequence of a running game only.
  void OnPlayerTouchesReward(Game04_Object* aObject);

  // The score label, "350/50000".
  static std::string ScoreText(int aScore, int aMaxScore);
  // aFrom moved towards aTo by at most aStep, landing on aTo when closer.
  static float MoveTowards(float aFrom, float aTo, float aStep);
  static platform::Vector2 MoveTowards(platform::Vector2 aFrom, platform::Vector2 aTo, float aStep);

  static void Describe(platform::TypeBuilder<Game04>& aType);

private:
  void WriteScore();
  // The score said in parts: "1200/3000" as "1 thousand 2 hundred of 3 thousand".
  std::vector<std::string> ScoreSpoken() const;
  void SayScore();
  void ClearObstacles();
  void SpawnObstacle();
  void Spawn(const std::vector<platform::Ref<platform::SceneObject>>& aTemplates, platform::Random& aRandom);
  void ScrollBackgrounds(float aSpeed);
  void Steer();
  void ShowPlayerSprite(const std::shared_ptr<platform::Sprite>& aSprite);
  void PlaceConsoleAtStart();
  // The vertical range in the band for an object aHeight tall: its centre when it does not fit.
  float HalfRange(float aHeight) const;

  platform::Ref<platform::RectTransform> mTransform;
  platform::Vector2 mPlayerStartPos{0.0f, 0.0f};
};

}  // namespace app
