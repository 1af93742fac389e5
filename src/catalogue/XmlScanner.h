#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app::xml {

// The characters of XML 1.0 in UTF-8.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;
// The character that starts at aText[aAt] and moves aAt past it; kNoCharacter (aAt unmoved) for
// bytes that are no UTF-8: a stray or missing continuation byte, an overlong form, a surrogate, or
// a value beyond U+10FFFF.
char32_t NextCharacter(std::string_view aText, std::size_t& aAt);
// Char, NameStartChar and NameChar of XML 1.0 (fifth edition).
bool IsXmlCharacter(char32_t aChar);
bool IsNameStart(char32_t aChar);
bool IsNameCharacter(char32_t aChar);
inline bool IsSpace(char aChar) { return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\r'; }
// "U+0041".
std::string CodePoint(char32_t aChar);
// "" when every character of aText from aFrom on is UTF-8 and allowed by XML; else what is wrong,
// with aAt at the byte where it is.
std::string CharacterProblem(std::string_view aText, std::size_t aFrom, std::size_t& aAt);
// Appends the UTF-8 of aChar.
void AppendUtf8(std::string& aOut, char32_t aChar);
// The character of a reference that Scanner has found well-formed: aReference is the text between
// "&" and ";" ("amp", "#65", "#x41").
char32_t ReferencedCharacter(std::string_view aReference);

// One attribute of a start tag: its name, its value as written (between the quotes, references not
// replaced) and the byte where its name starts.
struct Attribute {
  std::string_view mName;
  std::string_view mValue;
  std::size_t mAt = 0;
};

// What a scan tells of the document's content, in document order; Scanner<Handler> calls these as
// it reads. A handler that wants nothing is NoHandler, and the scan is then a check only.
struct NoHandler {
  // A start tag (or an empty-element tag, which EndElement follows at once).
  void StartElement(std::string_view /*aName*/, const std::vector<Attribute>& /*aAttributes*/) {}
  void EndElement() {}
  // True when the text inside the element now open is wanted: Text and CData are then called.
  bool WantsText() const { return false; }
  // A run of character data between two pieces of markup, as written (references and line ends not
  // replaced); aPlain when it holds neither a reference nor a carriage return; aEndTagFollows when
  // the markup after it is an end tag.
  void Text(std::string_view /*aRun*/, bool /*aPlain*/, bool /*aEndTagFollows*/) {}
  // The text of a CDATA section, as written.
  void CData(std::string_view /*aText*/) {}
};

namespace detail {
// Bytes of ASCII that may start a name, and that may be in one.
constexpr bool IsAsciiNameStart(unsigned char aByte) {
  return (aByte >= 'a' && aByte <= 'z') || (aByte >= 'A' && aByte <= 'Z') || aByte == ':' || aByte == '_';
}
constexpr bool IsAsciiNameByte(unsigned char aByte) {
  return IsAsciiNameStart(aByte) || (aByte >= '0' && aByte <= '9') || aByte == '-' || aByte == '.';
}
struct Tables {
  bool mNameByte[256] = {};  // ASCII bytes of a name
  constexpr Tables() {
    for (int lByte = 0; lByte < 256; ++lByte) mNameByte[lByte] = IsAsciiNameByte(static_cast<unsigned char>(lByte));
  }
};

// Sixteen bytes at a time in the compiler's vectors (SSE2 on x86-64, NEON on ARM); the masks are read
// with the first byte lowest, so only where bytes are stored so (elsewhere, byte by byte).
constexpr bool kVectors = std::endian::native == std::endian::little;
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

inline Bytes16 Load16(const char* aText) {
  Bytes16 lBytes;
  std::memcpy(&lBytes, aText, sizeof lBytes);
  return lBytes;
}

// One bit for each byte of a mask of 0x00 and 0xFF bytes, the first byte lowest.
template <typename Mask>
std::uint32_t BitsOf(const Mask& aMask) {
#if defined(__SSE2__)
  return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<const __m128i&>(aMask)));
#else
  std::uint64_t lWords[2];
  std::memcpy(lWords, &aMask, sizeof lWords);
  // The top bit of each byte moved to the top byte, byte 0's lowest.
  const auto lPack = [](std::uint64_t aWord) {
    return static_cast<std::uint32_t>(((aWord & 0x8080808080808080u) * 0x0002040810204081u) >> 56);
  };
  return lPack(lWords[0]) | (lPack(lWords[1]) << 8);
#endif
}

