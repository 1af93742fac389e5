/*
 * Supplies the shared sorting game with three people in turn, each with an answer list, an age
 * label and a set of pictures, and registers those fields.
 */
#include "games/Game11.h"

namespace app {

const SortingRules<Game11>& Game11::Rules() {
  using S = GameState;
  // Slots line up by target, so while Apa is shown the label reads 40, with Apa's large picture
  // and indicator and the small one of Nagyi, who is still to come. mPause is not named here, so
  // it keeps the default from SortingRules.
  static const SortingRules<Game11> kRules{
      .mValidAnswers = {&Game11::mValidAnswersAnya, &Game11::mValidAnswersApa, &Game11::mValidAnswersNagyi},
      .mNextTargets = {"SetStateApa", "SetStateNagyi"},
      .mVisuals = {{&Game11::mImageAnya, ShownIn(S::Anya)},
                   {&Game11::mImageApa, ShownIn(S::Apa)},
                   {&Game11::mImageNagyi, ShownIn(S::Nagyi)},
                   {&Game11::mImageApaSmall, ShownIn(S::Anya)},
                   {&Game11::mImageNagyiSmall, ShownIn(S::Anya, S::Apa)},
                   {&Game11::mImageAnyaIndicator, ShownIn(S::Anya)},
                   {&Game11::mImageApaIndicator, ShownIn(S::Apa)},
                   {&Game11::mImageNagyiIndicator, ShownIn(S::Nagyi)}},
      .mCompletesAfterPause = true,
      .mTargetLabel = &Game11::mTextAge,
      .mTargetLabels = {"29", "40", "68"},
  };
  return kRules;
}

void Game11::Describe(platform::TypeBuilder<Game11>& aType) {
  DescribeBoard(aType);
  MT_FIELD(aType, mValidAnswersAnya);
  MT_FIELD(aType, mValidAnswersApa);
  MT_FIELD(aType, mValidAnswersNagyi);
  DescribeProgress(aType);
  MT_FIELD(aType, mTextAge);
  MT_FIELD(aType, mImageAnya);
  MT_FIELD(aType, mImageApa);
  MT_FIELD(aType, mImageNagyi);
  MT_FIELD(aType, mImageApaSmall);
  MT_FIELD(aType, mImageNagyiSmall);
  MT_FIELD(aType, mImageAnyaIndicator);
  MT_FIELD(aType, mImageApaIndicator);
  MT_FIELD(aType, mImageNagyiIndicator);
  DescribeClipsAndTargets(aType);
}

MT_COMPONENT(Game11)

}  // namespace app
