// The video-list XML: the written bytes, the reading rules, and the file writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Printers.h"
#include "Records.h"
#include "StrictXml.h"
#include "catalogue/VideoListXml.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using app::VideoData;
using app::VideoList;
using app::VideoListXml;

// Put before a document, or used as the whole of one, to show that the mark is accepted but is not
// a document by itself.
const std::string kBom = "\xEF\xBB\xBF";
const std::string kHead = R"(<?xml version="1.0" encoding="utf-8"?>)";

// Reads the expected document from the source tree. The tests compare it byte for byte, so an
// editor that changes its line ends or drops its byte-order mark can break them.
std::string Golden(const std::string& aName) {
  return test::ReadFile(std::filesystem::path(MT_SOURCE_DIR) / "tests" / "catalogue" / "golden" / aName);
}

using test::Entry;
using test::List;

// Two ordinary entries (one without a copy) and one whose texts need escaping and whose numbers are
// at the edges.
VideoList GoldenList() {
  // This list and videos_local.xml describe the same entries, so a change to one needs the same
  // change in the other. The third entry brings the markup characters, both kinds of quote,
  // characters outside ASCII, a negative version and the largest 32-bit size.
  return List({Entry("E1", "/data/moneytales/data/E1.mp4", 3, 120), Entry("E2", "", 0, 0),
               Entry("Fish & Chips <3>", "/data/moneytales/data/f\"i'sh \xE2\x80\x93 \xC3\xA9.mp4", -7, 2147483647)});
}

TEST(VideoListXmlWrite, MatchesTheGoldenDocumentsByte_for_byte) {
  EXPECT_EQ(VideoListXml::Write(GoldenList()), Golden("videos_local.xml"));
  EXPECT_EQ(VideoListXml::Write(VideoList{}), Golden("videos_empty.xml"));
  // The golden documents themselves go through expat, so a mistake copied from the writer into a
  // golden file does not pass as correct XML.
  EXPECT_EQ(test::ExpatProblem(Golden("videos_local.xml")), "");
  EXPECT_EQ(test::ExpatProblem(Golden("videos_empty.xml")), "");
}

TEST(VideoListXmlWrite, ReadsBackWhatItWroteAndAStrictParserReadsItToo) {
  // Each text at an edge of what XML holds: spaces alone, markup, "]]>", a carriage return (raw, a
  // reader would take it for a line end), the last characters before the ones XML forbids.
  const VideoList lList = List({Entry("  ", "  ", 1, 2), Entry(" E1 ", "a\tb\nc", -2147483647 - 1, 0),
                                Entry("<&>]]>", "\xF0\x9F\x90\x9F", 5, 6), Entry("", "", 0, 0),
                                Entry("a\rb\r\n", "\r", 7, 8), Entry("\xEF\xBF\xBD\xF4\x8F\xBF\xBF", "\"'", 9, 10)});
  // The written text is judged twice: expat says whether it is XML at all, and Read says whether
  // the texts and numbers come back equal.
  const std::string lDocument = VideoListXml::Write(lList);
  EXPECT_EQ(test::ExpatProblem(lDocument), "") << lDocument;
  const VideoListXml::ReadResult lRead = VideoListXml::Read(lDocument);
  ASSERT_TRUE(lRead.mOk) << lRead.mError;
  EXPECT_EQ(lRead.mList, lList);
  // A round trip alone would also pass if Write and Read shared a mistake. Reading the fixed
  // golden file ties the reader to the format on disk.
  const VideoListXml::ReadResult lGolden = VideoListXml::Read(Golden("videos_local.xml"));
  ASSERT_TRUE(lGolden.mOk) << lGolden.mError;
  EXPECT_EQ(lGolden.mList, GoldenList());
}

TEST(VideoListXmlLayout, CrlfLineEndsReadTheSame) {
  std::string lDocument;
  for (const char lChar : Golden("videos_local.xml")) {
    // Turns each line feed into a carriage return and a line feed. The line ends of the golden
    // document lie between its elements, so the list read from it must not change.
    lDocument += lChar == '\n' ? std::string("\r\n") : std::string(1, lChar);
  }
  const VideoListXml::ReadResult lRead = VideoListXml::Read(lDocument);
  ASSERT_TRUE(lRead.mOk) << lRead.mError;
  EXPECT_EQ(lRead.mList, GoldenList());
}

