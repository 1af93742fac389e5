#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/VideoData.h"

namespace tools {

// What publishing made of one video.
enum class PublishChange { New, Changed, Unchanged };

struct PublishedVideo {
  std::string mFile;  // its name in the folder
  app::VideoData mEntry;
  PublishChange mChange = PublishChange::New;
};

struct PublishReport {
  bool mOk = false;
  std::string mError;
  std::vector<PublishedVideo> mVideos;  // the list's entries, in the list's order (by file name)
  bool mWritten = false;                // false when the list already said exactly this and was left alone
};

// Writes the online video list (videos_online.xml) for the videos directly in a folder, for a server that
// serves that folder at a base address.
//
// The videos are the regular files with a video extension (mp4, m4v, mov, webm, mkv, ogv, in any case);
// other files and names starting with "." are not videos. For each video, in file-name order:
//   id       the file's stem, its name without the last extension: "E03.mp4" gives "E03" (the episode's id);
//            two videos with the same stem are an error
//   url      the base address followed by the file name; names may hold only letters, digits, "-", "_" and
//            "." so that the address needs no encoding and its last segment is the file name again
//   size     the file's size in megabytes of 1024 x 1024 bytes, rounded up (0 only for an empty file)
//   version  1 for a video never published from this folder; else the version in the previous list (or the
//            last one published, for a video that left the list and came back), raised by 1 when the
//            content changed
//
// Content is compared through the side file ".publish-state" in the folder, which keeps each id's size and
// content hash (64-bit FNV-1a) and last version; a video listed before the side file existed keeps its
// version. The list and the side file are each replaced whole (a temporary file, flushed, renamed over),
// the list first, so a server never serves half a list and a crash between the two at worst raises a
// version once more. A list that would not change is not rewritten, so its ETag stays valid.
class Publisher {
public:
  static constexpr const char* kListName = "videos_online.xml";
  static constexpr const char* kStateName = ".publish-state";

  static PublishReport Publish(const std::filesystem::path& aFolder, std::string_view aBaseUrl);

  // http:// or https://, a host, no query or fragment, and a final "/"; else aError says which rule failed.
  static bool CheckBaseUrl(std::string_view aUrl, std::string& aError);
  static bool IsVideoName(std::string_view aFileName);
  static std::string IdOf(std::string_view aFileName);
  static std::int32_t MegabytesOf(std::uintmax_t aBytes);
  // Replaces aFile whole through a uniquely named temporary file beside it (readable by all, like a file a
  // web server serves), flushed to the disk before the rename.
  static bool WriteAtomically(const std::filesystem::path& aFile, std::string_view aBytes, std::string& aError);
};

}  // namespace tools
