// Settings: the app's settings.json, and what a bad file says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/Settings.h"
#include "support/Harness.h"

namespace {

using platform::Settings;

// A file with the string settings filled in and valid: both server addresses end in "/".
// debugOverlay is left out on purpose, so that the test reading this text can check what an absent
// optional key gives.
constexpr const char* kGood = R"({
  "primaryServer": "https://videos.example.org/videos/",
  "backupServer": "https://backup.example.org/ralo/videos/",
  "backupHost": "backup.example.org",
  "website": "https://www.example.org/"
})";

TEST(Settings, TheAppsOwnFileIsValid) {
  Settings lSettings;
  std::string lErrors;
  // The file checked is the one in the content folder named by the build, so a bad edit to it
  // fails here. The check is fatal because the fields looked at below would otherwise hold the
  // built-in values.
  ASSERT_TRUE(lSettings.LoadFile(std::filesystem::path(MT_CONTENT_DIR) / "settings.json", lErrors)) << lErrors;
  EXPECT_TRUE(lSettings.mPrimaryServer.ends_with("videos/"));
  EXPECT_TRUE(lSettings.mBackupServer.ends_with("/ralo/videos/"));
  // The download watchdog tells backup downloads by this name: it must not occur in primary addresses.
  EXPECT_NE(lSettings.mBackupServer.find(lSettings.mBackupHost), std::string::npos);
  // With "example.org" as the backup host this would fail: that text occurs in
  // "videos.example.org" just as in "backup.example.org", and the two kinds of download could not
  // be told apart.
  EXPECT_EQ(lSettings.mPrimaryServer.find(lSettings.mBackupHost), std::string::npos);
}

TEST(Settings, AreReadFromTheContentFolderOnFirstUse) {
  test::TempDir lDir;
  lDir.Write("settings.json", kGood);
  test::Harness lHarness;
  // The folder must be set before the first Service<Settings>() call, because that call reads the
  // file.
  lHarness.SetContentFolder(lDir.Path());
  const Settings& lSettings = lHarness.Service<Settings>();
  EXPECT_EQ(lSettings.mPrimaryServer, "https://videos.example.org/videos/");
  EXPECT_EQ(lSettings.mBackupServer, "https://backup.example.org/ralo/videos/");
  EXPECT_EQ(lSettings.mBackupHost, "backup.example.org");
  EXPECT_EQ(lSettings.mWebsite, "https://www.example.org/");
  EXPECT_FALSE(lSettings.mDebugOverlay) << "left out, it is false";
  // A second lookup gives the same object, so a reference taken once stays the current one.
  EXPECT_EQ(&lHarness.Service<Settings>(), &lSettings);
  EXPECT_EQ(lHarness.ErrorCount(), 0u);
}

// An empty address is exempt from the rule that a server address ends in "/". The website has no
// such exemption, so the same empty text is refused there.
TEST(Settings, EmptyServerAddressesMeanNoServerIsSetUp) {
  test::TempDir lDir;
  lDir.Write("settings.json", R"({"primaryServer": "", "backupServer": "", "backupHost": "localhost",
                                  "website": "https://www.example.org/"})");
  Settings lSettings;
  std::string lErrors;
  ASSERT_TRUE(lSettings.LoadFile(lDir / "settings.json", lErrors)) << lErrors;
  EXPECT_EQ(lSettings.mPrimaryServer, "");
  EXPECT_EQ(lSettings.mBackupServer, "");
  std::string lError;
  EXPECT_FALSE(lSettings.Set(Settings::Key::Website, "", lError)) << "the website is not optional";
}

