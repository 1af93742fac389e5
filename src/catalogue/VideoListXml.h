#pragma once

#include <atomic>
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
// empty text as an empty element (<url />), an empty list as <videos />. A carriage return in a text
// is written as &#13;, so that it reads back as itself and not as a line end.
//
// Reading is lenient about layout and strict about meaning: the document must be well-formed XML
// 1.0 (as expat reads it) in UTF-8, whatever encoding it declares, without a document type
// declaration; the root must be videolist in no namespace; the children of a
// video may come in any order and missing ones keep their defaults (a repeated one: the last wins);
// each videos element adds its entries in document order; unknown elements and attributes are
// skipped. A version or size that is not a decimal 32-bit integer (surrounding whitespace and one
// sign allowed) makes the whole document unreadable.
//
// What the app writes, it reads again: a file is read only when both the file and the document its
// list would be written as fit in kMaxFileBytes, and no document larger than that is written. So a
// list that was read is always written back, and what was written is read again, whatever layout
// the file had (a compact file of 14 MB grows by a fifth when it is written indented).
class VideoListXml {
public:
  // Files and written documents larger than this are refused; real lists have one entry of about
  // 150 bytes per episode.
  static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

  // A read document: mOk and its list, or mOk false and why the document is unreadable.
  struct ReadResult {
    bool mOk = false;
    VideoList mList;
    std::string mError;
    // Not mOk because the device could not read the file (permission, an I/O error), not because
    // of what the file holds or what is at its place: the file may be whole and readable later.
    bool mDeviceError = false;
  };

  static ReadResult Read(std::string_view aDocument);
  // The file read as a list; it must be a regular file (a FIFO or a device is refused unread) of
  // at most aMaxBytes whose list is written in at most aMaxBytes. A read on another thread ends
  // unread, at the next entry, once *aStop is true.
  static ReadResult ReadFile(const std::filesystem::path& aFile, std::uintmax_t aMaxBytes = kMaxFileBytes,
                             const std::atomic<bool>* aStop = nullptr);

  // The document's bytes; "" when a text of the list cannot be written (see WriteProblem).
  static std::string Write(const VideoList& aList);
  // "" when every text of aList can be written as XML, else which one cannot and why: XML 1.0
  // holds only UTF-8 of the characters it allows (no control characters but tab, line feed and
  // carriage return).
  static std::string WriteProblem(const VideoList& aList);
  // Replaces aFile whole without ever leaving it truncated: the document goes to a temporary file
  // beside it, is flushed to the disk, then renamed over aFile. A list with a WriteProblem, or whose
  // document would be larger than aMaxBytes, is refused. On failure aFile is as it was, no temporary
  // file is left and aError says what went wrong.
  static bool WriteFile(const VideoList& aList, const std::filesystem::path& aFile, std::string& aError,
                        std::uintmax_t aMaxBytes = kMaxFileBytes);
};

}  // namespace app
