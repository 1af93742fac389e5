// An app with no video server set up (an installed one, until a grown-up names a server) checks
// nothing and says so once; with only one of the two named, it checks that one.
#include "NetFixture.h"

namespace {

class DataNoServerTest : public test::NetFixture {
protected:
  void SetServers(const std::string& aPrimary, const std::string& aBackup) {
    platform::Settings& lSettings = mHarness.Service<platform::Settings>();
    std::string lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::PrimaryServer, aPrimary, lError)) << lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::BackupServer, aBackup, lError)) << lError;
  }
  std::size_t NoServerLines() const {
    std::size_t lCount = 0;
    for (const platform::Log::Line& lLine : mHarness.LogLines()) {
      if (lLine.mText.find("no video server is set up") != std::string::npos) ++lCount;
    }
    return lCount;
  }
};

TEST_F(DataNoServerTest, WithNeitherServerNothingIsCheckedAndItIsSaidOnce) {
  SetServers("", "");
  MakeData();
  mHarness.StepSeconds(30.0);
  EXPECT_FALSE(mData->mIsCheckingConnection);
  EXPECT_FALSE(mData->IsConnected());
  EXPECT_TRUE(mPrimary.Requests().empty());
  EXPECT_TRUE(mBackup.Requests().empty());
  EXPECT_TRUE(TraceLines("connection").empty());
  EXPECT_EQ(NoServerLines(), 1u);
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
}

TEST_F(DataNoServerTest, WithOnlyOneServerEveryCheckGoesToIt) {
  mBackup.Serve("/ralo/videos/videos_online.xml", "<videolist/>");
  SetServers("", BackupUrl("/ralo/videos/"));
  MakeData();
  mHarness.Step();
  ASSERT_TRUE(CheckEnded());
  EXPECT_TRUE(mData->IsConnected());
  // A failed check swaps the two addresses: with one named, both are that one.
  test::HttpReply lFailure;
  lFailure.mStatus = 500;
  mBackup.Serve("/ralo/videos/videos_online.xml", lFailure);
  for (int lCheck = 0; lCheck < 3; ++lCheck) {
    mHarness.StepSeconds(mData->mConnectionCheckGap + 0.1);
    ASSERT_TRUE(CheckEnded());
  }
  EXPECT_EQ(mBackup.RequestCount("/ralo/videos/videos_online.xml"), 4u);
  EXPECT_TRUE(mPrimary.Requests().empty());
  EXPECT_EQ(NoServerLines(), 0u);
}

}  // namespace
