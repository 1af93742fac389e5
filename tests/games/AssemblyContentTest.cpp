// The app's own banknote, currencies, budget and word-search scenes, checked for what would make them
// unwinnable or wrong for a child: every piece has a place, every card a plate that matches its side,
// every hidden word really reads so in the grid, and each game can be lost on the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Library.h"
#include "games/Game01.h"
#include "games/Game03.h"
#include "games/Game03_Word.h"
#include "games/Game10.h"
#include "games/Game10_Item.h"
#include "games/Game14.h"
#include "games/framework/DragAndDrop.h"
#include "games/framework/Game.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

// Where the games lie in the main scene; the paths looked up below are joined to it.
const std::string kGames = "/Canvas/Game/Screen/Games/";

class AppGameContent : public ::testing::Test {
protected:
  void SetUp() override {
    // Gives the device a directory of the test's own, so nothing stored by another run affects the
    // scene.
    mHarness.SetDevice(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.LoadSceneFile("main", &lErrors)) << lErrors;
  }
  // Switches the episode's game on, as starting the episode does.
  template <typename T>
  T& Show(const std::string& aEpisode) {
    // The library is reached through its static instance, so the main scene must be loaded first,
    // as SetUp() does.
    const auto& lEpisodes = app::Library::Instance->mEpisodes;
    const auto lEpisode = std::find_if(lEpisodes.begin(), lEpisodes.end(), [&](const auto& aItem) { return aItem->mId == aEpisode; });
    // An ASSERT cannot be used here, because it returns nothing and this method returns a
    // reference.
    EXPECT_NE(lEpisode, lEpisodes.end());
    app::Game::Instance->Load((*lEpisode)->mGameDescription, (*lEpisode)->mGame);
    mHarness.Step();
    // Kept for the check of the description, so a test must call Show() before
    // ExpectAShortDescriptionAndAClock().
    mDescription = (*lEpisode)->mGameDescription;
    platform::SceneObject* lObject = (*lEpisode)->mGame.Get();
    auto* lGame = lObject->GetComponent<T>();
    EXPECT_NE(lGame, nullptr);
    return *lGame;
  }
  // A picture from the picture library and a caption somewhere under aObject.
  static bool HasPictureAndCaption(const platform::SceneObject& aObject) {
    bool lPicture = false;
    for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) {
      const auto* lChildImage = aObject.GetChild(lIndex)->GetComponent<platform::Image>();
      // An image without an emoji, such as a plain coloured background, does not count as a
      // picture. Pictures are sought among the direct children; the caption may lie deeper.
      if (lChildImage != nullptr && lChildImage->mSprite && !lChildImage->mSprite->Emoji().empty()) lPicture = true;
    }
    const auto* lText = aObject.GetComponentInChildren<platform::Text>(true);
    return lPicture && lText != nullptr && !lText->GetText().empty();
  }
  // At most two sentences that say what to do (a young reader stops reading after that), and a
  // clock that can end the game.
  void ExpectAShortDescriptionAndAClock(const app::GameLogic& aGame) {
    EXPECT_FALSE(mDescription.empty());
    EXPECT_TRUE(mDescription.back() == '!' || mDescription.back() == '.') << mDescription;
    // Counts the end marks rather than parsing sentences, so an ellipsis written as three dots
    // would count as three.
    EXPECT_LE(std::count_if(mDescription.begin(), mDescription.end(), [](char aChar) { return aChar == '.' || aChar == '!' || aChar == '?'; }), 2)
        << "at most two sentences: " << mDescription;
    EXPECT_TRUE(aGame.HasTimeLimit());
    EXPECT_GE(aGame.mTimeLimit, 60.0f) << "time enough for a child";
    EXPECT_TRUE(aGame.mSourceTicking && aGame.mTextTimeLeft && aGame.mClipMusic);
  }

  // Declared before the harness and so removed after it, which keeps the directory in place while
  // the harness shuts down.
  test::TempDir mData;
  test::Harness mHarness;
  std::string mDescription;
};

