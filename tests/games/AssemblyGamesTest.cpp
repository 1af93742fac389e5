// Game01 (the banknote) and Game14 (the currencies): pieces dragged onto their places, a sound for
// each but the last, a win for the last; the banknote's flip and guides.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "HostedGames.h"
#include "games/Game01.h"
#include "games/Game14.h"
#include "games/framework/DragAndDrop.h"
#include "platform/ui/Toggle.h"

namespace {

using platform::Vector2;

// Four slots on the top row and four pieces on the bottom row, 200 px apart. The banknote has two
// slots on each side of its note; the currencies four places in a row.
std::string Piece(const std::string& aName, int aX, const std::string& aTarget) {
  // The target path is read from the piece itself: from Tray/F1, "../.." climbs past the Tray to
  // the game object, so each piece has to sit exactly one level below it.
  return R"({"name": ")" + aName + R"(", "components": [{"type": "RectTransform", "mAnchoredPosition": [)" + std::to_string(aX) +
         R"(, 0], "mSizeDelta": [100, 100]}, {"type": "Image"}, {"type": "DragAndDrop", "mTarget": ")" + aTarget +
         R"(", "mRootBase": ".."}]})";
}
// Outline and Guide are children so that the banknote can hide either one while the slot itself,
// which is the drag target, stays active.
std::string Slot(const std::string& aName, int aX) {
  return R"({"name": ")" + aName + R"(", "components": [{"type": "RectTransform", "mAnchoredPosition": [)" + std::to_string(aX) +
         R"(, 200], "mSizeDelta": [120, 120]}], "children": [
           {"name": "Outline", "components": [{"type": "RectTransform"}]}, {"name": "Guide", "components": [{"type": "RectTransform"}]}]})";
}

// The four lists run in parallel: entry 2 of mMarks, mSlots and mHelpers is B1, the outline of S3
// and the guide of S3. S1 and S2 lie under Front, S3 and S4 under Back, which starts inactive, so
// two pieces cannot be placed before a flip.
const std::string kBanknote = R"({"name": "Banknote", "components": [{"type": "RectTransform"}, {"type": "Game01",
    "mHasTimelimit": true, "mTimeLimit": 30, "mFrontRoot": "Note/Front", "mBackRoot": "Note/Back",
    "mMarks": ["Tray/F1", "Tray/F2", "Tray/B1", "Tray/B2"],
    "mSlots": ["Note/Front/S1/Outline", "Note/Front/S2/Outline", "Note/Back/S3/Outline", "Note/Back/S4/Outline"],
    "mHelpers": ["Note/Front/S1/Guide", "Note/Front/S2/Guide", "Note/Back/S3/Guide", "Note/Back/S4/Guide"],
    "mHelpersToggle": "Guides"}],
  "children": [
    {"name": "Note", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Front", "components": [{"type": "RectTransform"}], "children": [)" +
                              Slot("S1", -300) + ", " + Slot("S2", -100) + R"(]},
      {"name": "Back", "active": false, "components": [{"type": "RectTransform"}], "children": [)" +
                              Slot("S3", 100) + ", " + Slot("S4", 300) + R"(]}]},
    {"name": "Tray", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, -200]}], "children": [)" +
                              Piece("F1", -300, "../../Note/Front/S1") + ", " + Piece("F2", -100, "../../Note/Front/S2") + ", " +
                              Piece("B1", 100, "../../Note/Back/S3") + ", " + Piece("B2", 300, "../../Note/Back/S4") + R"(]},
    {"name": "Guides", "components": [{"type": "RectTransform", "mAnchoredPosition": [500, 0], "mSizeDelta": [150, 150]}, {"type": "Image"},
       {"type": "Toggle", "mOnValueChanged": [{"target": "..", "component": "Game01", "operation": "OnToggleHelpers"}]}]}]})";

// Piece names and the Tray match the banknote's, which lets one fixture build the same paths for
// both games. It starts inactive because it is loaded beside the banknote with its slots and
// pieces at the same positions.
const std::string kCurrencies = R"({"name": "Currencies", "active": false, "components": [{"type": "RectTransform"}, {"type": "Game14",
    "mHasTimelimit": true, "mTimeLimit": 30, "mCurrencies": ["Tray/F1", "Tray/F2", "Tray/B1", "Tray/B2"]}],
  "children": [
    {"name": "Places", "components": [{"type": "RectTransform"}], "children": [)" +
                                Slot("S1", -300) + ", " + Slot("S2", -100) + ", " + Slot("S3", 100) + ", " + Slot("S4", 300) + R"(]},
    {"name": "Tray", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, -200]}], "children": [)" +
                                Piece("F1", -300, "../../Places/S1") + ", " + Piece("F2", -100, "../../Places/S2") + ", " +
                                Piece("B1", 100, "../../Places/S3") + ", " + Piece("B2", 300, "../../Places/S4") + R"(]}]})";

