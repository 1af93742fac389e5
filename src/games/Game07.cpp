/*
 * Sets up the shared sorting game as three targets, each with its own root, answer list and
 * progress picture, and registers those fields.
 */
#include "games/Game07.h"

namespace app {

// Position ties the lists together: slot 0 is Anya in the enum, the answer lists and mProgress, so
// Anya's answers go with mImageMachine. Moving an entry in one list alone would pair it with
// another person's picture.
const SortingRules<Game07>& Game07::Rules() {
  using S = GameState;
  // The lists are declared Apa, Anya, Ruvi; play starts with Anya, and each target uses its own list.
  static const SortingRules<Game07> kRules{
      .mValidAnswers = {&Game07::mValidAnswersAnya, &Game07::mValidAnswersApa, &Game07::mValidAnswersRuvi},
      .mNextTargets = {"SetStateApa", "SetStateRuvi"},
      .mVisuals = {{&Game07::mRootApa, ShownIn(S::Apa)}, {&Game07::mRootAnya, ShownIn(S::Anya)}, {&Game07::mRootRuvi, ShownIn(S::Ruvi)}},
      .mProgress = {&Game07::mImageMachine, &Game07::mImageHouse, &Game07::mImageDiploma},
  };
  return kRules;
}

void Game07::Describe(platform::TypeBuilder<Game07>& aType) {
  DescribeBoard(aType);
  MT_FIELD(aType, mValidAnswersApa);
  MT_FIELD(aType, mValidAnswersAnya);
  MT_FIELD(aType, mValidAnswersRuvi);
  DescribeProgress(aType);
  MT_FIELD(aType, mRootAnya);
  MT_FIELD(aType, mImageMachine);
  MT_FIELD(aType, mRootApa);
  MT_FIELD(aType, mImageHouse);
  MT_FIELD(aType, mRootRuvi);
  MT_FIELD(aType, mImageDiploma);
  DescribeClipsAndTargets(aType);
}

MT_COMPONENT(Game07)

}  // namespace app
