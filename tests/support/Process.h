#pragma once

#include <filesystem>
#include <string>

namespace test {

struct CommandResult {
  int mExit = -1;       // the exit status, -1 when the command did not exit normally
  std::string mOutput;  // standard output and standard error together
};

// Runs a shell command and waits for it.
CommandResult RunCommand(const std::string& aCommand);
// Runs the built moneytales executable with these arguments.
CommandResult RunApp(const std::string& aArguments);

// The whole file as bytes ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& aPath);

}  // namespace test
