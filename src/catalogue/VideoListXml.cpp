#include "catalogue/VideoListXml.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

#include "catalogue/WellFormedXml.h"
#include "platform/core/Files.h"

namespace app {

namespace {

constexpr std::string_view kRoot = "videolist";
constexpr std::string_view kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

// Whitespace-only text is kept when it is an element's only content (<url>  </url> reads "  ").
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

bool IsXmlSpace(char aChar) { return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\r'; }

// A decimal 32-bit integer: optional surrounding whitespace, one optional sign, at least one digit.
bool ParseInt32(std::string_view aText, std::int32_t& aOut) {
  while (!aText.empty() && IsXmlSpace(aText.front())) aText.remove_prefix(1);
  while (!aText.empty() && IsXmlSpace(aText.back())) aText.remove_suffix(1);
  bool lNegative = false;
  if (!aText.empty() && (aText.front() == '+' || aText.front() == '-')) {
    lNegative = aText.front() == '-';
    aText.remove_prefix(1);
  }
  if (aText.empty()) return false;
  const std::int64_t lLimit = lNegative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
  std::int64_t lValue = 0;
  for (const char lChar : aText) {
    if (lChar < '0' || lChar > '9') return false;
    lValue = lValue * 10 + (lChar - '0');
    if (lValue > lLimit) return false;
  }
  aOut = static_cast<std::int32_t>(lNegative ? -lValue : lValue);
  return true;
}

// The element's own text: its text and CDATA children joined (comments and child elements skipped).
std::string TextOf(const pugi::xml_node& aElement) {
  std::string lText;
  for (const pugi::xml_node& lChild : aElement.children()) {
    if (lChild.type() == pugi::node_pcdata || lChild.type() == pugi::node_cdata) lText += lChild.value();
  }
  return lText;
}

// The default namespace in scope at aElement, given the one in scope at its parent.
std::string DefaultNamespaceAt(const pugi::xml_node& aElement, const std::string& aParentNamespace) {
  const pugi::xml_attribute lDeclaration = aElement.attribute("xmlns");
  return lDeclaration ? std::string(lDeclaration.value()) : aParentNamespace;
}

// aElement is <aName> in no namespace (no prefix, no default namespace in scope).
bool IsPlainElement(const pugi::xml_node& aElement, const char* aName, const std::string& aNamespace) {
  return aElement.type() == pugi::node_element && std::strcmp(aElement.name(), aName) == 0 && aNamespace.empty();
}

bool ReadNumber(const pugi::xml_node& aElement, const char* aName, std::size_t aEntry, std::int32_t& aOut,
                std::string& aError) {
  const std::string lText = TextOf(aElement);
  if (ParseInt32(lText, aOut)) return true;
  aError = "video " + std::to_string(aEntry) + ": the " + aName + " \"" + lText + "\" is not a 32-bit integer";
  return false;
}

bool ReadVideo(const pugi::xml_node& aVideo, const std::string& aNamespace, std::size_t aEntry, VideoData& aOut,
               std::string& aError) {
  for (const pugi::xml_node& lChild : aVideo.children()) {
    if (lChild.type() != pugi::node_element) continue;
    const std::string lNamespace = DefaultNamespaceAt(lChild, aNamespace);
    if (IsPlainElement(lChild, "id", lNamespace)) {
      aOut.id = TextOf(lChild);
    } else if (IsPlainElement(lChild, "url", lNamespace)) {
      aOut.url = TextOf(lChild);
    } else if (IsPlainElement(lChild, "version", lNamespace)) {
      if (!ReadNumber(lChild, "version", aEntry, aOut.version, aError)) return false;
    } else if (IsPlainElement(lChild, "size", lNamespace)) {
      if (!ReadNumber(lChild, "size", aEntry, aOut.size, aError)) return false;
    }
  }
  return true;
}

// Where a document goes: into a string, or only counted (the size of a list once written is asked
// of every list read, and needs no second copy of it).
struct Appender {
  std::string* mText = nullptr;
  std::size_t mSize = 0;
  void operator()(std::string_view aPart) {
    mSize += aPart.size();
    if (mText != nullptr) mText->append(aPart);
  }
};

// Text as element content: the three characters of markup escaped, and a carriage return as a
// reference, since a reader turns a raw one into a line feed.
void AppendEscaped(Appender& aOut, std::string_view aText) {
  std::size_t lPlain = 0;  // the start of the text not yet appended
  for (std::size_t lAt = 0; lAt < aText.size(); ++lAt) {
    const char lChar = aText[lAt];
    if (lChar != '&' && lChar != '<' && lChar != '>' && lChar != '\r') continue;
    aOut(aText.substr(lPlain, lAt - lPlain));
    aOut(lChar == '&' ? "&amp;" : lChar == '<' ? "&lt;" : lChar == '>' ? "&gt;" : "&#13;");
    lPlain = lAt + 1;
  }
  aOut(aText.substr(lPlain));
}

void AppendElement(Appender& aOut, std::string_view aName, std::string_view aText) {
  aOut("      <");
  aOut(aName);
  if (aText.empty()) {
    aOut(" />\n");
    return;
  }
  aOut(">");
  AppendEscaped(aOut, aText);
  aOut("</");
  aOut(aName);
  aOut(">\n");
}

void AppendDocument(Appender& aOut, const VideoList& aList) {
  aOut("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<");
  aOut(kRoot);
  aOut(" xmlns:xsi=\"");
  aOut(kSchemaInstanceNamespace);
  aOut("\" xmlns:xsd=\"");
  aOut(kSchemaNamespace);
  aOut("\">\n");
  if (aList.videos.empty()) {
    aOut("  <videos />\n");
  } else {
    aOut("  <videos>\n");
    for (const VideoData& lData : aList.videos) {
      aOut("    <video>\n");
      AppendElement(aOut, "id", lData.id);
      AppendElement(aOut, "url", lData.url);
      AppendElement(aOut, "version", std::to_string(lData.version));
      AppendElement(aOut, "size", std::to_string(lData.size));
      aOut("    </video>\n");
    }
    aOut("  </videos>\n");
  }
  aOut("</");
  aOut(kRoot);
  aOut(">\n");
}

std::size_t WrittenSize(const VideoList& aList) {
  Appender lCounter;
  AppendDocument(lCounter, aList);
  return lCounter.mSize;
}

}  // namespace

VideoListXml::ReadResult VideoListXml::Read(std::string_view aDocument) {
  ReadResult lResult;
  pugi::xml_document lDocument;
  // Checked first: what pugixml would keep of a document that is not XML (a "&#1;", bytes that are
  // no UTF-8) would be written back into a document that no XML parser reads.
  if (const std::string lProblem = WellFormedXml::Problem(aDocument); !lProblem.empty()) {
    lResult.mError = "not well-formed XML: " + lProblem;
    return lResult;
  }
  const pugi::xml_parse_result lParsed =
      lDocument.load_buffer(aDocument.data(), aDocument.size(), kParseOptions, pugi::encoding_utf8);
  pugi::xml_node lRoot = lDocument.document_element();
  if (!lParsed || !lRoot) {
    lResult.mError = std::string("not well-formed XML: ") + lParsed.description() + " at byte " +
                     std::to_string(lParsed.offset);
    return lResult;
  }
  const std::string lRootNamespace = DefaultNamespaceAt(lRoot, "");
  if (lRoot.name() != kRoot) {
    lResult.mError = std::string("the root element is <") + lRoot.name() + ">, not <" + std::string(kRoot) + ">";
    return lResult;
  }
  if (!lRootNamespace.empty()) {
    lResult.mError = "the root element <" + std::string(kRoot) + "> is in the namespace \"" + lRootNamespace +
                     "\" instead of in none";
    return lResult;
  }
  std::size_t lEntry = 0;
  for (const pugi::xml_node& lVideos : lRoot.children()) {
    const std::string lVideosNamespace = DefaultNamespaceAt(lVideos, lRootNamespace);
    if (!IsPlainElement(lVideos, "videos", lVideosNamespace)) continue;
    for (const pugi::xml_node& lVideo : lVideos.children()) {
      const std::string lVideoNamespace = DefaultNamespaceAt(lVideo, lVideosNamespace);
      if (!IsPlainElement(lVideo, "video", lVideoNamespace)) continue;
      VideoData lData;
      if (!ReadVideo(lVideo, lVideoNamespace, ++lEntry, lData, lResult.mError)) return lResult;
      lResult.mList.videos.push_back(std::move(lData));
    }
  }
  lResult.mOk = true;
  return lResult;
}

VideoListXml::ReadResult VideoListXml::ReadFile(const std::filesystem::path& aFile, std::uintmax_t aMaxBytes) {
  ReadResult lResult;
  std::string lBytes;
  int lSystemError = 0;
  if (!platform::Files::ReadRegularFile(aFile, lBytes, lResult.mError, aMaxBytes, &lSystemError)) {
    // A broken link or a path through a file says what is at the list's place; anything else the
    // system reports is the device's.
    lResult.mDeviceError = lSystemError != 0 && lSystemError != ENOENT && lSystemError != ELOOP && lSystemError != ENOTDIR &&
                           lSystemError != ENAMETOOLONG;
    return lResult;
  }
  lResult = Read(lBytes);
  if (!lResult.mOk) return lResult;
  // A list read from a compact file can take more room when written indented; refused now, it is
  // kept aside whole, where written and then refused at the next start it would be lost.
  const std::size_t lWritten = WrittenSize(lResult.mList);
  if (lWritten > aMaxBytes) {
    lResult.mError = "its " + std::to_string(lResult.mList.videos.size()) + " entries would be written as " +
                     std::to_string(lWritten) + " bytes, more than the " + std::to_string(aMaxBytes) + " a list may have";
    lResult.mOk = false;
    lResult.mList = VideoList{};
  }
  return lResult;
}

std::string VideoListXml::WriteProblem(const VideoList& aList) {
  std::size_t lEntry = 0;
  for (const VideoData& lData : aList.videos) {
    ++lEntry;
    for (const auto& [lName, lText] : {std::pair<const char*, const std::string*>{"id", &lData.id}, {"url", &lData.url}}) {
      if (const std::string lProblem = WellFormedXml::TextProblem(*lText); !lProblem.empty()) {
        return "video " + std::to_string(lEntry) + ": the " + lName + " holds " + lProblem;
      }
    }
  }
  return "";
}

std::string VideoListXml::Write(const VideoList& aList) {
  if (!WriteProblem(aList).empty()) return "";
  std::string lText;
  lText.reserve(WrittenSize(aList));
  Appender lOut{&lText};
  AppendDocument(lOut, aList);
  return lText;
}

bool VideoListXml::WriteFile(const VideoList& aList, const std::filesystem::path& aFile, std::string& aError,
                             std::uintmax_t aMaxBytes) {
  if (const std::string lProblem = WriteProblem(aList); !lProblem.empty()) {
    aError = "cannot write " + aFile.string() + " as XML: " + lProblem;
    return false;
  }
  const std::string lDocument = Write(aList);
  // Written, it would be refused at the next start and every video downloaded again.
  if (lDocument.size() > aMaxBytes) {
    aError = "cannot write " + aFile.string() + ": its " + std::to_string(aList.videos.size()) + " entries take " +
             std::to_string(lDocument.size()) + " bytes, more than the " + std::to_string(aMaxBytes) +
             " a list may have to be read again; the file stays as it was";
    return false;
  }
  return platform::Files::WriteAllText(aFile, lDocument, aError);
}

}  // namespace app
