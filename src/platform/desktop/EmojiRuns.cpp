/*
 * Works in three steps: a byte scan that lets most plain text skip the rest, a decoding into code
 * points that remember their byte offsets, and one forward pass that decides at each code point
 * whether a picture starts there and how far it reaches. Runs are cut from the original bytes by
 * those offsets, not encoded again, so joining the runs gives back the input, bad bytes included.
 * Neighbouring plain pieces are merged into one run, while each emoji keeps a run of its own.
 */
#include "platform/desktop/EmojiRuns.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {
namespace {

constexpr char32_t kTextSelector = 0xFE0E;
constexpr char32_t kEmojiSelector = 0xFE0F;
constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kKeycap = 0x20E3;
constexpr char32_t kBlackFlag = 0x1F3F4;

// Emoji_Presentation below U+1F000 (Unicode 15): shown as pictures without a selector.
constexpr std::array<std::pair<char32_t, char32_t>, 33> kPresentedBelowPlane1 = {{
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653},
    {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE},
    {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705},
    {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
}};

// Both ends of a range count: 0x2615 matches {0x2614, 0x2615}, 0x2616 does not. The wide range
// also covers regional indicators and skin tones, so SplitEmoji has to test for indicators before
// it asks here.
bool IsPresentedAsEmoji(char32_t aCode) {
  if (aCode >= 0x1F000 && aCode <= 0x1FAFF) return true;
  return std::any_of(kPresentedBelowPlane1.begin(), kPresentedBelowPlane1.end(),
                     [&](const auto& aRange) { return aCode >= aRange.first && aCode <= aRange.second; });
}

bool IsRegionalIndicator(char32_t aCode) { return aCode >= 0x1F1E6 && aCode <= 0x1F1FF; }
bool IsSkinTone(char32_t aCode) { return aCode >= 0x1F3FB && aCode <= 0x1F3FF; }
// The last value, 0xE007F, is the tag that closes a flag's letters, so it stays in the flag's run.
bool IsTag(char32_t aCode) { return aCode >= 0xE0020 && aCode <= 0xE007F; }
bool IsKeycapBase(char32_t aCode) { return (aCode >= '0' && aCode <= '9') || aCode == '#' || aCode == '*'; }

// The code points of a text with where each starts; a byte that starts no valid sequence is one
// code point of its own (U+FFFD), so that bad input is passed on as it came.
struct CodePoint {
  char32_t mCode;
  // Byte offset into the text. A run ends where the next code point starts, so offsets must rise
  // without gaps.
  std::size_t mStart;
};

// Walks the bytes once. The cut-off input 41 E2 98 gives 'A' at 0, then U+FFFD at 1 and again at
// 2.
std::vector<CodePoint> Decode(std::string_view aText) {
  std::vector<CodePoint> lPoints;
  std::size_t lIndex = 0;
  while (lIndex < aText.size()) {
    const auto lLead = static_cast<unsigned char>(aText[lIndex]);
    // The top bits of the lead byte give the length: 0xE2 >> 4 is 0xE, so three bytes. A
    // continuation byte in lead position gets 0 and counts as invalid.
    const int lLength = lLead < 0x80 ? 1 : (lLead >> 5) == 0x6 ? 2 : (lLead >> 4) == 0xE ? 3 : (lLead >> 3) == 0x1E ? 4 : 0;
    // Keeps the lead's payload bits; the loop adds six per following byte. E2 98 95 goes 0x2,
    // 0x98, 0x2615.
    char32_t lCode = lLength == 1 ? lLead : lLength == 2 ? (lLead & 0x1F) : lLength == 3 ? (lLead & 0x0F) : (lLead & 0x07);
    // Checked before the loop reads ahead, so a sequence cut off by the end of the text is not
    // read past it.
    bool lValid = lLength > 0 && lIndex + static_cast<std::size_t>(lLength) <= aText.size();
    for (int lByte = 1; lValid && lByte < lLength; ++lByte) {
      const auto lNext = static_cast<unsigned char>(aText[lIndex + static_cast<std::size_t>(lByte)]);
      lValid = (lNext & 0xC0) == 0x80;
      lCode = (lCode << 6) | (lNext & 0x3F);
    }
    if (!lValid) {
      lPoints.push_back({0xFFFD, lIndex});
      // Steps over one byte, not the whole expected length, so a good character right after a
      // broken lead is still found: E2 41 gives U+FFFD and then 'A'.
      ++lIndex;
      continue;
    }
    lPoints.push_back({lCode, lIndex});
    lIndex += static_cast<std::size_t>(lLength);
  }
  return lPoints;
}

}  // namespace

