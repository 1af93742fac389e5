#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "games/SortingGame.h"

namespace app {

// Money through life: what money means to Mum at 29, to Dad at 40 and to Grandma at 68. The player
// taps every answer that fits the person at that age; the age is shown in mTextAge. Three wrong taps
// lose; Grandma's last answer wins after the pause.
class Game11 : public SortingGame<Game11> {
public:
  enum class GameState { Anya = 0, Apa = 1, Nagyi = 2 };

  std::vector<platform::Ref<GameAnswer>> mAllAnswers;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersAnya;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersApa;
  std::vector<platform::Ref<GameAnswer>> mValidAnswersNagyi;
  GameState mState = GameState::Anya;
  int mValidAnswerCount = 0;
  int mBadAnswerCount = 0;
  platform::Ref<platform::Text> mTextAge;
  platform::Ref<platform::SceneObject> mImageAnya;
  platform::Ref<platform::SceneObject> mImageApa;
  platform::Ref<platform::SceneObject> mImageNagyi;
  platform::Ref<platform::SceneObject> mImageApaSmall;
  platform::Ref<platform::SceneObject> mImageNagyiSmall;
  platform::Ref<platform::SceneObject> mImageAnyaIndicator;
  platform::Ref<platform::SceneObject> mImageApaIndicator;
  platform::Ref<platform::SceneObject> mImageNagyiIndicator;
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;
  std::shared_ptr<platform::AudioClip> mClipBadAnswer;
  std::shared_ptr<platform::AudioClip> mClipAnswersFound;

  static const SortingRules<Game11>& Rules();
  static void Describe(platform::TypeBuilder<Game11>& aType);
};

constexpr std::array<std::string_view, 3> EnumNamesOf(Game11::GameState) { return {"Anya", "Apa", "Nagyi"}; }

}  // namespace app
