/*
 * Keeps one shared future per folder in a map, filled by a thread that Begin starts or by Get
 * itself on the caller's thread. Both ways go through Take, which lists the folder and then, if
 * that worked, removes stray temporary files. Messages wait beside the future until a Get finds it
 * ready and logs them, once per entry.
 */
#include "platform/device/StartListings.h"

#include "platform/core/Log.h"

namespace platform {

namespace {

// One key per folder however it is spelled ("/a/data", "/a/./data/").
std::filesystem::path KeyOf(const std::filesystem::path& aFolder) {
  std::error_code lError;
  std::filesystem::path lKey = std::filesystem::absolute(aFolder, lError).lexically_normal();
  // "/a/data/" ends in an empty file name; its parent is "/a/data", the same key as without the
  // slash.
  if (!lKey.has_filename()) lKey = lKey.parent_path();
  return lKey;
}

}  // namespace

StartListings::~StartListings() {
  // Must come before the joins: the threads' Take calls were given this flag to stop by.
  mStop = true;
  for (std::thread& lThread : mThreads) lThread.join();
}

std::shared_ptr<const FolderListing> StartListings::Take(const std::filesystem::path& aFolder, std::vector<std::string>& aErrors,
                                                        const std::atomic<bool>* aStop) {
  auto lListing = std::make_shared<FolderListing>(FolderListing::Of(aFolder, aStop));
  if (lListing->Listed()) lListing->RemoveStrayTemporaries(aErrors);
  return lListing;
}

void StartListings::Begin(const std::filesystem::path& aFolder) {
  const std::filesystem::path lFolder = KeyOf(aFolder);
  if (mListings.contains(lFolder)) return;
  std::promise<std::shared_ptr<const FolderListing>> lPromise;
  Listing& lListing = mListings[lFolder];
  lListing.mListing = lPromise.get_future().share();
  lListing.mErrors = std::make_shared<std::vector<std::string>>();
  mThreads.emplace_back([this, lFolder, lErrors = lListing.mErrors, lPromise = std::move(lPromise)]() mutable {
    // Take has filled lErrors before set_value makes the future ready, so whoever sees it ready
    // can read the messages without a lock. The thread owns the promise and shares the vector, so
    // Release may erase the entry meanwhile.
    lPromise.set_value(Take(lFolder, *lErrors, &mStop));
  });
}

StartListings::Shared StartListings::Get(const std::filesystem::path& aFolder) {
  const std::filesystem::path lFolder = KeyOf(aFolder);
  auto lFound = mListings.find(lFolder);
  if (lFound == mListings.end()) {
    Listing lListing;
    lListing.mErrors = std::make_shared<std::vector<std::string>>();
    std::promise<std::shared_ptr<const FolderListing>> lPromise;
    lListing.mListing = lPromise.get_future().share();
    lPromise.set_value(Take(lFolder, *lListing.mErrors));
    lFound = mListings.emplace(lFolder, std::move(lListing)).first;
  }
  Listing& lListing = lFound->second;
  // The thread's errors are the caller's to see once the listing is ready; Log is the main thread's.
  if (!lListing.mErrorsLogged && lListing.mListing.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    lListing.mErrorsLogged = true;
    for (const std::string& lError : *lListing.mErrors) Log::Error("StartListings.Get(): " + lError);
  }
  return lListing.mListing;
}

void StartListings::Release(const std::filesystem::path& aFolder) { mListings.erase(KeyOf(aFolder)); }

}  // namespace platform
