// The video-list XML: the written bytes, the reading rules, and the file writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Printers.h"
#include "catalogue/VideoListXml.h"
#include "support/Harness.h"
#include "support/Process.h"
#include "Records.h"

namespace {

using app::VideoData;
using app::VideoList;
using app::VideoListXml;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHead = R"(<?xml version="1.0" encoding="utf-8"?>)";

std::string Golden(const std::string& aName) {
  return test::ReadFile(std::filesystem::path(MT_SOURCE_DIR) / "tests" / "catalogue" / "golden" / aName);
}

using test::Entry;
using test::List;

// Two ordinary entries (one without a copy) and one whose texts need escaping and whose numbers are
// at the edges.
VideoList GoldenList() {
  return List({Entry("E1", "/data/moneytales/data/E1.mp4", 3, 120), Entry("E2", "", 0, 0),
               Entry("Fish & Chips <3>", "/data/moneytales/data/f\"i'sh \xE2\x80\x93 \xC3\xA9.mp4", -7, 2147483647)});
}

TEST(VideoListXmlWrite, MatchesTheGoldenDocumentsByte_for_byte) {
  EXPECT_EQ(VideoListXml::Write(GoldenList()), Golden("videos_local.xml"));
  EXPECT_EQ(VideoListXml::Write(VideoList{}), Golden("videos_empty.xml"));
}

TEST(VideoListXmlWrite, ReadsBackWhatItWrote) {
  const VideoList lList = List({Entry("  ", "  ", 1, 2), Entry(" E1 ", "a\tb", -2147483647 - 1, 0),
                                Entry("<&>]]>", "\xF0\x9F\x90\x9F", 5, 6), Entry("", "", 0, 0)});
  const VideoListXml::ReadResult lRead = VideoListXml::Read(VideoListXml::Write(lList));
  ASSERT_TRUE(lRead.mOk) << lRead.mError;
  EXPECT_EQ(lRead.mList, lList);
  const VideoListXml::ReadResult lGolden = VideoListXml::Read(Golden("videos_local.xml"));
  ASSERT_TRUE(lGolden.mOk) << lGolden.mError;
  EXPECT_EQ(lGolden.mList, GoldenList());
}

TEST(VideoListXmlLayout, CrlfLineEndsReadTheSame) {
  std::string lDocument;
  for (const char lChar : Golden("videos_local.xml")) {
    lDocument += lChar == '\n' ? std::string("\r\n") : std::string(1, lChar);
  }
  const VideoListXml::ReadResult lRead = VideoListXml::Read(lDocument);
  ASSERT_TRUE(lRead.mOk) << lRead.mError;
  EXPECT_EQ(lRead.mList, GoldenList());
}

// ---- reading: one document per rule -----------------------------------------------------------------

struct ReadCase {
  const char* mName;
  std::string mDocument;
  bool mOk;
  VideoList mList;         // when mOk
  const char* mErrorPart;  // when not
};

std::string Doc(const std::string& aVideos, const std::string& aRootAttributes = "") {
  return kHead + "\n<videolist" + aRootAttributes + ">" + aVideos + "</videolist>";
}

class VideoListXmlRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(VideoListXmlRead, FollowsTheReadingRules) {
  const ReadCase& lCase = GetParam();
  const VideoListXml::ReadResult lRead = VideoListXml::Read(lCase.mDocument);
  if (lCase.mOk) {
    ASSERT_TRUE(lRead.mOk) << lRead.mError;
    EXPECT_EQ(lRead.mList, lCase.mList);
  } else {
    EXPECT_FALSE(lRead.mOk) << "read as " << ::testing::PrintToString(lRead.mList);
    EXPECT_NE(lRead.mError.find(lCase.mErrorPart), std::string::npos) << lRead.mError;
  }
}

const std::string kE1 = "<video><id>E1</id><url>/v/E1.mp4</url><version>3</version><size>120</size></video>";

INSTANTIATE_TEST_SUITE_P(
    Documents, VideoListXmlRead,
    ::testing::Values(
        ReadCase{"WrittenOrderWithBom", kBom + Doc("<videos>" + kE1 + "</videos>"), true,
                 List({Entry("E1", "/v/E1.mp4", 3, 120)}), ""},
        ReadCase{"WrittenOrderWithoutBom", Doc("<videos>" + kE1 + "</videos>"), true,
                 List({Entry("E1", "/v/E1.mp4", 3, 120)}), ""},
        ReadCase{"WithoutDeclaration", "<videolist><videos>" + kE1 + "</videos></videolist>", true,
                 List({Entry("E1", "/v/E1.mp4", 3, 120)}), ""},
        ReadCase{"ChildrenInReverseOrder",
                 Doc("<videos><video><size>120</size><version>3</version><url>/v/E1.mp4</url><id>E1</id></video>"
                     "</videos>"),
                 true, List({Entry("E1", "/v/E1.mp4", 3, 120)}), ""},
        ReadCase{"MissingChildrenKeepTheirDefaults",
                 Doc("<videos><video><id>E1</id><size>9</size></video><video><url>/v/x</url></video><video />"
                     "</videos>"),
                 true, List({Entry("E1", "", 0, 9), Entry("", "/v/x", 0, 0), Entry("", "", 0, 0)}), ""},
        ReadCase{"EmptyTextsReadEmpty", Doc("<videos><video><id /><url></url><version>1</version></video></videos>"),
                 true, List({Entry("", "", 1, 0)}), ""},
        ReadCase{"UnknownElementsAndAttributesAreSkipped",
                 Doc("<note>hi</note><videos kind=\"local\"><extra/><video n=\"1\"><id lang=\"en\">E1</id>"
                     "<colour>red</colour><url>/v/E1.mp4</url><version>3</version><size>120</size>"
                     "<more><version>x</version></more></video></videos>",
                     " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" other=\"1\""),
                 true, List({Entry("E1", "/v/E1.mp4", 3, 120)}), ""},
        ReadCase{"ElementsOfAnotherNamespaceAreUnknown",
                 Doc("<videos><video><id>E1</id><version xmlns=\"urn:other\">not a number</version>"
                     "<x:size xmlns:x=\"urn:x\">also not</x:size></video></videos>"
                     "<videos xmlns=\"urn:other\"><video><id>E2</id></video></videos>"),
                 true, List({Entry("E1", "", 0, 0)}), ""},
        ReadCase{"TextsAreUnescaped",
                 Doc("<videos><video><id>A&amp;B &lt;&#x41;&gt;</id><url><![CDATA[/v/<1>.mp4]]></url></video>"
                     "</videos>"),
                 true, List({Entry("A&B <A>", "/v/<1>.mp4", 0, 0)}), ""},
        ReadCase{"RepeatedChildTheLastWins",
                 Doc("<videos><video><id>E1</id><id>E2</id><version>1</version><version>2</version></video>"
                     "</videos>"),
                 true, List({Entry("E2", "", 2, 0)}), ""},
        ReadCase{"EveryVideosElementAddsItsEntries",
                 Doc("<videos><video><id>E1</id></video></videos><videos><video><id>E2</id></video></videos>"), true,
                 List({Entry("E1", "", 0, 0), Entry("E2", "", 0, 0)}), ""},
        ReadCase{"EmptyVideos", Doc("<videos />"), true, VideoList{}, ""},
        ReadCase{"MissingVideos", Doc(""), true, VideoList{}, ""},
        ReadCase{"EmptyDefaultNamespaceIsNoNamespace", Doc("<videos>" + kE1 + "</videos>", " xmlns=\"\""), true,
                 List({Entry("E1", "/v/E1.mp4", 3, 120)}), ""},
        ReadCase{"AnotherRoot", kHead + "<list><videos>" + kE1 + "</videos></list>", false, {}, "<list>"},
        ReadCase{"RootNameIsCaseSensitive", kHead + "<VideoList><videos /></VideoList>", false, {}, "<VideoList>"},
        ReadCase{"RootInADefaultNamespace", Doc("<videos />", " xmlns=\"urn:videos\""), false, {}, "urn:videos"},
        ReadCase{"RootWithAPrefix", kHead + "<v:videolist xmlns:v=\"urn:videos\"><videos /></v:videolist>", false, {},
                 "<v:videolist>"},
        ReadCase{"NotXml", "videos: E1, E2", false, {}, "not well-formed XML"},
        ReadCase{"EmptyFile", "", false, {}, "not well-formed XML"},
        ReadCase{"BomOnly", kBom, false, {}, "not well-formed XML"},
        ReadCase{"Truncated", kBom + kHead + "\n<videolist>\n  <videos>\n    <video>\n      <id>E1</i", false, {},
                 "not well-formed XML"},
        ReadCase{"TwoRoots", "<videolist /><videolist />", false, {}, "more than one root"},
        ReadCase{"BadVersionInTheSecondEntry",
                 Doc("<videos>" + kE1 + "<video><id>E2</id><version>three</version></video></videos>"), false, {},
                 "video 2: the version \"three\""},
        ReadCase{"OverflowingSize", Doc("<videos><video><size>2147483648</size></video></videos>"), false, {},
                 "video 1: the size \"2147483648\" is not a 32-bit integer"}),
    [](const ::testing::TestParamInfo<ReadCase>& aInfo) { return std::string(aInfo.param.mName); });

// ---- reading numbers ------------------------------------------------------------------------------------

struct NumberCase {
  const char* mText;
  bool mOk;
  int mValue;
};

class VideoListXmlNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(VideoListXmlNumber, VersionAndSizeAreDecimal32BitIntegers) {
  const NumberCase& lCase = GetParam();
  for (const std::string lField : {"version", "size"}) {
    const VideoListXml::ReadResult lRead = VideoListXml::Read(
        Doc("<videos><video><" + lField + ">" + lCase.mText + "</" + lField + "></video></videos>"));
    ASSERT_EQ(lRead.mOk, lCase.mOk) << lField << " \"" << lCase.mText << "\": " << lRead.mError;
    if (!lCase.mOk) continue;
    ASSERT_EQ(lRead.mList.videos.size(), 1u);
    EXPECT_EQ(lField == "version" ? lRead.mList.videos[0].version : lRead.mList.videos[0].size, lCase.mValue);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VideoListXmlNumber,
    ::testing::Values(NumberCase{"0", true, 0}, NumberCase{"42", true, 42}, NumberCase{"007", true, 7},
                      NumberCase{"+7", true, 7}, NumberCase{"-7", true, -7}, NumberCase{"-0", true, 0},
                      NumberCase{" \t\n 12 \r\n", true, 12}, NumberCase{"2147483647", true, 2147483647},
                      NumberCase{"-2147483648", true, -2147483647 - 1},
                      NumberCase{"00000000000000000000001", true, 1}, NumberCase{"2147483648", false, 0},
                      NumberCase{"-2147483649", false, 0}, NumberCase{"99999999999999999999", false, 0},
                      NumberCase{"", false, 0}, NumberCase{"   ", false, 0}, NumberCase{"+", false, 0},
                      NumberCase{"-", false, 0}, NumberCase{"--1", false, 0}, NumberCase{"+-1", false, 0},
                      NumberCase{"- 1", false, 0}, NumberCase{"1 2", false, 0}, NumberCase{"1.5", false, 0},
                      NumberCase{"1e3", false, 0}, NumberCase{"0x10", false, 0}, NumberCase{"three", false, 0},
                      NumberCase{"\xD9\xA3", false, 0}));  // an Arabic-Indic digit three

// ---- files --------------------------------------------------------------------------------------------

TEST(VideoListXmlFile, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  test::TempDir lFolder;
  const std::filesystem::path lFile = lFolder.Write("videos_local.xml", std::string(5000, 'x'));
  std::string lError;
  ASSERT_TRUE(VideoListXml::WriteFile(GoldenList(), lFile, lError)) << lError;
  EXPECT_EQ(test::ReadFile(lFile), Golden("videos_local.xml"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lFolder.Path()), std::filesystem::directory_iterator()), 1);
  const VideoListXml::ReadResult lRead = VideoListXml::ReadFile(lFile);
  ASSERT_TRUE(lRead.mOk) << lRead.mError;
  EXPECT_EQ(lRead.mList, GoldenList());
}

TEST(VideoListXmlFile, AFailedWriteLeavesThePreviousFileAndNoTemporaryOneAndSaysWhy) {
  test::TempDir lFolder;
  const std::filesystem::path lFile = lFolder.Write("videos_local.xml", "previous");
  std::string lError;
  {
    const test::FileSizeLimit lDiskFull(100);
    EXPECT_FALSE(VideoListXml::WriteFile(GoldenList(), lFile, lError));
  }
  EXPECT_EQ(lError.rfind("cannot write " + lFile.string() + ".tmp-", 0), 0u) << lError;
  EXPECT_NE(lError.find("File too large"), std::string::npos) << lError;
  EXPECT_EQ(test::ReadFile(lFile), "previous");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lFolder.Path()), std::filesystem::directory_iterator()), 1);

  // The rename fails: a folder that is not empty has the list's name.
  lFolder.Write("folder.xml/kept", "kept");
  EXPECT_FALSE(VideoListXml::WriteFile(GoldenList(), lFolder / "folder.xml", lError));
  EXPECT_EQ(lError.rfind("cannot rename " + (lFolder / "folder.xml").string() + ".tmp-", 0), 0u) << lError;
  EXPECT_EQ(test::ReadFile(lFolder / "folder.xml" / "kept"), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lFolder.Path()), std::filesystem::directory_iterator()), 2);

  EXPECT_FALSE(VideoListXml::WriteFile(GoldenList(), lFolder / "no such folder" / "videos.xml", lError));
  EXPECT_NE(lError.find("No such file or directory"), std::string::npos) << lError;
}

TEST(VideoListXmlFile, ReadingAMissingFileSaysWhy) {
  test::TempDir lFolder;
  const VideoListXml::ReadResult lRead = VideoListXml::ReadFile(lFolder / "absent.xml");
  EXPECT_FALSE(lRead.mOk);
  EXPECT_NE(lRead.mError.find("cannot open"), std::string::npos) << lRead.mError;
}

}  // namespace
