#include "catalogue/WellFormedXml.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace app {

namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The character that starts at aText[aAt] and moves aAt past it; kNoCharacter (aAt unmoved) for
// bytes that are no UTF-8: a stray or missing continuation byte, an overlong form, a surrogate, or
// a value beyond U+10FFFF.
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

// NameStartChar and NameChar of XML 1.0 (fifth edition).
bool IsNameStart(char32_t aChar) {
  return (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z') || aChar == ':' || aChar == '_' ||
         (aChar >= 0xC0 && aChar <= 0xD6) || (aChar >= 0xD8 && aChar <= 0xF6) || (aChar >= 0xF8 && aChar <= 0x2FF) ||
         (aChar >= 0x370 && aChar <= 0x37D) || (aChar >= 0x37F && aChar <= 0x1FFF) || (aChar >= 0x200C && aChar <= 0x200D) ||
         (aChar >= 0x2070 && aChar <= 0x218F) || (aChar >= 0x2C00 && aChar <= 0x2FEF) || (aChar >= 0x3001 && aChar <= 0xD7FF) ||
         (aChar >= 0xF900 && aChar <= 0xFDCF) || (aChar >= 0xFDF0 && aChar <= 0xFFFD) || (aChar >= 0x10000 && aChar <= 0xEFFFF);
}

bool IsNameCharacter(char32_t aChar) {
  return IsNameStart(aChar) || aChar == '-' || aChar == '.' || (aChar >= '0' && aChar <= '9') || aChar == 0xB7 ||
         (aChar >= 0x300 && aChar <= 0x36F) || (aChar >= 0x203F && aChar <= 0x2040);
}

bool IsSpace(char aChar) { return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\r'; }

std::string ByteText(std::size_t aByte) { return " at byte " + std::to_string(aByte); }

std::string CodePoint(char32_t aChar) {
  char lText[16];
  std::snprintf(lText, sizeof(lText), "U+%04X", static_cast<unsigned>(aChar));
  return lText;
}

// "" when every character of aText from aFrom on is UTF-8 and allowed by XML; else what is wrong,
// with aAt at the byte where it is.
std::string CharacterProblem(std::string_view aText, std::size_t aFrom, std::size_t& aAt) {
  aAt = aFrom;
  while (aAt < aText.size()) {
    const unsigned char lByte = static_cast<unsigned char>(aText[aAt]);
    if (lByte >= 0x20 && lByte < 0x80) {  // most of a list: printable ASCII
      ++aAt;
      continue;
    }
    const std::size_t lStart = aAt;
    const char32_t lChar = NextCharacter(aText, aAt);
    if (lChar == kNoCharacter) return "bytes that are not UTF-8";
    if (!IsXmlCharacter(lChar)) {
      aAt = lStart;
      return "the character " + CodePoint(lChar) + ", which XML 1.0 does not allow";
    }
  }
  return "";
}

// A single pass over a document whose characters are known to be UTF-8 and allowed by XML, after
// the grammar of XML 1.0 without a document type declaration. Nesting is kept on a list, not on the
// call stack, so any depth is checked.
class Checker {
public:
  explicit Checker(std::string_view aText) : mText(aText) {}

  // "" or what is wrong and where.
  std::string Problem() { return Check() ? "" : mProblem + ByteText(mProblemAt); }

private:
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
  bool LooksAt(std::string_view aText) const { return mText.compare(mAt, aText.size(), aText) == 0; }
  bool Skip(std::string_view aText) {
    if (!LooksAt(aText)) return false;
    mAt += aText.size();
    return true;
  }
  bool SkipSpace() {
    const std::size_t lStart = mAt;
    while (!AtEnd() && IsSpace(mText[mAt])) ++mAt;
    return mAt > lStart;
  }
  bool Expect(std::string_view aText, const char* aWhere) {
    return Skip(aText) || Fail("expected \"" + std::string(aText) + "\" " + aWhere);
  }

  bool Name(std::string_view& aName) {
    const std::size_t lStart = mAt;
    std::size_t lAt = mAt;
    if (AtEnd() || !IsNameStart(NextCharacter(mText, lAt))) return Fail("expected a name");
    mAt = lAt;
    while (!AtEnd()) {
      const char lChar = mText[mAt];
      if ((lChar >= 'a' && lChar <= 'z') || (lChar >= 'A' && lChar <= 'Z') || (lChar >= '0' && lChar <= '9')) {
        ++mAt;
        continue;
      }
      lAt = mAt;
      if (!IsNameCharacter(NextCharacter(mText, lAt))) break;
      mAt = lAt;
    }
    aName = mText.substr(lStart, mAt - lStart);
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
    if (!Expect("=", "after the name")) return false;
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

  bool AttributeValue() {
    if (AtEnd() || (mText[mAt] != '"' && mText[mAt] != '\'')) return Fail("expected an attribute value in quotes");
    const char lQuote = mText[mAt++];
    for (;;) {
      if (AtEnd()) return Fail("an attribute value whose quote is not closed");
      const char lChar = mText[mAt];
      if (lChar == lQuote) {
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

  // At "<": a start tag with its attributes, each name once; aEmpty for "<name/>".
  bool StartTag(std::string_view& aName, bool& aEmpty) {
    ++mAt;
    if (!Name(aName)) return false;
    mAttributes.clear();
    for (;;) {
      const bool lSpace = SkipSpace();
      if (Skip("/>")) {
        aEmpty = true;
        return UniqueAttributes(aName);
      }
      if (Skip(">")) {
        aEmpty = false;
        return UniqueAttributes(aName);
      }
      if (!lSpace) return Fail("expected a space, \">\" or \"/>\" in the tag <" + std::string(aName) + ">");
      const std::size_t lStart = mAt;
      std::string_view lAttribute;
      if (!Name(lAttribute)) return false;
      mAttributes.emplace_back(lAttribute, lStart);
      if (!Equals() || !AttributeValue()) return false;
    }
  }

  // Elements have few attributes: compared pairwise; a tag with very many is sorted instead.
  bool UniqueAttributes(std::string_view aTag) {
    const std::size_t lCount = mAttributes.size();
    const std::pair<std::string_view, std::size_t>* lTwice = nullptr;
    if (lCount <= 16) {
      for (std::size_t lFirst = 0; lFirst < lCount && lTwice == nullptr; ++lFirst) {
        for (std::size_t lSecond = lFirst + 1; lSecond < lCount && lTwice == nullptr; ++lSecond) {
          if (mAttributes[lFirst].first == mAttributes[lSecond].first) lTwice = &mAttributes[lSecond];
        }
      }
    } else {
      std::sort(mAttributes.begin(), mAttributes.end());
      const auto lFound = std::adjacent_find(mAttributes.begin(), mAttributes.end(),
                                             [](const auto& aLeft, const auto& aRight) { return aLeft.first == aRight.first; });
      if (lFound != mAttributes.end()) lTwice = &*(lFound + 1);
    }
    if (lTwice == nullptr) return true;
    mAt = lTwice->second;
    return Fail("a second attribute \"" + std::string(lTwice->first) + "\" in the tag <" + std::string(aTag) + ">");
  }

  // At the "<" of the root: the root element and everything in it.
  bool Elements() {
    std::vector<std::string_view> lOpen;
    std::string_view lName;
    bool lEmpty = false;
    if (!StartTag(lName, lEmpty)) return false;
    if (lEmpty) return true;
    lOpen.push_back(lName);
    while (!lOpen.empty()) {
      if (AtEnd()) return Fail("the element <" + std::string(lOpen.back()) + "> is not closed");
      const char lChar = mText[mAt];
      if (lChar == '&') {
        if (!Reference()) return false;
      } else if (lChar != '<') {
        // Text up to the next markup or reference; of "]]>" only the "]" needs a look.
        if (lChar == ']' && LooksAt("]]>")) return Fail("\"]]>\" in text");
        const char* lText = mText.data();
        const std::size_t lSize = mText.size();
        do {
          ++mAt;
        } while (mAt < lSize && lText[mAt] != '<' && lText[mAt] != '&' && lText[mAt] != ']');
      } else if (mAt + 1 < mText.size() && mText[mAt + 1] != '/' && mText[mAt + 1] != '!' && mText[mAt + 1] != '?') {
        if (!StartTag(lName, lEmpty)) return false;
        if (!lEmpty) lOpen.push_back(lName);
      } else if (Skip("</")) {
        const std::size_t lStart = mAt;
        if (!Name(lName)) return false;
        if (lName != lOpen.back()) {
          mAt = lStart;
          return Fail("</" + std::string(lName) + "> where <" + std::string(lOpen.back()) + "> is open");
        }
        SkipSpace();
        if (!Expect(">", "at the end of an end tag")) return false;
        lOpen.pop_back();
      } else if (Skip("<!--")) {
        if (!Comment()) return false;
      } else if (Skip("<![CDATA[")) {
        const std::size_t lEnd = mText.find("]]>", mAt);
        if (lEnd == std::string_view::npos) {
          mAt = mText.size();
          return Fail("a CDATA section that is not closed");
        }
        mAt = lEnd + 3;
      } else if (LooksAt("<?")) {
        if (!Instruction()) return false;
      } else if (LooksAt("<!")) {
        return Fail("markup \"<!\" that is neither a comment nor a CDATA section");
      } else {
        if (!StartTag(lName, lEmpty)) return false;
        if (!lEmpty) lOpen.push_back(lName);
      }
    }
    return true;
  }

  std::string_view mText;
  std::size_t mAt = 0;
  std::string mProblem;
  std::size_t mProblemAt = 0;
  std::vector<std::pair<std::string_view, std::size_t>> mAttributes;  // of the tag being read, with where
};

}  // namespace

std::string WellFormedXml::Problem(std::string_view aDocument) { return Checker(aDocument).Problem(); }

std::string WellFormedXml::TextProblem(std::string_view aText) {
  std::size_t lAt = 0;
  const std::string lProblem = CharacterProblem(aText, 0, lAt);
  return lProblem.empty() ? "" : lProblem + ByteText(lAt);
}

}  // namespace app
