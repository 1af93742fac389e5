#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace app {

// A file of a child's data in the persistent data folder (progress, a grown-up's settings), read and
// written as every such file is: read without following a link at its place (Files::ReadDataFile),
// written whole through a temporary file of its own name, flushed, renamed and the folder flushed
// (Files::WriteAllText), by the one app that holds the folder's lock.
// A file that cannot be read as what it should be is kept aside (Files::MoveAside) with an error
// line and the app goes on with the defaults; one that the device cannot read (permission, an I/O
// error) stays as it is, and nothing is saved over it in this run, so that a passing fault loses
// nothing.
class DataFolderFile {
public:
  enum class Outcome { Absent, Read, PutAside, LeftAlone };

  // Reads aPath and hands its text to aParse, which returns "" when it took it, else what is wrong
  // ("/episodes/E01/best: …"). Errors name aOperation.
  static Outcome Read(const std::filesystem::path& aPath, std::uintmax_t aMaxBytes,
                      const std::function<std::string(const std::string&)>& aParse, std::string_view aOperation);
  // False (an error naming aOperation logged) when aText could not be written.
  static bool Write(const std::filesystem::path& aPath, std::string_view aText, std::string_view aOperation);
};

}  // namespace app
