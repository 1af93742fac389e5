// Data against the local video server the app is demonstrated with: its answers to the checks'
// conditional requests, and the fail-over when its servers go down, on the virtual clock.
#include <mutex>

#include "NetFixture.h"
#include "video-server/VideoServer.h"

namespace {

using tools::ServerRole;

class DataVideoServerTest : public test::NetFixture {
protected:
  void SetUp() override {
    NetFixture::SetUp();
    mVideos.Write("videos_online.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<videolist><videos /></videolist>\n");
    tools::VideoServerOptions lOptions;
    lOptions.mFolder = mVideos.Path();
    lOptions.mOnRequest = [this](const tools::RequestRecord& aRecord) {
      const std::lock_guard lLock(mMutex);
      mStatuses.push_back(std::string(tools::RoleName(aRecord.mRole)) + " " + std::to_string(aRecord.mStatus));
    };
    std::string lError;
    ASSERT_TRUE(mServer.Start(lOptions, lError)) << lError;
    platform::Settings& lSettings = mHarness.Service<platform::Settings>();
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::PrimaryServer, mServer.BaseUrl(ServerRole::Primary), lError)) << lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::BackupServer, mServer.BaseUrl(ServerRole::Backup), lError)) << lError;
    MakeData();
    mData->EventConnected.Subscribe([this] { mEvents.push_back("connected"); });
    mData->EventNoConnectionFound.Subscribe([this] { mEvents.push_back("no connection " + app::Data::mServerAddress); });
    mData->EventDisconnected.Subscribe([this] { mEvents.push_back("disconnected"); });
  }
  void NextCheck() {
    mHarness.StepSeconds(mData->mConnectionCheckGap + 0.1);
    ASSERT_TRUE(CheckEnded());
  }
  std::vector<std::string> Statuses() {
    const std::lock_guard lLock(mMutex);
    return mStatuses;
  }

  test::TempDir mVideos;
  tools::VideoServer mServer;
  std::mutex mMutex;
  std::vector<std::string> mStatuses;
  std::vector<std::string> mEvents;
};

TEST_F(DataVideoServerTest, ChecksCostHeadersOnlyAndFailOverWhenTheServersGoDown) {
  mHarness.Step();
  ASSERT_TRUE(CheckEnded());
  NextCheck();
  NextCheck();
  // An unchanged list: the full answer once, then 304.
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"primary 200", "primary 304", "primary 304"}));

  std::string lError;
  ASSERT_TRUE(mServer.SetDown(ServerRole::Primary, true, lError)) << lError;
  NextCheck();  // the primary fails; the backup is tried next and answers
  NextCheck();
  EXPECT_EQ(app::Data::mServerAddress, mServer.BaseUrl(ServerRole::Backup));
  ASSERT_TRUE(mServer.SetDown(ServerRole::Backup, true, lError)) << lError;
  NextCheck();
  NextCheck();
  NextCheck();
  const std::string lPrimary = mServer.BaseUrl(ServerRole::Primary);
  const std::string lBackup = mServer.BaseUrl(ServerRole::Backup);
  // Each event names the address that the next check will try.
  EXPECT_EQ(mEvents, (std::vector<std::string>{"connected", "no connection " + lBackup, "disconnected", "connected",
                                               "no connection " + lPrimary, "disconnected", "no connection " + lBackup,
                                               "no connection " + lPrimary}));
  EXPECT_TRUE(mHarness.LogHasInfo("No connection, error code: Cannot connect to destination host"));
}

// A 304 is a successful check that costs the list's headers only; once the list changes, the next
// check gets the new one whole, and the checks after it are 304s against its new validators.
TEST_F(DataVideoServerTest, AChangedListAfter304sComesWholeAndIsThen304Again) {
  platform::HttpClient& lClient = mHarness.Service<platform::HttpClient>();
  mHarness.Step();
  ASSERT_TRUE(CheckEnded());
  const std::int64_t lListBytes = lClient.ReceivedBytes();
  EXPECT_EQ(lListBytes, static_cast<std::int64_t>(ReadFile(mVideos / "videos_online.xml").size()));
  NextCheck();
  NextCheck();
  EXPECT_EQ(lClient.ReceivedBytes(), lListBytes) << "no body with a 304";

  // Published anew: a new file renamed over the old one, as the publisher does.
  const std::string lChanged = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<videolist><videos><video><id>E02</id></video></videos></videolist>\n";
  mVideos.Write("videos_online.xml.new", lChanged);
  std::filesystem::rename(mVideos / "videos_online.xml.new", mVideos / "videos_online.xml");
  NextCheck();
  EXPECT_EQ(lClient.ReceivedBytes(), lListBytes + static_cast<std::int64_t>(lChanged.size()));
  NextCheck();
  NextCheck();
  EXPECT_EQ(lClient.ReceivedBytes(), lListBytes + static_cast<std::int64_t>(lChanged.size()));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"primary 200", "primary 304", "primary 304", "primary 200", "primary 304", "primary 304"}));
  EXPECT_EQ(mEvents, std::vector<std::string>{"connected"}) << "every check succeeded, 304s too";
  EXPECT_TRUE(mData->IsConnected());
}

}  // namespace
