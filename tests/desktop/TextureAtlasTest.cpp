// Places on a page, and pictures on the atlas's shared pages (read back with a software renderer on
// a surface of the test's own).
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>

#include "platform/desktop/ShelfPacker.h"
#include "platform/desktop/TextureAtlas.h"

namespace {

using platform::AtlasPlace;
using platform::PackedRect;
using platform::ShelfPacker;
using platform::TextureAtlas;

// Edges are half open, so rectangles that merely touch do not overlap: one from x 0 with width 10
// and one from x 10 fail the test 10 < 10.
bool Overlap(const PackedRect& aA, const PackedRect& aB) {
  return aA.mX < aB.mX + aB.mWidth && aB.mX < aA.mX + aA.mWidth && aA.mY < aB.mY + aB.mHeight && aB.mY < aA.mY + aA.mHeight;
}

TEST(ShelfPacker, PlacesStayOnThePageApartFromEachOther) {
  ShelfPacker lPacker(256, 256);
  std::vector<PackedRect> lPlaced;
  // Emoji and texts of many sizes until the page is full.
  for (int lIndex = 0;; ++lIndex) {
    // Widths run from 10 to 99 and heights from 12 to 51 in a fixed, scattered order: 10 × 12, 47
    // × 25, 84 × 38, 31 × 51. The sequence is the same on every run, so a failing index can be
    // reproduced.
    const int lWidth = 10 + (lIndex * 37) % 90;
    const int lHeight = 12 + (lIndex * 13) % 40;
    const auto lPlace = lPacker.Place(lWidth, lHeight);
    // The first refusal counts as a full page, even if a smaller rectangle might still have
    // fitted.
    if (!lPlace) break;
    EXPECT_EQ(lPlace->mWidth, lWidth);
    EXPECT_EQ(lPlace->mHeight, lHeight);
    EXPECT_GE(lPlace->mX, 0);
    EXPECT_GE(lPlace->mY, 0);
    EXPECT_LE(lPlace->mX + lWidth, 256);
    EXPECT_LE(lPlace->mY + lHeight, 256);
    // Compared with every earlier place, not just the previous one, because a new place may go
    // onto an older shelf.
    for (const PackedRect& lOther : lPlaced) ASSERT_FALSE(Overlap(*lPlace, lOther)) << lIndex;
    lPlaced.push_back(*lPlace);
  }
  int lArea = 0;
  for (const PackedRect& lPlace : lPlaced) lArea += lPlace.mWidth * lPlace.mHeight;
  EXPECT_GT(lArea, 256 * 256 / 2) << "at least half the page used before it is full";
}

TEST(ShelfPacker, FreedPlacesAreUsedAgainAndAnEmptyPageIsWhole) {
  struct Case {
    const char* mName;
    // The position in this list is the number that mKept refers to.
    std::vector<std::array<int, 2>> mFirst;  // placed, then all freed but the ones kept
    std::set<std::size_t> mKept;
    std::array<int, 2> mThen;
    bool mFits;
  };
  // The sums decide each case on a page of 256: two freed neighbours of 100 make 200, a single gap
  // of 100 refuses 101, and freed shelves of 100 and 56 make room for a height of 156.
  const std::vector<Case> lCases = {
      {"too wide or too high for the page", {}, {}, {257, 10}, false},
      {"a full page", {{256, 256}}, {0}, {1, 1}, false},
      {"a full shelf's freed neighbours join up", {{100, 256}, {100, 256}, {56, 256}}, {2}, {200, 256}, true},
      {"a freed place too narrow", {{100, 256}, {100, 256}, {56, 256}}, {0, 2}, {101, 256}, false},
      {"the last shelves given back once empty", {{256, 100}, {256, 100}, {256, 56}}, {0}, {256, 156}, true},
      {"everything freed: the page is whole again", {{256, 100}, {30, 100}, {256, 56}}, {}, {256, 256}, true},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    ShelfPacker lPacker(256, 256);
    std::vector<PackedRect> lPlaced;
    for (const auto& [lWidth, lHeight] : lCase.mFirst) {
      const auto lPlace = lPacker.Place(lWidth, lHeight);
      ASSERT_TRUE(lPlace);
      lPlaced.push_back(*lPlace);
    }
    // Freeing waits until everything is placed; otherwise a later rectangle could take a freed
    // place and the case would no longer start from the intended layout.
    for (std::size_t lIndex = 0; lIndex < lPlaced.size(); ++lIndex) {
      if (!lCase.mKept.contains(lIndex)) lPacker.Free(lPlaced[lIndex]);
    }
    EXPECT_EQ(lPacker.Empty(), lCase.mKept.empty());
    const auto lThen = lPacker.Place(lCase.mThen[0], lCase.mThen[1]);
    ASSERT_EQ(lThen.has_value(), lCase.mFits);
    // A place that fits must come from freed or unused room, not from a rectangle still in use.
    for (const std::size_t lKept : lCase.mKept) {
      if (lThen) {
        EXPECT_FALSE(Overlap(*lThen, lPlaced[lKept]));
      }
    }
  }
}

// A picture of aWidth × aHeight whose every pixel says where it is and which picture it belongs to.
SDL_Surface* Numbered(int aWidth, int aHeight, int aNumber) {
  SDL_Surface* lSurface = SDL_CreateRGBSurfaceWithFormat(0, aWidth, aHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int lY = 0; lY < aHeight; ++lY) {
    // The pitch is in bytes and may be larger than the width times four, so the row is found
    // through a byte pointer before it is read as pixels.
    auto* lRow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(lSurface->pixels) + lY * lSurface->pitch);
    // Alpha is full, red holds the picture's number, green the row and blue the column: column 3,
    // row 2 of picture 7 is 0xFF070203. All three must stay below 256 or they would spill into the
    // next channel.
    for (int lX = 0; lX < aWidth; ++lX) lRow[lX] = 0xFF000000u | (static_cast<Uint32>(aNumber) << 16) | (static_cast<Uint32>(lY) << 8) | static_cast<Uint32>(lX);
  }
  // The caller owns the surface and has to free it.
  return lSurface;
}

class TextureAtlasTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The software renderer draws straight into this surface, which is how the tests get at the
    // pixels of a texture.
    mTarget = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    mRenderer = SDL_CreateSoftwareRenderer(mTarget);
    ASSERT_NE(mRenderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    // The renderer goes first because it draws on the surface.
    SDL_DestroyRenderer(mRenderer);
    SDL_FreeSurface(mTarget);
  }

  // The pixels of aPlace with one more around it (its border), as the texture holds them.
  std::vector<Uint32> Read(const AtlasPlace& aPlace) {
    // The place's rectangle leaves out the border, so a picture of 20 × 20 is read as 22 × 22.
    // With its border it must fit in the 256 × 256 target.
    const SDL_Rect lSource{aPlace.mRect.x - 1, aPlace.mRect.y - 1, aPlace.mRect.w + 2, aPlace.mRect.h + 2};
    const SDL_Rect lTarget{0, 0, lSource.w, lSource.h};
    // Without blending the copy replaces what an earlier read left in the target, alpha included,
    // so the values compared are the texture's own.
    SDL_SetTextureBlendMode(aPlace.mTexture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(mRenderer, aPlace.mTexture, &lSource, &lTarget);
    SDL_SetTextureBlendMode(aPlace.mTexture, SDL_BLENDMODE_BLEND);
    // SDL may queue drawing commands; until they are flushed the surface can still hold the old
    // pixels.
    SDL_RenderFlush(mRenderer);
    std::vector<Uint32> lPixels;
    for (int lY = 0; lY < lSource.h; ++lY) {
      // The rows of the target are longer than the part copied, so each is cut to the source's
      // width and the result is packed without gaps.
      const auto* lRow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(mTarget->pixels) + lY * mTarget->pitch);
      lPixels.insert(lPixels.end(), lRow, lRow + lSource.w);
    }
    return lPixels;
  }

  // True when aPlace holds picture aNumber, its edge pixels repeated around it.
  bool Holds(const AtlasPlace& aPlace, int aNumber) {
    const std::vector<Uint32> lPixels = Read(aPlace);
    const int lWidth = aPlace.mRect.w + 2;
    for (int lY = 0; lY < aPlace.mRect.h + 2; ++lY) {
      for (int lX = 0; lX < lWidth; ++lX) {
        // Clamping turns a border position into that of the nearest edge pixel: with a width of
        // 20, column 0 expects the picture's column 0 and column 21 expects column 19.
        const Uint32 lInside = std::clamp(lX - 1, 0, aPlace.mRect.w - 1) | (std::clamp(lY - 1, 0, aPlace.mRect.h - 1) << 8);
        if (lPixels[static_cast<std::size_t>(lY * lWidth + lX)] != (0xFF000000u | (static_cast<Uint32>(aNumber) << 16) | lInside)) return false;
      }
    }
    return true;
  }

  SDL_Surface* mTarget = nullptr;
  SDL_Renderer* mRenderer = nullptr;
};

