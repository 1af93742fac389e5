// Game03, the word search: a one-finger swipe from a word's first letter to its last, never leaving
// the word, finds it; the last word found wins.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "HostedGames.h"
#include "games/Game03.h"
#include "games/Game03_Word.h"

namespace {

using platform::Vector2;

// Cells of 100 px. ACROSS runs left to right over x 490..790 at y 360 (first letter at 540, last at
// 740); DOWN runs top to bottom from the same first letter, over y 110..410 at x 540 (last letter
// at y 160); TOP runs left to right at y 560.
std::string Word(const std::string& aName, Vector2 aCentre, Vector2 aSize, Vector2 aFirst, Vector2 aLast) {
  // Writes a point as a two-number JSON array, the form in which the scene text gives positions
  // and sizes.
  auto lPoint = [](Vector2 aPoint) { return "[" + std::to_string(aPoint.x) + ", " + std::to_string(aPoint.y) + "]"; };
  // The word component refers to its first and last letter by child name, so "First" and "Last"
  // must match the children below. Their positions are relative to the word's centre. Highlight
  // starts inactive, so seeing it active means that the word was completed.
  return R"({"name": ")" + aName + R"(", "components": [{"type": "RectTransform", "mAnchoredPosition": )" + lPoint(aCentre) +
         R"(, "mSizeDelta": )" + lPoint(aSize) + R"(}, {"type": "Game03_Word", "mTouchStartRect": "First", "mTouchEndRect": "Last",
           "mCompleteGraphics": ["Highlight"]}],
         "children": [{"name": "Highlight", "active": false}, {"name": "First", "components": [{"type": "RectTransform", "mAnchoredPosition": )" +
         lPoint(aFirst) + R"(, "mSizeDelta": [100, 100]}]},
           {"name": "Last", "components": [{"type": "RectTransform", "mAnchoredPosition": )" + lPoint(aLast) +
         R"(, "mSizeDelta": [100, 100]}]}]})";
}

// Positions count from the middle of the screen, (640, 360), with y growing upward. DOWN's centre
// (-100, -100) plus its first letter's (0, 100) gives (-100, 0), which is (540, 360) on screen,
// the same cell as ACROSS's first letter. The names in mItems must match the children, and the
// limit of 60 seconds is what the pause test later runs past.
const std::string kWords = R"({"name": "Words", "components": [{"type": "RectTransform"}, {"type": "Game03", "mHasTimelimit": true,
    "mTimeLimit": 60, "mItems": ["ACROSS", "DOWN", "TOP"]}], "children": [)" +
                           Word("ACROSS", {0, 0}, {300, 100}, {-100, 0}, {100, 0}) + ", " +
                           Word("DOWN", {-100, -100}, {100, 300}, {0, 100}, {0, -100}) + ", " +
                           Word("TOP", {0, 200}, {300, 100}, {-100, 0}, {100, 0}) + "]}";

// Lies in the first letter of both ACROSS and DOWN, so a touch here starts both words.
const Vector2 kFirst{540, 360};
const Vector2 kLast{740, 360};

// Holds one started game with three words; the tests swipe in screen pixels and read the result
// from the word components, the found count and the host's panels.
class WordSearch : public test::HostedGames {
protected:
  void SetUp() override {
    ASSERT_TRUE(LoadGames(kWords, {"Words"}));
    mGame = GameOf<app::Game03>("Words");
    // Gives the found sound a clip the test can recognise, so Effects() can tell it from the
    // host's win sound.
    mGame->mClipWordFound = mGood;
    mAcross = Object("Games/Words/ACROSS")->GetComponent<app::Game03_Word>();
    mDown = Object("Games/Words/DOWN")->GetComponent<app::Game03_Word>();
    // Comes last so that the clip is in place and the words are looked up before the game runs.
    EnterAndStart("Words");
  }
  void Swipe(Vector2 aFrom, Vector2 aTo) { test::Drag(mHarness, aFrom, aTo, 4); }

  app::Game03* mGame = nullptr;
  app::Game03_Word* mAcross = nullptr;
  app::Game03_Word* mDown = nullptr;
};

// A gesture over ACROSS and whether it finds the word.
struct SwipeCase {
  const char* mName;
  std::function<void(test::Harness&)> mGesture;
  // Refers to ACROSS alone, but the test also expects a total count of 1 or 0, so a gesture that
  // found another word by accident would fail.
  bool mFound;
};

void PrintTo(const SwipeCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class Swipes : public WordSearch, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipes, FindTheWordOnlyFromTheFirstLetterToTheLastWithinTheWord) {
  GetParam().mGesture(mHarness);
  EXPECT_EQ(mAcross->mIsCompleted, GetParam().mFound);
  EXPECT_EQ(Shown("Games/Words/ACROSS/Highlight"), GetParam().mFound);
  EXPECT_EQ(mGame->mFoundWordCount, GetParam().mFound ? 1 : 0);
  // Each gesture ends with the finger lifted or cancelled, so the word must have stopped tracking
  // whether it was found or not.
  EXPECT_FALSE(mAcross->mIsActive);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Swipes,
    ::testing::Values(SwipeCase{"FirstToLast", [](test::Harness& aHarness) { test::Drag(aHarness, kFirst, kLast, 4); }, true},
                      SwipeCase{"LastToFirst", [](test::Harness& aHarness) { test::Drag(aHarness, kLast, kFirst, 4); }, false},
                      SwipeCase{"OutOfTheWordAndBack",
                                [](test::Harness& aHarness) {
                                  test::TouchDown(aHarness, kFirst);
                                  // ACROSS covers y 310 to 410, so y 420 is 10 px above it while x
                                  // 640 is still within its width. Coming back to the last letter
                                  // does not repair the swipe.
                                  test::TouchMove(aHarness, Vector2(640, 420), 0, 2);
                                  test::TouchMove(aHarness, kLast, 0, 2);
                                  test::TouchUp(aHarness);
                                },
                                false},
                      SwipeCase{"EndingShortOfTheLastLetterThenOnFromThere",
                                [](test::Harness& aHarness) {
                                  // Stops on the middle letter. The second drag starts there too,
                                  // outside the first letter's x 490 to 590, so the two halves do
                                  // not add up to one swipe.
                                  test::Drag(aHarness, kFirst, Vector2(640, 360), 3);
                                  test::Drag(aHarness, Vector2(640, 360), kLast, 3);
                                },
                                false},
                      SwipeCase{"WithASecondFinger",
                                [](test::Harness& aHarness) {
                                  test::TouchDown(aHarness, kFirst);
                                  test::TouchMove(aHarness, Vector2(640, 360), 0, 2);
                                  // The second finger lands far from the words and is lifted again
                                  // before the first moves on, yet its touch alone is enough to
                                  // lose the swipe.
                                  test::TouchDown(aHarness, Vector2(100, 100), 1);
                                  test::TouchUp(aHarness, 1);
                                  test::TouchMove(aHarness, kLast, 0, 2);
                                  test::TouchUp(aHarness);
                                },
                                false},
                      SwipeCase{"BegunOutsideTheFirstLetter",
                                [](test::Harness& aHarness) {
                                  // Begins 50 px left of the word's edge at x 490. Passing over
                                  // the first letter later is not enough; the touch must go down
                                  // on it.
                                  test::TouchDown(aHarness, Vector2(440, 360));
                                  test::TouchMove(aHarness, kFirst, 0, 2);
                                  test::TouchMove(aHarness, kLast, 0, 2);
                                  test::TouchUp(aHarness);
                                },
                                false},
                      SwipeCase{"CancelledOnTheLastLetter",
                                [](test::Harness& aHarness) {
                                  test::TouchDown(aHarness, kFirst);
                                  test::TouchMove(aHarness, kLast, 0, 3);
                                  // The finger has reached the last letter, but only lifting it
                                  // completes the word; a cancelled touch does not count as
                                  // lifting.
                                  test::TouchCancel(aHarness);
                                },
                                false}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST_F(WordSearch, WordsSharingAFirstLetterEachDecideForThemselves) {
  test::TouchDown(mHarness, kFirst);
  EXPECT_TRUE(mAcross->mIsActive);
  EXPECT_TRUE(mDown->mIsActive);
  // DOWN is only 100 px wide, x 490 to 590, so moving to x 740 leaves it while staying inside
  // ACROSS.
  test::TouchMove(mHarness, kLast, 0, 3);
  EXPECT_FALSE(mDown->mIsActive) << "the finger left DOWN";
  test::TouchUp(mHarness);
  EXPECT_TRUE(mAcross->mIsCompleted);
  EXPECT_FALSE(mDown->mIsCompleted);
  // Ends on DOWN's last letter, which shows that a word missed in one swipe can still be found in
  // the next, even with ACROSS already found.
  Swipe(kFirst, Vector2(540, 160));
  EXPECT_TRUE(mDown->mIsCompleted);
  EXPECT_EQ(mGame->mFoundWordCount, 2);
}

TEST_F(WordSearch, EachWordButTheLastSoundsAndTheLastWins) {
  Swipe(kFirst, kLast);
  Swipe(kFirst, kLast);
  EXPECT_EQ(mGame->mFoundWordCount, 1) << "a found word stays found and counts once";
  Swipe(kFirst, Vector2(540, 160));
  // Three swipes but two sounds: repeating ACROSS was silent. The comparison is by pointer, so
  // these must be the very clips the fixture holds.
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mGood, mGood}));
  EXPECT_FALSE(Shown("Completed"));
  Swipe(Vector2(540, 560), Vector2(740, 560));
  EXPECT_TRUE(Shown("Completed"));
  // The third and last word adds the host's win sound and no further found sound.
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mGood, mGood, mHostWin}));

  // Restarting after a win must clear the count, the word's own flag and its highlight, or the
  // words could not be found afresh.
  mHost->RestartGame();
  EXPECT_EQ(mGame->mFoundWordCount, 0);
  EXPECT_FALSE(mAcross->mIsCompleted);
  EXPECT_FALSE(Shown("Games/Words/ACROSS/Highlight"));
}

