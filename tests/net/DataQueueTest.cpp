// Data's download queue against real servers on 127.0.0.1: order, files, the watchdog, errors,
// stopping and cancelling.
#include <regex>

#include "NetFixture.h"
#include "platform/net/WebRequest.h"

namespace {

using app::DownloadQueueItem;
using app::DownloadResponse;
using test::HttpReply;

// Repeats the alphabet: Body(10) is "abcdefghij", and a shorter body is a prefix of a longer one,
// so a file cut off after 1024 bytes can be compared with Body(1024). A lost or doubled piece of
// 4096 bytes shows up as well, since 4096 % 26 is 14 and the letters after it shift.
std::string Body(std::size_t aCount) {
  std::string lText(aCount, '\0');
  for (std::size_t lIndex = 0; lIndex < aCount; ++lIndex) lText[lIndex] = static_cast<char>('a' + lIndex % 26);
  return lText;
}

// Fixture that writes the items' own callbacks and Data's finished event into one list, so that a
// test can check the order between them as well as within each kind.
class DataQueueTest : public test::NetFixture {
protected:
  void SetUp() override {
    NetFixture::SetUp();
    // The connection checks have their own tests; here they only need something to fetch.
    mPrimary.Serve("/videos/videos_online.xml", "<videolist/>");
    mBackup.Serve("/ralo/videos/videos_online.xml", "<videolist/>");
    MakeData();
    // Needs mData, so it comes after MakeData(), and before a test queues anything, so that no
    // event is missed. The "event" prefix tells these entries from those of the callbacks.
    mData->EventDownloadFinished.Subscribe([this](const DownloadResponse& aResponse) { mEvents.push_back("event " + aResponse.mText); });
  }

  // Queues aUrl with callbacks that record what they see.
  std::shared_ptr<DownloadQueueItem> Queue(const std::string& aUrl, const std::string& aName = "", const std::string& aTarget = "") {
    // The callback captures this label by value: it runs long after Queue() has returned, when
    // aName may refer to a temporary that is gone.
    const std::string lName = aName.empty() ? aUrl : aName;
    return mData->Download(
        aUrl, [this](float aValue) { mProgress.push_back(aValue); },
        [this, lName](const DownloadResponse& aResponse) {
          // Recorded before mOnFinished runs, so whatever the hook adds or sets off comes after
          // this entry. When the hook cancels the queue, "callback e01 success" still stands ahead
          // of the cancelled lines.
          mEvents.push_back("callback " + lName + " " + aResponse.mText);
          mResponses.push_back(aResponse);
          if (mOnFinished) mOnFinished(lName);
        },
        aTarget);
  }
  // Hands on the result of PumpUntil(). The tests wrap it in ASSERT_TRUE because what follows
  // often indexes mResponses, which is complete only once the queue has drained.
  bool QueueEmpty() {
    return PumpUntil([&] { return mData->mDownloadQueue.empty(); });
  }
  // The log lines of the queue, in order.
  std::vector<std::string> QueueLog() const {
    std::vector<std::string> lLines;
    for (const auto& lLine : mHarness.LogLines()) {
      // A prefix test: it keeps "Downloading: ..." and "Download of ...", and drops lines that
      // merely mention a download further on, such as "Data.Download(): ...".
      if (lLine.mText.rfind("Download", 0) == 0) lLines.push_back(lLine.mText);
    }
    return lLines;
  }

