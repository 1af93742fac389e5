// The app against a video server that misbehaves, one fault a row, in the real main scene on the
// virtual clock: each row ends in its defined state with the app still running, nothing lost, and
// the local list on disk claiming only whole files. The fault hits E05 (or the whole server);
// time-based rules (the check's 10 seconds, the watchdog's 30, the stall's 60) are reached by moving
// the virtual clock, never by waiting.
#include <cctype>
#include <map>

#include "OnlineCatalogueFixture.h"
#include "net/PartialDownload.h"
#include "platform/core/Files.h"

namespace {

using app::PartialDownload;
using Status = app::EpisodeData::EpisodeStatus;
using test::DownloadedIds;
using test::VideoBytes;
using tools::Fault;
using tools::ServerRole;

class ServerFaults;

// Where E05's video came from in the end.
enum class From { Primary, Backup, Nowhere };

struct FaultRow {
  const char* mName;
  // Before the app starts: the fault, and what else the row needs.
  std::function<void(ServerFaults&)> mBefore;
  // Runs the app to the row's end; AllDone() unless the row needs time to pass.
  std::function<void(ServerFaults&)> mDrive = nullptr;
  // The state reached:
  Status mE05 = Status::Playable;
  From mFrom = From::Backup;
  std::vector<std::string> mAlsoPlayable = DownloadedIds();  // the episodes playable in the end, E05 aside
  bool mE05Part = false;                                     // a part of E05 is kept for the next attempt
  // Trace lines that come in this order; each is a list of pieces of one line, "|" between them.
  // {primary} and {backup} stand for the servers' base addresses.
  std::vector<std::string> mTrace = {};
};

class ServerFaults : public test::OnlineCatalogue, public ::testing::WithParamInterface<FaultRow> {
public:
  // E05's bytes of each published version, to tell whole files from parts.
  void Remember() {
    for (const std::string& lId : DownloadedIds()) {
      const app::VideoListXml::ReadResult lList = app::VideoListXml::ReadFile(mPrimaryFolder / "videos_online.xml");
      ASSERT_TRUE(lList.mOk) << lList.mError;
      for (const app::VideoData& lEntry : lList.mList.videos) {
        if (lEntry.id == lId) mPublished[lId][lEntry.version] = test::ReadFile(mPrimaryFolder / (lId + ".mp4"));
      }
    }
  }
  void Fail(ServerRole aRole, std::vector<Fault> aFaults) { mServer.SetFaults(aRole, std::move(aFaults)); }
  void Down(ServerRole aRole, bool aDown) {
    std::string lError;
    ASSERT_TRUE(mServer.SetDown(aRole, aDown, lError)) << lError;
  }
  std::vector<float> E05Progress() const { return mE05Progress; }
  bool TraceHas(const std::string& aPieces) const { return !FindInTrace({aPieces}, 0).empty(); }
  // The line numbers at which aLines appear in this order, from aFrom on; empty when one is missing.
  std::vector<std::size_t> FindInTrace(const std::vector<std::string>& aLines, std::size_t aFrom) const {
    std::vector<std::string> lTrace;
    std::ifstream lIn(mTraceFolder / "trace.jsonl");
    for (std::string lLine; std::getline(lIn, lLine);) lTrace.push_back(lLine);
    std::vector<std::size_t> lAt;
    std::size_t lNext = aFrom;
    for (const std::string& lWanted : aLines) {
      const std::vector<std::string> lPieces = Pieces(lWanted);
      while (lNext < lTrace.size() && !std::all_of(lPieces.begin(), lPieces.end(), [&](const std::string& aPiece) {
               return lTrace[lNext].find(aPiece) != std::string::npos;
             })) {
        ++lNext;
      }
      if (lNext == lTrace.size()) return {};
      lAt.push_back(lNext++);
    }
    return lAt;
  }
  std::vector<std::string> Pieces(const std::string& aLine) const {
    std::vector<std::string> lPieces;
    std::size_t lStart = 0;
    for (std::size_t lBar = aLine.find('|'); ; lBar = aLine.find('|', lStart)) {
      std::string lPiece = aLine.substr(lStart, lBar == std::string::npos ? std::string::npos : lBar - lStart);
      for (const auto& [lName, lValue] : {std::pair<std::string, std::string>{"{primary}", mServer.BaseUrl(ServerRole::Primary)},
                                          std::pair<std::string, std::string>{"{backup}", BackupBase()}}) {
        for (std::size_t lAt = lPiece.find(lName); lAt != std::string::npos; lAt = lPiece.find(lName)) lPiece.replace(lAt, lName.size(), lValue);
      }
      lPieces.push_back(lPiece);
      if (lBar == std::string::npos) return lPieces;
      lStart = lBar + 1;
    }
  }
  void WatchE05() {
    mE05Progress.clear();
    mLibrary->GetEpisode("E05")->EventProgressChange.Subscribe([this](float aValue) { mE05Progress.push_back(aValue); });
  }

