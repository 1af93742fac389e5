/*
 * Writes a record, or a list with its records, as one line of text; GoogleTest finds these
 * overloads through the argument's namespace, so they must stay in app.
 */
#pragma once

// How test failures show the catalogue's records.
#include <ostream>

#include "catalogue/VideoList.h"

namespace app {

inline void PrintTo(const VideoData& aData, std::ostream* aOut) {
  *aOut << "{id \"" << aData.id << "\", url \"" << aData.url << "\", version " << aData.version << ", size "
        << aData.size << "}";
}

inline void PrintTo(const VideoList& aList, std::ostream* aOut) {
  *aOut << "[";
  for (const VideoData& lData : aList.videos) {
    *aOut << " ";
    PrintTo(lData, aOut);
  }
  *aOut << " ]";
}

}  // namespace app
