#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "video-server/VideoServer.h"

namespace tools {

// The command line of the video-server executable.
struct VideoServerFlags {
  VideoServerOptions mOptions;
  bool mQuiet = false;  // no line per request on stderr
  bool mHelp = false;

  static const char* Usage();

  // aArguments without the program name. On false, aError names the flag and the value.
  static bool Parse(const std::vector<std::string>& aArguments, VideoServerFlags& aOut, std::string& aError);

  // One --fault value, SERVER:KIND[@FILES][=VALUE], added to the servers it names.
  static bool ParseFault(std::string_view aText, VideoServerOptions& aOptions, std::string& aError);
};

}  // namespace tools
