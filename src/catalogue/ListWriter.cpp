/*
 * Passes saves from the caller to one worker thread and brings their results back. Calls merge
 * into mPending under mMutex; Run takes the whole batch, applies it to its own mList, writes
 * without holding the lock and queues the callbacks in mWritten for Poll. Since mFile, mList and
 * the last result belong to Run alone, they need no lock. SaveWhole has to come before SaveEntry,
 * which replaces an entry by its index in that list.
 */
#include "catalogue/ListWriter.h"

#include "catalogue/VideoListXml.h"

namespace app {

ListWriter::~ListWriter() {
  {
    std::lock_guard lLock(mMutex);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    mStopping = true;
  }
  mChanged.notify_all();
  if (mThread.joinable()) mThread.join();
}

void ListWriter::SaveWhole(const std::filesystem::path& aFile, const VideoList& aList, Done aDone) {
  Pending lAsk;
  lAsk.mFile = aFile;
  lAsk.mWhole = aList;
  if (aDone) lAsk.mDone.push_back(std::move(aDone));
  Ask(std::move(lAsk));
}

void ListWriter::SaveEntry(std::size_t aIndex, const VideoData& aEntry, Done aDone) {
  Pending lAsk;
  lAsk.mEntries.emplace_back(aIndex, aEntry);
  if (aDone) lAsk.mDone.push_back(std::move(aDone));
  Ask(std::move(lAsk));
}

void ListWriter::AfterSaves(Done aDone) {
  Pending lAsk;
  lAsk.mDone.push_back(std::move(aDone));
  Ask(std::move(lAsk));
}

void ListWriter::Ask(Pending aAsk) {
  {
    std::lock_guard lLock(mMutex);
    if (aAsk.mFile) mPending.mFile = std::move(aAsk.mFile);
    if (aAsk.mWhole) {
      // A whole list makes the entries changed before it moot.
      mPending.mWhole = std::move(aAsk.mWhole);
      mPending.mEntries.clear();
    }
    // Kept in the order asked for: of two changes to one index, the later is applied last and
    // wins.
    for (auto& lEntry : aAsk.mEntries) mPending.mEntries.push_back(std::move(lEntry));
    for (Done& lDone : aAsk.mDone) mPending.mDone.push_back(std::move(lDone));
    if (!mPending.mDone.empty() || mPending.mWhole || !mPending.mEntries.empty()) {
      // Every save is written, with or without a callback: one without is given an empty one.
      if (aAsk.mDone.empty()) mPending.mDone.push_back(nullptr);
    }
    if (!mThread.joinable()) mThread = std::thread(&ListWriter::Run, this);
  }
  mChanged.notify_all();
}

void ListWriter::Run() {
  std::unique_lock lLock(mMutex);
  for (;;) {
    mChanged.wait(lLock, [&] { return mStopping || !mPending.Empty(); });
    if (mPending.Empty()) return;  // stopping, and everything asked for is written
    Pending lTaken = std::move(mPending);
    mPending = Pending{};
    // Set before unlocking: mPending is empty from here on, and Wait would otherwise take the
    // batch for written.
    mWriting = true;
    lLock.unlock();
    if (lTaken.mFile) mFile = std::move(*lTaken.mFile);
    if (lTaken.mWhole) mList = std::move(*lTaken.mWhole);
    bool lOk = true;
    std::string lError;
    if (!lTaken.mWhole && lTaken.mEntries.empty()) {
      // Only callbacks: what they wait for was written by the last write.
      lOk = mLastOk;
      lError = mLastError;
    } else {
      for (auto& [lIndex, lEntry] : lTaken.mEntries) {
        if (lIndex < mList.videos.size()) {
          mList.videos[lIndex] = std::move(lEntry);
        } else {
          // One index out of range keeps the whole batch from being written. The message counts
          // from 1: index 5 in a list of 5 is reported as entry 6.
          lOk = false;
          lError = "entry " + std::to_string(lIndex + 1) + " is not in the list of " + std::to_string(mList.videos.size());
        }
      }
      if (lOk) lOk = VideoListXml::WriteFile(mList, mFile, lError);
      mLastOk = lOk;
      mLastError = lError;
    }
    lLock.lock();
    mWriting = false;
    for (Done& lDone : lTaken.mDone) mWritten.emplace_back(std::move(lDone), std::make_pair(lOk, lError));
    mChanged.notify_all();
  }
}

void ListWriter::Poll() {
  std::vector<std::pair<Done, std::pair<bool, std::string>>> lWritten;
  {
    std::lock_guard lLock(mMutex);
    // Taken out under the lock but run after it is released, so a callback may ask for another
    // save without a deadlock.
    lWritten.swap(mWritten);
  }
  for (auto& [lDone, lResult] : lWritten) {
    if (lDone) lDone(lResult.first, lResult.second);
  }
}

void ListWriter::Wait() {
  {
    std::unique_lock lLock(mMutex);
    mChanged.wait(lLock, [&] { return mPending.Empty() && !mWriting; });
  }
  Poll();
}

bool ListWriter::Busy() {
  std::lock_guard lLock(mMutex);
  return !mPending.Empty() || mWriting || !mWritten.empty();
}

}  // namespace app
