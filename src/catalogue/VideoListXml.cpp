#include "catalogue/VideoListXml.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>
#include <limits>

#include "catalogue/WellFormedXml.h"
#include "catalogue/XmlScanner.h"
#include "platform/core/Files.h"

namespace app {

namespace {

constexpr std::string_view kRoot = "videolist";
constexpr std::string_view kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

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

// Appends aText with its line ends as a reader of XML sees them: CR LF and a lone CR are LF.
void AppendLineEnds(std::string& aOut, std::string_view aText) {
  std::size_t lPlain = 0;  // the start of what is not appended yet
  for (std::size_t lAt = 0; lAt < aText.size(); ++lAt) {
    if (aText[lAt] != '\r') continue;
    aOut.append(aText.substr(lPlain, lAt - lPlain));
    aOut.push_back('\n');
    if (lAt + 1 < aText.size() && aText[lAt + 1] == '\n') ++lAt;
    lPlain = lAt + 1;
  }
  aOut.append(aText.substr(lPlain));
}

// Appends character data that the scanner found well-formed, its references replaced and its line
// ends read as LF.
void AppendCharacterData(std::string& aOut, std::string_view aRun) {
  std::size_t lPlain = 0;  // the start of what is not appended yet
  for (std::size_t lAt = 0; lAt < aRun.size(); ++lAt) {
    const char lChar = aRun[lAt];
    if (lChar != '&' && lChar != '\r') continue;
    aOut.append(aRun.substr(lPlain, lAt - lPlain));
    if (lChar == '\r') {
      aOut.push_back('\n');
      if (lAt + 1 < aRun.size() && aRun[lAt + 1] == '\n') ++lAt;
    } else {
      const std::size_t lEnd = aRun.find(';', lAt);
      xml::AppendUtf8(aOut, xml::ReferencedCharacter(aRun.substr(lAt + 1, lEnd - lAt - 1)));
      lAt = lEnd;
    }
    lPlain = lAt + 1;
  }
  aOut.append(aRun.substr(lPlain));
}

// An attribute value that the scanner found well-formed, as a reader of XML sees it: references
// replaced, and each tab, line end and CR LF as one space.
std::string AttributeText(std::string_view aValue) {
  std::string lText;
  for (std::size_t lAt = 0; lAt < aValue.size(); ++lAt) {
    const char lChar = aValue[lAt];
    if (lChar == '&') {
      const std::size_t lEnd = aValue.find(';', lAt);
      xml::AppendUtf8(lText, xml::ReferencedCharacter(aValue.substr(lAt + 1, lEnd - lAt - 1)));
      lAt = lEnd;
    } else if (lChar == '\t' || lChar == '\n' || lChar == '\r') {
      lText.push_back(' ');
      if (lChar == '\r' && lAt + 1 < aValue.size() && aValue[lAt + 1] == '\n') ++lAt;
    } else {
      lText.push_back(lChar);
    }
  }
  return lText;
}

// aName is aPlain (a literal).
template <std::size_t N>
bool Is(std::string_view aName, const char (&aPlain)[N]) {
  return aName.size() == N - 1 && std::memcmp(aName.data(), aPlain, N - 1) == 0;
}

// The value of the element's xmlns attribute as written, or null when it has none.
const std::string_view* DefaultNamespaceDeclaration(const std::vector<xml::Attribute>& aAttributes) {
  for (const xml::Attribute& lAttribute : aAttributes) {
    if (lAttribute.mName == "xmlns") return &lAttribute.mValue;
  }
  return nullptr;
}

// Reads the list while the scanner checks the document: the root (depth 1), videos elements in it
// (2), video elements in those (3) and their id, url, version and size (4). An element is taken
// only under its plain name in no namespace; the parents it was reached through are in none, so it
// is in none unless it declares a default namespace of its own. The first entry that cannot be read
// ends the reading (the scan goes on: a document that is not well-formed is refused for that).
//
// An element's text is its character data and CDATA sections joined, with the child elements'
// texts left out; references are replaced and line ends read as LF. A run of character data that
// is only whitespace counts when it is all the element holds (no text, section or element before
// it, an end tag after it): "<url>  </url>" reads "  ", the line breaks between elements nothing.
class ListReader {
public:
  bool mRootIsVideoList = false;  // the root element is videolist, in no namespace
  std::string mRootProblem;       // else why not
  std::string mEntryProblem;      // the first entry that could not be read
  VideoList mList;

  explicit ListReader(std::size_t aDocumentSize) {
    // About one entry a hundred bytes as written: a hint, not a bound.
    mList.videos.reserve(std::min<std::size_t>(aDocumentSize / 128, 1u << 16));
  }

