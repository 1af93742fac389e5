#include "catalogue/VideoListXml.h"

#include <expat.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>
#include <limits>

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

// ---- the characters XML 1.0 holds

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The UTF-8 character at aAt, moving aAt past it; kNoCharacter (aAt unmoved) for bytes that are no
// UTF-8 (overlong forms and surrogates included).
char32_t NextCharacter(std::string_view aText, std::size_t& aAt) {
  const auto lByte = [&](std::size_t aIndex) { return static_cast<unsigned char>(aText[aIndex]); };
  const unsigned char lFirst = lByte(aAt);
  if (lFirst < 0x80) {
    ++aAt;
    return lFirst;
  }
  std::size_t lLength = 0;
  char32_t lValue = 0;
  char32_t lSmallest = 0;
  if ((lFirst & 0xE0) == 0xC0) {
    lLength = 2;
    lValue = lFirst & 0x1F;
    lSmallest = 0x80;
  } else if ((lFirst & 0xF0) == 0xE0) {
    lLength = 3;
    lValue = lFirst & 0x0F;
    lSmallest = 0x800;
  } else if ((lFirst & 0xF8) == 0xF0) {
    lLength = 4;
    lValue = lFirst & 0x07;
    lSmallest = 0x10000;
  } else {
    return kNoCharacter;
  }
  if (aText.size() - aAt < lLength) return kNoCharacter;
  for (std::size_t lIndex = 1; lIndex < lLength; ++lIndex) {
    const unsigned char lNext = lByte(aAt + lIndex);
    if ((lNext & 0xC0) != 0x80) return kNoCharacter;
    lValue = (lValue << 6) | (lNext & 0x3F);
  }
  if (lValue < lSmallest || lValue > 0x10FFFF || (lValue >= 0xD800 && lValue <= 0xDFFF)) return kNoCharacter;
  aAt += lLength;
  return lValue;
}

// Char of XML 1.0.
bool IsXmlCharacter(char32_t aChar) {
  return aChar == 0x9 || aChar == 0xA || aChar == 0xD || (aChar >= 0x20 && aChar <= 0xD7FF) ||
         (aChar >= 0xE000 && aChar <= 0xFFFD) || (aChar >= 0x10000 && aChar <= 0x10FFFF);
}

std::string CodePoint(char32_t aChar) {
  char lText[16];
  std::snprintf(lText, sizeof(lText), "U+%04X", static_cast<unsigned>(aChar));
  return lText;
}

// "" when aText up to aEnd is UTF-8 of characters XML allows, else what is wrong, with aAt at it.
std::string CharacterProblem(std::string_view aText, std::size_t aEnd, std::size_t& aAt) {
  std::size_t lAt = 0;
  while (lAt < aEnd) {
    const auto lByte = static_cast<unsigned char>(aText[lAt]);
    if ((lByte >= 0x20 && lByte < 0x80) || lByte == '\n' || lByte == '\t' || lByte == '\r') {
      ++lAt;
      continue;
    }
    const std::size_t lStart = lAt;
    const char32_t lChar = NextCharacter(aText, lAt);
    aAt = lStart;
    if (lChar == kNoCharacter) return "bytes that are not UTF-8";
    if (!IsXmlCharacter(lChar)) return "the character " + CodePoint(lChar) + ", which XML 1.0 does not allow";
  }
  return "";
}

// ---- reading

// What expat's reason for a refused document means in the list's terms, where it can say more:
// which bytes are no UTF-8, which character XML does not allow, which character a reference names.
std::string Explained(std::string_view aDocument, XML_Error aError, std::size_t aAt) {
  if (aError == XML_ERROR_BAD_CHAR_REF) {
    const std::size_t lReference = aDocument.find("&#", aAt);
    const std::size_t lEnd = lReference == std::string_view::npos ? lReference : aDocument.find(';', lReference);
    if (lEnd != std::string_view::npos) {
      const std::string_view lDigits = aDocument.substr(lReference + 2, lEnd - lReference - 2);
      const bool lHex = !lDigits.empty() && lDigits[0] == 'x';
      std::uint64_t lValue = 0;
      for (const char lChar : lDigits.substr(lHex ? 1 : 0)) {
        const unsigned lDigit = lChar <= '9' ? static_cast<unsigned>(lChar - '0') : static_cast<unsigned>((lChar | 0x20) - 'a' + 10);
        lValue = std::min<std::uint64_t>(lValue * (lHex ? 16 : 10) + lDigit, 0x1000000);
      }
      return (lValue > 0x10FFFF ? std::string("a reference to a character beyond U+10FFFF")
                                : "a reference to the character " + CodePoint(static_cast<char32_t>(lValue)) + ", which XML 1.0 does not allow") +
             " at byte " + std::to_string(lReference);
    }
  }
  if (aError == XML_ERROR_INVALID_TOKEN || aError == XML_ERROR_UNCLOSED_TOKEN || aError == XML_ERROR_PARTIAL_CHAR) {
    std::size_t lAt = 0;
    const std::string lProblem = CharacterProblem(aDocument, std::min(aDocument.size(), aAt + 4), lAt);
    if (!lProblem.empty()) return lProblem + " at byte " + std::to_string(lAt);
  }
  return "";
}

