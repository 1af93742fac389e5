// The five category-sorting games (Game06, Game07, Game08, Game11, Game12): one board, three targets,
// the tap rule, the pause between targets, and what each class does differently.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "games/Game06.h"
#include "games/Game07.h"
#include "games/Game08.h"
#include "games/Game11.h"
#include "games/Game12.h"
#include "games/framework/Game.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/animation/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

// A sorting class as the tests see it: the names its scene files use and the rules it follows.
struct SortingClass {
  const char* mType;
  std::array<const char*, 3> mValidFields;  // the valid lists of the targets, in the order of play
  std::vector<std::pair<const char*, unsigned>> mVisuals;  // a visual and the targets it is shown in (bits)
  // Seconds from the last answer of a target to the next target. The tests step to just short of
  // it and then just past it, so it must match the class exactly.
  float mPause;
  // True when the win waits out the pause after the third target as well; false when the last
  // right tap wins at once, with no lock on the board.
  bool mCompletesAfterPause;
  // Not set by hand: it follows from whether the class has an mBadAnswerCount member.
  bool mCountsWrongTaps;
  // These three read fields of the concrete class through the base reference, so the fixture and
  // the test bodies need no template parameter.
  int (*mState)(app::GameLogic&);
  int (*mFound)(app::GameLogic&);
  int (*mWrong)(app::GameLogic&);
};

// The downcast is unchecked. It holds only while the loaded scene was built from the SortingClass
// made for the same T, which is why the fixture keeps that class beside the game.
template <class T>
int StateOf(app::GameLogic& aGame) {
  return static_cast<int>(static_cast<T&>(aGame).mState);
}
template <class T>
int FoundOf(app::GameLogic& aGame) {
  return static_cast<T&>(aGame).mValidAnswerCount;
}
// True when T has a member named mBadAnswerCount that can be read here. Renaming that member in a
// game would turn this false without a compile error; the first assertion of CountingGame catches
// it.
template <class T>
constexpr bool kCounts = requires(T& aGame) { aGame.mBadAnswerCount; };
template <class T>
int WrongOf(app::GameLogic& aGame) {
  // The branch not taken is never instantiated, so a T without the member still compiles.
  if constexpr (kCounts<T>) {
    return static_cast<T&>(aGame).mBadAnswerCount;
  } else {
    // A value no counter can hold, so that a class without one is not mistaken for a class with no
    // wrong taps yet.
    return -1;
  }
}
// Ties the scene's type name to the C++ type behind the readers. Nothing checks that aType and T
// name the same class, so they have to be changed together.
template <class T>
SortingClass Class(const char* aType, std::array<const char*, 3> aValid, std::vector<std::pair<const char*, unsigned>> aVisuals,
                   float aPause, bool aCompletesAfterPause) {
  return {aType, aValid, std::move(aVisuals), aPause, aCompletesAfterPause, kCounts<T>, &StateOf<T>, &FoundOf<T>, &WrongOf<T>};
}

// The lowest bit is the first target. mImageRuviSmall with 0b011 is shown during the first and
// second targets and hidden in the third, where mImageRuvi (0b100) is shown instead.
const SortingClass kGame06 = Class<app::Game06>(
    "Game06", {"mValidAnswersApa", "mValidAnswersAnya", "mValidAnswersRuvi"},
    {{"mImageApa", 0b001}, {"mImageAnya", 0b010}, {"mImageRuvi", 0b100}, {"mImageAnyaSmall", 0b001}, {"mImageRuviSmall", 0b011}, {"mUpcoming", 0b011}}, 2.0f,
    false);
// The bits follow the order of the valid lists, not the order of the visuals: Anya's list is
// played first, so mRootAnya has 0b001 although mRootApa stands before it.
const SortingClass kGame07 = Class<app::Game07>("Game07", {"mValidAnswersAnya", "mValidAnswersApa", "mValidAnswersRuvi"},
                                                {{"mRootApa", 0b010}, {"mRootAnya", 0b001}, {"mRootRuvi", 0b100}}, 2.0f, false);
const SortingClass kGame08 =
    Class<app::Game08>("Game08", {"mValidAnswersEu", "mValidAnswersNational", "mValidAnswersCommercial"},
                       {{"mRootEuBank", 0b001}, {"mRootMnb", 0b010}, {"mRootCommercialBank", 0b100}}, 4.0f, true);
