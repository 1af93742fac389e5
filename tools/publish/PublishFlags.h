#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools {

// The command line of the publish executable.
struct PublishFlags {
  std::filesystem::path mFolder;
  std::string mBaseUrl;
  bool mHelp = false;

  static const char* Usage();

  // aArguments without the program name. On false, aError names the flag and the value.
  static bool Parse(const std::vector<std::string>& aArguments, PublishFlags& aOut, std::string& aError);
};

}  // namespace tools