  void StartElement(std::string_view aName, const std::vector<xml::Attribute>& aAttributes) {
    ++mDepth;
    if (mField != Field::None && mDepth == kFieldDepth + 1) mFieldHasNode = true;
    if (mDepth > kFieldDepth || !mEntryProblem.empty()) return;
    const std::string_view* lNamespace = DefaultNamespaceDeclaration(aAttributes);
    const bool lNoNamespace = lNamespace == nullptr || lNamespace->empty();
    switch (mDepth) {
      case 1:
        if (!Is(aName, "videolist")) {
          mRootProblem = "the root element is <" + std::string(aName) + ">, not <" + std::string(kRoot) + ">";
        } else if (!lNoNamespace) {
          mRootProblem = "the root element <" + std::string(kRoot) + "> is in the namespace \"" +
                         AttributeText(*lNamespace) + "\" instead of in none";
        } else {
          mRootIsVideoList = true;
        }
        break;
      case 2: mInVideos = mRootIsVideoList && lNoNamespace && Is(aName, "videos"); break;
      case 3:
        mInVideo = mInVideos && lNoNamespace && Is(aName, "video");
        if (mInVideo) {
          mVideo = &mList.videos.emplace_back();
          ++mEntry;
        }
        break;
      default:
        mField = mInVideo && lNoNamespace ? FieldNamed(aName) : Field::None;
        if (mField == Field::None) break;
        mText = mField == Field::Id ? &mVideo->id : mField == Field::Url ? &mVideo->url : &mNumber;
        mText->clear();  // a repeated child: the last wins
        mFieldHasNode = false;
        break;
    }
  }

  void EndElement() {
    if (mDepth == kFieldDepth && mField != Field::None) {
      if (mField == Field::Version || mField == Field::Size) ReadNumber(mField == Field::Version ? "version" : "size");
      mField = Field::None;
    } else if (mDepth == 3 && mInVideo) {
      mInVideo = false;
    } else if (mDepth == 2) {
      mInVideos = false;
    }
    --mDepth;
  }

  bool WantsText() const { return mField != Field::None && mDepth == kFieldDepth; }

  void Text(std::string_view aRun, bool aPlain, bool aEndTagFollows) {
    if ((!aEndTagFollows || mFieldHasNode) && IsXmlSpace(aRun.front()) &&
        aRun.find_first_not_of(" \t\n\r") == std::string_view::npos) {
      return;
    }
    if (aPlain) {
      mText->append(aRun);
    } else {
      AppendCharacterData(*mText, aRun);
    }
    mFieldHasNode = true;
  }

  void CData(std::string_view aText) {
    AppendLineEnds(*mText, aText);
    mFieldHasNode = true;
  }

private:
  enum class Field { None, Id, Url, Version, Size };
  static constexpr std::size_t kFieldDepth = 4;

  static Field FieldNamed(std::string_view aName) {
    switch (aName.size()) {
      case 2: return Is(aName, "id") ? Field::Id : Field::None;
      case 3: return Is(aName, "url") ? Field::Url : Field::None;
      case 4: return Is(aName, "size") ? Field::Size : Field::None;
      case 7: return Is(aName, "version") ? Field::Version : Field::None;
      default: return Field::None;
    }
  }

  void ReadNumber(const char* aName) {
    std::int32_t& lOut = mField == Field::Version ? mVideo->version : mVideo->size;
    if (ParseInt32(mNumber, lOut)) return;
    mEntryProblem = "video " + std::to_string(mEntry) + ": the " + aName + " \"" + mNumber + "\" is not a 32-bit integer";
    mInVideo = mInVideos = false;
  }

  std::size_t mDepth = 0;
  bool mInVideos = false;
  bool mInVideo = false;
  std::size_t mEntry = 0;  // the video elements read, from 1
  VideoData* mVideo = nullptr;  // the entry being read, the last of mList
  Field mField = Field::None;
  std::string* mText = nullptr;  // where the field's text goes
  bool mFieldHasNode = false;    // the field holds text, a CDATA section or an element already
  std::string mNumber;
};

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
  // One pass that checks the document and reads it: what a lenient parser would keep of a document
  // that is not XML (a "&#1;", bytes that are no UTF-8) would be written back into a document that
  // no XML parser reads.
  ListReader lReader(aDocument.size());
  if (const std::string lProblem = xml::Scanner<ListReader>(aDocument, lReader).Problem(); !lProblem.empty()) {
    lResult.mError = "not well-formed XML: " + lProblem;
  } else if (!lReader.mRootIsVideoList) {
    lResult.mError = lReader.mRootProblem;
  } else if (!lReader.mEntryProblem.empty()) {
    lResult.mError = lReader.mEntryProblem;
  } else {
    lResult.mOk = true;
    lResult.mList = std::move(lReader.mList);
  }
  return lResult;
}

VideoListXml::ReadResult VideoListXml::ReadFile(const std::filesystem::path& aFile, std::uintmax_t aMaxBytes) {
  ReadResult lResult;
  std::string lBytes;
  int lSystemError = 0;
  if (!platform::Files::ReadDataFile(aFile, lBytes, lResult.mError, aMaxBytes, &lSystemError)) {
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
