/*
 * Decodes and encodes UTF-8 and tells which code points XML allows in text and in names.
 * CharacterProblem passes plain ASCII quickly and hands each other byte to NextCharacter, whose
 * result IsXmlCharacter then judges. ReferencedCharacter turns a reference that has already been
 * checked into its code point, which AppendUtf8 can write as bytes. Nothing is kept between calls:
 * the position in the text travels through the caller's index.
 */
#include "catalogue/XmlScanner.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace app::xml {

// The first byte is read without a bounds check, so aAt must be below aText.size().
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
    // A byte from 0x80 to 0xBF can only continue a character, and one from 0xF8 up starts none.
    return kNoCharacter;
  }
  // Must come before the loop, which would otherwise read past the end: a lone 0xC3 as last byte
  // leaves 1 byte where 2 are needed.
  if (aText.size() - aAt < lLength) return kNoCharacter;
  for (std::size_t lIndex = 1; lIndex < lLength; ++lIndex) {
    const unsigned char lNext = lByte(aAt + lIndex);
    if ((lNext & 0xC0) != 0x80) return kNoCharacter;
    lValue = (lValue << 6) | (lNext & 0x3F);
  }
  // The bits alone do not show an overlong form: C0 AF decodes to 0x2F, which is below the 0x80
  // that two bytes must reach. aAt moves only after this test, so a failure leaves it at the first
  // byte.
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

std::string CodePoint(char32_t aChar) {
  // Enough for "U+", the eight hex digits a 32-bit value can need, and the closing zero.
  char lText[16];
  std::snprintf(lText, sizeof(lText), "U+%04X", static_cast<unsigned>(aChar));
  return lText;
}

std::string CharacterProblem(std::string_view aText, std::size_t aFrom, std::size_t& aAt) {
  const char* const lText = aText.data();
  const std::size_t lSize = aText.size();
  std::size_t lAt = aFrom;  // counted here: stored through aAt, it would be written at every byte
  while (lAt < lSize) {
    // Most of a list is printable ASCII, tabs and line ends: skipped sixteen bytes at a time.
    if constexpr (detail::kVectors) {
      while (lSize - lAt >= 16) {
        const detail::Bytes16 lBytes = detail::Load16(lText + lAt);
        const auto lOther = (lBytes >= 0x80) | ((lBytes < 0x20) & (lBytes != '\t') & (lBytes != '\n') & (lBytes != '\r'));
        const std::size_t lFirst = detail::FirstSet(lOther);
        // FirstSet gives 16 for a block with nothing to look at, so the loop goes on; a 0xC3 in
        // the sixth byte gives 5, and the code below takes over at that byte.
        lAt += lFirst;
        if (lFirst < 16) break;
      }
      // Text whose length is a multiple of 16 can be used up here, and the read below would then
      // be past its end.
      if (lAt == lSize) break;
    }
    const auto lByte = static_cast<unsigned char>(lText[lAt]);
    // Reached for the last bytes, fewer than 16, or for all of them where there are no vectors.
    if ((lByte >= 0x20 && lByte < 0x80) || lByte == '\n' || lByte == '\t' || lByte == '\r') {
      ++lAt;
      continue;
    }
    const std::size_t lStart = lAt;
    const char32_t lChar = NextCharacter(aText, lAt);
    if (lChar == kNoCharacter) {
      aAt = lAt;
      return "bytes that are not UTF-8";
    }
    if (!IsXmlCharacter(lChar)) {
      // NextCharacter has already moved lAt past the character, so its start is reported; after
      // undecodable bytes lAt has not moved.
      aAt = lStart;
      return "the character " + CodePoint(lChar) + ", which XML 1.0 does not allow";
    }
  }
  aAt = lAt;
  return "";
}

// The ranges choose the shortest form, the only one NextCharacter accepts: U+20AC is below 0x10000
// and becomes E2 82 AC. aChar itself is not checked.
void AppendUtf8(std::string& aOut, char32_t aChar) {
  if (aChar < 0x80) {
    aOut.push_back(static_cast<char>(aChar));
  } else if (aChar < 0x800) {
    aOut.push_back(static_cast<char>(0xC0 | (aChar >> 6)));
    aOut.push_back(static_cast<char>(0x80 | (aChar & 0x3F)));
  } else if (aChar < 0x10000) {
    aOut.push_back(static_cast<char>(0xE0 | (aChar >> 12)));
    aOut.push_back(static_cast<char>(0x80 | ((aChar >> 6) & 0x3F)));
    aOut.push_back(static_cast<char>(0x80 | (aChar & 0x3F)));
  } else {
    aOut.push_back(static_cast<char>(0xF0 | (aChar >> 18)));
    aOut.push_back(static_cast<char>(0x80 | ((aChar >> 12) & 0x3F)));
    aOut.push_back(static_cast<char>(0x80 | ((aChar >> 6) & 0x3F)));
    aOut.push_back(static_cast<char>(0x80 | (aChar & 0x3F)));
  }
}

char32_t ReferencedCharacter(std::string_view aReference) {
  if (aReference == "lt") return '<';
  if (aReference == "gt") return '>';
  if (aReference == "amp") return '&';
  if (aReference == "apos") return '\'';
  if (aReference == "quot") return '"';
  // Anything but the five names is taken for a number: digits start after "#", or after "#x" in
  // "#x41".
  const bool lHex = aReference.size() > 1 && aReference[1] == 'x';
  char32_t lValue = 0;
  for (const char lChar : aReference.substr(lHex ? 2 : 1)) {
    // Digits sort below letters in ASCII, and setting 0x20 makes a letter lower case, so "F" and
    // "f" both give 15. "#x41" adds up to 4 * 16 + 1 = 65, "A".
    const char32_t lDigit = lChar <= '9' ? static_cast<char32_t>(lChar - '0')
                                         : static_cast<char32_t>((lChar | 0x20) - 'a' + 10);
    lValue = lValue * (lHex ? 16 : 10) + lDigit;
  }
  return lValue;
}

}  // namespace app::xml
