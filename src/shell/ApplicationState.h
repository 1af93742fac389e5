/*
 * Numbers the screens and names them; the names must keep the order of the numbers.
 */
#pragma once

#include <array>
#include <string_view>

namespace app {

// The app's screens.
enum class ApplicationState { Library = 0, Video = 1, Game = 2, Quiz = 3, Info = 4 };

constexpr std::array<std::string_view, 5> EnumNamesOf(ApplicationState) {
  return {"Library", "Video", "Game", "Quiz", "Info"};
}

}  // namespace app
