// Reading aloud through the executable, headless, as a child plays: E01 from its tile to its quiz,
// what was said read back from the trace's speak lines.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EndToEnd.h"
#include "speech/VoiceKey.h"

namespace {

using namespace test::e2e;
using app::VoiceKey;

class ReadAloudEndToEnd : public EndToEnd {
protected:
  // E01 from its tile, through its game, to its quiz started at the returned time.
  double ToTheQuiz(Steps& aSteps) {
    const std::vector<int> lInGame =
        RightAnswers(FieldOf(ComponentsAt(mTree, "/Canvas/Game/Screen/Games/E01Quiz"), "Game15", "mQuestions"));
    return aSteps.PlayE01ToItsQuiz(BuiltInClipSeconds(), lInGame);
  }
  json Question(std::size_t aIndex) const {
    return FieldOf(ComponentsAt(mTree, "/Library"), "Library", "mEpisodes").at(0).at("mQuestions").at(aIndex);
  }
  static std::string Said(const json& aText) { return VoiceKey::SpokenForm(aText.get<std::string>()); }
  // The texts spoken from aFrom seconds on, in order.
  static std::vector<std::string> SpokenFrom(const Trace& aTrace, double aFrom) {
    std::vector<std::string> lTexts;
    for (const json& lEvent : aTrace.mEvents) {
      if (lEvent.at("event") == "speak" && lEvent.at("time").get<double>() >= aFrom - 1e-6) lTexts.push_back(lEvent.at("text"));
    }
    return lTexts;
  }
};

TEST_F(ReadAloudEndToEnd, E01IsReadFromItsTileToEachQuestionAndItsThreeAnswersInOrder) {
  Steps lSteps;
  const double lStart = ToTheQuiz(lSteps);
  // The first question is read through, then answered; the reason follows the answer.
  const json lFirst = Question(0);
  const double lAnswered = lSteps.Tap(lStart + 14.0, "/Canvas/Quiz/Screen/Body/A" + std::to_string(lFirst.at("mValidAnswerID").get<int>()));
  const Trace lTrace = Run(lSteps, lAnswered + 15.0);

  const std::vector<std::string> lAll = lTrace.Values("speak", "text");
  ASSERT_FALSE(lAll.empty()) << mOutput;
  const auto lHas = [&lAll](const std::string& aText) { return std::find(lAll.begin(), lAll.end(), aText) != lAll.end(); };
  EXPECT_TRUE(lHas("Money Tales")) << "the splash";
  const json lEpisode = FieldOf(ComponentsAt(mTree, "/Library"), "Library", "mEpisodes").at(0);
  EXPECT_TRUE(lHas(Said(lEpisode.at("mName")))) << "the tile tapped";
  EXPECT_TRUE(lHas(Said(lEpisode.at("mGameDescription")))) << "the game's description";
  EXPECT_TRUE(lHas("Well done!")) << "the game won";
  EXPECT_TRUE(lHas("Quiz time!")) << "the quiz's intro";

  const json lSecond = Question(1);
  std::vector<std::string> lSpoken = SpokenFrom(lTrace, lStart);
  ASSERT_GE(lSpoken.size(), 9u);
  lSpoken.resize(9);
  EXPECT_EQ(lSpoken, (std::vector<std::string>{Said(lFirst.at("mQuestion")), Said(lFirst.at("mAnswer1")), Said(lFirst.at("mAnswer2")),
                                               Said(lFirst.at("mAnswer3")), Said(lFirst.at("mReason")), Said(lSecond.at("mQuestion")),
                                               Said(lSecond.at("mAnswer1")), Said(lSecond.at("mAnswer2")), Said(lSecond.at("mAnswer3"))}));
  // Each speak line names the voice file that was played.
  for (const json& lEvent : lTrace.mEvents) {
    if (lEvent.at("event") != "speak") continue;
    EXPECT_EQ(lEvent.at("file"), VoiceKey::File(lEvent.at("text").get<std::string>()));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(MT_CONTENT_DIR) / lEvent.at("file").get<std::string>()));
  }
}

