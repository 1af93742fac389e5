#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "games/SortingGame.h"

namespace app {

// Big purchases: the player taps every answer that fits Dini (what a small, everyday purchase is),
// then a house, then a car (what a big purchase needs: saving up, a loan, insurance). Three wrong taps
// lose; the car's last answer wins after the pause.
class Game12 : public SortingGame<Game12> {
public:
  enum class GameState { Dini = 0, House = 1, Car = 2 };

  std::vector<platform::Ref<GameAnswer>> mAllAnswers;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersDini;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersHouse;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersCar;
  GameState mState = GameState::Dini;
  int mValidAnswerCount = 0;
  int mBadAnswerCount = 0;
  platform::Ref<platform::SceneObject> mImageDini;
  platform::Ref<platform::SceneObject> mImageHouse;
  platform::Ref<platform::SceneObject> mImageCar;
  platform::Ref<platform::SceneObject> mImageHouseSmall;
  platform::Ref<platform::SceneObject> mImageCarSmall;
  // The row of who comes next, with its word: shown while someone does.
  platform::Ref<platform::SceneObject> mUpcoming;
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;
  std::shared_ptr<platform::AudioClip> mClipBadAnswer;
  std::shared_ptr<platform::AudioClip> mClipAnswersFound;

  static const SortingRules<Game12>& Rules();
  static void Describe(platform::TypeBuilder<Game12>& aType);
};

constexpr std::array<std::string_view, 3> EnumNamesOf(Game12::GameState) { return {"Dini", "House", "Car"}; }

}  // namespace app