// Front pieces come before back pieces, so placing them in order needs one flip, between index 1
// and index 2.
const char* const kPieces[] = {"F1", "F2", "B1", "B2"};

// The two games keep their counter and their piece sound in differently named fields, so each case
// carries functions that reach them and the tests stay the same for both.
struct AssemblyCase {
  const char* mName;  // the game object
  std::function<int(app::GameLogic&)> mCounter;
  std::function<void(app::GameLogic&, std::shared_ptr<platform::AudioClip>)> mSetPieceSound;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in failure
// messages; without it the parameter would be shown as raw bytes.
void PrintTo(const AssemblyCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class Assembly : public test::HostedGames, public ::testing::WithParamInterface<AssemblyCase> {
protected:
  // Load first, then the clip and the piece lookup, then the start. A failed ASSERT here also
  // keeps the test body from running, so no test goes on with a missing game.
  void SetUp() override {
    ASSERT_TRUE(LoadGames(kBanknote + ", " + kCurrencies, {"Banknote", "Currencies"}));
    GetParam().mSetPieceSound(Game(), mGood);
    for (const char* lName : kPieces) {
      // The path through the Tray holds only until a piece is placed, which is why the lookup
      // happens before any drag.
      mPieces[lName] = Object(std::string("Games/") + GetParam().mName + "/Tray/" + lName)->GetComponent<app::DragAndDrop>();
    }
    EnterAndStart(GetParam().mName);
  }
  app::GameLogic& Game() { return *GameOf<app::GameLogic>(GetParam().mName); }
  int Counter() { return GetParam().mCounter(Game()); }
  // Found once: a placed piece lives under its slot.
  app::DragAndDrop& PieceNamed(const std::string& aName) { return *mPieces.at(aName); }
  // Plain pointers into the loaded scene; the map owns nothing. A name outside kPieces makes at()
  // throw.
  std::map<std::string, app::DragAndDrop*> mPieces;
  // Drags piece aIndex onto its slot, turning the banknote over first when the slot is on the
  // hidden side.
  void Place(int aIndex) {
    app::DragAndDrop& lPiece = PieceNamed(kPieces[aIndex]);
    // Only the banknote has a side that can be hidden; the currencies' places stay active, so the
    // cast to Game01 is not reached for them. The flip has to come before the drag, since a piece
    // is refused while its slot is hidden.
    if (!lPiece.mTarget->GetObject().IsActiveInHierarchy()) GameOf<app::Game01>("Banknote")->OnFlipMoneyClick();
    const platform::Vector3 lTo = lPiece.mTarget->Position();
    const platform::Vector3 lFrom = platform::RectTransform::Of(lPiece.GetObject()).Position();
    test::Drag(mHarness, Vector2(lFrom.x, lFrom.y), Vector2(lTo.x, lTo.y));
    // ASSERT leaves only Place, not the test that called it, so the piece's name in the message
    // tells which of several drags failed.
    ASSERT_TRUE(lPiece.IsInPlace()) << kPieces[aIndex];
  }
};

TEST_P(Assembly, EveryPieceButTheLastSoundsAndTheLastWins) {
  // Indexes 0 to 2 are F1, F2 and B1, so the banknote already shows its back when B2 follows.
  for (int lIndex = 0; lIndex < 3; ++lIndex) Place(lIndex);
  EXPECT_EQ(Counter(), 3);
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mGood, mGood, mGood}));
  EXPECT_FALSE(Shown("Completed"));
  EXPECT_TRUE(mHarness.LogHasInfo("Piece in place!"));
  Place(3);
  EXPECT_EQ(Counter(), 4);
  // Four sounds for four pieces: the win takes the place of the last piece's own sound and is not
  // added to it.
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mGood, mGood, mGood, mHostWin}));
  EXPECT_TRUE(Shown("Completed"));
  EXPECT_FALSE(Game().mIsActive);
}

TEST_P(Assembly, ADropElsewhereOrOfAPlacedPieceCountsNothing) {
  const auto lMiss = test::TestClip("miss");
  PieceNamed("F1").mClipMissed = lMiss;
  // The point (640, 700) lies above the row of slots and between S2 and S3, so it hits none of
  // them.
  test::Drag(mHarness, Centre(std::string("Games/") + GetParam().mName + "/Tray/F1"), Vector2(640, 700));
  EXPECT_EQ(Counter(), 0);
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{lMiss})) << "a soft sign of the miss";
  // Without this the miss would still be in the list and the count of one at the end would not
  // hold.
  mAudio->ClearPlays();
  Place(0);
  const platform::Vector3 lTarget = PieceNamed("F1").mTarget->Position();
  const Vector2 lPlaced(lTarget.x, lTarget.y);
  // The drag starts at the slot, where the placed piece now sits. The single effect checked below
  // is the placement's, so this drag gives neither a second piece sound nor a miss.
  test::Drag(mHarness, lPlaced, Vector2(640, 700));
  EXPECT_TRUE(PieceNamed("F1").IsInPlace());
  EXPECT_EQ(Counter(), 1);
  EXPECT_EQ(Effects().size(), 1u);
}

