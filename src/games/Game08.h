#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "games/SortingGame.h"

namespace app {

// What banks do: the player taps the jobs of the bank shown, first the central bank of a group of
// countries, then the country's own central bank, then a high-street bank. Each completed bank plays
// its animation clip ("game08_eu", "game08_national", "game08_commercial") while the countdown waits;
// a wrong tap costs mWrongAnswerPenalty seconds of the time limit.
class Game08 : public SortingGame<Game08> {
  platform::Ref<platform::Animation> mAnimation;  // the object's own, found at OnCreate

public:
  enum class GameState { EuBank = 0, NationalBank = 1, CommercialBank = 2 };

  std::vector<platform::Ref<GameAnswer>> mAllAnswers;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersEu;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersNational;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersCommercial;
  GameState mState = GameState::EuBank;
  int mValidAnswerCount = 0;
  float mWrongAnswerPenalty = 10.0f;
  platform::Ref<platform::SceneObject> mRootEuBank;
  platform::Ref<platform::SceneObject> mRootMnb;
  platform::Ref<platform::SceneObject> mRootCommercialBank;
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;
  std::shared_ptr<platform::AudioClip> mClipBadAnswer;
  std::shared_ptr<platform::AudioClip> mClipAnswersFound;

  static const SortingRules<Game08>& Rules();
  static void Describe(platform::TypeBuilder<Game08>& aType);
};

constexpr std::array<std::string_view, 3> EnumNamesOf(Game08::GameState) {
  return {"EuBank", "NationalBank", "CommercialBank"};
}

}  // namespace app
