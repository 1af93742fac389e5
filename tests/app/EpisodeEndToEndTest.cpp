// Whole episodes through the executable, headless, as a child plays them: taps from an input file,
// what happened read back from the trace. The answers are found the way a content author finds
// them, in the scene tree that --check-scene --tree prints.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using namespace test::e2e;
using EpisodeEndToEnd = EndToEnd;

TEST_F(EpisodeEndToEnd, E01FromAFreshDataFolderToAGoodSummaryAndOnIntoE02WhichWaits) {
  const json lLibrary = FieldOf(ComponentsAt(mTree, "/Library"), "Library", "mEpisodes");
  ASSERT_TRUE(lLibrary.is_array() && lLibrary.size() == 16) << mTree.substr(0, 200);
  const std::vector<int> lInGame =
      RightAnswers(FieldOf(ComponentsAt(mTree, "/Canvas/Game/Screen/Games/E01Quiz"), "Game15", "mQuestions"));
  const std::vector<int> lQuiz = RightAnswers(lLibrary.at(0).at("mQuestions"));
  ASSERT_GE(lInGame.size(), 6u);
  ASSERT_GE(lQuiz.size(), 6u);

  // The splash lasts 3 s and E01's built-in clip, its lesson, as long as its narration; answers come
  // 2.5 s apart.
  Steps lSteps;
  double lAt = lSteps.PlayE01ToItsQuiz(BuiltInClipSeconds(), lInGame);
  lAt = lSteps.Answer(lAt, "/Canvas/Quiz/Screen/Body", lQuiz, 3.0);
  lAt = lSteps.Tap(lAt + 4.0, "/Canvas/Quiz/Screen/Good/Card/Next");
  const Trace lTrace = Run(lSteps, lAt + 5.0);

  EXPECT_EQ(lTrace.Values("state", "state"), (std::vector<std::string>{"Library", "Video", "Game", "Quiz", "Video"}))
      << mOutput;
  EXPECT_EQ(lTrace.Values("episode", "id"), (std::vector<std::string>{"E01", "E02"}));
  EXPECT_EQ(lTrace.Values("video", "video"), (std::vector<std::string>{"loaded", "prepared", "ended", "loaded"}));
  EXPECT_EQ(lTrace.Values("game", "game"), (std::vector<std::string>{"started", "completed"}));
  const std::vector<std::string> lAnswers = lTrace.Values("quiz", "correct");
  ASSERT_EQ(lAnswers.size(), lQuiz.size() + 2);  // started, the answers, the summary
  for (std::size_t lIndex = 1; lIndex <= lQuiz.size(); ++lIndex) EXPECT_EQ(lAnswers[lIndex], "true") << lIndex;
  const json* lSummary = lTrace.Last("quiz", "quiz", "summary");
  ASSERT_NE(lSummary, nullptr);
  EXPECT_EQ(lSummary->at("good"), true);
  EXPECT_EQ(lSummary->at("score"), static_cast<int>(lQuiz.size()));
  // E02 is not on a fresh device: it is loaded from no path and never prepared, so it waits.
  EXPECT_EQ(lTrace.Values("video", "path").back(), "");
}

TEST_F(EpisodeEndToEnd, AnEpisodeWhoseVideoIsInTheDataFolderPlaysToItsGame) {
  // A video put on the device by hand, with its entry in the local list.
  const auto lVideo = PutVideoOnTheDevice("E15");

  Steps lSteps;
  const double lAt = lSteps.Tap(4.0, "/Canvas/Library/Episodes/Episode E15");
  const Trace lTrace = Run(lSteps, lAt + 70.0);

  EXPECT_EQ(lTrace.Values("episode", "id"), (std::vector<std::string>{"E15"})) << mOutput;
  EXPECT_EQ(lTrace.Values("video", "video"), (std::vector<std::string>{"loaded", "prepared", "ended"}));
  EXPECT_EQ(lTrace.Values("video", "path").front(), lVideo.string());
  EXPECT_EQ(lTrace.Values("state", "state"), (std::vector<std::string>{"Library", "Video", "Game"}));
}

// Nothing on the device but E01 and no server: the library says there is no internet, and a tap on
// a waiting tile says why it waits instead of doing nothing.
TEST_F(EpisodeEndToEnd, WithNothingToDownloadTheLibrarySaysSoAndAWaitingTileSaysWhy) {
  Steps lSteps;
  const double lAt = lSteps.Tap(5.0, "/Canvas/Library/Episodes/Episode E05");
  const Trace lTrace = Run(lSteps, lAt + 6.0, "--reachability none");

  std::vector<std::string> lSaid;
  for (const json& lEvent : lTrace.mEvents) {
    if (lEvent.at("event") != "library") continue;
    lSaid.push_back(lEvent.at("library").get<std::string>() + " " + lEvent.value("reason", lEvent.value("text", "")));
  }
  EXPECT_EQ(lSaid, (std::vector<std::string>{"notice 📵 No internet: ask a grown-up", "reason no-internet", "notice 📵 No internet: ask a grown-up"}))
      << mOutput;
  EXPECT_EQ(lTrace.Values("state", "state"), (std::vector<std::string>{"Library"})) << "the tile plays nothing";
  const std::vector<std::string> lSpoken = lTrace.Values("speak", "text");
  EXPECT_NE(std::find(lSpoken.begin(), lSpoken.end(), "No internet: ask a grown-up"), lSpoken.end()) << "and says it aloud";
  EXPECT_EQ(mOutput.find("[error]"), std::string::npos) << mOutput;
}

}  // namespace
