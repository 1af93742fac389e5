// QuizAnswer: what each display state shows and whether the answer can still be chosen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "quiz/QuizAnswer.h"
#include "support/Harness.h"

namespace {

// Loads an answer with its markers, label and button from a small scene, then checks what each
// state shows and whether the button still takes a choice. The parameterized test reaches the
// state under test from each of the four states in turn, so one case covers four transitions. The
// last test loads an answer with a label only. Paths in the component's fields start at the
// answer's own object, and "." is that object itself.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Answer", "components": [{"type": "Button"}, {"type": "QuizAnswer", "mAnswerCorrect": "Right",
     "mAnswerIncorrect": "Wrong", "mAnswerInactive": "Grey", "mTextAnswer": "Text", "mButton": "."}],
   "children": [{"name": "Right", "active": false}, {"name": "Wrong", "active": false}, {"name": "Grey", "active": false},
                {"name": "Text", "components": [{"type": "Text", "mText": "A coin"}]}]}]}]})";

// The expected active flag of each child after the switch, with mChoosable for the button. The
// label is hidden in the Correct and Incorrect states, where a marker takes its place, and stays
// beside the grey marker.
struct StateCase {
  app::AnswerState mState;
  bool mRight;
  bool mWrong;
  bool mGrey;
  bool mText;
  bool mChoosable;
};

// The enum value is used as the index into its name table, so a failure message names the state
// instead of printing the bytes of the case.
void PrintTo(const StateCase& aCase, std::ostream* aOut) { *aOut << EnumNamesOf(aCase.mState)[static_cast<std::size_t>(aCase.mState)]; }

class QuizAnswerStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(QuizAnswerStates, ShowItsMarkerAndLockTheAnswerOnceChosen) {
  test::Harness lHarness;
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(kScene, &lErrors)) << lErrors;
  auto* lAnswer = lHarness.Find("/Canvas/Answer")->GetComponent<app::QuizAnswer>();
  // From every other state, so that nothing left over from the previous state passes for this one.
  for (app::AnswerState lFrom : {app::AnswerState::Normal, app::AnswerState::Correct, app::AnswerState::Incorrect,
                                 app::AnswerState::Inactive}) {
    // The list includes the tested state itself, so setting the same state twice is covered too:
    // Correct after Correct must still show the right marker alone.
    lAnswer->SetState(lFrom);
    lAnswer->SetState(GetParam().mState);
    EXPECT_EQ(lAnswer->mState, GetParam().mState);
    EXPECT_EQ(lHarness.Find("/Canvas/Answer/Right")->IsActiveSelf(), GetParam().mRight);
    EXPECT_EQ(lHarness.Find("/Canvas/Answer/Wrong")->IsActiveSelf(), GetParam().mWrong);
    EXPECT_EQ(lHarness.Find("/Canvas/Answer/Grey")->IsActiveSelf(), GetParam().mGrey);
    EXPECT_EQ(lHarness.Find("/Canvas/Answer/Text")->IsActiveSelf(), GetParam().mText);
    EXPECT_EQ(lAnswer->mButton->Interactable(), GetParam().mChoosable);
  }
}

using S = app::AnswerState;
// Normal is the one state that leaves the button interactable; an answer greyed out because
// another was chosen is locked as well.
INSTANTIATE_TEST_SUITE_P(EveryState, QuizAnswerStates,
                         ::testing::Values(StateCase{S::Normal, false, false, false, true, true},
                                           StateCase{S::Correct, true, false, false, false, false},
                                           StateCase{S::Incorrect, false, true, false, false, false},
                                           StateCase{S::Inactive, false, false, true, true, false}));

TEST(QuizAnswer, SetTextWritesTheLabelAndTheStateReadsByNameFromScenes) {
  test::Harness lHarness;
  std::string lErrors;
  // Only mTextAnswer is given here, which leaves the three markers and the button unset for the
  // state change further down.
  ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Answer", "components": [{"type": "QuizAnswer", "mState": "Inactive",
      "mTextAnswer": "Text"}], "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]})", &lErrors)) << lErrors;
  auto* lAnswer = lHarness.Find("/Answer")->GetComponent<app::QuizAnswer>();
  EXPECT_EQ(lAnswer->mState, app::AnswerState::Inactive);
  lAnswer->SetText("A banknote");
  EXPECT_EQ(lHarness.Find("/Answer/Text")->GetComponent<platform::Text>()->GetText(), "A banknote");
  // The markers and the control are the scene's to give; an answer without them only shows its text.
  lAnswer->SetState(app::AnswerState::Correct);
  // The label goes away for Correct even though there is no marker to show instead, and the unset
  // references must not log an error.
  EXPECT_FALSE(lHarness.Find("/Answer/Text")->IsActiveSelf());
  EXPECT_EQ(lHarness.ErrorCount(), 0u) << lHarness.LogText();
}

}  // namespace
