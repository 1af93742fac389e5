/*
 * Configures the shared sorting game for three banks in turn, with a clip for each and a time
 * penalty for wrong taps.
 */
#include "games/Game08.h"

namespace app {

const SortingRules<Game08>& Game08::Rules() {
  using S = GameState;
  // The penalty is a member pointer, not a number, so the instance's own value counts, 10 by
  // default. The clips follow the order of the answer lists: the second, game08_national, belongs
  // to mValidAnswersNational.
  static const SortingRules<Game08> kRules{
      .mValidAnswers = {&Game08::mValidAnswersEu, &Game08::mValidAnswersNational, &Game08::mValidAnswersCommercial},
      .mNextTargets = {"SetStateNational", "SetStateCommercial"},
      .mVisuals = {{&Game08::mRootEuBank, ShownIn(S::EuBank)},
                   {&Game08::mRootMnb, ShownIn(S::NationalBank)},
                   {&Game08::mRootCommercialBank, ShownIn(S::CommercialBank)}},
      .mPause = 4.0f,
      .mCompletesAfterPause = true,
      .mWrongAnswerPenalty = &Game08::mWrongAnswerPenalty,
      .mHoldsTimerInPause = true,
      .mAnimation = &Game08::mAnimation,
      .mCompletedClips = {"game08_eu", "game08_national", "game08_commercial"},
  };
  return kRules;
}

void Game08::Describe(platform::TypeBuilder<Game08>& aType) {
  DescribeBoard(aType);
  MT_FIELD(aType, mValidAnswersEu);
  MT_FIELD(aType, mValidAnswersNational);
  MT_FIELD(aType, mValidAnswersCommercial);
  DescribeProgress(aType);
  MT_FIELD(aType, mWrongAnswerPenalty);
  MT_FIELD(aType, mRootEuBank);
  MT_FIELD(aType, mRootMnb);
  MT_FIELD(aType, mRootCommercialBank);
  DescribeClipsAndTargets(aType);
}

MT_COMPONENT(Game08)

}  // namespace app
