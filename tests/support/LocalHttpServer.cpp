/*
 * Runs a scriptable HTTP or HTTPS server on a thread of its own. One handler catches each GET,
 * POST, PUT and DELETE, records the request under the State mutex, looks up its route and runs it
 * without the lock. A reply with an honest length goes out in one go; the others are streamed by
 * lWrite, which can stall, trickle or drop the connection. Stalled replies wait on State's
 * condition variable until ReleaseStalls() raises a counter or Stop() sets a flag. The constructor
 * returns only once the accept loop runs, and the destructor calls Stop().
 */
#include "support/LocalHttpServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace test {

// mMutex guards the routes, the requests, both counters and both flags. mServer and mThread are
// set up by the constructor and used without it.
struct LocalHttpServer::State {
  std::unique_ptr<httplib::Server> mServer;
  std::thread mThread;
  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  std::map<std::string, Handler> mRoutes;
  std::vector<HttpRequestInfo> mRequests;
  std::uint64_t mReleases = 0;  // ReleaseStalls() calls so far
  int mStalled = 0;
  bool mStopping = false;
  bool mStopped = false;

  // Holds a reply until the stalls are released or the server stops; false when it stops.
  // aReleasesSeen becomes the releases so far, for a later stall that needs a release of its own.
  bool Stall(std::uint64_t& aReleasesSeen) {
    std::unique_lock lLock(mMutex);
    // Counted under the lock that wait() gives up, so a test that sees this stall in
    // StalledCount() can release it without the wake-up being lost. The count falls only once this
    // thread has woken, not when ReleaseStalls() returns.
    ++mStalled;
    mChanged.wait(lLock, [&] { return mStopping || mReleases > aReleasesSeen; });
    --mStalled;
    // Uses up every release so far: two that came before this thread woke count as one for a
    // trickle.
    aReleasesSeen = mReleases;
    return !mStopping;
  }
  bool Stopping() const {
    std::lock_guard lLock(mMutex);
    return mStopping;
  }
};

