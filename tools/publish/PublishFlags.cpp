/*
 * Turns the publish command's arguments into a folder and a base address, or into one error text.
 * Parse walks the arguments once, checks each value as it meets it, and looks for missing flags
 * only after the walk. The address rules are those of Publisher::CheckBaseUrl, which
 * Publisher::Publish applies again.
 */
#include "publish/PublishFlags.h"

#include <system_error>

#include "publish/Publisher.h"

namespace tools {

const char* PublishFlags::Usage() {
  return "usage: publish --folder DIR --base-url URL\n"
         "\n"
         "Writes DIR/videos_online.xml, the online video list for the videos in DIR as served at URL (http or\n"
         "https, ending in /): one entry per video file, its id the file's name without the extension, its\n"
         "address URL + the file's name, its size in megabytes rounded up, and its version kept from the\n"
         "previous list or raised by 1 when the file's content changed (new videos start at 1).\n";
}

bool PublishFlags::Parse(const std::vector<std::string>& aArguments, PublishFlags& aOut, std::string& aError) {
  bool lHasFolder = false;
  bool lHasBaseUrl = false;
  for (std::size_t lIndex = 0; lIndex < aArguments.size(); ++lIndex) {
    const std::string& lFlag = aArguments[lIndex];
    if (lFlag == "--help" || lFlag == "-h") {
      // The walk goes on after a help flag, so "--help --bogus" is still an error.
      aOut.mHelp = true;
      continue;
    }
    if (lFlag != "--folder" && lFlag != "--base-url") {
      aError = lFlag.starts_with("-") ? "unknown flag \"" + lFlag + "\"" : "unexpected argument \"" + lFlag + "\"";
      return false;
    }
    if (lIndex + 1 == aArguments.size()) {
      aError = lFlag + " needs a value";
      return false;
    }
    // The next argument is the value whatever it looks like: "--folder --base-url" tests
    // "--base-url" as a folder. A repeated flag overwrites the earlier value.
    const std::string& lValue = aArguments[++lIndex];
    if (lFlag == "--folder") {
      std::error_code lError;
      if (lValue.empty() || !std::filesystem::is_directory(lValue, lError)) {
        aError = "--folder: \"" + lValue + "\" is not a folder";
        return false;
      }
      aOut.mFolder = lValue;
      lHasFolder = true;
    } else {
      std::string lProblem;
      if (!Publisher::CheckBaseUrl(lValue, lProblem)) {
        aError = "--base-url: " + lProblem;
        return false;
      }
      aOut.mBaseUrl = lValue;
      lHasBaseUrl = true;
    }
  }
  // Help lifts the need for both flags, so mFolder and mBaseUrl may be empty on true.
  if (aOut.mHelp) return true;
  if (!lHasFolder) {
    aError = "--folder is required: the folder of videos to publish";
    return false;
  }
  if (!lHasBaseUrl) {
    aError = "--base-url is required: the address the folder is served at, ending in \"/\"";
    return false;
  }
  return true;
}

}  // namespace tools
