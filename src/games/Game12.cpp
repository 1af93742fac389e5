/*
 * Describes a three-stage sorting game as one table of answers, step names and pictures per stage,
 * which the SortingGame base works from, and lists the fields for the type description. No tap or
 * score is handled here.
 */
#include "games/Game12.h"

namespace app {

const SortingRules<Game12>& Game12::Rules() {
  using S = GameState;
  // Built once and shared by all Game12 objects, hence member pointers. Answer lists stand in
  // GameState order; two step names serve three states, as Car has no next.
  static const SortingRules<Game12> kRules{
      .mValidAnswers = {&Game12::mValidAnswersDini, &Game12::mValidAnswersHouse, &Game12::mValidAnswersCar},
      .mNextTargets = {"SetStateHouse", "SetStateCar"},
      .mVisuals = {{&Game12::mImageDini, ShownIn(S::Dini)},
                   {&Game12::mImageHouse, ShownIn(S::House)},
                   {&Game12::mImageCar, ShownIn(S::Car)},
                   {&Game12::mImageHouseSmall, ShownIn(S::Dini)},
                   {&Game12::mImageCarSmall, ShownIn(S::Dini, S::House)},
                   {&Game12::mUpcoming, ShownIn(S::Dini, S::House)}},
      .mCompletesAfterPause = true,
  };
  return kRules;
}

void Game12::Describe(platform::TypeBuilder<Game12>& aType) {
  DescribeBoard(aType);
  MT_FIELD(aType, mValidAnswersDini);
  MT_FIELD(aType, mValidAnswersHouse);
  MT_FIELD(aType, mValidAnswersCar);
  DescribeProgress(aType);
  MT_FIELD(aType, mImageDini);
  MT_FIELD(aType, mImageHouse);
  MT_FIELD(aType, mImageCar);
  MT_FIELD(aType, mImageHouseSmall);
  MT_FIELD(aType, mImageCarSmall);
  MT_FIELD(aType, mUpcoming);
  DescribeClipsAndTargets(aType);
}

MT_COMPONENT(Game12)

}  // namespace app