TEST(VideoListXmlWrite, ATextThatXmlCannotHoldIsRefusedAndNothingIsWritten) {
  // Each text stands with the end of its message. Offsets count bytes from 0 and point at the
  // start of the bad sequence: "E" followed by a cut sequence gives byte 1, not the end of the
  // text. "E\xFF" "1" is split in two because a hex escape takes every hex digit after it and
  // would swallow the 1. The text with a NUL is given its length, as it would otherwise end after
  // the "a".
  const std::vector<std::pair<std::string, std::string>> lTexts = {
      {"E\xFF" "1", "bytes that are not UTF-8 at byte 1"},
      {"\xC0\xAF", "bytes that are not UTF-8 at byte 0"},           // an overlong "/"
      {"\xED\xA0\x80", "bytes that are not UTF-8 at byte 0"},       // a surrogate
      {"E\xE2\x80", "bytes that are not UTF-8 at byte 1"},           // cut short
      {"a\x01" "b", "the character U+0001, which XML 1.0 does not allow at byte 1"},
      {std::string("a\0b", 3), "the character U+0000, which XML 1.0 does not allow at byte 1"},
      {"\xEF\xBF\xBE", "the character U+FFFE, which XML 1.0 does not allow at byte 0"},
  };
  test::TempDir lFolder;
  // The old content is what lets the loop see whether a refused write touched the file.
  const std::filesystem::path lFile = lFolder.Write("videos_local.xml", "previous");
  for (const auto& [lText, lProblem] : lTexts) {
    for (const bool lInUrl : {false, true}) {
      // A sound entry goes first, so the bad one is the second. This shows that the message counts
      // videos from 1 and names the right one.
      const VideoList lList = List({Entry("E0", "", 0, 0), lInUrl ? Entry("E1", lText, 1, 1) : Entry(lText, "", 1, 1)});
      const std::string lExpected = std::string("video 2: the ") + (lInUrl ? "url" : "id") + " holds " + lProblem;
      // The three calls have to agree: WriteProblem gives the reason, Write an empty string, and
      // WriteFile false with the same reason behind the file's name. A caller of Write alone must
      // take the empty string as a refusal, since an empty list still gives a document.
      EXPECT_EQ(VideoListXml::WriteProblem(lList), lExpected);
      EXPECT_EQ(VideoListXml::Write(lList), "");
      std::string lError;
      EXPECT_FALSE(VideoListXml::WriteFile(lList, lFile, lError));
      EXPECT_EQ(lError, "cannot write " + lFile.string() + " as XML: " + lExpected);
      EXPECT_EQ(test::ReadFile(lFile), "previous");
    }
  }
}

// ---- reading: one document per rule -----------------------------------------------------------------

struct ReadCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores, as GoogleTest requires.
  const char* mName;
  std::string mDocument;
  bool mOk;
  VideoList mList;         // when mOk
  // A part of the message, not the whole, which leaves the text around it free to change.
  const char* mErrorPart;  // when not
};

std::string Doc(const std::string& aVideos, const std::string& aRootAttributes = "") {
  return kHead + "\n<videolist" + aRootAttributes + ">" + aVideos + "</videolist>";
}

class VideoListXmlRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(VideoListXmlRead, FollowsTheReadingRules) {
  const ReadCase& lCase = GetParam();
  // Read reports failure through mOk and mError, so one body serves both kinds of case and only
  // the branch below differs.
  const VideoListXml::ReadResult lRead = VideoListXml::Read(lCase.mDocument);
  if (lCase.mOk) {
    ASSERT_TRUE(lRead.mOk) << lRead.mError;
    EXPECT_EQ(lRead.mList, lCase.mList);
  } else {
    // When a document that should be refused is accepted, the list made from it is printed, which
    // shows how the reader understood it.
    EXPECT_FALSE(lRead.mOk) << "read as " << ::testing::PrintToString(lRead.mList);
    EXPECT_NE(lRead.mError.find(lCase.mErrorPart), std::string::npos) << lRead.mError;
  }
}

