#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Described.h"

namespace app {

// One picture of a lesson's scene: an emoji, one of our made-up coins or one of our made-up notes,
// placed on the 1280 × 720 frame by fractions from the top left (its centre; its height as a share
// of the frame's), optionally moving (eased) and showing only for a part of the scene.
class StoryboardPicture {
public:
  enum class Kind { Emoji, Coin, Note };
  // A position or size field left out of the file.
  static constexpr float kUnset = -1.0f;
  static constexpr float kDefaultSize = 0.25f;

  std::string mEmoji;
  std::int32_t mCoin = 0;
  std::int32_t mNote = 0;
  float mX = kUnset;
  float mY = kUnset;
  float mSize = kDefaultSize;
  float mToX = kUnset;
  float mToY = kUnset;
  float mToSize = kUnset;
  float mAppear = 0.0f;     // share of the scene's length when it shows up
  float mDisappear = 1.0f;  // and when it goes
  std::string mLabel;       // drawn under it

  // Our money: these coins and these notes, and no others.
  static const std::vector<int>& CoinValues();
  static const std::vector<int>& NoteValues();

  Kind GetKind() const;
  // Where it ends up: the mTo… field, or where it starts when that is unset.
  float EndX() const { return mToX == kUnset ? mX : mToX; }
  float EndY() const { return mToY == kUnset ? mY : mToY; }
  float EndSize() const { return mToSize == kUnset ? mSize : mToSize; }
  // What is wrong with it, one text each ("mCoin: 3 is none of our coins (1, 2, 5, 10)"); each
  // names the field from the picture.
  std::vector<std::string> Problems() const;

  static void Describe(platform::TypeBuilder<StoryboardPicture>& aType);
};

}  // namespace app