// The DOCTYPE and the declaration are the app's own rules on top of well-formedness: a document
// type could declare entities (the lists need none, and without it only the five predefined ones
// exist), and a list is XML 1.0 in UTF-8 whatever it declares.
class ListReader {
public:
  bool mRootIsVideoList = false;  // the root element is videolist, in no namespace
  std::string mRootProblem;       // else why not
  std::string mEntryProblem;      // the first entry that could not be read
  VideoList mList;
  const std::atomic<bool>* mStop = nullptr;  // asked at each entry: the read ends when it is true

  ListReader() {
    // The encoding given here overrides any the document declares: bytes are read as UTF-8 only.
    XML_Parser lParser = XML_ParserCreate("UTF-8");
    if (lParser == nullptr) return;
    mParser = lParser;
    XML_SetUserData(lParser, this);
    XML_SetXmlDeclHandler(lParser, &ListReader::OnDeclaration);
    XML_SetStartDoctypeDeclHandler(lParser, &ListReader::OnDocumentType);
    XML_SetElementHandler(lParser, &ListReader::OnStart, &ListReader::OnEnd);
    XML_SetCdataSectionHandler(lParser, &ListReader::OnCdataStart, &ListReader::OnCdataEnd);
    XML_SetCommentHandler(lParser, &ListReader::OnComment);
    XML_SetProcessingInstructionHandler(lParser, &ListReader::OnInstruction);
  }
  ~ListReader() {
    if (mParser != nullptr) XML_ParserFree(mParser);
  }
  ListReader(const ListReader&) = delete;
  ListReader& operator=(const ListReader&) = delete;

