// Reading aloud through the executable, headless, as a child plays: E01 from its tile to its quiz,
// the library's speaker, the words of the word search and the countries of the currencies game,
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
  static std::vector<std::string> SpokenFrom(const Trace& aTrace, double aFrom) { return aTrace.SpokenFrom(aFrom); }
  // The label's text at aPath as it is said.
  std::string LabelSaid(const std::string& aPath) const { return Said(FieldOf(ComponentsAt(mTree, aPath), "Text", "mText")); }
  // The words of an answer's mark ("Right" or "Wrong"), the same on every answer of both quizzes.
  std::string MarkSaid(const std::string& aMark) const { return LabelSaid("/Canvas/Quiz/Screen/Body/A0/" + aMark + "/Label"); }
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
                                               Said(lFirst.at("mAnswer3")), MarkSaid("Right"), Said(lFirst.at("mReason")),
                                               Said(lSecond.at("mQuestion")), Said(lSecond.at("mAnswer1")), Said(lSecond.at("mAnswer2"))}));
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
  ASSERT_GE(lSpoken.size(), 6u);
  lSpoken.resize(6);
  EXPECT_EQ(lSpoken, (std::vector<std::string>{Said(Question(0).at("mQuestion")), MarkSaid("Right"), Said(Question(0).at("mReason")),
                                               Said(lSecond.at("mQuestion")), Said(lSecond.at("mQuestion")),
                                               Said(lSecond.at("mAnswer1"))}));
}

