// publish: writes the online video list for a folder of videos (see Publisher and PublishFlags::Usage).
#include <cstdio>
#include <string>
#include <vector>

#include "publish/PublishFlags.h"
#include "publish/Publisher.h"

namespace {

// There is no default case, so compilers can warn when a new PublishChange has no name here.
const char* ChangeName(tools::PublishChange aChange) {
  switch (aChange) {
    case tools::PublishChange::New: return "new";
    case tools::PublishChange::Changed: return "changed";
    case tools::PublishChange::Unchanged: return "unchanged";
  }
  return "";
}

}  // namespace

int main(int aCount, char** aValues) {
  // The first value is the program's own name, which Parse does not expect.
  const std::vector<std::string> lArguments(aValues + 1, aValues + aCount);
  tools::PublishFlags lFlags;
  std::string lError;
  if (!tools::PublishFlags::Parse(lArguments, lFlags, lError)) {
    std::fprintf(stderr, "publish: %s\n(publish --help lists the flags)\n", lError.c_str());
    // Exit codes: 2 for a wrong command line, 1 for a failed publication, 0 for success or help.
    return 2;
  }
  // Help has to be answered before Publish, because the folder and address may be empty with it.
  if (lFlags.mHelp) {
    std::fputs(tools::PublishFlags::Usage(), stdout);
    return 0;
  }
  const tools::PublishReport lReport = tools::Publisher::Publish(lFlags.mFolder, lFlags.mBaseUrl);
  if (!lReport.mOk) {
    std::fprintf(stderr, "publish: %s\n", lReport.mError.c_str());
    return 1;
  }
  for (const tools::PublishedVideo& lVideo : lReport.mVideos) {
    std::printf("%s version %d (%s), %d MB, %s\n", lVideo.mEntry.id.c_str(), lVideo.mEntry.version,
                ChangeName(lVideo.mChange), lVideo.mEntry.size, lVideo.mEntry.url.c_str());
  }
  const std::string lList = (lFlags.mFolder / tools::Publisher::kListName).string();
  const std::size_t lCount = lReport.mVideos.size();
  // Both formats take the same arguments in the same order; a change to one has to be made in the
  // other.
  std::printf(lReport.mWritten ? "wrote %s (%zu %s)\n" : "%s is up to date (%zu %s)\n", lList.c_str(), lCount,
              lCount == 1 ? "video" : "videos");
  return 0;
}
