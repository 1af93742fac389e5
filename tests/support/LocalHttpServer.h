#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// What a request looked like when it reached the server.
struct HttpRequestInfo {
  std::string mMethod;
  std::string mPath;  // without the query
  std::map<std::string, std::string> mHeaders;  // names in lowercase
};

// What a route answers, faults included.
struct HttpReply {
  enum class Framing {
    Length,   // a Content-Length header (mAnnouncedLength, else the body's size)
    Chunked,  // chunked transfer encoding, no length
    Close,    // no length: the body ends when the connection closes
  };
  int mStatus = 200;
  std::string mBody;
  std::vector<std::pair<std::string, std::string>> mHeaders;
  Framing mFraming = Framing::Length;
  std::int64_t mAnnouncedLength = -1;  // -1: the body's size; larger than the body drops the rest
  // After this many body bytes the response stalls until ReleaseStalls() or Stop() (-1: never).
  std::int64_t mStallAfter = -1;
  // Once a stall is released, the next comes this many bytes on (0: none), each held until a
  // ReleaseStalls() of its own: a trickle whose pace the test sets on its virtual clock.
  std::int64_t mStallEvery = 0;
  // Bytes of the body per write; a small value trickles the body in many pieces.
  std::size_t mPiece = 64 * 1024;

  static HttpReply Ok(std::string aBody) {
    HttpReply lReply;
    lReply.mBody = std::move(aBody);
    return lReply;
  }
  static HttpReply Status(int aStatus, std::string aBody) {
    HttpReply lReply = Ok(std::move(aBody));
    lReply.mStatus = aStatus;
    return lReply;
  }
  static HttpReply Redirect(std::string aLocation, int aStatus = 302) {
    HttpReply lReply = Status(aStatus, "");
    lReply.mHeaders.emplace_back("Location", std::move(aLocation));
    return lReply;
  }
};

// A real HTTP server on 127.0.0.1, on a free port, for one test. Each path gets a handler that the
// test chooses; any other path answers 404. Handlers run on the server's threads. A stalled reply
// waits for ReleaseStalls() or for Stop(), so stopping never waits on a stall. Each connection
// carries one request, so that nothing idles on a kept-alive connection when the server stops.
class LocalHttpServer {
public:
  using Handler = std::function<HttpReply(const HttpRequestInfo&)>;
  enum class Scheme { Http, Https };

  // Https serves a self-signed certificate made for this server, which no client trusts.
  explicit LocalHttpServer(Scheme aScheme = Scheme::Http);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return mPort; }
  // "http://127.0.0.1:<port>" + aPath (https for an Https server).
  std::string Url(std::string_view aPath = "/") const;

  void Route(std::string aPath, Handler aHandler);
  // The same reply to every request of aPath.
  void Serve(std::string aPath, HttpReply aReply);
  void Serve(std::string aPath, std::string aBody) { Serve(std::move(aPath), HttpReply::Ok(std::move(aBody))); }

  // Lets every stalled reply go on (also those that stall later at a point already released).
  void ReleaseStalls();
  // Replies that are stalled now.
  int StalledCount() const;
  // Requests that have arrived, oldest first, and how many were for aPath.
  std::vector<HttpRequestInfo> Requests() const;
  std::size_t RequestCount(std::string_view aPath) const;

  // Stops listening and ends every reply; returns once the server's threads have ended.
  void Stop();
  bool IsRunning() const;

private:
  struct State;
  std::shared_ptr<State> mState;
  int mPort = 0;
  Scheme mScheme;
};

}  // namespace test
