// Data's connection monitor against real servers on 127.0.0.1, with the virtual clock for every gap
// and timeout.
#include <atomic>

#include "NetFixture.h"

namespace {

using test::HttpReply;

constexpr const char* kList = "<videolist/>";

// Google Test builds a new fixture object for each test, so the counters below start at zero every
// time. Watch reads mData, so a test calls MakeData first, and it subscribes before the first Step
// so that no event of the first check is missed.
class DataConnectionTest : public test::NetFixture {
protected:
  // Counts each connection event and what IsConnected read inside it.
  void Watch() {
    mData->EventConnected.Subscribe([this] {
      ++mConnected;
      mConnectedInside = mData->IsConnected();
    });
    mData->EventDisconnected.Subscribe([this] {
      ++mDisconnected;
      mConnectedInside = mData->IsConnected();
    });
    mData->EventNoConnectionFound.Subscribe([this] { ++mNoConnection; });
    mData->EventNetworkReachabilityChanged.Subscribe([this] { ++mReachabilityChanges; });
  }
  // Moves past the gap and runs the next check to its end.
  void NextCheck() {
    // The gap is read from the component, so the test follows a change to it. The extra 0.1 s
    // carries the clock past the gap instead of landing on it.
    mHarness.StepSeconds(mData->mConnectionCheckGap + 0.1);
    ASSERT_TRUE(CheckEnded());
  }

