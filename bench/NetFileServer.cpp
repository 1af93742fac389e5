// A static file server on 127.0.0.1 for the download benchmarks: answers GET /<name> with the file
// of that name in one folder, its length, and the body by sendfile, one thread per connection, so
// that the server costs next to nothing and the clients are what is measured. Prints its port on
// the first line, then serves until its standard input closes.
//   bench_file_server FOLDER
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

namespace {

// Loops because send may take only part of the text. MSG_NOSIGNAL makes a send to a client that
// has gone fail, and so return false, instead of raising SIGPIPE.
bool SendAll(int aSocket, const std::string& aText) {
  std::size_t lSent = 0;
  while (lSent < aText.size()) {
    const ssize_t lCount = ::send(aSocket, aText.data() + lSent, aText.size() - lSent, MSG_NOSIGNAL);
    if (lCount <= 0) return false;
    lSent += static_cast<std::size_t>(lCount);
  }
  return true;
}

void Serve(int aSocket, const std::filesystem::path& aFolder) {
  std::string lRequest;
  char lBuffer[4096];
  // Reads up to the blank line that ends the headers. The size is tested before each recv, so a
  // request can pass 65536 bytes by at most 4095.
  while (lRequest.find("\r\n\r\n") == std::string::npos && lRequest.size() < 65536) {
    const ssize_t lCount = ::recv(aSocket, lBuffer, sizeof(lBuffer), 0);
    if (lCount <= 0) break;
    lRequest.append(lBuffer, static_cast<std::size_t>(lCount));
  }
  std::string lName;
  // For "GET /a.mp4 HTTP/1.1" the space is found at 10, so 5 characters from position 5 give
  // "a.mp4". Any other method leaves the name empty, which ends in the 404.
  if (lRequest.rfind("GET /", 0) == 0) lName = lRequest.substr(5, lRequest.find(' ', 5) - 5);
  const bool lPlain = !lName.empty() && lName.find_first_of("/\\?#") == std::string::npos && lName != "." && lName != "..";
  const int lFile = lPlain ? ::open((aFolder / lName).c_str(), O_RDONLY | O_CLOEXEC) : -1;
  struct stat lStat {};
  // open also succeeds on a directory when reading, hence the regular file test.
  if (lFile < 0 || ::fstat(lFile, &lStat) != 0 || !S_ISREG(lStat.st_mode)) {
    SendAll(aSocket, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nNot Found");
  } else if (SendAll(aSocket, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  std::to_string(lStat.st_size) + "\r\nConnection: close\r\n\r\n")) {
    off_t lOffset = 0;
    while (lOffset < lStat.st_size) {
      // sendfile advances lOffset itself, so a partial send resumes where it stopped. A result of
      // 0, as when the file has shrunk, ends the loop too.
      if (::sendfile(aSocket, lFile, &lOffset, static_cast<std::size_t>(lStat.st_size - lOffset)) <= 0) break;
    }
  }
  if (lFile >= 0) ::close(lFile);
  ::shutdown(aSocket, SHUT_WR);
  ::close(aSocket);
}

}  // namespace

int main(int aArgc, char** aArgv) {
  if (aArgc != 2) {
    std::fprintf(stderr, "usage: bench_file_server FOLDER\n");
    return 2;
  }
  const std::filesystem::path lFolder = aArgv[1];
  const int lListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in lAddress{};
  lAddress.sin_family = AF_INET;
  lAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t lLength = sizeof(lAddress);
  // The port was left 0, so the kernel picks a free one at bind; getsockname then writes it back
  // into lAddress.
  if (lListener < 0 || ::bind(lListener, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress)) != 0 ||
      ::listen(lListener, 16) != 0 || ::getsockname(lListener, reinterpret_cast<sockaddr*>(&lAddress), &lLength) != 0) {
    std::fprintf(stderr, "bench_file_server: cannot listen on 127.0.0.1: %s\n", std::strerror(errno));
    return 1;
  }
  std::printf("%d\n", ntohs(lAddress.sin_port));
  // Into a pipe stdout is fully buffered, so without the flush a reader would wait for the port.
  std::fflush(stdout);
  std::atomic<bool> lStop = false;
  std::thread lWatch([&] {
    std::string lLine;
    while (std::getline(std::cin, lLine)) {
    }
    lStop = true;
  });
  while (!lStop) {
    pollfd lPoll{lListener, POLLIN, 0};
    // The 200 ms timeout lets the loop see lStop even when no client connects.
    if (::poll(&lPoll, 1, 200) <= 0) continue;
    const int lSocket = ::accept4(lListener, nullptr, nullptr, SOCK_CLOEXEC);
    // std::thread copies lFolder, so the detached thread does not depend on main's variable. Serve
    // closes the socket.
    if (lSocket >= 0) std::thread(Serve, lSocket, lFolder).detach();
  }
  lWatch.join();
  ::close(lListener);
  return 0;
}