// True is just a maybe, since an en dash (E2 80 93) passes too. Continuation bytes end at 0xBF and
// cannot trigger it. The cast matters where char is signed: 0xE2 would compare as negative.
bool MayHoldEmoji(std::string_view aText) {
  // U+2000 and above take three or more bytes, led by 0xE2 or higher.
  return std::any_of(aText.begin(), aText.end(), [](char aByte) { return static_cast<unsigned char>(aByte) >= 0xE2; });
}

std::vector<TextRun> SplitEmoji(std::string_view aText, const std::function<bool(char32_t)>& aFallback) {
  std::vector<TextRun> lRuns;
  if (!MayHoldEmoji(aText)) {
    // Empty text gives no runs rather than one empty run.
    if (!aText.empty()) lRuns.push_back({std::string(aText), false});
    return lRuns;
  }
  const std::vector<CodePoint> lPoints = Decode(aText);
  // Past the end this reads 0, which matches no selector, mark or joiner, so looking ahead needs
  // no bounds checks.
  auto lCodeAt = [&](std::size_t aIndex) { return aIndex < lPoints.size() ? lPoints[aIndex].mCode : char32_t{0}; };
  // Past the end this is the text's size, which lets the last run reach the final byte.
  auto lStartOf = [&](std::size_t aIndex) { return aIndex < lPoints.size() ? lPoints[aIndex].mStart : aText.size(); };
  auto lAdd = [&](std::size_t aFrom, std::size_t aTo, bool aEmoji) {
    const std::string_view lPart = aText.substr(lStartOf(aFrom), lStartOf(aTo) - lStartOf(aFrom));
    if (!aEmoji && !lRuns.empty() && !lRuns.back().mEmoji) {
      lRuns.back().mText += lPart;
    } else {
      lRuns.push_back({std::string(lPart), aEmoji});
    }
  };

  std::size_t lIndex = 0;
  while (lIndex < lPoints.size()) {
    const char32_t lCode = lPoints[lIndex].mCode;
    const char32_t lNext = lCodeAt(lIndex + 1);
    std::size_t lEnd = lIndex + 1;
    bool lEmoji = false;
    if (IsKeycapBase(lCode)) {
      // A digit is a keycap picture only with the keycap mark; otherwise plain text.
      const std::size_t lMark = lNext == kEmojiSelector ? lIndex + 2 : lIndex + 1;
      // The mark may follow the digit directly or after U+FE0F. For '1', U+FE0F, U+20E3 at index
      // 0, lMark is 2 and lEnd 3.
      if (lCodeAt(lMark) == kKeycap) {
        lEmoji = true;
        lEnd = lMark + 1;
      }
    } else if (IsRegionalIndicator(lCode)) {
      lEmoji = true;
      // Indicators pair up from the left: three in a row give one flag and a single indicator as
      // its own picture.
      if (IsRegionalIndicator(lNext)) lEnd = lIndex + 2;
    } else if (lNext != kTextSelector && lCode >= 0x2000 &&
               (IsPresentedAsEmoji(lCode) || lNext == kEmojiSelector || (aFallback && aFallback(lCode)))) {
      // aFallback is asked last, for code points that neither the default nor a selector has
      // settled; an empty function counts as no.
      lEmoji = true;
      // What belongs to the picture: selectors, a skin tone, tag letters (a black flag's region), and
      // joins to further pictures.
      for (;;) {
        const char32_t lFollowing = lCodeAt(lEnd);
        if (lFollowing == kEmojiSelector || lFollowing == kKeycap || IsSkinTone(lFollowing) || (IsTag(lFollowing) && lCode == kBlackFlag)) {
          ++lEnd;
        } else if (lFollowing == kJoiner) {
          // Takes the joiner together with whatever follows it, and the loop then picks up that
          // picture's own selector or skin tone. The limit is for a joiner at the very end of the
          // text, where lEnd + 2 would pass the last point.
          lEnd = std::min(lEnd + 2, lPoints.size());
        } else {
          break;
        }
      }
    }
    lAdd(lIndex, lEnd, lEmoji);
    lIndex = lEnd;
  }
  return lRuns;
}

}  // namespace platform