// 16 when no byte of aMask is set, else the first that is.
template <typename Mask>
std::size_t FirstSet(const Mask& aMask) {
  const std::uint32_t lBits = BitsOf(aMask);
  return lBits == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(lBits));
}

// Where the runs of character data of a document need a look: at "<", "&", "]" and carriage
// returns. Found 64 bytes at a time, as a word of one bit a byte, so that the many short runs of a
// list (the line breaks and indentation between its tags) cost a few instructions each.
class TextStops {
public:
  TextStops(const char* aText, std::size_t aSize) : mText(aText), mSize(aSize) {}

  // The first stop at aAt or after it, or the size of the text.
  std::size_t Next(std::size_t aAt) {
    const std::size_t lBlock = aAt & ~std::size_t{63};
    if (lBlock != mBlock) {
      mBlock = lBlock;
      mMask = MaskAt(lBlock);
    }
    std::uint64_t lMask = mMask & (~std::uint64_t{0} << (aAt & 63));
    while (lMask == 0) {
      mBlock += 64;
      if (mBlock >= mSize) return mSize;
      lMask = mMask = MaskAt(mBlock);
    }
    return mBlock + static_cast<std::size_t>(std::countr_zero(lMask));
  }

private:
  static bool IsStop(char aChar) { return aChar == '<' || aChar == '&' || aChar == ']' || aChar == '\r'; }

  std::uint64_t MaskAt(std::size_t aBlock) const {
    std::uint64_t lMask = 0;
    if (kVectors && mSize - aBlock >= 64) {
      for (std::size_t lPart = 0; lPart < 4; ++lPart) {
        const Bytes16 lBytes = Load16(mText + aBlock + 16 * lPart);
        const std::uint64_t lBits = BitsOf((lBytes == '<') | (lBytes == '&') | (lBytes == ']') | (lBytes == '\r'));
        lMask |= lBits << (16 * lPart);
      }
      return lMask;
    }
    const std::size_t lEnd = std::min(mSize, aBlock + 64);
    for (std::size_t lAt = aBlock; lAt < lEnd; ++lAt) {
      if (IsStop(mText[lAt])) lMask |= std::uint64_t{1} << (lAt - aBlock);
    }
    return lMask;
  }

  const char* mText;
  std::size_t mSize;
  std::size_t mBlock = ~std::size_t{0};  // the block whose mask is kept
  std::uint64_t mMask = 0;
};

}  // namespace detail

// A single pass over a document after the grammar of XML 1.0 in UTF-8 without a document type
// declaration: the characters are checked first (all of them, so that a character that is not
// allowed is what a document is refused for, wherever the markup goes wrong), then the markup, and
// the content goes to the handler on the way. Nesting is kept on a list, not on the call stack, so
// any depth is checked. The handler may have been told of content before the scan fails: what it
// made of a document is used only when Problem() is "".
template <class Handler>
class Scanner {
public:
  Scanner(std::string_view aText, Handler& aHandler) : mText(aText), mHandler(aHandler), mStops(aText.data(), aText.size()) {}

  // "" when the document is well-formed, else what is wrong and at which byte.
  std::string Problem() { return Check() ? "" : mProblem + " at byte " + std::to_string(mProblemAt); }

private:
  static constexpr detail::Tables kTables{};

