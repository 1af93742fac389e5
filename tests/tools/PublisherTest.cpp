// The publisher: the list it writes for a folder, the versions it keeps, how it replaces the list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/Printers.h"
#include "catalogue/VideoListXml.h"
#include "publish/PublishFlags.h"
#include "publish/Publisher.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using app::VideoData;
using app::VideoList;
using app::VideoListXml;
using tools::PublishChange;
using tools::Publisher;
using tools::PublishReport;

// Runs the publisher on temporary folders and compares the list, the report and the error texts it
// gives with exact expected values. The fixture holds one folder per test: a test writes files
// into it, publishes, and reads the resulting list back through the XML reader, so what is
// compared is what a client would parse from disk. Several tests publish more than once into the
// same folder, because versions depend on the previous list and on the publisher's side file, and
// their steps must therefore run in order. The remaining tests call the static helpers for sizes,
// ids, names, base addresses and command-line flags without publishing.
constexpr const char* kBase = "http://127.0.0.1:8080/videos/";
constexpr std::uintmax_t kMegabyte = 1024 * 1024;

// The inode number identifies the file behind a name: a list replaced by a rename gets another
// number, an untouched one keeps it. A failed stat, as before the first publish, gives 0 rather
// than a test failure.
ino_t InodeOf(const std::filesystem::path& aFile) {
  struct stat lStat {};
  return ::stat(aFile.c_str(), &lStat) == 0 ? lStat.st_ino : 0;
}

class PublisherTest : public ::testing::Test {
protected:
  std::filesystem::path List() const { return mFolder / Publisher::kListName; }
  PublishReport Publish() const { return Publisher::Publish(mFolder.Path(), kBase); }
  // A failed read is reported with EXPECT, since gtest's ASSERT macros cannot be used in a
  // function that returns a value. The caller then goes on with whatever list the failed read
  // left.
  VideoList Listed() const {
    const VideoListXml::ReadResult lRead = VideoListXml::ReadFile(List());
    EXPECT_TRUE(lRead.mOk) << lRead.mError;
    return lRead.mList;
  }

  test::TempDir mFolder;
};

// The files are written out of order, and the list must still come back sorted by id. The
// upper-case extension counts as a video and stays as it is in the address, while the text file,
// the hidden file and the file in the subfolder must not appear.
TEST_F(PublisherTest, EachVideoInTheFolderBecomesAnEntry) {
  mFolder.Write("E02.mp4", "x");
  mFolder.Write("E01.mp4", std::string(kMegabyte + 1, 'a'));
  mFolder.Write("E10.WEBM", std::string(kMegabyte, 'b'));
  mFolder.Write("notes.txt", "not a video");
  mFolder.Write(".hidden.mp4", "hidden");
  mFolder.Write("sub/E50.mp4", "below the folder");
  // A folder with a video's name: the extension alone is not enough to be listed.
  std::filesystem::create_directory(mFolder / "E99.mp4");
  const PublishReport lReport = Publish();
  ASSERT_TRUE(lReport.mOk) << lReport.mError;
  EXPECT_TRUE(lReport.mWritten);
  // The last two numbers of an entry are its version and its size in megabytes. E01 is one byte
  // over a megabyte and so counts as 2, E10 is exactly one megabyte and counts as 1, and the
  // single byte of E02 is rounded up to 1.
  const VideoList lExpected{{
      {"E01", "http://127.0.0.1:8080/videos/E01.mp4", 1, 2},
      {"E02", "http://127.0.0.1:8080/videos/E02.mp4", 1, 1},
      {"E10", "http://127.0.0.1:8080/videos/E10.WEBM", 1, 1},
  }};
  EXPECT_EQ(Listed(), lExpected);
  ASSERT_EQ(lReport.mVideos.size(), 3u);
  for (const tools::PublishedVideo& lVideo : lReport.mVideos) EXPECT_EQ(lVideo.mChange, PublishChange::New);
  // The report's videos are in the same order as the list, so index 2 is E10, and it carries the
  // file name rather than the id.
  EXPECT_EQ(lReport.mVideos[2].mFile, "E10.WEBM");
}