  std::map<std::string, std::map<int, std::string>> mPublished;
  std::vector<float> mE05Progress;
  std::optional<test::FileSizeLimit> mFileSizeLimit;
};

TEST_P(ServerFaults, EachFaultEndsInItsStateWithTheAppRunning) {
  const FaultRow& lRow = GetParam();
  SCOPED_TRACE(lRow.mName);
  Remember();
  lRow.mBefore(*this);
  if (HasFatalFailure() || IsSkipped()) return;
  Remember();
  platform::Log::SetEcho(false);
  mServer.ClearRequests();
  StartApp();
  WatchE05();
  if (lRow.mDrive) {
    lRow.mDrive(*this);
  } else {
    ASSERT_TRUE(AllDone()) << mHarness->LogText();
  }
  if (HasFatalFailure()) return;
  mFileSizeLimit.reset();

  // The episodes' statuses, and nothing left looking as if it downloaded.
  EXPECT_EQ(StatusOf("E05"), lRow.mE05);
  std::vector<std::string> lPlayable;
  for (const std::string& lId : WithStatus(Status::Playable)) {
    if (lId != "E05") lPlayable.push_back(lId);
  }
  std::vector<std::string> lExpected;
  for (const std::string& lId : lRow.mAlsoPlayable) {
    if (lId != "E05") lExpected.push_back(lId);
  }
  EXPECT_EQ(lPlayable, lExpected);
  EXPECT_TRUE(WithStatus(Status::Downloading).empty());
  // Where E05 came from: the last answer with its body, of the server that served it.
  std::optional<ServerRole> lServedBy;
  for (const tools::RequestRecord& lRecord : mServer.Requests()) {
    if (lRecord.mTarget.ends_with("/E05.mp4") && (lRecord.mStatus == 200 || lRecord.mStatus == 206)) lServedBy = lRecord.mRole;
  }
  if (lRow.mFrom == From::Nowhere) {
    EXPECT_FALSE(std::filesystem::exists(VideoFile("E05")) && lRow.mE05 == Status::Playable);
  } else {
    ASSERT_TRUE(lServedBy.has_value());
    EXPECT_EQ(*lServedBy, lRow.mFrom == From::Primary ? ServerRole::Primary : ServerRole::Backup);
  }

  // The disk: every entry that claims a version has that version's whole file; every playable
  // episode is claimed; a part stays only beside its video, with what it is written beside it.
  const app::VideoList lOnDisk = LocalOnDisk();
  ASSERT_EQ(lOnDisk.videos.size(), DownloadedIds().size());
  for (const app::VideoData& lEntry : lOnDisk.videos) {
    SCOPED_TRACE(lEntry.id);
    if (lEntry.version == 0) {
      EXPECT_EQ(lEntry.url, "");
      EXPECT_NE(StatusOf(lEntry.id), Status::Playable);
      continue;
    }
    EXPECT_EQ(lEntry.url, VideoFile(lEntry.id));
    ASSERT_TRUE(mPublished[lEntry.id].contains(lEntry.version));
    EXPECT_EQ(test::ReadFile(lEntry.url), mPublished[lEntry.id][lEntry.version]) << "claimed, so whole";
  }
  for (const std::string& lId : WithStatus(Status::Playable)) {
    EXPECT_EQ(test::ReadFile(mLibrary->GetEpisode(lId)->mVideoPath), mPublished[lId].rbegin()->second) << lId;
  }
  EXPECT_EQ(PartialDownload::PartSize(VideoFile("E05")) > 0, lRow.mE05Part);
  for (const auto& lEntry : std::filesystem::directory_iterator(mData / "data")) {
    const std::string lName = lEntry.path().filename().string();
    EXPECT_FALSE(platform::Files::IsTemporaryName(lName)) << lName;
    if (lName.ends_with(".part")) {
      EXPECT_TRUE(std::filesystem::exists(lEntry.path().string() + ".info")) << lName << " without what it is";
    }
  }

  // The trace tells the story.
  std::vector<std::string> lTrace = lRow.mTrace;
  const bool lNamesStatus = std::any_of(lTrace.begin(), lTrace.end(), [](const std::string& aLine) { return aLine.find("\"status\":") != std::string::npos; });
  if (!lNamesStatus) {
    lTrace.push_back(std::string("\"id\":\"E05\",\"status\":\"") + (lRow.mE05 == Status::Playable ? "Playable" : "Unavailable") + "\"");
  }
  EXPECT_FALSE(FindInTrace(lTrace, 0).empty()) << test::ReadFile(mTraceFolder / "trace.jsonl");

  // Still running: the next connection check comes and ends.
  const float lNext = app::Data::Instance->mNextConnectionCheck;
  mHarness->AdvanceClock(6.0);
  EXPECT_TRUE(PumpUntil([&] { return app::Data::Instance->mNextConnectionCheck > lNext; }));
  platform::Log::SetEcho(true);
}

// Drives that need time: the wall clock only for the sockets, the virtual one for the rules.
void UntilE05Reports(ServerFaults& aTest, float aProgress) {
  ASSERT_TRUE(aTest.PumpUntil([&] { return !aTest.E05Progress().empty() && aTest.E05Progress().back() >= aProgress; }));
}

const std::string kE05Failed = "\"download\":\"finished\"|/E05.mp4\"|\"success\":false";
const std::string kE05Retried = "\"catalogue\":\"retry\",\"id\":\"E05\",\"attempt\":2,\"url\":\"{backup}E05.mp4\"";

INSTANTIATE_TEST_SUITE_P(
    Table, ServerFaults,
    ::testing::Values(
        FaultRow{
            .mName = "server down: it takes connections and never answers",
            .mBefore = [](ServerFaults& aTest) {
              std::string lError;
              ASSERT_TRUE(aTest.mServer.SetHung(ServerRole::Primary, true, lError)) << lError;
            },
            .mDrive = [](ServerFaults& aTest) {
              // The check gives up after 10 seconds; the next, 5 seconds on, goes to the backup.
              aTest.mHarness->StepSeconds(10.5);
              ASSERT_TRUE(aTest.PumpUntil([&] { return aTest.TraceHas("\"no-connection\""); }));
              aTest.mHarness->StepSeconds(5.5);
              ASSERT_TRUE(aTest.PumpUntil([&] { return aTest.mLibrary->mOnlineListLoaded; }));
              // The list's copy from the hung primary holds the queue until the stall's minute is up.
              aTest.mHarness->AdvanceClock(61.0);
              ASSERT_TRUE(aTest.AllDone());
            },
            .mTrace = {"\"connection\":\"no-connection\"|{primary}|Request timeout", "\"connection\":\"connected\"|{backup}",
                       "\"catalogue\":\"backup-list\",\"result\":\"failed\",\"text\":\"Request timeout\"",
                       "\"download\":\"started\"|{backup}E05.mp4"}},
        FaultRow{
            .mName = "connection refused",
            .mBefore = [](ServerFaults& aTest) { aTest.Down(ServerRole::Primary, true); },
            .mDrive = [](ServerFaults& aTest) {
              ASSERT_TRUE(aTest.PumpUntil([&] { return aTest.TraceHas("\"no-connection\""); }));
              aTest.mHarness->AdvanceClock(6.0);
              ASSERT_TRUE(aTest.AllDone());
            },
            .mTrace = {"\"connection\":\"no-connection\"|{primary}|Cannot connect to destination host",
                       "\"connection\":\"connected\"|{backup}",
                       "\"catalogue\":\"backup-list\",\"result\":\"failed\",\"text\":\"Cannot connect to destination host\"",
                       "\"download\":\"started\"|{backup}E05.mp4"}},
        FaultRow{.mName = "404",
                 .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::NotFound, "E05.mp4"}}); },
                 .mTrace = {kE05Failed + "|\"text\":\"HTTP/1.1 404 Not Found\"", kE05Retried}},
        FaultRow{.mName = "500",
                 .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::ServerError, "E05.mp4"}}); },
                 .mTrace = {kE05Failed + "|\"text\":\"HTTP/1.1 500 Internal Server Error\"", kE05Retried}},
        FaultRow{.mName = "a 304 to a request without validators",
                 .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Status, "E05.mp4", 304}}); },
                 .mTrace = {kE05Failed + "|\"text\":\"HTTP/1.1 304 Not Modified: not the file\"", kE05Retried}},
        FaultRow{.mName = "a 302 without Location",
                 .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Status, "E05.mp4", 302}}); },
                 .mTrace = {kE05Failed + "|\"text\":\"HTTP/1.1 302 Found: not the file\"", kE05Retried}},
        FaultRow{
            .mName = "a stall after the headers",
            .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Stall, "E05.mp4"}}); },
            .mDrive = [](ServerFaults& aTest) {
              ASSERT_TRUE(aTest.PumpUntil([&] {
                const auto lRequests = aTest.mServer.Requests();
                return std::any_of(lRequests.begin(), lRequests.end(), [](const auto& aRecord) { return aRecord.mTarget.ends_with("/E05.mp4"); });
              }));
              aTest.mHarness->AdvanceClock(61.0);
              ASSERT_TRUE(aTest.AllDone());
            },
            .mTrace = {kE05Failed + "|\"text\":\"Request timeout\"", kE05Retried}},
        FaultRow{
            .mName = "a trickle under the watchdog's rate",
            .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Slow, "E05.mp4", 2000}}); },
            .mDrive = [](ServerFaults& aTest) {
              UntilE05Reports(aTest, 0.0f);
              // Still under 10 % 31 seconds after its transfer started: the next chunk ends it.
              aTest.mHarness->AdvanceClock(31.0);
              ASSERT_TRUE(aTest.AllDone());
            },
            .mTrace = {kE05Failed + "|\"text\":\"Request aborted\"", kE05Retried}},
        FaultRow{.mName = "a connection dropped mid-body",
                 .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Drop, "E05.mp4", 100 * 1024}}); },
                 .mTrace = {kE05Failed + "|\"text\":\"Connection closed before the whole body arrived\"", kE05Retried}},
        FaultRow{.mName = "a body shorter than announced",
                 .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Short, "E05.mp4", 1000}}); },
                 .mTrace = {kE05Failed + "|\"text\":\"Connection closed before the whole body arrived\"", kE05Retried}},
        FaultRow{.mName = "a body longer than announced: what was announced is the video",
                 .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Long, "E05.mp4", 1000}}); },
                 .mFrom = From::Primary,
                 .mTrace = {"\"download\":\"finished\"|{primary}E05.mp4|\"success\":true"}},
        FaultRow{.mName = "an endless video body: stopped at its listed size and 1 MiB",
                 .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Endless, "E05.mp4"}}); },
                 .mTrace = {kE05Failed + "|is larger than 2097152 bytes, the most it may have", kE05Retried}},
        FaultRow{
            .mName = "an endless list at the primary: stopped at the lists' cap",
            .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Endless, "videos_online.xml"}}); },
            .mDrive = [](ServerFaults& aTest) {
              // The check fails at the cap; the next, 5 seconds on, goes to the backup.
              ASSERT_TRUE(aTest.PumpUntil([&] { return aTest.TraceHas("\"no-connection\""); }));
              aTest.mHarness->AdvanceClock(6.0);
              ASSERT_TRUE(aTest.AllDone());
              EXPECT_FALSE(std::filesystem::exists(aTest.mData / "data/videos_backup_online.xml"));
              EXPECT_FALSE(std::filesystem::exists(aTest.mData / "data/videos_backup_online.xml.unreadable"));
            },
            .mTrace = {"\"connection\":\"no-connection\"|{primary}|the body is larger than 16777216 bytes", "\"connection\":\"connected\"|{backup}",
                       "\"catalogue\":\"backup-list\",\"result\":\"failed\"|is larger than 16777216 bytes",
                       "\"download\":\"started\"|{backup}E05.mp4"}},
        FaultRow{
            .mName = "a slow start, then fast: past 10 % before its 30 seconds, it is not aborted",
            .mBefore = [](ServerFaults& aTest) { aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Slow, "E05.mp4", 40000, "", 40 * 1024}}); },
            .mDrive = [](ServerFaults& aTest) {
              UntilE05Reports(aTest, 0.02f);
              aTest.mHarness->AdvanceClock(20.0);
              UntilE05Reports(aTest, 0.1f);
              aTest.mHarness->AdvanceClock(15.0);
              ASSERT_TRUE(aTest.AllDone());
            },
            .mFrom = From::Primary,
            .mTrace = {"\"download\":\"finished\"|{primary}E05.mp4|\"success\":true"}},
        FaultRow{.mName = "a redirect to another scheme",
                 .mBefore = [](ServerFaults& aTest) {
                   aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Redirect, "E05.mp4", 0, "ftp://127.0.0.1/videos/"}});
                 },
                 .mTrace = {kE05Failed + "|\"text\":\"Unsupported scheme \\\"ftp\\\"\"", kE05Retried}},
        FaultRow{
            .mName = "both servers go down mid-way",
            .mBefore = [](ServerFaults& aTest) {
              aTest.Fail(ServerRole::Primary, {Fault{Fault::Kind::Slow, "*.mp4", 2 * 1024 * 1024}});
            },
            .mDrive = [](ServerFaults& aTest) {
              ASSERT_TRUE(aTest.PumpUntil([&] { return aTest.StatusOf("E03") == Status::Playable; }));
              aTest.Down(ServerRole::Primary, true);
              aTest.Down(ServerRole::Backup, true);
              ASSERT_TRUE(aTest.AllDone());
              // The next check finds no server: the connection is lost, nothing downloads.
              aTest.mHarness->AdvanceClock(6.0);
              ASSERT_TRUE(aTest.PumpUntil([&] { return !app::Data::Instance->mIsConnected; }));
            },
            .mE05 = Status::Unavailable,
            .mFrom = From::Nowhere,
            .mAlsoPlayable = {"E02", "E03"},
            .mTrace = {kE05Failed + "|\"text\":\"Cannot connect to destination host\"", "\"catalogue\":\"retry\",\"id\":\"E05\",\"attempt\":3",
                       "\"id\":\"E05\",\"status\":\"Unavailable\"", "\"connection\":\"disconnected\""}},
        FaultRow{
            .mName = "a full disk: no file may grow past 300 KiB",
            .mBefore = [](ServerFaults& aTest) {
              aTest.PutVideo("E05", VideoBytes("E05", 2, 400 * 1024));
              aTest.Publish();
              aTest.mFileSizeLimit.emplace(300 * 1024);
            },
            .mE05 = Status::Unavailable,
            .mFrom = From::Backup,
            .mE05Part = true,
            .mTrace = {kE05Failed + "|File too large", kE05Retried, kE05Failed + "|{backup}E05.mp4|File too large",
                       "\"catalogue\":\"retry\",\"id\":\"E05\",\"attempt\":3"}},
        FaultRow{
            .mName = "a disk that fills at the last flush: E05 is 310 KiB, no file past 300 KiB",
            .mBefore = [](ServerFaults& aTest) {
              // Written 64 KiB at a time, its last 54 KiB go to the disk only when the file is closed.
              aTest.PutVideo("E05", VideoBytes("E05", 2, 310 * 1024));
              aTest.Publish();
              aTest.mFileSizeLimit.emplace(300 * 1024);
            },
            .mE05 = Status::Unavailable,
            .mFrom = From::Backup,
            .mE05Part = true,
            .mTrace = {kE05Failed + "|File too large", kE05Retried, kE05Failed + "|{backup}E05.mp4|File too large",
                       "\"catalogue\":\"retry\",\"id\":\"E05\",\"attempt\":3"}}),
    [](const ::testing::TestParamInfo<FaultRow>& aInfo) {
      // "Row02_404", "Row05_a_trickle_under_the_watchdog_s_rate"...
      std::string lName = std::string(aInfo.index < 10 ? "Row0" : "Row") + std::to_string(aInfo.index) + "_";
      for (const char* lChar = aInfo.param.mName; *lChar != '\0' && *lChar != ':' && lName.size() < 48; ++lChar) {
        lName += std::isalnum(static_cast<unsigned char>(*lChar)) ? *lChar : '_';
      }
      while (lName.back() == '_') lName.pop_back();
      return lName;
    });

}  // namespace
