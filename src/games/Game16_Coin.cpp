/*
 * Describes the coin's own value on top of its drag base.
 */
#include "games/Game16_Coin.h"

#include "platform/scene/Describe.h"

namespace app {

void Game16_Coin::Describe(platform::TypeBuilder<Game16_Coin>& aType) {
  aType.Base<DragAndDrop>();
  MT_FIELD(aType, mValue);
}

MT_COMPONENT(Game16_Coin)

}  // namespace app
