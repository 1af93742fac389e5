#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace app {

// Makes every object of aObjects active (aShown) or inactive; missing ones are skipped.
void SetActiveAll(const std::vector<platform::Ref<platform::SceneObject>>& aObjects, bool aShown);

}  // namespace app