  int mConnected = 0;
  int mDisconnected = 0;
  int mNoConnection = 0;
  int mReachabilityChanges = 0;
  // Both the connected and the disconnected handler overwrite this, so it holds the reading from
  // the latest of them. False is also the starting value: the counters are what show that a
  // handler ran.
  bool mConnectedInside = false;
};

TEST_F(DataConnectionTest, FirstCheckInTheFirstFrameConnectsOnceAndLaterSuccessesRaiseNothing) {
  mPrimary.Serve("/videos/videos_online.xml", kList);
  MakeData();
  Watch();
  EXPECT_EQ(app::Data::Instance.Get(), mData);
  mHarness.Step();
  // One frame starts the check but does not finish it; CheckEnded then waits for the end.
  EXPECT_TRUE(mData->mIsCheckingConnection);
  ASSERT_TRUE(CheckEnded());
  EXPECT_EQ(mPrimary.RequestCount("/videos/videos_online.xml"), 1u);
  EXPECT_EQ(mConnected, 1);
  EXPECT_FALSE(mConnectedInside);  // still false inside the subscriber
  EXPECT_TRUE(mData->IsConnected());

  // The next check waits for the gap after the end of this one.
  mHarness.StepSeconds(4.8);
  EXPECT_FALSE(mData->mIsCheckingConnection);
  NextCheck();
  NextCheck();
  // One request from the first check and one from each NextCheck. A check started during the 4.8 s
  // wait would make a fourth.
  EXPECT_EQ(mPrimary.RequestCount("/videos/videos_online.xml"), 3u);
  EXPECT_EQ(mConnected, 1);
  EXPECT_EQ(mNoConnection, 0);
  // Three checks succeeded, yet there is one trace line: a success is traced only when it changes
  // the state.
  EXPECT_EQ(TraceLines("connection").size(), 1u);
  EXPECT_NE(TraceLines("connection")[0].find("\"connection\":\"connected\",\"server\":\"" + mPrimary.Url("/videos/") + "\""),
            std::string::npos);
}

TEST_F(DataConnectionTest, FailuresAlternateTheServersAndOnlyTheFirstAfterASuccessDisconnects) {
  // The route captures this flag by reference, so flipping it changes the replies without a new
  // route. It is atomic so that the handler can read it from another thread than the test's.
  std::atomic<bool> lPrimaryUp = true;
  mPrimary.Route("/videos/videos_online.xml", [&](const test::HttpRequestInfo&) {
    return lPrimaryUp ? HttpReply::Ok(kList) : HttpReply::Status(500, "down");
  });
  // With the backup stopped its failures are refused connections, which log a different text from
  // the primary's status 500.
  mBackup.Stop();
  MakeData();
  Watch();
  // Both addresses are copied before the first check, because each failed check swaps the two
  // static members they are compared with later.
  const std::string lPrimary = mPrimary.Url("/videos/");
  const std::string lBackup = app::Data::mBackupServerAddress;
  mHarness.Step();
  ASSERT_TRUE(CheckEnded());
  EXPECT_EQ(mConnected, 1);

  lPrimaryUp = false;
  NextCheck();
  EXPECT_EQ(mNoConnection, 1);
  EXPECT_EQ(mDisconnected, 1);
  EXPECT_TRUE(mConnectedInside);  // still true inside the subscriber
  EXPECT_FALSE(mData->IsConnected());
  // The failure swapped the two addresses, so the next check goes to the backup.
  EXPECT_EQ(app::Data::mServerAddress, lBackup);
  EXPECT_EQ(app::Data::mBackupServerAddress, lPrimary);
  EXPECT_TRUE(mHarness.LogHasInfo("No connection, error code: HTTP/1.1 500 Internal Server Error"));

  NextCheck();  // the backup, which is down
  EXPECT_EQ(mNoConnection, 2);
  // A further failure raises EventNoConnectionFound again but not EventDisconnected, since the
  // state was already disconnected.
  EXPECT_EQ(mDisconnected, 1);
  EXPECT_EQ(app::Data::mServerAddress, lPrimary);
  EXPECT_TRUE(mHarness.LogHasInfo("No connection, error code: Cannot connect to destination host"));

  NextCheck();  // the primary again
  EXPECT_EQ(mNoConnection, 3);
  // The first success, the first failure and this check reached the primary; the check between
  // them went to the backup.
  EXPECT_EQ(mPrimary.RequestCount("/videos/videos_online.xml"), 3u);

  // Once the primary answers again, it stays the one tried first.
  lPrimaryUp = true;
  // The failure on the primary left the backup first in turn, so its failure must come before the
  // primary is asked again. The success that follows swaps nothing.
  NextCheck();  // the backup
  NextCheck();  // the primary
  EXPECT_EQ(mConnected, 2);
  EXPECT_EQ(app::Data::mServerAddress, lPrimary);
  NextCheck();
  EXPECT_EQ(mConnected, 2);

  const std::vector<std::string> lTrace = TraceLines("connection");
  // Seven checks give seven lines, but not one each: the first failure writes two, and the last
  // success writes none. Both lines of that failure name the primary, so they carry the address as
  // it was before the swap.
  const std::vector<std::pair<std::string, std::string>> lExpected = {
      {"connected", lPrimary},     {"no-connection", lPrimary}, {"disconnected", lPrimary}, {"no-connection", lBackup},
      {"no-connection", lPrimary}, {"no-connection", lBackup},  {"connected", lPrimary},
  };
  // An assertion, because the loop below indexes both lists by the same position.
  ASSERT_EQ(lTrace.size(), lExpected.size());
  for (std::size_t lIndex = 0; lIndex < lTrace.size(); ++lIndex) {
    EXPECT_NE(lTrace[lIndex].find("\"connection\":\"" + lExpected[lIndex].first + "\",\"server\":\"" + lExpected[lIndex].second + "\""),
              std::string::npos)
        << lTrace[lIndex];
  }
}

TEST_F(DataConnectionTest, EveryKindOfFailedFetchIsAFailedCheck) {
  struct Case {
    HttpReply mReply;
    std::string mLog;
  };
  // A list past the lists' cap, announced or sent, ends at the cap; nothing of it is kept. The one
  // sent without a length is refused at its last byte, after the frames' budget has paused it.
  HttpReply lAnnounced = HttpReply::Ok("<videolist/>");
  // Only the announced length is past the cap here; the body itself is 12 bytes.
  lAnnounced.mAnnouncedLength = 10'000'000'000;
  // One byte over the cap is the smallest body that must be refused.
  HttpReply lEndless = HttpReply::Ok(std::string(app::Data::kMaxListBytes + 1, ' '));
  lEndless.mFraming = HttpReply::Framing::Chunked;
  const std::string lTooLarge = "No connection, error code: the body is larger than " + std::to_string(app::Data::kMaxListBytes) + " bytes";
  const Case lCases[] = {
      {HttpReply::Status(404, "gone"), "No connection, error code: HTTP/1.1 404 Not Found"},
      {HttpReply::Redirect("ftp://127.0.0.1/videos_online.xml"), "No connection, error code: Unsupported scheme \"ftp\""},
      {lAnnounced, lTooLarge},
      {lEndless, lTooLarge},
  };
  for (const Case& lCase : lCases) {
    // Each case runs in its own harness with a new Data, so log lines and addresses swapped by one
    // case cannot satisfy or disturb the next. The data path and server setting are therefore set
    // again, before the component is created.
    test::Harness lHarness;
    platform::Services::Get<platform::Device>(lHarness.Engine()).SetPersistentDataPath(mDataFolder.Path());
    std::string lError;
    ASSERT_TRUE(lHarness.Service<platform::Settings>().Set(platform::Settings::Key::PrimaryServer, mPrimary.Url("/videos/"), lError));
    mPrimary.Serve("/videos/videos_online.xml", lCase.mReply);
    auto* lData = lHarness.Create("Data")->AddComponent<app::Data>();
    int lFailures = 0;
    lData->EventNoConnectionFound.Subscribe([&] { ++lFailures; });
    // The check has to be started before the wait below, whose condition already holds while no
    // check is running.
    lHarness.Step();
    ASSERT_TRUE(lHarness.PumpUntil([&] { return !lData->mIsCheckingConnection; }));
    EXPECT_EQ(lFailures, 1) << lCase.mLog;
    EXPECT_TRUE(lHarness.LogHasInfo(lCase.mLog)) << lHarness.LogText();
  }
}

// At 10 seconds a check goes on only past half of its data and while data still comes: one that
// has received nothing for 10 seconds is given up whatever its progress, so that no server can
// hold the monitor.
TEST_F(DataConnectionTest, AtTenSecondsOnlyACheckPastHalfWithDataStillComingGoesOn) {
  struct Case {
    std::int64_t mSent;   // of 1000 bytes, before the silence
    bool mMore;           // 100 bytes more at 9.75 s
    bool mGoesOn;         // still checking at 10.25 s
  };
  // Half of the 1000 bytes is 500. With 600 sent the check is past half, but goes on only if more
  // arrives. With 400 sent, the extra 100 bring it to exactly 500, which is not past half, so it
  // still ends.
  for (const Case& lCase : {Case{600, true, true}, Case{600, false, false}, Case{400, true, false}, Case{400, false, false}}) {
    SCOPED_TRACE(std::to_string(lCase.mSent) + (lCase.mMore ? " and more" : ""));
    test::Harness lHarness(0.1);
    platform::Services::Get<platform::Device>(lHarness.Engine()).SetPersistentDataPath(mDataFolder.Path());
    std::string lError;
    ASSERT_TRUE(lHarness.Service<platform::Settings>().Set(platform::Settings::Key::PrimaryServer, mPrimary.Url("/videos/"), lError));
    HttpReply lReply = HttpReply::Ok(std::string(1000, 'x'));
    lReply.mStallAfter = lCase.mSent;
    // After the first stall, each release lets 100 more bytes out and then stalls again.
    lReply.mStallEvery = 100;
    mPrimary.Serve("/videos/videos_online.xml", lReply);
    auto* lData = lHarness.Create("Data")->AddComponent<app::Data>();
    int lFailures = 0;
    lData->EventNoConnectionFound.Subscribe([&] { ++lFailures; });
    lHarness.Step();
    auto& lClient = platform::Services::Get<platform::HttpClient>(lHarness.Engine());
    // The bytes travel over a real socket while the timeout runs on the virtual clock, so their
    // arrival is awaited before the clock moves.
    ASSERT_TRUE(lHarness.PumpUntil([&] { return lClient.ReceivedBytes() == lCase.mSent; }));

    lHarness.StepSeconds(9.75);
    EXPECT_TRUE(lData->mIsCheckingConnection);
    if (lCase.mMore) {
      mPrimary.ReleaseStalls();
      ASSERT_TRUE(lHarness.PumpUntil([&] { return lClient.ReceivedBytes() == lCase.mSent + 100; }));
    }
    // 9.75 s plus 0.5 s is 10.25 s, just across the limit.
    lHarness.StepSeconds(0.5);
    EXPECT_EQ(lData->mIsCheckingConnection, lCase.mGoesOn);
    if (lCase.mGoesOn) {
      // The last bytes came at 9.75 s, so this reaches 19.25 s with 9.5 s of silence. The next
      // second makes it 10.5 s, and the check is given up.
      lHarness.StepSeconds(9.0);
      EXPECT_TRUE(lData->mIsCheckingConnection) << "9.5 s of silence";
      lHarness.StepSeconds(1.0);
    }
    EXPECT_FALSE(lData->mIsCheckingConnection);
    EXPECT_EQ(lFailures, 1);
    EXPECT_TRUE(lHarness.LogHasInfo("No connection, error code: Request timeout"));
    // The fetch was ended, not left open.
    EXPECT_EQ(lClient.ActiveCount(), 0u);
    mPrimary.ReleaseStalls();
  }
}

TEST_F(DataConnectionTest, AReachabilityChangeRaisesOnceInTheNextFrame) {
  mPrimary.Serve("/videos/videos_online.xml", kList);
  MakeData();
  Watch();
  mHarness.Step();
  EXPECT_EQ(mReachabilityChanges, 1);  // reachable at start-up: the stored value starts at 0
  mHarness.Step(3);
  EXPECT_EQ(mReachabilityChanges, 1);
  mHarness.Service<platform::Device>().SetReachabilityOverride(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
  // Setting the override raises nothing by itself; the change is noticed in the next frame.
  EXPECT_EQ(mReachabilityChanges, 1);
  mHarness.Step();
  EXPECT_EQ(mReachabilityChanges, 2);
  // The new value has been stored, so the three frames that follow see no difference and raise
  // nothing.
  EXPECT_EQ(mData->mLastNetworkReachability, platform::NetworkReachability::ReachableViaCarrierDataNetwork);
  mHarness.Step(3);
  EXPECT_EQ(mReachabilityChanges, 2);
  const std::vector<std::string> lTrace = TraceLines("reachability");
  ASSERT_EQ(lTrace.size(), 2u);
  EXPECT_NE(lTrace[0].find("\"reachability\":2"), std::string::npos) << lTrace[0];
  EXPECT_NE(lTrace[1].find("\"reachability\":1"), std::string::npos) << lTrace[1];
}

TEST_F(DataConnectionTest, ACheckEndedFromOutsideLetsTheNextOneStart) {
  HttpReply lReply = HttpReply::Ok(kList);
  // Stalling after 0 bytes holds the body back, which keeps the check open for as long as the test
  // needs.
  lReply.mStallAfter = 0;
  mPrimary.Serve("/videos/videos_online.xml", lReply);
  MakeData();
  mHarness.Step();
  ASSERT_TRUE(PumpUntil([&] { return mPrimary.StalledCount() == 1; }));
  ASSERT_TRUE(mData->mIsCheckingConnection);
  // Deactivating the object ends its tasks, the check among them.
  mData->GetObject().SetActive(false);
  // No frame is stepped in between: the flag is cleared and the request dropped within SetActive
  // itself.
  EXPECT_FALSE(mData->mIsCheckingConnection);
  EXPECT_EQ(ActiveRequests(), 0u);
  mPrimary.Serve("/videos/videos_online.xml", kList);
  mData->GetObject().SetActive(true);
  mHarness.Step();
  ASSERT_TRUE(CheckEnded());
  EXPECT_TRUE(mData->IsConnected());
}

TEST_F(DataConnectionTest, StoppingTheDownloadsLeavesARunningCheckAlone) {
  HttpReply lReply = HttpReply::Ok(kList);
  lReply.mStallAfter = 0;
  mPrimary.Serve("/videos/videos_online.xml", lReply);
  MakeData();
  mHarness.Step();
  ASSERT_TRUE(PumpUntil([&] { return mPrimary.StalledCount() == 1; }));
  // The check is held open by the stalled reply at this point, so it would show if this call ended
  // it.
  mData->CancelDownloads();
  EXPECT_TRUE(mData->mIsCheckingConnection);
  mPrimary.ReleaseStalls();
  ASSERT_TRUE(CheckEnded());
  EXPECT_TRUE(mData->IsConnected());
}

TEST_F(DataConnectionTest, AnUnchangedListCostsTheServerItsHeadersOnly) {
  // The tag is sent with the full list, and a request that brings it back gets a 304 with no body.
  // The quotation marks are part of the tag's value.
  mPrimary.Route("/videos/videos_online.xml", [](const test::HttpRequestInfo& aRequest) {
    auto lIt = aRequest.mHeaders.find("if-none-match");
    if (lIt != aRequest.mHeaders.end() && lIt->second == "\"v1\"") return HttpReply::Status(304, "");
    HttpReply lReply = HttpReply::Ok(kList);
    lReply.mHeaders.emplace_back("ETag", "\"v1\"");
    return lReply;
  });
  MakeData();
  Watch();
  mHarness.Step();
  ASSERT_TRUE(CheckEnded());
  NextCheck();
  NextCheck();
  const auto lRequests = mPrimary.Requests();
  ASSERT_EQ(lRequests.size(), 3u);
  // The first check has no tag to send yet.
  EXPECT_EQ(lRequests[0].mHeaders.count("if-none-match"), 0u);
  EXPECT_EQ(lRequests[2].mHeaders.at("if-none-match"), "\"v1\"");
  EXPECT_EQ(mConnected, 1);
  // A 304 counts as a successful check, although it carries no list.
  EXPECT_EQ(mNoConnection, 0);
}

}  // namespace
