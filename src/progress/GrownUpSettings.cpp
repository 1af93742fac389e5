/*
 * Turns the grown-up's choices into JSON text and back, strictly: an unknown key or a wrong value
 * refuses the whole text. Read collects into a local and assigns aOut only at the end, so a
 * refused text leaves aOut as it was. Both directions use one name table, indexed by the mode's
 * number.
 */
#include "progress/GrownUpSettings.h"

#include <nlohmann/json.hpp>

#include "catalogue/Library.h"

namespace app {

namespace {
constexpr auto kModeNames = EnumNamesOf(Library::DownloadMode{});
}  // namespace

std::string GrownUpSettings::Read(std::string_view aText, GrownUpSettings& aOut) {
  using nlohmann::json;
  // The last argument turns exceptions off: malformed text gives a discarded value, tested next.
  const json lDocument = json::parse(aText, nullptr, false);
  if (lDocument.is_discarded()) return "not JSON";
  if (!lDocument.is_object()) return "/: expected an object";
  GrownUpSettings lRead;
  bool lVersion = false;
  for (const auto& [lKey, lValue] : lDocument.items()) {
    if (lKey == "version") {
      if (!lValue.is_number_integer() || lValue.get<std::int64_t>() != kVersion) return "/version: expected " + std::to_string(kVersion);
      lVersion = true;
    } else if (lKey == "downloadMode") {
      const std::string lName = lValue.is_string() ? lValue.get<std::string>() : std::string();
      for (std::size_t lIndex = 0; lIndex < kModeNames.size(); ++lIndex) {
        if (kModeNames[lIndex] == lName) lRead.mDownloadMode = static_cast<std::int32_t>(lIndex);
      }
      // Asks whether a name matched, not whether the number is nonzero: "Ask" is number 0 and
      // still a choice made. A value that is not a string matches nothing and ends here too.
      if (!lRead.mDownloadMode) return "/downloadMode: expected \"Ask\", \"LanOnly\" or \"LanAndCarrier\"";
    } else if (lKey == "readAloud") {
      if (!lValue.is_boolean()) return "/readAloud: expected true or false";
      lRead.mReadAloud = lValue.get<bool>();
    } else {
      return "/" + lKey + ": unknown key";
    }
  }
  // Only known after the loop, as the keys may come in any order.
  if (!lVersion) return "/version: missing";
  aOut = lRead;
  return "";
}

std::string GrownUpSettings::Write() const {
  nlohmann::json lDocument = {{"version", kVersion}};
  // A number outside the table has no name to write, so it is left out like a choice not made.
  if (mDownloadMode && *mDownloadMode >= 0 && static_cast<std::size_t>(*mDownloadMode) < kModeNames.size()) {
    lDocument["downloadMode"] = std::string(kModeNames[static_cast<std::size_t>(*mDownloadMode)]);
  }
  if (mReadAloud) lDocument["readAloud"] = *mReadAloud;
  return lDocument.dump(1) + "\n";
}

}  // namespace app