// A complete entry, equal to Entry("E1", "/v/E1.mp4", 3, 120). The cases use it where the entry
// itself is not what they test.
const std::string kE1 = "<video><id>E1</id><url>/v/E1.mp4</url><version>3</version><size>120</size></video>";

// The first rows fix what is accepted: children in any order, defaults for missing ones, the last
// of a repeated child, unknown elements skipped. One id is " E<b>x</b>1 <!--c-->2": the child's x
// and the comment fall out and the spaces inside the text stay, giving " E1 2". The later rows fix
// what is refused, where one bad entry fails the whole document and the message gives its number
// or its place. The lambda at the end names each test after its case, so a failure can be run
// alone.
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
        // A child element's text is left out, and whitespace beside markup is layout, not text.
        ReadCase{"TextBesideChildElementsAndComments",
                 Doc("<videos><video><id> E<b>x</b>1 <!--c-->2</id><url>\n  <b/>\n</url><version> 3 <!-- c --> </version>"
                     "<size><![CDATA[ 4 ]]>  </size></video></videos>"),
                 true, List({Entry(" E1 2", "", 3, 4)}), ""},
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
        ReadCase{"TwoRoots", "<videolist /><videolist />", false, {}, "junk after document element at line 1, column 14"},
        ReadCase{"BadVersionInTheSecondEntry",
                 Doc("<videos>" + kE1 + "<video><id>E2</id><version>three</version></video></videos>"), false, {},
                 "video 2: the version \"three\""},
        ReadCase{"OverflowingSize", Doc("<videos><video><size>2147483648</size></video></videos>"), false, {},
                 "video 1: the size \"2147483648\" is not a 32-bit integer"},
        // XML that a lenient parser would read, and that no writer may write back.
        ReadCase{"ReferencesToCharactersXmlAllows",
                 Doc("<videos><video><id>a&#9;b&#xD;&#10;&#x1F41F;</id><url>&#xFFFD;&#x10FFFF;</url></video></videos>"),
                 true, List({Entry("a\tb\r\n\xF0\x9F\x90\x9F", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF", 0, 0)}), ""},
        ReadCase{"DeclarationCommentsAndInstructions",
                 "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?><!-- a list --><?xml-stylesheet href='a'?>"
                 "<videolist><videos><!--x--><?pi data?>" + kE1 + "</videos></videolist>\n<!-- end -->",
                 true, List({Entry("E1", "/v/E1.mp4", 3, 120)}), ""},
        ReadCase{"InvalidUtf8InAnId", Doc("<videos><video><id>E\xFF</id></video></videos>"), false, {},
                 "not well-formed XML: bytes that are not UTF-8 at byte"},
        ReadCase{"OverlongUtf8", Doc("<videos><video><id>\xC0\xBC</id></video></videos>"), false, {},
                 "not well-formed XML: bytes that are not UTF-8"},
        ReadCase{"EncodedSurrogate", Doc("<videos><video><id>\xED\xA0\x80</id></video></videos>"), false, {},
                 "not well-formed XML: bytes that are not UTF-8"},
        ReadCase{"Utf16", "\xFF\xFE<\0v\0/\0>\0", false, {}, "not well-formed XML: bytes that are not UTF-8 at byte 0"},
        ReadCase{"RawControlCharacter", Doc("<videos><video><id>E\x01</id></video></videos>"), false, {},
                 "not well-formed XML: the character U+0001, which XML 1.0 does not allow"},
        ReadCase{"ReferenceToAControlCharacter", Doc("<videos><video><id>&#1;</id></video></videos>"), false, {},
                 "not well-formed XML: a reference to the character U+0001, which XML 1.0 does not allow"},
        ReadCase{"ReferenceToNul", Doc("<videos><video><id>&#x0;</id></video></videos>"), false, {}, "U+0000"},
        ReadCase{"ReferenceToASurrogate", Doc("<videos><video><url>&#xD800;</url></video></videos>"), false, {}, "U+D800"},
        ReadCase{"ReferenceToFFFE", Doc("<videos><video><url>&#65534;</url></video></videos>"), false, {}, "U+FFFE"},
        ReadCase{"ReferenceBeyondUnicode", Doc("<videos><video><url>&#x110000;</url></video></videos>"), false, {},
                 "beyond U+10FFFF"},
        ReadCase{"ReferenceInAnAttribute", Doc("<videos><video n='&#1;'><id>E1</id></video></videos>"), false, {}, "U+0001"},
        ReadCase{"UndefinedEntity", Doc("<videos><video><id>&nbsp;</id></video></videos>"), false, {},
                 "undefined entity at line 2, column 31"},
        ReadCase{"BareAmpersand", Doc("<videos><video><id>Fish & Chips</id></video></videos>"), false, {},
                 "not well-formed (invalid token) at line 2, column 37"},
        ReadCase{"CdataEndInText", Doc("<videos><video><id>]]></id></video></videos>"), false, {}, "not well-formed (invalid token) at line 2, column 33"},
        ReadCase{"TextAfterTheRoot", Doc("<videos />") + "junk", false, {}, "junk after document element at line 2, column 34"},
        ReadCase{"TextBeforeTheRoot", "junk<videolist />", false, {}, "not well-formed (invalid token) at line 1, column 5"},
        ReadCase{"SameAttributeTwice", Doc("<videos a='1' a='2' />"), false, {}, "duplicate attribute at line 2, column 26"},
        ReadCase{"LessThanInAnAttribute", Doc("<videos a='<' />"), false, {}, "not well-formed (invalid token) at line 2, column 23"},
        ReadCase{"DoubleDashInAComment", Doc("<!-- a -- b --><videos />"), false, {}, "not well-formed (invalid token) at line 2, column 21"},
        ReadCase{"DeclarationNotAtTheStart", " " + Doc("<videos />"), false, {},
                 "XML or text declaration not at start of entity"},
        ReadCase{"AnotherEncoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><videolist />", false, {},
                 "the declared encoding \"ISO-8859-1\""},
        ReadCase{"AnotherVersion", "<?xml version=\"2.0\"?><videolist />", false, {}, "the XML version \"2.0\""},
        ReadCase{"DocumentTypeDeclaration", "<!DOCTYPE videolist [<!ENTITY e \"E1\">]><videolist><videos><video><id>&e;</id>"
                 "</video></videos></videolist>", false, {}, "a document type declaration"},
        ReadCase{"EndTagOfAnotherElement", Doc("<videos><video></videos></video>"), false, {},
                 "mismatched tag at line 2, column 29"}),
    [](const ::testing::TestParamInfo<ReadCase>& aInfo) { return std::string(aInfo.param.mName); });

// ---- reading numbers ------------------------------------------------------------------------------------

struct NumberCase {
  // Put between the tags as it is, so it must not hold markup.
  const char* mText;
  bool mOk;
  // Compared only when mOk is true; the 0 in the refused rows means nothing.
  int mValue;
};

class VideoListXmlNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(VideoListXmlNumber, VersionAndSizeAreDecimal32BitIntegers) {
  const NumberCase& lCase = GetParam();
  // Both fields go through the same texts, so a rule changed for one of them alone fails here. The
  // loop variable is a std::string because the list holds plain C strings, which could not be
  // joined with + or compared by content.
  for (const std::string lField : {"version", "size"}) {
    const VideoListXml::ReadResult lRead = VideoListXml::Read(
        Doc("<videos><video><" + lField + ">" + lCase.mText + "</" + lField + "></video></videos>"));
    // The error is added to the message because it is the quickest way to see why a text was
    // refused.
    ASSERT_EQ(lRead.mOk, lCase.mOk) << lField << " \"" << lCase.mText << "\": " << lRead.mError;
    if (!lCase.mOk) continue;
    // The entry has a single child, and the other fields keep their defaults. The index below
    // needs this count to hold.
    ASSERT_EQ(lRead.mList.videos.size(), 1u);
    EXPECT_EQ(lField == "version" ? lRead.mList.videos[0].version : lRead.mList.videos[0].size, lCase.mValue);
  }
}

// Whitespace around the number is dropped, but not inside it, so "- 1" and "1 2" fail. One sign is
// allowed, and it needs a digit after it. Leading zeros do not count towards the size: a long run
// of them before a 1 still reads as 1, so a limit on the text's length would be wrong. The range
// is checked at both ends, with -2147483648 accepted and -2147483649 refused. Only ASCII digits
// count.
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
  // The old file is long, so any of it left behind the new list would show in the comparison of
  // bytes.
  const std::filesystem::path lFile = lFolder.Write("videos_local.xml", std::string(5000, 'x'));
  std::string lError;
  ASSERT_TRUE(VideoListXml::WriteFile(GoldenList(), lFile, lError)) << lError;
  EXPECT_EQ(test::ReadFile(lFile), Golden("videos_local.xml"));
  // Counts the entries of the folder. The list must be the only one, so a temporary file left
  // beside it makes the count 2.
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
    // The limit lies below the size of the written list, so the write fails partway, much as on a
    // full disk. The block ends the object's life before the next part, which needs its temporary
    // file written in full to reach the rename.
    const test::FileSizeLimit lDiskFull(100);
    EXPECT_FALSE(VideoListXml::WriteFile(GoldenList(), lFile, lError));
  }
  // rfind with position 0 asks whether the text starts this way. The message names the temporary
  // file, which is the list's own path with ".tmp-" and a further part the test leaves open. The
  // temporary file thus lies in the list's folder, which keeps the rename within one folder.
  EXPECT_EQ(lError.rfind("cannot write " + lFile.string() + ".tmp-", 0), 0u) << lError;
  EXPECT_NE(lError.find("File too large"), std::string::npos) << lError;
  // The failure struck the temporary file, so the old list is whole. Writing straight into the
  // list would have lost it.
  EXPECT_EQ(test::ReadFile(lFile), "previous");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lFolder.Path()), std::filesystem::directory_iterator()), 1);

  // The rename fails: a folder that is not empty has the list's name.
  lFolder.Write("folder.xml/kept", "kept");
  // Here the temporary file is written well and only the last step fails, since a file cannot be
  // renamed onto a folder.
  EXPECT_FALSE(VideoListXml::WriteFile(GoldenList(), lFolder / "folder.xml", lError));
  EXPECT_EQ(lError.rfind("cannot rename " + (lFolder / "folder.xml").string() + ".tmp-", 0), 0u) << lError;
  EXPECT_EQ(test::ReadFile(lFolder / "folder.xml" / "kept"), "kept");
  // Two entries: videos_local.xml from above and folder.xml. The iterator does not go into
  // subfolders, so "kept" is not counted, while a temporary file left by the failed rename would
  // be.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lFolder.Path()), std::filesystem::directory_iterator()), 2);

  // The folder is missing, so not even the temporary file can be made. WriteFile is expected to
  // report this, not to create the folder.
  EXPECT_FALSE(VideoListXml::WriteFile(GoldenList(), lFolder / "no such folder" / "videos.xml", lError));
  EXPECT_NE(lError.find("No such file or directory"), std::string::npos) << lError;
}

