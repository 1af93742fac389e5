/*
 * Supplies the data that the shared sorting game runs on for three people in turn: whose answers
 * are valid, what leads on to the next person and which pictures each state shows. Describe
 * publishes the fields.
 */
#include "games/Game06.h"

namespace app {

const SortingRules<Game06>& Game06::Rules() {
  using S = GameState;
  // Built on the first call and shared by all instances, which works because it holds member
  // pointers, not objects. The answer lists follow the order of GameState; two next targets serve
  // three states, as nobody follows Ruvi.
  static const SortingRules<Game06> kRules{
      .mValidAnswers = {&Game06::mValidAnswersApa, &Game06::mValidAnswersAnya, &Game06::mValidAnswersRuvi},
      .mNextTargets = {"SetStateAnya", "SetStateRuvi"},
      .mVisuals = {{&Game06::mImageApa, ShownIn(S::Apa)},
                   {&Game06::mImageAnya, ShownIn(S::Anya)},
                   {&Game06::mImageRuvi, ShownIn(S::Ruvi)},
                   {&Game06::mImageAnyaSmall, ShownIn(S::Apa)},
                   {&Game06::mImageRuviSmall, ShownIn(S::Apa, S::Anya)},
                   {&Game06::mUpcoming, ShownIn(S::Apa, S::Anya)}},
  };
  return kRules;
}

void Game06::Describe(platform::TypeBuilder<Game06>& aType) {
  DescribeBoard(aType);
  MT_FIELD(aType, mValidAnswersApa);
  MT_FIELD(aType, mValidAnswersAnya);
  MT_FIELD(aType, mValidAnswersRuvi);
  DescribeProgress(aType);
  MT_FIELD(aType, mImageApa);
  MT_FIELD(aType, mImageAnya);
  MT_FIELD(aType, mImageAnyaSmall);
  MT_FIELD(aType, mImageRuvi);
  MT_FIELD(aType, mImageRuviSmall);
  MT_FIELD(aType, mUpcoming);
  DescribeClipsAndTargets(aType);
}

MT_COMPONENT(Game06)

}  // namespace app
