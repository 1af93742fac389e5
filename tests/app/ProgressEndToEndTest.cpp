// A child's progress through the executable, as a child plays: E01 played to a good summary earns
// its three stars, and the library of the next run shows them on E01's tile.
#include <filesystem>
#include <string>
#include <vector>

#include "EndToEnd.h"
#include "platform/desktop/Picture.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace test::e2e;
using ProgressEndToEnd = EndToEnd;

// How much of the star's gold the pixels of aStar's rectangle show: the mean of (red + green) / 2 -
// blue over the middle of the rectangle.
double Gold(const platform::Picture& aPicture, const platform::SceneObject& aStar) {
  const auto lCorners = aStar.GetComponent<platform::RectTransform>()->WorldCorners();
  const int lLeft = static_cast<int>(lCorners[0].x), lRight = static_cast<int>(lCorners[2].x);
  const int lTop = aPicture.mHeight - static_cast<int>(lCorners[2].y), lBottom = aPicture.mHeight - static_cast<int>(lCorners[0].y);
  double lSum = 0;
  int lCount = 0;
  for (int lY = lTop + (lBottom - lTop) / 4; lY < lBottom - (lBottom - lTop) / 4; ++lY) {
    for (int lX = lLeft + (lRight - lLeft) / 4; lX < lRight - (lRight - lLeft) / 4; ++lX) {
      const auto lPixel = aPicture.At(lX, lY);
      lSum += (lPixel[0] + lPixel[1]) / 2.0 - lPixel[2];
      ++lCount;
    }
  }
  return lCount > 0 ? lSum / lCount : 0.0;
}

TEST_F(ProgressEndToEnd, E01PlayedToAGoodSummaryShowsItsThreeStarsOnItsTileAfterARestart) {
  const json lLibrary = FieldOf(ComponentsAt(mTree, "/Library"), "Library", "mEpisodes");
  const std::vector<int> lInGame =
      RightAnswers(FieldOf(ComponentsAt(mTree, "/Canvas/Game/Screen/Games/E01Quiz"), "Game15", "mQuestions"));
  const std::vector<int> lQuiz = RightAnswers(lLibrary.at(0).at("mQuestions"));

  Steps lSteps;
  double lAt = lSteps.PlayE01ToItsQuiz(BuiltInClipSeconds(), lInGame);
  lAt = lSteps.Answer(lAt, "/Canvas/Quiz/Screen/Body", lQuiz, 3.0);
  const Trace lPlayed = Run(lSteps, lAt + 4.0);
  const std::vector<json> lEarned = lPlayed.All("progress", "progress", "star");
  ASSERT_EQ(lEarned.size(), 3u) << mOutput;
  const char* kStars[] = {"watched", "won", "passed"};
  for (std::size_t lIndex = 0; lIndex < 3; ++lIndex) {
    EXPECT_EQ(lEarned[lIndex].at("episode"), "E01");
    EXPECT_EQ(lEarned[lIndex].at("star"), kStars[lIndex]);
    EXPECT_EQ(lEarned[lIndex].at("stars"), lIndex + 1);
    EXPECT_EQ(lEarned[lIndex].at("saved"), true);
  }
  EXPECT_EQ(lEarned[2].at("best"), static_cast<int>(lQuiz.size()));

  // The next run: its start says what E01 has, and its library shows it.
  const std::filesystem::path lShot = mDir / "library.png";
  const Trace lRestarted = Run(Steps(), 5.0, "--size 1280x720 --screenshot " + lShot.string());
  const std::vector<json> lLoaded = lRestarted.All("progress", "progress", "loaded");
  ASSERT_EQ(lLoaded.size(), 1u) << mOutput;
  EXPECT_EQ(lLoaded[0].at("episode"), "E01");
  EXPECT_EQ(lLoaded[0].at("stars"), 3);
  EXPECT_EQ(lLoaded[0].at("best"), static_cast<int>(lQuiz.size()));

  platform::Picture lPicture;
  std::string lError;
  ASSERT_TRUE(platform::LoadPng(lShot, lPicture, lError)) << lError;
  test::Harness lLayout;  // where the stars are at this size
  lLayout.SetDevice(mDir / "layout", 1280, 720);
  ASSERT_TRUE(lLayout.LoadSceneFile("main", &lError)) << lError;
  for (const char* lStar : {"Watched", "Won", "Passed"}) {
    SCOPED_TRACE(lStar);
    const double lE01 = Gold(lPicture, *lLayout.Find(std::string("/Canvas/Library/Episodes/Episode E01/Stars/") + lStar));
    const double lE02 = Gold(lPicture, *lLayout.Find(std::string("/Canvas/Library/Episodes/Episode E02/Stars/") + lStar));
    EXPECT_GT(lE01, 60.0) << "an earned star is gold";
    EXPECT_GT(lE01, 2.0 * lE02) << "E02 has earned none: " << lE02;
  }
}

}  // namespace