// Nothing is found under the description, the pause panel or the result panel.
TEST_F(WordSearch, WordsWatchOnlyARunningGameThatIsNotPaused) {
  mHost->PauseGame();
  Swipe(kFirst, kLast);
  EXPECT_FALSE(mAcross->mIsCompleted);
  mHost->UnpauseGame();
  test::TouchDown(mHarness, kFirst);
  mHost->PauseGame();
  test::TouchMove(mHarness, kLast, 0, 2);
  mHost->UnpauseGame();
  // The game is running again when the finger lifts on the last letter, so a word that ignored the
  // pause would be completed here.
  test::TouchUp(mHarness);
  EXPECT_FALSE(mAcross->mIsCompleted) << "a pause in the middle loses the swipe";

  // One second more than the game's limit of 60, so the clock ends the game without a word found.
  mHarness.StepSeconds(61.0);
  ASSERT_TRUE(Shown("Over"));
  Swipe(kFirst, kLast);
  EXPECT_FALSE(mAcross->mIsCompleted);
  // Leaves the over state without starting a new game, which gives the third situation in which
  // swipes must be ignored.
  mHost->ResetGame();
  Swipe(kFirst, kLast);
  EXPECT_FALSE(mAcross->mIsCompleted) << "not started yet";
  EXPECT_EQ(mGame->mFoundWordCount, 0);
}

