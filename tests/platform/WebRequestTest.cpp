// The HTTP client against a real server on 127.0.0.1: bodies, chunks, errors, schemes, aborts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/WebRequest.h"
#include "support/Harness.h"
#include "support/LocalHttpServer.h"

namespace {

using platform::WebRequest;
using Result = WebRequest::Result;

// Records every call the platform makes, and can stop the transfer after a number of chunks.
class RecordingHandler : public platform::DownloadHandlerScript {
public:
  // The size given here is the one that comes back as aData.size() in ReceiveData(), which the
  // tests check.
  explicit RecordingHandler(std::size_t aBufferSize) : DownloadHandlerScript(aBufferSize) {}
  void ReceiveContentLength(std::int64_t aLength) override { mCalls.push_back("length " + std::to_string(aLength)); }
  // The span is the whole buffer and only its first aLength bytes belong to this chunk, so the
  // body is built from aLength. Using aData.size() would add leftovers after a short last chunk.
  bool ReceiveData(std::span<const std::uint8_t> aData, std::int64_t aLength) override {
    mChunks.push_back(aLength);
    mBufferSizes.push_back(aData.size());
    mBody.append(reinterpret_cast<const char*>(aData.data()), static_cast<std::size_t>(aLength));
    // The hook runs after the chunk is recorded, so a hook that looks at mChunks.size() already
    // counts the current chunk.
    if (mOnChunk) mOnChunk();
    // Returning false refuses the chunk. With mStopAfter at 1 the very first chunk gives 1 < 1 and
    // is refused; a negative value never stops.
    return mStopAfter < 0 || static_cast<int>(mChunks.size()) < mStopAfter;
  }
  bool CompleteContent() override {
    mCalls.push_back("complete");
    return true;
  }
  void Dispose() override { mCalls.push_back("dispose"); }

  // Chunks are not listed here, only the length, the end and the disposal, so a test can compare
  // the whole list whatever the number of chunks.
  std::vector<std::string> mCalls;
  std::vector<std::int64_t> mChunks;
  std::vector<std::size_t> mBufferSizes;
  std::string mBody;
  int mStopAfter = -1;
  std::function<void()> mOnChunk;
};

// The letters run from a to z and start again. As 1024 is 39 * 26 + 10, neighbouring chunks of
// 1024 bytes begin at different letters, so swapped or repeated chunks show up in a comparison.
std::string Bytes(std::size_t aCount) {
  std::string lText(aCount, '\0');
  for (std::size_t lIndex = 0; lIndex < aCount; ++lIndex) lText[lIndex] = static_cast<char>('a' + lIndex % 26);
  return lText;
}

// The harness is declared after the server and is therefore destroyed first, while the server
// still exists.
class WebRequestTest : public ::testing::Test {
protected:
  // Runs the harness until the request is done and passes on PumpUntil()'s verdict. Tests assert
  // it before they read a result, since the result of an unfinished request says nothing.
  bool Finish(const std::shared_ptr<WebRequest>& aRequest) {
    return mHarness.PumpUntil([&] { return aRequest->IsDone(); });
  }
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. The request is
  // returned even when it did not finish, so the caller's own checks still run and report.
  std::shared_ptr<WebRequest> Fetch(const std::string& aUrl) {
    auto lRequest = WebRequest::Get(aUrl);
    EXPECT_TRUE(Finish(lRequest)) << aUrl;
    return lRequest;
  }

