#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "catalogue/VideoListXml.h"
#include "platform/core/Services.h"

namespace app {

// The local list read on a thread of its own from the app's start, so that the catalogue finds it
// read when it first needs it: a real start shows the splash first, and a list of 100,000 entries
// takes about 50 ms to read. Library takes the read at its first frame, waiting for what is left of
// it, so no frame shows a state the list has not decided; a read nobody takes is stopped when the
// engine goes. Nothing writes the list meanwhile: the app holds the data folder alone, and only
// the Library writes its list, after it has taken the read.
class LocalListPreload : public platform::Service {
public:
  // What was at the list's place and what it read as.
  struct Read {
    bool mPresent = false;  // something is there (else: a first run)
    VideoListXml::ReadResult mResult;
  };

  LocalListPreload() = default;
  ~LocalListPreload() override;
  LocalListPreload(const LocalListPreload&) = delete;
  LocalListPreload& operator=(const LocalListPreload&) = delete;

  // Starts reading aFile (as VideoListXml::ReadFile reads it) unless a read was begun already.
  void Begin(const std::filesystem::path& aFile);
  // The read begun for aFile, waited for; nothing when none was begun for that file or it was taken.
  std::optional<Read> Take(const std::filesystem::path& aFile);

private:
  void Stop();

  std::filesystem::path mFile;
  std::future<Read> mRead;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

}  // namespace app
