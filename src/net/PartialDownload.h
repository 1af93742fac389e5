#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What a resumable download has so far, beside its target: target + ".part" holds the first bytes
// of the body and target + ".part.info" says what they are (the address, the episode and version
// they were fetched for, and the server's validators of that answer). The target's own name only
// ever holds a whole file: the partial is renamed over it once the last byte has arrived.
//
// The next attempt from the same address, for the same version, asks for the rest with Range and
// If-Range; a partial whose info is missing, unreadable or names something else is never resumed.
class PartialDownload {
public:
  struct Info {
    std::string mUrl;
    std::string mEpisodeId;
    std::int32_t mVersion = 0;
    std::string mETag;
    std::string mLastModified;
    // The whole file's length as the answer that began the partial announced it; -1 unknown, and
    // then the partial cannot be resumed: a range answer is checked against it.
    std::int64_t mTotal = -1;

    // The If-Range value: the ETag when it is strong (a weak one cannot be used), else the
    // Last-Modified date; "" when the answer had neither, and the partial cannot be resumed.
    std::string Validator() const;
    bool operator==(const Info&) const = default;
  };

  static std::filesystem::path PartPath(const std::filesystem::path& aTarget);
  static std::filesystem::path InfoPath(const std::filesystem::path& aTarget);
  // aFileName is a partial's or its info's name, never a video of its own.
  static bool IsPartName(std::string_view aFileName);

  // False when there is no info or it cannot be read as one.
  static bool ReadInfo(const std::filesystem::path& aTarget, Info& aInfo);
  // Replaces the info whole (a temporary file renamed over it).
  static bool WriteInfo(const std::filesystem::path& aTarget, const Info& aInfo, std::string& aError);
  // The bytes of the partial; -1 when there is none.
  static std::int64_t PartSize(const std::filesystem::path& aTarget);
  // The bytes an attempt at aUrl for aVersion can resume: the partial's size when its info names that
  // address and version and has a validator and the whole length (in aInfo), else 0.
  static std::int64_t ResumableBytes(const std::filesystem::path& aTarget, const std::string& aUrl, std::int32_t aVersion,
                                     Info& aInfo);
  // Removes the info only, so that the partial is never resumed (its file may be open).
  static bool DiscardInfo(const std::filesystem::path& aTarget, std::string& aError);
  // Removes the partial and its info; false (and aError) when one stays.
  static bool Discard(const std::filesystem::path& aTarget, std::string& aError);
  // Renames the whole partial over the target and flushes the folder, then removes its info.
  static bool Complete(const std::filesystem::path& aTarget, std::string& aError);
  // The target of every partial or info directly in aFolder, in name order.
  static std::vector<std::filesystem::path> TargetsIn(const std::filesystem::path& aFolder);
};

}  // namespace app
