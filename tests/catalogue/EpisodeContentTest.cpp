// The app's quizzes as a child meets them: each can be played, and none can be passed without
// knowing the answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "catalogue/QuestionData.h"
#include "platform/core/Files.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneLoader.h"
#include "support/Harness.h"

namespace {

using app::QuestionData;

constexpr std::size_t kPassMark = 5;  // right answers that pass a quiz, whatever its length

struct Quiz {
  std::string mName;
  std::vector<QuestionData> mQuestions;
};

// Reads the Library of a scene without starting it; a load error fails the test.
const app::Library* ParseLibrary(const platform::LoadedScene& aScene) {
  EXPECT_TRUE(aScene.Ok()) << aScene.ErrorText();
  for (const auto& lRoot : aScene.mRoots) {
    if (const auto* lLibrary = lRoot->GetComponent<app::Library>()) return lLibrary;
  }
  return nullptr;
}

// The episode quizzes and the in-game quizzes. The in-game lists are plain arrays that a scene
// includes as a field; they are read here through the same loader, inside an episode record.
std::vector<Quiz> AppQuizzes(test::Harness& aHarness) {
  std::vector<Quiz> lQuizzes;
  // The episodes name their games on the game screen, so they are read with the main scene.
  platform::SceneLoader lLoader(aHarness.Engine().ContentFolder());
  const platform::LoadedScene lScene = lLoader.LoadFile(aHarness.Engine().SceneFile("main"));
  if (const app::Library* lLibrary = ParseLibrary(lScene)) {
    for (const auto& lEpisode : lLibrary->mEpisodes) lQuizzes.push_back({lEpisode->mId, lEpisode->mQuestions});
  }
  for (const char* lFile : {"game15_e01_questions.json", "game15_e15_questions.json"}) {
    std::string lText;
    EXPECT_TRUE(platform::Files::ReadAllText(std::string(MT_CONTENT_DIR) + "/templates/" + lFile, lText)) << lFile;
    const platform::LoadedScene lGame = aHarness.Parse(
        R"({"objects": [{"name": "Library", "components": [{"type": "Library", "mEpisodes": [{"mQuestions": )" +
            lText + "}]}]}]}",
        lFile);
    const app::Library* lLibrary = ParseLibrary(lGame);
    if (lLibrary != nullptr && lLibrary->mEpisodes.size() == 1) {
      lQuizzes.push_back({lFile, lLibrary->mEpisodes[0]->mQuestions});
    }
  }
  EXPECT_EQ(lQuizzes.size(), 17u) << "15 episode quizzes and 2 in-game quizzes";
  return lQuizzes;
}

std::vector<std::string> Answers(const QuestionData& aQuestion) {
  return {aQuestion.mAnswer1, aQuestion.mAnswer2, aQuestion.mAnswer3};
}

TEST(EpisodeContent, EveryQuestionHasThreeDistinctAnswersAndOneRightOne) {
  test::Harness lHarness;
  for (const Quiz& lQuiz : AppQuizzes(lHarness)) {
    // Eight questions leave room for three mistakes before the pass mark is out of reach.
    EXPECT_GE(lQuiz.mQuestions.size(), 8u) << lQuiz.mName;
    for (std::size_t lIndex = 0; lIndex < lQuiz.mQuestions.size(); ++lIndex) {
      const QuestionData& lQuestion = lQuiz.mQuestions[lIndex];
      SCOPED_TRACE(lQuiz.mName + " question " + std::to_string(lIndex + 1) + ": " + lQuestion.mQuestion);
      EXPECT_FALSE(lQuestion.mQuestion.empty());
      EXPECT_GE(lQuestion.mValidAnswerID, 0);
      EXPECT_LE(lQuestion.mValidAnswerID, 2);
      const std::vector<std::string> lAnswers = Answers(lQuestion);
      for (const std::string& lAnswer : lAnswers) EXPECT_FALSE(lAnswer.empty());
      EXPECT_NE(lAnswers[0], lAnswers[1]);
      EXPECT_NE(lAnswers[0], lAnswers[2]);
      EXPECT_NE(lAnswers[1], lAnswers[2]);
    }
  }
}

// A child who always taps the same place, or always the longest or the shortest answer, must not
// reach the pass mark. Ties count for the child.
TEST(EpisodeContent, NoBlindStrategyPassesAQuiz) {
  using Strategy = std::function<bool(const QuestionData&)>;
  const auto lLength = [](const QuestionData& aQuestion, int aIndex) { return Answers(aQuestion)[aIndex].size(); };
  const auto lRightBeatsOthers = [&](const QuestionData& aQuestion, auto aBeats) {
    for (int lOther = 0; lOther < 3; ++lOther) {
      if (!aBeats(lLength(aQuestion, aQuestion.mValidAnswerID), lLength(aQuestion, lOther))) return false;
    }
    return true;
  };
  const std::map<std::string, Strategy> lStrategies = {
      {"always the first", [](const QuestionData& aQuestion) { return aQuestion.mValidAnswerID == 0; }},
      {"always the second", [](const QuestionData& aQuestion) { return aQuestion.mValidAnswerID == 1; }},
      {"always the third", [](const QuestionData& aQuestion) { return aQuestion.mValidAnswerID == 2; }},
      {"always the longest",
       [&](const QuestionData& aQuestion) {
         return lRightBeatsOthers(aQuestion, [](std::size_t aRight, std::size_t aOther) { return aRight >= aOther; });
       }},
      {"always the shortest",
       [&](const QuestionData& aQuestion) {
         return lRightBeatsOthers(aQuestion, [](std::size_t aRight, std::size_t aOther) { return aRight <= aOther; });
       }},
  };
  test::Harness lHarness;
  for (const Quiz& lQuiz : AppQuizzes(lHarness)) {
    for (const auto& [lName, lStrategy] : lStrategies) {
      std::size_t lRight = 0;
      for (const QuestionData& lQuestion : lQuiz.mQuestions) lRight += lStrategy(lQuestion) ? 1 : 0;
      EXPECT_LT(lRight, kPassMark) << lQuiz.mName << ", " << lName;
    }
  }
}

// The big money quiz (E15) may go over earlier episodes; no other quiz repeats a question, and the
// big in-game quiz asks only questions of its own.
TEST(EpisodeContent, NoQuestionIsAskedTwice) {
  test::Harness lHarness;
  std::map<std::string, std::string> lAskedIn;
  for (const Quiz& lQuiz : AppQuizzes(lHarness)) {
    if (lQuiz.mName == "game15_e01_questions.json") continue;  // asks "Which of these is money?" with new pictures
    for (const QuestionData& lQuestion : lQuiz.mQuestions) {
      const auto [lAt, lNew] = lAskedIn.emplace(lQuestion.mQuestion, lQuiz.mName);
      EXPECT_TRUE(lNew || lQuiz.mName == "E15") << "\"" << lQuestion.mQuestion << "\" in " << lQuiz.mName
                                                << " and " << lAt->second;
    }
  }
}

TEST(EpisodeContent, PictureQuizAnswersStartWithAPicture) {
  test::Harness lHarness;
  for (const Quiz& lQuiz : AppQuizzes(lHarness)) {
    if (lQuiz.mName != "game15_e01_questions.json") continue;
    for (const QuestionData& lQuestion : lQuiz.mQuestions) {
      for (const std::string& lAnswer : Answers(lQuestion)) {
        // Pictures (emoji) lie above U+2000, whose UTF-8 lead bytes are 0xE2 and up; letters lie below.
        EXPECT_TRUE(!lAnswer.empty() && static_cast<unsigned char>(lAnswer[0]) >= 0xE2) << lAnswer;
      }
    }
  }
}

}  // namespace
