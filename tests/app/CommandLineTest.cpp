// The executable's options: parsing, and what they give the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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

constexpr const char* kSettings = R"({
  "primaryServer": "https://videos.example.org/videos/",
  "backupServer": "https://backup.example.org/ralo/videos/",
  "backupHost": "backup.example.org",
  "website": "https://www.example.org/"
})";

TEST(CommandLine, SettingsFromTheFileAreOverriddenByFlags) {
  test::TempDir lContent;
  lContent.Write("settings.json", kSettings);
  CommandLine lOptions;
  std::string lError;
  ASSERT_TRUE(CommandLine::Parse({"--headless", "--primary-server", "http://127.0.0.1:9000/videos/", "--backup-host",
                                  "127.0.0.2", "--website", "https://shop.example.org/", "--data-dir",
                                  (lContent / "data/deep").string(), "--reachability", "carrier"},
                                 lOptions, lError))
      << lError;
  test::Harness lHarness;
  ASSERT_TRUE(lOptions.ApplyTo(lHarness.Engine(), lContent.Path(), lError)) << lError;
  const Settings& lSettings = lHarness.Service<Settings>();
  EXPECT_EQ(lSettings.mPrimaryServer, "http://127.0.0.1:9000/videos/");
  EXPECT_EQ(lSettings.mBackupServer, "https://backup.example.org/ralo/videos/");  // from the file
  EXPECT_EQ(lSettings.mBackupHost, "127.0.0.2");
  EXPECT_EQ(lSettings.mWebsite, "https://shop.example.org/");
  platform::Device& lDevice = lHarness.Service<platform::Device>();
  EXPECT_EQ(lDevice.PersistentDataPath(), lContent / "data/deep");
  EXPECT_TRUE(platform::Files::DirectoryExists(lContent / "data/deep"));
  EXPECT_EQ(lDevice.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST(CommandLine, EachReachabilityName) {
  const std::vector<std::pair<std::string, NetworkReachability>> lCases = {
      {"none", NetworkReachability::NotReachable},
      {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
      {"lan", NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const auto& [lName, lExpected] : lCases) {
    CommandLine lOptions;
    std::string lError;
    ASSERT_TRUE(CommandLine::Parse({"--reachability", lName}, lOptions, lError)) << lError;
    EXPECT_EQ(lOptions.mReachability, lExpected) << lName;
  }
}

TEST(CommandLine, BadValuesAreErrorsNamingTheFlagAndTheValue) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> lCases = {
      {{"--reachability", "wifi"}, "--reachability expects none, carrier or lan, not \"wifi\""},
      {{"--reachability"}, "--reachability needs a value"},
      {{"--data-dir", ""}, "--data-dir expects a folder, not \"\""},
      {{"--primary-server", "ftp://example.org/videos/"}, "--primary-server: \"ftp://example.org/videos/\" is not an http or https address"},
      {{"--backup-server", "https://example.org/ralo/videos"}, "--backup-server: \"https://example.org/ralo/videos\" does not end in \"/\""},
      {{"--backup-host", "a/b"}, "--backup-host: \"a/b\" is not a host name"},
      {{"--website", "javascript:alert(1)"}, "--website: \"javascript:alert(1)\" is not an http or https address"},
      {{"--website"}, "--website needs a value"},
  };
  for (const auto& [lArgs, lMessage] : lCases) {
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
    EXPECT_FALSE(lOptions.ApplyTo(lHarness.Engine(), lContent.Path(), lError));
    EXPECT_NE(lError.find((lContent / "settings.json").string() + ": primaryServer: \"nope\" is not an http or https address"),
              std::string::npos)
        << lError;
  }
  lContent.Write("settings.json", kSettings);
  const auto lFile = lContent.Write("plain", "x");
  ASSERT_TRUE(CommandLine::Parse({"--data-dir", (lFile / "data").string()}, lOptions, lError));
  test::Harness lHarness;
  platform::Log::SetEcho(false);
  EXPECT_FALSE(lOptions.ApplyTo(lHarness.Engine(), lContent.Path(), lError));
  platform::Log::SetEcho(true);
  EXPECT_EQ(lError, "--data-dir: cannot create the folder \"" + (lFile / "data").string() + "\"");
}

TEST(CommandLine, WithoutASettingsFileTheBuiltInValuesApply) {
  test::TempDir lContent;
  CommandLine lOptions;
  std::string lError;
  ASSERT_TRUE(CommandLine::Parse({"--website", "https://www.example.org/other/"}, lOptions, lError));
  test::Harness lHarness;
  ASSERT_TRUE(lOptions.ApplyTo(lHarness.Engine(), lContent.Path(), lError)) << lError;
  EXPECT_EQ(lHarness.Service<Settings>().mPrimaryServer, Settings().mPrimaryServer);
  EXPECT_EQ(lHarness.Service<Settings>().mWebsite, "https://www.example.org/other/");
}

TEST(CommandLine, TheExecutableRefusesABadSettingsFile) {
  test::TempDir lContent;
  lContent.Write("settings.json", R"({"website": "https://www.example.org/"})");
  const test::CommandResult lRun = test::RunApp("--headless --frames 1 --content " + lContent.Path().string());
  EXPECT_EQ(lRun.mExit, 2) << lRun.mOutput;
  EXPECT_NE(lRun.mOutput.find((lContent / "settings.json").string() + ": primaryServer: missing"), std::string::npos)
      << lRun.mOutput;
}

}  // namespace
