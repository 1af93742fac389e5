// The video-server command line: the fault grammar and the errors for bad flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Harness.h"
#include "video-server/VideoServerFlags.h"

// How test failures show a server's faults.
namespace tools {
// Checks how command-line arguments become server options, and which message a wrong argument
// gives. Good faults are parsed one at a time into fresh options and compared as whole
// ServerFaults values for both servers, so a fault that also reached the wrong server would show.
// Bad command lines go through the full parser and are matched against exact messages. The printer
// stands in the namespace of ServerFaults because gtest finds it by argument-dependent lookup;
// elsewhere a failed comparison would not use it.
inline void PrintTo(const ServerFaults& aFaults, std::ostream* aOut) {
  *aOut << "{down " << aFaults.mDown << ", hung " << aFaults.mHung;
  for (const Fault& lFault : aFaults.mFaults) {
    *aOut << ", {kind " << static_cast<int>(lFault.mKind) << ", files \"" << lFault.mFiles << "\", amount "
          << lFault.mAmount << ", location \"" << lFault.mLocation << "\", first " << lFault.mFirst << "}";
  }
  *aOut << "}";
}
}  // namespace tools

namespace {

using tools::Fault;
using tools::ServerFaults;
using tools::VideoServerFlags;

// Gives every option a value of its own, so that two options stored in each other's place would be
// noticed.
TEST(VideoServerFlags, AFlagForEachOption) {
  test::TempDir lFolder;
  // Has to exist before parsing, because a backup folder that is not a folder is an error.
  std::filesystem::create_directory(lFolder / "backup");
  VideoServerFlags lFlags;
  std::string lError;
  ASSERT_TRUE(VideoServerFlags::Parse({"--folder", lFolder.Path().string(), "--backup-folder",
                                       (lFolder / "backup").string(), "--host", "127.0.0.2", "--port", "8080",
                                       "--backup-port", "8081", "--fault", "backup:down", "--quiet"},
                                      lFlags, lError))
      << lError;
  EXPECT_EQ(lFlags.mOptions.mFolder, lFolder.Path());
  EXPECT_EQ(lFlags.mOptions.mBackupFolder, lFolder / "backup");
  EXPECT_EQ(lFlags.mOptions.mHost, "127.0.0.2");
  EXPECT_EQ(lFlags.mOptions.mPrimaryPort, 8080);
  EXPECT_EQ(lFlags.mOptions.mBackupPort, 8081);
  EXPECT_TRUE(lFlags.mOptions.mBackup.mDown);
  // "backup:down" must leave the primary up.
  EXPECT_FALSE(lFlags.mOptions.mPrimary.mDown);
  EXPECT_TRUE(lFlags.mQuiet);
}

TEST(VideoServerFlags, EachFaultGoesToTheServersItNames) {
  struct Case {
    std::string mText;
    ServerFaults mPrimary;
    ServerFaults mBackup;
  };
  // In the braces the down flag comes first, then the list of faults, then the hung flag. Down and
  // hang concern a whole server and add nothing to the list. The redirect cases have "=", ":" and
  // "@" inside the address, which must arrive uncut: only the separators before the value may
  // split the text.
  const std::vector<Case> lCases = {
      {"backup:down", {}, {true, {}}},
      {"both:hang", {false, {}, true}, {false, {}, true}},
      {"primary:404@E03.mp4", {false, {{Fault::Kind::NotFound, "E03.mp4"}}}, {}},
      {"both:500", {false, {{Fault::Kind::ServerError, "*"}}}, {false, {{Fault::Kind::ServerError, "*"}}}},
      {"primary:stall@*.mp4", {false, {{Fault::Kind::Stall, "*.mp4"}}}, {}},
      {"backup:slow=20000", {}, {false, {{Fault::Kind::Slow, "*", 20000}}}},
      {"primary:slow@E05.mp4=1000:5000", {false, {{Fault::Kind::Slow, "E05.mp4", 1000, "", 5000}}}, {}},
      {"both:noranges@*.mp4", {false, {{Fault::Kind::NoRanges, "*.mp4"}}}, {false, {{Fault::Kind::NoRanges, "*.mp4"}}}},
      {"backup:noetag", {}, {false, {{Fault::Kind::NoETag, "*"}}}},
      {"primary:drop=0", {false, {{Fault::Kind::Drop, "*", 0}}}, {}},
      {"primary:drop@E0?.mp4=4096", {false, {{Fault::Kind::Drop, "E0?.mp4", 4096}}}, {}},
      {"primary:short=10", {false, {{Fault::Kind::Short, "*", 10}}}, {}},
      {"backup:long=10", {}, {false, {{Fault::Kind::Long, "*", 10}}}},
      {"primary:redirect=http://127.0.0.1:9/ralo/videos/?a=b",
       {false, {{Fault::Kind::Redirect, "*", 0, "http://127.0.0.1:9/ralo/videos/?a=b"}}}, {}},
      {"primary:redirect@E01.mp4=ftp://user@host/", {false, {{Fault::Kind::Redirect, "E01.mp4", 0, "ftp://user@host/"}}},
       {}},
  };
  for (const Case& lCase : lCases) {
    // New options for each case, since parsing a fault adds to what the options already hold for
    // the servers it names.
    tools::VideoServerOptions lOptions;
    std::string lError;
    EXPECT_TRUE(VideoServerFlags::ParseFault(lCase.mText, lOptions, lError)) << lCase.mText << ": " << lError;
    EXPECT_EQ(lOptions.mPrimary, lCase.mPrimary) << lCase.mText;
    EXPECT_EQ(lOptions.mBackup, lCase.mBackup) << lCase.mText;
  }
}

// "-1" after "--backup-port" has to be taken as that flag's value and refused as a port, not read
// as another flag. 65536 is one more than a 16-bit port can hold.
TEST(VideoServerFlags, BadFlagsAreErrorsNamingTheFlagAndTheValue) {
  test::TempDir lFolder;
  const std::string lDir = lFolder.Path().string();
  const std::string lMissing = (lFolder / "missing").string();
  // The bounds differ by kind: slow refuses 0 both as the rate and as the count after the colon,
  // while drop accepts 0, as the good faults above show. Equal ports are refused when they are
  // given as numbers other than 0, here 8080 twice.
  const std::vector<std::pair<std::vector<std::string>, std::string>> lCases = {
      {{}, "--folder is required: the folder of videos to serve"},
      {{"--folder"}, "--folder needs a value"},
      {{"--folder", lMissing}, "--folder: \"" + lMissing + "\" is not a folder"},
      {{"--folder", lDir, "--backup-folder", lMissing}, "--backup-folder: \"" + lMissing + "\" is not a folder"},
      {{"--folder", lDir, "--port", "65536"}, "--port expects a port number from 0 to 65535, not \"65536\""},
      {{"--folder", lDir, "--backup-port", "-1"}, "--backup-port expects a port number from 0 to 65535, not \"-1\""},
      {{"--folder", lDir, "--port", "8080", "--backup-port", "8080"},
       "--backup-port: 8080 is already the --port of the primary"},
      {{"--folder", lDir, "--host", ""}, "--host expects an address to listen on, not \"\""},
      {{"--folder", lDir, "--verbose"}, "unknown flag \"--verbose\""},
      {{"--folder", lDir, "extra"}, "unexpected argument \"extra\""},
      {{"--folder", lDir, "--fault", "primary"},
       "--fault \"primary\": expected SERVER:KIND[@FILES][=VALUE], for example primary:404@E03.mp4"},
      {{"--folder", lDir, "--fault", "main:404"}, "--fault \"main:404\": the server is primary, backup or both, not \"main\""},
      {{"--folder", lDir, "--fault", "primary:teapot"},
       "--fault \"primary:teapot\": unknown fault \"teapot\" (down, hang, 404, 500, redirect, stall, slow, drop, short, "
       "long, noranges, noetag)"},
      {{"--folder", lDir, "--fault", "primary:slow"},
       "--fault \"primary:slow\": slow needs a number of bytes per second above 0 (and after \":\" a number of bytes above 0), not \"\""},
      {{"--folder", lDir, "--fault", "primary:slow=0"},
       "--fault \"primary:slow=0\": slow needs a number of bytes per second above 0 (and after \":\" a number of bytes above 0), not \"0\""},
      {{"--folder", lDir, "--fault", "primary:slow=10:0"},
       "--fault \"primary:slow=10:0\": slow needs a number of bytes per second above 0 (and after \":\" a number of bytes above 0), not \"10:0\""},
      {{"--folder", lDir, "--fault", "primary:noranges=1"}, "--fault \"primary:noranges=1\": noranges takes no value"},
      {{"--folder", lDir, "--fault", "primary:drop=ten"},
       "--fault \"primary:drop=ten\": drop needs a number of bytes, not \"ten\""},
      {{"--folder", lDir, "--fault", "primary:404=1"}, "--fault \"primary:404=1\": 404 takes no value"},
      {{"--folder", lDir, "--fault", "backup:down@E01.mp4"},
       "--fault \"backup:down@E01.mp4\": down takes a whole server down: no files, no value"},
      {{"--folder", lDir, "--fault", "primary:redirect"},
       "--fault \"primary:redirect\": redirect needs the address to redirect to (redirect=URL)"},
      {{"--folder", lDir, "--fault", "primary:404@"}, "--fault \"primary:404@\": \"@\" needs a pattern of file names after it"},
  };
  // Fresh flags and a fresh error, so no case can pass on a message left by an earlier one.
  for (const auto& [lArguments, lMessage] : lCases) {
    VideoServerFlags lFlags;
    std::string lError;
    EXPECT_FALSE(VideoServerFlags::Parse(lArguments, lFlags, lError)) << lMessage;
    EXPECT_EQ(lError, lMessage);
  }
}

}  // namespace
