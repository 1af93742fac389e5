#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The two servers of one VideoServer. Both serve the same folder: the primary under /videos/, the backup
// under /ralo/videos/, each on its own port and its own thread.
enum class ServerRole { Primary, Backup };

// "primary" or "backup".
const char* RoleName(ServerRole aRole);

// A misbehaviour of one server, for the files whose name matches mFiles (a shell pattern: "*" is every
// file, "E0?.mp4" a few). The status faults (NotFound, ServerError, Redirect) replace the answer, and the
// first one that matches wins; the body faults change how the file's bytes go out, and all that match add up.
struct Fault {
  enum class Kind {
    NotFound,     // 404 whether or not the file exists
    ServerError,  // 500
    Redirect,     // 302 to mLocation; a location ending in "/" gets the file's name appended
    Stall,        // the headers, then no body until no stall applies any more, the client leaves or the server stops
    Slow,         // the body at mAmount bytes per second; only its first mFirst bytes when mFirst is set
    NoRanges,     // no byte ranges: Range and If-Range are ignored, the whole file comes with 200, no Accept-Ranges
    NoETag,       // no ETag: only Last-Modified validates (If-None-Match and an If-Range tag never match)
    Drop,         // the connection is closed after mAmount bytes of the body
    Short,        // the body stops mAmount bytes before the Content-Length announced, and the connection is closed
    Long,         // mAmount bytes follow the Content-Length announced, and the connection is closed
    Status,       // status mAmount with an empty body instead of the file (a 3xx without Location)
    Endless,      // the file's bytes over and over, chunked without a length, until the client leaves
  };
  Kind mKind = Kind::NotFound;
  std::string mFiles = "*";
  std::uint64_t mAmount = 0;
  std::string mLocation{};
  std::uint64_t mFirst = 0;  // Slow: the bytes of the body that go slowly, then full speed (0: all of them)

  bool operator==(const Fault&) const = default;
};

// What one server does besides serving the folder.
struct ServerFaults {
  // The port stays held but nothing listens on it, so connections are refused.
  bool mDown = false;
  std::vector<Fault> mFaults;
  // Unless down: the port takes connections but nothing ever reads or answers them, as on a machine
  // that has hung.
  bool mHung = false;

  bool operator==(const ServerFaults&) const = default;
};

// One request as answered: the status is the one decided before the body went out.
struct RequestRecord {
  ServerRole mRole = ServerRole::Primary;
  std::string mMethod;
  std::string mTarget;  // as the client sent it, not decoded
  int mStatus = 0;
  std::string mRange;    // the request's Range header, "" without one
  std::string mIfRange;  // its If-Range header
};

struct VideoServerOptions {
  std::filesystem::path mFolder;
  // What the backup serves instead, when set. The backup's list must name the backup's addresses (a failed
  // download is retried at the url of the backup list's entry), so a demonstration of that retry publishes
  // a copy of the folder for the backup's base address.
  std::filesystem::path mBackupFolder;
  std::string mHost = "127.0.0.1";
  std::uint16_t mPrimaryPort = 0;  // 0: any free port (see VideoServer::Port)
  std::uint16_t mBackupPort = 0;
  ServerFaults mPrimary;
  ServerFaults mBackup;
  // Called on a server's thread for every request once its status is decided.
  std::function<void(const RequestRecord&)> mOnRequest;
};

// A local video server: real HTTP/1.1 over TCP (GET and HEAD; single byte ranges with 206 and 416; ETag and
// Last-Modified with If-None-Match, If-Modified-Since and If-Range; 304) for the regular files directly in
// one folder (or one per server). Anything else is 404: folders (no listing), names starting with "." (the publisher's side
// files), and every path that would leave the folder ("..", encoded or not, or a second "/").
// Faults are set per server at start and changed at any time from any thread.
class VideoServer {
public:
  static constexpr std::string_view kPrimaryRoot = "/videos/";
  static constexpr std::string_view kBackupRoot = "/ralo/videos/";

  VideoServer();
  ~VideoServer();  // Stop()
  VideoServer(const VideoServer&) = delete;
  VideoServer& operator=(const VideoServer&) = delete;

  // Binds both ports (a down server's port too, so it is known and refuses connections) and starts serving.
  // On failure nothing runs and aError names the operation, the server and the cause.
  bool Start(const VideoServerOptions& aOptions, std::string& aError);
  // Stops both servers and waits for their threads; stalled and slow answers end at once. Idempotent.
  void Stop();
  bool IsRunning() const;

  // The bound port (0 before Start).
  std::uint16_t Port(ServerRole aRole) const;
  // "http://HOST:PORT/videos/" or "http://HOST:PORT/ralo/videos/".
  std::string BaseUrl(ServerRole aRole) const;
  std::string Url(ServerRole aRole, std::string_view aFile) const;

  // Takes a server off its port or puts it back on the same port; false with aError when it cannot listen
  // again. Answers in progress on a server that goes down end as if it stopped.
  bool SetDown(ServerRole aRole, bool aDown, std::string& aError);
  // The same for a hung server (ServerFaults::mHung).
  bool SetHung(ServerRole aRole, bool aHung, std::string& aError);
  // Replaces a server's faults. Requests from then on use the new ones; a stalled answer resumes when no
  // stall applies to its file any more.
  void SetFaults(ServerRole aRole, std::vector<Fault> aFaults);
  ServerFaults Faults(ServerRole aRole) const;

  // Every request answered since Start or the last ClearRequests, oldest first.
  std::vector<RequestRecord> Requests() const;
  void ClearRequests();

private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace tools