TEST_P(Assembly, ARestartAfterAWinPutsEveryPieceBack) {
  for (int lIndex = 0; lIndex < 4; ++lIndex) Place(lIndex);
  ASSERT_TRUE(Shown("Completed"));
  mHost->RestartGame();
  EXPECT_EQ(Counter(), 0);
  for (const char* lName : kPieces) {
    SCOPED_TRACE(lName);
    EXPECT_FALSE(PieceNamed(lName).IsInPlace());
    // A placed piece hangs under its slot, so going back means a change of parent as well as of
    // position.
    EXPECT_EQ(PieceNamed(lName).GetObject().GetParent()->GetName(), "Tray");
  }
  EXPECT_TRUE(Game().mIsActive);
  mAudio->ClearPlays();
  // The second round shows that the reset left every piece draggable and the counter able to reach
  // four again.
  for (int lIndex = 0; lIndex < 4; ++lIndex) Place(lIndex);
  EXPECT_EQ(Effects().back(), mHostWin) << "won again";
}

// A drop that arrives while the game is paused or after it ended counts for nothing, and the piece
// goes back so that it can still be placed.
TEST_P(Assembly, ADropWhilePausedOrAfterATimeOutCountsNothing) {
  // The touch is split into down, move and up so that the pause can fall between the move and the
  // release.
  test::TouchDown(mHarness, Centre(std::string("Games/") + GetParam().mName + "/Tray/F1"));
  const platform::Vector3 lTo = PieceNamed("F1").mTarget->Position();
  test::TouchMove(mHarness, Vector2(lTo.x, lTo.y), 0, 3);
  mHost->PauseGame();
  // The finger lifts right over the correct slot, so the pause alone is what keeps the piece from
  // counting.
  test::TouchUp(mHarness);
  EXPECT_FALSE(PieceNamed("F1").IsInPlace());
  EXPECT_EQ(Counter(), 0);
  mHost->UnpauseGame();
  Place(0);
  EXPECT_EQ(Counter(), 1);

  test::TouchDown(mHarness, Centre(std::string("Games/") + GetParam().mName + "/Tray/F2"));
  // One second past the 30-second limit, with the finger still holding F2.
  mHarness.StepSeconds(31.0);
  ASSERT_TRUE(Shown("Over"));
  // Drops what was played up to the time-out, so the empty list below speaks for the late release
  // alone.
  mAudio->ClearPlays();
  const platform::Vector3 lTo2 = PieceNamed("F2").mTarget->Position();
  test::TouchMove(mHarness, Vector2(lTo2.x, lTo2.y), 0, 3);
  test::TouchUp(mHarness);
  EXPECT_FALSE(PieceNamed("F2").IsInPlace());
  // The one is F1, placed before the time-out; F2 adds nothing.
  EXPECT_EQ(Counter(), 1);
  EXPECT_TRUE(Effects().empty());
  EXPECT_FALSE(Shown("Completed"));
}