TEST_F(TextureAtlasTest, PicturesShareAPageThatGrowsWhenFullThenMorePages) {
  // Pages start at 64 and may grow to 128. Two pictures of 22 fit side by side in 64 and five in
  // 128, which gives the 4 and the 25.
  TextureAtlas lAtlas(mRenderer, 64, 128);
  std::vector<TextureAtlas::Id> lIds;
  int lMoves = 0;
  // Pictures of 20 × 20 (22 with their border): 4 on a page of 64, 25 on one of 128.
  for (int lNumber = 0; lNumber < 29; ++lNumber) {
    SDL_Surface* lPicture = Numbered(20, 20, lNumber);
    lIds.push_back(lAtlas.Add(lPicture, [&] { ++lMoves; }));
    // The surface is gone before the atlas is read back, so the atlas must have taken its pixels
    // during Add().
    SDL_FreeSurface(lPicture);
    ASSERT_NE(lIds.back(), 0u);
    // The fourth picture fills the small page, the last moment before it has to grow.
    if (lNumber == 3) {
      EXPECT_EQ(lAtlas.TextureCount(), 1u);
      EXPECT_EQ(lAtlas.Find(lIds.back())->mTextureWidth, 64);
    }
  }
  EXPECT_EQ(lMoves, 1) << "grown once, to 128";
  EXPECT_EQ(lAtlas.PageCount(), 2u) << "25 on the grown page, four on a new one";
  for (int lNumber = 0; lNumber < 29; ++lNumber) {
    const AtlasPlace* lPlace = lAtlas.Find(lIds[static_cast<std::size_t>(lNumber)]);
    ASSERT_NE(lPlace, nullptr);
    EXPECT_EQ(lPlace->mRect.w, 20);
    EXPECT_TRUE(Holds(*lPlace, lNumber)) << "picture " << lNumber << ", copied over when its page grew";
  }
  // Removing pictures frees their places, and a page once its last one goes.
  for (std::size_t lIndex = 25; lIndex < 29; ++lIndex) lAtlas.Remove(lIds[lIndex]);
  // Pictures 25 to 28 were the ones on the second page, so removing them empties it, while the
  // full first page stays.
  EXPECT_EQ(lAtlas.PageCount(), 1u);
  EXPECT_EQ(lAtlas.Find(lIds[27]), nullptr);
  for (std::size_t lIndex = 0; lIndex < 25; ++lIndex) lAtlas.Remove(lIds[lIndex]);
  EXPECT_EQ(lAtlas.TextureCount(), 0u);
}

TEST_F(TextureAtlasTest, APictureLargerThanAPageHasATextureOfItsOwn) {
  // The starting size and the limit are both 64, so growing cannot make room for a width of 100.
  TextureAtlas lAtlas(mRenderer, 64, 64);
  SDL_Surface* lLarge = Numbered(100, 30, 7);
  SDL_Surface* lSmall = Numbered(10, 10, 8);
  const TextureAtlas::Id lLargeId = lAtlas.Add(lLarge);
  const TextureAtlas::Id lSmallId = lAtlas.Add(lSmall);
  SDL_FreeSurface(lLarge);
  SDL_FreeSurface(lSmall);
  ASSERT_NE(lAtlas.Find(lLargeId), nullptr);
  ASSERT_NE(lAtlas.Find(lSmallId), nullptr);
  // The texture is exactly as wide as the picture, with no border added.
  EXPECT_EQ(lAtlas.Find(lLargeId)->mTextureWidth, 100);
  EXPECT_NE(lAtlas.Find(lLargeId)->mTexture, lAtlas.Find(lSmallId)->mTexture);
  EXPECT_EQ(lAtlas.TextureCount(), 2u);
  // Id 0 means that nothing was added; real pictures have other ids.
  EXPECT_EQ(lAtlas.Add(nullptr), 0u);
  lAtlas.Remove(lLargeId);
  EXPECT_EQ(lAtlas.TextureCount(), 1u);
}

}  // namespace