  // Room in the parser's own buffer for a document of aSize bytes, or null.
  char* Room(std::size_t aSize) {
    if (mParser == nullptr || aSize > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
    Expect(aSize);
    mRoom = static_cast<char*>(XML_GetBuffer(mParser, static_cast<int>(aSize)));
    return mRoom;
  }

  // "" when the document is well-formed and keeps the app's rules, else why not.
  std::string Parse(std::string_view aDocument) {
    if (mParser == nullptr) return "no memory to read it";
    Expect(aDocument.size());
    // Given whole, with its end: expat reads a document given in pieces a fifth slower.
    return Parsed(aDocument, XML_Parse(mParser, aDocument.data(), static_cast<int>(aDocument.size()), XML_TRUE));
  }
  // Parse for the aLength bytes put in the Room.
  std::string ParseRoom(std::size_t aLength) {
    return Parsed(std::string_view(mRoom, aLength), XML_ParseBuffer(mParser, static_cast<int>(aLength), XML_TRUE));
  }

private:
  void Expect(std::size_t aDocumentSize) {
    // About one entry a hundred bytes as written: a hint, not a bound (and no more than the largest
    // file read would hold).
    mList.videos.reserve(std::min<std::size_t>(aDocumentSize, VideoListXml::kMaxFileBytes) / 128);
  }

  std::string Parsed(std::string_view aDocument, XML_Status aStatus) {
    XML_Parser lParser = mParser;
    std::string lProblem;
    if (aStatus != XML_STATUS_OK) {
      const XML_Error lError = XML_GetErrorCode(lParser);
      const std::size_t lAt = static_cast<std::size_t>(std::max<XML_Index>(XML_GetCurrentByteIndex(lParser), 0));
      if (lError == XML_ERROR_ABORTED && !mOwnProblem.empty()) {
        lProblem = mOwnProblem + " at byte " + std::to_string(lAt);
      } else if (lProblem = Explained(aDocument, lError, lAt); lProblem.empty()) {
        lProblem = std::string(XML_ErrorString(lError)) + " at line " + std::to_string(XML_GetCurrentLineNumber(lParser)) + ", column " +
                   std::to_string(XML_GetCurrentColumnNumber(lParser) + 1) + " (byte " + std::to_string(lAt) + ")";
      }
    }
    return lProblem;
  }

  enum class Field { None, Id, Url, Version, Size };
  static constexpr std::size_t kFieldDepth = 4;

  static ListReader& Self(void* aData) { return *static_cast<ListReader*>(aData); }

  void Stop(std::string aProblem) {
    mOwnProblem = std::move(aProblem);
    XML_StopParser(mParser, XML_FALSE);
  }

  static void XMLCALL OnDeclaration(void* aData, const XML_Char* aVersion, const XML_Char* aEncoding, int) {
    ListReader& lSelf = Self(aData);
    if (aVersion != nullptr && std::strcmp(aVersion, "1.0") != 0) {
      lSelf.Stop(std::string("the XML version \"") + aVersion + "\", where a video list is XML 1.0");
    } else if (aEncoding != nullptr && strcasecmp(aEncoding, "UTF-8") != 0) {
      lSelf.Stop(std::string("the declared encoding \"") + aEncoding + "\", where a video list is UTF-8");
    }
  }

  static void XMLCALL OnDocumentType(void* aData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    Self(aData).Stop("a document type declaration, which a video list may not have");
  }

  // The value of the element's xmlns attribute, or null when it has none.
  static const XML_Char* DefaultNamespaceDeclaration(const XML_Char** aAttributes) {
    for (const XML_Char** lAttribute = aAttributes; *lAttribute != nullptr; lAttribute += 2) {
      if (std::strcmp(lAttribute[0], "xmlns") == 0) return lAttribute[1];
    }
    return nullptr;
  }

  // An element is taken only under its plain name in no namespace; the parents it was reached
  // through are in none, so it is in none unless it declares a default namespace of its own.
  static void XMLCALL OnStart(void* aData, const XML_Char* aName, const XML_Char** aAttributes) {
    ListReader& lSelf = Self(aData);
    ++lSelf.mDepth;
    if (lSelf.mField != Field::None && lSelf.mDepth == kFieldDepth + 1) {
      lSelf.EndRun(false);
      lSelf.mFieldHasNode = true;
    }
    if (lSelf.mDepth > kFieldDepth || !lSelf.mEntryProblem.empty()) return;
    const XML_Char* lNamespace = DefaultNamespaceDeclaration(aAttributes);
    const bool lNoNamespace = lNamespace == nullptr || *lNamespace == '\0';
    switch (lSelf.mDepth) {
      case 1:
        if (std::strcmp(aName, "videolist") != 0) {
          lSelf.mRootProblem = "the root element is <" + std::string(aName) + ">, not <" + std::string(kRoot) + ">";
        } else if (!lNoNamespace) {
          lSelf.mRootProblem = "the root element <" + std::string(kRoot) + "> is in the namespace \"" + lNamespace + "\" instead of in none";
        } else {
          lSelf.mRootIsVideoList = true;
        }
        break;
      case 2: lSelf.mInVideos = lSelf.mRootIsVideoList && lNoNamespace && std::strcmp(aName, "videos") == 0; break;
      case 3:
        lSelf.mInVideo = lSelf.mInVideos && lNoNamespace && std::strcmp(aName, "video") == 0;
        if (lSelf.mStop != nullptr && lSelf.mStop->load(std::memory_order_relaxed)) {
          lSelf.Stop("the read was stopped");
          return;
        }
        if (lSelf.mInVideo) {
          lSelf.mVideo = &lSelf.mList.videos.emplace_back();
          ++lSelf.mEntry;
        }
        break;
      default:
        lSelf.mField = lSelf.mInVideo && lNoNamespace ? FieldNamed(aName) : Field::None;
        if (lSelf.mField == Field::None) break;
        lSelf.mText = lSelf.mField == Field::Id ? &lSelf.mVideo->id : lSelf.mField == Field::Url ? &lSelf.mVideo->url : &lSelf.mNumber;
        lSelf.mText->clear();  // a repeated child: the last wins
        lSelf.mFieldHasNode = false;
        lSelf.mRunStart = std::string::npos;
        // Text counts only inside a field: the line breaks between the other elements (half of the
        // character data of a list) reach no handler.
        XML_SetCharacterDataHandler(lSelf.mParser, &ListReader::OnText);
        break;
    }
  }

  static void XMLCALL OnEnd(void* aData, const XML_Char*) {
    ListReader& lSelf = Self(aData);
    if (lSelf.mDepth == kFieldDepth && lSelf.mField != Field::None) {
      lSelf.EndRun(true);
      if (lSelf.mField == Field::Version || lSelf.mField == Field::Size) lSelf.ReadNumber(lSelf.mField == Field::Version ? "version" : "size");
      lSelf.mField = Field::None;
      XML_SetCharacterDataHandler(lSelf.mParser, nullptr);
    } else if (lSelf.mDepth == 3 && lSelf.mInVideo) {
      lSelf.mInVideo = false;
    } else if (lSelf.mDepth == 2) {
      lSelf.mInVideos = false;
    }
    --lSelf.mDepth;
  }

  bool InFieldText() const { return mField != Field::None && mDepth == kFieldDepth; }

  // An element's text is its character data and CDATA sections joined, with the child elements'
  // texts left out (expat has replaced the references and read the line ends as LF). A run of
  // character data that is only whitespace counts when it is all the element holds (no text,
  // section or element before it, its end tag after it): "<url>  </url>" reads "  ", the line breaks
  // between child elements nothing.
  static void XMLCALL OnText(void* aData, const XML_Char* aText, int aLength) {
    ListReader& lSelf = Self(aData);
    if (!lSelf.InFieldText()) return;
    if (lSelf.mInCdata) {
      lSelf.mText->append(aText, static_cast<std::size_t>(aLength));
      lSelf.mFieldHasNode = true;
    } else {
      // The run goes into the text at once (one copy), and out again if it does not count.
      if (lSelf.mRunStart == std::string::npos) lSelf.mRunStart = lSelf.mText->size();
      lSelf.mText->append(aText, static_cast<std::size_t>(aLength));
    }
  }

  // The run of character data before a piece of markup ends; aEndTagFollows when that is the field's end tag.
  void EndRun(bool aEndTagFollows) {
    if (mRunStart == std::string::npos) return;
    const bool lSpaceOnly = mText->find_first_not_of(" \t\n\r", mRunStart) == std::string::npos;
    if (!lSpaceOnly || (aEndTagFollows && !mFieldHasNode)) {
      mFieldHasNode = true;
    } else {
      mText->resize(mRunStart);
    }
    mRunStart = std::string::npos;
  }

  static void XMLCALL OnCdataStart(void* aData) {
    ListReader& lSelf = Self(aData);
    if (!lSelf.InFieldText()) return;
    lSelf.EndRun(false);
    lSelf.mInCdata = true;
    lSelf.mFieldHasNode = true;
  }
  static void XMLCALL OnCdataEnd(void* aData) { Self(aData).mInCdata = false; }
  static void XMLCALL OnComment(void* aData, const XML_Char*) {
    if (Self(aData).InFieldText()) Self(aData).EndRun(false);
  }
  static void XMLCALL OnInstruction(void* aData, const XML_Char*, const XML_Char*) {
    if (Self(aData).InFieldText()) Self(aData).EndRun(false);
  }

  static Field FieldNamed(const XML_Char* aName) {
    if (std::strcmp(aName, "id") == 0) return Field::Id;
    if (std::strcmp(aName, "url") == 0) return Field::Url;
    if (std::strcmp(aName, "version") == 0) return Field::Version;
    if (std::strcmp(aName, "size") == 0) return Field::Size;
    return Field::None;
  }

  // The first entry that cannot be read ends the reading; the parse goes on, so that a document
  // that is not well-formed is refused for that.
  void ReadNumber(const char* aName) {
    std::int32_t& lOut = mField == Field::Version ? mVideo->version : mVideo->size;
    if (ParseInt32(mNumber, lOut)) return;
    mEntryProblem = "video " + std::to_string(mEntry) + ": the " + aName + " \"" + mNumber + "\" is not a 32-bit integer";
    mInVideo = mInVideos = false;
  }

  XML_Parser mParser = nullptr;
  char* mRoom = nullptr;  // the document's place in the parser's buffer
  std::string mOwnProblem;  // a rule of the app that stopped the parse
  std::size_t mDepth = 0;
  bool mInVideos = false;
  bool mInVideo = false;
  std::size_t mEntry = 0;       // the video elements read, from 1
  VideoData* mVideo = nullptr;  // the entry being read, the last of mList
  Field mField = Field::None;
  std::string* mText = nullptr;  // where the field's text goes
  bool mFieldHasNode = false;    // the field holds text, a CDATA section or an element already
  bool mInCdata = false;
  std::size_t mRunStart = std::string::npos;  // where the character data since the last piece of markup in the field starts in *mText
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

// At least WrittenSize, found without writing: the markup of an entry with the longest numbers, and
// each character of a text at its longest escape ("&amp;", "&#13;"). A list read at the start is far
// below the limit, so that writing its 100,000 entries to count them (4 ms) is needed only near it.
std::size_t WrittenSizeBound(const VideoList& aList) {
  constexpr std::size_t kLongestEscape = 5;
  static const std::size_t lPerEntry = [] {
    const VideoData lLongest{"x", "x", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
    return WrittenSize(VideoList{{lLongest, lLongest}}) - WrittenSize(VideoList{{lLongest}});
  }();
  static const std::size_t lAround = WrittenSize(VideoList{{VideoData{}}});
  std::size_t lBound = lAround + lPerEntry * aList.videos.size();
  for (const VideoData& lEntry : aList.videos) lBound += kLongestEscape * (lEntry.id.size() + lEntry.url.size());
  return lBound;
}

}  // namespace

namespace {

// What aReader read, given the parse's aProblem.
VideoListXml::ReadResult ResultOf(ListReader& aReader, const std::string& aProblem) {
  VideoListXml::ReadResult lResult;
  if (!aProblem.empty()) {
    lResult.mError = "not well-formed XML: " + aProblem;
  } else if (!aReader.mRootIsVideoList) {
    lResult.mError = aReader.mRootProblem;
  } else if (!aReader.mEntryProblem.empty()) {
    lResult.mError = aReader.mEntryProblem;
  } else {
    lResult.mOk = true;
    lResult.mList = std::move(aReader.mList);
  }
  return lResult;
}

}  // namespace

VideoListXml::ReadResult VideoListXml::Read(std::string_view aDocument) {
  // Checked and read in one pass: what a lenient parser would keep of a document that is not XML (a
  // "&#1;", bytes that are no UTF-8) would be written back into a document that no XML parser reads.
  ListReader lReader;
  return ResultOf(lReader, lReader.Parse(aDocument));
}

VideoListXml::ReadResult VideoListXml::ReadFile(const std::filesystem::path& aFile, std::uintmax_t aMaxBytes, const std::atomic<bool>* aStop) {
  ReadResult lResult;
  int lSystemError = 0;
  {
    // Read straight into the parser's buffer, which it parses in place.
    ListReader lReader;
    lReader.mStop = aStop;
    std::size_t lLength = 0;
    if (platform::Files::ReadDataFileInto(aFile, [&lReader](std::size_t aSize) { return lReader.Room(aSize); }, lLength, lResult.mError,
                                          aMaxBytes, &lSystemError, aStop)) {
      lResult = ResultOf(lReader, lReader.ParseRoom(lLength));
    }
  }
  if (lSystemError == EAGAIN) {
    // It grew while it was read (or the parser had no room for it): read whole, then parsed.
    std::string lBytes;
    lResult.mError.clear();
    if (platform::Files::ReadDataFile(aFile, lBytes, lResult.mError, aMaxBytes, &lSystemError)) lResult = Read(lBytes);
  }
  if (!lResult.mOk && !lResult.mError.empty() && lSystemError != 0) {
    // A broken link or a path through a file says what is at the list's place; anything else the
    // system reports is the device's.
    lResult.mDeviceError = lSystemError != ENOENT && lSystemError != ELOOP && lSystemError != ENOTDIR && lSystemError != ENAMETOOLONG;
    return lResult;
  }
  if (!lResult.mOk) return lResult;
  // A list read from a compact file can take more room when written indented; refused now, it is
  // kept aside whole, where written and then refused at the next start it would be lost.
  if (WrittenSizeBound(lResult.mList) <= aMaxBytes) return lResult;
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
      std::size_t lAt = 0;
      if (const std::string lProblem = CharacterProblem(*lText, lText->size(), lAt); !lProblem.empty()) {
        return "video " + std::to_string(lEntry) + ": the " + lName + " holds " + lProblem + " at byte " + std::to_string(lAt);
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