  bool Check() {
    Skip("\xEF\xBB\xBF");  // the byte-order mark, allowed before the declaration only
    std::size_t lAt = 0;
    if (std::string lProblem = CharacterProblem(mText, mAt, lAt); !lProblem.empty()) {
      mAt = lAt;
      return Fail(std::move(lProblem));
    }
    if (LooksAt("<?xml") && mText.size() > mAt + 5 && IsSpace(mText[mAt + 5])) {
      mAt += 5;
      if (!Declaration()) return false;
    }
    if (!Miscellaneous()) return false;
    if (AtEnd()) return Fail("no root element");
    if (LooksAt("<!DOCTYPE")) return Fail("a document type declaration, which a video list may not have");
    if (!LooksAt("<")) return Fail("text before the root element");
    if (!Elements() || !Miscellaneous()) return false;
    if (AtEnd()) return true;
    return Fail(LooksAt("<") && !LooksAt("<!") ? "more than one root element" : "text after the root element");
  }

  bool Fail(std::string aProblem) {
    mProblem = std::move(aProblem);
    mProblemAt = mAt;
    return false;
  }
  bool AtEnd() const { return mAt >= mText.size(); }
  bool LooksAt(std::string_view aText) const {
    return mText.size() - mAt >= aText.size() && mText.substr(mAt, aText.size()) == aText;
  }
  bool LooksAt(char aChar) const { return mAt < mText.size() && mText[mAt] == aChar; }
  bool Skip(char aChar) {
    if (!LooksAt(aChar)) return false;
    ++mAt;
    return true;
  }
  bool Skip(std::string_view aText) {
    if (!LooksAt(aText)) return false;
    mAt += aText.size();
    return true;
  }
  // (The loops over bytes count in a local: stored through a pointer to char, mAt would be
  // written back at every byte.)
  bool SkipSpace() {
    const std::size_t lStart = mAt;
    std::size_t lAt = mAt;
    while (lAt < mText.size() && IsSpace(mText[lAt])) ++lAt;
    mAt = lAt;
    return lAt > lStart;
  }
  bool Expect(std::string_view aText, const char* aWhere) {
    return Skip(aText) || Fail("expected \"" + std::string(aText) + "\" " + aWhere);
  }

  bool Name(std::string_view& aName) {
    const std::size_t lStart = mAt;
    if (!SkipName()) return false;
    aName = mText.substr(lStart, mAt - lStart);
    return true;
  }

  // Past the name at mAt (false when there is none).
  bool SkipName() {
    if (!AtEnd() && detail::IsAsciiNameStart(static_cast<unsigned char>(mText[mAt]))) {
      ++mAt;
    } else {
      std::size_t lAt = mAt;
      if (AtEnd() || !IsNameStart(NextCharacter(mText, lAt))) return Fail("expected a name");
      mAt = lAt;
    }
    const char* const lText = mText.data();
    const std::size_t lSize = mText.size();
    std::size_t lAt = mAt;
    while (lAt < lSize) {
      const auto lByte = static_cast<unsigned char>(lText[lAt]);
      if (kTables.mNameByte[lByte]) {
        ++lAt;
        continue;
      }
      if (lByte < 0x80) break;
      std::size_t lNext = lAt;
      if (!IsNameCharacter(NextCharacter(mText, lNext))) break;
      lAt = lNext;
    }
    mAt = lAt;
    return true;
  }

  // After "<?xml" and a space: VersionInfo EncodingDecl? SDDecl? S? "?>".
  bool Declaration() {
    SkipSpace();
    std::string_view lValue;
    if (!Expect("version", "in the XML declaration") || !Equals() || !Quoted(lValue)) return false;
    if (lValue.size() < 3 || !lValue.starts_with("1.") || lValue.substr(2).find_first_not_of("0123456789") != std::string_view::npos) {
      return Fail("the XML version \"" + std::string(lValue) + "\" is not 1.x");
    }
    bool lSpace = SkipSpace();
    if (lSpace && Skip("encoding")) {
      if (!Equals() || !Quoted(lValue)) return false;
      std::string lName(lValue);
      for (char& lChar : lName) lChar = static_cast<char>(lChar >= 'A' && lChar <= 'Z' ? lChar - 'A' + 'a' : lChar);
      if (lName != "utf-8") return Fail("the declared encoding \"" + std::string(lValue) + "\", where a video list is UTF-8");
      lSpace = SkipSpace();
    }
    if (lSpace && Skip("standalone")) {
      if (!Equals() || !Quoted(lValue)) return false;
      if (lValue != "yes" && lValue != "no") return Fail("standalone=\"" + std::string(lValue) + "\", neither yes nor no");
      SkipSpace();
    }
    return Expect("?>", "at the end of the XML declaration");
  }

