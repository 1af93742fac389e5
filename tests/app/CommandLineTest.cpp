// The executable's options: parsing, and what they give the engine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "platform/core/Files.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using app::CommandLine;
using platform::NetworkReachability;
using platform::Settings;

// Takes a whole path, so a case can make the file itself wherever it is told to. Binary mode
// writes the bytes unchanged, and the unnamed stream closes at the end of the statement, so the
// text is on disk before the executable is started.
void WriteText(const std::filesystem::path& aFile, const std::string& aText) {
  std::ofstream(aFile, std::ios::binary) << aText;
}

// A complete, valid file that tests vary. It leaves out readAloud so that a case can add it
// without a duplicate key, and it must keep its last brace alone on the final line, because the
// reading aloud test inserts its text just before that line break.
constexpr const char* kSettings = R"({
  "primaryServer": "https://videos.example.org/videos/",
  "backupServer": "https://backup.example.org/ralo/videos/",
  "backupHost": "backup.example.org",
  "website": "https://www.example.org/"
})";

// Parse fills the options from the arguments, then ApplyTo merges them with settings.json in the
// content folder and hands the result to the engine's services. The backup server is the one
// address given no flag, so it shows that a flag replaces its own value and leaves the others.
TEST(CommandLine, SettingsFromTheFileAreOverriddenByFlags) {
  test::TempDir lContent;
  lContent.Write("settings.json", kSettings);
  CommandLine lOptions;
  std::string lError;
  ASSERT_TRUE(CommandLine::Parse({"--headless", "--primary-server", "http://127.0.0.1:9000/videos/", "--backup-host",
                                  "127.0.0.2", "--website", "https://shop.example.org/", "--data-dir",
                                  (lContent / "data/deep").string(), "--reachability", "carrier", "--debug-overlay"},
                                 lOptions, lError))
      << lError;
  test::Harness lHarness;
  ASSERT_TRUE(lOptions.ApplyTo(lHarness.Engine(), lContent.Path(), lError)) << lError;
  const Settings& lSettings = lHarness.Service<Settings>();
  EXPECT_EQ(lSettings.mPrimaryServer, "http://127.0.0.1:9000/videos/");
  EXPECT_EQ(lSettings.mBackupServer, "https://backup.example.org/ralo/videos/");  // from the file
  EXPECT_EQ(lSettings.mBackupHost, "127.0.0.2");
  EXPECT_EQ(lSettings.mWebsite, "https://shop.example.org/");
  EXPECT_TRUE(lSettings.mDebugOverlay);
  platform::Device& lDevice = lHarness.Service<platform::Device>();
  EXPECT_EQ(lDevice.PersistentDataPath(), lContent / "data/deep");
  // Neither "data" nor "deep" existed before, so ApplyTo has to create the parent folders too.
  EXPECT_TRUE(platform::Files::DirectoryExists(lContent / "data/deep"));
  EXPECT_EQ(lDevice.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

// Reading aloud: the flag wins, then the choice a grown-up stored, then settings.json, else on.
TEST(CommandLine, ReadingAloudFollowsTheFlagThenTheGrownUpsChoiceThenTheSettingsFile) {
  struct Case {
    // Starts with a comma because it is added after the last member of kSettings.
    const char* mFile;  // the readAloud line of settings.json, or ""
    // Empty means that nobody has chosen, which differs from a stored false: that one overrides a
    // true in the file.
    std::optional<bool> mChoice;
    // Either empty or the flag followed by its value; the trace message reads the second entry.
    std::vector<std::string> mFlag;
    bool mReadAloud;
  };
  // Each row adds a source that disagrees with the one below it. In the last two the flag stands
  // against both others: file true, choice true and flag "off" give false.
  const Case lCases[] = {
      {"", std::nullopt, {}, true},
      {R"(, "readAloud": false)", std::nullopt, {}, false},
      {R"(, "readAloud": false)", true, {}, true},
      {R"(, "readAloud": true)", false, {}, false},
      {R"(, "readAloud": true)", true, {"--read-aloud", "off"}, false},
      {R"(, "readAloud": false)", false, {"--read-aloud", "on"}, true},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(std::string(lCase.mFile) + (lCase.mFlag.empty() ? "" : " " + lCase.mFlag[1]));
    test::TempDir lContent;
    std::string lSettings = kSettings;
    lSettings.insert(lSettings.rfind('}') - 1, lCase.mFile);
    lContent.Write("settings.json", lSettings);
    CommandLine lOptions;
    std::string lError;
    ASSERT_TRUE(CommandLine::Parse(lCase.mFlag, lOptions, lError)) << lError;
    test::Harness lHarness;
    ASSERT_TRUE(lOptions.ApplyTo(lHarness.Engine(), lContent.Path(), lError)) << lError;
    Settings& lApplied = lHarness.Service<Settings>();
    // Set after ApplyTo, so ReadAloud() has to weigh the sources when it is asked. A result fixed
    // while applying would fail the third row, where the file says false and the later choice
    // true.
    lApplied.mReadAloudChoice = lCase.mChoice;
    EXPECT_EQ(lApplied.ReadAloud(), lCase.mReadAloud);
  }
}

// The numbers are a second spelling of the names, in the order none, carrier, lan.
TEST(CommandLine, EachReachabilityName) {
  const std::vector<std::pair<std::string, NetworkReachability>> lCases = {
      {"none", NetworkReachability::NotReachable},
      {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
      {"lan", NetworkReachability::ReachableViaLocalAreaNetwork},
      {"0", NetworkReachability::NotReachable},
      {"1", NetworkReachability::ReachableViaCarrierDataNetwork},
      {"2", NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const auto& [lName, lExpected] : lCases) {
    CommandLine lOptions;
    std::string lError;
    ASSERT_TRUE(CommandLine::Parse({"--reachability", lName}, lOptions, lError)) << lError;
    EXPECT_EQ(lOptions.mReachability, lExpected) << lName;
  }
}

TEST(CommandLine, BadValuesAreErrorsNamingTheFlagAndTheValue) {
  // A flag that comes last has no value, which is a different error from an empty value: compare
  // the bare "--reachability" with "--data-dir" and "". The value "3" is the first past the
  // accepted range of 0 to 2.
  const std::vector<std::pair<std::vector<std::string>, std::string>> lCases = {
      {{"--reachability", "wifi"}, "--reachability expects none, carrier or lan (0, 1 or 2), not \"wifi\""},
      {{"--reachability", "3"}, "--reachability expects none, carrier or lan (0, 1 or 2), not \"3\""},
      {{"--reachability"}, "--reachability needs a value"},
      {{"--data-dir", ""}, "--data-dir expects a folder, not \"\""},
      {{"--primary-server", "ftp://example.org/videos/"}, "--primary-server: \"ftp://example.org/videos/\" is not an http or https address"},
      {{"--backup-server", "https://example.org/ralo/videos"}, "--backup-server: \"https://example.org/ralo/videos\" does not end in \"/\""},
      {{"--backup-host", "a/b"}, "--backup-host: \"a/b\" is not a host name"},
      {{"--website", "javascript:alert(1)"}, "--website: \"javascript:alert(1)\" is not an http or https address"},
      {{"--website"}, "--website needs a value"},
      {{"--read-aloud", "yes"}, "--read-aloud expects on or off, not \"yes\""},
      {{"--read-aloud"}, "--read-aloud needs a value"},
  };
  for (const auto& [lArgs, lMessage] : lCases) {
    // Fresh for each case, so a message left by the case before cannot pass for this one's.
    CommandLine lOptions;
    std::string lError;
    EXPECT_FALSE(CommandLine::Parse(lArgs, lOptions, lError)) << lMessage;
    EXPECT_EQ(lError, lMessage);
  }
}

TEST(CommandLine, ABadSettingsFileOrDataFolderStopsTheStart) {
  test::TempDir lContent;
  lContent.Write("settings.json", R"({"primaryServer": "nope"})");
  CommandLine lOptions;
  std::string lError;
  {
    test::Harness lHarness;
    // No flags were parsed yet, so the refusal can come from the file alone.
    EXPECT_FALSE(lOptions.ApplyTo(lHarness.Engine(), lContent.Path(), lError));
    EXPECT_NE(lError.find((lContent / "settings.json").string() + ": primaryServer: \"nope\" is not an http or https address"),
              std::string::npos)
        << lError;
  }
  // A valid file again, so that the next failure is the data folder's.
  lContent.Write("settings.json", kSettings);
  // A regular file used as a parent: no folder can be created beneath it, whatever the user's
  // permissions.
  const auto lFile = lContent.Write("plain", "x");
  // Parsing succeeds because the folder is not created until ApplyTo.
  ASSERT_TRUE(CommandLine::Parse({"--data-dir", (lFile / "data").string()}, lOptions, lError));
  test::Harness lHarness;
  platform::Log::SetEcho(false);
  EXPECT_FALSE(lOptions.ApplyTo(lHarness.Engine(), lContent.Path(), lError));
  // The echo is switched through a static call, so it is turned back on for the tests that follow.
  // The check in between is an EXPECT, which does not return early and leave it off.
  platform::Log::SetEcho(true);
  EXPECT_EQ(lError, "--data-dir: cannot create the folder \"" + (lFile / "data").string() + "\"");
}

TEST(CommandLine, WithoutASettingsFileTheBuiltInValuesApply) {
  test::TempDir lContent;
  CommandLine lOptions;
  std::string lError;
  ASSERT_TRUE(CommandLine::Parse({"--website", "https://www.example.org/other/", "--data-dir", (lContent / "data").string()},
                                 lOptions, lError));
  test::Harness lHarness;
  ASSERT_TRUE(lOptions.ApplyTo(lHarness.Engine(), lContent.Path(), lError)) << lError;
  // Compared with a default-constructed Settings, not a literal, so the built-in address can
  // change without touching this test.
  EXPECT_EQ(lHarness.Service<Settings>().mPrimaryServer, Settings().mPrimaryServer);
  EXPECT_EQ(lHarness.Service<Settings>().mWebsite, "https://www.example.org/other/");
}

// Runs the real executable on a settings.json that is incomplete, unparsable or no regular file.
// 1e400 is past a double's largest value, about 1.8e308. Opening a FIFO for reading normally waits
// for a writer, so its kind must be known before it is read. The link names itself, so following
// it never ends.
TEST(CommandLine, TheExecutableRefusesABadSettingsFile) {
  // Each once ended the start with an uncaught exception, held it for ever, or was taken for no file.
  const std::vector<std::pair<std::function<void(const std::filesystem::path&)>, std::string>> lCases = {
      {[](const std::filesystem::path& aFile) { WriteText(aFile, R"({"website": "https://www.example.org/"})"); },
       "primaryServer: missing"},
      {[](const std::filesystem::path& aFile) { WriteText(aFile, R"({"website": 1e400})"); },
       "website: expected a number that a double can hold, found 1e400"},
      {[](const std::filesystem::path& aFile) { std::filesystem::create_directory(aFile); },
       "cannot read the file: it is a folder, not a regular file"},
      {[](const std::filesystem::path& aFile) { ASSERT_EQ(mkfifo(aFile.c_str(), 0600), 0); },
       "cannot read the file: it is a FIFO, not a regular file"},
      {[](const std::filesystem::path& aFile) { std::filesystem::create_symlink("settings.json", aFile); },
       "cannot read the file: Too many levels of symbolic links"},
  };
  for (const auto& [lMake, lMessage] : lCases) {
    test::TempDir lContent;
    const std::filesystem::path lFile = lContent / "settings.json";
    lMake(lFile);
    const test::CommandResult lRun = test::RunApp("--headless --frames 1 --content " + lContent.Path().string() +
                                                  " --data-dir " + (lContent / "data").string());
    EXPECT_EQ(lRun.mExit, 2) << lRun.mOutput;
    // Searching backwards from position 0 can match at the very start alone, so this means "begins
    // with". The line break makes the message the whole first line, while further output may
    // follow.
    EXPECT_EQ(lRun.mOutput.rfind("moneytales: " + lFile.string() + ": " + lMessage + "\n", 0), 0u) << lRun.mOutput;
  }
}

// The folder belongs to the first engine from its ApplyTo until it is destroyed.
TEST(CommandLine, ASecondAppOnTheSameDataFolderIsRefused) {
  test::TempDir lDir;
  lDir.Write("good.json", R"({"objects": [{"name": "Root"}]})");
  CommandLine lOptions;
  std::string lError;
  ASSERT_TRUE(CommandLine::Parse({"--data-dir", (lDir / "data").string()}, lOptions, lError));
  const std::string lRunning = "moneytales is already running with the data folder " + (lDir / "data").string();
  // The same command is run while the folder is held and after it is released, so the change from
  // exit code 2 to 0 comes from the lock.
  const std::string lRun = "--headless --frames 1 --scene " + (lDir / "good.json").string() + " --data-dir " + (lDir / "data").string();
  {
    test::Harness lFirst;
    ASSERT_TRUE(lOptions.ApplyTo(lFirst.Engine(), lDir.Path(), lError)) << lError;
    // Another engine of this process, and another process.
    test::Harness lSecond;
    // Needs a lock that also conflicts within one process; POSIX fcntl record locks, held per
    // process, would let this second engine in.
    EXPECT_FALSE(lOptions.ApplyTo(lSecond.Engine(), lDir.Path(), lError));
    EXPECT_EQ(lError.rfind(lRunning, 0), 0u) << lError;
    const test::CommandResult lSecondApp = test::RunApp(lRun);
    EXPECT_EQ(lSecondApp.mExit, 2) << lSecondApp.mOutput;
    EXPECT_EQ(lSecondApp.mOutput.rfind("moneytales: " + lRunning, 0), 0u) << lSecondApp.mOutput;
  }
  // The first one has gone, and its lock with it.
  const test::CommandResult lAfter = test::RunApp(lRun);
  EXPECT_EQ(lAfter.mExit, 0) << lAfter.mOutput;
}

}  // namespace
