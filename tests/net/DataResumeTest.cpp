// Resumed downloads: a video cut off stays as a partial file beside its target and the next attempt
// from the same address asks for the rest (Range, guarded by If-Range), against the local video
// server on 127.0.0.1, on the virtual clock.
#include <filesystem>
#include <optional>

#include "NetFixture.h"
#include "support/Process.h"
#include "net/PartialDownload.h"
#include "video-server/VideoServer.h"

namespace {

using app::DownloadResponse;
using app::PartialDownload;
using tools::Fault;
using tools::ServerRole;

constexpr std::size_t kSize = 100000;

std::string Video(int aEdition) {
  std::string lBytes(kSize, '\0');
  for (std::size_t lIndex = 0; lIndex < kSize; ++lIndex) lBytes[lIndex] = static_cast<char>((lIndex * 13 + static_cast<std::size_t>(aEdition) * 7) % 251);
  return lBytes;
}

class DataResumeTest : public test::NetFixture {
protected:
  void SetUp() override {
    NetFixture::SetUp();
    mVideos.Write("videos_online.xml", "<videolist />");
    mVideos.Write("E05.mp4", Video(1));
    tools::VideoServerOptions lOptions;
    lOptions.mFolder = mVideos.Path();
    std::string lError;
    ASSERT_TRUE(mServer.Start(lOptions, lError)) << lError;
    platform::Settings& lSettings = mHarness.Service<platform::Settings>();
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::PrimaryServer, mServer.BaseUrl(ServerRole::Primary), lError)) << lError;
    ASSERT_TRUE(lSettings.Set(platform::Settings::Key::BackupServer, mServer.BaseUrl(ServerRole::Backup), lError)) << lError;
    MakeData();
  }

  // One attempt at E05 for aVersion; its response, and the progress it reported.
  DownloadResponse Attempt(std::int32_t aVersion, std::vector<float>* aProgress = nullptr) {
    std::optional<DownloadResponse> lResponse;
    auto lItem = mData->MakeItem(
        mServer.Url(ServerRole::Primary, "E05.mp4"),
        [aProgress](float aValue) {
          if (aProgress != nullptr) aProgress->push_back(aValue);
        },
        [&](const DownloadResponse& aResponse) { lResponse = aResponse; }, "", "E05");
    lItem->mResumable = true;
    lItem->mVersion = aVersion;
    mData->Download(lItem);
    EXPECT_TRUE(PumpUntil([&] { return lResponse.has_value(); }));
    return lResponse.value_or(DownloadResponse{});
  }
  std::vector<tools::RequestRecord> VideoRequests() const {
    std::vector<tools::RequestRecord> lRecords;
    for (const tools::RequestRecord& lRecord : mServer.Requests()) {
      if (lRecord.mTarget.ends_with("E05.mp4")) lRecords.push_back(lRecord);
    }
    return lRecords;
  }
  std::filesystem::path Target() const { return DataFile("E05.mp4"); }

  test::TempDir mVideos;
  tools::VideoServer mServer;
};

struct ResumeCase {
  const char* mName;
  std::size_t mCutAt;                 // body bytes before the first attempt's connection is dropped
  std::vector<Fault> mFaults = {};    // on both attempts
  std::vector<Fault> mSecondFaults = {};
  bool mFileChanges = false;          // a new file in its place between the attempts
  std::int32_t mSecondVersion = 1;    // what the second attempt fetches
  // The second attempt:
  bool mAsksForTheRest = true;        // with Range from the partial's end
  std::string mIfRange = "etag";      // "etag", "last-modified", "" (none sent)
  int mStatus = 206;
};

class Resume : public DataResumeTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, TheNextAttemptAsksForTheRestOrStartsAgain) {
  const ResumeCase& lCase = GetParam();
  std::vector<Fault> lFirst = lCase.mFaults;
  lFirst.push_back(Fault{Fault::Kind::Drop, "E05.mp4", lCase.mCutAt});
  mServer.SetFaults(ServerRole::Primary, lFirst);
  const DownloadResponse lCut = Attempt(1);
  EXPECT_FALSE(lCut.mSuccess);
  EXPECT_EQ(lCut.mText, "Connection closed before the whole body arrived");
  EXPECT_EQ(lCut.mFileName, Target().string());
  // The target's name never holds a part; the partial holds exactly what arrived.
  EXPECT_FALSE(std::filesystem::exists(Target()));
  PartialDownload::Info lInfo;
  if (lCase.mCutAt == 0) {
    EXPECT_EQ(PartialDownload::PartSize(Target()), -1) << "an empty partial is not kept";
    EXPECT_FALSE(PartialDownload::ReadInfo(Target(), lInfo));
  } else {
    EXPECT_EQ(ReadFile(PartialDownload::PartPath(Target())), Video(1).substr(0, lCase.mCutAt));
    ASSERT_TRUE(PartialDownload::ReadInfo(Target(), lInfo));
    EXPECT_EQ(lInfo.mUrl, mServer.Url(ServerRole::Primary, "E05.mp4"));
    EXPECT_EQ(lInfo.mEpisodeId, "E05");
    EXPECT_EQ(lInfo.mVersion, 1);
    EXPECT_FALSE(lInfo.mLastModified.empty());
  }