TEST(Publisher, SizesAreMegabytesRoundedUp) {
  // The 5120 case is a size that does not fit in 32 bits. The last case must clamp to the largest
  // version of the result type; it also catches rounding by adding a megabyte less one before
  // dividing, because that sum would wrap round to a small number and give 0.
  const std::vector<std::pair<std::uintmax_t, std::int32_t>> lCases = {
      {0, 0},
      {1, 1},
      {kMegabyte - 1, 1},
      {kMegabyte, 1},
      {kMegabyte + 1, 2},
      {5 * 1024 * kMegabyte, 5120},
      {std::numeric_limits<std::uintmax_t>::max(), std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& [lBytes, lMegabytes] : lCases) EXPECT_EQ(Publisher::MegabytesOf(lBytes), lMegabytes) << lBytes;
}

// Only the last extension is cut off, so "E03.final.mp4" keeps its inner dot, and the case of the
// name is kept.
TEST(Publisher, TheIdIsTheNameWithoutItsExtension) {
  const std::vector<std::pair<std::string, std::string>> lCases = {
      {"E03.mp4", "E03"},
      {"E03.final.mp4", "E03.final"},
      {"e3.MOV", "e3"},
  };
  for (const auto& [lName, lId] : lCases) EXPECT_EQ(Publisher::IdOf(lName), lId) << lName;
  // The extension is compared without regard to case and must be the last one, which is why
  // "E01.mp4.part" is refused. A leading dot rules a name out even when its extension fits.
  const std::vector<std::pair<std::string, bool>> lVideos = {
      {"E01.mp4", true},  {"E01.M4V", true},     {"E01.mov", true},       {"E01.webm", true},
      {"E01.mkv", true},  {"E01.ogv", true},     {"E01.avi", false},      {"E01", false},
      {".E01.mp4", false}, {"videos_online.xml", false}, {"E01.mp4.part", false},
  };
  for (const auto& [lName, lVideo] : lVideos) EXPECT_EQ(Publisher::IsVideoName(lName), lVideo) << lName;
}

// One folder goes through all the steps, and each expectation builds on the publishes before it.
// E02 shows the rule: it starts at version 1, changes to 2, leaves the list, returns with the same
// bytes still at 2, leaves again and returns with other bytes at 3. A version is never reused for
// different content, even across a removal.
TEST_F(PublisherTest, VersionsFollowTheContent) {
  struct Step {
    const char* mName;
    std::function<void()> mChange;
    std::vector<std::pair<std::string, std::int32_t>> mVersions;  // id and version, in list order
    // Compared with the previous list, not with the remembered versions: a video that returns is
    // New although its version goes on from the old one.
    std::vector<PublishChange> mChanges;
    bool mWritten;
  };
  const std::vector<Step> lSteps = {
      {"first publish",
       [&] {
         mFolder.Write("E01.mp4", "one");
         mFolder.Write("E02.mp4", "two");
       },
       {{"E01", 1}, {"E02", 1}}, {PublishChange::New, PublishChange::New}, true},
      {"nothing changed", [] {}, {{"E01", 1}, {"E02", 1}}, {PublishChange::Unchanged, PublishChange::Unchanged}, false},
      {"E02 changed", [&] { mFolder.Write("E02.mp4", "two, again"); }, {{"E01", 1}, {"E02", 2}},
       {PublishChange::Unchanged, PublishChange::Changed}, true},
      {"E01 written again with the same bytes", [&] { mFolder.Write("E01.mp4", "one"); }, {{"E01", 1}, {"E02", 2}},
       {PublishChange::Unchanged, PublishChange::Unchanged}, false},
      {"E02 removed", [&] { std::filesystem::remove(mFolder / "E02.mp4"); }, {{"E01", 1}},
       {PublishChange::Unchanged}, true},
      {"E02 back as it was", [&] { mFolder.Write("E02.mp4", "two, again"); }, {{"E01", 1}, {"E02", 2}},
       {PublishChange::Unchanged, PublishChange::New}, true},
      {"E02 removed again", [&] { std::filesystem::remove(mFolder / "E02.mp4"); }, {{"E01", 1}},
       {PublishChange::Unchanged}, true},
      {"E02 back with other content", [&] { mFolder.Write("E02.mp4", "two, third"); }, {{"E01", 1}, {"E02", 3}},
       {PublishChange::Unchanged, PublishChange::New}, true},
  };
  for (const Step& lStep : lSteps) {
    SCOPED_TRACE(lStep.mName);
    lStep.mChange();
    // Taken before publishing, so that an unwritten list can be recognised by its unchanged inode.
    const ino_t lBefore = InodeOf(List());
    const PublishReport lReport = Publish();
    ASSERT_TRUE(lReport.mOk) << lReport.mError;
    EXPECT_EQ(lReport.mWritten, lStep.mWritten);
    // An unwritten list keeps its file, and with it the ETag that clients hold.
    if (!lStep.mWritten) {
      EXPECT_EQ(InodeOf(List()), lBefore);
    }
    std::vector<std::pair<std::string, std::int32_t>> lVersions;
    for (const VideoData& lEntry : Listed().videos) lVersions.emplace_back(lEntry.id, lEntry.version);
    EXPECT_EQ(lVersions, lStep.mVersions);
    std::vector<PublishChange> lChanges;
    for (const tools::PublishedVideo& lVideo : lReport.mVideos) lChanges.push_back(lVideo.mChange);
    EXPECT_EQ(lChanges, lStep.mChanges);
  }
}

// Here the folder has a list but no side file, so the versions can come only from that list. E01
// keeps its 7 although its content was never recorded, and its address is rewritten to the new
// base.
TEST_F(PublisherTest, AListFromBeforeTheSideFileKeepsItsVersions) {
  std::string lError;
  ASSERT_TRUE(VideoListXml::WriteFile(
      VideoList{{{"E01", "http://old.example.org/videos/E01.mp4", 7, 1}, {"E05", "http://old.example.org/videos/E05.mp4", 4, 1}}},
      List(), lError))
      << lError;
  mFolder.Write("E01.mp4", "one");
  PublishReport lReport = Publish();
  ASSERT_TRUE(lReport.mOk) << lReport.mError;
  // E05 has no file and drops out of the list, but its version 4 must be remembered for the second
  // publish.
  EXPECT_EQ(Listed(), (VideoList{{{"E01", "http://127.0.0.1:8080/videos/E01.mp4", 7, 1}}}));

  mFolder.Write("E01.mp4", "one, changed");
  mFolder.Write("E05.mp4", "five");  // left the list above: back above the version clients may hold
  lReport = Publish();
  ASSERT_TRUE(lReport.mOk) << lReport.mError;
  // E01 changed after its content was recorded, so 7 becomes 8. For E05 there is no recorded
  // content to compare with, so it cannot return at 4 and gets 5.
  EXPECT_EQ(Listed(), (VideoList{{{"E01", "http://127.0.0.1:8080/videos/E01.mp4", 8, 1},
                                  {"E05", "http://127.0.0.1:8080/videos/E05.mp4", 5, 1}}}));
}

TEST_F(PublisherTest, TheListIsReplacedNeverRewrittenInPlace) {
  mFolder.Write("E01.mp4", "one");
  ASSERT_TRUE(Publish().mOk);
  const std::string lFirst = test::ReadFile(List());
  // A second name for the first list's file: writing into that file would show through it.
  std::filesystem::create_hard_link(List(), mFolder / "before.xml");
  mFolder.Write("E01.mp4", "two");
  ASSERT_TRUE(Publish().mOk);
  EXPECT_EQ(test::ReadFile(mFolder / "before.xml"), lFirst);
  EXPECT_NE(test::ReadFile(List()), lFirst);
  EXPECT_EQ(Listed().videos.at(0).version, 2);
  const auto lPermissions = std::filesystem::status(List()).permissions();
  // The list must be readable by other users, for instance a web server under its own account; a
  // temporary file created with private permissions and renamed into place would fail here.
  EXPECT_NE(lPermissions & std::filesystem::perms::others_read, std::filesystem::perms::none);
  // Looks for temporary files that the replacement left in the folder. The side file is the one
  // dot name that may remain.
  for (const auto& lEntry : std::filesystem::directory_iterator(mFolder.Path())) {
    const std::string lName = lEntry.path().filename().string();
    EXPECT_TRUE(!lName.starts_with(".") || lName == Publisher::kStateName) << "left behind: " << lName;
  }
}

// The expected errors are built from the folder's path, because every case gets a new temporary
// folder. The texts are compared whole, including the advice on how to recover.
TEST(Publisher, ErrorsNameTheFileAndLeaveTheListAlone) {
  struct Case {
    const char* mName;
    std::function<void(const test::TempDir&)> mSetUp;
    std::string mBaseUrl;
    std::function<std::string(const std::string&)> mError;  // from the folder's path
  };
  // Well-formed XML with the wrong root element, so the failure comes from the list's structure
  // and not from the XML syntax.
  const std::string lList = R"(<?xml version="1.0"?><other/>)";
  const std::vector<Case> lCases = {
      {"two videos with one id",
       [](const test::TempDir& aFolder) {
         aFolder.Write("E01.mp4", "a");
         aFolder.Write("E01.webm", "b");
       },
       kBase,
       [](const std::string& aFolder) {
         return "\"E01.mp4\" and \"E01.webm\" in \"" + aFolder + "\" give the same id \"E01\"";
       }},
      {"a name that would need encoding", [](const test::TempDir& aFolder) { aFolder.Write("My Clip.mp4", "a"); },
       kBase,
       [](const std::string& aFolder) {
         return "\"" + aFolder +
                "/My Clip.mp4\": a video's name may hold only letters, digits, \"-\", \"_\" and \".\" (it becomes "
                "its address)";
       }},
      {"a previous list that cannot be read",
       [&](const test::TempDir& aFolder) {
         aFolder.Write("E01.mp4", "a");
         aFolder.Write(Publisher::kListName, lList);
       },
       kBase,
       [](const std::string& aFolder) {
         return "\"" + aFolder +
                "/videos_online.xml\": the root element is <other>, not <videolist> (its versions are needed: fix "
                "the list, or remove it to start the versions over)";
       }},
      {"a side file that cannot be read",
       [&](const test::TempDir& aFolder) {
         aFolder.Write("E01.mp4", "a");
         aFolder.Write(Publisher::kStateName, "# comment\nE01 one 1 ff\n");
       },
       kBase,
       [](const std::string& aFolder) {
         return "\"" + aFolder +
                "/.publish-state\": line 2: expected \"ID VERSION SIZE HASH\", not \"E01 one 1 ff\" (remove the file "
                "to start the versions over from the list)";
       }},
      {"a base address without its final slash", [](const test::TempDir& aFolder) { aFolder.Write("E01.mp4", "a"); },
       "http://127.0.0.1:8080/videos",
       [](const std::string&) { return std::string("the base address \"http://127.0.0.1:8080/videos\" does not end in \"/\""); }},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    test::TempDir lFolder;
    lCase.mSetUp(lFolder);
    const std::string lListBefore = test::ReadFile(lFolder / Publisher::kListName);
    const PublishReport lReport = Publisher::Publish(lFolder.Path(), lCase.mBaseUrl);
    EXPECT_FALSE(lReport.mOk);
    EXPECT_EQ(lReport.mError, lCase.mError(lFolder.Path().string()));
    // Matters most in the case that sets up an unreadable list, which must still hold the same
    // bytes after the failed publish.
    EXPECT_EQ(test::ReadFile(lFolder / Publisher::kListName), lListBefore);
  }
}

TEST(Publisher, TheBaseAddressIsHttpOrHttpsEndingInASlash) {
  const std::vector<std::pair<std::string, std::string>> lCases = {
      {"http://127.0.0.1:8080/videos/", ""},
      {"https://cdn.example.org/ralo/videos/", ""},
      {"http://example.org/", ""},
      {"ftp://example.org/videos/", "\"ftp://example.org/videos/\" is not an http or https address"},
      {"example.org/videos/", "\"example.org/videos/\" is not an http or https address"},
      {"http:///videos/", "\"http:///videos/\" has no host"},
      {"https://", "\"https://\" has no host"},
      {"https://example.org/videos", "\"https://example.org/videos\" does not end in \"/\""},
      {"http://example.org/videos/?v=1/", "\"http://example.org/videos/?v=1/\" has a query or fragment; the file names are appended to it"},
      {"http://example.org/my videos/", "\"http://example.org/my videos/\" holds white space"},
  };
  // An empty message marks an accepted address; the error text must then stay empty as well.
  for (const auto& [lUrl, lMessage] : lCases) {
    std::string lError;
    EXPECT_EQ(Publisher::CheckBaseUrl(lUrl, lError), lMessage.empty()) << lUrl;
    EXPECT_EQ(lError, lMessage) << lUrl;
  }
}

// The good command line comes first, which shows that the folder and address used in the bad ones
// are fine in themselves. The case with a missing folder has no base address either, so it also
// fixes that the folder is reported first.
TEST(PublishFlags, BadFlagsAreErrorsNamingTheFlagAndTheValue) {
  test::TempDir lFolder;
  const std::string lDir = lFolder.Path().string();
  tools::PublishFlags lFlags;
  std::string lError;
  ASSERT_TRUE(tools::PublishFlags::Parse({"--folder", lDir, "--base-url", kBase}, lFlags, lError)) << lError;
  EXPECT_EQ(lFlags.mFolder, lFolder.Path());
  EXPECT_EQ(lFlags.mBaseUrl, kBase);

  const std::vector<std::pair<std::vector<std::string>, std::string>> lCases = {
      {{"--base-url", kBase}, "--folder is required: the folder of videos to publish"},
      {{"--folder", lDir}, "--base-url is required: the address the folder is served at, ending in \"/\""},
      {{"--folder", lDir + "/missing"}, "--folder: \"" + lDir + "/missing\" is not a folder"},
      {{"--folder", lDir, "--base-url", "ftp://example.org/"},
       "--base-url: \"ftp://example.org/\" is not an http or https address"},
      {{"--folder", lDir, "--base-url"}, "--base-url needs a value"},
      {{"--folder", lDir, "--base", kBase}, "unknown flag \"--base\""},
      {{"--folder", lDir, kBase}, "unexpected argument \"http://127.0.0.1:8080/videos/\""},
  };
  // lError is reused from case to case, so every failing parse has to replace the text of the one
  // before.
  for (const auto& [lArguments, lMessage] : lCases) {
    tools::PublishFlags lOut;
    EXPECT_FALSE(tools::PublishFlags::Parse(lArguments, lOut, lError)) << lMessage;
    EXPECT_EQ(lError, lMessage);
  }
}

}  // namespace
