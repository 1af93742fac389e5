// The local video server, over real HTTP on 127.0.0.1: what a client sees of its answers and its faults.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Http.h"
#include "support/Harness.h"
#include "video-server/VideoServer.h"

namespace {

using namespace std::chrono_literals;
using test::Fetch;
using test::HttpRequest;
using test::HttpResult;
using test::RawConnection;
using tools::Fault;
using tools::ServerRole;
using tools::VideoServer;
using tools::VideoServerOptions;

// Starts the server in the test process and talks to it over loopback, mostly through Fetch and,
// where curl would hide the bytes or the timing, through a raw connection. The fixture builds a
// folder of small files and starts a server on it before each test; the tests at the end make
// their own servers because they need other start options. Faults are switched on a running
// server, and the next request shows their effect; for a stalled answer, a change reaches even a
// request already under way. Ports are asked from the server once it has started, so URLs can be
// built only after that.
constexpr ServerRole kPrimary = ServerRole::Primary;
constexpr ServerRole kBackup = ServerRole::Backup;

// Bytes that differ from their neighbours, so a wrong slice shows.
std::string Pattern(std::size_t aSize) {
  // The values step by 7 modulo 251: index 0 gives 3, index 1 gives 10, index 36 gives 255 - 251 =
  // 4. They repeat only after 251 bytes. Index 143 gives 1004, which is 4 * 251, and so a zero
  // byte: comparisons must go by length and not stop at a terminator.
  std::string lBytes(aSize, '\0');
  for (std::size_t lIndex = 0; lIndex < aSize; ++lIndex) lBytes[lIndex] = static_cast<char>((lIndex * 7 + 3) % 251);
  return lBytes;
}

// Returns an empty string both for an empty body and when the blank line after the headers has not
// arrived, so callers first make sure that the headers came. The 4 skips the blank line's own
// characters.
std::string BodyOf(const std::string& aRaw) {
  const std::size_t lEnd = aRaw.find("\r\n\r\n");
  return lEnd == std::string::npos ? std::string() : aRaw.substr(lEnd + 4);
}

// Members are destroyed in reverse order, so the server goes before the temporary folder it
// serves. The video's bytes are ready before SetUp writes them to disk.
class VideoServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The served folder is one level below the temporary root. That leaves room for secret.txt
    // beside it, a real file that a path climbing out of the folder would reach.
    mFolder = mRoot / "videos";
    mRoot.Write("videos/E01.mp4", mVideo);
    mRoot.Write("videos/E02.mp4", "second");
    mRoot.Write("videos/empty.mp4", "");
    mRoot.Write("videos/My Clip.mp4", "clip");
    mRoot.Write("videos/sub/inner.mp4", "inner");
    mRoot.Write("videos/.publish-state", "state");
    mRoot.Write("secret.txt", "secret");
    VideoServerOptions lOptions;
    lOptions.mFolder = mFolder;
    std::string lError;
    // The ports were not set in the options, so tests learn them from Port() or Url() after this
    // call.
    ASSERT_TRUE(mServer.Start(lOptions, lError)) << lError;
  }

  // aPath exactly as it goes on the wire.
  std::string At(ServerRole aRole, const std::string& aPath) const {
    // Unlike Url(), which takes a file name, this puts any path after the port, including wrong
    // roots and encoded characters.
    return "http://127.0.0.1:" + std::to_string(mServer.Port(aRole)) + aPath;
  }

  HttpResult Get(const std::string& aUrl, std::vector<std::string> aHeaders = {}) const {
    return Fetch({.mUrl = aUrl, .mHeaders = std::move(aHeaders)});
  }

  test::TempDir mRoot;
  std::filesystem::path mFolder;
  const std::string mVideo = Pattern(1000);
  VideoServer mServer;
};