const SortingClass kGame11 = Class<app::Game11>(
    "Game11", {"mValidAnswersAnya", "mValidAnswersApa", "mValidAnswersNagyi"},
    {{"mImageAnya", 0b001}, {"mImageApa", 0b010}, {"mImageNagyi", 0b100}, {"mImageApaSmall", 0b001}, {"mImageNagyiSmall", 0b011},
     {"mImageAnyaIndicator", 0b001}, {"mImageApaIndicator", 0b010}, {"mImageNagyiIndicator", 0b100}},
    2.0f, true);
const SortingClass kGame12 = Class<app::Game12>(
    "Game12", {"mValidAnswersDini", "mValidAnswersHouse", "mValidAnswersCar"},
    {{"mImageDini", 0b001}, {"mImageHouse", 0b010}, {"mImageCar", 0b100}, {"mImageHouseSmall", 0b001}, {"mImageCarSmall", 0b011}, {"mUpcoming", 0b011}}, 2.0f,
    true);

// Six tiles: T1 belongs to the first and the second target, T4 and T5 to none.
constexpr int kTiles = 6;
// Two answers in each of the first two targets let a test tell a right answer from the one that
// completes the target; the single answer of the third ends the game with one tap.
const std::array<std::vector<int>, 3> kValid = {std::vector<int>{0, 1}, std::vector<int>{1, 2}, std::vector<int>{3}};
// T5, written kNoTarget + 1, is a second wrong tile. Tests need it because a tapped tile stays
// locked until the next target.
constexpr int kNoTarget = 4;

std::string Quoted(const std::string& aText) { return "\"" + aText + "\""; }

// A JSON array of paths below the game's object: {0, 1} gives ["Board/T0", "Board/T1"], and an
// empty list gives [].
std::string TileList(const std::vector<int>& aTiles) {
  std::string lList;
  for (int lTile : aTiles) lList += (lList.empty() ? "" : ", ") + Quoted("Board/T" + std::to_string(lTile));
  return "[" + lList + "]";
}

// How a scene lists the tiles: the board and the answers of each target.
struct Lists {
  // Only what the game is told. The scene holds all six tiles whatever stands here, so a tile left
  // out can still be tapped by a test.
  std::vector<int> mAll{0, 1, 2, 3, 4, 5};
  std::array<std::vector<int>, 3> mValid = kValid;
};