  if (lCase.mFileChanges) {
    // Renamed over the old one, as the publisher does: a new inode, so a new ETag.
    mVideos.Write("E05.mp4.new", Video(2));
    std::filesystem::rename(mVideos / "E05.mp4.new", mVideos / "E05.mp4");
  }
  std::vector<Fault> lSecond = lCase.mFaults;
  lSecond.insert(lSecond.end(), lCase.mSecondFaults.begin(), lCase.mSecondFaults.end());
  mServer.SetFaults(ServerRole::Primary, lSecond);
  mServer.ClearRequests();
  std::vector<float> lProgress;
  const DownloadResponse lDone = Attempt(lCase.mSecondVersion, &lProgress);
  EXPECT_TRUE(lDone.mSuccess) << lDone.mText;
  EXPECT_EQ(ReadFile(Target()), Video(lCase.mFileChanges ? 2 : 1));
  EXPECT_EQ(PartialDownload::PartSize(Target()), -1);
  EXPECT_FALSE(std::filesystem::exists(PartialDownload::InfoPath(Target())));

  const std::vector<tools::RequestRecord> lRequests = VideoRequests();
  ASSERT_EQ(lRequests.size(), 1u);
  EXPECT_EQ(lRequests[0].mStatus, lCase.mStatus);
  if (lCase.mAsksForTheRest) {
    EXPECT_EQ(lRequests[0].mRange, "bytes=" + std::to_string(lCase.mCutAt) + "-");
  } else {
    EXPECT_EQ(lRequests[0].mRange, "");
  }
  if (lCase.mIfRange == "etag") {
    EXPECT_EQ(lRequests[0].mIfRange, lInfo.mETag);
    EXPECT_EQ(lRequests[0].mIfRange.front(), '"');
  } else if (lCase.mIfRange == "last-modified") {
    EXPECT_EQ(lRequests[0].mIfRange, lInfo.mLastModified);
  } else {
    EXPECT_EQ(lRequests[0].mIfRange, "");
  }
  // The progress shown counts the bytes that were there already, only when they were kept.
  ASSERT_FALSE(lProgress.empty());
  const bool lKept = lCase.mStatus == 206;
  const float lHad = static_cast<float>(lCase.mCutAt) / static_cast<float>(kSize);
  if (lKept) {
    EXPECT_GT(lProgress.front(), lHad);
  } else {
    EXPECT_LE(lProgress.front(), 0.1f);
  }
  EXPECT_FLOAT_EQ(lProgress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(lProgress.begin(), lProgress.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Resume,
    ::testing::Values(
        ResumeCase{.mName = "cut at 0 %", .mCutAt = 0, .mAsksForTheRest = false, .mIfRange = "", .mStatus = 200},
        ResumeCase{.mName = "cut at 50 %", .mCutAt = kSize / 2},
        ResumeCase{.mName = "cut at 99 %", .mCutAt = kSize - kSize / 100},
        ResumeCase{.mName = "the file changed: a new ETag restarts from zero", .mCutAt = kSize / 2, .mFileChanges = true, .mStatus = 200},
        ResumeCase{.mName = "a server without ranges restarts from zero", .mCutAt = kSize / 2,
                   .mSecondFaults = {Fault{Fault::Kind::NoRanges}}, .mStatus = 200},
        ResumeCase{.mName = "without an ETag, Last-Modified guards the range", .mCutAt = kSize / 2,
                   .mFaults = {Fault{Fault::Kind::NoETag}}, .mIfRange = "last-modified"},
        ResumeCase{.mName = "a partial of an older version is not resumed", .mCutAt = kSize / 2, .mSecondVersion = 2,
                   .mAsksForTheRest = false, .mIfRange = "", .mStatus = 200}));

// Not only a dropped connection: a stop (a quit, a lost connection) keeps what has arrived too.
TEST_F(DataResumeTest, AStoppedDownloadKeepsItsPartAndTheNextAttemptAsksForTheRest) {
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Slow, "E05.mp4", 200000}});
  std::vector<float> lProgress;
  auto lItem = mData->MakeItem(mServer.Url(ServerRole::Primary, "E05.mp4"), [&](float aValue) { lProgress.push_back(aValue); }, nullptr, "", "E05");
  lItem->mResumable = true;
  lItem->mVersion = 1;
  mData->Download(lItem);
  ASSERT_TRUE(PumpUntil([&] { return !lProgress.empty() && lProgress.back() >= 0.3f; }));
  mData->CancelDownloads();
  const std::int64_t lHad = PartialDownload::PartSize(Target());
  EXPECT_GE(lHad, static_cast<std::int64_t>(kSize * 3 / 10));
  EXPECT_LT(lHad, static_cast<std::int64_t>(kSize));
  EXPECT_EQ(ReadFile(PartialDownload::PartPath(Target())), Video(1).substr(0, static_cast<std::size_t>(lHad)));

  mServer.SetFaults(ServerRole::Primary, {});
  mServer.ClearRequests();
  const DownloadResponse lDone = Attempt(1);
  EXPECT_TRUE(lDone.mSuccess) << lDone.mText;
  EXPECT_EQ(ReadFile(Target()), Video(1));
  ASSERT_EQ(VideoRequests().size(), 1u);
  EXPECT_EQ(VideoRequests()[0].mRange, "bytes=" + std::to_string(lHad) + "-");
  EXPECT_EQ(VideoRequests()[0].mStatus, 206);
  // The trace says where it went on.
  EXPECT_NE(TraceLines("download").back().find("\"success\":true"), std::string::npos);
  bool lTracedFrom = false;
  for (const std::string& lLine : TraceLines("download")) {
    lTracedFrom = lTracedFrom || (lLine.find("\"download\":\"started\"") != std::string::npos &&
                                  lLine.find("\"from\":" + std::to_string(lHad)) != std::string::npos);
  }
  EXPECT_TRUE(lTracedFrom);
}

