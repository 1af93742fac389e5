// The canvas renderer on a GPU renderer (SDL's OpenGL one, in a window on the test's own X server):
// quads that follow one another with the same texture and blending go out as one geometry call,
// and what they show is what quads drawn one by one show.
#include <gtest/gtest.h>

#include <SDL.h>

#include "DesktopSupport.h"
#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/RectTransform.h"
#include "support/XServer.h"

namespace desktoptest {
namespace {

// Writes small scenes as JSON text, plays them one after another on a single OpenGL backend, and
// checks how many geometry calls a frame took and whether the coins show where the layout puts
// them. A case loads its text, hands the scene to the engine, runs a few frames, then requests a
// capture and runs one more frame to fill it. The count and the picture therefore describe the
// same drawing. Cases that show coins are drawn once more after a render target reset.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// A tile of 60 × 60 at x (from the left), its picture above its name.
std::string Tile(const std::string& aName, int aX, const std::string& aColour = "#1e7b45") {
  // aX is the tile's centre, measured from the canvas's left edge: 50 gives x 20..80 and 130 gives
  // 100..160, so the tiles of a case stay apart.
  return R"({"name": ")" + aName + R"(", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0.5], "mAnchorMax": [0, 0.5],
             "mAnchoredPosition": [)" + std::to_string(aX) + R"(, 0], "mSizeDelta": [60, 60]}, {"type": "Image", "mColor": ")" + aColour + R"("}],
           "children": [
             {"name": "Picture", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, 10], "mSizeDelta": [36, 36]},
                {"type": "Image", "mSprite": "emoji:🪙"}]},
             {"name": "Name", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, -20], "mSizeDelta": [60, 16]},
                {"type": "Text", "mText": "Coin", "mFontSize": 12, "mColor": "#ffffff", "mAlignment": "MiddleCenter"}]}]})";
}

// aRect is pasted in behind mSizeDelta, so it must be empty or start with a comma.
std::string Picture(const std::string& aName, int aX, const std::string& aRect = "") {
  return R"({"name": ")" + aName + R"(", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0.5], "mAnchorMax": [0, 0.5],
             "mAnchoredPosition": [)" + std::to_string(aX) + R"(, 0], "mSizeDelta": [40, 40])" + aRect + R"(}, {"type": "Image", "mSprite": "emoji:🪙"}]})";
}

// aColour goes in as raw JSON, so a caller passes an array or a string with its own quotes; Tile
// adds the quotes itself.
std::string Fill(const std::string& aName, int aX, const std::string& aColour) {
  return R"({"name": ")" + aName + R"(", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0.5], "mAnchorMax": [0, 0.5],
             "mAnchoredPosition": [)" + std::to_string(aX) + R"(, 0], "mSizeDelta": [30, 30]}, {"type": "Image", "mColor": )" + aColour + "}]}";
}

// The grey background and the green tile fail on red, and white text fails on blue, so a coin that
// was not drawn cannot pass for one.
bool IsGold(const std::array<std::uint8_t, 4>& aPixel) { return aPixel[0] > 180 && aPixel[1] > 120 && aPixel[2] < 110; }

