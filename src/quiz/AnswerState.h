#pragma once

#include <array>
#include <string_view>

namespace app {

// The display state of one quiz answer (QuizAnswer), shared by the episode quiz and the in-game quiz.
enum class AnswerState {
  Normal = 0,     // open for choosing
  Correct = 1,    // chosen, and right
  Incorrect = 2,  // chosen, and wrong
  Inactive = 3,   // another answer was chosen
};

constexpr std::array<std::string_view, 4> EnumNamesOf(AnswerState) { return {"Normal", "Correct", "Incorrect", "Inactive"}; }

}  // namespace app
