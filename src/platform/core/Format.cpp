/*
 * Turns a float into text with std::to_chars, which ignores the locale and writes no terminating
 * zero, after spelling NaN and the infinities itself.
 */
#include "platform/core/Format.h"

#include <charconv>
#include <cmath>

namespace platform {

std::string FormatFloat(float aValue) {
  if (std::isnan(aValue)) return "NaN";
  if (std::isinf(aValue)) return aValue > 0 ? "Infinity" : "-Infinity";
  char lBuffer[32];
  auto [lEnd, lError] = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), aValue);
  if (lError != std::errc()) return "0";
  return std::string(lBuffer, lEnd);
}

}  // namespace platform
