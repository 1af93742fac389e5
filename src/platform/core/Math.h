#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;

// An RGBA colour, each channel 0..1.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform
