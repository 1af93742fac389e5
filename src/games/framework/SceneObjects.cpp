/*
 * Switches a group of scene objects in list order, sparing callers a null check per entry.
 */
#include "games/framework/SceneObjects.h"

#include "platform/core/SceneObject.h"

namespace app {

void SetActiveAll(const std::vector<platform::Ref<platform::SceneObject>>& aObjects, bool aShown) {
  for (const auto& lObject : aObjects) {
    if (lObject) lObject->SetActive(aShown);
  }
}

}  // namespace app
