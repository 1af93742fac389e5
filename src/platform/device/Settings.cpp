/*
 * Reads the settings from a JSON file, checks them and stores them all together or not at all. The
 * constructor hands the file to LoadFile and logs the messages that come back; LoadFile gathers
 * the values in locals and writes the members only when no message was added. Name, Check and
 * Member serve as its tables: they map a Key to its spelling in the file, its rule and its member.
 * A new Key therefore needs a case in all three and room in LoadFile's array of values.
 */
#include "platform/device/Settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Files.h"
#include "platform/scene/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/device/WebAddress.h"

namespace platform {

Settings::Settings(const Engine& aEngine) {
  const std::filesystem::path lFile = aEngine.ContentFolder() / kFileName;
  if (Files::IsAbsent(lFile)) return;
  std::string lErrors;
  if (LoadFile(lFile, lErrors)) return;
  std::size_t lStart = 0;
  while (lStart <= lErrors.size()) {
    // The last message has no newline after it: find gives npos, which min cuts to the size, so
    // lStart ends one past the size and the loop stops. For "a\nb" the pieces are 0 to 1 and 2 to
    // 3, then lStart is 4.
    const std::size_t lEnd = std::min(lErrors.find('\n', lStart), lErrors.size());
    Log::Error("Settings: " + lErrors.substr(lStart, lEnd - lStart));
    lStart = lEnd + 1;
  }
}

const char* Settings::Name(Key aKey) {
  switch (aKey) {
    case Key::PrimaryServer: return "primaryServer";
    case Key::BackupServer: return "backupServer";
    case Key::BackupHost: return "backupHost";
    case Key::Website: return "website";
  }
  return "?";
}

std::string Settings::Check(Key aKey, std::string_view aValue) {
  switch (aKey) {
    case Key::PrimaryServer:
    case Key::BackupServer:
      // Empty: no server set up (an installed app's settings), not an address.
      return aValue.empty() ? "" : CheckBaseAddress(aValue);
    case Key::BackupHost:
      return CheckHostName(aValue);
    case Key::Website:
      return CheckWebAddress(aValue);
  }
  return "unknown setting";
}

// A pointer to member rather than a reference, so that the const Value and the writing Set and
// LoadFile share one mapping.
std::string Settings::*Settings::Member(Key aKey) {
  switch (aKey) {
    case Key::PrimaryServer: return &Settings::mPrimaryServer;
    case Key::BackupServer: return &Settings::mBackupServer;
    case Key::BackupHost: return &Settings::mBackupHost;
    case Key::Website: return &Settings::mWebsite;
  }
  return &Settings::mWebsite;
}

const std::string& Settings::Value(Key aKey) const { return this->*Member(aKey); }

bool Settings::Set(Key aKey, std::string aValue, std::string& aError) {
  aError = Check(aKey, aValue);
  if (!aError.empty()) return false;
  this->*Member(aKey) = std::move(aValue);
  return true;
}

bool Settings::LoadFile(const std::filesystem::path& aFile, std::string& aErrors) {
  aErrors.clear();
  const std::string lName = aFile.string();
  auto lAdd = [&](const std::string& aKey, const std::string& aText) {
    if (!aErrors.empty()) aErrors += "\n";
    aErrors += lName + ": " + (aKey.empty() ? "" : aKey + ": ") + aText;
  };
  std::string lText;
  std::string lProblem;
  if (!Files::ReadRegularFile(aFile, lText, lProblem)) {
    lAdd("", "cannot read the file: " + lProblem);
    return false;
  }
  nlohmann::ordered_json lDocument;
  std::vector<JsonProblem> lProblems;
  if (!JsonReader::Parse(lText, lDocument, lProblems)) {
    // A key of the settings object is named as the other messages name it ("website: …").
    for (const JsonProblem& lJson : lProblems) lAdd(lJson.mPath.empty() ? "" : lJson.mPath.substr(1), lJson.mMessage);
    return false;
  }
  if (!lDocument.is_object()) {
    lAdd("", "expected an object of settings, found " + std::string(lDocument.type_name()));
    return false;
  }
  // Indexed by the Key's own number, so the enumerators must start at 0 and stay below the array's
  // size.
  std::array<std::string, 4> lValues;
  for (Key lKey : kKeys) {
    auto lIt = lDocument.find(Name(lKey));
    if (lIt == lDocument.end()) {
      lAdd(Name(lKey), "missing");
    } else if (!lIt->is_string()) {
      lAdd(Name(lKey), "expected a string, found " + lIt->dump());
    } else if (const std::string lProblem = Check(lKey, lIt->get<std::string>()); !lProblem.empty()) {
      lAdd(Name(lKey), lProblem);
    } else {
      lValues[static_cast<std::size_t>(lKey)] = lIt->get<std::string>();
    }
  }
  // The switches: each may be left out, which keeps its built-in value.
  const std::pair<const char*, bool Settings::*> lSwitches[] = {{kDebugOverlayName, &Settings::mDebugOverlay},
                                                                 {kReadAloudName, &Settings::mReadAloud}};
  bool lSwitchValues[std::size(lSwitches)];
  for (std::size_t lIndex = 0; lIndex < std::size(lSwitches); ++lIndex) {
    const auto& [lName, lMember] = lSwitches[lIndex];
    // Starts from a fresh Settings, not from this object: loading a file without debugOverlay puts
    // false back even if the member was true before.
    lSwitchValues[lIndex] = Settings().*lMember;
    if (auto lIt = lDocument.find(lName); lIt != lDocument.end()) {
      if (lIt->is_boolean()) {
        lSwitchValues[lIndex] = lIt->get<bool>();
      } else {
        lAdd(lName, "expected true or false, found " + lIt->dump());
      }
    }
  }
  // Goes the other way round, from the document's keys to the known names. A file with "websit" in
  // place of "website" so gets two messages: website is missing, websit is unknown.
  for (const auto& [lKeyName, lValue] : lDocument.items()) {
    bool lKnown = false;
    for (const auto& lSwitch : lSwitches) lKnown = lKnown || lKeyName == lSwitch.first;
    for (Key lKey : kKeys) lKnown = lKnown || lKeyName == Name(lKey);
    if (!lKnown) lAdd(lKeyName, "unknown setting");
  }
  // No member has been written up to here, so a failed load keeps the earlier values.
  if (!aErrors.empty()) return false;
  for (Key lKey : kKeys) this->*Member(lKey) = std::move(lValues[static_cast<std::size_t>(lKey)]);
  for (std::size_t lIndex = 0; lIndex < std::size(lSwitches); ++lIndex) this->*lSwitches[lIndex].second = lSwitchValues[lIndex];
  return true;
}

}  // namespace platform
