/*
 * Checks the trace by opening it on a file in a temporary folder, writing events and reading the
 * text back after closing. The trace is reached through static calls, so it is Open and Close that
 * decide whether a Write leaves anything. A line starts with frame and time, then carries the
 * event's own pairs in the order given.
 */
#include "platform/device/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Harness.h"

namespace {

std::string ReadFile(const std::filesystem::path& aFile) {
  std::ifstream lIn(aFile);
  return std::string(std::istreambuf_iterator<char>(lIn), {});
}

TEST(Trace, WritesOneJsonLineAnEventWithFrameAndTime) {
  test::Harness lHarness;
  test::TempDir lDir;
  const std::filesystem::path lFile = lDir / "trace.jsonl";
  std::string lError;
  ASSERT_TRUE(platform::Trace::Open(lFile, lError)) << lError;
  lHarness.Step(3);
  platform::Trace::Write("state", {{"state", "Video"}});
  platform::Trace::Write("quiz", {{"quiz", "answer"}, {"index", 2}, {"correct", false}});
  // The byte 0xff cannot occur in UTF-8. It is expected back as EF BF BD, the replacement
  // character U+FFFD.
  platform::Trace::Write("name", {{"id", std::string("E0\xff")}});
  platform::Trace::Close();
  platform::Trace::Write("after", {});
  const std::string lText = ReadFile(lFile);
  // Step(3) makes the frame 3. The time is left open.
  EXPECT_NE(lText.find("{\"frame\":3,\"time\":"), std::string::npos) << lText;
  EXPECT_NE(lText.find("\"event\":\"state\",\"state\":\"Video\"}\n"), std::string::npos) << lText;
  EXPECT_NE(lText.find("\"event\":\"quiz\",\"quiz\":\"answer\",\"index\":2,\"correct\":false}\n"), std::string::npos) << lText;
  // Bytes that are no UTF-8 are replaced, never a line that is not JSON.
  EXPECT_NE(lText.find("\"id\":\"E0\xEF\xBF\xBD\"}\n"), std::string::npos) << lText;
  EXPECT_EQ(lText.find("after"), std::string::npos);
}

TEST(Trace, WithoutAFileNothingIsWrittenAndAnUnwritablePathIsRefused) {
  test::Harness lHarness;
  test::TempDir lDir;
  platform::Trace::Write("state", {{"state", "Video"}});
  std::string lError;
  // The parent folders do not exist, and Open does not create them.
  EXPECT_FALSE(platform::Trace::Open(lDir.Path() / "no" / "such" / "folder" / "t.jsonl", lError));
  EXPECT_NE(lError.find("cannot be written"), std::string::npos) << lError;
}

}  // namespace
