#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "catalogue/VideoList.h"

namespace app {

// The XML form of a video list, read and written the same way for the local, online and backup lists:
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <videolist xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
//     <videos>
//       <video>
//         <id>E1</id>
//         <url>/data/E1.mp4</url>
//         <version>3</version>
//         <size>120</size>
//       </video>
//     </videos>
//   </videolist>
//
// Writing: UTF-8 with a byte-order mark, two spaces of indentation per level, one element per line,
// LF line ends (the last line too), the children of a video in the order id, url, version, size, an
// empty text as an empty element (<url />), an empty list as <videos />.
//
// Reading is lenient about layout and strict about meaning: the root must be videolist in no
// namespace; the children of a video may come in any order and missing ones keep their defaults
// (a repeated one: the last wins); each videos element adds its entries in document order; unknown
// elements and attributes are skipped. A version or size that is not a decimal 32-bit integer
// (surrounding whitespace and one sign allowed) makes the whole document unreadable.
class VideoListXml {
public:
  // Documents larger than this are refused unread.
  static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

  // A read document: mOk and its list, or mOk false and why the document is unreadable.
  struct ReadResult {
    bool mOk = false;
    VideoList mList;
    std::string mError;
  };

  static ReadResult Read(std::string_view aDocument);
  static ReadResult ReadFile(const std::filesystem::path& aFile);

  // The document's bytes.
  static std::string Write(const VideoList& aList);
  // Replaces aFile whole without ever leaving it truncated: the document goes to a temporary file
  // beside it (aFile + ".tmp"), is flushed to the disk, then renamed over aFile. On failure aFile is
  // as it was, the temporary file is removed and aError says what went wrong.
  static bool WriteFile(const VideoList& aList, const std::filesystem::path& aFile, std::string& aError);
};

}  // namespace app