TEST(Settings, EveryProblemNamesTheFileAndTheKeyAndChangesNothing) {
  test::TempDir lDir;
  // Messages start with the full path as text, so the expected lines are built from the same path
  // that is given to LoadFile().
  const std::string lFile = (lDir / "settings.json").string();
  struct Case {
    std::string mText;
    std::vector<std::string> mErrors;
  };
  // Faults found while parsing end the load: the 1e400 text also lacks backupServer and
  // backupHost, yet one line is expected. (The largest double is about 1.8e308.) Once the text has
  // parsed to an object, problems are collected instead, so the text with "colour" gives three
  // lines, the unknown key last.
  const std::vector<Case> lCases = {
      {"{ not json",
       {lFile + ": malformed JSON: parse error at line 1, column 4: syntax error while parsing object key - invalid "
                "literal; last read: '{ no'; expected string literal"}},
      {R"({"primaryServer": 1e400, "website": "https://e.org/"})",
       {lFile + ": primaryServer: expected a number that a double can hold, found 1e400"}},
      {R"({"primaryServer": "https://a.example.org/videos/", "backupServer": "https://b.example.org/videos/",
           "backupHost": "b", "website": "https://e.org/", "website": "https://f.org/"})",
       {lFile + ": website: the key \"website\" is given twice in one object"}},
      {"[1, 2]", {lFile + ": expected an object of settings, found array"}},
      {R"({"primaryServer": "https://a.example.org/videos/", "backupServer": 5, "backupHost": "b",
           "website": "mailto:info@example.org", "colour": "blue"})",
       {lFile + ": backupServer: expected a string, found 5",
        lFile + ": website: \"mailto:info@example.org\" is not an http or https address",
        lFile + ": colour: unknown setting"}},
      {R"({"primaryServer": "https://a.example.org/videos", "backupHost": "b c", "website": "https://e.org/"})",
       {lFile + ": primaryServer: \"https://a.example.org/videos\" does not end in \"/\"", lFile + ": backupServer: missing",
        lFile + ": backupHost: \"b c\" is not a host name"}},
      {R"({"primaryServer": "https://a.example.org/videos/", "backupServer": "https://b.example.org/ralo/videos/",
           "backupHost": "b", "website": "https://e.org/", "debugOverlay": "yes"})",
       {lFile + ": debugOverlay: expected true or false, found \"yes\""}},
      {R"({"primaryServer": "https://a.example.org/videos/", "backupServer": "https://b.example.org/ralo/videos/",
           "backupHost": "b", "website": "https://e.org/", "readAloud": 1})",
       {lFile + ": readAloud: expected true or false, found 1"}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mText);
    // Written over the file of the case before, so the path in the messages stays the same.
    lDir.Write("settings.json", lCase.mText);
    Settings lSettings;
    const Settings lDefaults;
    std::string lErrors;
    EXPECT_FALSE(lSettings.LoadFile(lFile, lErrors));
    std::string lExpected;
    // Lines are joined by a line break with none at either end: errors A and B become "A\nB". The
    // comparison is of the whole text, so an extra or reordered message fails too.
    for (const std::string& lLine : lCase.mErrors) lExpected += (lExpected.empty() ? "" : "\n") + lLine;
    EXPECT_EQ(lErrors, lExpected);
    // Some cases have a good primaryServer next to a bad key. It must not be stored either: a file
    // is taken whole or not at all.
    EXPECT_EQ(lSettings.mPrimaryServer, lDefaults.mPrimaryServer);
    EXPECT_EQ(lSettings.mWebsite, lDefaults.mWebsite);
  }
  Settings lSettings;
  std::string lErrors;
  // Asked for by name, an absent file is an error like the others, with the system's own reason at
  // the end.
  EXPECT_FALSE(lSettings.LoadFile(lDir / "absent.json", lErrors));
  EXPECT_EQ(lErrors, (lDir / "absent.json").string() + ": cannot read the file: No such file or directory");
}

// What can be at the place of settings.json besides a file: none of it is read, nor waited on, and
// none of it is taken for "no settings file".
struct NotAFileCase {
  const char* mName;
  // Puts something at the given path, whose folder exists already but which is itself still free.
  std::function<void(const std::filesystem::path&)> mMake;
  // The text expected after "cannot read the file: ".
  const char* mReason;
};

