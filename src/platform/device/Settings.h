#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"

namespace platform {

// The app's settings: the base addresses of the primary and the backup video server, the backup
// server's host name and the product website, whether the debug overlay shows from the start, and
// whether the texts a child reads are read aloud. They come from <content>/settings.json, a JSON
// object with exactly these keys (debugOverlay may be left out: false; readAloud: true), and the
// command line may override each:
//   { "primaryServer": "https://…/videos/", "backupServer": "https://…/ralo/videos/",
//     "backupHost": "…", "website": "https://…", "debugOverlay": false, "readAloud": true }
// One per engine, made on first use by the service lookup.
class Settings : public Service {
public:
  enum class Key { PrimaryServer, BackupServer, BackupHost, Website };
  static constexpr std::array<Key, 4> kKeys = {Key::PrimaryServer, Key::BackupServer, Key::BackupHost, Key::Website};
  static constexpr const char* kFileName = "settings.json";

  // The built-in values.
  Settings() = default;
  // As the service lookup makes them: read from aEngine's content folder's settings.json (a missing
  // file leaves the built-in values; a bad one, or anything there but a regular file, is logged and
  // leaves them too).
  explicit Settings(const Engine& aEngine);

  // Reads a settings file. Every problem is reported, one line each, naming the file and the key
  // ("content/settings.json: website: …"); then nothing is changed and false is returned. A key
  // given twice is a problem, and so is anything but a regular file at aFile.
  bool LoadFile(const std::filesystem::path& aFile, std::string& aErrors);

  // The values (read them here; change them through Set, which checks them).
  std::string mPrimaryServer = "http://127.0.0.1:8080/videos/";
  std::string mBackupServer = "http://localhost:8081/ralo/videos/";
  std::string mBackupHost = "localhost";
  std::string mWebsite = "https://www.example.org/moneytales/";
  bool mDebugOverlay = false;  // the diagnostics panel shows from the start (F3 shows and hides it)
  static constexpr const char* kDebugOverlayName = "debugOverlay";
  // Reading aloud: --read-aloud wins, then the choice a grown-up stored in the data folder (the
  // grown-ups' corner sets mReadAloudChoice at start and when it changes), then settings.json.
  bool mReadAloud = true;
  std::optional<bool> mReadAloudFlag;
  std::optional<bool> mReadAloudChoice;
  static constexpr const char* kReadAloudName = "readAloud";
  bool ReadAloud() const { return mReadAloudFlag.value_or(mReadAloudChoice.value_or(mReadAloud)); }

  const std::string& Value(Key aKey) const;

  // Sets one value when it is valid; else false with aError saying why (the value quoted).
  bool Set(Key aKey, std::string aValue, std::string& aError);

  // "" when aValue may be the value of aKey, else what is wrong with it.
  static std::string Check(Key aKey, std::string_view aValue);
  // The key's name in settings.json ("primaryServer").
  static const char* Name(Key aKey);

private:
  static std::string Settings::*Member(Key aKey);
};

}  // namespace platform
