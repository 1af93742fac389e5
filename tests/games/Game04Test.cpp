// Game04, the income and expense runner, and Game04_Object: scoring and its clamp, the loss only from
// above zero, the end sequence and the console, the background's scaling and wrap, steering inside
// the band, spawning from the seeded source, pause, and a bounded number of live objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "games/Game04.h"
#include "games/Game04_Object.h"
#include "games/framework/Game.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

// A 2048 x 1152 screen, drawn one to one: the band runs the full width, 800 tall, its centre at the
// screen's (pivot at its left end, so local x is screen x and local y is screen y − 576).
constexpr const char* kScene = R"({"templates": {
   "Income": {"name": "Income", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0.5], "mAnchorMax": [0, 0.5], "mSizeDelta": [100, 100]},
      {"type": "BoxTrigger"}, {"type": "Game04_Object", "mValue": 500, "mSelfDestruct": true}]},
   "Expense": {"name": "Expense", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0.5], "mAnchorMax": [0, 0.5], "mSizeDelta": [100, 100]},
      {"type": "BoxTrigger"}, {"type": "Game04_Object", "mValue": -300, "mSelfDestruct": true}]}},
 "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Library"},
    {"name": "Game", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
        {"type": "Game", "mGames": ["Screen/Games/Runner"], "mInfoRoot": "Screen/Info", "mIngameInfoRoot": "Screen/Ingame",
         "mGameCompletedRoot": "Screen/Completed", "mGameOverRoot": "Screen/Over"}],
     "children": [{"name": "Screen", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]}],
      "children": [{"name": "Info"}, {"name": "Ingame"}, {"name": "Completed"}, {"name": "Over"},
       {"name": "Games", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]}],
        "children": [
        {"name": "Runner", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
          {"type": "Game04", "mCanvasRect": "CanvasRect", "mBackgrounds": ["Tile1", "Tile2"], "mPlayableArea": "Area", "mPlayer": "Area/Player",
           "mImagePlayer": "Area/Player", "mPlayerSpeed": 600, "mSpritePlayerNormal": "emoji:🏃", "mSpritePlayerUp": "emoji:🏂",
           "mSpritePlayerDown": "emoji:🦸", "mIncomeTemplates": [{"template": "Income"}], "mExpenseTemplates": [{"template": "Expense"}],
           "mMaxScore": 3000, "mTextScore": "Score", "mConsole": "Console", "mConsoleStartRect": "ConsoleStart"}],
         "children": [
          {"name": "CanvasRect", "components": [{"type": "RectTransform", "mSizeDelta": [WIDTH, 1152]}]},
          {"name": "Tile1", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0.5], "mAnchorMax": [0, 0.5], "mPivot": [0, 0.5],
             "mAnchoredPosition": [0, 0], "mSizeDelta": [2048, 1152]}]},
          {"name": "Tile2", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0.5], "mAnchorMax": [0, 0.5], "mPivot": [0, 0.5],
             "mAnchoredPosition": [2048, 10], "mSizeDelta": [2048, 1152]}]},
          {"name": "Area", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0.5], "mAnchorMax": [1, 0.5], "mPivot": [0, 0.5], "mSizeDelta": [0, 800]}],
           "children": [{"name": "Player", "tag": "Player", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0.5], "mAnchorMax": [0, 0.5],
               "mAnchoredPosition": [300, 0], "mSizeDelta": [100, 100]}, {"type": "Image"}, {"type": "BoxTrigger"}]}]},
          {"name": "Score", "components": [{"type": "Text"}]},
          {"name": "ConsoleStart", "components": [{"type": "RectTransform", "mAnchorMin": [1, 0.5], "mAnchorMax": [1, 0.5], "mAnchoredPosition": [200, 0]}]},
          {"name": "Console", "components": [{"type": "RectTransform", "mSizeDelta": [100, 100]}, {"type": "BoxTrigger"},
             {"type": "Game04_Object", "mMoveSpeed": 200}]}]}]}]}]}]},
  {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mGame": "/Canvas/Game/Screen", "mEffectsSource": "Effects"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}]}]})";

constexpr float kCentreY = 576.0f;  // the band's centre on the screen

// The paths given to Find and Rect start below Games, so "Runner/Area" is the band. The raw
// pointers belong to the scene that mHarness holds and are valid only once Load has run.
class Runner : public ::testing::Test {
protected:
  // A canvas of 2048 units gives the background a scale factor of 1, so tests on this fixture can
  // use the scene's own numbers.
  void SetUp() override { Load(2048); }

  void Load(int aCanvasWidth) {
    // The size is set before the scene loads, so the stretched rectangles are laid out against
    // 2048 x 1152 from the start.
    mHarness.Service<platform::Device>().SetScreenSize(2048, 1152);
    std::string lScene = kScene;
    // The scene is not valid JSON until a number replaces its single WIDTH placeholder; 5 is the
    // length of that word.
    lScene.replace(lScene.find("WIDTH"), 5, std::to_string(aCanvasWidth));
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(lScene, &lErrors)) << lErrors;
    // A fixed seed makes the spawn draws repeat from run to run. It is set before the first frame
    // is stepped, so that frame already works from it.
    mHarness.Engine().GetRandom().Seed(7);
    mRunner = Find("Runner")->GetComponent<app::Game04>();
    mHost = mHarness.Find("/Canvas/Game")->GetComponent<app::Game>();
    mHarness.Step();
  }
  platform::SceneObject* Find(const std::string& aPath) { return mHarness.Find("/Canvas/Game/Screen/Games/" + aPath); }
  platform::RectTransform& Rect(const std::string& aPath) { return *Find(aPath)->GetComponent<platform::RectTransform>(); }
  // Reads the panel's own active flag, so a hidden parent does not make a shown panel count as
  // hidden.
  bool Shown(const std::string& aPanel) { return mHarness.Find("/Canvas/Game/Screen/" + aPanel)->IsActiveSelf(); }
  // Loads the runner and enters the game screen; started unless said otherwise.
  void Enter(bool aStart = true) {
    mHost->Load("Run!", Find("Runner"));
    app::Main::Instance->ShowGame();
    if (aStart) mHost->StartGame();
  }
  // A clone of a template in the band, far from the figure, with this value.
  app::Game04_Object& Item(int aValue) {
    // The clone is neither put in mObstacles nor subscribed to, so a test must hand it to
    // OnObstacleTouch itself or do that wiring first.
    platform::SceneObject* lClone = platform::Instantiate(*mRunner->mIncomeTemplates.front(), Find("Runner/Area"));
    auto& lItem = *lClone->GetComponent<app::Game04_Object>();
    lItem.mValue = aValue;
    // Without speed the clone stays where the test puts it, however many frames are stepped.
    lItem.mMoveSpeed = 0.0f;
    // The figure stands at (300, 0) and both are 100 wide, so 1200 units between the centres rule
    // out a contact by accident.
    platform::RectTransform::Of(*lClone).SetAnchoredPosition({1500.0f, 300.0f});
    return lItem;
  }
  std::string ScoreLabel() { return Find("Runner/Score")->GetComponent<platform::Text>()->GetText(); }
  float PlayerY() { return Rect("Runner/Area/Player").AnchoredPosition().y; }
  // The clones are children of the band, next to the figure, which is the one taken off. A
  // destroyed object may still be counted until a frame has been stepped.
  std::size_t LiveItems() { return Find("Runner/Area")->ChildCount() - 1; }

  test::Harness mHarness;
  app::Game04* mRunner = nullptr;
  app::Game* mHost = nullptr;
};