TEST(CanvasBatch, QuadsThatShareATextureAndBlendingAreOneGeometryCall) {
  test::XServer lServer;
  ASSERT_TRUE(lServer.IsRunning()) << lServer.Error();
  platform::DesktopBackend::Options lOptions;
  lOptions.mWidth = kWidth;
  lOptions.mHeight = kHeight;
  lOptions.mSound = false;
  lOptions.mVideo = false;
  lOptions.mRenderDriver = "opengl";
  platform::DesktopBackend lBackend(lOptions);
  ASSERT_TRUE(lBackend.IsOpen());
  KeepGraphicsDriversLoaded();
  ASSERT_EQ(lBackend.RendererName(), "opengl");

  struct Case {
    const char* mName;
    std::string mChildren;
    std::size_t mCalls;  // the background's opaque fill counts
    std::vector<const char*> mGold;  // objects whose centre shows the coin
  };
  // The grey background is an untextured opaque fill and joins a fill that follows it directly.
  // Three tiles give background with A's fill, A's picture with its name, then two calls each for
  // B and C: 6. The pictures give the background and one textured call, the turned one included:
  // 2. The veil splits its neighbours into background, A, veil, C: 4. Opaque fills alone stay in
  // the background's call: 1.
  const std::vector<Case> lCases = {
      {"three tiles: each tile's fill, then its picture and name from the shared texture",
       Tile("A", 50) + ", " + Tile("B", 130) + ", " + Tile("C", 210),
       6,
       {"/Canvas/A/Picture", "/Canvas/B/Picture", "/Canvas/C/Picture"}},
      {"pictures one after another, one turned", Picture("A", 40) + ", " + Picture("B", 100, R"(, "mLocalRotation": [0, 0, 30])") + ", " + Picture("C", 160),
       2,
       {"/Canvas/A", "/Canvas/B", "/Canvas/C"}},
      {"a see-through fill between two pictures", Picture("A", 40) + ", " + Fill("Veil", 100, "[1, 1, 1, 0.5]") + ", " + Picture("C", 160), 4,
       {"/Canvas/A", "/Canvas/C"}},
      {"opaque fills after the background", Fill("A", 40, R"("#ff0000")") + ", " + Fill("B", 100, R"("#00ff00")"), 1, {}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    const std::string lScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
           {"type": "Image", "mColor": "#808080"}]}, )" + lCase.mChildren + "]}]}";
    platform::SceneLoader lLoader(MT_CONTENT_DIR);
    platform::LoadedScene lLoaded = lLoader.LoadText(lScene, "batch.json");
    ASSERT_TRUE(lLoaded.Ok()) << lLoaded.ErrorText();
    lBackend.GetEngine().StartScene(std::move(lLoaded));
    for (int lFrame = 0; lFrame < 3; ++lFrame) lBackend.RunFrame();
    lBackend.RequestCapture();
    lBackend.RunFrame();
    // Several frames have run by now, yet the expected number is that of one frame: the count
    // covers the latest drawing only.
    EXPECT_EQ(lBackend.Renderer()->GeometryCalls(), lCase.mCalls);
    const platform::Picture& lPicture = lBackend.LastCapture();
    ASSERT_EQ(lPicture.mWidth, kWidth);
    for (const char* lPath : lCase.mGold) {
      const auto* lRect = lBackend.GetEngine().FindObject(lPath)->GetComponent<platform::RectTransform>();
      const auto lCorners = lRect->WorldCorners();
      const int lX = static_cast<int>((lCorners[0].x + lCorners[2].x) * 0.5f);
      // Layout y runs up from the bottom and picture rows run down from the top, so y 90 is row
      // 180 - 1 - 90 = 89. The midpoint of two opposite corners is the centre for the turned
      // picture too.
      const int lY = kHeight - 1 - static_cast<int>((lCorners[0].y + lCorners[2].y) * 0.5f);
      const auto lPixel = lPicture.At(lX, lY);
      EXPECT_TRUE(IsGold(lPixel)) << lPath << ": " << int(lPixel[0]) << ", " << int(lPixel[1]) << ", " << int(lPixel[2]);
    }
    // A case of plain fills has no coin to look for after a reset.
    if (lCase.mGold.empty()) continue;
    // A renderer that reset its targets lost what the shared texture held: it is made again.
    SDL_Event lReset{};
    lReset.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&lReset);
    lBackend.RequestCapture();
    lBackend.RunFrame();
    // The remade texture must be shared as before; one texture per picture would raise the count.
    EXPECT_EQ(lBackend.Renderer()->GeometryCalls(), lCase.mCalls) << "after a reset";
    const auto* lRect = lBackend.GetEngine().FindObject(lCase.mGold.front())->GetComponent<platform::RectTransform>();
    const auto lCorners = lRect->WorldCorners();
    const auto lPixel = lBackend.LastCapture().At(static_cast<int>((lCorners[0].x + lCorners[2].x) * 0.5f),
                                                  kHeight - 1 - static_cast<int>((lCorners[0].y + lCorners[2].y) * 0.5f));
    EXPECT_TRUE(IsGold(lPixel)) << "after a reset: " << int(lPixel[0]) << ", " << int(lPixel[1]) << ", " << int(lPixel[2]);
  }
}

}  // namespace
}  // namespace desktoptest
