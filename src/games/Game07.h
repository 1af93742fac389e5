#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "games/SortingGame.h"

namespace app {

// Saving for a goal: Mum saves for a sewing machine, Dad for a house, Ruvi for a diploma. Each good
// way to save that the player taps fills the goal's picture a little more. Three wrong taps lose; the
// last of Ruvi's answers wins at once.
class Game07 : public SortingGame<Game07> {
public:
  enum class GameState { Anya = 0, Apa = 1, Ruvi = 2 };

  std::vector<platform::Ref<GameAnswer>> mAllAnswers;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersApa;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersAnya;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersRuvi;
  GameState mState = GameState::Anya;
  int mValidAnswerCount = 0;
  int mBadAnswerCount = 0;
  platform::Ref<platform::SceneObject> mRootAnya;
  platform::Ref<platform::Image> mImageMachine;  // fills up with Mum's answers found
  platform::Ref<platform::SceneObject> mRootApa;
  platform::Ref<platform::Image> mImageHouse;  // with Dad's
  platform::Ref<platform::SceneObject> mRootRuvi;
  platform::Ref<platform::Image> mImageDiploma;  // with Ruvi's
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;
  std::shared_ptr<platform::AudioClip> mClipBadAnswer;
  std::shared_ptr<platform::AudioClip> mClipAnswersFound;

  static const SortingRules<Game07>& Rules();
  static void Describe(platform::TypeBuilder<Game07>& aType);
};

constexpr std::array<std::string_view, 3> EnumNamesOf(Game07::GameState) { return {"Anya", "Apa", "Ruvi"}; }

}  // namespace app
