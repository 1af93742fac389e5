// Text split into plain runs and whole emoji, as the canvas renderer draws them.
#include <gtest/gtest.h>

#include "platform/desktop/EmojiRuns.h"

namespace platform {
// Checks how SplitEmoji cuts a string into runs marked as text or picture. The whole list of runs
// is compared with the expected one, so order, boundaries and marks must be right together. One
// table of cases covers the rules without a fallback, and a second test passes the predicate that
// hands further code points to the picture font. PrintTo stands in the namespace of TextRun
// because GoogleTest finds it there through its argument, so a failed comparison shows readable
// runs.
void PrintTo(const TextRun& aRun, std::ostream* aOut) { *aOut << (aRun.mEmoji ? "emoji \"" : "text \"") << aRun.mText << '"'; }
}  // namespace platform

namespace {

using platform::SplitEmoji;
using platform::TextRun;

TEST(EmojiRuns, EachEmojiIsOneRunWithAllThatBelongsToIt) {
  struct Case {
    const char* mName;
    std::string mText;
    std::vector<TextRun> mRuns;
  };
  // The flag letters pair from the left: five letters make two flags, and the fifth, left without
  // a partner, is still a picture run of its own.
  const std::vector<Case> lCases = {
      {"plain text", "Save 5 coins", {{"Save 5 coins", false}}},
      {"accents and dashes stay text", "café – déjà", {{"café – déjà", false}}},
      {"a picture between words", "Pay 🪙 now", {{"Pay ", false}, {"🪙", true}, {" now", false}}},
      {"pictures side by side", "🏦💳", {{"🏦", true}, {"💳", true}}},
      {"a skin tone", "👍🏽!", {{"👍🏽", true}, {"!", false}}},
      {"a selector makes a symbol a picture", "I ❤️ it", {{"I ", false}, {"❤️", true}, {" it", false}}},
      {"a symbol without one stays text", "I ❤ it", {{"I ❤ it", false}}},
      {"a text selector keeps a picture text", "⭐︎ and ⭐", {{"⭐︎ and ", false}, {"⭐", true}}},
      {"pictures joined", "🧑‍🚀 and 🏳️‍🌈", {{"🧑‍🚀", true}, {" and ", false}, {"🏳️‍🌈", true}}},
      {"joined people with skin tones", "👩🏽‍🤝‍👨🏻", {{"👩🏽‍🤝‍👨🏻", true}}},
      {"flags pair their letters", "🇫🇷🇩🇪🇮", {{"🇫🇷", true}, {"🇩🇪", true}, {"🇮", true}}},
      {"a black flag with its region", "🏴󠁧󠁢󠁳󠁣󠁴󠁿x", {{"🏴󠁧󠁢󠁳󠁣󠁴󠁿", true}, {"x", false}}},
      {"keycaps, and digits that are no keycap", "1️⃣ #⃣ 10", {{"1️⃣", true}, {" ", false}, {"#⃣", true}, {" 10", false}}},
      {"a joiner at the end", "🪙\u200d", {{"🪙\u200d", true}}},
      {"bad bytes pass as text", "a\xff🪙\xe2", {{"a\xff", false}, {"🪙", true}, {"\xe2", false}}},
      {"nothing", "", {}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    EXPECT_EQ(SplitEmoji(lCase.mText), lCase.mRuns);
  }
}

TEST(EmojiRuns, WhatTheTextFontLacksFallsBackToThePictureFont) {
  // U+2603 (snowman) has no picture presentation of its own: only the fallback makes it one.
  EXPECT_EQ(SplitEmoji("a ☃ b"), (std::vector<TextRun>{{"a ☃ b", false}}));
  // The predicate is true for the snowman alone, so the one run of the call above becomes three.
  EXPECT_EQ(SplitEmoji("a ☃ b", [](char32_t aCode) { return aCode == 0x2603; }),
            (std::vector<TextRun>{{"a ", false}, {"☃", true}, {" b", false}}));
}

}  // namespace
