// The app's quizzes as a child meets them: each can be played, and none can be passed without
// knowing the answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "catalogue/QuestionData.h"
#include "games/Game15.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneLoader.h"
#include "support/Harness.h"

namespace {

using app::QuestionData;

constexpr std::size_t kPassMark = 5;  // right answers that pass a quiz, whatever its length
constexpr const char* kPictureQuiz = "E01Quiz";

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

// The game whose object has this name, anywhere under aRoot.
const app::Game15* FindGameQuiz(const platform::SceneObject& aRoot, std::string_view aName) {
  if (aRoot.GetName() == aName) return aRoot.GetComponent<app::Game15>();
  for (std::size_t lIndex = 0; lIndex < aRoot.ChildCount(); ++lIndex) {
    if (const app::Game15* lFound = FindGameQuiz(*aRoot.GetChild(lIndex), aName)) return lFound;
  }
  return nullptr;
}

// The episode quizzes and the in-game quizzes, as the main scene holds them.
std::vector<Quiz> AppQuizzes(test::Harness& aHarness) {
  std::vector<Quiz> lQuizzes;
  // The episodes name their games on the game screen, so they are read with the main scene.
  platform::SceneLoader lLoader(aHarness.Engine().ContentFolder());
  const platform::LoadedScene lScene = lLoader.LoadFile(aHarness.Engine().SceneFile("main"));
  if (const app::Library* lLibrary = ParseLibrary(lScene)) {
    for (const auto& lEpisode : lLibrary->mEpisodes) lQuizzes.push_back({lEpisode->mId, lEpisode->mQuestions});
  }
  for (const char* lGame : {kPictureQuiz, "E15Quiz"}) {
    const app::Game15* lQuiz = nullptr;
    for (const auto& lRoot : lScene.mRoots) {
      if (lQuiz == nullptr) lQuiz = FindGameQuiz(*lRoot, lGame);
    }
    EXPECT_NE(lQuiz, nullptr) << lGame;
    if (lQuiz != nullptr) lQuizzes.push_back({lGame, lQuiz->mQuestions});
  }
  EXPECT_EQ(lQuizzes.size(), 18u) << "16 episode quizzes and 2 in-game quizzes";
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
    if (lQuiz.mName == kPictureQuiz) continue;  // asks "Which of these is money?" with new pictures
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
    if (lQuiz.mName != kPictureQuiz) continue;
    for (const QuestionData& lQuestion : lQuiz.mQuestions) {
      for (const std::string& lAnswer : Answers(lQuestion)) {
        // Pictures (emoji) lie above U+2000, whose UTF-8 lead bytes are 0xE2 and up; letters lie below.
        EXPECT_TRUE(!lAnswer.empty() && static_cast<unsigned char>(lAnswer[0]) >= 0xE2) << lAnswer;
      }
    }
  }
}

}  // namespace