// An error page is no part of a video: it is not written, and the partial waits for the next attempt.
TEST_F(DataResumeTest, AnErrorAnswerLeavesThePartialAsItWas) {
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Drop, "E05.mp4", kSize / 2}});
  Attempt(1);
  for (const Fault::Kind lKind : {Fault::Kind::ServerError, Fault::Kind::NotFound}) {
    mServer.SetFaults(ServerRole::Primary, {Fault{lKind, "E05.mp4"}});
    const DownloadResponse lFailed = Attempt(1);
    EXPECT_FALSE(lFailed.mSuccess);
    EXPECT_EQ(ReadFile(PartialDownload::PartPath(Target())), Video(1).substr(0, kSize / 2));
    EXPECT_FALSE(std::filesystem::exists(Target()));
  }
  mServer.SetFaults(ServerRole::Primary, {});
  EXPECT_TRUE(Attempt(1).mSuccess);
  EXPECT_EQ(ReadFile(Target()), Video(1));
}

// A partial as long as the file (the app killed between its last byte and the rename): the server
// finds nothing left to send (416), and the next attempt starts afresh rather than trust it.
TEST_F(DataResumeTest, APartialAsLongAsTheFileIsFetchedAgain) {
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Drop, "E05.mp4", kSize / 2}});
  Attempt(1);
  {
    std::ofstream lOut(PartialDownload::PartPath(Target()), std::ios::binary | std::ios::app);
    lOut << Video(1).substr(kSize / 2);
  }
  mServer.SetFaults(ServerRole::Primary, {});
  const DownloadResponse lFailed = Attempt(1);
  EXPECT_FALSE(lFailed.mSuccess);
  EXPECT_EQ(lFailed.mText, "HTTP/1.1 416 Range Not Satisfiable");
  EXPECT_EQ(PartialDownload::PartSize(Target()), -1);
  EXPECT_TRUE(Attempt(1).mSuccess);
  EXPECT_EQ(ReadFile(Target()), Video(1));
}