// Opening a FIFO for reading waits for a writer, so its kind has to be found out without such an
// open. The looping link points to its own file name, which is looked up in its own folder and
// leads back to itself. In the last case the link exists but gone.json is not created, so
// following it fails. The ASSERT_EQ in the FIFO entry ends just that function, not the test.
const NotAFileCase kNotAFile[] = {
    {"Folder", [](const std::filesystem::path& aAt) { std::filesystem::create_directory(aAt); },
     "it is a folder, not a regular file"},
    {"Fifo", [](const std::filesystem::path& aAt) { ASSERT_EQ(mkfifo(aAt.c_str(), 0600), 0); },
     "it is a FIFO, not a regular file"},
    {"LinkLoop", [](const std::filesystem::path& aAt) { std::filesystem::create_symlink(aAt.filename(), aAt); },
     "Too many levels of symbolic links"},
    {"LinkToNothing", [](const std::filesystem::path& aAt) { std::filesystem::create_symlink("gone.json", aAt); },
     "No such file or directory"},
};

class SettingsNotAFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(SettingsNotAFile, IsAnErrorNamingTheFile) {
  test::TempDir lDir;
  const std::filesystem::path lFile = lDir / "settings.json";
  GetParam().mMake(lFile);
  const std::string lExpected = lFile.string() + ": cannot read the file: " + GetParam().mReason;
  Settings lSettings;
  std::string lErrors;
  EXPECT_FALSE(lSettings.LoadFile(lFile, lErrors));
  EXPECT_EQ(lErrors, lExpected);
  // At first use, from the content folder.
  test::Harness lHarness;
  lHarness.SetContentFolder(lDir.Path());
  // An error is expected from the next read, so echo is off around it. The switch belongs to Log
  // and not to this harness, so it has to be turned on again for the tests that follow.
  platform::Log::SetEcho(false);
  // The service is still handed out after a failed read, with the values of a freshly made
  // Settings.
  EXPECT_EQ(lHarness.Service<Settings>().mWebsite, Settings().mWebsite);
  platform::Log::SetEcho(true);
  EXPECT_TRUE(lHarness.LogHasError("Settings: " + lExpected)) << lHarness.LogText();
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, SettingsNotAFile, ::testing::ValuesIn(kNotAFile),
                         [](const ::testing::TestParamInfo<NotAFileCase>& aInfo) { return std::string(aInfo.param.mName); });

TEST(Settings, ABadFileInTheContentFolderIsLoggedAndTheBuiltInValuesStay) {
  test::TempDir lDir;
  lDir.Write("settings.json", R"({"website": 1})");
  test::Harness lHarness;
  lHarness.SetContentFolder(lDir.Path());
  platform::Log::SetEcho(false);
  EXPECT_EQ(lHarness.Service<Settings>().mWebsite, Settings().mWebsite);
  platform::Log::SetEcho(true);
  // The log gets the line that LoadFile() reports, file and key included, after the prefix
  // "Settings: ".
  EXPECT_TRUE(lHarness.LogHasError("Settings: " + (lDir / "settings.json").string() + ": website: expected a string, found 1"));
}

TEST(Settings, SetChecksTheValue) {
  Settings lSettings;
  std::string lError;
  EXPECT_TRUE(lSettings.Set(Settings::Key::BackupHost, "mirror.example.org", lError)) << lError;
  EXPECT_EQ(lSettings.mBackupHost, "mirror.example.org");
  EXPECT_FALSE(lSettings.Set(Settings::Key::PrimaryServer, "https://x.org/videos", lError));
  // Set() gives the bare reason. The same reason from LoadFile() has the file and the key in front
  // of it.
  EXPECT_EQ(lError, "\"https://x.org/videos\" does not end in \"/\"");
  // The refused value is not stored; the built-in one is still there.
  EXPECT_EQ(lSettings.Value(Settings::Key::PrimaryServer), Settings().mPrimaryServer);
}

}  // namespace