// The table covers whole files, ranges, conditional requests and their order of precedence. A 304
// is decided before the range is looked at, so an unsatisfiable range with a matching tag gives
// 304 and not 416, and If-None-Match outranks If-Modified-Since.
TEST_F(VideoServerTest, AnswersFollowHttp) {
  // The first HEAD only fetches the file's validators. They depend on the file written for this
  // run, so the cases below quote them back instead of fixed values.
  const HttpResult lFirst = Fetch({.mUrl = mServer.Url(kPrimary, "E01.mp4"), .mMethod = "HEAD"});
  const std::string lTag = lFirst.Header("etag");
  const std::string lModified = lFirst.Header("last-modified");
  ASSERT_FALSE(lTag.empty());
  ASSERT_FALSE(lModified.empty());
  // Takes an offset and a count, while a Range header names the first and last byte: "bytes=10-19"
  // is lSlice(10, 10).
  auto lSlice = [&](std::size_t aFrom, std::size_t aBytes) { return mVideo.substr(aFrom, aBytes); };

  struct Case {
    const char* mName;
    ServerRole mRole;
    std::string mPath;
    std::string mMethod;
    std::vector<std::string> mHeaders;
    long mStatus;
    std::optional<std::string> mBody;  // nullopt: not looked at
    std::vector<std::pair<std::string, std::string>> mExpectedHeaders;
  };
  const std::string lFile = "/videos/E01.mp4";
  // With 1000 bytes the last offset is 999. "bytes=-5" means the last five bytes, from 1000 - 5 =
  // 995 to 999; "bytes=995-5000" is cut to the same five. "bytes=1000-" starts one past the end
  // and "bytes=-0" asks for nothing, so both give 416 with the size alone in Content-Range.
  // Several ranges at once are answered with the whole file and status 200.
  const std::vector<Case> lCases = {
      {"a GET sends the file whole", kPrimary, lFile, "GET", {}, 200, mVideo,
       {{"content-length", "1000"}, {"accept-ranges", "bytes"}, {"content-type", "video/mp4"}, {"etag", lTag},
        {"last-modified", lModified}}},
      {"a HEAD sends the same headers and no body", kPrimary, lFile, "HEAD", {}, 200, "",
       {{"content-length", "1000"}, {"etag", lTag}}},
      {"the backup serves the same folder under its root", kBackup, "/ralo/videos/E01.mp4", "GET", {}, 200, mVideo,
       {{"etag", lTag}}},
      {"a closed range", kPrimary, lFile, "GET", {"Range: bytes=10-19"}, 206, lSlice(10, 10),
       {{"content-range", "bytes 10-19/1000"}, {"content-length", "10"}}},
      {"an open range", kPrimary, lFile, "GET", {"Range: bytes=990-"}, 206, lSlice(990, 10),
       {{"content-range", "bytes 990-999/1000"}}},
      {"a suffix range", kPrimary, lFile, "GET", {"Range: bytes=-5"}, 206, lSlice(995, 5),
       {{"content-range", "bytes 995-999/1000"}}},
      {"a range past the end stops at the end", kPrimary, lFile, "GET", {"Range: bytes=995-5000"}, 206,
       lSlice(995, 5), {{"content-range", "bytes 995-999/1000"}}},
      {"a range from the end is unsatisfiable", kPrimary, lFile, "GET", {"Range: bytes=1000-"}, 416, "",
       {{"content-range", "bytes */1000"}}},
      {"an empty suffix is unsatisfiable", kPrimary, lFile, "GET", {"Range: bytes=-0"}, 416, "",
       {{"content-range", "bytes */1000"}}},
      {"several ranges get the whole file", kPrimary, lFile, "GET", {"Range: bytes=0-1,5-6"}, 200, mVideo, {}},
      {"a HEAD with a range", kPrimary, lFile, "HEAD", {"Range: bytes=10-19"}, 206, "",
       {{"content-length", "10"}, {"content-range", "bytes 10-19/1000"}}},
      {"If-None-Match with the ETag", kPrimary, lFile, "GET", {"If-None-Match: " + lTag}, 304, "",
       {{"etag", lTag}, {"last-modified", lModified}}},
      {"If-None-Match compares weakly, in a list", kPrimary, lFile, "GET", {"If-None-Match: \"x\", W/" + lTag}, 304,
       "", {}},
      {"If-None-Match with another tag", kPrimary, lFile, "GET", {"If-None-Match: \"other\""}, 200, mVideo, {}},
      {"If-None-Match *", kPrimary, lFile, "GET", {"If-None-Match: *"}, 304, "", {}},
      {"If-Modified-Since the Last-Modified", kPrimary, lFile, "GET", {"If-Modified-Since: " + lModified}, 304, "",
       {}},
      {"If-Modified-Since an earlier date", kPrimary, lFile, "GET",
       {"If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT"}, 200, mVideo, {}},
      {"If-Modified-Since that is no date", kPrimary, lFile, "GET", {"If-Modified-Since: yesterday"}, 200, mVideo, {}},
      {"If-None-Match decides over If-Modified-Since", kPrimary, lFile, "GET",
       {"If-None-Match: \"other\"", "If-Modified-Since: " + lModified}, 200, mVideo, {}},
      {"a 304 goes before the range", kPrimary, lFile, "GET", {"If-None-Match: " + lTag, "Range: bytes=1000-"}, 304,
       "", {}},
      {"If-Range with the ETag keeps the range", kPrimary, lFile, "GET", {"If-Range: " + lTag, "Range: bytes=10-19"},
       206, lSlice(10, 10), {}},
      {"If-Range with the date keeps the range", kPrimary, lFile, "GET",
       {"If-Range: " + lModified, "Range: bytes=10-19"}, 206, lSlice(10, 10), {}},
      {"If-Range with another tag sends the whole file", kPrimary, lFile, "GET",
       {"If-Range: \"other\"", "Range: bytes=10-19"}, 200, mVideo, {}},
      {"an empty file", kPrimary, "/videos/empty.mp4", "GET", {}, 200, "", {{"content-length", "0"}}},
      {"an encoded name is decoded", kPrimary, "/videos/My%20Clip.mp4", "GET", {}, 200, "clip", {}},
      {"a query leaves the file as it is", kPrimary, lFile + "?v=2", "GET", {}, 200, mVideo, {}},
      {"only GET and HEAD are answered", kPrimary, lFile, "POST", {}, 405, std::nullopt, {{"allow", "GET, HEAD"}}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    const HttpResult lResult =
        Fetch({.mUrl = At(lCase.mRole, lCase.mPath), .mMethod = lCase.mMethod, .mHeaders = lCase.mHeaders});
    EXPECT_EQ(lResult.mCurlCode, CURLE_OK);
    EXPECT_EQ(lResult.mStatus, lCase.mStatus);
    if (lCase.mBody) {
      EXPECT_EQ(lResult.mBody, *lCase.mBody);
    }
    // Only the headers a case lists are compared; others in the answer are ignored.
    for (const auto& [lName, lValue] : lCase.mExpectedHeaders) EXPECT_EQ(lResult.Header(lName), lValue) << lName;
  }
}

// The answer is 404 for all of these, whatever the reason, so a client cannot tell a hidden file
// from a missing one. The plain ".." case depends on the path being sent as written, since curl by
// default resolves dot segments before sending.
TEST_F(VideoServerTest, NothingOutsideTheFolderNorBelowItIsServed) {
  // Encoded forms are here because a check made before decoding would miss them: "%2E%2E%2F"
  // becomes "../". "%00" becomes a zero byte, at which a C string would end and leave the existing
  // name E01.mp4. The backup's root has two segments, so its case climbs two levels.
  const std::vector<std::pair<ServerRole, std::string>> lCases = {
      {kPrimary, "/videos/"},                       // no listing
      {kPrimary, "/videos"},
      {kPrimary, "/videos/sub"},                    // a folder
      {kPrimary, "/videos/sub/inner.mp4"},          // a second segment
      {kPrimary, "/videos/missing.mp4"},
      {kPrimary, "/videos/../secret.txt"},
      {kPrimary, "/videos/%2e%2e/secret.txt"},
      {kPrimary, "/videos/%2E%2E%2Fsecret.txt"},
      {kPrimary, "/videos/..%2fsecret.txt"},
      {kPrimary, "/videos//etc/passwd"},            // absolute
      {kPrimary, "/videos/%2fetc%2fpasswd"},
      {kPrimary, "/videos/.publish-state"},         // the publisher's side file
      {kPrimary, "/videos/E01.mp4%00.txt"},
      {kPrimary, "/secret.txt"},
      {kPrimary, "/ralo/videos/E01.mp4"},           // the backup's root on the primary
      {kBackup, "/videos/E01.mp4"},                 // and the other way round
      {kBackup, "/ralo/videos/%2e%2e/%2e%2e/secret.txt"},
  };
  for (const auto& [lRole, lPath] : lCases) {
    SCOPED_TRACE(lPath);
    const HttpResult lResult = Get(At(lRole, lPath));
    EXPECT_EQ(lResult.mCurlCode, CURLE_OK);
    EXPECT_EQ(lResult.mStatus, 404);
    // These words are the contents of the files that must stay hidden. They also occur in some of
    // the requested paths, so an error page that repeats the path would fail here too.
    EXPECT_EQ(lResult.mBody.find("secret"), std::string::npos);
    EXPECT_EQ(lResult.mBody.find("inner"), std::string::npos);
    EXPECT_EQ(lResult.mBody.find("state"), std::string::npos);
  }
}

TEST_F(VideoServerTest, AFileReplacedByRenameGetsNewValidators) {
  const std::string lUrl = mServer.Url(kPrimary, "E02.mp4");
  const std::string lOldTag = Get(lUrl).Header("etag");
  // Written under a dot name in the same folder, so that the rename stays on one file system and
  // swaps the file in a single step while the server runs.
  mRoot.Write("videos/.E02.new", "second, longer");
  std::filesystem::rename(mFolder / ".E02.new", mFolder / "E02.mp4");
  // Sends the old tag: a server that kept the validators of the replaced file would answer 304 and
  // the client would stay with the old bytes.
  const HttpResult lResult = Get(lUrl, {"If-None-Match: " + lOldTag});
  EXPECT_EQ(lResult.mStatus, 200);
  EXPECT_EQ(lResult.mBody, "second, longer");
  EXPECT_NE(lResult.Header("etag"), lOldTag);
}

// One server goes through all the cases, each setting its faults, making one request and lifting
// the faults again. Most cases state only what differs from a plain successful GET of E01.mp4,
// which is what the defaults in Case describe.
TEST_F(VideoServerTest, EachFaultAsAClientSeesIt) {
  struct Case {
    const char* mName;
    ServerRole mRole = kPrimary;  // the server with the faults, and the one asked
    std::vector<Fault> mFaults{};
    bool mDown = false;
    ServerRole mAsk = kPrimary;
    std::string mFile = "E01.mp4";
    std::vector<std::string> mHeaders{};
    bool mFollow = false;
    long mTimeoutMs = 5000;
    // The status and curl's result are separate: an answer cut off in its body still has status
    // 200, because the status line arrived before the transfer failed.
    CURLcode mCurl = CURLE_OK;
    long mStatus = 200;
    std::optional<std::string> mBody{};  // nullopt: a proper, non-empty start of the file
    // Empty means that the Location header is not compared.
    std::string mLocation{};
  };
  // Contains the backup's port, so it can be read only from a running server.
  const std::string lBackupBase = mServer.BaseUrl(kBackup);
  // The amounts are chosen against the 1000-byte file. Short by 10 sends 990 bytes; a drop at 10
  // in the range 100-199 sends bytes 100 to 109, since it counts from the start of the body and
  // not of the file. At 1000 bytes a second about 200 arrive before the 200 ms limit, while at
  // 200000 the whole body needs about 5 ms. A redirect appends the file name to its address, so
  // "/videos/" becomes "/videos/E01.mp4".
  const std::vector<Case> lCases = {
      {.mName = "down: the connection is refused", .mDown = true, .mCurl = CURLE_COULDNT_CONNECT, .mStatus = 0,
       .mBody = ""},
      {.mName = "404 for the files it names", .mFaults = {{Fault::Kind::NotFound, "E01.mp4"}}, .mStatus = 404,
       .mBody = "Not found\n"},
      {.mName = "a fault leaves other files alone", .mFaults = {{Fault::Kind::NotFound, "E02*"}}, .mBody = mVideo},
      {.mName = "500", .mFaults = {{Fault::Kind::ServerError}}, .mStatus = 500, .mBody = "Internal server error\n"},
      {.mName = "the first status fault that matches answers",
       .mFaults = {{Fault::Kind::ServerError, "E01.mp4"}, {Fault::Kind::NotFound}}, .mStatus = 500,
       .mBody = "Internal server error\n"},
      {.mName = "a fault on the primary leaves the backup alone", .mFaults = {{Fault::Kind::ServerError}},
       .mAsk = kBackup, .mBody = mVideo},
      {.mName = "a redirect to another scheme",
       .mFaults = {{Fault::Kind::Redirect, "*", 0, "ftp://127.0.0.1/videos/"}}, .mStatus = 302, .mBody = "",
       .mLocation = "ftp://127.0.0.1/videos/E01.mp4"},
      {.mName = "a redirect to another scheme is not followed",
       .mFaults = {{Fault::Kind::Redirect, "*", 0, "ftp://127.0.0.1/videos/"}}, .mFollow = true,
       .mCurl = CURLE_UNSUPPORTED_PROTOCOL, .mStatus = 302, .mBody = ""},
      {.mName = "a redirect to the backup is followed there", .mFaults = {{Fault::Kind::Redirect, "*", 0, lBackupBase}},
       .mFollow = true, .mBody = mVideo},
      {.mName = "a stall: the headers, then nothing until the client gives up", .mFaults = {{Fault::Kind::Stall}},
       .mTimeoutMs = 200, .mCurl = CURLE_OPERATION_TIMEDOUT, .mBody = ""},
      {.mName = "a slow body trickles", .mFaults = {{Fault::Kind::Slow, "*", 1000}}, .mTimeoutMs = 200,
       .mCurl = CURLE_OPERATION_TIMEDOUT},
      {.mName = "a slow body arrives intact", .mFaults = {{Fault::Kind::Slow, "*", 200000}}, .mBody = mVideo},
      {.mName = "dropped mid-body", .mFaults = {{Fault::Kind::Drop, "*", 100}}, .mCurl = CURLE_PARTIAL_FILE,
       .mBody = mVideo.substr(0, 100)},
      {.mName = "dropped mid-range", .mFaults = {{Fault::Kind::Drop, "*", 10}}, .mHeaders = {"Range: bytes=100-199"},
       .mCurl = CURLE_PARTIAL_FILE, .mStatus = 206, .mBody = mVideo.substr(100, 10)},
      {.mName = "a body shorter than announced", .mFaults = {{Fault::Kind::Short, "*", 10}},
       .mCurl = CURLE_PARTIAL_FILE, .mBody = mVideo.substr(0, 990)},
      {.mName = "a body longer than announced: the client reads what was announced",
       .mFaults = {{Fault::Kind::Long, "*", 10}}, .mBody = mVideo},
      {.mName = "a slow start ends in the whole body", .mFaults = {{Fault::Kind::Slow, "*", 1000, "", 50}},
       .mTimeoutMs = 2000, .mBody = mVideo},
      {.mName = "without ranges the whole file comes", .mFaults = {{Fault::Kind::NoRanges}},
       .mHeaders = {"Range: bytes=100-199"}, .mBody = mVideo},
      {.mName = "without an ETag no tag matches", .mFaults = {{Fault::Kind::NoETag}}, .mHeaders = {"If-None-Match: *"},
       .mBody = mVideo},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    std::string lError;
    mServer.SetFaults(lCase.mRole, lCase.mFaults);
    // Must succeed before the request: bringing a server down or up can fail, and the result of
    // the fetch would then say nothing about the fault.
    ASSERT_TRUE(mServer.SetDown(lCase.mRole, lCase.mDown, lError)) << lError;
    // Asks mAsk, not mRole, so that a case can put the fault on one server and look at the other.
    const HttpResult lResult = Fetch({.mUrl = mServer.Url(lCase.mAsk, lCase.mFile),
                                      .mHeaders = lCase.mHeaders,
                                      .mTimeoutMs = lCase.mTimeoutMs,
                                      .mFollowRedirects = lCase.mFollow});
    EXPECT_EQ(lResult.mCurlCode, lCase.mCurl) << curl_easy_strerror(static_cast<CURLcode>(lResult.mCurlCode));
    EXPECT_EQ(lResult.mStatus, lCase.mStatus);
    if (lCase.mBody) {
      EXPECT_EQ(lResult.mBody, *lCase.mBody);
    } else {
      // How much of a slow body arrives before the timeout varies from run to run, so only its
      // bounds are fixed: something came, not everything came, and what came is the unaltered
      // start of the file.
      EXPECT_GT(lResult.mBody.size(), 0u);
      EXPECT_LT(lResult.mBody.size(), mVideo.size());
      EXPECT_EQ(lResult.mBody, mVideo.substr(0, lResult.mBody.size()));
    }
    if (!lCase.mLocation.empty()) {
      EXPECT_EQ(lResult.Header("location"), lCase.mLocation);
    }
    // A case sets only the server it names, so a fault left on here would stay for later cases
    // that name the other one.
    mServer.SetFaults(lCase.mRole, {});
    ASSERT_TRUE(mServer.SetDown(lCase.mRole, false, lError)) << lError;
  }
}

TEST_F(VideoServerTest, ASlowStartSendsItsFirstBytesSlowlyAndTheRestAtOnce) {
  // 20 bytes at 100 a second take a fifth of a second; the 980 after them, as slow, would take ten seconds.
  mServer.SetFaults(kPrimary, {{Fault::Kind::Slow, "*", 100, "", 20}});
  const auto lStart = std::chrono::steady_clock::now();
  const HttpResult lResult = Get(mServer.Url(kPrimary, "E01.mp4"));
  const auto lTook = std::chrono::steady_clock::now() - lStart;
  EXPECT_EQ(lResult.mBody, mVideo);
  // Half of the expected 200 ms, which shows that the start was slowed without depending on how
  // the server paces its writes. The upper limit of 5 s is well below the nearly ten seconds that
  // a wholly slow body would need.
  EXPECT_GE(lTook, 100ms);
  EXPECT_LT(lTook, 5s);
}

TEST_F(VideoServerTest, WithoutRangesOrAnETagTheHeadersSaySo) {
  // Two faults on the same file at once: both must take effect, not just the first that matches.
  mServer.SetFaults(kPrimary, {{Fault::Kind::NoRanges, "E01.mp4"}, {Fault::Kind::NoETag, "E01.mp4"}});
  const HttpResult lPlain = Get(mServer.Url(kPrimary, "E01.mp4"));
  EXPECT_EQ(lPlain.Header("accept-ranges"), "");
  EXPECT_EQ(lPlain.Header("etag"), "");
  const std::string lModified = lPlain.Header("last-modified");
  ASSERT_FALSE(lModified.empty());
  // Last-Modified still validates, for a 304 and (where ranges are served) for If-Range.
  EXPECT_EQ(Get(mServer.Url(kPrimary, "E01.mp4"), {"If-Modified-Since: " + lModified}).mStatus, 304);
  // Replaces the whole list of faults, so ranges are served again and only the ETag is still
  // missing. If-Range can be seen to work only where a range can be granted.
  mServer.SetFaults(kPrimary, {{Fault::Kind::NoETag, "E01.mp4"}});
  const HttpResult lRange = Get(mServer.Url(kPrimary, "E01.mp4"), {"Range: bytes=10-19", "If-Range: " + lModified});
  EXPECT_EQ(lRange.mStatus, 206);
  EXPECT_EQ(lRange.mBody, mVideo.substr(10, 10));
  // With no ETag to compare, a tag in If-Range cannot match, and the whole file is sent instead of
  // the range.
  const HttpResult lTagged = Get(mServer.Url(kPrimary, "E01.mp4"), {"Range: bytes=10-19", "If-Range: \"x\""});
  EXPECT_EQ(lTagged.mStatus, 200);
  // The other files keep both.
  EXPECT_NE(Get(mServer.Url(kPrimary, "E02.mp4")).Header("etag"), "");
}

// Uses a raw connection because curl stops reading at the announced length, so the extra bytes
// would never show in Fetch.
TEST_F(VideoServerTest, ALongBodySendsMoreBytesThanAnnounced) {
  mServer.SetFaults(kPrimary, {{Fault::Kind::Long, "*", 10}});
  RawConnection lConnection(mServer.Port(kPrimary));
  ASSERT_TRUE(lConnection.Send("GET /videos/E01.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  // The request does not ask for the connection to be closed, and HTTP/1.1 keeps it open by
  // default. Reading to the end therefore succeeds only if the server closes it after the overlong
  // body.
  ASSERT_TRUE(lConnection.ReadToEnd(2s));
  EXPECT_NE(lConnection.Received().find("Content-Length: 1000\r\n"), std::string::npos);
  const std::string lBody = BodyOf(lConnection.Received());
  // The 1000 announced bytes plus the 10 of the fault; the first 1000 must still be the file
  // itself.
  EXPECT_EQ(lBody.size(), 1010u);
  EXPECT_EQ(lBody.substr(0, 1000), mVideo);
}

TEST_F(VideoServerTest, StopEndsAStalledAnswerAtOnce) {
  mServer.SetFaults(kPrimary, {{Fault::Kind::Stall}});
  RawConnection lConnection(mServer.Port(kPrimary));
  ASSERT_TRUE(lConnection.Send("GET /videos/E01.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  // Once the headers are here, the server is holding the body back. Stopping sooner might end a
  // request that had not stalled yet.
  ASSERT_TRUE(lConnection.ReadUntil("\r\n\r\n", 2s));
  // Stop runs on another thread so that the test can time it; called directly, a Stop that waits
  // for the stalled answer would block the test itself.
  std::future<void> lStopped = std::async(std::launch::async, [&] { mServer.Stop(); });
  const bool lPrompt = lStopped.wait_for(1s) == std::future_status::ready;
  EXPECT_TRUE(lPrompt) << "Stop waited for the stalled answer";
  // Else the answer ends once its client leaves, and the test with it.
  if (!lPrompt) lConnection.Close();
  // Stop has to have returned before the server's state is read, also when it missed the
  // one-second limit.
  lStopped.wait();
  EXPECT_FALSE(mServer.IsRunning());
  // Only in the prompt case is the connection still open on this side. The server must then have
  // closed it without sending any of the body.
  if (lPrompt) {
    EXPECT_TRUE(lConnection.ReadToEnd(2s));
    EXPECT_EQ(BodyOf(lConnection.Received()), "");
  }
}

// The stall is lifted while an answer is being held, so the server has to notice the change during
// a request and not only at its start.
TEST_F(VideoServerTest, LiftingAStallSendsTheBody) {
  mServer.SetFaults(kPrimary, {{Fault::Kind::Stall, "E01.mp4"}});
  RawConnection lConnection(mServer.Port(kPrimary));
  // "Connection: close" makes the end of the body visible as the end of the connection, which
  // ReadToEnd waits for.
  ASSERT_TRUE(lConnection.Send("GET /videos/E01.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  ASSERT_TRUE(lConnection.ReadUntil("\r\n\r\n", 2s));
  mServer.SetFaults(kPrimary, {});
  ASSERT_TRUE(lConnection.ReadToEnd(2s));
  EXPECT_EQ(BodyOf(lConnection.Received()), mVideo);
}

TEST_F(VideoServerTest, StalledClientsThatLeaveFreeTheirWorkers) {
  // As many stalled clients as the server has worker threads: if a departed client kept its worker, the
  // next request would find none.
  constexpr int kWorkers = 8;
  // Only E01.mp4 stalls, so that the request for E02.mp4 further down can fail to be answered only
  // for want of a free worker.
  mServer.SetFaults(kPrimary, {{Fault::Kind::Stall, "E01.mp4"}});
  {
    // The block ends the lives of all the connections together, before the last request is made.
    std::vector<std::unique_ptr<RawConnection>> lStalled;
    for (int lIndex = 0; lIndex < kWorkers; ++lIndex) {
      lStalled.push_back(std::make_unique<RawConnection>(mServer.Port(kPrimary)));
      ASSERT_TRUE(lStalled.back()->Send("GET /videos/E01.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
      // Having the headers proves that a worker has taken this request and is now stalled; without
      // the wait some requests might still be queued when the clients leave.
      ASSERT_TRUE(lStalled.back()->ReadUntil("\r\n\r\n", 2s)) << lIndex;
    }
  }
  // The two seconds also limit how long the server may take to notice that its clients have gone.
  const HttpResult lResult = Fetch({.mUrl = mServer.Url(kPrimary, "E02.mp4"), .mTimeoutMs = 2000});
  EXPECT_EQ(lResult.mCurlCode, CURLE_OK);
  EXPECT_EQ(lResult.mBody, "second");
}

// Records are in the order of the requests and cover both servers and failed answers.
TEST_F(VideoServerTest, EveryAnswerIsRecorded) {
  Get(mServer.Url(kPrimary, "E01.mp4"));
  // "%2E" is an encoded dot. The record must show the target as it was sent, not the decoded name.
  Fetch({.mUrl = At(kBackup, "/ralo/videos/missing%2Emp4"), .mMethod = "HEAD"});
  const std::vector<tools::RequestRecord> lRequests = mServer.Requests();
  ASSERT_EQ(lRequests.size(), 2u);
  EXPECT_EQ(lRequests[0].mRole, kPrimary);
  EXPECT_EQ(lRequests[0].mMethod, "GET");
  EXPECT_EQ(lRequests[0].mTarget, "/videos/E01.mp4");
  EXPECT_EQ(lRequests[0].mStatus, 200);
  EXPECT_EQ(lRequests[1].mRole, kBackup);
  EXPECT_EQ(lRequests[1].mMethod, "HEAD");
  EXPECT_EQ(lRequests[1].mTarget, "/ralo/videos/missing%2Emp4");
  EXPECT_EQ(lRequests[1].mStatus, 404);
  EXPECT_EQ(lRequests[1].mRange, "");
  // The tag does not match, so the range is not used for the answer, but both headers must be
  // recorded as received.
  Get(mServer.Url(kPrimary, "E01.mp4"), {"Range: bytes=5-", "If-Range: \"tag\""});
  ASSERT_EQ(mServer.Requests().size(), 3u);
  EXPECT_EQ(mServer.Requests()[2].mRange, "bytes=5-");
  EXPECT_EQ(mServer.Requests()[2].mIfRange, "\"tag\"");
  mServer.ClearRequests();
  EXPECT_TRUE(mServer.Requests().empty());
}

// A server that starts down still has a port number, so a client can be given its address before
// the server comes up.
TEST(VideoServer, ADownServerHoldsItsPortAndComesUpOnIt) {
  test::TempDir lFolder;
  lFolder.Write("E01.mp4", "first");
  VideoServerOptions lOptions;
  lOptions.mFolder = lFolder.Path();
  lOptions.mBackup.mDown = true;
  VideoServer lServer;
  std::string lError;
  ASSERT_TRUE(lServer.Start(lOptions, lError)) << lError;
  const std::uint16_t lPort = lServer.Port(kBackup);
  // The port is known while the server is down; 0 would mean that none had been reserved.
  ASSERT_NE(lPort, 0);
  // The error must be a refused connection and not a timeout: the port is held without being
  // listened on.
  EXPECT_EQ(Fetch({.mUrl = lServer.Url(kBackup, "E01.mp4")}).mCurlCode, CURLE_COULDNT_CONNECT);
  EXPECT_EQ(Fetch({.mUrl = lServer.Url(kPrimary, "E01.mp4")}).mBody, "first");
  ASSERT_TRUE(lServer.SetDown(kBackup, false, lError)) << lError;
  // Coming up must not move the server to another port, or addresses handed out earlier would stop
  // working.
  EXPECT_EQ(lServer.Port(kBackup), lPort);
  EXPECT_EQ(Fetch({.mUrl = lServer.Url(kBackup, "E01.mp4")}).mBody, "first");
  EXPECT_EQ(lServer.BaseUrl(kBackup), "http://127.0.0.1:" + std::to_string(lPort) + "/ralo/videos/");
}

// Tells two outages apart by curl's result: a hung server accepts the connection and lets the
// request time out, a down one refuses it at once. Both states are switched several times on one
// port.
TEST(VideoServer, AHungServerTakesConnectionsAndNeverAnswers) {
  test::TempDir lFolder;
  lFolder.Write("E01.mp4", "video");
  VideoServer lServer;
  VideoServerOptions lOptions;
  lOptions.mFolder = lFolder.Path();
  lOptions.mPrimary.mHung = true;
  std::string lError;
  ASSERT_TRUE(lServer.Start(lOptions, lError)) << lError;
  const std::string lUrl = lServer.Url(kPrimary, "E01.mp4");
  // A short limit, because a hung server makes the request wait for all of it.
  const HttpResult lHung = Fetch({.mUrl = lUrl, .mTimeoutMs = 300});
  EXPECT_EQ(lHung.mCurlCode, CURLE_OPERATION_TIMEDOUT) << "connected, then nothing";
  EXPECT_EQ(lHung.mStatus, 0);
  // Up again on the same port, then down: refused.
  ASSERT_TRUE(lServer.SetHung(kPrimary, false, lError)) << lError;
  EXPECT_EQ(Fetch({.mUrl = lUrl}).mBody, "video");
  ASSERT_TRUE(lServer.SetHung(kPrimary, true, lError)) << lError;
  EXPECT_EQ(Fetch({.mUrl = lUrl, .mTimeoutMs = 300}).mCurlCode, CURLE_OPERATION_TIMEDOUT);
  ASSERT_TRUE(lServer.SetDown(kPrimary, true, lError)) << lError;
  EXPECT_EQ(Fetch({.mUrl = lUrl}).mCurlCode, CURLE_COULDNT_CONNECT) << "down wins over hung";
  // Lifting down does not lift hung: the two are kept separately, and the earlier state shows
  // again.
  ASSERT_TRUE(lServer.SetDown(kPrimary, false, lError)) << lError;
  EXPECT_EQ(Fetch({.mUrl = lUrl, .mTimeoutMs = 300}).mCurlCode, CURLE_OPERATION_TIMEDOUT) << "hung again";
  // The backup was never touched and must answer while the primary hangs.
  EXPECT_EQ(Fetch({.mUrl = lServer.Url(kBackup, "E01.mp4")}).mBody, "video");
}

// Both folders hold a file of the same name with different text, so the body shows which folder
// was used.
TEST(VideoServer, TheBackupCanServeAFolderOfItsOwn) {
  test::TempDir lRoot;
  lRoot.Write("primary/videos_online.xml", "primary list");
  lRoot.Write("backup/videos_online.xml", "backup list");
  VideoServerOptions lOptions;
  lOptions.mFolder = lRoot / "primary";
  lOptions.mBackupFolder = lRoot / "backup";
  VideoServer lServer;
  std::string lError;
  ASSERT_TRUE(lServer.Start(lOptions, lError)) << lError;
  EXPECT_EQ(Fetch({.mUrl = lServer.Url(kPrimary, "videos_online.xml")}).mBody, "primary list");
  EXPECT_EQ(Fetch({.mUrl = lServer.Url(kBackup, "videos_online.xml")}).mBody, "backup list");
}

// Checks the failures of Start itself, where no command-line parser has looked at the options
// first. The messages name the folder, or the server and the address that could not be bound.
TEST(VideoServer, StartFailsNamingTheCause) {
  test::TempDir lFolder;
  // A port that is taken: a listening socket of this test's own.
  const int lTaken = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in lAddress{};
  lAddress.sin_family = AF_INET;
  lAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The address has port 0, which lets the system choose a free port, so the test does not depend
  // on a fixed number being unused.
  ASSERT_EQ(::bind(lTaken, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress)), 0);
  ASSERT_EQ(::listen(lTaken, 1), 0);
  // getsockname reads this length as the size of the buffer and then fills in the port that the
  // system chose.
  socklen_t lLength = sizeof(lAddress);
  ::getsockname(lTaken, reinterpret_cast<sockaddr*>(&lAddress), &lLength);
  // The port is stored in network byte order and must be converted before it is compared or
  // printed.
  const std::uint16_t lPort = ntohs(lAddress.sin_port);

  struct Case {
    std::filesystem::path mFolder;
    std::uint16_t mBackupPort;
    std::string mError;
  };
  // Only the backup's port is the taken one, so its failure comes although nothing is wrong with
  // the primary's settings.
  const std::vector<Case> lCases = {
      {lFolder / "missing", 0, "VideoServer.Start(): \"" + (lFolder / "missing").string() + "\" is not a folder"},
      {lFolder.Path(), lPort,
       "VideoServer.Start(): the backup server cannot bind 127.0.0.1:" + std::to_string(lPort) +
           ": Address already in use"},
  };
  for (const Case& lCase : lCases) {
    VideoServerOptions lOptions;
    lOptions.mFolder = lCase.mFolder;
    lOptions.mBackupPort = lCase.mBackupPort;
    VideoServer lServer;
    std::string lError;
    EXPECT_FALSE(lServer.Start(lOptions, lError));
    EXPECT_EQ(lError, lCase.mError);
    // A failed start must leave neither server running, also when just one of them could not get
    // its port.
    EXPECT_FALSE(lServer.IsRunning());
  }
  ::close(lTaken);
}

}  // namespace
