/*
 * Appends JSON lines to a trace file that belongs to the current engine's Trace service. The
 * static calls look up the running engine and its service, and reach WriteLine() only while a file
 * is open. Open() has to come first; Close() or a failed write drops the file, after which the
 * Write() calls do nothing until the next Open().
 */
#include "platform/device/Trace.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace platform {

// Owns the C handle, so resetting, replacing or destroying mFile closes the file.
struct Trace::File {
  std::FILE* mHandle = nullptr;
  ~File() {
    if (mHandle != nullptr) std::fclose(mHandle);
  }
};

// Defined here because unique_ptr needs the full File type to delete it, and the header only
// declares it.
Trace::~Trace() = default;

bool Trace::Open(const std::filesystem::path& aFile, std::string& aError) {
  Engine* lEngine = Engine::Current();
  if (lEngine == nullptr) {
    aError = "no engine runs";
    return false;
  }
  auto lFile = std::make_unique<File>();
  lFile->mHandle = std::fopen(aFile.c_str(), "w");
  if (lFile->mHandle == nullptr) {
    aError = aFile.string() + ": cannot be written";
    return false;
  }
  // Replaces, and so closes, an earlier file only once the new one is open; a failed Open() leaves
  // the old trace running.
  Services::Get<Trace>(*lEngine).mFile = std::move(lFile);
  return true;
}

void Trace::Close() {
  if (Engine* lEngine = Engine::Current()) {
    if (Trace* lTrace = Services::Find<Trace>(lEngine)) lTrace->mFile.reset();
  }
}

void Trace::Write(std::string_view aEvent, std::initializer_list<TraceField> aFields) {
  Engine* lEngine = Engine::Current();
  if (Trace* lTrace = Services::Find<Trace>(lEngine); lTrace != nullptr && lTrace->mFile) {
    lTrace->WriteLine(*lEngine, aEvent, aFields.begin(), aFields.end());
  }
}

void Trace::Write(std::string_view aEvent, const std::vector<TraceField>& aFields) {
  Engine* lEngine = Engine::Current();
  if (Trace* lTrace = Services::Find<Trace>(lEngine); lTrace != nullptr && lTrace->mFile) {
    lTrace->WriteLine(*lEngine, aEvent, aFields.data(), aFields.data() + aFields.size());
  }
}

void Trace::WriteLine(Engine& aEngine, std::string_view aEvent, const TraceField* aBegin, const TraceField* aEnd) {
  // The ordered variant keeps insertion order, so frame, time and event lead the line.
  nlohmann::ordered_json lLine;
  lLine["frame"] = aEngine.FrameCount();
  lLine["time"] = aEngine.FrameTime();
  lLine["event"] = std::string(aEvent);
  for (const TraceField* lField = aBegin; lField != aEnd; ++lField) {
    std::visit([&](const auto& aValue) { lLine[lField->mName] = aValue; }, lField->mValue);
  }
  // Texts from outside (server addresses, file names) may hold bytes that are not UTF-8.
  std::string lText = lLine.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  lText += '\n';
  // Flushed a line at a time, so that a run that is killed leaves every line it wrote.
  if (std::fwrite(lText.data(), 1, lText.size(), mFile->mHandle) != lText.size() || std::fflush(mFile->mHandle) != 0) {
    Log::Error("Trace.Write(): the trace file cannot be written; tracing stops");
    mFile.reset();
  }
}

}  // namespace platform
