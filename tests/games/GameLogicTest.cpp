// GameLogic: the time label, the countdown with its ticking, pausing, music, and a game that ends once.
#include <gtest/gtest.h>

#include <ostream>

#include "GameScene.h"

namespace {

struct LabelCase {
  float mTime;
  const char* mLabel;
};

// GoogleTest finds this by argument type and uses it to describe a case; without it a failure
// would show the struct's raw bytes.
void PrintTo(const LabelCase& aCase, std::ostream* aOut) { *aOut << aCase.mTime << " s"; }

class TimeLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TimeLabels, AStartedSecondCountsWhole) { EXPECT_EQ(app::GameLogic::TimeLabel(GetParam().mTime), GetParam().mLabel); }

// Seconds are rounded up before they are split: 59.2 becomes 60 and reads 01:00, 4.2 becomes 5. So
// 00:00 appears only when nothing is left. Minutes do not roll over into hours: 3599.5 becomes
// 3600, shown as 60:00.
INSTANTIATE_TEST_SUITE_P(Examples, TimeLabels,
                         ::testing::Values(LabelCase{60.0f, "01:00"}, LabelCase{59.2f, "01:00"}, LabelCase{59.0f, "00:59"},
                                           LabelCase{0.3f, "00:01"}, LabelCase{0.0f, "00:00"}, LabelCase{125.0f, "02:05"},
                                           LabelCase{4.2f, "00:05"}, LabelCase{600.0f, "10:00"}, LabelCase{3599.5f, "60:00"}));

class Countdown : public test::GameScene {
protected:
  std::string Label() { return TextOf("Games/Timer/Time"); }
};

TEST_F(Countdown, RunsFromTheFullTimeToZeroAndEndsTheGameOnce) {
  // The trace is closed and opened again on a file of this test's own, so that the counts at the
  // end see no other test's events.
  platform::Trace::Close();
  test::TempDir lDir;
  std::string lError;
  ASSERT_TRUE(platform::Trace::Open(lDir / "trace.jsonl", lError)) << lError;
  Enter("Timer");
  EXPECT_EQ(Label(), "01:00") << "the reset shows the full time";
  mHost->StartGame();
  // Frames of whole and half seconds, so that the sums are exact.
  mHarness.StepFrame(0.5);
  EXPECT_EQ(Label(), "01:00") << "59.5 s left";
  mHarness.StepFrame(0.5);
  EXPECT_EQ(Label(), "00:59") << "exactly 59 s left";
  // From 59 s, 58 whole seconds leave exactly 1 s, with the game still active; the single frame
  // after that reaches zero.
  for (int lSecond = 0; lSecond < 58; ++lSecond) mHarness.StepFrame(1.0);
  EXPECT_EQ(Label(), "00:01");
  EXPECT_TRUE(mTimer->mIsActive);
  mHarness.StepFrame(1.0);
  EXPECT_FLOAT_EQ(mTimer->TimeLeft(), 0.0f);
  EXPECT_EQ(Label(), "00:00");
  EXPECT_FALSE(mTimer->mIsActive);
  EXPECT_TRUE(Shown("Over"));
  EXPECT_FALSE(Shown("Completed"));
  // Further frames after the end: a countdown that kept running at zero would add a second lose
  // sound and a second trace here.
  mHarness.Step(10);
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mHostLose})) << "one lose sound";
  const std::string lTrace = ReadTrace(lDir / "trace.jsonl");
  EXPECT_NE(lTrace.find(R"("event":"game","game":"started","name":"Timer")"), std::string::npos) << lTrace;
  EXPECT_NE(lTrace.find(R"("event":"game","game":"over","name":"Timer")"), std::string::npos) << lTrace;
  // The first and the last occurrence are at the same place only if there is just one; the check
  // before has made sure that there is one.
  EXPECT_EQ(lTrace.find(R"("game":"over")"), lTrace.rfind(R"("game":"over")")) << lTrace;
}

// mTimeLeft is written straight into the running timer, and the other two are what must hold one
// frame later.
struct PenaltyCase {
  float mTimeLeft;
  float mExpected;
  bool mOver;
};

void PrintTo(const PenaltyCase& aCase, std::ostream* aOut) { *aOut << aCase.mTimeLeft << " s left"; }