  std::vector<std::string> mEvents;
  // Shared by all items made with Queue(), without a mark of which one reported.
  std::vector<float> mProgress;
  std::vector<DownloadResponse> mResponses;
  // Hook that a test may set to act from within a finished callback. Left empty, it is skipped. It
  // is called for each item made with Queue(), so a hook meant for one item has to compare the
  // name.
  std::function<void(const std::string&)> mOnFinished;
};

TEST_F(DataQueueTest, TwoListsRunOneAfterTheOtherIntoTheDataFolder) {
  mPrimary.Serve("/videos/list.xml", "<videolist>primary</videolist>");
  mBackup.Serve("/ralo/videos/list.xml", "<videolist>backup</videolist>");
  const std::string lFirst = mPrimary.Url("/videos/list.xml");
  const std::string lSecond = BackupUrl("/ralo/videos/list.xml");
  mOnFinished = [&](const std::string&) {
    // Inside its callback the item is still at position 0.
    mEvents.push_back("head " + mData->mDownloadQueue.front()->mUrl);
  };
  auto lItem = Queue(lFirst, "first", "videos_online.xml");
  Queue(lSecond, "second", "videos_backup_online.xml");
  // The running item stays in the queue until it is done, so the count is 2 and not 1.
  EXPECT_EQ(mData->mDownloadQueue.size(), 2u);
  EXPECT_EQ(lItem->mRequest->Url(), lFirst);  // the first started at once
  EXPECT_EQ(mBackup.RequestCount("/ralo/videos/list.xml"), 0u);
  ASSERT_TRUE(QueueEmpty());

  EXPECT_EQ(QueueLog(), (std::vector<std::string>{
                            "Downloading: " + lFirst + " to: " + DataFile("videos_online.xml").string(),
                            "Download of " + lFirst + " finished!",
                            "Downloading: " + lSecond + " to: " + DataFile("videos_backup_online.xml").string(),
                            "Download of " + lSecond + " finished!",
                        }));
  // For each item its own callback comes first, then what the hook saw, then the event for
  // everybody. The second item's entries begin only after the first one's event.
  EXPECT_EQ(mEvents, (std::vector<std::string>{"callback first success", "head " + lFirst, "event success",
                                               "callback second success", "head " + lSecond, "event success"}));
  EXPECT_EQ(ReadFile(DataFile("videos_online.xml")), "<videolist>primary</videolist>");
  EXPECT_EQ(ReadFile(DataFile("videos_backup_online.xml")), "<videolist>backup</videolist>");
  EXPECT_EQ(mResponses[0].mGuid, lItem->mGuid);
  EXPECT_EQ(mResponses[0].mFileName, DataFile("videos_online.xml").string());
  EXPECT_TRUE(std::regex_match(lItem->mGuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));

  const std::vector<std::string> lTrace = TraceLines("download");
  // Three lines for each of the two items: queued, started, finished.
  ASSERT_EQ(lTrace.size(), 6u);
  EXPECT_NE(lTrace[0].find("\"download\":\"queued\",\"url\":\"" + lFirst + "\""), std::string::npos) << lTrace[0];
  // The first starts inside its own queueing, before the second is queued.
  EXPECT_NE(lTrace[1].find("\"download\":\"started\",\"url\":\"" + lFirst + "\""), std::string::npos) << lTrace[1];
  EXPECT_NE(lTrace[2].find("\"download\":\"queued\",\"url\":\"" + lSecond + "\""), std::string::npos) << lTrace[2];
  EXPECT_NE(lTrace[3].find("\"download\":\"finished\",\"url\":\"" + lFirst + "\",\"file\":\"" + DataFile("videos_online.xml").string() +
                           "\",\"success\":true,\"text\":\"success\""),
            std::string::npos)
      << lTrace[3];
}

// FileNameOf() drops the query and the fragment before it looks for the last slash:
// "y.mp4?next=/evil" gives "y.mp4", not "evil". Percent escapes are not decoded, so
// "..%2F..%2Fevil.mp4" stays one odd but plain name. An empty segment, ".", "..", a backslash or a
// NUL byte gives no name at all.
TEST_F(DataQueueTest, FileNamesComeFromTheLastSegmentOfThePathOnly) {
  // The address with the NUL byte is built with an explicit length, because a std::string made
  // from the bare literal would end at that byte and the case would test "a" instead.
  const std::pair<std::string, std::string> lCases[] = {
      {"https://h/videos/videos_online.xml", "videos_online.xml"},
      {"https://h/videos/y.mp4?next=/evil", "y.mp4"},
      {"https://h/videos/y.mp4#part/evil", "y.mp4"},
      {"https://h/videos/..%2F..%2Fevil.mp4", "..%2F..%2Fevil.mp4"},
      {"https://h/videos/", ""},
      {"https://h/videos/.", ""},
      {"https://h/videos/..", ""},
      {"https://h/videos/..?x=1", ""},
      {"https://h/videos/a\\..\\b.mp4", ""},
      {std::string("https://h/videos/a\0b.mp4", 25), ""},
  };
  for (const auto& [lUrl, lName] : lCases) {
    std::string lProblem;
    EXPECT_EQ(app::Data::FileNameOf(lUrl, lProblem), lName) << lUrl;
    // The problem text is filled exactly when no name comes back, so a caller may test either one.
    EXPECT_EQ(lProblem.empty(), !lName.empty()) << lUrl;
  }
  // The app's own callers may name any target, an absolute one included.
  test::TempDir lElsewhere;
  const std::string lAbsolute = (lElsewhere / "list.xml").string();
  mPrimary.Serve("/videos/list.xml", "x");
  // The target is settled when the item is queued, before any data arrives: an absolute one is
  // kept as it is, a relative one is put under the data folder. Nothing in this test makes the
  // folder "sub", yet the file is found there at the end.
  EXPECT_EQ(Queue(mPrimary.Url("/videos/list.xml"), "", lAbsolute)->mFileName, lAbsolute);
  EXPECT_EQ(Queue(mPrimary.Url("/videos/list.xml"), "", "sub/list.xml")->mFileName, DataFile("sub/list.xml").string());
  ASSERT_TRUE(QueueEmpty());
  EXPECT_EQ(ReadFile(lAbsolute), "x");
  EXPECT_EQ(ReadFile(DataFile("sub/list.xml")), "x");
}

// A refused address still takes its turn as an item: it gets a failed response through the
// ordinary callback, and the item behind it then runs.
TEST_F(DataQueueTest, AnAddressThatNamesNoFileFailsWithoutWritingAndTheQueueGoesOn) {
  mPrimary.Serve("/videos/e02.mp4", "video");
  Queue(mPrimary.Url("/videos/.."), "unsafe");
  Queue(mPrimary.Url("/videos/e02.mp4"), "next");
  ASSERT_TRUE(QueueEmpty());
  ASSERT_EQ(mResponses.size(), 2u);
  EXPECT_FALSE(mResponses[0].mSuccess);
  EXPECT_EQ(mResponses[0].mText, "no plain file name at the end of \"" + mPrimary.Url("/videos/..") + "\"");
  EXPECT_TRUE(mResponses[1].mSuccess);
  // Both spellings are checked because a client that resolves dot segments would turn "/videos/.."
  // into "/" and ask for that.
  EXPECT_EQ(mPrimary.RequestCount("/videos/.."), 0u);
  EXPECT_EQ(mPrimary.RequestCount("/"), 0u);
  std::size_t lFiles = 0;
  // Counts the plain files directly in the data folder. The one expected is e02.mp4, so the
  // refused item left nothing behind, not even an empty file.
  for (const auto& lEntry : std::filesystem::directory_iterator(mDataFolder / "data")) lFiles += lEntry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(lFiles, 1u);
  EXPECT_TRUE(mHarness.LogHasError("Data.Download(): no plain file name at the end of"));
}

TEST_F(DataQueueTest, ATargetThatCannotBeOpenedFailsNamingItAndTheQueueGoesOn) {
  // A plain file takes the place of the folder that the target "blocker/e01.mp4" needs, so that
  // target cannot be opened.
  mDataFolder.Write("data/blocker", "a file where a folder should be");
  mPrimary.Serve("/videos/e01.mp4", "video");
  Queue(mPrimary.Url("/videos/e01.mp4"), "blocked", "blocker/e01.mp4");
  Queue(mPrimary.Url("/videos/e01.mp4"), "next");
  ASSERT_TRUE(QueueEmpty());
  ASSERT_EQ(mResponses.size(), 2u);
  EXPECT_FALSE(mResponses[0].mSuccess);
  EXPECT_NE(mResponses[0].mText.find(DataFile("blocker").string()), std::string::npos) << mResponses[0].mText;
  EXPECT_TRUE(mResponses[1].mSuccess);
  // Both items have the same address, so a count of 1 means that the blocked one failed before it
  // asked the server for anything.
  EXPECT_EQ(mPrimary.RequestCount("/videos/e01.mp4"), 1u);
}

// The status line becomes the response text, and the body that came with it goes into the target
// like any other. This holds for items as Queue() makes them; DataResumeTest covers those with
// mResumable set, where an error answer leaves the partial file alone.
TEST_F(DataQueueTest, AnHttpErrorFailsTheItemAndKeepsTheErrorBodyInTheFile) {
  mPrimary.Serve("/videos/e01.mp4", HttpReply::Status(404, "no such video"));
  Queue(mPrimary.Url("/videos/e01.mp4"));
  ASSERT_TRUE(QueueEmpty());
  ASSERT_EQ(mResponses.size(), 1u);
  EXPECT_FALSE(mResponses[0].mSuccess);
  EXPECT_EQ(mResponses[0].mText, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(ReadFile(DataFile("e01.mp4")), "no such video");
  EXPECT_EQ(mEvents.back(), "event HTTP/1.1 404 Not Found");
}

// Only a 200 (or, for a video, a 206 that continues its partial) carries the file; any other
// answer fails the item with its status, and no video reaches its name.
TEST_F(DataQueueTest, AnAnswerThatIsNotA200FailsTheItemWithItsStatus) {
  struct Case {
    int mStatus;
    const char* mExpected;  // in the text of the item's response
  };
  const Case lCases[] = {
      {204, "HTTP/1.1 204 No Content: not the file"},
      {300, "HTTP/1.1 300 Multiple Choice: not the file"},
      {302, "HTTP/1.1 302 Found: not the file"},  // no Location: nothing to follow
      {304, "HTTP/1.1 304 Not Modified: not the file"},
      {206, "HTTP/1.1 206 Partial Content: a part"},  // to a request without Range
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mStatus);
    HttpReply lReply = HttpReply::Status(lCase.mStatus, lCase.mStatus == 206 ? "<videolist/>" : "");
    if (lCase.mStatus == 206) lReply.mHeaders.emplace_back("Content-Range", "bytes 0-11/12");
    const std::string lCode = std::to_string(lCase.mStatus);
    mPrimary.Serve("/videos/list" + lCode + ".xml", lReply);
    mPrimary.Serve("/videos/e" + lCode + ".mp4", lReply);
    mResponses.clear();
    Queue(mPrimary.Url("/videos/list" + lCode + ".xml"));
    auto lVideo = mData->MakeItem(mPrimary.Url("/videos/e" + lCode + ".mp4"), nullptr,
                                  [this](const DownloadResponse& aResponse) { mResponses.push_back(aResponse); }, "", "E05");
    lVideo->mResumable = true;
    lVideo->mVersion = 2;
    mData->Download(lVideo);
    ASSERT_TRUE(QueueEmpty());
    ASSERT_EQ(mResponses.size(), 2u);
    for (const DownloadResponse& lResponse : mResponses) {
      EXPECT_FALSE(lResponse.mSuccess) << lResponse.mFileName;
      EXPECT_NE(lResponse.mText.find(lCase.mExpected), std::string::npos) << lResponse.mText;
    }
    EXPECT_FALSE(std::filesystem::exists(DataFile("e" + lCode + ".mp4")));
    EXPECT_FALSE(std::filesystem::exists(DataFile("e" + lCode + ".mp4.part")));
  }
}

TEST_F(DataQueueTest, ChunksReachTheFileAndTheCallbacksInPiecesOfAtMost4096Bytes) {
  const std::string lVideo = Body(100000);
  mPrimary.Serve("/videos/e01.mp4", lVideo);
  std::vector<float> lEventProgress;
  mData->EventDownloadProgress.Subscribe([&](float aValue) { lEventProgress.push_back(aValue); });
  Queue(mPrimary.Url("/videos/e01.mp4"));
  ASSERT_TRUE(QueueEmpty());
  EXPECT_EQ(ReadFile(DataFile("e01.mp4")), lVideo);
  // 100000 / 4096 is 24 in whole numbers. Pieces of at most 4096 bytes need 25 reports, as 24 of
  // them carry 98304 bytes, so the bound leaves one to spare.
  EXPECT_GE(mProgress.size(), 100000u / 4096);
  // Exact comparison of floats is fine here: item callback and event are handed the same values,
  // one for one.
  EXPECT_EQ(mProgress, lEventProgress);
  EXPECT_FLOAT_EQ(mProgress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(mProgress.begin(), mProgress.end()));
}

// The watchdog: a download still below 10 % at a progress report more than 30 s (local clock) after
// its item was made is aborted, unless its address holds the backup host.
TEST_F(DataQueueTest, TheWatchdogAbortsASlowDownloadExceptFromTheBackupHost) {
  HttpReply lSlow = HttpReply::Ok(Body(100000));
  // The server holds the reply after 4096 of 100000 bytes, about 4 %. The first piece after the
  // release brings the total to at most 8192 bytes, about 8 %, so the report that follows the wait
  // is still below the 10 % mark.
  lSlow.mPiece = 4096;
  lSlow.mStallAfter = 4096;
  mPrimary.Serve("/videos/e01.mp4", lSlow);
  mBackup.Serve("/ralo/videos/e01.mp4", lSlow);
  for (const bool lFromBackup : {false, true}) {
    SCOPED_TRACE(lFromBackup ? "backup" : "primary");
    mResponses.clear();
    Queue(lFromBackup ? BackupUrl("/ralo/videos/e01.mp4") : mPrimary.Url("/videos/e01.mp4"));
    test::LocalHttpServer& lServer = lFromBackup ? mBackup : mPrimary;
    ASSERT_TRUE(PumpUntil([&] { return lServer.StalledCount() == 1 && !mProgress.empty(); }));
    mHarness.AdvanceClock(29.0);
    mHarness.Step();
    EXPECT_TRUE(mResponses.empty());
    // Now 31 s have passed, just over the limit. The clock alone aborts nothing: the check runs
    // with a progress report, and the next one comes only once the stalled bytes are released.
    mHarness.AdvanceClock(2.0);
    lServer.ReleaseStalls();
    ASSERT_TRUE(QueueEmpty());
    ASSERT_EQ(mResponses.size(), 1u);
    EXPECT_EQ(mResponses[0].mSuccess, lFromBackup);
    EXPECT_EQ(mResponses[0].mText, lFromBackup ? "success" : "Request aborted");
  }
}

// The watchdog looks only when data arrives: a download that gets nothing at all for a minute has
// stalled and ends as a timeout, from either host, and the queue goes on.
TEST_F(DataQueueTest, ADownloadThatReceivesNothingForAMinuteEndsAsATimeout) {
  struct Case {
    const char* mName;
    bool mFromBackup;
    std::int64_t mStallAfter;  // body bytes before the silence
  };
  for (const Case& lCase : {Case{"after the headers, primary", false, 0}, Case{"after the headers, backup", true, 0},
                            Case{"mid-body, backup", true, 50000}}) {
    SCOPED_TRACE(lCase.mName);
    mResponses.clear();
    // The wait below reads mProgress.back(), which must not be a value left from the previous
    // case.
    mProgress.clear();
    HttpReply lStalled = HttpReply::Ok(Body(100000));
    lStalled.mStallAfter = lCase.mStallAfter;
    test::LocalHttpServer& lServer = lCase.mFromBackup ? mBackup : mPrimary;
    lServer.Serve(lCase.mFromBackup ? "/ralo/videos/e01.mp4" : "/videos/e01.mp4", lStalled);
    mPrimary.Serve("/videos/e02.mp4", "two");
    Queue(lCase.mFromBackup ? BackupUrl("/ralo/videos/e01.mp4") : mPrimary.Url("/videos/e01.mp4"), "e01");
    Queue(mPrimary.Url("/videos/e02.mp4"), "e02");
    // Every byte before the silence has arrived: from here on nothing comes.
    ASSERT_TRUE(PumpUntil([&] {
      // With no body bytes sent there is no progress to wait for, so the stall itself is enough.
      // Otherwise the last report has to reach the stall point: for 50000 bytes it must read about
      // 0.5, and the one byte of slack absorbs float rounding.
      return lServer.StalledCount() == 1 &&
             (lCase.mStallAfter == 0 || (!mProgress.empty() && mProgress.back() * 100000.0f >= static_cast<float>(lCase.mStallAfter) - 1.0f));
    }));
    mHarness.AdvanceClock(59.0);
    mHarness.Step();
    EXPECT_TRUE(mResponses.empty()) << "a minute has not passed";
    mHarness.AdvanceClock(2.0);
    ASSERT_TRUE(QueueEmpty());
    ASSERT_EQ(mResponses.size(), 2u);
    // Even on the primary host, and well past 30 s, the text is that of the timeout and not
    // "Request aborted": without data there is no report, so the watchdog does not get to look.
    EXPECT_EQ(mResponses[0].mText, "Request timeout");
    EXPECT_EQ(mResponses[1].mText, "success");
    // Lets the held reply go before the next case, which waits for exactly one stalled reply; two
    // cases in a row use the backup server.
    lServer.ReleaseStalls();
  }
}

// The watchdog's 30 seconds count from the start of the transfer on the monotonic clock: neither
// the wait behind a slow download nor a change of the calendar clock counts.
TEST_F(DataQueueTest, TheWatchdogCountsFromTheTransferStartOnTheMonotonicClock) {
  HttpReply lStalled = HttpReply::Ok(Body(1000));
  lStalled.mStallAfter = 0;
  mBackup.Serve("/ralo/videos/list.xml", lStalled);
  HttpReply lSlow = HttpReply::Ok(Body(100000));
  lSlow.mStallAfter = 4096;
  mPrimary.Serve("/videos/e01.mp4", lSlow);
  HttpReply lNoLength = HttpReply::Ok(Body(100000));
  lNoLength.mFraming = HttpReply::Framing::Chunked;
  mPrimary.Serve("/videos/e02.mp4", lNoLength);
  Queue(BackupUrl("/ralo/videos/list.xml"), "list");
  Queue(mPrimary.Url("/videos/e01.mp4"), "e01");
  Queue(mPrimary.Url("/videos/e02.mp4"), "e02");
  ASSERT_TRUE(PumpUntil([&] { return mBackup.StalledCount() == 1; }));
  mHarness.AdvanceClock(31.0);
  mBackup.ReleaseStalls();
  ASSERT_TRUE(PumpUntil([&] { return mPrimary.StalledCount() == 1 && !mProgress.empty(); }));
  // An hour on the calendar, a second of real time.
  mHarness.ShiftWallClock(3600.0);
  mHarness.AdvanceClock(1.0);
  mPrimary.ReleaseStalls();
  ASSERT_TRUE(QueueEmpty());
  ASSERT_EQ(mResponses.size(), 3u);
  EXPECT_EQ(mResponses[0].mText, "success");  // from the backup host
  EXPECT_EQ(mResponses[1].mText, "success");  // 31 s in the queue and an hour's clock change: not aborted
  EXPECT_EQ(mResponses[2].mText, "success");  // no length: every report reads 1
}

// A trickle holds no queue: a download that receives fewer than 4 KiB in any minute ends as a
// timeout, from either host, however often a byte comes; one that keeps a slow pace above that
// goes on.
TEST_F(DataQueueTest, ADownloadThatGetsLessThan4KiBInAMinuteEndsAsATimeout) {
  struct Case {
    const char* mName;
    bool mFromBackup;
    std::int64_t mEvery50Seconds;  // bytes that come every 50 seconds after the first 20 %
    bool mTimesOut;                // by the second of them
  };
  for (const Case& lCase : {Case{"a byte, primary", false, 1, true}, Case{"a byte, backup", true, 1, true},
                            Case{"5000 bytes, primary", false, 5000, false}}) {
    SCOPED_TRACE(lCase.mName);
    mResponses.clear();
    HttpReply lTrickle = HttpReply::Ok(Body(100000));
    lTrickle.mStallAfter = 20000;
    lTrickle.mStallEvery = lCase.mEvery50Seconds;
    test::LocalHttpServer& lServer = lCase.mFromBackup ? mBackup : mPrimary;
    lServer.Serve(lCase.mFromBackup ? "/ralo/videos/e01.mp4" : "/videos/e01.mp4", lTrickle);
    auto lItem = Queue(lCase.mFromBackup ? BackupUrl("/ralo/videos/e01.mp4") : mPrimary.Url("/videos/e01.mp4"), "e01");
    std::int64_t lExpected = 20000;
    for (int lRound = 1; lRound <= 4 && mResponses.empty(); ++lRound) {
      ASSERT_TRUE(PumpUntil([&] { return lServer.StalledCount() == 1 && lItem->mRequest->DownloadedBytes() == lExpected; }));
      mHarness.AdvanceClock(50.0);
      mHarness.Step();
      lServer.ReleaseStalls();
      lExpected += lCase.mEvery50Seconds;
      if (lRound == 2) {
        EXPECT_EQ(!mResponses.empty(), lCase.mTimesOut);
      }
    }
    if (lCase.mTimesOut) {
      ASSERT_EQ(mResponses.size(), 1u);
      EXPECT_EQ(mResponses[0].mText, "Request timeout");
    } else {
      EXPECT_TRUE(mResponses.empty());
      mData->CancelDownloads();
    }
    lServer.ReleaseStalls();
    ASSERT_TRUE(QueueEmpty());
  }
}

// e02 and e03 are not served at all, as they are cancelled while still waiting behind e01.
TEST_F(DataQueueTest, CancellingThreeItemsReportsEachAsCancelledInOrderAndEmptiesTheQueue) {
  HttpReply lStalled = HttpReply::Ok(Body(1000));
  lStalled.mStallAfter = 10;
  mPrimary.Serve("/videos/e01.mp4", lStalled);
  mPrimary.Serve("/videos/e04.mp4", "four");
  auto lRunning = Queue(mPrimary.Url("/videos/e01.mp4"), "e01");
  Queue(mPrimary.Url("/videos/e02.mp4"), "e02");
  Queue(mPrimary.Url("/videos/e03.mp4"), "e03");
  ASSERT_TRUE(PumpUntil([&] { return mPrimary.StalledCount() == 1 && !mProgress.empty(); }));
  mData->CancelDownloads();
  // Checked without pumping first: CancelDownloads() has made all three callbacks by the time it
  // returns. The finished event is not raised for cancelled items.
  EXPECT_EQ(mEvents, (std::vector<std::string>{"callback e01 cancelled", "callback e02 cancelled", "callback e03 cancelled"}));
  EXPECT_TRUE(mData->mDownloadQueue.empty());
  EXPECT_EQ(lRunning->mRequest->Error(), "Request aborted");
  // An item that was still waiting reports its target too, since that was settled when it was
  // queued.
  EXPECT_EQ(mResponses[2].mFileName, DataFile("e03.mp4").string());
  mHarness.Step(5);
  EXPECT_LE(ActiveRequests(), 1u);  // at most the connection check
  // A cancelled running download wrote its first line only; the file keeps what had arrived.
  EXPECT_EQ(QueueLog(), (std::vector<std::string>{"Downloading: " + mPrimary.Url("/videos/e01.mp4") + " to: " + DataFile("e01.mp4").string()}));
  EXPECT_EQ(ReadFile(DataFile("e01.mp4")), Body(10));

  // Idle again: the next download starts at once.
  auto lNext = Queue(mPrimary.Url("/videos/e04.mp4"), "e04");
  EXPECT_TRUE(lNext->mRequest != nullptr);
  ASSERT_TRUE(QueueEmpty());
  EXPECT_EQ(mEvents.back(), "event success");
}

// StopDownloads() reports the items as cancelled like CancelDownloads(), but leaves them in the
// queue. An item added afterwards joins them without being started and gets no callback.
TEST_F(DataQueueTest, AfterStopAloneTheItemsStayAndNoDownloadRuns) {
  HttpReply lStalled = HttpReply::Ok(Body(1000));
  lStalled.mStallAfter = 0;
  mPrimary.Serve("/videos/e01.mp4", lStalled);
  Queue(mPrimary.Url("/videos/e01.mp4"), "e01");
  Queue(mPrimary.Url("/videos/e02.mp4"), "e02");
  ASSERT_TRUE(PumpUntil([&] { return mPrimary.StalledCount() == 1; }));
  mData->StopDownloads();
  EXPECT_EQ(mData->mDownloadQueue.size(), 2u);
  auto lLater = Queue(mPrimary.Url("/videos/e03.mp4"), "e03");
  mHarness.Step(10);
  // An item has no request until it starts, so a null pointer here means it is still waiting.
  EXPECT_EQ(lLater->mRequest, nullptr);
  EXPECT_EQ(mData->mDownloadQueue.size(), 3u);
  EXPECT_EQ(mEvents, (std::vector<std::string>{"callback e01 cancelled", "callback e02 cancelled"}));
}

TEST_F(DataQueueTest, AnItemInsertedAtPositionOneByAFinishedCallbackRunsNext) {
  for (const char* lName : {"e01.mp4", "e02.mp4", "retry.mp4"}) mPrimary.Serve(std::string("/videos/") + lName, lName);
  mOnFinished = [&](const std::string& aName) {
    // The hook runs again for "e02" and "late"; without this test each of them would add more
    // items and the queue would not drain.
    if (aName != "e01") return;
    // Built by hand rather than through Download(), which would append it. Its own callback
    // replaces the one from Queue(), so it does not reach mOnFinished, and it has no progress
    // callback.
    auto lRetry = std::make_shared<DownloadQueueItem>();
    lRetry->mUrl = mPrimary.Url("/videos/retry.mp4");
    lRetry->mFileName = DataFile("retry.mp4").string();
    lRetry->mFinishedCallback = [&](const DownloadResponse&) { mEvents.push_back("callback retry"); };
    auto& lQueue = mData->mDownloadQueue;
    // Position 0 still belongs to e01, whose callback is running, so position 1 is the earliest
    // free place. The queue goes from e01, e02 to e01, retry, e02, and then "late" joins at the
    // end.
    lQueue.emplace(std::next(lQueue.begin()), std::move(lRetry));
    // Appended from inside a callback: nothing starts now.
    Queue(mPrimary.Url("/videos/e02.mp4"), "late");
  };
  Queue(mPrimary.Url("/videos/e01.mp4"), "e01");
  Queue(mPrimary.Url("/videos/e02.mp4"), "e02");
  ASSERT_TRUE(QueueEmpty());
  EXPECT_EQ(mEvents, (std::vector<std::string>{"callback e01 success", "event success", "callback retry", "event success",
                                               "callback e02 success", "event success", "callback late success", "event success"}));
}

TEST_F(DataQueueTest, AFinishedCallbackThatCancelsEndsEverythingAndTheQueueStaysUsable) {
  for (const char* lName : {"e01.mp4", "e02.mp4", "e03.mp4", "e04.mp4"}) mPrimary.Serve(std::string("/videos/") + lName, lName);
  mOnFinished = [&](const std::string& aName) {
    // Cancels while e01's own callback is still running, so the queue is emptied underneath the
    // code that is finishing e01.
    if (aName == "e01") mData->CancelDownloads();
  };
  Queue(mPrimary.Url("/videos/e01.mp4"), "e01");
  Queue(mPrimary.Url("/videos/e02.mp4"), "e02");
  Queue(mPrimary.Url("/videos/e03.mp4"), "e03");
  ASSERT_TRUE(QueueEmpty());
  // Some further steps, so that an event or a download that came late would show up in the checks
  // below.
  mHarness.Step(5);
  // e01 had its outcome; it is not reported again as cancelled, and no event follows the stop.
  EXPECT_EQ(mEvents, (std::vector<std::string>{"callback e01 success", "callback e02 cancelled", "callback e03 cancelled"}));
  EXPECT_EQ(mPrimary.RequestCount("/videos/e02.mp4"), 0u);
  // The hook is still set but acts on "e01" alone, so this download runs to its normal end, event
  // included.
  Queue(mPrimary.Url("/videos/e04.mp4"), "e04");
  ASSERT_TRUE(QueueEmpty());
  EXPECT_EQ(mEvents.back(), "event success");
}

}  // namespace

