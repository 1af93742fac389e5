/*
 * Builds the online video list of a folder and keeps each video's version number in step with its
 * content. Publish reads the old list and the side file, collects and sorts the video names,
 * hashes each file and settles its version, and only then writes. A failure before the writes
 * therefore leaves both files as they were. The helpers report failure by returning false with a
 * text in an error argument, which Publish hands on in its report with mOk still false.
 */
#include "publish/Publisher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>
#include <map>
#include <sstream>
#include <system_error>

#include "catalogue/VideoList.h"
#include "catalogue/VideoListXml.h"

namespace tools {

namespace {

std::string ErrnoText(int aError) { return std::generic_category().message(aError); }

std::string Quoted(const std::filesystem::path& aPath) { return "\"" + aPath.string() + "\""; }

// What the side file remembers of one id.
struct Remembered {
  std::int32_t mVersion = 0;
  std::uint64_t mSize = 0;
  std::uint64_t mHash = 0;
};
using State = std::map<std::string, Remembered>;

constexpr const char* kStateHeader = "# publish: id, version, size in bytes, FNV-1a 64 of the content (hex)\n";

// The whole text has to be the number: "12x", " 12" and a value too large for T all fail, and in
// base 16 so does a "0x" prefix. After a false, aOut may already hold the leading digits.
template <class T>
bool ParseNumber(std::string_view aText, T& aOut, int aBase = 10) {
  if (aText.empty()) return false;
  const auto [lEnd, lError] = std::from_chars(aText.data(), aText.data() + aText.size(), aOut, aBase);
  return lError == std::errc() && lEnd == aText.data() + aText.size();
}

bool ReadWhole(const std::filesystem::path& aFile, std::string& aOut, std::string& aError) {
  const int lFd = ::open(aFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (lFd < 0) {
    aError = Quoted(aFile) + ": cannot open it: " + ErrnoText(errno);
    return false;
  }
  aOut.clear();
  char lBuffer[16384];
  for (;;) {
    const ssize_t lRead = ::read(lFd, lBuffer, sizeof(lBuffer));
    // A signal can interrupt the read before any byte arrives; that is no failure, so the read is
    // tried again.
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead < 0) {
      aError = Quoted(aFile) + ": cannot read it: " + ErrnoText(errno);
      ::close(lFd);
      return false;
    }
    if (lRead == 0) break;
    aOut.append(lBuffer, static_cast<std::size_t>(lRead));
  }
  ::close(lFd);
  return true;
}

// A side file that does not exist is a success with aState left as it was, which is the case on a
// first run. If an id occurs twice, the later line wins.
bool ReadState(const std::filesystem::path& aFile, State& aState, std::string& aError) {
  std::error_code lError;
  if (!std::filesystem::exists(aFile, lError)) return true;
  std::string lText;
  if (!ReadWhole(aFile, lText, aError)) return false;
  std::istringstream lLines(lText);
  std::string lLine;
  for (int lNumber = 1; std::getline(lLines, lLine); ++lNumber) {
    // Skipped lines still count in lNumber, so the error names the line an editor shows.
    if (lLine.empty() || lLine.front() == '#') continue;
    std::istringstream lFields(lLine);
    std::string lId, lVersion, lSize, lHash, lMore;
    Remembered lEntry;
    lFields >> lId >> lVersion >> lSize >> lHash;
    // Exactly four fields pass: a fifth one lands in lMore, and with fewer than four lHash stays
    // empty.
    if (!(lFields >> lMore) && !lHash.empty() && ParseNumber(lVersion, lEntry.mVersion) &&
        ParseNumber(lSize, lEntry.mSize) && ParseNumber(lHash, lEntry.mHash, 16)) {
      aState[lId] = lEntry;
      continue;
    }
    aError = Quoted(aFile) + ": line " + std::to_string(lNumber) + ": expected \"ID VERSION SIZE HASH\", not \"" +
             lLine + "\" (remove the file to start the versions over from the list)";
    return false;
  }
  return true;
}

std::string WriteState(const State& aState) {
  std::string lText = kStateHeader;
  // 16 hex digits for 64 bits, and the terminating zero.
  char lHash[17];
  // The map walks its ids in sorted order, so equal states give equal text. Publish relies on that
  // when it compares the new text with the old file.
  for (const auto& [lId, lEntry] : aState) {
    std::snprintf(lHash, sizeof(lHash), "%016llx", static_cast<unsigned long long>(lEntry.mHash));
    lText += lId + " " + std::to_string(lEntry.mVersion) + " " + std::to_string(lEntry.mSize) + " " + lHash + "\n";
  }
  return lText;
}

// FNV-1a: enough to notice that a producer replaced a video, and needs no library; it is no defence against
// someone crafting a collision.
bool HashFile(const std::filesystem::path& aFile, std::uint64_t& aSize, std::uint64_t& aHash, std::string& aError) {
  const int lFd = ::open(aFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (lFd < 0) {
    aError = Quoted(aFile) + ": cannot open it: " + ErrnoText(errno);
    return false;
  }
  std::vector<unsigned char> lBuffer(1 << 20);
  // The size is counted from the bytes read, not asked of the file system, so size and hash
  // describe the same read.
  aSize = 0;
  aHash = 0xcbf29ce484222325ull;
  for (;;) {
    const ssize_t lRead = ::read(lFd, lBuffer.data(), lBuffer.size());
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead < 0) {
      aError = Quoted(aFile) + ": cannot read it: " + ErrnoText(errno);
      ::close(lFd);
      return false;
    }
    if (lRead == 0) break;
    for (ssize_t lIndex = 0; lIndex < lRead; ++lIndex) {
      // FNV-1a takes the xor before the multiplication, and the product wraps at 64 bits by
      // design. Any change here makes the stored hashes differ, and every remembered video would
      // count as changed.
      aHash = (aHash ^ lBuffer[static_cast<std::size_t>(lIndex)]) * 0x100000001b3ull;
    }
    aSize += static_cast<std::uint64_t>(lRead);
  }
  ::close(lFd);
  return true;
}

// Besides keeping the address free of encoding, this keeps white space and "#" out of the ids of
// the videos found, which the side file needs: its fields are split at white space and a leading
// "#" marks a comment.
bool IsPlainName(std::string_view aName) {
  return std::all_of(aName.begin(), aName.end(), [](char aChar) {
    return std::isalnum(static_cast<unsigned char>(aChar)) || aChar == '-' || aChar == '_' || aChar == '.';
  });
}

}  // namespace

bool Publisher::CheckBaseUrl(std::string_view aUrl, std::string& aError) {
  const std::string lQuoted = "\"" + std::string(aUrl) + "\"";
  std::string_view lRest;
  if (aUrl.starts_with("http://")) {
    lRest = aUrl.substr(7);
  } else if (aUrl.starts_with("https://")) {
    lRest = aUrl.substr(8);
  } else {
    aError = lQuoted + " is not an http or https address";
    return false;
  }
  const std::size_t lPathStart = lRest.find('/');
  if (lRest.empty() || lPathStart == 0) {
    aError = lQuoted + " has no host";
    return false;
  }
  if (aUrl.find_first_of("?#") != std::string_view::npos) {
    aError = lQuoted + " has a query or fragment; the file names are appended to it";
    return false;
  }
  if (aUrl.find_first_of(" \t\r\n") != std::string_view::npos) {
    aError = lQuoted + " holds white space";
    return false;
  }
  // The scheme has matched by now, so aUrl is not empty and back() is valid.
  if (aUrl.back() != '/') {
    aError = lQuoted + " does not end in \"/\"";
    return false;
  }
  return true;
}

// The leading-dot test comes first, so ".mp4" is no video. "clip.MP4" is one, while "clip." has an
// empty extension and is not.
bool Publisher::IsVideoName(std::string_view aFileName) {
  if (aFileName.empty() || aFileName.front() == '.') return false;
  const std::size_t lDot = aFileName.rfind('.');
  if (lDot == std::string_view::npos) return false;
  std::string lExtension(aFileName.substr(lDot + 1));
  std::transform(lExtension.begin(), lExtension.end(), lExtension.begin(),
                 [](unsigned char aChar) { return static_cast<char>(std::tolower(aChar)); });
  return lExtension == "mp4" || lExtension == "m4v" || lExtension == "mov" || lExtension == "webm" ||
         lExtension == "mkv" || lExtension == "ogv";
}

// Only the last extension goes: "a.b.mp4" gives "a.b". Without a dot, rfind gives npos and the
// whole name is the id.
std::string Publisher::IdOf(std::string_view aFileName) {
  return std::string(aFileName.substr(0, aFileName.rfind('.')));
}

std::int32_t Publisher::MegabytesOf(std::uintmax_t aBytes) {
  constexpr std::uintmax_t kMegabyte = 1024 * 1024;
  // 1048576 bytes give 1 and 1048577 give 2. Rounding through the remainder avoids adding to
  // aBytes, which could overflow near its maximum. The result is then capped at the largest 32-bit
  // value.
  const std::uintmax_t lMegabytes = aBytes / kMegabyte + (aBytes % kMegabyte != 0 ? 1 : 0);
  return static_cast<std::int32_t>(
      std::min<std::uintmax_t>(lMegabytes, static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())));
}

