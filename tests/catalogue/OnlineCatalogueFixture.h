#pragma once

// The online catalogue in the real main scene against the real local video server on 127.0.0.1
// (primary and backup, each with a folder of published videos), headless on the virtual clock:
// frames run while the sockets work and time stands still, so nothing here waits on a timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Records.h"
#include "catalogue/Library.h"
#include "catalogue/VideoListXml.h"
#include "net/Data.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/device/Trace.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Text.h"
#include "publish/Publisher.h"
#include "support/Harness.h"
#include "support/Process.h"
#include "support/Touch.h"
#include "video-server/VideoServer.h"

namespace test {

// The episodes that the main scene downloads (E01 has its built-in clip).
inline std::vector<std::string> DownloadedIds() {
  std::vector<std::string> lIds;
  for (int lNumber = 2; lNumber <= 16; ++lNumber) lIds.push_back((lNumber < 10 ? "E0" : "E") + std::to_string(lNumber));
  return lIds;
}

// Bytes of one episode's video: any bytes do for a download, and each video differs from the others.
inline std::string VideoBytes(const std::string& aId, int aVersion = 1, std::size_t aSize = 200 * 1024) {
  std::string lBytes(aSize, '\0');
  const std::size_t lSeed = std::hash<std::string>{}(aId) + static_cast<std::size_t>(aVersion);
  for (std::size_t lIndex = 0; lIndex < aSize; ++lIndex) lBytes[lIndex] = static_cast<char>((lIndex * 31 + lSeed) % 251);
  return lBytes;
}

class OnlineCatalogue : public ::testing::Test {
public:
  void SetUp() override {
    tools::VideoServerOptions lOptions;
    lOptions.mFolder = mPrimaryFolder.Path();
    lOptions.mBackupFolder = mBackupFolder.Path();
    std::string lError;
    ASSERT_TRUE(mServer.Start(lOptions, lError)) << lError;
    for (const std::string& lId : DownloadedIds()) PutVideo(lId, VideoBytes(lId));
    Publish();
  }

  std::string BackupBase() const { return "http://localhost:" + std::to_string(mServer.Port(tools::ServerRole::Backup)) + "/ralo/videos/"; }
  // The same video in both servers' folders.
  void PutVideo(const std::string& aId, const std::string& aBytes) {
    for (const test::TempDir* lFolder : {&mPrimaryFolder, &mBackupFolder}) lFolder->Write(aId + ".mp4", aBytes);
  }
  void Publish() {
    for (const auto& [lFolder, lBase] : {std::pair{&mPrimaryFolder, mServer.BaseUrl(tools::ServerRole::Primary)}, std::pair{&mBackupFolder, BackupBase()}}) {
      const tools::PublishReport lReport = tools::Publisher::Publish(lFolder->Path(), lBase);
      ASSERT_TRUE(lReport.mOk) << lReport.mError;
    }
  }

  // A start of the app on the device: the main scene with the servers' addresses in its settings.
  void StartApp(platform::NetworkReachability aNetwork = platform::NetworkReachability::ReachableViaLocalAreaNetwork) {
    mHarness.reset();
    mHarness.emplace();
    platform::Device& lDevice = mHarness->Service<platform::Device>();
    lDevice.SetPersistentDataPath(mData.Path());
    lDevice.SetReachabilityOverride(aNetwork);
    lDevice.SetFreeSpaceOverride(mFreeSpace);
    lDevice.SetScreenSize(1280, 720);
    platform::Settings& lSettings = mHarness->Service<platform::Settings>();
    std::string lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::PrimaryServer, mServer.BaseUrl(tools::ServerRole::Primary), lError)) << lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::BackupServer, BackupBase(), lError)) << lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::BackupHost, "localhost", lError)) << lError;
    lSettings.mDebugOverlay = true;
    ASSERT_TRUE(platform::Trace::Open(mTraceFolder / "trace.jsonl", lError)) << lError;
    platform::SceneLoader lLoader(mHarness->Engine().ContentFolder());
    platform::LoadedScene lScene = lLoader.LoadFile(mHarness->Engine().SceneFile("main"));
    ASSERT_TRUE(lScene.Ok()) << lScene.ErrorText();
    mHarness->Engine().StartScene(std::move(lScene));
    // One frame of time, so that the first connection check is due.
    mHarness->Step();
    ASSERT_TRUE(app::Library::Instance && app::Data::Instance);
    mLibrary = app::Library::Instance.Get();
  }

  bool PumpUntil(const std::function<bool()>& aCondition, double aWallSeconds = 30.0) { return mHarness->PumpUntil(aCondition, aWallSeconds); }
  bool AllDone() {
    return PumpUntil([&] {
      return mLibrary->mOnlineListLoaded && !mLibrary->HasDownloadsWaitingForASave() && app::Data::Instance->mDownloadQueue.empty();
    });
  }
  app::EpisodeData::EpisodeStatus StatusOf(const std::string& aId) const { return mLibrary->GetEpisode(aId)->mStatus; }
  std::vector<std::string> WithStatus(app::EpisodeData::EpisodeStatus aStatus) const {
    std::vector<std::string> lIds;
    for (const std::string& lId : DownloadedIds()) {
      if (StatusOf(lId) == aStatus) lIds.push_back(lId);
    }
    return lIds;
  }
  // The list on disk once the saves asked for are written.
  app::VideoList LocalOnDisk() const {
    if (app::Library::Instance) app::Library::Instance->WaitForSaves();
    const app::VideoListXml::ReadResult lRead = app::VideoListXml::ReadFile(mData / "videos_local.xml");
    EXPECT_TRUE(lRead.mOk) << lRead.mError;
    return lRead.mList;
  }
  std::string VideoFile(const std::string& aId) const { return (mData / "data" / (aId + ".mp4")).string(); }
  // The video files each server was asked for, in order.
  std::vector<std::string> VideoRequests(tools::ServerRole aRole) const {
    std::vector<std::string> lFiles;
    for (const tools::RequestRecord& lRecord : mServer.Requests()) {
      if (lRecord.mRole == aRole && lRecord.mTarget.ends_with(".mp4")) lFiles.push_back(lRecord.mTarget.substr(lRecord.mTarget.rfind('/') + 1));
    }
    return lFiles;
  }
  std::vector<std::string> TraceLines(const std::string& aCatalogueEvent) const {
    std::vector<std::string> lLines;
    std::ifstream lIn(mTraceFolder / "trace.jsonl");
    for (std::string lLine; std::getline(lIn, lLine);) {
      if (lLine.find("\"catalogue\":\"" + aCatalogueEvent + "\"") != std::string::npos) lLines.push_back(lLine);
    }
    return lLines;
  }
  bool Shown(const std::string& aPath) const { return mHarness->Find(aPath)->IsActiveInHierarchy(); }
  std::string Overlay(const std::string& aRow) const {
    return mHarness->Find("/Canvas/Debug/Panel/" + aRow + "/Value")->GetComponent<platform::Text>()->GetText();
  }

  test::TempDir mPrimaryFolder;
  test::TempDir mBackupFolder;
  test::TempDir mData;
  test::TempDir mTraceFolder;
  tools::VideoServer mServer;
  std::int64_t mFreeSpace = 100000;
  std::optional<test::Harness> mHarness;
  app::Library* mLibrary = nullptr;
};

}  // namespace test