  bool Equals() {
    SkipSpace();
    if (!Skip('=') && !Fail("expected \"=\" after the name")) return false;
    SkipSpace();
    return true;
  }

  // A value of the declaration in quotes (no references there).
  bool Quoted(std::string_view& aValue) {
    if (AtEnd() || (mText[mAt] != '"' && mText[mAt] != '\'')) return Fail("expected a value in quotes");
    const char lQuote = mText[mAt++];
    const std::size_t lEnd = mText.find(lQuote, mAt);
    if (lEnd == std::string_view::npos) return Fail("a value whose quote is not closed");
    aValue = mText.substr(mAt, lEnd - mAt);
    mAt = lEnd + 1;
    return true;
  }

  // Misc*: comments, processing instructions and spaces.
  bool Miscellaneous() {
    for (;;) {
      SkipSpace();
      if (Skip("<!--")) {
        if (!Comment()) return false;
      } else if (LooksAt("<?")) {
        if (!Instruction()) return false;
      } else {
        return true;
      }
    }
  }

  // After "<!--": no "--" inside, "-->" at the end.
  bool Comment() {
    const std::size_t lDashes = mText.find("--", mAt);
    if (lDashes == std::string_view::npos) {
      mAt = mText.size();
      return Fail("a comment that is not closed");
    }
    mAt = lDashes;
    return Skip("-->") || Fail("\"--\" inside a comment");
  }

  // At "<?": a processing instruction, whose target is not "xml" in any case.
  bool Instruction() {
    mAt += 2;
    std::string_view lTarget;
    if (!Name(lTarget)) return false;
    if (lTarget.size() == 3 && (lTarget[0] | 0x20) == 'x' && (lTarget[1] | 0x20) == 'm' && (lTarget[2] | 0x20) == 'l') {
      return Fail("an XML declaration that is not at the start of the document");
    }
    if (Skip("?>")) return true;
    if (!SkipSpace()) return Fail("expected a space or \"?>\" after the target of a processing instruction");
    const std::size_t lEnd = mText.find("?>", mAt);
    if (lEnd == std::string_view::npos) {
      mAt = mText.size();
      return Fail("a processing instruction that is not closed");
    }
    mAt = lEnd + 2;
    return true;
  }

  // At "&": one of the five predefined entities or a character reference to a character XML allows.
  bool Reference() {
    const std::size_t lStart = mAt++;
    if (Skip("#")) {
      const bool lHex = Skip("x");
      const std::size_t lDigits = mAt;
      std::uint32_t lValue = 0;
      while (!AtEnd() && mText[mAt] != ';') {
        const char lChar = mText[mAt];
        int lDigit = -1;
        if (lChar >= '0' && lChar <= '9') {
          lDigit = lChar - '0';
        } else if (lHex && lChar >= 'a' && lChar <= 'f') {
          lDigit = lChar - 'a' + 10;
        } else if (lHex && lChar >= 'A' && lChar <= 'F') {
          lDigit = lChar - 'A' + 10;
        }
        if (lDigit < 0) return Fail("a character reference with a character that is no digit");
        lValue = lValue * (lHex ? 16 : 10) + static_cast<std::uint32_t>(lDigit);
        if (lValue > 0x10FFFF) return Fail("a character reference beyond U+10FFFF");
        ++mAt;
      }
      if (mAt == lDigits) return Fail("a character reference without digits");
      if (!Expect(";", "at the end of a character reference")) return false;
      if (!IsXmlCharacter(lValue)) {
        mAt = lStart;
        return Fail("a reference to the character " + CodePoint(lValue) + ", which XML 1.0 does not allow");
      }
      return true;
    }
    std::string_view lName;
    if (!Name(lName) || !LooksAt(";")) {
      mAt = lStart;
      return Fail("a \"&\" that starts no reference");
    }
    ++mAt;
    if (lName != "lt" && lName != "gt" && lName != "amp" && lName != "apos" && lName != "quot") {
      mAt = lStart;
      return Fail("the entity \"&" + std::string(lName) + ";\", which is not defined");
    }
    return true;
  }