// The host and the shell around one game of aClass with a board of kTiles tiles.
std::string SceneFor(const SortingClass& aClass, const Lists& aLists) {
  // lFields and lChildren grow side by side: a field that names an object needs a child of that
  // name under the game, so an addition to one usually needs its partner in the other.
  std::string lFields = R"("mClipGoodAnswer": "sounds/right.wav", "mClipBadAnswer": "sounds/wrong.wav", "mClipAnswersFound": "sounds/found.wav",
      "mSourceTicking": "Ticking", "mAllAnswers": )" + TileList(aLists.mAll);
  for (int lTarget = 0; lTarget < 3; ++lTarget) {
    lFields += ", " + Quoted(aClass.mValidFields[static_cast<std::size_t>(lTarget)]) + ": " + TileList(aLists.mValid[static_cast<std::size_t>(lTarget)]);
  }
  std::string lChildren = R"({"name": "Ticking", "components": [{"type": "AudioSource", "mClip": "sounds/ticking.wav"}]})";
  // The object of a visual is named after its field, which lets the tests find it as "Sorting/"
  // plus the field name.
  for (const auto& [lField, lShown] : aClass.mVisuals) {
    lFields += ", " + Quoted(lField) + ": " + Quoted(lField);
    lChildren += ", {\"name\": " + Quoted(lField) + "}";
  }
  if (std::string(aClass.mType) == "Game07") {
    lFields += R"(, "mImageMachine": "Machine", "mImageHouse": "House", "mImageDiploma": "Diploma")";
    lChildren += R"(, {"name": "Machine", "components": [{"type": "Image"}]}, {"name": "House", "components": [{"type": "Image"}]},
        {"name": "Diploma", "components": [{"type": "Image"}]})";
  }
  if (std::string(aClass.mType) == "Game11") {
    lFields += R"(, "mTextAge": "Age")";
    lChildren += R"(, {"name": "Age", "components": [{"type": "Text"}]})";
  }
  std::string lTiles;
  for (int lTile = 0; lTile < kTiles; ++lTile) {
    // Tint, Opacity and Tappable read these components back from the tile, so all of them have to
    // stay on it.
    lTiles += std::string(lTile == 0 ? "" : ", ") + R"({"name": "T)" + std::to_string(lTile) +
              R"(", "components": [{"type": "Image"}, {"type": "CanvasGroup"}, {"type": "Button"}, {"type": "GameAnswer", "mImage": "."}]})";
  }
  lChildren += R"(, {"name": "Board", "children": [)" + lTiles + "]}";
  // Every class gets the Animation with Game08's three clips, which keeps one scene text for all.
  // The clips last 1 s, shorter than Game08's pause of 4 s, so the pause cannot be mistaken for
  // the length of a clip.
  return R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Library"},
      {"name": "Game", "components": [{"type": "Game", "mGames": ["Screen/Sorting"], "mInfoRoot": "Screen/Info",
          "mGameCompletedRoot": "Screen/Completed", "mGameOverRoot": "Screen/Over", "mClipWin": "sounds/win.wav", "mClipLose": "sounds/lose.wav"}],
       "children": [{"name": "Screen", "children": [{"name": "Info"}, {"name": "Completed"}, {"name": "Over"},
         {"name": "Sorting", "components": [{"type": ")" +
         std::string(aClass.mType) + "\", " + lFields + R"(},
             {"type": "Animation", "mClips": [{"mName": "game08_eu", "mLength": 1}, {"mName": "game08_national", "mLength": 1},
                                              {"mName": "game08_commercial", "mLength": 1}]}],
          "children": [)" +
         lChildren + R"(]}]}]}]},
    {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mGame": "/Canvas/Game/Screen", "mEffectsSource": "Effects"}],
     "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}]}]})";
}

class SortingFixture : public ::testing::Test {
protected:
  // Leaves the game loaded, shown and reset but not started, so a test can look at the reset state
  // or set a time limit before it calls Start.
  void Load(const SortingClass& aClass, const Lists& aLists = {}) {
    // Only the address is kept, so aClass must outlive the test; the constants above and the test
    // parameter do.
    mClass = &aClass;
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(SceneFor(aClass, aLists), &lErrors)) << lErrors;
    mHarness.Step();
    mHost = mHarness.Find("/Canvas/Game")->GetComponent<app::Game>();
    mHost->Load("Sort them!", Object("Sorting"));
    app::Main::Instance->ShowGame();
    mGame = Object("Sorting")->GetComponent<app::GameLogic>();
    ASSERT_NE(mGame, nullptr);
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  }
  void Start() {
    mHost->StartGame();
    // Drops whatever sounded up to and including the start, so Effects begins with the first tap.
    mAudio->ClearPlays();
  }

  platform::SceneObject* Object(const std::string& aPath) { return mHarness.Find("/Canvas/Game/Screen/" + aPath); }
  app::GameAnswer& Tile(int aIndex) { return *Object("Sorting/Board/T" + std::to_string(aIndex))->GetComponent<app::GameAnswer>(); }
  bool Tappable(int aIndex) { return Tile(aIndex).Button()->Interactable(); }
  float Opacity(int aIndex) { return Tile(aIndex).GetObject().GetComponent<platform::CanvasGroup>()->Alpha(); }
  platform::Color Tint(int aIndex) { return Tile(aIndex).mImage->GetColor(); }
  // Calls the handler directly, with no pointer and no hit test, and runs no frame between the
  // taps.
  void TapAll(const std::vector<int>& aTiles) {
    for (int lTile : aTiles) Tile(lTile).OnClick();
  }
  // Finds every answer of aTarget and waits out the pause that follows.
  void Complete(int aTarget) {
    // Taps the default lists, not the ones given to Load, so it fits only tests that keep kValid.
    TapAll(kValid[aTarget]);
    // The extra 0.05 s carries the clock safely past the end of the pause: 2.05 s for most
    // classes, 4.05 s for Game08.
    mHarness.StepSeconds(mClass->mPause + 0.05);
  }
  int State() { return mClass->mState(*mGame); }
  bool Shown(const std::string& aPath) { return Object(aPath)->IsActiveSelf(); }
  bool Won() { return Shown("Completed"); }
  bool Lost() { return Shown("Over"); }
  // The one-shot sounds since the start, by file.
  std::vector<std::string> Effects() const {
    std::vector<std::string> lFiles;
    for (const auto& lPlay : mAudio->Plays()) {
      // "sounds/right.wav" becomes "right.wav". The cut is by length alone, so every clip in the
      // scene has to lie under sounds/.
      if (lPlay.mOneShot && lPlay.mClip) lFiles.push_back(lPlay.mClip->FileName().substr(std::string("sounds/").size()));
    }
    return lFiles;
  }
  // Not the opposite of BoardDisabled: after one tap in a running game some tiles are locked and
  // others are not, and both return false. Each therefore checks the whole board.
  bool BoardEnabled() {
    for (int lTile = 0; lTile < kTiles; ++lTile) {
      if (!Tappable(lTile) || Opacity(lTile) != 1.0f) return false;
    }
    return true;
  }
  bool BoardDisabled() {
    for (int lTile = 0; lTile < kTiles; ++lTile) {
      if (Tappable(lTile) || Opacity(lTile) != 0.7f) return false;
    }
    return true;
  }

  // The pointers below lead into the scene this loaded and are null until Load has run.
  test::Harness mHarness;
  const SortingClass* mClass = nullptr;
  app::Game* mHost = nullptr;
  app::GameLogic* mGame = nullptr;
  platform::HeadlessAudioDevice* mAudio = nullptr;
};

using Sounds = std::vector<std::string>;

class EverySortingGame : public SortingFixture, public ::testing::WithParamInterface<SortingClass> {
protected:
  void SetUp() override { Load(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Classes, EverySortingGame, ::testing::Values(kGame06, kGame07, kGame08, kGame11, kGame12),
                         [](const auto& aInfo) { return std::string(aInfo.param.mType); });

TEST_P(EverySortingGame, TheResetShowsTheFirstTargetWithTheWholeBoard) {
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(BoardEnabled());
  EXPECT_FALSE(mGame->mIsActive);
  // At the reset only the lowest bit counts, that of the first target.
  for (const auto& [lField, lShown] : GetParam().mVisuals) EXPECT_EQ(Shown("Sorting/" + std::string(lField)), (lShown & 1u) != 0) << lField;
}

TEST_P(EverySortingGame, EachTargetShowsItsOwnVisuals) {
  Start();
  for (int lTarget = 0; lTarget < 3; ++lTarget) {
    SCOPED_TRACE("target " + std::to_string(lTarget));
    ASSERT_EQ(State(), lTarget);
    for (const auto& [lField, lShown] : GetParam().mVisuals) {
      // The shift brings the target's bit to the bottom: 0b011 is shown for target 1 (0b011 >> 1 =
      // 0b001) and hidden for target 2 (0b011 >> 2 = 0).
      EXPECT_EQ(Shown("Sorting/" + std::string(lField)), ((lShown >> lTarget) & 1u) != 0) << lField;
    }
    // The third target is left unfinished, as completing it would end the game.
    if (lTarget < 2) Complete(lTarget);
  }
}

TEST_P(EverySortingGame, ThreeTargetsInTurnWinTheGame) {
  Start();
  Tile(0).OnClick();
  EXPECT_EQ(Effects(), (Sounds{"right.wav"}));
  EXPECT_EQ(GetParam().mFound(*mGame), 1);
  Tile(1).OnClick();
  EXPECT_EQ(Effects(), (Sounds{"right.wav", "found.wav"})) << "the last answer of a target sounds as all found, not right";
  EXPECT_TRUE(BoardDisabled()) << "the board is locked during the pause";
  // Together with the 0.1 s below this brackets the change: for a pause of 2 s nothing may have
  // happened at 1.95 s, and the next target must be up at 2.05 s.
  mHarness.StepSeconds(GetParam().mPause - 0.05);
  EXPECT_EQ(State(), 0) << "the finished target stays up during the pause";
  mHarness.StepSeconds(0.1);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(GetParam().mFound(*mGame), 0);
  EXPECT_TRUE(BoardEnabled()) << "the whole board is offered again";

  Complete(1);
  ASSERT_EQ(State(), 2);
  // Forgets the sounds of the first two targets, so the lists below hold only those of the last.
  mAudio->ClearPlays();
  Tile(3).OnClick();
  if (GetParam().mCompletesAfterPause) {
    EXPECT_EQ(Effects(), (Sounds{"found.wav"}));
    EXPECT_TRUE(BoardDisabled());
    mHarness.StepSeconds(GetParam().mPause - 0.05);
    EXPECT_FALSE(Won());
    EXPECT_TRUE(mGame->mIsActive);
    mHarness.StepSeconds(0.1);
    EXPECT_EQ(Effects(), (Sounds{"found.wav", "win.wav"}));
  } else {
    EXPECT_EQ(Effects(), (Sounds{"win.wav"})) << "won at once, with no sound of the game's own";
    EXPECT_TRUE(Tappable(0)) << "the board is not locked";
  }
  EXPECT_TRUE(Won());
  EXPECT_FALSE(Lost());
  EXPECT_FALSE(mGame->mIsActive);
}

TEST_P(EverySortingGame, AnAnswerOfTwoTargetsIsRightForEach) {
  Start();
  Complete(0);
  Tile(1).OnClick();
  // T0 is right, T1 completes the first target, and T1 again is the first of the two answers of
  // the second.
  EXPECT_EQ(Effects(), (Sounds{"right.wav", "found.wav", "right.wav"}));
  EXPECT_EQ(GetParam().mFound(*mGame), 1);
}

TEST_P(EverySortingGame, ATappedAnswerKeepsItsColourAndLockUntilTheNextTarget) {
  Start();
  Tile(kNoTarget).OnClick();
  Tile(0).OnClick();
  EXPECT_EQ(Tint(kNoTarget), Tile(kNoTarget).mColorIncorrect);
  EXPECT_EQ(Tint(0), Tile(0).mColorCorrect);
  EXPECT_FALSE(Tappable(kNoTarget));
  EXPECT_FALSE(Tappable(0));
  EXPECT_TRUE(Tappable(1));
  Tile(1).OnClick();
  mHarness.StepSeconds(GetParam().mPause + 0.05);
  EXPECT_TRUE(BoardEnabled());
  EXPECT_EQ(Tint(kNoTarget), Tile(kNoTarget).mColorNormal);
}

// A restart during a pause is a reset and a start: the transition of the previous game must not
// arrive in the new one.
TEST_P(EverySortingGame, AResetDuringThePauseCancelsTheNextTarget) {
  Start();
  TapAll(kValid[0]);
  // One second lies inside the pause of every class, so the change of target is still pending when
  // the restart comes.
  mHarness.StepSeconds(1.0);
  mHost->RestartGame();
  // Long enough for the old change to have arrived: with a pause of 2 s it was due 1 s after the
  // restart, and 3 s are waited.
  mHarness.StepSeconds(GetParam().mPause + 1.0);
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(BoardEnabled());
  Complete(0);
  Complete(1);
  TapAll(kValid[2]);
  // Read before time moves on, as this is what separates the classes that win on the tap from
  // those that wait.
  const bool lWonAtOnce = Won();
  EXPECT_EQ(lWonAtOnce, !GetParam().mCompletesAfterPause);
  mHarness.StepSeconds(1.0);
  mHost->RestartGame();
  mHarness.StepSeconds(GetParam().mPause + 1.0);
  EXPECT_FALSE(Won()) << "the pending completion is cancelled";
  EXPECT_TRUE(mGame->mIsActive);
  EXPECT_EQ(State(), 0);
  // No scheduled call is left over, neither from the cancelled pauses nor from the restarts.
  EXPECT_EQ(mHarness.Engine().GetScheduler().Count(), 0u);
}

TEST_P(EverySortingGame, TapsOfAGameThatDoesNotRunChangeNothing) {
  Tile(0).OnClick();  // before the start
  mHarness.Step();
  EXPECT_EQ(GetParam().mFound(*mGame), 0);
  Start();
  EXPECT_TRUE(BoardEnabled());
  mHost->PauseGame();
  Tile(0).OnClick();
  Tile(kNoTarget).OnClick();
  mHarness.Step();
  EXPECT_EQ(GetParam().mFound(*mGame), 0);
  EXPECT_TRUE(Effects().empty());
  EXPECT_TRUE(BoardEnabled()) << "a tap the game does not take leaves its tile tappable";
  EXPECT_EQ(Tint(kNoTarget), Tile(kNoTarget).mColorNormal);
  mHost->UnpauseGame();
  Complete(0);
  Complete(1);
  TapAll(kValid[2]);
  // Needed by the classes whose win comes after the pause; the others have won already.
  mHarness.StepSeconds(GetParam().mPause + 0.05);
  ASSERT_TRUE(Won());
  mAudio->ClearPlays();
  Tile(0).OnClick();  // after the end
  mHarness.Step();
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(State(), 2);
}

TEST_P(EverySortingGame, ATransitionAfterTheEndChangesNothing) {
  Start();
  TapAll(kValid[0]);
  mGame->GameOver();  // as a time-out in the pause ends it
  mHarness.StepSeconds(GetParam().mPause + 0.05);
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(BoardDisabled()) << "the board stays locked on the finished target";
  mHost->RestartGame();
  Complete(0);
  Complete(1);
  TapAll(kValid[2]);
  // A class that wins on the last tap has no pending completion that a loss could meet.
  if (!GetParam().mCompletesAfterPause) return;
  mGame->GameOver();
  mHarness.StepSeconds(GetParam().mPause + 0.05);
  EXPECT_TRUE(Lost());
  EXPECT_FALSE(Won()) << "no win after the loss";
}

// The wrong-tap limit of every class but Game08.
class CountingGame : public SortingFixture, public ::testing::WithParamInterface<SortingClass> {
protected:
  void SetUp() override { Load(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Classes, CountingGame, ::testing::Values(kGame06, kGame07, kGame11, kGame12),
                         [](const auto& aInfo) { return std::string(aInfo.param.mType); });

TEST_P(CountingGame, TheThirdWrongTapOfTheGameLosesWithoutItsSound) {
  ASSERT_TRUE(GetParam().mCountsWrongTaps);
  Start();
  Tile(kNoTarget).OnClick();
  EXPECT_EQ(Effects(), (Sounds{"wrong.wav"}));
  Complete(0);
  // The same tile can be tapped again because the new target unlocked the board. The third wrong
  // tap below uses T5, as T4 is locked by then.
  Tile(kNoTarget).OnClick();
  EXPECT_EQ(GetParam().mWrong(*mGame), 2) << "wrong taps add up over the targets";
  EXPECT_FALSE(Lost());
  mAudio->ClearPlays();
  Tile(kNoTarget + 1).OnClick();
  EXPECT_TRUE(Lost());
  EXPECT_EQ(Effects(), (Sounds{"lose.wav"})) << "no wrong-answer sound over the lose sound";
  EXPECT_FALSE(mGame->mIsActive);
}

TEST_P(CountingGame, StartAndResetClearTheWrongTaps) {
  Start();
  // Two taps, one short of the loss. If the restart kept them, the two that follow would pass the
  // limit and lose.
  TapAll({kNoTarget, kNoTarget + 1});
  mHost->RestartGame();
  EXPECT_EQ(GetParam().mWrong(*mGame), 0);
  TapAll({kNoTarget, kNoTarget + 1});
  EXPECT_FALSE(Lost());
  // Called on the game itself, without the host's reset, to show that the start alone clears the
  // count.
  mGame->StartGame();
  EXPECT_EQ(GetParam().mWrong(*mGame), 0);
}


// Lists that are not the board: a tile listed twice, an answer the board does not hold, a target
// with no answers.
class BoardLists : public SortingFixture {};

TEST_F(BoardLists, ATileListedTwiceCountsOnce) {
  Lists lLists;
  // If the game listened to T0 twice, one tap would count as both answers and complete the first
  // target.
  lLists.mAll = {0, 0, 1, 2, 3, 4, 5};
  Load(kGame06, lLists);
  Start();
  Tile(0).OnClick();
  EXPECT_EQ(kGame06.mFound(*mGame), 1);
  EXPECT_EQ(Effects(), (Sounds{"right.wav"}));
}

TEST_F(BoardLists, AnAnswerOffTheBoardIsNeverHeard) {
  Lists lLists;
  // T1 is still an answer of the first target but not on the board, so the count stays at 1 of 2.
  // The 3 s waited below exceed the pause of 2 s.
  lLists.mAll = {0, 2, 3, 4, 5};
  Load(kGame12, lLists);
  Start();
  Tile(0).OnClick();
  Tile(1).OnClick();
  EXPECT_EQ(kGame12.mFound(*mGame), 1);
  EXPECT_EQ(Effects(), (Sounds{"right.wav"}));
  mHarness.StepSeconds(3.0);
  EXPECT_EQ(State(), 0) << "the first target cannot be completed";
}

TEST_F(BoardLists, EveryTapOfATargetWithNoAnswersIsWrong) {
  Lists lLists;
  lLists.mValid[0] = {};
  Load(kGame11, lLists);
  Start();
  Tile(0).OnClick();
  EXPECT_EQ(kGame11.mWrong(*mGame), 1);
  EXPECT_EQ(Effects(), (Sounds{"wrong.wav"}));
}

TEST_F(BoardLists, ATimeOutInThePauseIsNotUndoneByTheNextTarget) {
  Load(kGame11);
  mGame->mHasTimelimit = true;
  mGame->mTimeLimit = 10.0f;
  Start();
  mHarness.StepSeconds(9.0);
  // Tapped at 9 s, this would bring the next target at 11 s. The limit of 10 s runs out first, at
  // the step to 10.05 s, and the last step, to 11.05 s, passes the moment of the change.
  TapAll(kValid[0]);
  mHarness.StepSeconds(1.05);
  ASSERT_TRUE(Lost());
  mHarness.StepSeconds(1.0);
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(BoardDisabled());
}

TEST_F(SortingFixture, Game07FillsTheGoalOfTheTargetWithEachAnswerFound) {
  Load(kGame07);
  auto lFill = [&](const char* aName) { return Object(std::string("Sorting/") + aName)->GetComponent<platform::Image>()->FillAmount(); };
  EXPECT_FLOAT_EQ(lFill("Machine"), 0.0f) << "empty from the reset";
  Start();
  Tile(0).OnClick();
  Tile(kNoTarget).OnClick();
  // One of two answers found is half; the wrong tap before it adds nothing.
  EXPECT_FLOAT_EQ(lFill("Machine"), 0.5f);
  Tile(1).OnClick();
  EXPECT_FLOAT_EQ(lFill("Machine"), 1.0f);
  mHarness.StepSeconds(2.05);
  Tile(2).OnClick();
  EXPECT_FLOAT_EQ(lFill("House"), 0.5f) << "Dad's answers fill the house";
  EXPECT_FLOAT_EQ(lFill("Diploma"), 0.0f);
  mHost->ResetGame();
  EXPECT_FLOAT_EQ(lFill("Machine"), 0.0f);
  EXPECT_FLOAT_EQ(lFill("House"), 0.0f);
}

TEST_F(SortingFixture, Game11ShowsTheAgeOfEachPerson) {
  Load(kGame11);
  auto lAge = [&] { return Object("Sorting/Age")->GetComponent<platform::Text>()->GetText(); };
  EXPECT_EQ(lAge(), "29");
  Start();
  Complete(0);
  EXPECT_EQ(lAge(), "40");
  Complete(1);
  EXPECT_EQ(lAge(), "68");
  mHost->ResetGame();
  EXPECT_EQ(lAge(), "29");
}

// Game08: wrong taps cost time, and the countdown waits while a bank's clip plays.
class Game08Time : public SortingFixture {
protected:
  void SetUp() override {
    Load(kGame08);
    mGame->mHasTimelimit = true;
    mGame->mTimeLimit = 60.0f;
  }
  platform::AudioSource& Ticking() { return *mGame->mSourceTicking; }
  platform::Animation& Clips() { return *Object("Sorting")->GetComponent<platform::Animation>(); }
};

struct Penalty {
  const char* mName;
  bool mHasTimelimit;
  // The time left just before the wrong tap, and mAfter the time just after it.
  float mTimeLeft;
  float mAfter;
  bool mLostNextFrame;
};

class Game08Penalty : public Game08Time, public ::testing::WithParamInterface<Penalty> {};

TEST_P(Game08Penalty, AWrongTapCostsTenSecondsRoundedUp) {
  mGame->mHasTimelimit = GetParam().mHasTimelimit;
  Start();
  // Set after the start, so that the tap works on this value and not on the full limit.
  mGame->mTimeLeft = GetParam().mTimeLeft;
  Tile(kNoTarget).OnClick();
  EXPECT_FLOAT_EQ(mGame->mTimeLeft, GetParam().mAfter);
  EXPECT_EQ(Effects(), (Sounds{"wrong.wav"}));
  EXPECT_FALSE(Lost()) << "the tap itself never ends the game";
  // Time that reached zero loses only when a frame runs, which is why the tap and the loss are
  // checked apart.
  mHarness.Step();
  EXPECT_EQ(Lost(), GetParam().mLostNextFrame);
  // No frame runs between these taps, so time they use up cannot end the game before the check;
  // only a limit on wrong taps could.
  for (int lTap = 0; lTap < 3; ++lTap) Tile(kNoTarget + 1).OnClick();
  EXPECT_EQ(Lost(), GetParam().mLostNextFrame) << "three wrong taps are no loss here";
}

// 37.4 less 10 is 27.4, rounded up to 28. 6 less 10 would be -4 and stops at 0, which loses.
// Without a time limit 0 stays 0 and loses nothing.
INSTANTIATE_TEST_SUITE_P(Table, Game08Penalty,
                         ::testing::Values(Penalty{"From37_4To28", true, 37.4f, 28.0f, false}, Penalty{"From6ToZero", true, 6.0f, 0.0f, true},
                                           Penalty{"WithoutATimeLimit", false, 0.0f, 0.0f, false}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST_F(Game08Time, TheCountdownAndItsTickingWaitWhileABanksClipPlays) {
  Start();
  // Low enough for the ticking to be heard after one frame.
  mGame->mTimeLeft = 4.5f;
  mHarness.Step();
  ASSERT_TRUE(Ticking().IsPlaying());
  const std::array<const char*, 3> lClips = {"game08_eu", "game08_national", "game08_commercial"};
  for (int lTarget = 0; lTarget < 2; ++lTarget) {
    SCOPED_TRACE(lClips[static_cast<std::size_t>(lTarget)]);
    TapAll(kValid[static_cast<std::size_t>(lTarget)]);
    EXPECT_TRUE(Clips().IsPlaying(lClips[static_cast<std::size_t>(lTarget)]));
    EXPECT_TRUE(Ticking().IsPaused());
    const float lLeft = mGame->mTimeLeft;
    // 3.9 s of the 4 s pause, nearly all of the 4.5 s on the clock: a countdown that ran on would
    // show clearly.
    mHarness.StepSeconds(3.9);
    EXPECT_FLOAT_EQ(mGame->mTimeLeft, lLeft);
    EXPECT_EQ(State(), lTarget);
    mHarness.StepSeconds(0.15);
    EXPECT_EQ(State(), lTarget + 1);
    EXPECT_FALSE(mGame->mTimerPaused);
    EXPECT_TRUE(Ticking().IsPlaying());
    mHarness.Step();
    EXPECT_LT(mGame->mTimeLeft, lLeft);
  }
  TapAll(kValid[2]);
  EXPECT_TRUE(Clips().IsPlaying("game08_commercial"));
  // Stopped, not paused as after the first two targets, since no further target will resume it.
  EXPECT_FALSE(Ticking().IsPlaying() || Ticking().IsPaused()) << "the ticking stops before the win";
  mHarness.StepSeconds(3.9);
  EXPECT_FALSE(Won());
  mHarness.StepSeconds(0.15);
  EXPECT_TRUE(Won());
}

TEST_F(Game08Time, TickingThePlayerPausedStaysPausedWhenTheNextBankComes) {
  Start();
  mGame->mTimeLeft = 4.5f;
  mHarness.Step();
  TapAll(kValid[0]);
  mHost->PauseGame();
  // The change of target arrives although the player has paused the game, and it must leave the
  // ticking paused; only UnpauseGame brings it back.
  mHarness.StepSeconds(4.05);
  EXPECT_EQ(State(), 1);
  EXPECT_TRUE(Ticking().IsPaused());
  mHost->UnpauseGame();
  EXPECT_TRUE(Ticking().IsPlaying());
}

}  // namespace
