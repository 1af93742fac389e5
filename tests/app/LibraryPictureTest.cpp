// The library screen of the app's own main scene as the renderer draws it (offscreen, with the real
// fonts) at window shapes from 4:3 to 21:9 and short ones: what each tile shows stays on the tile,
// and nothing lies on the page between the tiles and below the titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {

// The rectangle of aObject on the screen, in pixels from the top left, widened by aMargin.
struct PixelRect {
  int mLeft, mTop, mRight, mBottom;  // right and bottom excluded
  bool Contains(int aX, int aY) const { return aX >= mLeft && aX < mRight && aY >= mTop && aY < mBottom; }
};

PixelRect OnScreen(const platform::SceneObject& aObject, int aScreenHeight, int aMargin) {
  const auto lCorners = aObject.GetComponent<platform::RectTransform>()->WorldCorners();
  return {static_cast<int>(lCorners[0].x) - aMargin, aScreenHeight - static_cast<int>(lCorners[2].y) - aMargin,
          static_cast<int>(lCorners[2].x) + 1 + aMargin, aScreenHeight - static_cast<int>(lCorners[0].y) + 1 + aMargin};
}

TEST(LibraryPicture, WhatATileShowsStaysOnItAtEveryWindowShape) {
  const int lSizes[][2] = {{1024, 768}, {1280, 720}, {2560, 1080}, {640, 360}, {1280, 400}, {1280, 300}};
  for (const auto& lSize : lSizes) {
    const int lWidth = lSize[0];
    const int lHeight = lSize[1];
    SCOPED_TRACE(std::to_string(lWidth) + "x" + std::to_string(lHeight));
    test::TempDir lData;
    test::Harness lHarness;
    lHarness.SetDevice(lData.Path(), lWidth, lHeight);
    std::string lErrors;
    ASSERT_TRUE(lHarness.LoadSceneFile("main", &lErrors)) << lErrors;
    platform::OffscreenRenderer lRenderer(lWidth, lHeight);
    ASSERT_TRUE(lRenderer.IsValid());
    lRenderer.Draw(lHarness.Engine());
    const platform::Picture lPicture = lRenderer.Read();
    ASSERT_EQ(lPicture.mWidth, lWidth);

    // Where something may be drawn: the tiles (to the pixel, give or take rounding), the titles
    // and the information button (their rectangles are wider than their ink).
    std::vector<PixelRect> lAllowed;
    for (const char* lName : {"Title", "Subtitle", "InfoButton"}) {
      lAllowed.push_back(OnScreen(*lHarness.Find(std::string("/Canvas/Library/") + lName), lHeight, 1));
    }
    const platform::SceneObject* lEpisodes = lHarness.Find("/Canvas/Library/Episodes");
    for (std::size_t lIndex = 0; lIndex < lEpisodes->ChildCount(); ++lIndex) lAllowed.push_back(OnScreen(*lEpisodes->GetChild(lIndex), lHeight, 1));
    // The page's own colour everywhere else.
    const std::array<int, 3> kPage{0xf1, 0xfa, 0xee};
    int lStray = 0;
    std::string lFirst;
    for (int lY = 0; lY < lHeight; ++lY) {
      for (int lX = 0; lX < lWidth; ++lX) {
        bool lInside = false;
        for (const PixelRect& lRect : lAllowed) lInside = lInside || lRect.Contains(lX, lY);
        if (lInside) continue;
        const auto lPixel = lPicture.At(lX, lY);
        if (std::abs(lPixel[0] - kPage[0]) + std::abs(lPixel[1] - kPage[1]) + std::abs(lPixel[2] - kPage[2]) <= 6) continue;
        if (lStray++ == 0) lFirst = std::to_string(lX) + "," + std::to_string(lY);
      }
    }
    EXPECT_EQ(lStray, 0) << "pixels drawn on the page off the tiles, the first at " << lFirst;

    // Each tile's stars: on the tile, clear of its picture and its name, and each star large enough
    // to be told from an empty one.
    for (std::size_t lIndex = 0; lIndex < lEpisodes->ChildCount(); ++lIndex) {
      const platform::SceneObject& lTile = *lEpisodes->GetChild(lIndex);
      const platform::SceneObject* lStars = lHarness.Find(lTile.Path() + "/Stars");
      ASSERT_NE(lStars, nullptr) << lTile.GetName();
      const PixelRect lRow = OnScreen(*lStars, lHeight, 0);
      const PixelRect lOnTile = OnScreen(lTile, lHeight, 1);
      EXPECT_TRUE(lOnTile.Contains(lRow.mLeft, lRow.mTop) && lOnTile.Contains(lRow.mRight - 1, lRow.mBottom - 1)) << lTile.GetName();
      for (const char* lOther : {"Picture", "Name"}) {
        const PixelRect lThat = OnScreen(*lHarness.Find(lTile.Path() + "/" + lOther), lHeight, 0);
        EXPECT_TRUE(lThat.mBottom <= lRow.mTop + 1 || lThat.mTop >= lRow.mBottom - 1) << lTile.GetName() << " " << lOther;
      }
      const int lSide = std::min((lRow.mRight - lRow.mLeft) / 3, lRow.mBottom - lRow.mTop);
      EXPECT_GE(lSide, 12) << lTile.GetName() << ": stars of " << lSide << " px";
    }
  }
}

}  // namespace
