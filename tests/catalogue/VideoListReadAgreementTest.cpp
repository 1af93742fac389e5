// The list reader checks and reads a document in one pass of its own. Where the text of an element
// has corners (line ends, references, CDATA sections, comments and child elements inside it,
// whitespace alone, default namespaces), it reads what pugixml's tree of the same document holds.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "Printers.h"
#include "catalogue/VideoListXml.h"
#include "catalogue/WellFormedXml.h"

namespace {

using app::VideoListXml;

// The list as pugixml's tree of a well-formed document gives it (whitespace alone is kept as the
// only content of an element, as the reader keeps it).
struct TreeReader {
  VideoListXml::ReadResult mResult;
  // Counts the video elements from 1 through the whole document, without starting again at the
  // next videos element, so an error gives the place in the whole list.
  std::size_t mEntry = 0;

  // Joins only the element's own text and CDATA children; a child element is passed over with what
  // it holds, so "a<b>t</b>c" gives "ac".
  static std::string Text(const pugi::xml_node& aElement) {
    std::string lText;
    for (const pugi::xml_node& lChild : aElement.children()) {
      if (lChild.type() == pugi::node_pcdata || lChild.type() == pugi::node_cdata) lText += lChild.value();
    }
    return lText;
  }
  // The element has the name, in no namespace, its parent being in none.
  static bool Plain(const pugi::xml_node& aElement, const char* aName) {
    // pugixml gives a missing attribute the empty value, so no xmlns and xmlns="" count the same.
    // Only the element's own attribute is looked at, which is enough because the loops go down
    // only through elements that passed. Names are compared with their prefix: "x:size" is not
    // "size".
    return aElement.type() == pugi::node_element && std::strcmp(aElement.name(), aName) == 0 &&
           std::strlen(aElement.attribute("xmlns").value()) == 0;
  }
  static bool Number(std::string aText, std::int32_t& aOut) {
    const auto lFirst = aText.find_first_not_of(" \t\n\r");
    if (lFirst == std::string::npos) return false;
    aText = aText.substr(lFirst, aText.find_last_not_of(" \t\n\r") - lFirst + 1);
    const bool lPlus = aText[0] == '+';
    if (lPlus) aText.erase(0, 1);
    // std::from_chars takes a minus sign but no plus, so one plus is cut off by hand. Without the
    // last condition "+-1" would then be read as -1.
    if (aText.empty() || aText[0] == '+' || (lPlus && aText[0] == '-')) return false;
    const auto [lEnd, lError] = std::from_chars(aText.data(), aText.data() + aText.size(), aOut);
    // The error catches overflow, as with 2147483648; the end position catches what follows a
    // number, as in "1 2".
    return lError == std::errc() && lEnd == aText.data() + aText.size();
  }

  bool Field(const pugi::xml_node& aField, const char* aName, std::int32_t& aOut) {
    if (Number(Text(aField), aOut)) return true;
    // The text is quoted untrimmed, and the wording has to equal the reader's, since the test
    // compares whole messages.
    mResult.mError = "video " + std::to_string(mEntry) + ": the " + aName + " \"" + Text(aField) + "\" is not a 32-bit integer";
    return false;
  }