TEST_F(AppGameContent, TheBanknotesMarksEachHaveAPlaceOnOneSideOfTheNote) {
  auto& lNote = Show<app::Game01>("E02");
  ExpectAShortDescriptionAndAClock(lNote);
  EXPECT_GE(lNote.mMarks.size(), 6u);
  // One place and one helper for each mark; with fewer, some mark would be left without its own.
  EXPECT_EQ(lNote.mSlots.size(), lNote.mMarks.size());
  EXPECT_EQ(lNote.mHelpers.size(), lNote.mMarks.size());
  EXPECT_TRUE(lNote.mClipPieceInPlace && lNote.mHelpersToggle);
  int lFront = 0;
  int lBack = 0;
  for (const auto& lMark : lNote.mMarks) {
    SCOPED_TRACE(lMark->GetObject().Path());
    ASSERT_TRUE(lMark->mTarget);
    const bool lOnFront = lMark->mTarget->GetObject().IsDescendantOf(*lNote.mFrontRoot);
    const bool lOnBack = lMark->mTarget->GetObject().IsDescendantOf(*lNote.mBackRoot);
    // For two truth values, unequal means exactly one: a place under neither side could not be
    // reached by turning the note, and one under both would have no clear side.
    EXPECT_NE(lOnFront, lOnBack);
    lFront += lOnFront ? 1 : 0;
    lBack += lOnBack ? 1 : 0;
    EXPECT_EQ(lMark->mTarget->GetObject().GetName(), lMark->GetObject().GetName()) << "the place is named for its mark";
    EXPECT_TRUE(HasPictureAndCaption(lMark->GetObject()));
    EXPECT_TRUE(lMark->mBackground);
  }
  EXPECT_GT(lFront, 0);
  EXPECT_GT(lBack, 0) << "the note must be turned over";
}

TEST_F(AppGameContent, EveryCurrencyHasAPlaceOfItsOwn) {
  auto& lMoney = Show<app::Game14>("E14");
  ExpectAShortDescriptionAndAClock(lMoney);
  EXPECT_GE(lMoney.mCurrencies.size(), 5u);
  EXPECT_TRUE(lMoney.mClipGoodAnswer);
  // Collects the places by address. Inserting one a second time reports false, which exposes two
  // currencies sharing a place.
  std::set<const platform::RectTransform*> lPlaces;
  for (const auto& lCurrency : lMoney.mCurrencies) {
    SCOPED_TRACE(lCurrency->GetObject().Path());
    ASSERT_TRUE(lCurrency->mTarget);
    EXPECT_TRUE(lPlaces.insert(lCurrency->mTarget.Get()).second);
    EXPECT_TRUE(HasPictureAndCaption(lCurrency->GetObject()));
  }
}

TEST_F(AppGameContent, EveryBudgetCardsOwnPlateIsTheSideItCountsFor) {
  auto& lBudget = Show<app::Game10>("E10");
  ExpectAShortDescriptionAndAClock(lBudget);
  // Together with the check that each card is in exactly one list, these numbers leave no card
  // uncounted: 5 and 5 make the 10.
  ASSERT_EQ(lBudget.mItems.size(), 10u);
  EXPECT_EQ(lBudget.mItemsIncome.size(), 5u);
  EXPECT_EQ(lBudget.mItemsExpense.size(), 5u);
  // At least one marker and one answer for each of the five cards on a side, so neither runs out
  // when all are placed rightly.
  EXPECT_GE(lBudget.mScaleMarkersIncome.size(), 5u);
  EXPECT_GE(lBudget.mScaleMarkersExpense.size(), 5u);
  EXPECT_GE(lBudget.mAnswersIncome.size(), 5u);
  EXPECT_GE(lBudget.mAnswersExpense.size(), 5u);
  EXPECT_TRUE(lBudget.mClipGoodAnswer && lBudget.mClipBadAnswer);
  for (const auto& lItem : lBudget.mItems) {
    SCOPED_TRACE(lItem->GetObject().Path());
    const bool lIncome = std::find(lBudget.mItemsIncome.begin(), lBudget.mItemsIncome.end(), lItem) != lBudget.mItemsIncome.end();
    const bool lExpense = std::find(lBudget.mItemsExpense.begin(), lBudget.mItemsExpense.end(), lItem) != lBudget.mItemsExpense.end();
    EXPECT_NE(lIncome, lExpense);
    // A card stores its right and wrong plates itself, apart from the two lists. If they
    // disagreed, a right drop would be treated as wrong.
    EXPECT_EQ(lItem->mTargetValid.Get(), lIncome ? lBudget.mPlateIncome.Get() : lBudget.mPlateExpense.Get());
    EXPECT_EQ(lItem->mTargetInvalid.Get(), lIncome ? lBudget.mPlateExpense.Get() : lBudget.mPlateIncome.Get());
    ASSERT_TRUE(lItem->mText);
    EXPECT_FALSE(lItem->mText->GetText().empty());
    EXPECT_TRUE(HasPictureAndCaption(lItem->GetObject()));
  }
}