  bool AttributeValue(std::string_view& aValue) {
    if (AtEnd() || (mText[mAt] != '"' && mText[mAt] != '\'')) return Fail("expected an attribute value in quotes");
    const char lQuote = mText[mAt++];
    const std::size_t lStart = mAt;
    for (;;) {
      if (AtEnd()) return Fail("an attribute value whose quote is not closed");
      const char lChar = mText[mAt];
      if (lChar == lQuote) {
        aValue = mText.substr(lStart, mAt - lStart);
        ++mAt;
        return true;
      }
      if (lChar == '<') return Fail("a \"<\" in an attribute value");
      if (lChar == '&') {
        if (!Reference()) return false;
      } else {
        ++mAt;
      }
    }
  }

  // At "<": a start tag with its attributes, each name once. The handler is told of the element
  // once the tag is whole; an element with content goes on the list of open ones (an empty one,
  // "<name/>", ends at once).
  bool StartTag() {
    const std::size_t lStart = ++mAt;
    if (!SkipName()) return false;
    // (A local made here: a name stored for the caller and loaded whole at once would wait.)
    const std::string_view lName = mText.substr(lStart, mAt - lStart);
    mAttributes.clear();
    for (;;) {
      const bool lSpace = SkipSpace();
      if (LooksAt('/') && mText.size() - mAt >= 2 && mText[mAt + 1] == '>') {
        mAt += 2;
        if (!Started(lName)) return false;
        mHandler.EndElement();
        return true;
      }
      if (Skip('>')) {
        if (!Started(lName)) return false;
        mOpen.push_back(lName);
        return true;
      }
      if (!lSpace) return Fail("expected a space, \">\" or \"/>\" in the tag <" + std::string(lName) + ">");
      Attribute lAttribute;
      lAttribute.mAt = mAt;
      if (!Name(lAttribute.mName)) return false;
      if (!Equals() || !AttributeValue(lAttribute.mValue)) return false;
      mAttributes.push_back(lAttribute);
    }
  }

  bool Started(std::string_view aName) {
    if (mAttributes.size() > 1 && !UniqueAttributes(aName)) return false;
    mHandler.StartElement(aName, mAttributes);
    return true;
  }

  // Elements have few attributes: compared pairwise; a tag with very many is sorted instead.
  bool UniqueAttributes(std::string_view aTag) {
    const std::size_t lCount = mAttributes.size();
    const Attribute* lTwice = nullptr;
    if (lCount <= 16) {
      for (std::size_t lFirst = 0; lFirst < lCount && lTwice == nullptr; ++lFirst) {
        for (std::size_t lSecond = lFirst + 1; lSecond < lCount && lTwice == nullptr; ++lSecond) {
          if (mAttributes[lFirst].mName == mAttributes[lSecond].mName) lTwice = &mAttributes[lSecond];
        }
      }
    } else {
      std::sort(mAttributes.begin(), mAttributes.end(), [](const Attribute& aLeft, const Attribute& aRight) {
        return aLeft.mName != aRight.mName ? aLeft.mName < aRight.mName : aLeft.mAt < aRight.mAt;
      });
      const auto lFound = std::adjacent_find(mAttributes.begin(), mAttributes.end(),
                                             [](const Attribute& aLeft, const Attribute& aRight) { return aLeft.mName == aRight.mName; });
      if (lFound != mAttributes.end()) lTwice = &*(lFound + 1);
    }
    if (lTwice == nullptr) return true;
    mAt = lTwice->mAt;
    return Fail("a second attribute \"" + std::string(lTwice->mName) + "\" in the tag <" + std::string(aTag) + ">");
  }

