// Device services, file helpers and the checks of web addresses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Files.h"
#include "platform/device/Device.h"
#include "platform/device/WebAddress.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using platform::Device;
using platform::Files;
using platform::NetworkReachability;

TEST(Device, FreeSpaceIsThatOfTheDataFoldersVolume) {
  test::Harness lHarness;
  test::TempDir lDir;
  Device& lDevice = lHarness.Service<Device>();
  lDevice.SetPersistentDataPath(lDir / "data");
  const std::int64_t lMegabytes = lDevice.FreeSpaceMegabytes();
  struct statvfs lStat {};
  ASSERT_EQ(statvfs(lDir.Path().c_str(), &lStat), 0);
  const auto lExpected = static_cast<std::int64_t>(static_cast<unsigned long long>(lStat.f_bavail) * lStat.f_frsize / (1024 * 1024));
  EXPECT_GT(lMegabytes, 0);
  EXPECT_NEAR(static_cast<double>(lMegabytes), static_cast<double>(lExpected), 64.0);  // others write meanwhile
  EXPECT_TRUE(Files::DirectoryExists(lDir / "data"));  // asking made the folder

  lDevice.SetFreeSpaceOverride(12);
  EXPECT_EQ(lDevice.FreeSpaceMegabytes(), 12);
  lDevice.SetFreeSpaceOverride(std::nullopt);
  EXPECT_NEAR(static_cast<double>(lDevice.FreeSpaceMegabytes()), static_cast<double>(lMegabytes), 64.0);
}

