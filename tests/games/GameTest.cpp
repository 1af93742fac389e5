// Game, the host: loading an episode's game, the panels, the result sounds, pausing, and what
// entering and leaving the game screen do to the game.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "GameScene.h"

namespace {

using Host = test::GameScene;

// Checks the host that runs one game at a time: Load() picks the game, the start, reset, restart
// and pause calls act on it, and panels show its description and result. The tests call the host,
// the game or the main screen switch, then read the panels, the game's flags, the sounds, the log
// or the trace. Entering the game screen resets the loaded game, and leaving it stops one that is
// running. Parameterised suites cover calls without a game, the choice of result sound and the
// ways to leave.
TEST_F(Host, NoGameRunsBeforeAnEpisodeIsLoaded) {
  EXPECT_FALSE(Object("Games/Timer")->IsActiveSelf());
  EXPECT_FALSE(Object("Games/Quiz")->IsActiveSelf());
  EXPECT_FALSE(mHost->CanPlay());
  EXPECT_EQ(app::Game::Instance.Get(), mHost);
}

TEST_F(Host, LoadSwitchesOnOnlyTheNamedGameAndShowsItsDescription) {
  mHost->Load("Sort the coins", Object("Games/Quiz"));
  EXPECT_TRUE(mHost->CanPlay());
  EXPECT_EQ(mHost->mCurrentGame.Get(), mQuiz);
  EXPECT_TRUE(Object("Games/Quiz")->IsActiveSelf());
  EXPECT_FALSE(Object("Games/Timer")->IsActiveSelf());
  EXPECT_EQ(TextOf("Info/Text"), "Sort the coins");
  EXPECT_EQ(TextOf("Ingame/Text"), "Sort the coins");

  // The second load must also switch off the game that the first one switched on.
  mHost->Load("Beat the clock", Object("Games/Timer"));
  EXPECT_EQ(mHost->mCurrentGame.Get(), mTimer);
  EXPECT_FALSE(Object("Games/Quiz")->IsActiveSelf());
  EXPECT_TRUE(Object("Games/Timer")->IsActiveSelf());
}

TEST_F(Host, AnEpisodeWithoutAGameLeavesNoGameAndTheLastOneAsItWas) {
  mHost->Load("Sort the coins", Object("Games/Quiz"));
  // A null game clears the current one but leaves the scene alone: the quiz object stays active
  // and the text "No game" is not shown.
  mHost->Load("No game", nullptr);
  EXPECT_FALSE(mHost->CanPlay());
  EXPECT_TRUE(Object("Games/Quiz")->IsActiveSelf());
  EXPECT_EQ(TextOf("Info/Text"), "Sort the coins");
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
}

TEST_F(Host, AGameThatIsNotOneOfItsGamesIsAnErrorAndLeavesNoGame) {
  // Echo is off just around the expected error; the log is still captured, as LogHasError() finds
  // the message afterwards.
  platform::Log::SetEcho(false);
  mHost->Load("Sort the coins", Object("Games/Quiz"));
  mHost->Load("Stray", mHarness.Find("/Stranger"));
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness.LogHasError("Game.Load(): Stranger is not one of the games!")) << mHarness.LogText();
  EXPECT_FALSE(mHost->CanPlay()) << "not the previous game either";
  EXPECT_EQ(TextOf("Info/Text"), "Sort the coins");
  // The host may switch off its own games only, so a rejected object keeps its state.
  EXPECT_TRUE(mHarness.Find("/Stranger")->IsActiveSelf());
}

// One host call and the exact error that it must log when no game is loaded.
struct NoGameCase {
  const char* mOperation;
  std::function<void(app::Game&)> mCall;
  const char* mError;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const NoGameCase& aCase, std::ostream* aOut) { *aOut << aCase.mOperation; }

class HostWithoutAGame : public test::GameScene, public ::testing::WithParamInterface<NoGameCase> {};