// The scene fixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class Penalties : public test::GameScene, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(Penalties, TheNextCountdownFrameClampsTheTimeIntoTheLimit) {
  EnterAndStart("Timer");
  mTimer->mTimeLeft = GetParam().mTimeLeft;
  mHarness.Step();
  EXPECT_NEAR(mTimer->TimeLeft(), GetParam().mExpected, 1e-3f);
  EXPECT_EQ(Shown("Over"), GetParam().mOver);
  EXPECT_EQ(mTimer->mIsActive, !GetParam().mOver);
}

// The limit is 60 s and a frame takes 1/60 s. So 90 is cut to 60, 30 loses just the one frame, and
// -3 is raised to 0, which ends the game as an exact 0 does.
INSTANTIATE_TEST_SUITE_P(SetBySubclasses, Penalties,
                         ::testing::Values(PenaltyCase{-3.0f, 0.0f, true}, PenaltyCase{0.0f, 0.0f, true},
                                           PenaltyCase{90.0f, 60.0f, false}, PenaltyCase{30.0f, 30.0f - 1.0f / 60.0f, false}));

TEST_F(Countdown, WithoutATimeLimitTheTimeNeverChanges) {
  // Must come before Enter, whose reset otherwise fills in the full time.
  mTimer->mHasTimelimit = false;
  Enter("Timer");
  EXPECT_EQ(Label(), "00:00") << "a game never given time shows what it has";
  mHost->StartGame();
  mHarness.StepSeconds(120.0);
  EXPECT_FLOAT_EQ(mTimer->TimeLeft(), 0.0f);
  EXPECT_TRUE(mTimer->mIsActive);
  EXPECT_FALSE(Shown("Over"));
}

TEST_F(Countdown, TicksInTheLastFiveSecondsAndAgainWhenTheTickEnds) {
  EnterAndStart("Timer");
  // 5.1 s are left here and 4.9 s after the next step, so the two checks stand on either side of
  // the five-second mark.
  mHarness.StepSeconds(54.9);
  EXPECT_FALSE(mTicking->IsPlaying());
  mHarness.StepSeconds(0.2);
  EXPECT_TRUE(mTicking->IsPlaying());
  // The first tick starts at about 5 s left and ends at about 4 s. With 3.4 s left now, the second
  // is still sounding, hence two plays.
  mHarness.StepSeconds(1.5);  // the one-second tick has ended and started again
  EXPECT_TRUE(mTicking->IsPlaying());
  std::size_t lTicks = 0;
  for (const auto& lPlay : mAudio->Plays()) lTicks += lPlay.mSource.Get() == mTicking ? 1 : 0;
  EXPECT_EQ(lTicks, 2u);
}

TEST_F(Countdown, APauseFreezesTimeAndTickingAndUnpausingResumesTheSameTick) {
  EnterAndStart("Timer");
  mHarness.StepSeconds(57.0);
  ASSERT_TRUE(mTicking->IsPlaying());
  // Compared after unpausing: a tick started afresh would add a play, a resumed one does not.
  const std::size_t lPlays = mAudio->Plays().size();
  mHost->PauseGame();
  EXPECT_TRUE(mHost->IsPaused());
  EXPECT_FALSE(mTicking->IsPlaying());
  const float lFrozen = mTimer->TimeLeft();
  mHarness.StepSeconds(10.0);
  EXPECT_FLOAT_EQ(mTimer->TimeLeft(), lFrozen);
  EXPECT_FALSE(mTicking->IsPlaying()) << "the countdown does not restart a paused tick";
  mHost->UnpauseGame();
  EXPECT_TRUE(mTicking->IsPlaying()) << "resumed at once, not on a later frame";
  EXPECT_EQ(mAudio->Plays().size(), lPlays) << "resumed, not played again";
  mHarness.Step();
  EXPECT_LT(mTimer->TimeLeft(), lFrozen);
}

TEST_F(Countdown, TheTimerHeldByTheGameFreezesTheTimeButNotTheTicking) {
  // The usual one-second tick would end just as the last check is made. This one starts at about
  // 55 s and sounds until about 58 s, so it is still playing at 56 s without a new start.
  mTicking->mClip = test::Clip("long tick", 3.0);
  EnterAndStart("Timer");
  mHarness.StepSeconds(55.5);
  ASSERT_TRUE(mTicking->IsPlaying());
  // Holds back the time alone, unlike PauseGame, which silences the ticking as well.
  mTimer->mTimerPaused = true;
  const float lHeld = mTimer->TimeLeft();
  const std::string lLabel = Label();
  mHarness.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(mTimer->TimeLeft(), lHeld);
  EXPECT_EQ(Label(), lLabel);
  EXPECT_TRUE(mTicking->IsPlaying());
  mHost->RestartGame();
  EXPECT_FALSE(mTimer->mTimerPaused);
}