bool Publisher::WriteAtomically(const std::filesystem::path& aFile, std::string_view aBytes, std::string& aError) {
  const std::filesystem::path lFolder = aFile.has_parent_path() ? aFile.parent_path() : ".";
  // A dot name: neither this tool nor the video server takes it for a video, and two publishers never share one.
  std::string lTemplate = (lFolder / ("." + aFile.filename().string() + ".XXXXXX")).string();
  // mkostemp fills in the X's inside lTemplate, so the real name is known only afterwards. The
  // file sits beside its target because rename cannot cross file systems.
  const int lFd = ::mkostemp(lTemplate.data(), O_CLOEXEC);
  if (lFd < 0) {
    aError = "cannot create a temporary file in " + Quoted(lFolder) + ": " + ErrnoText(errno);
    return false;
  }
  const std::filesystem::path lTemporary = lTemplate;
  std::string lProblem;
  // mkstemp makes the file private to its owner; the list is there to be served.
  if (::fchmod(lFd, 0644) != 0) lProblem = ErrnoText(errno);
  // One write may take only part of the bytes; the loop goes on from lDone until all are out or a
  // problem is noted.
  for (std::size_t lDone = 0; lProblem.empty() && lDone < aBytes.size();) {
    const ssize_t lWritten = ::write(lFd, aBytes.data() + lDone, aBytes.size() - lDone);
    if (lWritten < 0 && errno == EINTR) continue;
    if (lWritten < 0) {
      lProblem = ErrnoText(errno);
    } else {
      lDone += static_cast<std::size_t>(lWritten);
    }
  }
  // The bytes are flushed before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (lProblem.empty() && ::fsync(lFd) != 0) lProblem = ErrnoText(errno);
  // The file is closed even after an earlier problem, and the first problem is the one reported.
  if (::close(lFd) != 0 && lProblem.empty()) lProblem = ErrnoText(errno);
  if (lProblem.empty() && ::rename(lTemporary.c_str(), aFile.c_str()) != 0) {
    lProblem = "cannot rename it to " + Quoted(aFile) + ": " + ErrnoText(errno);
  }
  if (!lProblem.empty()) {
    ::unlink(lTemporary.c_str());
    aError = "cannot write " + Quoted(lTemporary) + ": " + lProblem;
    return false;
  }
  // The rename itself is durable only once the folder is flushed.
  const int lFolderFd = ::open(lFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open the folder is no error: the new file is already in place under its final name.
  if (lFolderFd >= 0) {
    ::fsync(lFolderFd);
    ::close(lFolderFd);
  }
  return true;
}

PublishReport Publisher::Publish(const std::filesystem::path& aFolder, std::string_view aBaseUrl) {
  PublishReport lReport;
  if (!CheckBaseUrl(aBaseUrl, lReport.mError)) {
    lReport.mError = "the base address " + lReport.mError;
    return lReport;
  }
  std::error_code lError;
  if (!std::filesystem::is_directory(aFolder, lError)) {
    lReport.mError = Quoted(aFolder) + " is not a folder";
    return lReport;
  }
  const std::filesystem::path lListFile = aFolder / kListName;
  const std::filesystem::path lStateFile = aFolder / kStateName;

  std::string lOldList;
  std::map<std::string, std::int32_t> lListed;
  if (std::filesystem::exists(lListFile, lError)) {
    if (!ReadWhole(lListFile, lOldList, lReport.mError)) return lReport;
    const app::VideoListXml::ReadResult lRead = app::VideoListXml::Read(lOldList);
    // An unreadable list stops the run. Going on without it could restart videos at version 1,
    // below what was already published.
    if (!lRead.mOk) {
      lReport.mError = Quoted(lListFile) + ": " + lRead.mError +
                       " (its versions are needed: fix the list, or remove it to start the versions over)";
      return lReport;
    }
    for (const app::VideoData& lEntry : lRead.mList.videos) lListed.emplace(lEntry.id, lEntry.version);
  }
  State lState;
  if (!ReadState(lStateFile, lState, lReport.mError)) return lReport;

  std::vector<std::string> lNames;
  for (std::filesystem::directory_iterator lEntry(aFolder, lError), lEnd; !lError && lEntry != lEnd;
       lEntry.increment(lError)) {
    const std::string lName = lEntry->path().filename().string();
    std::error_code lStatusError;
    // status() follows symbolic links, so a link to a regular file counts as a video. A file whose
    // status cannot be read is passed over.
    if (!IsVideoName(lName) || !std::filesystem::is_regular_file(lEntry->status(lStatusError))) continue;
    if (!IsPlainName(lName)) {
      lReport.mError = Quoted(lEntry->path()) +
                       ": a video's name may hold only letters, digits, \"-\", \"_\" and \".\" (it becomes its address)";
      return lReport;
    }
    lNames.push_back(lName);
  }
  // A listing that breaks off ends the loop like a complete one does; without this check the
  // missing videos would drop out of the list.
  if (lError) {
    lReport.mError = "cannot list " + Quoted(aFolder) + ": " + lError.message();
    return lReport;
  }
  // Directory order is unspecified. Sorting makes the same folder give the same list, so that it
  // can be recognised as up to date.
  std::sort(lNames.begin(), lNames.end());
  std::map<std::string, std::string> lFileOfId;
  for (const std::string& lName : lNames) {
    // emplace keeps the first file of an id, so "E03.mov" and "E03.mp4" both get named in the
    // error.
    const auto [lAt, lNew] = lFileOfId.emplace(IdOf(lName), lName);
    if (!lNew) {
      lReport.mError = "\"" + lAt->second + "\" and \"" + lName + "\" in " + Quoted(aFolder) + " give the same id \"" +
                       lAt->first + "\"";
      return lReport;
    }
  }

  app::VideoList lList;
  for (const std::string& lName : lNames) {
    PublishedVideo lVideo;
    lVideo.mFile = lName;
    std::uint64_t lSize = 0;
    std::uint64_t lHash = 0;
    if (!HashFile(aFolder / lName, lSize, lHash, lReport.mError)) return lReport;
    const std::string lId = IdOf(lName);
    const auto lInList = lListed.find(lId);
    const auto lKnown = lState.find(lId);
    // Without a remembered entry there is nothing to compare, so a listed video then keeps its
    // version.
    const bool lChanged = lKnown != lState.end() && (lKnown->second.mSize != lSize || lKnown->second.mHash != lHash);
    std::int32_t lVersion = 0;
    // The list outranks the side file. If a run stopped after writing version 4 to the list while
    // the side file still held 3 and the old hash, the next run starts from 4 and goes to 5, never
    // back to a number already served.
    if (lInList != lListed.end()) {
      lVersion = lInList->second;
    } else if (lKnown != lState.end()) {
      lVersion = lKnown->second.mVersion;
    }
    // Known to neither file: version 1. A video that is off the list but remembered at 3 becomes 4
    // if its content differs and stays 3 if not.
    if (lInList == lListed.end() && lKnown == lState.end()) {
      lVersion = 1;
    } else if (lChanged) {
      if (lVersion == std::numeric_limits<std::int32_t>::max()) {
        lReport.mError = "the version of \"" + lId + "\" cannot be raised above " + std::to_string(lVersion);
        return lReport;
      }
      ++lVersion;
    }
    // New means absent from the previous list, so a video that came back is New as well, even with
    // a version above 1.
    lVideo.mChange = lInList == lListed.end() ? PublishChange::New
                     : lChanged               ? PublishChange::Changed
                                              : PublishChange::Unchanged;
    lVideo.mEntry.id = lId;
    lVideo.mEntry.url = std::string(aBaseUrl) + lName;
    lVideo.mEntry.version = lVersion;
    lVideo.mEntry.size = MegabytesOf(lSize);
    // lState began as the old side file, so ids without a file today stay remembered.
    lState[lId] = Remembered{lVersion, lSize, lHash};
    // The entry is copied into the list before the next line moves lVideo away.
    lList.videos.push_back(lVideo.mEntry);
    lReport.mVideos.push_back(std::move(lVideo));
  }

  // A video that left the list keeps its version here, so that bringing it back raises the version above
  // the one that clients may still hold. Size and hash 0 match no file (an empty file hashes to the offset
  // basis), so whatever comes back counts as changed.
  for (const auto& [lId, lVersion] : lListed) {
    if (lFileOfId.count(lId) == 0) lState.emplace(lId, Remembered{lVersion, 0, 0});
  }

  const std::string lNewList = app::VideoListXml::Write(lList);
  if (lNewList != lOldList) {
    if (!WriteAtomically(lListFile, lNewList, lReport.mError)) return lReport;
    lReport.mWritten = true;
  }
  // After the list: a side file ahead of the list would call a changed video unchanged next time, and its
  // version would never be raised.
  const std::string lNewState = WriteState(lState);
  std::string lOldState;
  std::string lIgnored;
  // A side file that cannot be read counts as different and is replaced; lIgnored keeps that text
  // out of the report. If this write fails, mOk stays false although mWritten may be true, since
  // the list is already out.
  if ((!std::filesystem::exists(lStateFile, lError) || !ReadWhole(lStateFile, lOldState, lIgnored) ||
       lOldState != lNewState) &&
      !WriteAtomically(lStateFile, lNewState, lReport.mError)) {
    return lReport;
  }
  lReport.mOk = true;
  return lReport;
}

}  // namespace tools