namespace {

// A download whose Data goes away (its object destroyed with its scene) ends with it: nothing more
// reaches the file or the item's callbacks, which may belong to objects of the same scene.
TEST_F(DataQueueTest, ADownloadEndsWhenItsDataIsDestroyed) {
  HttpReply lStalled = HttpReply::Ok(Body(100000));
  lStalled.mPiece = 1024;
  lStalled.mStallAfter = 1024;
  mPrimary.Serve("/videos/e01.mp4", lStalled);
  // Holding the item keeps it and its request alive after Data is gone, so that the request's
  // error can be read below.
  auto lItem = Queue(mPrimary.Url("/videos/e01.mp4"), "e01");
  ASSERT_TRUE(PumpUntil([&] { return mPrimary.StalledCount() == 1 && !mProgress.empty(); }));
  const std::size_t lReports = mProgress.size();
  mHarness.Engine().Destroy(&mData->GetObject());
  mHarness.Step();
  // Offers the remaining 98976 bytes only after the destruction. A request still alive would now
  // take them, adding progress reports and lengthening the file.
  mPrimary.ReleaseStalls();
  EXPECT_EQ(lItem->mRequest->Error(), "Request aborted");
  mHarness.Step(20);
  EXPECT_EQ(mProgress.size(), lReports);
  EXPECT_TRUE(mResponses.empty());
  // Zero, where the cancelling test allows one: with Data gone, no connection check is left
  // either.
  EXPECT_EQ(ActiveRequests(), 0u);
  EXPECT_EQ(ReadFile(DataFile("e01.mp4")), Body(1024));
}

}  // namespace
