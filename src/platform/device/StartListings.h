#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/FolderListing.h"
#include "platform/core/Services.h"

namespace platform {

// The listings of the data folder's folders taken while the app starts, one per folder, shared by
// everything that looks at the folder's files then: the clean-up of the temporary files killed
// writers left and the check of the local list's entries read one listing, where each listing a
// folder of 100,000 files of its own cost the start 20 ms. A folder listed here has had its stray
// temporary files deleted (FolderListing::RemoveStrayTemporaries): the one app on the data folder
// lists it first. Main thread only; a listing begun early is taken on a thread of its own.
class StartListings : public Service {
public:
  using Shared = std::shared_future<std::shared_ptr<const FolderListing>>;

  StartListings() = default;
  // Stops the listings under way (nobody needs them any more) and waits for them.
  ~StartListings() override;
  StartListings(const StartListings&) = delete;
  StartListings& operator=(const StartListings&) = delete;

  // Starts listing aFolder on a thread of its own, unless it is listed or under way already.
  void Begin(const std::filesystem::path& aFolder);
  // aFolder's listing: the one begun (its clean-up's failures are logged here) or taken before, else
  // one taken now. Ready to read unless it was begun on its thread; never null (Listed() says whether
  // the folder could be listed).
  Shared Get(const std::filesystem::path& aFolder);
  // The listing is no longer needed: the next Get lists the folder again.
  void Release(const std::filesystem::path& aFolder);

private:
  struct Listing {
    Shared mListing;
    std::shared_ptr<std::vector<std::string>> mErrors;  // written by the thread before the listing is ready
    bool mErrorsLogged = false;
  };
  static std::shared_ptr<const FolderListing> Take(const std::filesystem::path& aFolder, std::vector<std::string>& aErrors,
                                                   const std::atomic<bool>* aStop = nullptr);

  std::map<std::filesystem::path, Listing> mListings;
  std::vector<std::thread> mThreads;
  std::atomic<bool> mStop{false};
};

}  // namespace platform