// Each word's rectangle covers exactly its letters, in reading order, from its first letter to its
// last; and the list beside the grid names it.
TEST_F(AppGameContent, EveryHiddenWordReadsSoInTheGrid) {
  auto& lWords = Show<app::Game03>("E04");
  ExpectAShortDescriptionAndAClock(lWords);
  EXPECT_GE(lWords.mItems.size(), 6u);
  const platform::SceneObject* lLetters = mHarness.Find(kGames + "E04Words/Board/Letters");
  ASSERT_NE(lLetters, nullptr);
  ASSERT_GE(lLetters->ChildCount(), 64u) << "at least 8 x 8";
  struct Cell {
    platform::Vector2 mCentre;
    char mLetter;
  };
  std::vector<Cell> lCells;
  for (std::size_t lIndex = 0; lIndex < lLetters->ChildCount(); ++lIndex) {
    const platform::SceneObject* lCell = lLetters->GetChild(lIndex);
    const std::string lLetter = lCell->GetComponentInChildren<platform::Text>(true)->GetText();
    // One byte for each letter, since a cell keeps it as a char; an accented letter takes two in
    // UTF-8 and would fail here.
    ASSERT_EQ(lLetter.size(), 1u);
    // Centres are taken in screen coordinates, the same ones in which the words' rectangles are
    // tested below.
    lCells.push_back({test::ScreenCenter(mHarness, lCell->Path()), lLetter[0]});
  }
  for (const auto& lWord : lWords.mItems) {
    const std::string lName = lWord->GetObject().GetName();
    SCOPED_TRACE(lName);
    const auto& lRect = platform::RectTransform::Of(lWord->GetObject());
    std::vector<Cell> lInside;
    for (const Cell& lCell : lCells) {
      // A letter belongs to the word when its centre is inside. A rectangle one cell too long
      // therefore picks up an extra letter and the word no longer matches.
      if (platform::RectangleContainsScreenPoint(lRect, lCell.mCentre)) lInside.push_back(lCell);
    }
    // Left to right, or top to bottom.
    std::sort(lInside.begin(), lInside.end(), [](const Cell& aA, const Cell& aB) {
      return aA.mCentre.x != aB.mCentre.x ? aA.mCentre.x < aB.mCentre.x : aA.mCentre.y > aB.mCentre.y;
    });
    std::string lRead;
    for (const Cell& lCell : lInside) lRead += lCell.mLetter;
    EXPECT_EQ(lRead, lName);
    // Stops here because front() and back() below are undefined on an empty list.
    ASSERT_FALSE(lInside.empty());
    EXPECT_TRUE(platform::RectangleContainsScreenPoint(*lWord->mTouchStartRect, lInside.front().mCentre));
    EXPECT_TRUE(platform::RectangleContainsScreenPoint(*lWord->mTouchEndRect, lInside.back().mCentre));
    // The start area must not reach the last letter, or a touch at the word's end would also count
    // as one at its beginning.
    EXPECT_FALSE(platform::RectangleContainsScreenPoint(*lWord->mTouchStartRect, lInside.back().mCentre));
    EXPECT_EQ(mHarness.Find(kGames + "E04Words/List/" + lName + "/Word")->GetComponent<platform::Text>()->GetText(), lName);
    EXPECT_FALSE(lWord->mCompleteGraphics.empty());
  }
}

// Each piece a child drags looks like no other of its game: its picture, with the sign on it where
// two share a picture (the rupee's and the forint's coins).
TEST_F(AppGameContent, EveryPieceOfADragGameLooksLikeNoOther) {
  // Holds copies of the lists of pieces, so the first game's pieces can still be examined after
  // the second game has been shown.
  std::vector<std::pair<std::string, std::vector<platform::Ref<app::DragAndDrop>>>> lGames;
  lGames.emplace_back("E02", Show<app::Game01>("E02").mMarks);
  lGames.emplace_back("E14", Show<app::Game14>("E14").mCurrencies);
  for (const auto& [lEpisode, lPieces] : lGames) {
    // A new set for each game: pieces are compared within their own game, and the two games may
    // share a picture.
    std::set<std::string> lLooks;
    for (const auto& lPiece : lPieces) {
      ASSERT_TRUE(lPiece);
      const platform::SceneObject& lObject = lPiece->GetObject();
      const auto* lPicture = lObject.Find("Picture")->GetComponent<platform::Image>();
      std::string lLook = lPicture->mSprite ? lPicture->mSprite->Emoji() : std::string();
      // The sign is optional. Two coins with the same emoji become different looks once their
      // signs are added after the bar, while without signs they would be equal and fail.
      if (const platform::SceneObject* lSign = lObject.Find("Badge/Sign")) lLook += "|" + lSign->GetComponent<platform::Text>()->GetText();
      EXPECT_TRUE(lLooks.insert(lLook).second) << lEpisode << ": " << lObject.GetName() << " looks like another piece (" << lLook << ")";
    }
  }
}

}  // namespace