TEST(VideoListXmlFile, OnlyARegularFileIsReadAndNothingIsWaitedFor) {
  test::TempDir lFolder;
  std::filesystem::create_directory(lFolder / "folder.xml");
  // Opening a FIFO to read normally waits until someone opens it to write, and nobody does here. A
  // reader that opened the path without care would hang this test instead of failing it.
  ASSERT_EQ(mkfifo((lFolder / "fifo.xml").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> lCases = {
      {"absent.xml", "No such file or directory"},
      {"folder.xml", "it is a folder, not a regular file"},
      {"fifo.xml", "it is a FIFO, not a regular file"},
  };
  for (const auto& [lName, lError] : lCases) {
    const VideoListXml::ReadResult lRead = VideoListXml::ReadFile(lFolder / lName);
    EXPECT_FALSE(lRead.mOk) << lName;
    // The whole message is compared, and it holds no path. A caller who wants the file named has
    // to add that, unlike with WriteFile, whose messages include it.
    EXPECT_EQ(lRead.mError, lError);
  }
}

// A compact document of aList: no byte-order mark, no declaration, no indentation.
std::string Compact(const VideoList& aList) {
  // The texts are not escaped, so this works only for lists whose ids and urls hold no markup
  // characters, such as the plain names made below.
  std::string lText = "<videolist><videos>";
  for (const VideoData& lData : aList.videos) {
    lText += "<video><id>" + lData.id + "</id><url>" + lData.url + "</url><version>" + std::to_string(lData.version) +
             "</version><size>" + std::to_string(lData.size) + "</size></video>";
  }
  return lText + "</videos></videolist>";
}

TEST(VideoListXmlFile, WhatIsReadIsWrittenAndWhatIsWrittenIsReadAgain) {
  VideoList lList;
  // Each entry adds its own indentation when written, so many entries set the compact and the
  // written size well apart and leave room for a limit between them.
  for (int lIndex = 0; lIndex < 200; ++lIndex) {
    lList.videos.push_back(Entry("E" + std::to_string(lIndex), "/data/E" + std::to_string(lIndex) + ".mp4", 3, 120));
  }
  const std::string lCompact = Compact(lList);
  // Taken from the writer itself, so the numbers in the expected messages follow the format if it
  // changes.
  const std::size_t lWritten = VideoListXml::Write(lList).size();
  // The limit between the compact file and the list written indented: a file that fits, whose list
  // would not fit once written.
  const std::uintmax_t lLimit = (lCompact.size() + lWritten) / 2;
  // These two checks guard the setup. If the writer stopped indenting, the limit would no longer
  // lie between the two sizes and the refusals below would prove nothing.
  ASSERT_LT(lCompact.size(), lLimit);
  ASSERT_GT(lWritten, lLimit);
  test::TempDir lFolder;
  const std::filesystem::path lFile = lFolder.Write("videos_local.xml", lCompact);
  // The file is within the limit and well-formed, yet it is refused: a list that could be read but
  // not written back would fail only later, at the next save.
  const VideoListXml::ReadResult lRefused = VideoListXml::ReadFile(lFile, lLimit);
  EXPECT_FALSE(lRefused.mOk);
  EXPECT_EQ(lRefused.mError, "its 200 entries would be written as " + std::to_string(lWritten) + " bytes, more than the " +
                                 std::to_string(lLimit) + " a list may have");
  std::string lError;
  // The writer applies the same limit to the same size, so it does not produce a file that the
  // reader would then turn away.
  EXPECT_FALSE(VideoListXml::WriteFile(lList, lFile, lError, lLimit));
  EXPECT_EQ(lError, "cannot write " + lFile.string() + ": its 200 entries take " + std::to_string(lWritten) +
                        " bytes, more than the " + std::to_string(lLimit) + " a list may have to be read again; the file stays as it was");
  // Still the compact text, so the size was checked before the file was replaced.
  EXPECT_EQ(test::ReadFile(lFile), lCompact);

  // With room for the written list: read, written, and read again.
  const VideoListXml::ReadResult lRead = VideoListXml::ReadFile(lFile, lWritten);
  ASSERT_TRUE(lRead.mOk) << lRead.mError;
  // Replaces the compact file by the indented one, so the next read meets a file of exactly
  // lWritten bytes, the largest this limit lets through.
  ASSERT_TRUE(VideoListXml::WriteFile(lRead.mList, lFile, lError, lWritten)) << lError;
  const VideoListXml::ReadResult lAgain = VideoListXml::ReadFile(lFile, lWritten);
  ASSERT_TRUE(lAgain.mOk) << lAgain.mError;
  EXPECT_EQ(lAgain.mList, lList);
  // One byte less and the file on disk is already too long.
  EXPECT_FALSE(VideoListXml::ReadFile(lFile, lWritten - 1).mOk) << "the file itself is limited too";
}

}  // namespace