// Builds its own harness because the fixture's scene always has words. Having no items must not
// count as having found them all, so the game may end only when its 5 seconds run out.
TEST(WordSearchWithoutWords, SaysSoOnceAndEndsOnlyByTheClock) {
  test::Harness lHarness;
  ASSERT_TRUE(lHarness.Load(test::HostedGamesScene(
      R"({"name": "Empty", "components": [{"type": "Game03", "mHasTimelimit": true, "mTimeLimit": 5}]})", {"Empty"})));
  lHarness.Step();
  auto* lHost = lHarness.Find("/Canvas/Game")->GetComponent<app::Game>();
  lHost->Load("", lHarness.Find("/Canvas/Game/Screen/Games/Empty"));
  app::Main::Instance->ShowGame();
  lHost->StartGame();
  lHarness.StepSeconds(4.0);
  EXPECT_FALSE(lHarness.Find("/Canvas/Game/Screen/Over")->IsActiveSelf());
  // Brings the running time to 5.1 seconds, just past the limit, after 4.0 seconds had left the
  // game open.
  lHarness.StepSeconds(1.1);
  EXPECT_TRUE(lHarness.Find("/Canvas/Game/Screen/Over")->IsActiveSelf());
  // Many frames have passed by now, so a count of one shows that the complaint is not repeated per
  // frame.
  EXPECT_EQ(lHarness.ErrorCount(), 1u) << lHarness.LogText();
  EXPECT_TRUE(lHarness.LogHasError("Game03.OnCreate(): mItems is empty")) << lHarness.LogText();
}

}  // namespace