  explicit TreeReader(const std::string& aDocument) {
    pugi::xml_document lDocument;
    // The added flag keeps the two spaces of a url that holds nothing else, while indentation
    // between elements is still dropped.
    lDocument.load_buffer(aDocument.data(), aDocument.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                          pugi::encoding_utf8);
    const pugi::xml_node lRoot = lDocument.document_element();
    if (std::strcmp(lRoot.name(), "videolist") != 0) {
      mResult.mError = std::string("the root element is <") + lRoot.name() + ">, not <videolist>";
      return;
    }
    if (!Plain(lRoot, "videolist")) {
      mResult.mError = std::string("the root element <videolist> is in the namespace \"") + lRoot.attribute("xmlns").value() +
                       "\" instead of in none";
      return;
    }
    for (const pugi::xml_node& lVideos : lRoot.children()) {
      if (!Plain(lVideos, "videos")) continue;
      for (const pugi::xml_node& lVideo : lVideos.children()) {
        if (!Plain(lVideo, "video")) continue;
        ++mEntry;
        // Appended before the children are read, so a video with no known child still gives an
        // entry.
        app::VideoData& lData = mResult.mList.videos.emplace_back();
        for (const pugi::xml_node& lField : lVideo.children()) {
          if (Plain(lField, "id")) lData.id = Text(lField);
          if (Plain(lField, "url")) lData.url = Text(lField);
          // Each repeated field is parsed in turn: the last good number wins, but an earlier bad
          // one already ends the reading.
          if (Plain(lField, "version") && !Field(lField, "version", lData.version)) return;
          if (Plain(lField, "size") && !Field(lField, "size", lData.size)) return;
        }
      }
    }
    mResult.mOk = true;
  }
};

// Pieces put into a list at random places: the well-formed results are read by both.
TEST(VideoListXmlRead, ReadsTheTextsThatPugixmlsTreeHolds) {
  // The first seed fails on its empty size in video 2, the second reads well across several
  // namespaces, and the third has a root namespace whose value needs its references and line end
  // resolved before it is quoted in the error.
  const std::vector<std::string> lSeeds = {
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<videolist xmlns:xsi=\"urn:x\">\n  <videos>\n    <video>\n"
      "      <id>E1</id>\n      <url>/v/E 1.mp4</url>\n      <version>3</version>\n      <size>120</size>\n    </video>\n"
      "    <video><id>E2</id><url>  </url><version> 4 </version><size/></video>\n  </videos>\n</videolist>\n",
      "<videolist a='1'><videos xmlns=''><video xmlns=\"\"><id xmlns='urn:o'>X</id><id>E3</id><url>u</url></video></videos>"
      "<videos xmlns='urn:o'><video><id>E4</id></video></videos><videos><video><size>7</size></video></videos></videolist>",
      "<videolist xmlns=\"u&#9;r\r\nn&amp;\"><videos/></videolist>",
  };
  const std::vector<std::string> lPieces = {" ", "  ", "\t", "\n", "\r", "\r\n", "\n\r", "x", "7", "-", "&amp;", "&lt;",
                                            "&#13;", "&#10;", "&#xD;&#xA;", "&#x1F41F;", "\xC3\xA9", "<![CDATA[]]>",
                                            "<![CDATA[ a\r\nb\r]]>", "<![CDATA[&amp;<x>]]>", "<!-- c -->", "<?p d?>",
                                            "<b>t</b>", "<b/>", "<b> </b>", "<id>I</id>", "<url>\r</url>",
                                            "<version>1</version>", " xmlns=''", " xmlns='urn:o'", " a='&#10;'"};
  std::mt19937 lRandom(20261223);
  const auto lPick = [&](std::size_t aCount) { return std::uniform_int_distribution<std::size_t>(0, aCount - 1)(lRandom); };
  int lCompared = 0;
  int lOk = 0;
  for (int lRound = 0; lRound < 20000; ++lRound) {
    std::string lDocument = lSeeds[lPick(lSeeds.size())];
    // The number of edits, 1 to 4, is drawn once, when the loop starts.
    for (std::size_t lEdit = 0, lEdits = 1 + lPick(4); lEdit < lEdits; ++lEdit) {
      const std::string& lPiece = lPieces[lPick(lPieces.size())];
      std::size_t lAt = lPick(lDocument.size());
      if (lPiece.starts_with(" ") && lPiece.find('=') != std::string::npos) {
        // An attribute: after the name of a start tag.
        lAt = lDocument.find('<', lAt);
        // End tags, comments, CDATA sections and instructions take no attribute, so the edit is
        // dropped.
        if (lAt == std::string::npos || !std::isalpha(static_cast<unsigned char>(lDocument[lAt + 1]))) continue;
        lAt = lDocument.find_first_of(" />", lAt);
      } else {
        // Content: where a tag ends, or just before one starts.
        lAt = lPick(2) == 0 ? lDocument.find('>', lAt) : lDocument.find('<', lAt);
        if (lAt == std::string::npos) continue;
        if (lDocument[lAt] == '>') ++lAt;
      }
      lDocument.insert(lAt, lPiece);
    }
    // TreeReader does not look at pugixml's parse result, so it may only be given documents known
    // to be well-formed.
    if (!app::WellFormedXml::Problem(lDocument).empty()) continue;
    ++lCompared;
    const VideoListXml::ReadResult lOurs = VideoListXml::Read(lDocument);
    const VideoListXml::ReadResult lTree = TreeReader(lDocument).mResult;
    ASSERT_EQ(lOurs.mOk, lTree.mOk) << "\"" << lDocument << "\"\nours: " << lOurs.mError << "\ntree: " << lTree.mError;
    if (lOurs.mOk) {
      ++lOk;
      EXPECT_EQ(lOurs.mList, lTree.mList) << "\"" << lDocument << "\"";
    } else {
      EXPECT_EQ(lOurs.mError, lTree.mError) << "\"" << lDocument << "\"";
    }
  }
  // Without these floors the test would also pass if nearly every document were skipped or
  // refused.
  EXPECT_GT(lCompared, 1000) << "enough of the documents should stay well-formed";
  EXPECT_GT(lOk, 500);
}

}  // namespace
