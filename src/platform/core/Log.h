#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The engine log: information and error lines, written to stderr and kept in a capture that tests read.
class Log {
public:
  enum class Level { Info, Error };
  struct Line {
    Level mLevel;
    std::string mText;
  };

  static void Info(std::string_view aText);
  static void Error(std::string_view aText);

  // Lines written since the last ClearCapture(), oldest first.
  static const std::vector<Line>& Captured();
  static void ClearCapture();
  static bool Contains(std::string_view aText, Level aLevel);
  static bool ContainsInfo(std::string_view aText) { return Contains(aText, Level::Info); }
  static bool ContainsError(std::string_view aText) { return Contains(aText, Level::Error); }

  // Stops or resumes the copy to stderr (tests that expect many errors keep their output short).
  static void SetEcho(bool aEcho);
};

}  // namespace platform