// One touch: the score before it, the value of the object, and the score, loss and end sequence
// expected after it.
struct TouchCase {
  const char* mName;
  int mScore;
  int mValue;
  int mExpected;
  bool mLost;
  bool mEndSequence;
};

void PrintTo(const TouchCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

// Each row runs as a test of its own on a freshly loaded scene, so no score or panel carries over
// from the row before.
class RunnerScoring : public Runner, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(RunnerScoring, ATouchAddsTheValueWithinZeroAndTheMaximum) {
  const TouchCase& lCase = GetParam();
  Enter();
  // The score is written directly and the label is not refreshed here, so the label checked below
  // must come from the touch itself.
  mRunner->mScore = lCase.mScore;
  app::Game04_Object& lItem = Item(lCase.mValue);
  // The object is fetched before the touch. Destruction is only pending afterwards, so within this
  // frame it can still be asked about it.
  platform::SceneObject* lObject = &lItem.GetObject();
  mRunner->OnObstacleTouch(&lItem);
  EXPECT_EQ(mRunner->mScore, lCase.mExpected);
  EXPECT_EQ(ScoreLabel(), std::to_string(lCase.mExpected) + "/3000");
  EXPECT_TRUE(lObject->IsDestroyPending()) << "a touched object goes";
  EXPECT_EQ(Shown("Over"), lCase.mLost);
  EXPECT_EQ(mRunner->mIsActive, !lCase.mLost);
  EXPECT_EQ(mRunner->mIsEndSequence, lCase.mEndSequence);
  EXPECT_FALSE(Shown("Completed")) << "the maximum only starts the end sequence";
}

// The clamp and the loss are separate rules. 100 - 300 gives -200, which is clamped to 0 and loses
// because the score was above zero; 0 - 300 is clamped to 0 as well, but play goes on. At the
// other end 2800 + 500 = 3300 is clamped to 3000, and reaching exactly 3000 starts the end
// sequence too.
INSTANTIATE_TEST_SUITE_P(
    Table, RunnerScoring,
    ::testing::Values(TouchCase{"IncomeAdds", 500, 300, 800, false, false}, TouchCase{"ExpenseTakes", 500, -300, 200, false, false},
                      TouchCase{"ExpenseAtZeroStaysAtZeroAndGoesOn", 0, -300, 0, false, false},
                      TouchCase{"ExpenseDownToZeroLoses", 300, -300, 0, true, false},
                      TouchCase{"ExpenseBelowZeroClampsAndLoses", 100, -300, 0, true, false},
                      TouchCase{"ZeroValueAtZeroGoesOn", 0, 0, 0, false, false},
                      TouchCase{"IncomeOverTheMaximumClampsAndEnds", 2800, 500, 3000, false, true},
                      TouchCase{"IncomeToTheMaximumEnds", 2500, 500, 3000, false, true}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

// The states of a loaded game in which a touch must not count: not started yet, paused, or already
// in the end sequence.
struct IgnoredCase {
  const char* mName;
  bool mStarted;
  bool mPaused;
  bool mEndSequence;
};

void PrintTo(const IgnoredCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class IgnoredTouch : public Runner, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredTouch, ChangesNothingAndLeavesTheObjectInPlay) {
  Enter(GetParam().mStarted);
  if (GetParam().mPaused) mHost->PauseGame();
  if (GetParam().mEndSequence) mRunner->StartEndSequence();
  // With 300 points a touch of -300 would bring the score to zero and lose, so a touch that
  // slipped through would show in the score and in the Over panel.
  mRunner->mScore = 300;
  app::Game04_Object& lItem = Item(-300);
  mRunner->OnObstacleTouch(&lItem);
  EXPECT_EQ(mRunner->mScore, 300);
  EXPECT_FALSE(lItem.GetObject().IsDestroyPending());
  EXPECT_FALSE(Shown("Over") || Shown("Completed"));
}

INSTANTIATE_TEST_SUITE_P(Table, IgnoredTouch,
                         ::testing::Values(IgnoredCase{"BeforeTheStart", false, false, false}, IgnoredCase{"Paused", true, true, false},
                                           IgnoredCase{"InTheEndSequence", true, false, true}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

// GameOver ends play first, and the score is set afterwards. A touch that still counted would turn
// 100 into 600.
TEST_F(Runner, AfterTheGameEndedATouchChangesNothing) {
  Enter();
  mRunner->GameOver();
  mRunner->mScore = 100;
  app::Game04_Object& lItem = Item(500);
  mRunner->OnObstacleTouch(&lItem);
  EXPECT_EQ(mRunner->mScore, 100);
}

TEST_F(Runner, TheMaximumClearsTheObjectsAndTheFigureMeetsTheConsoleForTheWin) {
  Enter();
  // The first object comes on the first frame. In 5 s at 200 units/s it covers 1000 units from the
  // right edge, which leaves it well short of the figure at 300, so no contact changes the score
  // meanwhile.
  mHarness.StepSeconds(5.0);
  ASSERT_FALSE(mRunner->mObstacles.empty());
  const platform::Vector3 lConsoleStart = Rect("Runner/ConsoleStart").Position();
  EXPECT_EQ(Rect("Runner/Console").Position(), lConsoleStart) << "the console waits at its start, whatever its speed";
  mRunner->mScore = 2900;
  // 2900 + 500 passes the maximum of 3000, which starts the end sequence. The list is emptied
  // within this call, while the objects themselves are counted only after the next frame.
  mRunner->OnObstacleTouch(&Item(500));
  EXPECT_TRUE(mRunner->mIsEndSequence);
  EXPECT_TRUE(mRunner->mObstacles.empty());
  mHarness.Step();
  EXPECT_EQ(LiveItems(), 0u);

  const float lTileBefore = Rect("Runner/Tile1").AnchoredPosition().x;
  mHarness.Step();
  // The background normally moves 100 units/s, or about 1.67 units a frame at 60 frames per
  // second; here it moves 400 units/s, or about 6.67.
  EXPECT_NEAR(Rect("Runner/Tile1").AnchoredPosition().x, lTileBefore - 400.0f / 60.0f, 0.01f) << "four times as fast";
  EXPECT_TRUE(mHarness.StepUntil([&] { return Shown("Completed"); }, 300));
  EXPECT_FALSE(mRunner->mIsActive);
  EXPECT_FALSE(Shown("Over"));
  // The figure was still gliding when it met the console, so an unchanged x one second later shows
  // that the win stopped the movement.
  const float lFigureX = Rect("Runner/Area/Player").AnchoredPosition().x;
  mHarness.StepSeconds(1.0);
  EXPECT_EQ(Rect("Runner/Area/Player").AnchoredPosition().x, lFigureX) << "a won game stands still";
}

TEST_F(Runner, InTheEndSequenceTheFigureAndTheConsoleGlideToTheirEndPoints) {
  Enter();
  // The console reacts to the Player tag. Without it the two can pass through each other, and both
  // glides run to their end.
  Find("Runner/Area/Player")->SetTag("Untagged");  // no win on the way
  mRunner->StartEndSequence();
  mHarness.StepSeconds(4.0);
  // The figure is anchored at the band's left edge, so x = 2048 is the right edge, and y = 0 is
  // the middle of the band. The console ends on its own anchor point.
  EXPECT_EQ(Rect("Runner/Area/Player").AnchoredPosition(), (platform::Vector2{2048.0f, 0.0f}));
  EXPECT_EQ(Rect("Runner/Console").AnchoredPosition(), (platform::Vector2{0.0f, 0.0f}));
}

TEST_F(Runner, TheConsoleWinsOnlyInTheEndSequence) {
  Enter();
  mHarness.Step();
  // The two have different parents, so the console is placed by world position; equal anchored
  // positions would not put them on the same spot.
  Rect("Runner/Console").SetPosition(Rect("Runner/Area/Player").Position());
  // The place is read back after the move, because the check below compares anchored positions.
  // The console's mMoveSpeed of 200 would shift it by more than 3 units in one frame if it were
  // applied.
  const platform::Vector2 lPut = Rect("Runner/Console").AnchoredPosition();
  mHarness.Step();
  EXPECT_FALSE(Shown("Completed"));
  EXPECT_TRUE(mRunner->mIsActive);
  EXPECT_EQ(Rect("Runner/Console").AnchoredPosition(), lPut) << "it does not drift";
}

TEST_F(Runner, TheCountdownRunsOnInTheEndSequenceAndLosesThere) {
  // The limit is set before Enter, so it is in place when play starts.
  mRunner->mHasTimelimit = true;
  mRunner->mTimeLimit = 2.0f;
  Enter();
  // Untagged, the figure cannot win by meeting the console before the 2 s run out.
  Find("Runner/Area/Player")->SetTag("Untagged");
  mRunner->StartEndSequence();
  // A tenth of a second past the limit leaves room for the frame in which the countdown reaches
  // zero.
  mHarness.StepSeconds(2.1);
  EXPECT_TRUE(Shown("Over"));
  EXPECT_FALSE(Shown("Completed"));
}

// A restart returns the score, the label, the objects, the figure and the console to their start.
// The tiles keep their place and mNextObstacleTime keeps its value, so a restart alone does not
// bring an object at once.
TEST_F(Runner, AResetPutsEverythingBackButTheBackgroundAndTheSpawnTime) {
  Enter();
  mHarness.StepSeconds(3.0);
  mRunner->mScore = 700;
  // Only the figure's height is changed, since steering never moves it across; 200 lies inside the
  // range it may take.
  Rect("Runner/Area/Player").SetAnchoredPosition({300.0f, 200.0f});
  const float lNextSpawn = mRunner->mNextObstacleTime;
  const float lTile = Rect("Runner/Tile1").AnchoredPosition().x;
  mHost->RestartGame();
  EXPECT_EQ(mRunner->mScore, 0);
  EXPECT_EQ(ScoreLabel(), "0/3000");
  EXPECT_FALSE(mRunner->mIsEndSequence);
  EXPECT_TRUE(mRunner->mObstacles.empty());
  EXPECT_EQ(Rect("Runner/Area/Player").AnchoredPosition(), (platform::Vector2{300.0f, 0.0f}));
  EXPECT_EQ(Rect("Runner/Console").Position(), Rect("Runner/ConsoleStart").Position());
  EXPECT_EQ(mRunner->mNextObstacleTime, lNextSpawn);
  EXPECT_EQ(Rect("Runner/Tile1").AnchoredPosition().x, lTile);
}

// Runs the scene with another canvas width while the screen stays at 2048. Its SetUp replaces the
// one of Runner, so the scene is loaded once, with the width of the row.
class CanvasScaling : public Runner, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override { Load(GetParam()); }
};

TEST_P(CanvasScaling, TheTilesScaleByTheCanvasWidthOver2048) {
  // The game is not started, so the tiles do not scroll and their places can be compared exactly.
  Enter(false);
  mHarness.Step();  // the first frame in which the runner is shown
  // For a width of 1024 the factor is 0.5: the second tile goes from (2048, 10) to (1024, 5), and
  // its size from 2048 x 1152 to 1024 x 576. The height follows the width's factor too.
  const float lK = static_cast<float>(GetParam()) / 2048.0f;
  EXPECT_EQ(Rect("Runner/Tile1").AnchoredPosition(), (platform::Vector2{0.0f, 0.0f}));
  EXPECT_EQ(Rect("Runner/Tile2").AnchoredPosition(), (platform::Vector2{2048.0f * lK, 10.0f * lK}));
  EXPECT_EQ(Rect("Runner/Tile2").SizeDelta(), (platform::Vector2{2048.0f * lK, 1152.0f * lK}));
}

// The factors are 1, 0.5 and 0.75, which a float holds exactly, as it does the products, so the
// exact comparisons hold.
INSTANTIATE_TEST_SUITE_P(Widths, CanvasScaling, ::testing::Values(2048, 1024, 1536));

TEST_F(Runner, ATileThatPassesMinusItsWidthComesBackAtItsWidth) {
  Enter();
  mHarness.Step();  // the background scales at the first frame it is shown
  // One frame moves the tile by 100 / 60, about 1.67 units, from -2047 to about -2048.67, just
  // past minus its width.
  Rect("Runner/Tile1").SetAnchoredPosition({-2047.0f, 0.0f});
  mHarness.Step();
  // The tile is set to exactly 2048; the 0.67 units it went too far are not carried over.
  EXPECT_EQ(Rect("Runner/Tile1").AnchoredPosition(), (platform::Vector2{2048.0f, 0.0f}));
  // The other tile has moved on for the two frames stepped since the start and is not touched by
  // the wrap.
  EXPECT_NEAR(Rect("Runner/Tile2").AnchoredPosition().x, 2048.0f - 2.0f * 100.0f / 60.0f, 0.01f);
}

// Steering: where the finger or the mouse is, and what the figure does within 0.25 s at 600 units/s.
struct SteerCase {
  const char* mName;
  int mFingers;  // touches on the screen (the mouse button is held when 0 and mMouse)
  bool mMouse;
  float mPointY;  // local y of the pointer in the band
  float mExpectedY;
  const char* mSprite;  // "Normal", "Up" or "Down"
};

void PrintTo(const SteerCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class Steering : public Runner, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, TheFigureFollowsOneFingerOrTheMouseUpAndDownInsideTheBand) {
  const SteerCase& lCase = GetParam();
  Enter();
  mHarness.Step();
  // The band's centre is at 576 on the screen, so a local y of 300 is pressed at 876. The x of
  // 1000 is far from the figure and must not draw it sideways.
  const platform::Vector2 lPoint{1000.0f, kCentreY + lCase.mPointY};
  if (lCase.mMouse) {
    test::MouseMove(mHarness, lPoint);
    test::MouseButton(mHarness, true);
  }
  if (lCase.mFingers == 1) test::TouchDown(mHarness, lPoint);
  // The first finger is where a single one would steer from, so a figure that stays at 0 is due to
  // the second finger alone.
  if (lCase.mFingers == 2) test::TouchDownAll(mHarness, {{0, lPoint}, {1, {500.0f, 100.0f}}});
  // These are 14 frames of 10 units, or 140 units. The 150 in the table needs one frame more, so
  // the count relies on the press taking a frame of its own.
  mHarness.StepSeconds(0.25 - 1.0 / 60.0);
  EXPECT_NEAR(PlayerY(), lCase.mExpectedY, 0.5f);
  EXPECT_EQ(Rect("Runner/Area/Player").AnchoredPosition().x, 300.0f) << "the figure keeps its place across";
  const auto& lSprite = std::string(lCase.mSprite) == "Up" ? mRunner->mSpritePlayerUp
                        : std::string(lCase.mSprite) == "Down" ? mRunner->mSpritePlayerDown
                                                               : mRunner->mSpritePlayerNormal;
  EXPECT_EQ(Find("Runner/Area/Player")->GetComponent<platform::Image>()->GetSprite(), lSprite);
}

// 0.25 s at 600 units/s is 150 units; the figure's centre stays 50 inside the band's edges (±400).
INSTANTIATE_TEST_SUITE_P(
    Table, Steering,
    ::testing::Values(SteerCase{"FingerAboveRisesShowingDown", 1, false, 300.0f, 150.0f, "Down"},
                      SteerCase{"FingerBelowSinksShowingUp", 1, false, -300.0f, -150.0f, "Up"},
                      SteerCase{"MouseAboveRises", 0, true, 300.0f, 150.0f, "Down"},
                      SteerCase{"CloseByLandsOnTheFinger", 1, false, 100.0f, 100.0f, "Normal"},
                      SteerCase{"TwoFingersDoNotSteer", 2, false, 300.0f, 0.0f, "Normal"},
                      SteerCase{"NoFingerNoSteering", 0, false, 300.0f, 0.0f, "Normal"}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST_F(Runner, TheFigureStopsAtTheBandsEdgeAndOneTallerThanTheBandSitsAtItsCentre) {
  Enter();
  // The finger is at local y 574, above the band's edge at 400. The way to 350 takes about 0.6 s,
  // so 2 s are ample.
  test::TouchDown(mHarness, {1000.0f, 1150.0f});
  mHarness.StepSeconds(2.0);
  EXPECT_FLOAT_EQ(PlayerY(), 350.0f);
  // A figure 1000 tall in a band of 800 has no valid range: 400 - 500 leaves -100 as the upper
  // limit. The expected answer is then the centre, even with the finger still held above.
  Rect("Runner/Area/Player").SetSizeDelta({100.0f, 1000.0f});
  mHarness.StepSeconds(2.0);
  EXPECT_FLOAT_EQ(PlayerY(), 0.0f);
}

TEST_F(Runner, PauseFreezesTheFigureTheBackgroundAndEveryObject) {
  Enter();
  // With gaps of at most 3 s and the first object on the first frame, at least two are out after 6
  // s. They have moved 1200 units at most, so none has reached the figure or left on the left.
  mHarness.StepSeconds(6.0);
  ASSERT_GE(mRunner->mObstacles.size(), 2u);
  // The finger goes down before the pause and stays down, so the figure would go on rising if
  // steering still ran.
  test::TouchDown(mHarness, {1000.0f, 1000.0f});
  mHost->PauseGame();
  // Collects the places in a fixed order, objects first. An object added or removed changes the
  // length, so comparing two results catches that as well as a movement.
  auto lPlaces = [&] {
    std::vector<platform::Vector2> lAll;
    for (const auto& lItem : mRunner->mObstacles) lAll.push_back(platform::RectTransform::Of(lItem->GetObject()).AnchoredPosition());
    for (const char* lPath : {"Runner/Tile1", "Runner/Tile2", "Runner/Area/Player", "Runner/Console"}) lAll.push_back(Rect(lPath).AnchoredPosition());
    return lAll;
  };
  const auto lFrozen = lPlaces();
  const std::size_t lCount = mRunner->mObstacles.size();
  // 5 s is longer than the longest gap of 3 s, so a spawn would fall due in this time if the pause
  // did not hold it back.
  mHarness.StepSeconds(5.0);
  EXPECT_EQ(lPlaces(), lFrozen);
  EXPECT_EQ(mRunner->mObstacles.size(), lCount) << "nothing is spawned";
  mHost->UnpauseGame();
  mHarness.Step();
  EXPECT_NE(lPlaces(), lFrozen);
}

TEST_F(Runner, ObjectsThatLeaveOnTheLeftAreDestroyedSoALongRunKeepsFewAlive) {
  // Without the Player tag the objects pass through the figure, so they can go only by leaving on
  // the left and the score cannot end the run.
  Find("Runner/Area/Player")->SetTag("Untagged");
  Enter();
  std::size_t lMost = 0;
  for (int lSecond = 0; lSecond < 180; ++lSecond) {
    mHarness.StepSeconds(1.0);
    lMost = std::max(lMost, LiveItems());
    // The list and the band's children must agree each second: an object that left must be gone
    // from both.
    ASSERT_EQ(mRunner->mObstacles.size(), LiveItems());
  }
  // Crossing 2048 + 100 units at 200 units/s takes about 11 s; a spawn comes at least every second.
  EXPECT_LE(lMost, 12u);
  // With a gap of at most about 3 s, a crossing of nearly 11 s has room for three objects at once,
  // so the peak cannot be lower.
  EXPECT_GE(lMost, 3u);
}

// Every spawn: which kind, its height, and the frame time it came at.
struct Spawn {
  bool mIncome;
  float mY;
  double mAt;
  bool operator==(const Spawn&) const = default;
};

// Steps the game frame by frame and notes an object when the last entry of mObstacles is a new
// one. It can note one object a frame, which is enough because spawns are at least a second apart.
// The caller must have started the game.
std::vector<Spawn> Spawns(test::Harness& aHarness, app::Game04& aRunner, double aSeconds) {
  std::vector<Spawn> lSpawns;
  const platform::SceneObject* lLast = nullptr;
  for (double lTime = 0.0; lTime < aSeconds; lTime += 1.0 / 60.0) {
    aHarness.Step();
    // An empty list or an unchanged last entry means that nothing was spawned in this frame. The
    // kept pointer serves just for this comparison of addresses.
    if (aRunner.mObstacles.empty() || &aRunner.mObstacles.back()->GetObject() == lLast) continue;
    lLast = &aRunner.mObstacles.back()->GetObject();
    // The kind is read from the sign of the value, as the templates hold 500 and -300. The height
    // can be read at any time, since the objects move only across.
    lSpawns.push_back({aRunner.mObstacles.back()->mValue > 0, platform::RectTransform::Of(*const_cast<platform::SceneObject*>(lLast)).AnchoredPosition().y,
                       aHarness.Engine().FrameTime()});
  }
  return lSpawns;
}

TEST_F(Runner, SpawningDrawsFromTheSeededSourceWithinItsOddsGapsAndHeights) {
  Find("Runner/Area/Player")->SetTag("Untagged");
  Enter();
  const double lStart = mHarness.Engine().FrameTime();
  const std::vector<Spawn> lFirst = Spawns(mHarness, *mRunner, 600.0);
  // Gaps between 1 and 3 s that average about 2 s give some 300 objects in 600 s, so 200 is a low
  // bound that still leaves enough draws for the share below.
  ASSERT_GE(lFirst.size(), 200u);
  EXPECT_NEAR(lFirst.front().mAt, lStart + 1.0 / 60.0, 1e-6) << "the first object comes on the first frame";
  int lIncome = 0;
  for (std::size_t lIndex = 0; lIndex < lFirst.size(); ++lIndex) {
    lIncome += lFirst[lIndex].mIncome ? 1 : 0;
    // The band reaches 400 up and down from its centre, and half an object is 50, so a centre
    // within 350 keeps the whole object inside.
    EXPECT_LE(std::fabs(lFirst[lIndex].mY), 350.0f);
    if (lIndex == 0) continue;
    const double lGap = lFirst[lIndex].mAt - lFirst[lIndex - 1].mAt;
    EXPECT_GE(lGap, 1.0 - 1e-6);
    // An object comes on the first frame at or after its due time, so a gap of 3 s can grow by up
    // to one frame.
    EXPECT_LE(lGap, 3.0 + 1.0 / 60.0 + 1e-6);
  }
  const double lShare = static_cast<double>(lIncome) / static_cast<double>(lFirst.size());
  // The limits leave room for the scatter of a few hundred draws, yet an even split between the
  // two kinds would fail.
  EXPECT_GT(lShare, 0.25);
  EXPECT_LT(lShare, 0.45);

  // The same seed gives the same objects again, whenever the run starts.
  mHarness.StepSeconds(0.7);
  // The seed is set after the extra 0.7 s, because a spawn in that time would use up draws and
  // shift the whole sequence.
  mHarness.Engine().GetRandom().Seed(7);
  // A reset leaves the spawn time as it is, so it is put back by hand to make the first object due
  // at once, as in the first run.
  mRunner->mNextObstacleTime = 0.0f;
  mHost->RestartGame();
  const std::vector<Spawn> lSecond = Spawns(mHarness, *mRunner, 60.0);
  ASSERT_GE(lSecond.size(), 10u);
  // The times are left out, because the second run starts later. With at least a second between
  // spawns, 60 s give about 60 objects at most, so the index stays within the 200 or more of the
  // first run.
  for (std::size_t lIndex = 0; lIndex < lSecond.size(); ++lIndex) {
    EXPECT_EQ(lSecond[lIndex].mIncome, lFirst[lIndex].mIncome) << lIndex;
    EXPECT_EQ(lSecond[lIndex].mY, lFirst[lIndex].mY) << lIndex;
  }
}

struct EmptyCase {
  const char* mName;
  bool mIncome;  // the income list is the empty one
};

void PrintTo(const EmptyCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class EmptyTemplates : public Runner, public ::testing::WithParamInterface<EmptyCase> {};

// The list is cleared before Enter, because the message comes when play starts. The error count is
// checked again after 60 s of spawning, so a message repeated with later draws would fail.
TEST_P(EmptyTemplates, AreReportedOnceWhenPlayStartsAndThatKindNeverComes) {
  Find("Runner/Area/Player")->SetTag("Untagged");
  (GetParam().mIncome ? mRunner->mIncomeTemplates : mRunner->mExpenseTemplates).clear();
  Enter();
  EXPECT_TRUE(mHarness.LogHasError(GetParam().mIncome ? "Game04.StartGame(): No income templates in mIncomeTemplates!"
                                                      : "Game04.StartGame(): No expense templates in mExpenseTemplates!"));
  EXPECT_EQ(mHarness.ErrorCount(), 1u) << mHarness.LogText();
  const std::vector<Spawn> lSpawns = Spawns(mHarness, *mRunner, 60.0);
  EXPECT_GE(lSpawns.size(), 3u);
  // The flag names the empty list, so a spawned object must be of the other kind: with no income
  // templates its mIncome must be false.
  for (const Spawn& lSpawn : lSpawns) EXPECT_NE(lSpawn.mIncome, GetParam().mIncome);
  EXPECT_EQ(mHarness.ErrorCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyTemplates, ::testing::Values(EmptyCase{"NoIncome", true}, EmptyCase{"NoExpense", false}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST_F(Runner, ATouchByTheFigureScoresThroughTheContactAndPlaysTheObjectsSound) {
  Enter();
  mHarness.Step();
  app::Game04_Object& lItem = Item(500);
  const auto lCoin = platform::AudioClip::Make("coin", 1000, 1, 100);
  lItem.mClipTouched = lCoin;
  // The figure covers 250 to 350 across and the object 270 to 370 at the same height, so they
  // overlap by 80 units and the next frame finds the contact.
  platform::RectTransform::Of(lItem.GetObject()).SetAnchoredPosition({320.0f, 0.0f});
  // The list entry and the subscription stand in for what a spawned object needs; without the
  // subscription the contact would not reach the score.
  mRunner->mObstacles.emplace_back(&lItem);
  lItem.EventPlayerTouched.Subscribe(mRunner, &app::Game04::OnObstacleTouch);
  // The reference turns empty when its object is destroyed, so it can be tested after the frame,
  // when a plain pointer would dangle.
  const platform::Ref<platform::SceneObject> lObject(&lItem.GetObject());
  mHarness.Step();
  EXPECT_EQ(mRunner->mScore, 500);
  EXPECT_FALSE(lObject) << "the touched object is gone";
  // An entry whose object is gone would read as false here. Objects the game has spawned itself
  // may remain in the list.
  EXPECT_TRUE(std::all_of(mRunner->mObstacles.begin(), mRunner->mObstacles.end(), [](const auto& aEntry) { return static_cast<bool>(aEntry); }))
      << "and out of the list";
  const auto& lPlays = platform::HeadlessAudioDevice::Of(mHarness.Engine())->Plays();
  EXPECT_TRUE(std::any_of(lPlays.begin(), lPlays.end(), [&](const auto& aPlay) { return aPlay.mClip == lCoin; }));
}

}  // namespace