TEST_F(Countdown, ARestartStartsAGameThatIsNotPaused) {
  EnterAndStart("Timer");
  mHarness.StepSeconds(5.0);
  mHost->PauseGame();
  mHost->RestartGame();
  EXPECT_FALSE(mTimer->mIsPaused);
  EXPECT_FLOAT_EQ(mTimer->TimeLeft(), 60.0f);
  // The flag alone would not prove it: the time must also run again after the restart.
  mHarness.Step();
  EXPECT_LT(mTimer->TimeLeft(), 60.0f);
}

// The ticking stops at the end of a game, also when it was paused: a paused tick would otherwise
// sound again when the game is unpaused over its result panel.
struct EndCase {
  bool mWon;
  bool mPausedFirst;
};

void PrintTo(const EndCase& aCase, std::ostream* aOut) {
  *aOut << (aCase.mWon ? "won" : "lost") << (aCase.mPausedFirst ? ", paused" : "");
}

class Endings : public test::GameScene, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Endings, StopTheTickingAndTheMusicAndShowOneResult) {
  // Set before the game is entered and started, so that the start finds music to play.
  mTimer->mClipMusic = test::Clip("music", 30.0);
  EnterAndStart("Timer");
  EXPECT_TRUE(mMusic->IsPlaying());
  EXPECT_TRUE(mMusic->mLoop);
  mHarness.StepSeconds(57.0);
  ASSERT_TRUE(mTicking->IsPlaying());
  if (GetParam().mPausedFirst) mHost->PauseGame();
  EXPECT_TRUE(mMusic->IsPlaying()) << "the music goes on during a pause";
  if (GetParam().mWon) {
    mTimer->GameCompleted();
  } else {
    mTimer->GameOver();
  }
  EXPECT_FALSE(mMusic->IsPlaying());
  // Unpausing is what would bring a paused tick back, so it is done after the end in every case,
  // including those never paused.
  mHost->UnpauseGame();
  EXPECT_FALSE(mTicking->IsPlaying());
  EXPECT_FALSE(mTicking->IsPaused() && mTicking->IsPlaying());
  mHarness.StepSeconds(2.0);
  EXPECT_FALSE(mTicking->IsPlaying());
  EXPECT_FALSE(mHost->IsPaused());
  // A late end of the other kind changes nothing.
  mAudio->ClearPlays();
  if (GetParam().mWon) {
    mTimer->GameOver();
  } else {
    mTimer->GameCompleted();
  }
  EXPECT_EQ(Shown("Completed"), GetParam().mWon);
  EXPECT_EQ(Shown("Over"), !GetParam().mWon);
  // The first ending's sound was cleared above, so an empty list means that the late ending made
  // none.
  EXPECT_TRUE(Effects().empty());
}

INSTANTIATE_TEST_SUITE_P(WinOrLossPausedOrNot, Endings,
                         ::testing::Values(EndCase{true, false}, EndCase{true, true}, EndCase{false, false},
                                           EndCase{false, true}),
                         [](const auto& aInfo) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the text from PrintTo, with its comma and space, cannot
                           // serve.
                           return std::string(aInfo.param.mWon ? "Won" : "Lost") + (aInfo.param.mPausedFirst ? "Paused" : "");
                         });

TEST_F(Countdown, AGameThatIsNotRunningCannotEnd) {
  // Entered but not started, so both endings must be ignored: no panel and no sound.
  Enter("Timer");
  mTimer->GameCompleted();
  mTimer->GameOver();
  EXPECT_FALSE(Shown("Completed"));
  EXPECT_FALSE(Shown("Over"));
  EXPECT_TRUE(Effects().empty());
}

TEST_F(Countdown, ResetStopsTheMusicOfItsGame) {
  mTimer->mClipMusic = test::Clip("music", 30.0);
  EnterAndStart("Timer");
  ASSERT_TRUE(mMusic->IsPlaying());
  mHost->ResetGame();
  EXPECT_FALSE(mMusic->IsPlaying());
  EXPECT_FALSE(mTimer->mIsActive);
}

}  // namespace
