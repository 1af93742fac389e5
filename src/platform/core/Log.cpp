/*
 * Passes information and error lines through one Write, which echoes them to stderr when that is
 * on and appends them to a list shared by the whole process. Captured and Contains read that list,
 * which grows until ClearCapture.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {
struct LogState {
  std::vector<Log::Line> mLines;
  bool mEcho = true;
};
LogState& State() {
  // Built on first use, so that logging also works from the initialisers of other static objects.
  static LogState lState;
  return lState;
}
void Write(Log::Level aLevel, std::string_view aText) {
  LogState& lState = State();
  if (lState.mEcho) {
    // The precision bounds the text, since a string_view need not end in a zero.
    std::fprintf(stderr, "%s %.*s\n", aLevel == Log::Level::Error ? "[error]" : "[info] ",
                 static_cast<int>(aText.size()), aText.data());
  }
  lState.mLines.push_back({aLevel, std::string(aText)});
}
}  // namespace

void Log::Info(std::string_view aText) { Write(Level::Info, aText); }
void Log::Error(std::string_view aText) { Write(Level::Error, aText); }
const std::vector<Log::Line>& Log::Captured() { return State().mLines; }
void Log::ClearCapture() { State().mLines.clear(); }
void Log::SetEcho(bool aEcho) { State().mEcho = aEcho; }

bool Log::Contains(std::string_view aText, Level aLevel) {
  for (const Line& lLine : State().mLines) {
    if (lLine.mLevel == aLevel && lLine.mText.find(aText) != std::string::npos) return true;
  }
  return false;
}

}  // namespace platform