TEST_F(ReadAloudEndToEnd, AWrongAnswerSaysItsMarkThenTheReasonInTheGamesQuizAndInTheEpisodesQuiz) {
  const json lInGame = FieldOf(ComponentsAt(mTree, "/Canvas/Game/Screen/Games/E01Quiz"), "Game15", "mQuestions");
  std::vector<int> lAnswers = RightAnswers(lInGame);
  lAnswers.front() = (lAnswers.front() + 1) % 3;  // seven of eight right still wins the game
  Steps lSteps;
  const double lStart = lSteps.PlayE01ToItsQuiz(BuiltInClipSeconds(), lAnswers);
  const double lWrong = lSteps.Tap(lStart + 0.5, "/Canvas/Quiz/Screen/Body/A" + std::to_string((Question(0).at("mValidAnswerID").get<int>() + 1) % 3));
  const Trace lTrace = Run(lSteps, lWrong + 6.0);

  // The game's quiz is answered when its tap comes; the episode's quiz tells of its answer.
  double lWrongInGameAt = -1.0;
  for (const json& lStep : lSteps.mSteps) {
    if (lStep.value("tap", "").rfind("/Canvas/Game/Screen/Games/E01Quiz/A", 0) == 0 && lWrongInGameAt < 0.0) lWrongInGameAt = lStep.at("at");
  }
  const json* lAnswer = lTrace.Last("quiz", "quiz", "answer");
  ASSERT_NE(lAnswer, nullptr) << mOutput;
  ASSERT_EQ(lAnswer->at("correct"), false);
  const double lTimes[] = {lWrongInGameAt, lAnswer->at("time").get<double>()};
  ASSERT_EQ(MarkSaid("Wrong"), "Not this one");
  const std::pair<std::string, json> lCases[] = {{"the game's quiz", lInGame.at(0)}, {"the episode's quiz", Question(0)}};
  for (std::size_t lIndex = 0; lIndex < 2; ++lIndex) {
    const double lAt = lTimes[lIndex];
    std::vector<std::string> lSaid = lTrace.SpokenFrom(lAt);
    ASSERT_GE(lSaid.size(), 2u) << lCases[lIndex].first;
    lSaid.resize(2);
    EXPECT_EQ(lSaid, (std::vector<std::string>{"Not this one", Said(lCases[lIndex].second.at("mReason"))})) << lCases[lIndex].first;
    EXPECT_EQ(lTrace.SpokenBetween(lAt, lAt + 0.05), std::vector<std::string>{"Not this one"}) << "said as it appears";
  }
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

// The episode's video is on the device: the tile is tapped after the 3 s splash, the game starts
// after the 10 s video.
constexpr double kTileAt = 4.0;
constexpr double kStartAt = 16.0;
constexpr const char* kGames = "/Canvas/Game/Screen/Games/";

TEST_F(ReadAloudEndToEnd, TheLibrarysSpeakerReadsItsLineAgainAsItStands) {
  // Offline the notice stands in the subtitle's place, and it is what the speaker reads.
  Steps lSteps;
  const double lAt = lSteps.Tap(8.0, "/Canvas/Library/Speaker");
  const Trace lTrace = Run(lSteps, lAt + 3.0, "--reachability none");
  const json* lNotice = lTrace.Last("library", "library", "notice");
  ASSERT_NE(lNotice, nullptr) << mOutput;
  const std::vector<std::string> lAgain = lTrace.SpokenFrom(lAt);
  ASSERT_FALSE(lAgain.empty()) << mOutput;
  EXPECT_EQ(lAgain.front(), Said(lNotice->at("text")));
  EXPECT_EQ(lTrace.SpokenBetween(lAt - 4.0, lAt - 0.1), std::vector<std::string>{}) << "said again only when tapped";
}

TEST_F(ReadAloudEndToEnd, EachWordOfTheWordSearchIsSaidAsItIsFound) {
  PutVideoOnTheDevice("E04");
  Steps lSteps;
  lSteps.Tap(kTileAt, "/Canvas/Library/Episodes/Episode E04");
  double lAt = lSteps.Tap(kStartAt, "/Canvas/Game/Screen/Info/Card/Start") + 8.0;
  const std::string lWords = std::string(kGames) + "E04Words/Board/Words/";
  const std::vector<std::string> lOrder{"PRICE", "SAVE", "CASH", "BANK", "COIN", "SPEND"};
  for (const std::string& lWord : lOrder) lAt = lSteps.DragBetween(lAt, lWords + lWord + "/First", lWords + lWord + "/Last", 0.6) + 2.5;
  const Trace lTrace = Run(lSteps, lAt + 4.0, "--reachability none");
  const std::vector<json> lFound = lTrace.All("game", "game", "found");
  ASSERT_EQ(lFound.size(), lOrder.size()) << mOutput;
  for (std::size_t lIndex = 0; lIndex < lOrder.size(); ++lIndex) {
    const double lTime = lFound[lIndex].at("time").get<double>();
    const std::vector<std::string> lSaid = lTrace.SpokenBetween(lTime, lTime);
    ASSERT_FALSE(lSaid.empty()) << lOrder[lIndex];
    EXPECT_EQ(lSaid.front(), LabelSaid(std::string(kGames) + "E04Words/List/" + lOrder[lIndex] + "/Word"));
  }
  // The last find wins: the result panel is read after the word, not instead of it.
  const std::vector<std::string> lEnd = lTrace.SpokenFrom(lFound.back().at("time").get<double>());
  ASSERT_GE(lEnd.size(), 2u);
  EXPECT_EQ(lEnd[1], "Well done!");
}

TEST_F(ReadAloudEndToEnd, TheCurrenciesGameReadsItsCountriesAndATappedCountrySaysItsName) {
  PutVideoOnTheDevice("E14");
  Steps lSteps;
  lSteps.Tap(kTileAt, "/Canvas/Library/Episodes/Episode E14");
  // The card waits for its tap: time to hear the description and the countries through.
  constexpr double kCardShut = kStartAt + 20.0;
  double lAt = lSteps.Tap(kCardShut, "/Canvas/Game/Screen/Info/Card/Start") + 1.0;
  const std::string lCountries = std::string(kGames) + "E14Currencies/Countries/";
  const std::vector<std::string> lTiles{"Germany", "USA", "UK", "Japan", "Hungary", "India"};
  std::vector<double> lTapped;
  for (const std::string& lTile : lTiles) lTapped.push_back(lSteps.Tap(lAt += 2.5, lCountries + lTile));
  const Trace lTrace = Run(lSteps, lAt + 3.0, "--reachability none");

  std::vector<std::string> lNames;
  for (const std::string& lTile : lTiles) lNames.push_back(LabelSaid(lCountries + lTile + "/Name"));
  // Shown with the game, after its description card: the six countries in turn.
  const std::vector<std::string> lShown = lTrace.SpokenBetween(kTileAt, kCardShut - 0.1);
  const auto lFirst = std::find(lShown.begin(), lShown.end(), lNames.front());
  ASSERT_NE(lFirst, lShown.end()) << mOutput;
  ASSERT_GE(static_cast<std::size_t>(lShown.end() - lFirst), lNames.size());
  EXPECT_EQ(std::vector<std::string>(lFirst, lFirst + static_cast<std::ptrdiff_t>(lNames.size())), lNames);
  // Tapped in play, each says its own name.
  for (std::size_t lIndex = 0; lIndex < lTiles.size(); ++lIndex) {
    const std::vector<std::string> lSaid = lTrace.SpokenBetween(lTapped[lIndex], lTapped[lIndex] + 0.5);
    ASSERT_FALSE(lSaid.empty()) << lTiles[lIndex];
    EXPECT_EQ(lSaid.front(), lNames[lIndex]) << lTiles[lIndex];
  }
}

}  // namespace
