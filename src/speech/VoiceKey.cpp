#include "speech/VoiceKey.h"

#include <cstdint>
#include <cstdio>

namespace app {
namespace {

// Decodes one UTF-8 sequence at aText[aAt]; a broken byte is taken as U+FFFD, one byte long.
char32_t Decode(std::string_view aText, std::size_t aAt, std::size_t& aLength) {
  const auto lByte = [&](std::size_t aIndex) { return static_cast<unsigned char>(aText[aIndex]); };
  const unsigned char lFirst = lByte(aAt);
  int lCount = 0;
  char32_t lCode = 0;
  if (lFirst < 0x80) {
    aLength = 1;
    return lFirst;
  } else if ((lFirst & 0xE0) == 0xC0) {
    lCount = 1;
    lCode = lFirst & 0x1F;
  } else if ((lFirst & 0xF0) == 0xE0) {
    lCount = 2;
    lCode = lFirst & 0x0F;
  } else if ((lFirst & 0xF8) == 0xF0) {
    lCount = 3;
    lCode = lFirst & 0x07;
  } else {
    aLength = 1;
    return 0xFFFD;
  }
  if (aAt + static_cast<std::size_t>(lCount) >= aText.size()) {
    aLength = 1;
    return 0xFFFD;
  }
  for (int lIndex = 1; lIndex <= lCount; ++lIndex) {
    const unsigned char lNext = lByte(aAt + static_cast<std::size_t>(lIndex));
    if ((lNext & 0xC0) != 0x80) {
      aLength = 1;
      return 0xFFFD;
    }
    lCode = (lCode << 6) | (lNext & 0x3F);
  }
  aLength = static_cast<std::size_t>(lCount) + 1;
  return lCode;
}

// What a voice does not say: pictures and the marks that shape them, arrows and other symbols,
// currency signs (the name beside them is said: "€ Euro"), the stars and dots of masks and mottos
// ("* * * *", "SAVE · SHARE"), and characters that cannot be read.
bool IsUnspoken(char32_t aCode) {
  return aCode == U'$' || aCode == U'*' || (aCode >= 0xA2 && aCode <= 0xA5) || aCode == 0xA9 || aCode == 0xAE ||
         aCode == 0xB7 || aCode == 0x2022 ||
         (aCode >= 0x200B && aCode <= 0x200F) || (aCode >= 0x20A0 && aCode <= 0x20FF) ||
         (aCode >= 0x2100 && aCode <= 0x2BFF) || (aCode >= 0x3000 && aCode <= 0x303F && aCode != 0x3000) ||
         (aCode >= 0xFE00 && aCode <= 0xFE0F) || aCode == 0xFFFD || (aCode >= 0x1F000 && aCode <= 0x1FAFF) ||
         (aCode >= 0xE0000 && aCode <= 0xE007F);
}

bool IsSpace(char32_t aCode) { return aCode == U' ' || aCode == U'\t' || aCode == U'\n' || aCode == U'\r' || aCode == 0xA0 || aCode == 0x3000; }

}  // namespace

std::string VoiceKey::SpokenForm(std::string_view aText) {
  std::string lOut;
  bool lPendingSpace = false;
  for (std::size_t lAt = 0; lAt < aText.size();) {
    // A web address is said from its name on: "https://" would be spelt out letter by letter.
    if (const std::string_view lRest = aText.substr(lAt); lRest.starts_with("https://") || lRest.starts_with("http://")) {
      lAt += lRest.find("//") + 2;
      continue;
    }
    std::size_t lLength = 1;
    const char32_t lCode = Decode(aText, lAt, lLength);
    if (IsSpace(lCode)) {
      lPendingSpace = !lOut.empty();
    } else if (!IsUnspoken(lCode)) {
      if (lPendingSpace) lOut += ' ';
      lPendingSpace = false;
      lOut.append(aText.substr(lAt, lLength));
    }
    lAt += lLength;
  }
  return lOut;
}

std::string VoiceKey::Key(std::string_view aSpokenForm) {
  // FNV-1a, 64 bits: stable across machines and compilers, unlike std::hash.
  std::uint64_t lHash = 14695981039346656037ull;
  const auto lAdd = [&lHash](std::string_view aPart) {
    for (const char lChar : aPart) {
      lHash ^= static_cast<unsigned char>(lChar);
      lHash *= 1099511628211ull;
    }
  };
  lAdd(kVoice);
  lAdd("|" + std::to_string(kWordsPerMinute) + "|" + std::to_string(kQuality) + "|");
  lAdd(aSpokenForm);
  char lHex[17];
  std::snprintf(lHex, sizeof lHex, "%016llx", static_cast<unsigned long long>(lHash));
  return lHex;
}

std::string VoiceKey::File(std::string_view aText) {
  const std::string lSpoken = SpokenForm(aText);
  if (lSpoken.empty()) return {};
  return std::string(kFolder) + "/" + Key(lSpoken) + ".ogg";
}

}  // namespace app