TEST_P(HostWithoutAGame, SaysSoAndChangesNothing) {
  mMain->ShowGame();
  // Drops whatever entering the screen logged, so that the count of one error below belongs to the
  // call under test.
  platform::Log::ClearCapture();
  platform::Log::SetEcho(false);
  GetParam().mCall(*mHost);
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness.LogHasError(GetParam().mError)) << mHarness.LogText();
  EXPECT_EQ(mHarness.ErrorCount(), 1u);
  // With a game, starting or resetting would hide some of these panels. All four still showing
  // means the call gave up before it touched them.
  EXPECT_TRUE(Shown("Info")) << "as the last entry left it";
  EXPECT_TRUE(Shown("Ingame"));
  EXPECT_TRUE(Shown("Completed"));
  EXPECT_TRUE(Shown("Over"));
}

// The last argument turns mOperation into the test's name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Operations, HostWithoutAGame,
    ::testing::Values(NoGameCase{"StartGame", [](app::Game& aHost) { aHost.StartGame(); }, "Game.StartGame(): No game!"},
                      NoGameCase{"ResetGame", [](app::Game& aHost) { aHost.ResetGame(); }, "Game.ResetGame(): No game!"},
                      NoGameCase{"RestartGame", [](app::Game& aHost) { aHost.RestartGame(); }, "Game.RestartGame(): No game!"}),
    [](const auto& aInfo) { return std::string(aInfo.param.mOperation); });

// Unlike starting or resetting, pausing without a game is silent and logs no error.
TEST_F(Host, PauseAndUnpauseWithoutAGameDoNothing) {
  mHost->PauseGame();
  mHost->UnpauseGame();
  EXPECT_FALSE(mHost->IsPaused());
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
}

TEST_F(Host, EnteringTheScreenResetsTheGameAndItsPanelsEveryTime) {
  EnterAndStart("Timer");
  EXPECT_FALSE(Shown("Info"));
  mTimer->GameCompleted();
  ASSERT_TRUE(Shown("Completed"));
  // Switched on by hand, so that the reset has a panel to hide.
  Object("Ingame")->SetActive(true);
  mMain->ShowGame();
  EXPECT_TRUE(Shown("Info"));
  EXPECT_FALSE(Shown("Ingame"));
  EXPECT_FALSE(Shown("Completed"));
  EXPECT_FALSE(Shown("Over"));
  EXPECT_FALSE(mTimer->mIsActive);
  mHost->StartGame();
  // Takes ten seconds off the clock: without a reset the time left would be about 50, not the 60
  // expected below.
  mHarness.StepSeconds(10.0);
  // The game screen is already showing here, so the reset must not depend on a change of screen.
  mMain->ShowGame();  // again, straight away
  EXPECT_FLOAT_EQ(mTimer->TimeLeft(), 60.0f);
  EXPECT_FALSE(mTimer->mIsActive);
}

// Differs from entering the screen in how it ends: the description stays hidden and the game is
// running, with its full time back.
TEST_F(Host, RestartResetsThePanelsAndStartsTheGame) {
  EnterAndStart("Timer");
  mHarness.StepSeconds(3.0);
  mTimer->GameOver();
  mHost->RestartGame();
  EXPECT_FALSE(Shown("Info"));
  EXPECT_FALSE(Shown("Over"));
  EXPECT_TRUE(mTimer->mIsActive);
  EXPECT_FLOAT_EQ(mTimer->TimeLeft(), 60.0f);
}

// Which result sound plays: the game's own, else the host's, else none; the panel shows either way.
struct ClipCase {
  const char* mName;
  // True ends the game with GameCompleted(), false with GameOver().
  bool mWon;
  // Whether the game gets a clip of its own for that ending.
  bool mGameClip;
  // False takes away the clip that the fixture gave the host.
  bool mHostClip;
};

