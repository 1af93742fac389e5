#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"

namespace platform {

// One named value of a trace line.
struct TraceField {
  // A list of named numbers, written as [["E02", 12], ["E03", 7]].
  using Pairs = std::vector<std::pair<std::string, std::int64_t>>;
  using Value = std::variant<std::string, std::int64_t, double, bool, Pairs>;
  TraceField(std::string aName, std::string aValue) : mName(std::move(aName)), mValue(std::move(aValue)) {}
  TraceField(std::string aName, const char* aValue) : mName(std::move(aName)), mValue(std::string(aValue)) {}
  TraceField(std::string aName, std::string_view aValue) : mName(std::move(aName)), mValue(std::string(aValue)) {}
  TraceField(std::string aName, int aValue) : mName(std::move(aName)), mValue(static_cast<std::int64_t>(aValue)) {}
  TraceField(std::string aName, std::int64_t aValue) : mName(std::move(aName)), mValue(aValue) {}
  TraceField(std::string aName, double aValue) : mName(std::move(aName)), mValue(aValue) {}
  TraceField(std::string aName, float aValue) : mName(std::move(aName)), mValue(static_cast<double>(aValue)) {}
  TraceField(std::string aName, bool aValue) : mName(std::move(aName)), mValue(aValue) {}
  TraceField(std::string aName, Pairs aValue) : mName(std::move(aName)), mValue(std::move(aValue)) {}
  std::string mName;
  Value mValue;
};

// What happened, for automation and end-to-end tests: one JSON object a line,
//   {"frame": 12, "time": 0.2, "event": "state", "state": "Video"}
//   {"frame": 80, "time": 1.3, "event": "quiz", "quiz": "answer", "index": 1, "correct": true}
// What happened within a kind of event goes in a field named as the event. Fields never use the
// names frame, time and event.
// written to the file given by --trace. Separate from the log, which stays as the system's own.
// Without an open file every call does nothing, so system code traces unconditionally.
class Trace : public Service {
public:
  ~Trace() override;

  // Opens (truncates) aFile for the current engine; false with aError when it cannot be written.
  static bool Open(const std::filesystem::path& aFile, std::string& aError);
  static void Close();
  // Writes one line with the current engine's frame and frame time.
  static void Write(std::string_view aEvent, std::initializer_list<TraceField> aFields = {});
  static void Write(std::string_view aEvent, const std::vector<TraceField>& aFields);

private:
  struct File;
  void WriteLine(Engine& aEngine, std::string_view aEvent, const TraceField* aBegin, const TraceField* aEnd);

  std::unique_ptr<File> mFile;
};

}  // namespace platform
