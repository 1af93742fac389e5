#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/VideoList.h"

namespace app {

// Writes a video list to its file on a thread of its own, so that no frame waits for the disk or
// for the document of a long list (100,000 entries: 14 MB, written and flushed in about 30 ms).
// The caller hands over the whole list once, then only the entries it changed: a copy of a long
// list would cost the frame as much as the write. Saves asked for while one is written are written
// together, once. Each save is written with VideoListXml::WriteFile (a temporary file, flushed,
// renamed), so the file is whole after a kill at any moment; it may lag behind the last save by the
// time of one write.
class ListWriter {
public:
  // aOk: the file on disk holds the list as it was when the save was asked for (or later); aError
  // says why not. Called by Poll or Wait, on their caller's thread.
  using Done = std::function<void(bool aOk, const std::string& aError)>;

  ListWriter() = default;
  // Writes what is asked for still, then ends the thread; callbacks not polled yet are dropped.
  ~ListWriter();
  ListWriter(const ListWriter&) = delete;
  ListWriter& operator=(const ListWriter&) = delete;

  // The list is aList from now on: copied whole (its length or its entries changed throughout).
  void SaveWhole(const std::filesystem::path& aFile, const VideoList& aList, Done aDone = nullptr);
  // Entry aIndex is now aEntry; the length of the list is what the last SaveWhole gave.
  void SaveEntry(std::size_t aIndex, const VideoData& aEntry, Done aDone = nullptr);
  // aDone once every save asked for before is written, with the result of the last write.
  void AfterSaves(Done aDone);
  // Runs the callbacks of the saves written since the last call, in the order they were asked for.
  void Poll();
  // Blocks until every save asked for is written, then polls.
  void Wait();
  // Something asked for is not written yet, or its callback not polled.
  bool Busy();

private:
  struct Pending {
    std::optional<std::filesystem::path> mFile;
    std::optional<VideoList> mWhole;
    std::vector<std::pair<std::size_t, VideoData>> mEntries;
    std::vector<Done> mDone;
    bool Empty() const { return !mFile && !mWhole && mEntries.empty() && mDone.empty(); }
  };
  void Ask(Pending aAsk);
  void Run();

  std::mutex mMutex;
  std::condition_variable mChanged;
  Pending mPending;                                            // asked for, not taken by the thread yet
  bool mWriting = false;                                       // the thread writes a save now
  bool mStopping = false;
  std::vector<std::pair<Done, std::pair<bool, std::string>>> mWritten;  // callbacks with their results
  std::thread mThread;
  // The thread's own: the list as the file should hold it.
  std::filesystem::path mFile;
  VideoList mList;
  bool mLastOk = true;
  std::string mLastError;
};

}  // namespace app