  // After "</": the name of the element open last, spaces, ">".
  bool EndTag(std::string_view aOpen) {
    const std::size_t lStart = mAt;
    const std::size_t lSize = mText.size();
    // The name as it should be, when it cannot go on (an ASCII byte that is no name byte after it).
    if (lSize - mAt > aOpen.size()) {
      std::size_t lSame = 0;  // names are short: compared here rather than by a call
      while (lSame < aOpen.size() && mText[mAt + lSame] == aOpen[lSame]) ++lSame;
      const auto lAfter = static_cast<unsigned char>(mText[mAt + lSame]);
      if (lSame == aOpen.size() && lAfter < 0x80 && !kTables.mNameByte[lAfter]) mAt += lSame;
    }
    if (mAt == lStart) {
      std::string_view lName;
      if (!Name(lName)) return false;
      if (lName != aOpen) {
        mAt = lStart;
        return Fail("</" + std::string(lName) + "> where <" + std::string(aOpen) + "> is open");
      }
    }
    SkipSpace();
    return Skip('>') || Fail("expected \">\" at the end of an end tag");
  }

  // From a byte of character data to the next "<" (or the end): references checked, no "]]>";
  // aPlain when it holds neither a reference nor a carriage return.
  bool CharacterData(bool& aPlain) {
    const char* const lText = mText.data();
    const std::size_t lSize = mText.size();
    std::size_t lAt = mAt;
    aPlain = true;
    for (;;) {
      lAt = mStops.Next(lAt);
      mAt = lAt;
      if (lAt == lSize || lText[lAt] == '<') return true;
      if (lText[lAt] == '&') {
        aPlain = false;
        if (!Reference()) return false;
        lAt = mAt;
      } else if (lText[lAt] == ']' && LooksAt("]]>")) {
        return Fail("\"]]>\" in text");
      } else {
        aPlain = aPlain && lText[lAt] != '\r';
        ++lAt;
      }
    }
  }

  // At the "<" of the root: the root element and everything in it.
  bool Elements() {
    mOpen.clear();
    if (!StartTag()) return false;
    while (!mOpen.empty()) {
      if (AtEnd()) return Fail("the element <" + std::string(mOpen.back()) + "> is not closed");
      if (mText[mAt] != '<') {
        const std::size_t lStart = mAt;
        bool lPlain = true;
        if (!CharacterData(lPlain)) return false;
        if (mHandler.WantsText()) {
          mHandler.Text(mText.substr(lStart, mAt - lStart), lPlain, mText.size() - mAt >= 2 && mText[mAt + 1] == '/');
        }
        continue;
      }
      const char lNext = mText.size() - mAt >= 2 ? mText[mAt + 1] : '\0';
      if (lNext != '\0' && lNext != '/' && lNext != '!' && lNext != '?') {
        if (!StartTag()) return false;
      } else if (lNext == '/') {
        mAt += 2;
        if (!EndTag(mOpen.back())) return false;
        mOpen.pop_back();
        mHandler.EndElement();
      } else if (Skip("<!--")) {
        if (!Comment()) return false;
      } else if (Skip("<![CDATA[")) {
        const std::size_t lEnd = mText.find("]]>", mAt);
        if (lEnd == std::string_view::npos) {
          mAt = mText.size();
          return Fail("a CDATA section that is not closed");
        }
        if (mHandler.WantsText()) mHandler.CData(mText.substr(mAt, lEnd - mAt));
        mAt = lEnd + 3;
      } else if (LooksAt("<?")) {
        if (!Instruction()) return false;
      } else if (LooksAt("<!")) {
        return Fail("markup \"<!\" that is neither a comment nor a CDATA section");
      } else {
        if (!StartTag()) return false;  // "<" at the very end: no name
      }
    }
    return true;
  }

  std::string_view mText;
  Handler& mHandler;
  std::size_t mAt = 0;
  std::string mProblem;
  std::size_t mProblemAt = 0;
  std::vector<Attribute> mAttributes;  // of the tag being read
  std::vector<std::string_view> mOpen;  // the names of the open elements, the innermost last
  detail::TextStops mStops;
};

}  // namespace app::xml