// A 206 continues the partial only when it is the rest of the same file: from the byte asked for
// to the last byte of the length the first answer announced. Anything else is never appended: the
// partial goes and the same attempt asks again for the whole file.
TEST_F(DataResumeTest, ARangeAnswerThatIsNotTheRestStartsAgainFromZero) {
  const std::string lWhole = Video(1).substr(0, 1000);
  struct Case {
    const char* mName;
    std::string mContentRange;
    std::string mBody;
    bool mResumed;  // appended, without a request for the whole file
  };
  const Case lCases[] = {
      {"the rest", "bytes 500-999/1000", lWhole.substr(500), true},
      {"its first byte matches, then other bytes", "bytes 500-510/999", std::string(500, '#'), false},
      {"another start", "bytes 400-999/1000", lWhole.substr(400), false},
      {"another total", "bytes 500-999/2000", lWhole.substr(500), false},
      {"ends early", "bytes 500-899/1000", lWhole.substr(500, 400), false},
      {"no range", "", lWhole.substr(500), false},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    std::string lError;
    PartialDownload::Discard(Target(), lError);
    int lWholeAnswers = 0;
    mPrimary.Route("/videos/e.mp4", [&](const test::HttpRequestInfo& aRequest) {
      const bool lRange = aRequest.mHeaders.contains("range");
      test::HttpReply lReply = test::HttpReply::Ok(lRange ? lCase.mBody : lWhole);
      lReply.mHeaders.emplace_back("ETag", "\"v1\"");
      if (lRange) {
        lReply.mStatus = 206;
        // Chunked, so that the test server sends these bytes as they are instead of cutting its own range.
        lReply.mFraming = test::HttpReply::Framing::Chunked;
        if (!lCase.mContentRange.empty()) lReply.mHeaders.emplace_back("Content-Range", lCase.mContentRange);
      } else if (lWholeAnswers++ == 0) {
        lReply.mAnnouncedLength = 1000;  // cut at half: the connection drops after 500 bytes
        lReply.mBody = lWhole.substr(0, 500);
      }
      return lReply;
    });
    std::vector<DownloadResponse> lResponses;
    for (int lAttempt = 0; lAttempt < 2; ++lAttempt) {
      auto lItem = mData->MakeItem(mPrimary.Url("/videos/e.mp4"), nullptr, [&](const DownloadResponse& aResponse) { lResponses.push_back(aResponse); },
                                   "E05.mp4", "E05");
      lItem->mResumable = true;
      lItem->mVersion = 1;
      mData->Download(lItem);
      ASSERT_TRUE(PumpUntil([&] { return lResponses.size() == static_cast<std::size_t>(lAttempt + 1); }));
    }
    EXPECT_FALSE(lResponses[0].mSuccess);
    EXPECT_TRUE(lResponses[1].mSuccess) << lResponses[1].mText;
    EXPECT_EQ(ReadFile(Target()), lWhole);
    EXPECT_EQ(lWholeAnswers, lCase.mResumed ? 1 : 2);
    EXPECT_EQ(PartialDownload::PartSize(Target()), -1);
  }
}

// The last bytes are written when the file is closed; a disk that fills just then fails the
// download, and the short file is never renamed into place.
TEST_F(DataResumeTest, AWriteErrorAtTheLastFlushFailsTheDownload) {
  // Flushed 64 KiB at a time: 256 KiB reach the disk while the body arrives, the rest at the close.
  constexpr std::size_t kVideo = 310 * 1024;
  mPrimary.Serve("/videos/big.mp4", std::string(kVideo, 'v'));
  mPrimary.Serve("/videos/big.xml", std::string(kVideo, 'x'));
  std::vector<DownloadResponse> lResponses;
  {
    test::FileSizeLimit lDiskFull(300 * 1024);
    auto lVideo = mData->MakeItem(mPrimary.Url("/videos/big.mp4"), nullptr, [&](const DownloadResponse& aResponse) { lResponses.push_back(aResponse); },
                                  "", "E05");
    lVideo->mResumable = true;
    lVideo->mVersion = 1;
    mData->Download(lVideo);
    mData->Download(mPrimary.Url("/videos/big.xml"), nullptr, [&](const DownloadResponse& aResponse) { lResponses.push_back(aResponse); });
    ASSERT_TRUE(PumpUntil([&] { return lResponses.size() == 2; }));
  }
  for (const DownloadResponse& lResponse : lResponses) {
    EXPECT_FALSE(lResponse.mSuccess) << lResponse.mFileName;
    EXPECT_NE(lResponse.mText.find("File too large"), std::string::npos) << lResponse.mText;
  }
  EXPECT_FALSE(std::filesystem::exists(DataFile("big.mp4")));
  EXPECT_TRUE(mHarness.LogHasError("DownloadHandlerFile.CompleteContent(): cannot write " + DataFile("big.mp4.part").string()));
}

}  // namespace
