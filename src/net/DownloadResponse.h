#pragma once

#include <string>

namespace app {

// The outcome of one download, made when it ends or is cancelled and handed to the callbacks.
struct DownloadResponse {
  std::string mGuid;              // the item's mGuid
  bool mSuccess = true;           // no network error and no HTTP error status
  std::string mText = "success";  // "success", the request's error text, or "cancelled"
  std::string mFileName;          // the item's mFileName
};

}  // namespace app