void PrintTo(const ClipCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class ResultSounds : public test::GameScene, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ResultSounds, TheGamesOwnClipWinsOverTheHosts) {
  const auto lGameClip = test::Clip("game's own");
  if (GetParam().mGameClip) (GetParam().mWon ? mTimer->mClipWin : mTimer->mClipLose) = lGameClip;
  // Only the clip for the tested ending is removed. The host's other clip stays, so mixing up win
  // and lose would play a sound and fail WinNone or LoseNone.
  if (!GetParam().mHostClip) (GetParam().mWon ? mHost->mClipWin : mHost->mClipLose) = nullptr;
  EnterAndStart("Timer");
  // Leaves only the sounds of the ending to compare.
  mAudio->ClearPlays();
  if (GetParam().mWon) {
    mTimer->GameCompleted();
  } else {
    mTimer->GameOver();
  }
  EXPECT_TRUE(Shown(GetParam().mWon ? "Completed" : "Over"));
  EXPECT_FALSE(Shown(GetParam().mWon ? "Over" : "Completed"));
  // Follows the same precedence: LoseOwn expects the game's clip although the host has one,
  // LoseHost expects the host's, and LoseNone leaves the list empty, so no effect may play.
  std::vector<std::shared_ptr<platform::AudioClip>> lExpected;
  if (GetParam().mGameClip) {
    lExpected.push_back(lGameClip);
  } else if (GetParam().mHostClip) {
    lExpected.push_back(GetParam().mWon ? mHostWin : mHostLose);
  }
  EXPECT_EQ(Effects(), lExpected);
  // Result sounds must go through the main effects source, and no other source may play here.
  for (const auto& lPlay : mAudio->Plays()) EXPECT_EQ(lPlay.mSource.Get(), mMain->mEffectsSource.Get());
}

INSTANTIATE_TEST_SUITE_P(Clips, ResultSounds,
                         ::testing::Values(ClipCase{"WinOwn", true, true, true}, ClipCase{"WinHost", true, false, true},
                                           ClipCase{"WinNone", true, false, false}, ClipCase{"LoseOwn", false, true, true},
                                           ClipCase{"LoseHost", false, false, true}, ClipCase{"LoseNone", false, false, false},
                                           ClipCase{"LoseOwnOnly", false, true, false}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

// With no game there is no own clip to prefer, so the host's two clips play in the order of the
// calls.
TEST_F(Host, EndHandlersWithoutAGameUseTheHostsOwnClips) {
  mMain->ShowGame();
  mAudio->ClearPlays();
  mHost->GameCompleted();
  mHost->GameOver();
  EXPECT_TRUE(Shown("Completed"));
  EXPECT_TRUE(Shown("Over"));
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mHostWin, mHostLose}));
}

// A pause before the start must not carry over into the running game, and an ending clears the
// game's own flag as well as the host's answer.
TEST_F(Host, OnlyARunningGameCountsAsPaused) {
  Enter("Timer");
  mHost->PauseGame();
  EXPECT_FALSE(mHost->IsPaused()) << "not started";
  mHost->StartGame();
  EXPECT_FALSE(mHost->IsPaused()) << "a start is never paused";
  mHost->PauseGame();
  EXPECT_TRUE(mHost->IsPaused());
  mTimer->GameOver();
  EXPECT_FALSE(mTimer->mIsPaused) << "the end takes the pause with it";
  EXPECT_FALSE(mHost->IsPaused()) << "ended";
}

// Leaving the screen mid-game, by home or by any other switch, stops the game: scheduled calls run
// on a hidden game too, and its music would go on over the next screen.
struct LeaveCase {
  const char* mName;
  // Whether the game is paused before the screen is left.
  bool mPaused;
  std::function<void(app::Main&)> mLeave;
};

