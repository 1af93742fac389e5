#pragma once

#include <string>

namespace platform {

// A float in its shortest decimal text that reads back to the same value ("100", "0.15", "-2.5").
std::string FormatFloat(float aValue);
// "True" or "False".
inline std::string FormatBool(bool aValue) { return aValue ? "True" : "False"; }

}  // namespace platform
