/*
 * Drives a side-scrolling run whose score is changed by touches. While the game is active and not
 * paused, OnAfterFrame spawns objects by a timer, scrolls the background and steers the figure;
 * each spawned object reports back through its events, a touch changing mScore and a departure
 * only removing the object. mObstacles tracks the live ones, and the code that destroys one also
 * takes it off that list. A full score sets mIsEndSequence, which replaces spawning and steering
 * with a glide of figure and console, and the console's touch event then wins. ResetGame brings
 * score, flag, positions and list back to the start.
 */
#include "games/Game04.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "games/Game04_Object.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Input.h"
#include "platform/device/Trace.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "speech/SpeakText.h"
#include "speech/Speech.h"
#include "speech/SpeechPattern.h"

namespace app {

namespace {
// Also the x at which objects appear and towards which the figure glides at the end.
constexpr float kDesignWidth = 2048.0f;
constexpr float kIncomeAbove = 0.65f;  // a draw above this spawns income: about 35 % income, 65 % expense
constexpr float kEndScrollFactor = 4.0f;
constexpr float kEndGlideFactor = 1.5f;
}  // namespace

// The score as the label shows it, "1200/3000", said "1 thousand 2 hundred of 3 thousand".
const SpeechPattern kScoreSpoken{"{} of {}", 0, SpeechPattern::kLargest};

std::string Game04::ScoreText(int aScore, int aMaxScore) { return std::to_string(aScore) + "/" + std::to_string(aMaxScore); }

// Landing exactly on the target avoids swinging around it: with a step of 3, 0 towards 10 gives 3,
// but 8 gives 10.
float Game04::MoveTowards(float aFrom, float aTo, float aStep) {
  if (std::fabs(aTo - aFrom) <= aStep) return aTo;
  return aFrom + (aTo > aFrom ? aStep : -aStep);
}

// Shortens the way to aStep and keeps its direction: from (0,0) to (30,40) the distance is 50, so
// a step of 10 gives (6,8). The test for zero keeps the division out even with a negative step.
platform::Vector2 Game04::MoveTowards(platform::Vector2 aFrom, platform::Vector2 aTo, float aStep) {
  const platform::Vector2 lWay = aTo - aFrom;
  const float lDistance = std::sqrt(lWay.x * lWay.x + lWay.y * lWay.y);
  if (lDistance <= aStep || lDistance == 0.0f) return aTo;
  return aFrom + lWay * (aStep / lDistance);
}

void Game04::OnCreate() {
  mTransform = &platform::RectTransform::Of(GetObject());
  // Taken before play moves the figure; ResetGame puts it back here.
  if (mPlayer) mPlayerStartPos = mPlayer->AnchoredPosition();
  if (mConsole) {
    if (auto* lConsole = mConsole->GetObject().GetComponent<Game04_Object>()) {
      lConsole->EventPlayerTouched.Subscribe(this, &Game04::OnPlayerTouchesReward);
      // The console waits at its start until the end sequence brings it in; drifting on its own it
      // would come by during play, and in the end sequence it would miss the centre.
      lConsole->mMoveSpeed = 0.0f;
    }
  }
  PlaceConsoleAtStart();
  WriteScore();
}

// Fits the background tiles to the canvas width. Place and size take the same factor, so
// neighbouring tiles still meet: at width 1024 the factor is 0.5, and a tile 2048 wide at x 2048
// becomes 1024 wide at 1024. A second pass would shrink or stretch them again.
void Game04::OnFirstFrame() {
  if (!mCanvasRect) return;
  const float lWidth = mCanvasRect->GetRect().Width();
  if (lWidth == kDesignWidth) return;
  const float lScale = lWidth * 0.00048828125f;
  for (const auto& lTile : mBackgrounds) {
    if (!lTile) continue;
    lTile->SetAnchoredPosition(lTile->AnchoredPosition() * lScale);
    lTile->SetSizeDelta(lTile->SizeDelta() * lScale);
  }
}

void Game04::StartGame() {
  GameLogic::StartGame();
  // Said once a run, so that a scene without templates is noticed and the spawner never reads past
  // an empty list.
  if (mIncomeTemplates.empty()) platform::Log::Error("Game04.StartGame(): No income templates in mIncomeTemplates!");
  if (mExpenseTemplates.empty()) platform::Log::Error("Game04.StartGame(): No expense templates in mExpenseTemplates!");
  WriteScore();
}

void Game04::GameCompleted() {
  GameLogic::GameCompleted();
  ClearObstacles();
}

void Game04::GameOver() {
  // Read before the base call, which may clear it; only a run that was still going has its score
  // said.
  const bool lWasRunning = mIsActive;
  GameLogic::GameOver();
  ClearObstacles();
  // The score the run ended with, before the result panel is read.
  if (lWasRunning) SayScore();
}

void Game04::ResetGame() {
  GameLogic::ResetGame();
  mScore = 0;
  mIsEndSequence = false;
  WriteScore();
  if (mPlayer) mPlayer->SetAnchoredPosition(mPlayerStartPos);
  PlaceConsoleAtStart();
  ClearObstacles();
}

void Game04::StartEndSequence() {
  mIsEndSequence = true;
  ClearObstacles();
  platform::Trace::Write("game", {{"game", "end sequence"}, {"name", GetObject().GetName()}, {"score", mScore}});
  std::vector<std::string> lTexts = ScoreSpoken();
  if (mSpeakPaid) {
    for (std::string& lText : mSpeakPaid->Texts(true)) lTexts.push_back(std::move(lText));
  }
  if (GetEngine() != nullptr) Speech::Get(*GetEngine()).SpeakInTurn(std::move(lTexts));
}

std::vector<std::string> Game04::ScoreSpoken() const { return kScoreSpoken.Parts({mScore, std::max(mMaxScore, 0)}); }

void Game04::SayScore() {
  if (GetEngine() != nullptr) Speech::Get(*GetEngine()).SpeakInTurn(ScoreSpoken());
}

void Game04::WriteScore() {
  if (mTextScore) mTextScore->SetText(ScoreText(mScore, mMaxScore));
}

void Game04::ClearObstacles() {
  for (const auto& lObstacle : mObstacles) {
    if (lObstacle) platform::Destroy(&lObstacle->GetObject());
  }
  mObstacles.clear();
}

void Game04::PlaceConsoleAtStart() {
  if (mConsole && mConsoleStartRect) mConsole->SetPosition(mConsoleStartRect->Position());
}

// Half of the band less half of the object: in a band of 600 an object of 100 may have its centre
// from -250 to 250. A negative result becomes 0, which also keeps the bounds of the clamp in Steer
// in order.
float Game04::HalfRange(float aHeight) const {
  const float lBand = mPlayableArea ? mPlayableArea->Size().y : 0.0f;
  return std::max(0.0f, lBand / 2.0f - aHeight / 2.0f);
}

void Game04::ScrollBackgrounds(float aSpeed) {
  const float lStep = aSpeed * platform::Time::DeltaTime();
  for (const auto& lTile : mBackgrounds) {
    if (!lTile) continue;
    platform::Vector2 lPosition = lTile->AnchoredPosition();
    lPosition.x -= lStep;
    const float lWidth = lTile->Size().x;
    // A tile more than its own width to the left goes to one width on the right: at width 2048,
    // -2050 becomes 2048.
    if (lPosition.x < -lWidth) lPosition.x = lWidth;
    lTile->SetAnchoredPosition(lPosition);
  }
}

void Game04::OnAfterFrame() {
  if (!mIsActive || mIsPaused) return;
  const float lDelta = platform::Time::DeltaTime();
  if (mIsEndSequence) {
    ScrollBackgrounds(mBackgroundSpeed * kEndScrollFactor);
    if (mPlayer) {
      const platform::Vector2 lAt = mPlayer->AnchoredPosition();
      mPlayer->SetAnchoredPosition({MoveTowards(lAt.x, kDesignWidth, mPlayerSpeed * lDelta),
                                    MoveTowards(lAt.y, 0.0f, kEndGlideFactor * mPlayerSpeed * lDelta)});
    }
    // Arriving at the centre wins nothing by itself; the win waits for the console's touch event.
    if (mConsole) mConsole->SetAnchoredPosition(MoveTowards(mConsole->AnchoredPosition(), {0.0f, 0.0f}, kEndGlideFactor * mPlayerSpeed * lDelta));
    return;
  }
  // One object at most per frame, however long ago its time came, since SpawnObstacle sets the
  // next time from now.
  if (static_cast<double>(mNextObstacleTime) < platform::Time::FrameTime()) SpawnObstacle();
  ScrollBackgrounds(mBackgroundSpeed);
  Steer();
}

void Game04::Steer() {
  if (!mPlayer || !mPlayableArea) return;
  const platform::Input& lInput = platform::Services::Get<platform::Input>(*GetEngine());
  const bool lHeld = lInput.GetPointerButton(0);
  // A held pointer comes first; without one, exactly one finger steers, and two fingers count as
  // none.
  if (!lHeld && lInput.TouchCount() != 1) {
    ShowPlayerSprite(mSpritePlayerNormal);
    return;
  }
  const platform::Vector2 lScreen = lHeld ? lInput.PointerPosition() : lInput.GetTouch(0).mPosition;
  platform::Vector2 lPoint{0.0f, 0.0f};
  if (!platform::ScreenPointToLocalPointInRectangle(*mPlayableArea, lScreen, lPoint)) return;
  const platform::Vector3 lAt = mPlayer->LocalPosition();
  const float lRange = HalfRange(mPlayer->Size().y);
  // The finger's x is ignored, so the move below is only up or down.
  const platform::Vector2 lTarget{lAt.x, std::clamp(lPoint.y, -lRange, lRange)};
  if (lTarget.y > lAt.y) {
    ShowPlayerSprite(mSpritePlayerDown);
  } else if (lTarget.y < lAt.y) {
    ShowPlayerSprite(mSpritePlayerUp);
  } else {
    ShowPlayerSprite(mSpritePlayerNormal);
  }
  const platform::Vector2 lMoved = MoveTowards({lAt.x, lAt.y}, lTarget, mPlayerSpeed * platform::Time::DeltaTime());
  mPlayer->SetLocalPosition({lMoved.x, lMoved.y, 0.0f});
}

void Game04::ShowPlayerSprite(const std::shared_ptr<platform::Sprite>& aSprite) {
  if (mImagePlayer && mImagePlayer->GetSprite() != aSprite) mImagePlayer->SetSprite(aSprite);
}

void Game04::SpawnObstacle() {
  platform::Random& lRandom = platform::Random::Shared();
  const bool lIncome = lRandom.Value() > kIncomeAbove;
  Spawn(lIncome ? mIncomeTemplates : mExpenseTemplates, lRandom);
  // Set even when nothing was spawned, so an empty template list costs a turn and not a new try on
  // each frame. With the default limits, at time 10 the next turn comes between 11 and 13.
  mNextObstacleTime = static_cast<float>(platform::Time::FrameTime()) + lRandom.Range(mMinSpawnTime, mMaxSpawnTime);
}

void Game04::Spawn(const std::vector<platform::Ref<platform::SceneObject>>& aTemplates, platform::Random& aRandom) {
  // An empty list was reported when play started; nothing of that kind comes.
  if (aTemplates.empty() || !mPlayableArea) return;
  const platform::Ref<platform::SceneObject>& lTemplate = aTemplates[static_cast<std::size_t>(aRandom.Range(0, static_cast<int>(aTemplates.size())))];
  if (!lTemplate) return;
  platform::SceneObject* lClone = platform::Instantiate(*lTemplate, &mPlayableArea->GetObject());
  if (lClone == nullptr) return;
  auto* lObstacle = lClone->GetComponent<Game04_Object>();
  if (lObstacle == nullptr) {
    platform::Log::Error("Game04.SpawnObstacle(): the template " + lTemplate->GetName() + " has no Game04_Object!");
    // Not yet in mObstacles, the clone would never be reached by ClearObstacles, so it has to go
    // here.
    platform::Destroy(lClone);
    return;
  }
  platform::RectTransform& lRect = platform::RectTransform::Of(*lClone);
  // One taller than the band has no room to move: it sits at the band's centre.
  const float lRange = HalfRange(lRect.Size().y);
  const float lY = lRange > 0.0f ? aRandom.Range(-lRange, lRange) : 0.0f;
  lRect.SetLocalPosition({kDesignWidth, lY, 0.0f});
  mObstacles.emplace_back(lObstacle);
  lObstacle->EventPlayerTouched.Subscribe(this, &Game04::OnObstacleTouch);
  lObstacle->EventOutOfScreen.Subscribe(this, &Game04::OnObstacleOutOfScreen);
  platform::Trace::Write("game", {{"game", "spawn"}, {"name", lClone->GetName()}, {"value", lObstacle->mValue},
                                  {"y", lY}, {"speed", lObstacle->mMoveSpeed}});
}

void Game04::OnObstacleTouch(Game04_Object* aObstacle) {
  if (!mIsActive || mIsPaused || mIsEndSequence || aObstacle == nullptr) return;
  const int lOld = mScore;
  const int lValue = aObstacle->Value();
  // Added as long long so that the sum of two ints cannot overflow. With a maximum of 50000, 49000
  // plus 2000 ends at 50000, and 300 less 500 at 0. The upper bound is never below 0, as
  // std::clamp needs ordered bounds.
  mScore = static_cast<int>(std::clamp(static_cast<long long>(lOld) + lValue, 0LL, static_cast<long long>(std::max(mMaxScore, 0))));
  WriteScore();
  // Off the list before the outcome is decided: StartEndSequence and GameOver clear the list and
  // would otherwise destroy this object a second time.
  std::erase(mObstacles, platform::Ref<Game04_Object>(aObstacle));
  platform::Destroy(&aObstacle->GetObject());
  platform::Trace::Write("game", {{"game", "score"}, {"name", GetObject().GetName()}, {"value", lValue}, {"score", mScore}});
  // With a maximum above 0, an expense at a score of 0 leaves it at 0, which neither loses nor is
  // said; only a fall from above 0 loses.
  if (mScore >= mMaxScore) {
    StartEndSequence();
  } else if (lOld > 0 && mScore <= 0 && lValue < 0) {
    GameOver();
  } else if (mScore != lOld) {
    // Said as the score changes, never more often: a catch is a moment the child sees.
    SayScore();
  }
}

// Works in a paused game too, for an object that has left must go in any case; the score stays.
void Game04::OnObstacleOutOfScreen(Game04_Object* aObstacle) {
  if (aObstacle == nullptr) return;
  std::erase(mObstacles, platform::Ref<Game04_Object>(aObstacle));
  platform::Destroy(&aObstacle->GetObject());
}

void Game04::OnPlayerTouchesReward(Game04_Object* aObject) {
  (void)aObject;
  // Only the end of a run is won here: before the end sequence the console is only scenery.
  if (!mIsActive || mIsPaused || !mIsEndSequence) return;
  GameCompleted();
}

// The run-time list mObstacles and the remembered mPlayerStartPos are not registered.
void Game04::Describe(platform::TypeBuilder<Game04>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mCanvasRect);
  MT_FIELD(aType, mBackgrounds);
  MT_FIELD(aType, mBackgroundSpeed);
  MT_FIELD(aType, mPlayableArea);
  MT_FIELD(aType, mPlayer);
  MT_FIELD(aType, mImagePlayer);
  MT_FIELD(aType, mPlayerSpeed);
  MT_FIELD(aType, mSpritePlayerNormal);
  MT_FIELD(aType, mSpritePlayerUp);
  MT_FIELD(aType, mSpritePlayerDown);
  MT_FIELD(aType, mIncomeTemplates);
  MT_FIELD(aType, mExpenseTemplates);
  MT_FIELD(aType, mNextObstacleTime);
  MT_FIELD(aType, mMinSpawnTime);
  MT_FIELD(aType, mMaxSpawnTime);
  MT_FIELD(aType, mScore);
  MT_FIELD(aType, mMaxScore);
  MT_FIELD(aType, mTextScore);
  MT_FIELD(aType, mSpeakPaid);
  MT_FIELD(aType, mIsEndSequence);
  MT_FIELD(aType, mConsole);
  MT_FIELD(aType, mConsoleStartRect);
  aType.Operation("StartEndSequence", &Game04::StartEndSequence);
}

MT_COMPONENT(Game04)

}  // namespace app
