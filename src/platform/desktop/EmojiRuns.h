#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A part of a text: plain text for the text font, or one emoji for the picture font.
struct TextRun {
  std::string mText;
  bool mEmoji = false;

  bool operator==(const TextRun&) const = default;
};

// Splits UTF-8 text into runs of plain text and single emoji. An emoji is a whole sequence, never
// cut: a picture with its variation selector and skin tone, a keycap (digit, # or *, U+FE0F,
// U+20E3), a flag (two regional indicators, or a black flag with its tag letters), and pictures
// joined by zero-width joiners. A character is an emoji when it is shown as one by default (Unicode's
// Emoji_Presentation, and everything from U+1F000 to U+1FAFF), when U+FE0F follows it, or when
// aFallback says so (the text font lacks it and the picture font has it); U+FE0E after it keeps it
// text.
std::vector<TextRun> SplitEmoji(std::string_view aText, const std::function<bool(char32_t)>& aFallback = {});

// False when aText cannot hold an emoji (every character is below U+2000): the cheap test first.
bool MayHoldEmoji(std::string_view aText);

}  // namespace platform