void PrintTo(const LeaveCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class Leaving : public test::GameScene, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, MidGameUnpausesAndResetsTheGame) {
  // Thirty seconds is longer than the test plays before leaving, so the music can be silent
  // afterwards only because it was stopped.
  mQuiz->mClipMusic = test::Clip("music", 30.0);
  EnterAndStart("Quiz");
  mQuiz->SelectAnswer(kRight);
  // Makes sure that a call is really pending; otherwise the check that leaving cancels it would
  // prove nothing.
  ASSERT_TRUE(mQuiz->IsScheduled("ContinueQuiz"));
  if (GetParam().mPaused) mHost->PauseGame();
  GetParam().mLeave(*mMain);
  EXPECT_FALSE(mQuiz->mIsActive);
  EXPECT_FALSE(mQuiz->mIsPaused);
  EXPECT_FALSE(mMusic->IsPlaying());
  EXPECT_FALSE(mQuiz->IsScheduled("ContinueQuiz"));
  // The right answer given above must be forgotten, which shows a full reset and not just a stop.
  EXPECT_EQ(mQuiz->mValidAnswerCount, 0);
  // Gives any scheduled call left behind time to run and bring up a result panel.
  mHarness.StepSeconds(5.0);
  EXPECT_FALSE(Shown("Completed"));
  EXPECT_FALSE(Shown("Over"));

  mMain->ShowGame();
  mHost->StartGame();
  EXPECT_FALSE(mHost->IsPaused()) << "the next entry is not frozen";
  EXPECT_TRUE(mMusic->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Ways, Leaving,
                         ::testing::Values(LeaveCase{"HomeWhileRunning", false, [](app::Main& aMain) { aMain.ShowLibrary(); }},
                                           LeaveCase{"HomeWhilePaused", true, [](app::Main& aMain) { aMain.ShowLibrary(); }},
                                           LeaveCase{"ToTheQuizWhilePaused", true, [](app::Main& aMain) { aMain.ShowQuiz(); }},
                                           LeaveCase{"ToTheVideoWhileRunning", false, [](app::Main& aMain) { aMain.ShowVideo(); }}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

// An ended game is no longer running, so leaving does not reset it and its result panel stays.
TEST_F(Host, LeavingAfterTheGameEndedKeepsItsResult) {
  EnterAndStart("Timer");
  mTimer->GameCompleted();
  mAudio->ClearPlays();
  mMain->ShowQuiz();
  EXPECT_TRUE(Shown("Completed")) << "nothing to stop";
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
}

TEST_F(Host, LeavingWithoutAGameIsNoError) {
  mMain->ShowGame();
  platform::Log::ClearCapture();
  mMain->ShowLibrary();
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

TEST_F(Host, TracesEveryStartAndEndWithTheGamesName) {
  // Closes any trace already open, so that the events go to this test's own file.
  platform::Trace::Close();
  test::TempDir lDir;
  std::string lError;
  ASSERT_TRUE(platform::Trace::Open(lDir / "trace.jsonl", lError)) << lError;
  EnterAndStart("Timer");
  mTimer->GameCompleted();
  mHost->RestartGame();
  mTimer->GameOver();
  const std::string lTrace = ReadTrace(lDir / "trace.jsonl");
  std::vector<std::string> lEvents;
  // Cuts each event from its "game" key up to the closing brace, which also takes in the name
  // after it. Searching on from lAt + 1 steps past the match just found.
  for (std::size_t lAt = lTrace.find("\"game\":\""); lAt != std::string::npos; lAt = lTrace.find("\"game\":\"", lAt + 1)) {
    lEvents.push_back(lTrace.substr(lAt, lTrace.find('}', lAt) - lAt));
  }
  // The restart adds a second "started" but no event for the reset inside it, so two rounds give
  // exactly four entries.
  EXPECT_EQ(lEvents, (std::vector<std::string>{R"("game":"started","name":"Timer")", R"("game":"completed","name":"Timer")",
                                               R"("game":"started","name":"Timer")", R"("game":"over","name":"Timer")"}))
      << lTrace;
}

}  // namespace