// The static_casts rely on each name matching its class: "Banknote" is a Game01 and "Currencies" a
// Game14. The names also become test name suffixes, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Games, Assembly,
    ::testing::Values(AssemblyCase{"Banknote", [](app::GameLogic& aGame) { return static_cast<app::Game01&>(aGame).mPieceCounter; },
                                   [](app::GameLogic& aGame, auto aClip) { static_cast<app::Game01&>(aGame).mClipPieceInPlace = aClip; }},
                      AssemblyCase{"Currencies", [](app::GameLogic& aGame) { return static_cast<app::Game14&>(aGame).mCounter; },
                                   [](app::GameLogic& aGame, auto aClip) { static_cast<app::Game14&>(aGame).mClipGoodAnswer = aClip; }}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

class Banknote : public test::HostedGames {
protected:
  void SetUp() override {
    ASSERT_TRUE(LoadGames(kBanknote, {"Banknote"}));
    mNote = GameOf<app::Game01>("Banknote");
    EnterAndStart("Banknote");
  }
  // Looks at each object's own flag and not at its parents', so the outlines under the hidden Back
  // count as shown. An empty list gives true for either value of aShown.
  bool AllShown(const std::vector<platform::Ref<platform::SceneObject>>& aObjects, bool aShown) {
    for (const auto& lObject : aObjects) {
      if (lObject->IsActiveSelf() != aShown) return false;
    }
    return true;
  }
  app::Game01* mNote = nullptr;
};

TEST_F(Banknote, APieceForTheBackReturnsUntilTheNoteIsFlipped) {
  EXPECT_TRUE(Shown("Games/Banknote/Note/Front"));
  EXPECT_FALSE(Shown("Games/Banknote/Note/Back"));
  // S3 sits 100 right of and 200 above the canvas centre at (640, 360), which gives (740, 560).
  const Vector2 lSlot(740, 560);  // S3 on the back
  test::Drag(mHarness, Centre("Games/Banknote/Tray/B1"), lSlot);
  EXPECT_FALSE(Object("Games/Banknote/Tray/B1")->GetComponent<app::DragAndDrop>()->IsInPlace());
  mNote->OnFlipMoneyClick();
  EXPECT_FALSE(Shown("Games/Banknote/Note/Front"));
  EXPECT_TRUE(Shown("Games/Banknote/Note/Back"));
  // The same drag as before the flip; only the visible side differs, so the side decides whether
  // it counts.
  test::Drag(mHarness, Centre("Games/Banknote/Tray/B1"), lSlot);
  EXPECT_EQ(mNote->mPieceCounter, 1);
  mNote->OnFlipMoneyClick();
  EXPECT_TRUE(Shown("Games/Banknote/Note/Front"));
  EXPECT_FALSE(Shown("Games/Banknote/Note/Back"));
}

TEST_F(Banknote, TheGuidesToggleSwapsGuidesAndOutlinesAndAResetTurnsItOff) {
  EXPECT_TRUE(AllShown(mNote->mSlots, true));
  EXPECT_TRUE(AllShown(mNote->mHelpers, false));
  // The tap reaches OnToggleHelpers through the toggle's mOnValueChanged entry in the scene text,
  // so this covers the wiring as well as the method.
  test::Tap(mHarness, Centre("Games/Banknote/Guides"));
  EXPECT_TRUE(mNote->mHelpersToggle->IsOn());
  EXPECT_TRUE(AllShown(mNote->mHelpers, true));
  EXPECT_TRUE(AllShown(mNote->mSlots, false));
  test::Tap(mHarness, Centre("Games/Banknote/Guides"));
  EXPECT_TRUE(AllShown(mNote->mHelpers, false));
  EXPECT_TRUE(AllShown(mNote->mSlots, true));

  test::Tap(mHarness, Centre("Games/Banknote/Guides"));
  // Guides on and the back showing: both differ from the starting state, so the restart has two
  // things to undo.
  mNote->OnFlipMoneyClick();
  mHost->RestartGame();
  EXPECT_FALSE(mNote->mHelpersToggle->IsOn());
  EXPECT_TRUE(AllShown(mNote->mSlots, true));
  EXPECT_TRUE(AllShown(mNote->mHelpers, false));
  EXPECT_TRUE(Shown("Games/Banknote/Note/Front"));
  EXPECT_FALSE(Shown("Games/Banknote/Note/Back"));
}

// Without pieces the games say so once, naming the field, and never complete.
TEST(AssemblyWithoutPieces, SaysSoOnceAndCannotBeWon) {
  for (const auto& [lGame, lField] : {std::pair{"Game01", "mMarks"}, std::pair{"Game14", "mCurrencies"}}) {
    SCOPED_TRACE(lGame);
    // A new harness for each game, so the error count of one does not carry into the other.
    test::Harness lHarness;
    ASSERT_TRUE(lHarness.Load(test::HostedGamesScene(std::string(R"({"name": "Empty", "components": [{"type": ")") + lGame + "\"}]}", {"Empty"})));
    auto* lHost = lHarness.Find("/Canvas/Game")->GetComponent<app::Game>();
    lHarness.Step();
    lHost->Load("", lHarness.Find("/Canvas/Game/Screen/Games/Empty"));
    app::Main::Instance->ShowGame();
    lHost->StartGame();
    lHarness.StepSeconds(1.0);
    // Counted after creation, start and a second of play, so none of the later steps may repeat
    // the message.
    EXPECT_EQ(lHarness.ErrorCount(), 1u) << lHarness.LogText();
    EXPECT_TRUE(lHarness.LogHasError(std::string(lGame) + ".OnCreate(): " + lField + " is empty")) << lHarness.LogText();
    EXPECT_TRUE(lHost->mCurrentGame->mIsActive);
    // Zero pieces placed out of zero must not be taken for a finished set.
    EXPECT_FALSE(lHarness.Find("/Canvas/Game/Screen/Completed")->IsActiveSelf());
  }
}

}  // namespace