namespace {
// A server of its own, signed by itself, for 127.0.0.1: valid for an hour, trusted by no one.
std::unique_ptr<httplib::Server> MakeTlsServer() {
  EVP_PKEY* lKey = EVP_EC_gen("P-256");
  X509* lCertificate = X509_new();
  // The field counts from zero, so 2 means an X.509 v3 certificate.
  X509_set_version(lCertificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(lCertificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(lCertificate), 0);
  X509_gmtime_adj(X509_getm_notAfter(lCertificate), 3600);
  X509_set_pubkey(lCertificate, lKey);
  X509_NAME* lName = X509_get_subject_name(lCertificate);
  X509_NAME_add_entry_by_txt(lName, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(lCertificate, lName);
  // Signing comes last because the signature covers the fields set above; the issuer equals the
  // subject and the key is its own, which makes it self-signed.
  X509_sign(lCertificate, lKey, EVP_sha256());
  // The server's context takes its own references.
  auto lServer = std::make_unique<httplib::SSLServer>(lCertificate, lKey);
  X509_free(lCertificate);
  EVP_PKEY_free(lKey);
  return lServer;
}

std::string Lower(std::string aText) {
  // Without the cast to unsigned char, a byte above 127 could reach tolower() as a negative
  // number, which is undefined.
  for (char& lChar : aText) lChar = static_cast<char>(std::tolower(static_cast<unsigned char>(lChar)));
  return aText;
}
}  // namespace

LocalHttpServer::LocalHttpServer(Scheme aScheme) : mState(std::make_shared<State>()), mScheme(aScheme) {
  mState->mServer = aScheme == Scheme::Https ? MakeTlsServer() : std::make_unique<httplib::Server>();
  // State owns the server and the server keeps this handler, so a shared_ptr here would form a
  // cycle and State would never be freed.
  std::weak_ptr<State> lWeak = mState;
  auto lHandle = [lWeak](const httplib::Request& aRequest, httplib::Response& aResponse) {
    std::shared_ptr<State> lState = lWeak.lock();
    if (!lState) return;
    HttpRequestInfo lInfo;
    lInfo.mMethod = aRequest.method;
    lInfo.mPath = aRequest.path;
    // When a header is repeated, the last value wins.
    for (const auto& [lName, lValue] : aRequest.headers) lInfo.mHeaders[Lower(lName)] = lValue;
    Handler lHandler;
    std::uint64_t lReleasesSeen = 0;
    {
      std::lock_guard lLock(lState->mMutex);
      lState->mRequests.push_back(lInfo);
      auto lIt = lState->mRoutes.find(lInfo.mPath);
      // A copy, so that Route() may replace the entry while this handler still runs.
      if (lIt != lState->mRoutes.end()) lHandler = lIt->second;
      // Read under the same lock that records the request: a release made after the test sees the
      // request counts for its first stall, even if the body gets there later. With 2 on arrival,
      // a third release lets that stall pass at once.
      lReleasesSeen = lState->mReleases;
    }
    // Called without the lock, so a handler may use the server's own methods and a slow one does
    // not hold up other requests.
    HttpReply lReply = lHandler ? lHandler(lInfo) : HttpReply::Status(404, "Not Found");
    aResponse.status = lReply.mStatus;
    for (const auto& [lName, lValue] : lReply.mHeaders) aResponse.set_header(lName, lValue);
    std::string lType = "application/octet-stream";
    // The content setters below take the type as an argument, so it is picked out of the reply's
    // headers in whatever case it is written.
    for (const auto& [lName, lValue] : lReply.mHeaders) {
      if (Lower(lName) == "content-type") lType = lValue;
    }
    const bool lPlain = lReply.mFraming == HttpReply::Framing::Length && lReply.mStallAfter < 0 &&
                        (lReply.mAnnouncedLength < 0 || lReply.mAnnouncedLength == static_cast<std::int64_t>(lReply.mBody.size()));
    if (lPlain) {
      aResponse.set_content(lReply.mBody, lType);
      return;
    }
    // The provider runs after this handler has returned, so the reply has to live on the heap;
    // lWrite also moves its mStallAfter forward.
    auto lBody = std::make_shared<HttpReply>(std::move(lReply));
    // Writes the body from aOffset up to the next stall point or its end; false drops the connection.
    auto lWrite = [lWeak, lBody, lReleasesSeen](std::size_t aOffset, httplib::DataSink& aSink) mutable {
      std::shared_ptr<State> lState = lWeak.lock();
      if (!lState || lState->Stopping()) return false;
      const auto lStall = lBody->mStallAfter;
      // An exact match is enough, as no write goes past the stall point. The test stands before
      // the end check, so a body of 4 bytes announced as 10 with mStallAfter 4 sends its 4 bytes,
      // stalls, and drops the connection once released.
      if (lStall >= 0 && static_cast<std::int64_t>(aOffset) == lStall) {
        std::uint64_t lSeen = lReleasesSeen;
        if (!lState->Stall(lSeen)) return false;
        // With mStallAfter 4, mStallEvery 3 and a body of 10 bytes, the stalls come at 4 and 7,
        // and the last 3 bytes end the body. Keeping lSeen makes the stall at 7 wait for a newer
        // release than the one that ended the stall at 4.
        lBody->mStallAfter = lBody->mStallEvery > 0 ? lStall + lBody->mStallEvery : -1;
        if (lBody->mStallEvery > 0) lReleasesSeen = lSeen;
      }
      std::size_t lEnd = lBody->mBody.size();
      if (lBody->mStallAfter >= 0) lEnd = std::min(lEnd, static_cast<std::size_t>(lBody->mStallAfter));
      if (aOffset >= lBody->mBody.size()) return false;  // announced more than there is
      // At offset 4 of 10 bytes, with a stall at 7 and mPiece 2, this gives 2, then 1 at offset 6,
      // which lands on the stall point.
      const std::size_t lCount = std::min({lEnd - aOffset, lBody->mPiece, lBody->mBody.size() - aOffset});
      if (lCount > 0 && !aSink.write(lBody->mBody.data() + aOffset, lCount)) return false;
      // Without a length httplib cannot tell where the body ends and would ask again; with one it
      // counts the bytes itself.
      if (aOffset + lCount >= lBody->mBody.size() && lBody->mFraming != HttpReply::Framing::Length) aSink.done();
      return true;
    };
    switch (lBody->mFraming) {
      case HttpReply::Framing::Length: {
        const auto lLength = lBody->mAnnouncedLength >= 0 ? static_cast<std::size_t>(lBody->mAnnouncedLength) : lBody->mBody.size();
        aResponse.set_content_provider(lLength, lType, [lWrite](std::size_t aOffset, std::size_t, httplib::DataSink& aSink) mutable {
          return lWrite(aOffset, aSink);
        });
        break;
      }
      case HttpReply::Framing::Chunked:
        aResponse.set_chunked_content_provider(lType, lWrite);
        break;
      case HttpReply::Framing::Close:
        aResponse.set_content_provider(lType, lWrite);
        break;
    }
  };
  // The pattern matches any path, so requests without a route are recorded too and get the 404
  // above.
  mState->mServer->Get(".*", lHandle);
  mState->mServer->Post(".*", lHandle);
  mState->mServer->Put(".*", lHandle);
  mState->mServer->Delete(".*", lHandle);
  mState->mServer->set_keep_alive_max_count(1);
  // Binding here rather than on the thread makes the port known before the constructor returns.
  mPort = mState->mServer->bind_to_any_port("127.0.0.1");
  // The raw pointer holds because Stop(), called by the destructor at the latest, joins this
  // thread before mState goes.
  mState->mThread = std::thread([lState = mState.get()] { lState->mServer->listen_after_bind(); });
  // A stop before the accept loop runs would be lost, and the loop would never end.
  while (!mState->mServer->is_running()) std::this_thread::yield();
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

std::string LocalHttpServer::Url(std::string_view aPath) const {
  return (mScheme == Scheme::Https ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(mPort) + std::string(aPath);
}

void LocalHttpServer::Route(std::string aPath, Handler aHandler) {
  std::lock_guard lLock(mState->mMutex);
  mState->mRoutes[std::move(aPath)] = std::move(aHandler);
}

void LocalHttpServer::Serve(std::string aPath, HttpReply aReply) {
  // Each request gets its own copy, since streaming a reply changes its stall point.
  Route(std::move(aPath), [lReply = std::move(aReply)](const HttpRequestInfo&) { return lReply; });
}

void LocalHttpServer::ReleaseStalls() {
  {
    std::lock_guard lLock(mState->mMutex);
    ++mState->mReleases;
  }
  mState->mChanged.notify_all();
}

int LocalHttpServer::StalledCount() const {
  std::lock_guard lLock(mState->mMutex);
  return mState->mStalled;
}

std::vector<HttpRequestInfo> LocalHttpServer::Requests() const {
  std::lock_guard lLock(mState->mMutex);
  return mState->mRequests;
}

std::size_t LocalHttpServer::RequestCount(std::string_view aPath) const {
  std::lock_guard lLock(mState->mMutex);
  return static_cast<std::size_t>(std::count_if(mState->mRequests.begin(), mState->mRequests.end(),
                                                [&](const HttpRequestInfo& aInfo) { return aInfo.mPath == aPath; }));
}

void LocalHttpServer::Stop() {
  {
    std::lock_guard lLock(mState->mMutex);
    // A second call, such as the destructor's after a test's own Stop(), returns here.
    if (mState->mStopped) return;
    mState->mStopping = true;
    mState->mStopped = true;
  }
  // The stalls must end before the join: a reply held in Stall() keeps a server thread busy, and
  // the listening thread would wait for it without end.
  mState->mChanged.notify_all();
  mState->mServer->stop();
  if (mState->mThread.joinable()) mState->mThread.join();
}

bool LocalHttpServer::IsRunning() const {
  std::lock_guard lLock(mState->mMutex);
  // Turns false as soon as Stop() begins, before the thread has been joined.
  return !mState->mStopped;
}

}  // namespace test
