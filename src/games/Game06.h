#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "games/SortingGame.h"

namespace app {

// Needs and wants: from one board of needs and wants the player picks Dad's needs, then Mum's, then
// Ruvi's. Three wrong taps lose; the last of Ruvi's needs wins at once.
class Game06 : public SortingGame<Game06> {
public:
  enum class GameState { Apa = 0, Anya = 1, Ruvi = 2 };

  std::vector<platform::Ref<GameAnswer>> mAllAnswers;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersApa;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersAnya;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersRuvi;
  GameState mState = GameState::Apa;
  int mValidAnswerCount = 0;
  int mBadAnswerCount = 0;
  platform::Ref<platform::SceneObject> mImageApa;
  platform::Ref<platform::SceneObject> mImageAnya;
  platform::Ref<platform::SceneObject> mImageAnyaSmall;
  platform::Ref<platform::SceneObject> mImageRuvi;
  platform::Ref<platform::SceneObject> mImageRuviSmall;
  // The row of who comes next, with its word: shown while someone does.
  platform::Ref<platform::SceneObject> mUpcoming;
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;
  std::shared_ptr<platform::AudioClip> mClipBadAnswer;
  std::shared_ptr<platform::AudioClip> mClipAnswersFound;

  static const SortingRules<Game06>& Rules();
  static void Describe(platform::TypeBuilder<Game06>& aType);
};

constexpr std::array<std::string_view, 3> EnumNamesOf(Game06::GameState) { return {"Apa", "Anya", "Ruvi"}; }

}  // namespace app