TEST_F(ReadAloudEndToEnd, ATapWhileAVoiceSpeaksAnswersAtOnceAndTheSpeakerReadsAgain) {
  Steps lSteps;
  const double lStart = ToTheQuiz(lSteps);
  // Half a second into the first question's voice the child answers; the next question comes after
  // the usual pause, and its speaker button reads it again from the start.
  const double lTapped = lSteps.Tap(lStart + 0.5, "/Canvas/Quiz/Screen/Body/A" + std::to_string(Question(0).at("mValidAnswerID").get<int>()));
  const double lAgain = lSteps.Tap(lTapped + 2.5 + 1.0, "/Canvas/Quiz/Screen/Body/Speaker");
  const Trace lTrace = Run(lSteps, lAgain + 8.0);
  const Trace lSilent = Run(lSteps, lAgain + 8.0, "--read-aloud off");

  const json* lAnswer = lTrace.Last("quiz", "quiz", "answer");
  const json* lSilentAnswer = lSilent.Last("quiz", "quiz", "answer");
  ASSERT_NE(lAnswer, nullptr) << mOutput;
  ASSERT_NE(lSilentAnswer, nullptr);
  EXPECT_EQ(lAnswer->at("question"), 0);
  EXPECT_EQ(lAnswer->at("correct"), true);
  EXPECT_EQ(lAnswer->at("frame"), lSilentAnswer->at("frame")) << "taken in the frame it is without a voice";
  EXPECT_LT(lAnswer->at("time").get<double>(), lTapped + 0.1);
  // The answers still to be read are dropped for the reason; the next question is read, the speaker
  // reads it again from its start, and its answers follow.
  const json lSecond = Question(1);
  std::vector<std::string> lSpoken = SpokenFrom(lTrace, lStart);
  ASSERT_GE(lSpoken.size(), 5u);
  lSpoken.resize(5);
  EXPECT_EQ(lSpoken, (std::vector<std::string>{Said(Question(0).at("mQuestion")), Said(Question(0).at("mReason")),
                                               Said(lSecond.at("mQuestion")), Said(lSecond.at("mQuestion")),
                                               Said(lSecond.at("mAnswer1"))}));
}

TEST_F(ReadAloudEndToEnd, TheSummaryReadsItsTitleThenTheScoreInPartsThenItsWords) {
  Steps lSteps;
  const double lStart = ToTheQuiz(lSteps);
  const json lLibrary = FieldOf(ComponentsAt(mTree, "/Library"), "Library", "mEpisodes");
  const std::vector<int> lRight = RightAnswers(lLibrary.at(0).at("mQuestions"));
  const double lLast = lSteps.Answer(lStart - 2.5, "/Canvas/Quiz/Screen/Body", lRight, 3.0);
  const Trace lTrace = Run(lSteps, lLast + 12.0);
  const json* lSummary = lTrace.Last("quiz", "quiz", "summary");
  ASSERT_NE(lSummary, nullptr) << mOutput;
  const int lScore = lSummary->at("score").get<int>();
  ASSERT_EQ(lScore, static_cast<int>(lRight.size()));
  std::vector<std::string> lSpoken = SpokenFrom(lTrace, lSummary->at("time").get<double>());
  ASSERT_GE(lSpoken.size(), 6u);
  lSpoken.resize(6);
  const auto lLabel = [this](const std::string& aName) {
    return Said(FieldOf(ComponentsAt(mTree, "/Canvas/Quiz/Screen/Good/Card/" + aName), "Text", "mText"));
  };
  EXPECT_EQ(lSpoken, (std::vector<std::string>{lLabel("Title"), std::to_string(lScore), "of", std::to_string(lRight.size()), "right!",
                                               lLabel("Text")}));
}

TEST_F(ReadAloudEndToEnd, WithReadingAloudOffNothingIsSaidAndThePlayIsTheSame) {
  Steps lSteps;
  const double lStart = ToTheQuiz(lSteps);
  const double lEnd = lSteps.Tap(lStart + 0.5, "/Canvas/Quiz/Screen/Body/A" + std::to_string(Question(0).at("mValidAnswerID").get<int>()));
  const Trace lTrace = Run(lSteps, lEnd + 1.0, "--read-aloud off");
  EXPECT_TRUE(lTrace.Values("speak", "text").empty());
  EXPECT_EQ(lTrace.Values("quiz", "correct"), (std::vector<std::string>{"null", "true"})) << mOutput;
}

}  // namespace
