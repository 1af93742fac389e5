#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The settings a grown-up chose in the grown-ups' corner, kept in the data folder as settings.json
// (the content folder's settings.json stays the defaults):
//   {"version": 1, "downloadMode": "LanOnly", "readAloud": false}
// A key left out is a choice not made; the mode is one of the catalogue's three (Ask, LanOnly,
// LanAndCarrier).
struct GrownUpSettings {
  static constexpr int kVersion = 1;

  std::optional<std::int32_t> mDownloadMode;  // a Library::DownloadMode number
  std::optional<bool> mReadAloud;

  // "" when aText is such a file (then in aOut), else what is wrong, naming the key.
  static std::string Read(std::string_view aText, GrownUpSettings& aOut);
  std::string Write() const;
  bool operator==(const GrownUpSettings&) const = default;
};

}  // namespace app
