#pragma once

#include "games/framework/DragAndDrop.h"

namespace app {

// A coin of the shop game: a piece of our own money with its value, dragged onto the counter.
class Game16_Coin : public DragAndDrop {
public:
  int mValue = 1;

  static void Describe(platform::TypeBuilder<Game16_Coin>& aType);
};

}  // namespace app