TEST(Device, TheDataFolderDefaultsToXdgDataHome) {
  test::TempDir lDir;
  const char* lOld = std::getenv("XDG_DATA_HOME");
  const std::string lSaved = lOld != nullptr ? lOld : "";
  setenv("XDG_DATA_HOME", (lDir / "xdg").c_str(), 1);
  {
    test::Harness lHarness;
    EXPECT_EQ(lHarness.Service<Device>().PersistentDataPath(), lDir / "xdg" / "moneytales");
    EXPECT_TRUE(Files::DirectoryExists(lDir / "xdg" / "moneytales"));
  }
  if (lOld != nullptr) {
    setenv("XDG_DATA_HOME", lSaved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

TEST(Device, WithoutAHomeOrATemporaryFolderTheDataFolderIsStillOneUnderTmp) {
  std::vector<std::pair<const char*, std::optional<std::string>>> lSaved;
  for (const char* lName : {"XDG_DATA_HOME", "HOME", "TMPDIR"}) {
    const char* lValue = std::getenv(lName);
    lSaved.emplace_back(lName, lValue != nullptr ? std::optional<std::string>(lValue) : std::nullopt);
  }
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  setenv("TMPDIR", "/nonexistent/moneytales-test", 1);
  const bool lHadFolder = Files::DirectoryExists("/tmp/moneytales");
  std::filesystem::path lPath;
  {
    test::Harness lHarness;
    lPath = lHarness.Service<Device>().PersistentDataPath();
  }
  for (const auto& [lName, lValue] : lSaved) {
    if (lValue) {
      setenv(lName, lValue->c_str(), 1);
    } else {
      unsetenv(lName);
    }
  }
  EXPECT_EQ(lPath, std::filesystem::path("/tmp/moneytales"));
  std::error_code lError;
  if (!lHadFolder) std::filesystem::remove("/tmp/moneytales", lError);  // only when still empty
}

TEST(Device, AFolderThatCannotBeMadeIsLoggedAndHasNoSpace) {
  test::Harness lHarness;
  test::TempDir lDir;
  const auto lFile = lDir.Write("plain", "a file, not a folder");
  platform::Log::SetEcho(false);
  lHarness.Service<Device>().SetPersistentDataPath(lFile / "data");
  EXPECT_EQ(lHarness.Service<Device>().FreeSpaceMegabytes(), 0);
  platform::Log::SetEcho(true);
  EXPECT_TRUE(lHarness.LogHasError("Device.PersistentDataPath(): cannot create " + (lFile / "data").string()));
}

TEST(Device, ReachabilityFromTheInterfaces) {
  using Interface = Device::NetworkInterface;
  const Interface lLoopback{"lo", true, true, true};
  const Interface lEthernet{"eth0", true, false, true};
  const Interface lWifiDown{"wlan0", false, false, true};
  const Interface lNoAddress{"eth1", true, false, false};
  struct Case {
    const char* mName;
    std::vector<Interface> mInterfaces;
    NetworkReachability mExpected;
  };
  const std::vector<Case> lCases = {
      {"nothing", {}, NetworkReachability::NotReachable},
      {"only loopback", {lLoopback}, NetworkReachability::NotReachable},
      {"ethernet", {lLoopback, lEthernet}, NetworkReachability::ReachableViaLocalAreaNetwork},
      {"down or without address", {lLoopback, lWifiDown, lNoAddress}, NetworkReachability::NotReachable},
      {"modem wwan", {lLoopback, {"wwan0", true, false, true}}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {"modem rmnet", {{"rmnet_data0", true, false, true}}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {"modem ppp", {{"ppp0", true, false, true}}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {"modem down", {{"wwan0", false, false, true}}, NetworkReachability::NotReachable},
      {"modem and wifi", {{"wwan0", true, false, true}, {"wlan0", true, false, true}},
       NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const Case& lCase : lCases) {
    EXPECT_EQ(Device::ReachabilityOf(lCase.mInterfaces), lCase.mExpected) << lCase.mName;
  }
}

TEST(Device, ReachabilityIsDetectedUnlessSet) {
  // The machine's own interfaces: the loopback one is always there and never counts.
  const auto lInterfaces = Device::ListInterfaces();
  bool lSawLoopback = false;
  for (const auto& lInterface : lInterfaces) lSawLoopback = lSawLoopback || lInterface.mLoopback;
  EXPECT_TRUE(lSawLoopback);

  test::Harness lHarness;
  Device& lDevice = lHarness.Service<Device>();
  EXPECT_EQ(lDevice.Reachability(), Device::DetectReachability());
  int lAsked = 0;
  lDevice.mDetectReachability = [&lAsked] {
    ++lAsked;
    return NetworkReachability::ReachableViaCarrierDataNetwork;
  };
  EXPECT_EQ(lDevice.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  lDevice.SetReachabilityOverride(NetworkReachability::NotReachable);
  EXPECT_EQ(lDevice.Reachability(), NetworkReachability::NotReachable);
  EXPECT_EQ(lAsked, 1);
  lDevice.SetReachabilityOverride(std::nullopt);
  EXPECT_EQ(lDevice.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST(Device, TheOperatingSystemIsTheMachinesUnlessSet) {
  test::Harness lHarness;
  Device& lDevice = lHarness.Service<Device>();
  const std::string lMachine = lDevice.OperatingSystem();
  EXPECT_EQ(lMachine.rfind("Linux", 0), 0u) << lMachine;
  lDevice.SetOperatingSystemOverride("Android 14");
  EXPECT_EQ(lDevice.OperatingSystem(), "Android 14");
  lDevice.SetOperatingSystemOverride(std::nullopt);
  EXPECT_EQ(lDevice.OperatingSystem(), lMachine);
}

TEST(Device, OnlyWebAddressesAreOpened) {
  test::Harness lHarness;
  Device& lDevice = lHarness.Service<Device>();
  std::vector<std::string> lHandled;
  lDevice.mOpenUrlHandler = [&lHandled](const std::string& aUrl) { lHandled.push_back(aUrl); };
  lDevice.OpenUrl("https://www.example.org/moneytales/");
  platform::Log::SetEcho(false);
  lDevice.OpenUrl("file:///etc/passwd");
  lDevice.OpenUrl("--new-window");
  lDevice.OpenUrl("https://example.org/a b");
  platform::Log::SetEcho(true);
  EXPECT_EQ(lDevice.OpenedUrls(), std::vector<std::string>{"https://www.example.org/moneytales/"});
  EXPECT_EQ(lHandled, lDevice.OpenedUrls());
  EXPECT_EQ(lHarness.ErrorCount(), 3u);
  EXPECT_TRUE(lHarness.LogHasError("Device.OpenUrl(): \"file:///etc/passwd\" is not an http or https address"));
}

TEST(Files, LastSegmentOfPathsAndAddresses) {
  const std::vector<std::pair<std::string, std::string>> lCases = {
      {"https://videos.example.org/videos/e01.mp4", "e01.mp4"},
      {"https://videos.example.org/videos/e01.mp4?v=2#top", "e01.mp4"},
      {"/data/videos_local.xml", "videos_local.xml"},
      {"videos_local.xml", "videos_local.xml"},
      {"C:\\data\\e02.mp4", "e02.mp4"},
      {"a/weird?name", "weird?name"},  // only addresses have queries
      {"https://example.org/videos/", ""},
      {"https://example.org/videos/..", ""},
      {"https://example.org/videos/.", ""},
      {"..", ""},
      {"", ""},
  };
  for (const auto& [lInput, lExpected] : lCases) EXPECT_EQ(Files::LastSegment(lInput), lExpected) << lInput;
}

TEST(Files, TextIsReplacedWholeThroughATemporaryFile) {
  test::TempDir lDir;
  const auto lFile = lDir / "videos_local.xml";
  ASSERT_TRUE(Files::WriteAllText(lFile, "first, longer version"));
  ASSERT_TRUE(Files::WriteAllText(lFile, "\xEF\xBB\xBFzweite Fassung: \xC3\xA4"));
  std::string lText;
  ASSERT_TRUE(Files::ReadAllText(lFile, lText));
  EXPECT_EQ(lText, "\xEF\xBB\xBFzweite Fassung: \xC3\xA4");
  std::vector<std::string> lNames;
  for (const auto& lEntry : std::filesystem::directory_iterator(lDir.Path())) lNames.push_back(lEntry.path().filename());
  EXPECT_EQ(lNames, std::vector<std::string>{"videos_local.xml"});  // no temporary file is left

  test::Harness lHarness;
  platform::Log::SetEcho(false);
  EXPECT_FALSE(Files::WriteAllText(lDir / "missing" / "a.txt", "x"));
  EXPECT_TRUE(lHarness.LogHasError("Files.WriteAllText(): cannot write " + (lDir / "missing" / "a.txt").string()));
  EXPECT_FALSE(Files::Delete(lDir.Path()));
  platform::Log::SetEcho(true);
}

TEST(Files, FoldersFilesAndDeletes) {
  test::TempDir lDir;
  const auto lData = Files::Combine(lDir.Path(), "data");
  EXPECT_EQ(lData, lDir / "data");
  EXPECT_TRUE(Files::CreateDirectory(lData / "deep" / "er"));
  EXPECT_TRUE(Files::DirectoryExists(lData / "deep" / "er"));
  EXPECT_FALSE(Files::Exists(lData / "deep"));  // a folder is not a file
  const auto lFile = lDir.Write("data/e01.mp4", "video");
  EXPECT_TRUE(Files::Exists(lFile));
  EXPECT_TRUE(Files::Delete(lFile));
  EXPECT_FALSE(Files::Exists(lFile));
  EXPECT_TRUE(Files::Delete(lFile));  // already gone
}

TEST(Files, WhatCannotBeMadeOrReadIsAFailureNotAThrow) {
  test::TempDir lDir;
  test::Harness lHarness;
  platform::Log::SetEcho(false);
  // A name longer than the file system allows: the kernel says ENAMETOOLONG for every look-up.
  const auto lTooLong = lDir / (std::string(300, 'n') + "/deeper");
  EXPECT_FALSE(Files::CreateDirectory(lTooLong));
  EXPECT_TRUE(lHarness.LogHasError("Files.CreateDirectory(): cannot create " + lTooLong.string()));
  std::string lText = "unchanged";
  EXPECT_FALSE(Files::ReadAllText(lDir.Path(), lText));  // a folder holds no text
  EXPECT_FALSE(Files::ReadAllText(lDir / "absent.txt", lText));
  EXPECT_EQ(lText, "unchanged");
  platform::Log::SetEcho(true);
}

TEST(Files, WritersOfOneFileAtOnceAllSucceedAndLeaveNoTemporaryFile) {
  // Writers of one file (two apps on one data folder) each need a temporary file of their own.
  test::TempDir lDir;
  const auto lFile = lDir / "videos_local.xml";
  std::filesystem::create_directory(lDir / "videos_local.xml.tmp");  // nor does a name left over stop a write
  std::atomic<int> lFailures{0};
  std::vector<std::thread> lWriters;
  for (int lWriter = 0; lWriter < 4; ++lWriter) {
    lWriters.emplace_back([&, lWriter] {
      const std::string lText(4096, static_cast<char>('a' + lWriter));
      for (int lRound = 0; lRound < 50; ++lRound) {
        std::string lError;
        if (!Files::WriteAllText(lFile, lText, lError)) ++lFailures;
      }
    });
  }
  for (std::thread& lWriter : lWriters) lWriter.join();
  EXPECT_EQ(lFailures.load(), 0);
  std::string lText;
  ASSERT_TRUE(Files::ReadAllText(lFile, lText));
  EXPECT_EQ(lText.size(), 4096u);
  EXPECT_EQ(lText.find_first_not_of(lText[0]), std::string::npos) << "one writer's text, whole";
  std::vector<std::string> lNames;
  for (const auto& lEntry : std::filesystem::directory_iterator(lDir.Path())) lNames.push_back(lEntry.path().filename());
  std::sort(lNames.begin(), lNames.end());
  EXPECT_EQ(lNames, (std::vector<std::string>{"videos_local.xml", "videos_local.xml.tmp"}));
}

// A writer killed between its temporary file and the rename leaves the temporary file: the app on
// the folder deletes those, and nothing else.
TEST(Files, StrayTemporaryFilesOfKilledWritersAreDeletedAndNothingElse) {
  test::TempDir lDir;
  const std::vector<std::string> lStray = {"videos_local.xml.tmp-123-0", "E05.mp4.part.info.tmp-9-41"};
  const std::vector<std::string> lKept = {"videos_local.xml", "videos_local.xml.tmp",  "videos_local.xml.tmp-1",
                                          "x.tmp-1-",         "x.tmp-a-2",             ".tmp-1-2",
                                          "E05.mp4.part",     "videos_local.xml.tmp-1-2.bak"};
  for (const std::string& lName : lStray) lDir.Write(lName, "x");
  for (const std::string& lName : lKept) lDir.Write(lName, "x");
  std::filesystem::create_directory(lDir / "folder.tmp-1-2");
  for (const std::string& lName : lStray) EXPECT_TRUE(Files::IsTemporaryName(lName)) << lName;
  for (const std::string& lName : lKept) EXPECT_FALSE(Files::IsTemporaryName(lName)) << lName;
  EXPECT_EQ(Files::RemoveStrayTemporaries(lDir.Path()), 2);
  std::vector<std::string> lNames;
  for (const auto& lEntry : std::filesystem::directory_iterator(lDir.Path())) lNames.push_back(lEntry.path().filename());
  std::sort(lNames.begin(), lNames.end());
  std::vector<std::string> lExpected = lKept;
  lExpected.push_back("folder.tmp-1-2");
  std::sort(lExpected.begin(), lExpected.end());
  EXPECT_EQ(lNames, lExpected);
  EXPECT_EQ(Files::RemoveStrayTemporaries(lDir / "missing"), 0);
}

TEST(Files, OnlyRegularFilesAreReadAndNothingIsWaitedFor) {
  test::TempDir lDir;
  lDir.Write("file.txt", "text");
  lDir.Write("big.txt", std::string(100, 'x'));
  std::filesystem::create_symlink("file.txt", lDir / "link.txt");
  std::filesystem::create_directory(lDir / "folder");
  ASSERT_EQ(mkfifo((lDir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("loop", lDir / "loop");
  std::filesystem::create_symlink("absent.txt", lDir / "dangling");
  const std::vector<std::pair<std::filesystem::path, std::string>> lCases = {
      {lDir / "file.txt", ""},
      {lDir / "link.txt", ""},
      {lDir / "folder", "it is a folder, not a regular file"},
      {lDir / "fifo", "it is a FIFO, not a regular file"},
      {"/dev/null", "it is a character device, not a regular file"},
      {lDir / "loop", "Too many levels of symbolic links"},
      {lDir / "dangling", "No such file or directory"},
      {lDir / "absent.txt", "No such file or directory"},
      {lDir / "big.txt", "it is larger than 99 bytes"},
  };
  for (const auto& [lPath, lError] : lCases) {
    std::string lText = "unchanged";
    std::string lProblem;
    EXPECT_EQ(Files::ReadRegularFile(lPath, lText, lProblem, 99), lError.empty()) << lPath;
    EXPECT_EQ(lProblem, lError) << lPath;
    EXPECT_EQ(lText, lError.empty() ? "text" : "unchanged") << lPath;
  }
  EXPECT_FALSE(Files::IsAbsent(lDir / "dangling")) << "a link that leads nowhere is still something";
  EXPECT_FALSE(Files::IsAbsent(lDir / "loop"));
  EXPECT_TRUE(Files::IsAbsent(lDir / "absent.txt"));
}

// Read into the caller's memory, asked for once with room for one byte more than the file.
TEST(Files, ADataFileIsReadIntoTheRoomItsReaderGives) {
  test::TempDir lDir;
  lDir.Write("file.txt", "text");
  std::filesystem::create_symlink("file.txt", lDir / "link.txt");
  lDir.Write("big.txt", std::string(100, 'x'));
  struct Case {
    std::filesystem::path mPath;
    bool mGivesRoom;
    std::string mError;
    int mSystemError;
  };
  const std::vector<Case> lCases = {
      {lDir / "file.txt", true, "", 0},
      {lDir / "link.txt", true, "it is a symbolic link, not a regular file", 0},
      {lDir / "big.txt", true, "it is larger than 99 bytes", 0},
      {lDir / "absent.txt", true, "No such file or directory", ENOENT},
      {lDir / "file.txt", false, "it grew while it was read", EAGAIN},
  };
  for (const Case& lCase : lCases) {
    std::vector<std::size_t> lAsked;
    std::string lRoom(200, '-');
    std::size_t lLength = 0;
    std::string lError;
    int lSystemError = -1;
    const bool lRead = Files::ReadDataFileInto(
        lCase.mPath,
        [&](std::size_t aSize) {
          lAsked.push_back(aSize);
          return lCase.mGivesRoom ? lRoom.data() : nullptr;
        },
        lLength, lError, 99, &lSystemError);
    EXPECT_EQ(lRead, lCase.mError.empty()) << lCase.mPath;
    EXPECT_EQ(lError, lCase.mError) << lCase.mPath;
    EXPECT_EQ(lSystemError, lCase.mSystemError) << lCase.mPath;
    if (lRead) {
      EXPECT_EQ(lRoom.substr(0, lLength), "text");
      EXPECT_EQ(lAsked, std::vector<std::size_t>{5});
    }
  }
}

TEST(Device, OneDeviceAtATimeHoldsTheDataFolder) {
  test::TempDir lDir;
  lDir.Write("data/moneytales.lock", "");  // left by an app that was killed: no lock is held through it
  std::string lError;
  auto lFirst = std::make_unique<Device>();
  lFirst->SetPersistentDataPath(lDir / "data");
  ASSERT_TRUE(lFirst->LockPersistentDataPath(lError)) << lError;
  EXPECT_TRUE(lFirst->LockPersistentDataPath(lError)) << "asked again by its holder";
  Device lSecond;
  lSecond.SetPersistentDataPath(lDir / "data");
  EXPECT_FALSE(lSecond.LockPersistentDataPath(lError));
  EXPECT_EQ(lError, "moneytales is already running with the data folder " + (lDir / "data").string() +
                        "; close it first, or give this one another --data-dir");
  lFirst.reset();
  EXPECT_TRUE(lSecond.LockPersistentDataPath(lError)) << lError;

  Device lThird;
  const auto lFile = lDir.Write("plain", "not a folder");
  platform::Log::SetEcho(false);
  lThird.SetPersistentDataPath(lFile / "data");
  EXPECT_FALSE(lThird.LockPersistentDataPath(lError));
  platform::Log::SetEcho(true);
  EXPECT_EQ(lError.rfind("cannot lock the data folder " + (lFile / "data").string() + ": cannot open ", 0), 0u) << lError;
}

TEST(Device, AReadOnlyDataFolderIsUsedWithoutWritingAndStillKeptFromASecondWriter) {
  test::TempDir lDir;
  std::filesystem::create_directories(lDir / "data");
  const std::filesystem::path lLock = lDir / "data" / Device::kLockFileName;
  std::string lError;
  {
    // No lock file, and none can be made: no app can write here, so none needs to hold it.
    const test::ReadOnlyFolder lReadOnly(lDir / "data");
    if (!lReadOnly.Works()) GTEST_SKIP() << "this machine writes into a folder without write permission";
    Device lReader;
    lReader.SetPersistentDataPath(lDir / "data");
    EXPECT_TRUE(lReader.IsPersistentDataReadOnly());
    EXPECT_TRUE(lReader.LockPersistentDataPath(lError)) << lError;
  }
  EXPECT_FALSE(std::filesystem::exists(lLock));
  EXPECT_TRUE(std::filesystem::is_empty(lDir / "data")) << "the probe leaves nothing";
  Device lWritable;
  lWritable.SetPersistentDataPath(lDir / "data");
  EXPECT_FALSE(lWritable.IsPersistentDataReadOnly());

  // With a lock file: a writer holding it keeps a reader out, and a reader holding it a writer.
  auto lWriter = std::make_unique<Device>();
  lWriter->SetPersistentDataPath(lDir / "data");
  ASSERT_TRUE(lWriter->LockPersistentDataPath(lError)) << lError;
  const std::string lRunning = "moneytales is already running with the data folder " + (lDir / "data").string() +
                               "; close it first, or give this one another --data-dir";
  Device lReader;
  lReader.SetPersistentDataPath(lDir / "data");
  {
    const test::ReadOnlyFolder lReadOnly(lDir / "data");
    EXPECT_FALSE(lReader.LockPersistentDataPath(lError));
    EXPECT_EQ(lError, lRunning);
    lWriter.reset();
    EXPECT_TRUE(lReader.LockPersistentDataPath(lError)) << lError;
  }
  Device lLateWriter;
  lLateWriter.SetPersistentDataPath(lDir / "data");
  EXPECT_FALSE(lLateWriter.LockPersistentDataPath(lError));
  EXPECT_EQ(lError, lRunning);
}

TEST(WebAddress, ChecksOfAddressesAndHostNames) {
  using platform::CheckBaseAddress;
  using platform::CheckHostName;
  using platform::CheckWebAddress;
  // Fine.
  for (const char* lGood : {"https://www.example.org/", "http://127.0.0.1:8080/videos/", "HTTPS://Example.org/ralo/videos/",
                            "http://[::1]:8081/videos/", "https://example.org/a/b/"}) {
    EXPECT_EQ(CheckBaseAddress(lGood), "") << lGood;
    EXPECT_EQ(CheckWebAddress(lGood), "") << lGood;
  }
  EXPECT_EQ(CheckWebAddress("https://www.example.org"), "");
  EXPECT_EQ(CheckWebAddress("https://www.example.org/page?lang=de#top"), "");
  for (const char* lGood : {"localhost", "videos-2.example.org", "127.0.0.1", "[::1]"}) {
    EXPECT_EQ(CheckHostName(lGood), "") << lGood;
  }
  // Not.
  const std::vector<std::pair<std::string, std::string>> lBadBases = {
      {"ftp://example.org/videos/", "\"ftp://example.org/videos/\" is not an http or https address"},
      {"example.org/videos/", "\"example.org/videos/\" is not an http or https address"},
      {"https:///videos/", "\"https:///videos/\" has no host"},
      {"https://example.org/videos", "\"https://example.org/videos\" does not end in \"/\""},
      {"https://example.org", "\"https://example.org\" does not end in \"/\""},
      {"https://example.org/videos/?x=/", "\"https://example.org/videos/?x=/\" has a query or fragment"},
      {"https://user:secret@example.org/videos/", "\"https://user:secret@example.org/videos/\" has a user name or password in it"},
      {"https://example.org:99999/videos/", "\"https://example.org:99999/videos/\" has a bad port"},
      {"https://example.org:/videos/", "\"https://example.org:/videos/\" has a bad port"},
      {"https://exa mple.org/videos/", "\"https://exa mple.org/videos/\" has a space or a character that must be percent-encoded"},
      {"https://exa_mple.org/videos/", "\"https://exa_mple.org/videos/\" has a host name with a '_' in it"},
      {"https://example..org/videos/", "\"https://example..org/videos/\" has an empty part in its host name"},
      {"", "\"\" is not an http or https address"},
  };
  for (const auto& [lInput, lMessage] : lBadBases) EXPECT_EQ(CheckBaseAddress(lInput), lMessage);
  EXPECT_EQ(CheckHostName(""), "the host name is empty");
  for (const char* lBad : {"a/b", "host name", "example.org:8080", "[zz]", "ex@mple.org"}) {
    EXPECT_EQ(CheckHostName(lBad), "\"" + std::string(lBad) + "\" is not a host name") << lBad;
  }
}

}  // namespace