  test::LocalHttpServer mServer;
  test::Harness mHarness;
};

TEST_F(WebRequestTest, SimpleFetchGivesTheBodyInTheInputStageOfAFrame) {
  mServer.Serve("/videos/videos_online.xml", "<videolist/>");
  auto lRequest = WebRequest::Get(mServer.Url("/videos/videos_online.xml"));
  // Get() has already sent the request, unlike Create(), which waits for Send(). Nothing may be
  // finished before the harness has run a frame.
  EXPECT_FALSE(lRequest->IsDone());
  EXPECT_FLOAT_EQ(lRequest->DownloadProgress(), 0.0f);
  ASSERT_TRUE(Finish(lRequest));
  EXPECT_EQ(lRequest->GetResult(), Result::Success);
  EXPECT_EQ(lRequest->Error(), "");
  EXPECT_EQ(lRequest->ResponseCode(), 200);
  EXPECT_EQ(lRequest->Text(), "<videolist/>");
  EXPECT_FLOAT_EQ(lRequest->DownloadProgress(), 1.0f);
  // The client no longer counts a finished request, although the test still holds it through
  // lRequest.
  EXPECT_EQ(platform::Services::Get<platform::HttpClient>(mHarness.Engine()).ActiveCount(), 0u);
}

TEST_F(WebRequestTest, FailuresAreNetworkOrHttpErrorsWithShortTexts) {
  test::LocalHttpServer lStopped;
  // The address is taken while the server runs, and the server is stopped afterwards, so the URL
  // is well formed but nobody answers there.
  const std::string lRefused = lStopped.Url("/x");
  lStopped.Stop();
  mServer.Serve("/missing", test::HttpReply::Status(404, "no such page"));
  mServer.Serve("/broken", test::HttpReply::Status(500, "oops"));
  mServer.Serve("/to-ftp", test::HttpReply::Redirect("ftp://127.0.0.1/file"));
  mServer.Serve("/to-file", test::HttpReply::Redirect("file:///etc/passwd"));
  test::HttpReply lCut = test::HttpReply::Ok(Bytes(100));
  // The reply promises 1000 bytes and holds 100. The request must end as an error but still give
  // the 100 bytes that came.
  lCut.mAnnouncedLength = 1000;
  mServer.Serve("/cut", lCut);
  struct Case {
    std::string mUrl;
    Result mResult;
    std::string mError;
    std::string mText;
  };
  // An HTTP error keeps the body the server sent with it. A refused scheme is named in lower case
  // even when the URL wrote "FILE", and an address without a scheme is malformed instead of being
  // taken as http.
  const Case lCases[] = {
      {lRefused, Result::ConnectionError, "Cannot connect to destination host", ""},
      {mServer.Url("/missing"), Result::ProtocolError, "HTTP/1.1 404 Not Found", "no such page"},
      {mServer.Url("/broken"), Result::ProtocolError, "HTTP/1.1 500 Internal Server Error", "oops"},
      {mServer.Url("/to-ftp"), Result::ConnectionError, "Unsupported scheme \"ftp\"", ""},
      {mServer.Url("/to-file"), Result::ConnectionError, "Unsupported scheme \"file\"", ""},
      {mServer.Url("/cut"), Result::ConnectionError, "Connection closed before the whole body arrived", Bytes(100)},
      {"ftp://127.0.0.1/videos_online.xml", Result::ConnectionError, "Unsupported scheme \"ftp\"", ""},
      {"FILE:///etc/passwd", Result::ConnectionError, "Unsupported scheme \"file\"", ""},
      {"127.0.0.1/videos_online.xml", Result::ConnectionError, "Malformed URL \"127.0.0.1/videos_online.xml\"", ""},
  };
  for (const Case& lCase : lCases) {
    auto lRequest = Fetch(lCase.mUrl);
    EXPECT_EQ(lRequest->GetResult(), lCase.mResult) << lCase.mUrl;
    EXPECT_EQ(lRequest->Error(), lCase.mError) << lCase.mUrl;
    // Both flags must follow from the result: in each of these cases exactly one of them is true.
    EXPECT_EQ(lRequest->IsNetworkError(), lCase.mResult == Result::ConnectionError) << lCase.mUrl;
    EXPECT_EQ(lRequest->IsHttpError(), lCase.mResult == Result::ProtocolError) << lCase.mUrl;
    EXPECT_EQ(lRequest->Text(), lCase.mText) << lCase.mUrl;
  }
  // Refused schemes never left the machine as a request.
  EXPECT_EQ(mServer.Requests().size(), 5u);
}

TEST_F(WebRequestTest, RedirectsBetweenWebAddressesAreFollowed) {
  mServer.Serve("/old", test::HttpReply::Redirect(mServer.Url("/new"), 301));
  mServer.Serve("/new", "moved here");
  auto lRequest = Fetch(mServer.Url("/old"));
  EXPECT_EQ(lRequest->GetResult(), Result::Success);
  EXPECT_EQ(lRequest->Text(), "moved here");
  // The code is that of the last reply, not the 301 that led to it.
  EXPECT_EQ(lRequest->ResponseCode(), 200);
}

TEST_F(WebRequestTest, AnUntrustedCertificateIsRefusedAlsoAfterARedirectToHttps) {
  test::LocalHttpServer lTls(test::LocalHttpServer::Scheme::Https);
  lTls.Serve("/videos_online.xml", "<videolist/>");
  // The second URL starts on plain HTTP, so the certificate is met only after the redirect. It
  // must be checked there just as on a direct fetch.
  mServer.Serve("/videos_online.xml", test::HttpReply::Redirect(lTls.Url("/videos_online.xml")));
  for (const std::string& lUrl : {lTls.Url("/videos_online.xml"), mServer.Url("/videos_online.xml")}) {
    auto lRequest = Fetch(lUrl);
    EXPECT_TRUE(lRequest->IsNetworkError()) << lUrl;
    EXPECT_EQ(lRequest->Error(), "Cannot verify the server's certificate") << lUrl;
    EXPECT_EQ(lRequest->Text(), "") << lUrl;
  }
  // The TLS handshake comes before the HTTP request, so a refused certificate means the server
  // never saw a path.
  EXPECT_EQ(lTls.RequestCount("/videos_online.xml"), 0u);
}

TEST_F(WebRequestTest, ScriptHandlerGetsTheLengthThenChunksNoLargerThanItsBufferThenTheEnd) {
  const std::string lBody = Bytes(10000);
  mServer.Serve("/video.mp4", lBody);
  auto lRequest = WebRequest::Create(mServer.Url("/video.mp4"));
  auto lOwned = std::make_unique<RecordingHandler>(1024);
  // The request takes ownership in SetDownloadHandler(), so the plain pointer is taken before the
  // move. It is good only while lRequest keeps the handler, which is why lRequest stays in scope
  // to the end of the test.
  RecordingHandler* lHandler = lOwned.get();
  lRequest->SetDownloadHandler(std::move(lOwned));
  lRequest->Send();
  ASSERT_TRUE(Finish(lRequest));
  EXPECT_EQ(lRequest->GetResult(), Result::Success);
  EXPECT_EQ(lHandler->mBody, lBody);
  EXPECT_EQ(lRequest->DownloadedBytes(), 10000);
  // 10000 bytes need at least ten chunks: nine full ones make 9216 and leave 784. The span stays
  // 1024 long even for such a short chunk.
  for (std::int64_t lChunk : lHandler->mChunks) EXPECT_LE(lChunk, 1024);
  for (std::size_t lSize : lHandler->mBufferSizes) EXPECT_EQ(lSize, 1024u);
  // A transfer that succeeds ends with "complete", and no "dispose" has come while the request is
  // still held.
  EXPECT_EQ(lHandler->mCalls, (std::vector<std::string>{"length 10000", "complete"}));
}

TEST_F(WebRequestTest, ChunksOfATinyBufferAreSplitToFitIt) {
  // libcurl reads at least 1024 bytes at a time; the handler still gets no more than its buffer.
  mServer.Serve("/list.xml", Bytes(3000));
  auto lRequest = WebRequest::Create(mServer.Url("/list.xml"));
  auto lOwned = std::make_unique<RecordingHandler>(100);
  RecordingHandler* lHandler = lOwned.get();
  lRequest->SetDownloadHandler(std::move(lOwned));
  lRequest->Send();
  ASSERT_TRUE(Finish(lRequest));
  EXPECT_EQ(lHandler->mBody, Bytes(3000));
  // 3000 bytes in pieces of at most 100 make at least 30 chunks. There may be more, since a read
  // of 1024 bytes splits into ten full chunks and one of 24.
  EXPECT_GE(lHandler->mChunks.size(), 30u);
  for (std::int64_t lChunk : lHandler->mChunks) EXPECT_LE(lChunk, 100);
}

TEST_F(WebRequestTest, AFastBodyIsSpreadOverFramesAndArrivesWhole) {
  // The extra 123 bytes keep the length from being a multiple of the 4096 byte buffer, so a lost
  // short last chunk would be noticed.
  const std::string lBody = Bytes(5 * 1024 * 1024 + 123);
  mServer.Serve("/video.mp4", lBody);
  auto lRequest = WebRequest::Create(mServer.Url("/video.mp4"));
  auto lOwned = std::make_unique<RecordingHandler>(4096);
  RecordingHandler* lHandler = lOwned.get();
  lRequest->SetDownloadHandler(std::move(lOwned));
  lRequest->Send();
  auto& lClient = platform::Services::Get<platform::HttpClient>(mHarness.Engine());
  std::int64_t lLargestFrame = 0;
  std::int64_t lBefore = 0;
  // ReceivedBytes() is a running total, so the difference since the last evaluation is what
  // arrived in between. The largest difference is kept before the check for the end, so the last
  // step is measured too.
  ASSERT_TRUE(mHarness.PumpUntil([&] {
    lLargestFrame = std::max(lLargestFrame, lClient.ReceivedBytes() - lBefore);
    lBefore = lClient.ReceivedBytes();
    return lRequest->IsDone();
  }));
  EXPECT_EQ(lRequest->GetResult(), Result::Success);
  // A plain comparison keeps a failure short; EXPECT_EQ would print both bodies of more than 5 MB.
  EXPECT_TRUE(lHandler->mBody == lBody);
  // One read of libcurl's may run past the budget, never more.
  EXPECT_LE(lLargestFrame, platform::HttpClient::kBytesPerFrame + 64 * 1024);
}

TEST_F(WebRequestTest, AbortFromInsideTheHandlerEndsTheTransferAndDisposesTheHandler) {
  test::HttpReply lReply = test::HttpReply::Ok(Bytes(50000));
  lReply.mPiece = 1024;
  mServer.Serve("/video.mp4", lReply);
  auto lRequest = WebRequest::Create(mServer.Url("/video.mp4"));
  auto lOwned = std::make_unique<RecordingHandler>(1024);
  RecordingHandler* lHandler = lOwned.get();
  // The hook lives in the handler, which the request owns. It captures lRequest by reference; a
  // copy of the shared pointer would make the request keep itself alive.
  lHandler->mOnChunk = [&] {
    // Abort() is called while ReceiveData() is still running, and that call then returns true. The
    // transfer must end because of the abort, not because the chunk was refused.
    if (lHandler->mChunks.size() == 2) lRequest->Abort();
  };
  lRequest->SetDownloadHandler(std::move(lOwned));
  lRequest->Send();
  ASSERT_TRUE(Finish(lRequest));
  // Three more frames give a transfer that wrongly went on the chance to deliver a third chunk,
  // which the count below would show.
  mHarness.Step(3);
  EXPECT_EQ(lRequest->GetResult(), Result::ConnectionError);
  EXPECT_EQ(lRequest->Error(), "Request aborted");
  EXPECT_EQ(lHandler->mChunks.size(), 2u);
  // After an abort the handler hears "dispose" in place of "complete". Dispose() is only a call:
  // the object is still there to be read.
  EXPECT_EQ(lHandler->mCalls, (std::vector<std::string>{"length 50000", "dispose"}));
  EXPECT_EQ(platform::Services::Get<platform::HttpClient>(mHarness.Engine()).ActiveCount(), 0u);
}

TEST_F(WebRequestTest, AHandlerThatRefusesAChunkEndsTheRequestAsANetworkError) {
  mServer.Serve("/video.mp4", Bytes(20000));
  auto lRequest = WebRequest::Create(mServer.Url("/video.mp4"));
  auto lOwned = std::make_unique<RecordingHandler>(1024);
  // Set before the move, while the test still owns the handler. The first chunk is then refused,
  // and the request must report the handler's refusal as its error.
  lOwned->mStopAfter = 1;
  lRequest->SetDownloadHandler(std::move(lOwned));
  lRequest->Send();
  ASSERT_TRUE(Finish(lRequest));
  EXPECT_TRUE(lRequest->IsNetworkError());
  EXPECT_EQ(lRequest->Error(), "Download handler stopped the transfer");
}

// A body larger than a frame's budget is paused and handed over again in the next frame. A refusal
// of its last chunk (here a cap one byte short), which often comes from what the pause held back,
// ends the request as an error: libcurl itself may report such a transfer whole.
TEST_F(WebRequestTest, ARefusedLastChunkAfterAPauseEndsTheRequestAsAnError) {
  // The body has 16777217 bytes and the handler below allows 16777216, so everything fits except
  // the last byte.
  const std::size_t lSize = 16 * 1024 * 1024 + 1;
  for (const bool lChunked : {false, true}) {
    test::HttpReply lReply = test::HttpReply::Ok(Bytes(lSize));
    // Chunked framing announces no total length, so here the excess can be noticed only when the
    // last byte arrives.
    if (lChunked) lReply.mFraming = test::HttpReply::Framing::Chunked;
    mServer.Serve("/list.xml", lReply);
    // It came in some rounds only: the pause falls where the socket's reads fall.
    for (int lRound = 0; lRound < 5; ++lRound) {
      SCOPED_TRACE(std::to_string(lRound) + (lChunked ? " chunked" : ""));
      auto lRequest = WebRequest::Create(mServer.Url("/list.xml"));
      lRequest->SetDownloadHandler(std::make_unique<platform::DownloadHandlerBuffer>(static_cast<std::int64_t>(lSize) - 1));
      lRequest->Send();
      ASSERT_TRUE(Finish(lRequest));
      EXPECT_TRUE(lRequest->IsNetworkError());
      EXPECT_EQ(lRequest->Error(), "the body is larger than " + std::to_string(lSize - 1) + " bytes");
      // The 16 MB that did fit are not given out, unlike the part of a body that a closed
      // connection leaves behind.
      EXPECT_EQ(lRequest->Text(), "");
    }
  }
}

TEST_F(WebRequestTest, AbortAndTimeOutOfAStalledRequest) {
  test::HttpReply lReply = test::HttpReply::Ok(Bytes(1000));
  // The server goes quiet after 400 of 1000 bytes, so the request cannot finish by itself and its
  // progress rests at 400 / 1000 = 0.4.
  lReply.mStallAfter = 400;
  mServer.Serve("/slow", lReply);
  for (bool lTimeOut : {false, true}) {
    auto lRequest = WebRequest::Get(mServer.Url("/slow"));
    ASSERT_TRUE(mHarness.PumpUntil([&] { return lRequest->DownloadedBytes() == 400; }));
    EXPECT_NEAR(lRequest->DownloadProgress(), 0.4f, 1e-6);
    if (lTimeOut) {
      lRequest->TimeOut();
    } else {
      lRequest->Abort();
    }
    // No frame is run between the call and these checks: Abort() and TimeOut() must end the
    // request and remove it from the client at once.
    EXPECT_TRUE(lRequest->IsDone());
    EXPECT_EQ(lRequest->Error(), lTimeOut ? "Request timeout" : "Request aborted");
    EXPECT_EQ(platform::Services::Get<platform::HttpClient>(mHarness.Engine()).ActiveCount(), 0u);
  }
}

TEST_F(WebRequestTest, RequestHeadersAreSentAndLineBreaksRefused) {
  mServer.Serve("/list.xml", "x");
  auto lRequest = WebRequest::Create(mServer.Url("/list.xml"));
  lRequest->SetRequestHeader("If-None-Match", "\"v1\"");
  // A line break inside a value would start a header line of its own. The whole header is dropped
  // and logged, and the request is still sent with the others.
  lRequest->SetRequestHeader("X-Evil", "a\r\nHost: elsewhere");
  lRequest->Send();
  ASSERT_TRUE(Finish(lRequest));
  const std::vector<test::HttpRequestInfo> lRequests = mServer.Requests();
  ASSERT_EQ(lRequests.size(), 1u);
  // The server's record is looked up by lower-case header names, whatever case the client was
  // given.
  const auto& lHeaders = lRequests[0].mHeaders;
  EXPECT_EQ(lHeaders.at("if-none-match"), "\"v1\"");
  EXPECT_EQ(lHeaders.count("x-evil"), 0u);
  EXPECT_TRUE(mHarness.LogHasError("WebRequest.SetRequestHeader(): not a header: \"X-Evil\""));
}

TEST_F(WebRequestTest, ARequestStillInFlightWhenTheEngineGoesEndsAborted) {
  test::HttpReply lReply = test::HttpReply::Ok(Bytes(1000));
  lReply.mStallAfter = 10;
  mServer.Serve("/slow", lReply);
  std::shared_ptr<WebRequest> lRequest;
  {
    // This harness ends with the block, while lRequest outlives it. The reply stalls after 10
    // bytes, so the request is surely under way when its engine goes.
    test::Harness lHarness;
    lRequest = WebRequest::Get(mServer.Url("/slow"));
    ASSERT_TRUE(lHarness.PumpUntil([&] { return lRequest->DownloadedBytes() == 10; }));
  }
  // Nothing runs frames for this request any more, so the error must have been set while the
  // harness was being destroyed.
  EXPECT_EQ(lRequest->Error(), "Request aborted");
}

}  // namespace
