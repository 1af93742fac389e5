#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "net/Data.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/device/Trace.h"
#include "platform/net/HttpClient.h"
#include "support/Harness.h"
#include "support/LocalHttpServer.h"

namespace test {

// A headless engine with a Data component whose primary server (127.0.0.1) and backup server
// (localhost, the backup host) are real local servers, a temporary data folder and a trace file.
class NetFixture : public ::testing::Test {
protected:
  void SetUp() override {
    platform::Device& lDevice = platform::Services::Get<platform::Device>(mHarness.Engine());
    lDevice.SetPersistentDataPath(mDataFolder.Path());
    lDevice.SetReachabilityOverride(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    platform::Settings& lSettings = mHarness.Service<platform::Settings>();
    std::string lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::PrimaryServer, mPrimary.Url("/videos/"), lError)) << lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::BackupServer,
                              "http://localhost:" + std::to_string(mBackup.Port()) + "/ralo/videos/", lError)) << lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::BackupHost, "localhost", lError)) << lError;
    ASSERT_TRUE(platform::Trace::Open(mTraceFolder / "trace.jsonl", lError)) << lError;
  }
  void TearDown() override { platform::Trace::Close(); }

  // The Data component on an object of its own; OnCreate has run.
  app::Data& MakeData() {
    mData = mHarness.Create("Data")->AddComponent<app::Data>();
    return *mData;
  }
  std::string BackupUrl(const std::string& aPath) const { return "http://localhost:" + std::to_string(mBackup.Port()) + aPath; }
  std::filesystem::path DataFile(const std::string& aName) const { return mDataFolder / ("data/" + aName); }
  // Real time passes for the sockets, the virtual clock stands still.
  bool PumpUntil(const std::function<bool()>& aCondition) { return mHarness.PumpUntil(aCondition); }
  bool CheckEnded() {
    return PumpUntil([&] { return !mData->mIsCheckingConnection; });
  }
  std::size_t ActiveRequests() { return platform::Services::Get<platform::HttpClient>(mHarness.Engine()).ActiveCount(); }

  // The trace's lines of one event kind, as text.
  std::vector<std::string> TraceLines(const std::string& aEvent) const {
    std::vector<std::string> lLines;
    std::ifstream lIn(mTraceFolder / "trace.jsonl");
    for (std::string lLine; std::getline(lIn, lLine);) {
      if (lLine.find("\"event\":\"" + aEvent + "\"") != std::string::npos) lLines.push_back(lLine);
    }
    return lLines;
  }
  static std::string ReadFile(const std::filesystem::path& aPath) {
    std::ifstream lIn(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
  }

  LocalHttpServer mPrimary;
  LocalHttpServer mBackup;
  TempDir mDataFolder;
  TempDir mTraceFolder;
  Harness mHarness;
  app::Data* mData = nullptr;
};

}  // namespace test
