/*
 * Checks one picture's fields and tells which kind it is. Problems gathers all faults instead of
 * stopping at the first, each as a field path, ": " and a message; the path is empty when the
 * fault lies between fields. GetKind relies on exactly one kind being set, which Problems
 * verifies.
 */
#include "catalogue/StoryboardPicture.h"

#include <algorithm>

#include "platform/scene/Describe.h"
#include "platform/ui/Sprite.h"

namespace app {
namespace {

std::string Values(const std::vector<int>& aValues) {
  std::string lText;
  for (int lValue : aValues) lText += (lText.empty() ? "" : ", ") + std::to_string(lValue);
  return lText;
}

bool IsFraction(float aValue) { return aValue >= 0.0f && aValue <= 1.0f; }

// std::to_string writes six decimals, so the zeros at the end and then a bare point are cut:
// 0.250000 becomes "0.25" and 1.000000 becomes "1".
std::string Number(float aValue) {
  std::string lText = std::to_string(aValue);
  while (lText.size() > 1 && lText.back() == '0') lText.pop_back();
  if (!lText.empty() && lText.back() == '.') lText.pop_back();
  return lText;
}

}  // namespace

const std::vector<int>& StoryboardPicture::CoinValues() {
  static const std::vector<int> lValues = {1, 2, 5, 10};
  return lValues;
}

const std::vector<int>& StoryboardPicture::NoteValues() {
  static const std::vector<int> lValues = {20, 50, 100};
  return lValues;
}

// Coin is tested before note, and a picture with neither counts as an emoji even if mEmoji is
// empty.
StoryboardPicture::Kind StoryboardPicture::GetKind() const {
  if (mCoin != 0) return Kind::Coin;
  if (mNote != 0) return Kind::Note;
  return Kind::Emoji;
}

std::vector<std::string> StoryboardPicture::Problems() const {
  std::vector<std::string> lProblems;
  const int lKinds = (mEmoji.empty() ? 0 : 1) + (mCoin == 0 ? 0 : 1) + (mNote == 0 ? 0 : 1);
  if (lKinds != 1) lProblems.push_back(": exactly one of mEmoji, mCoin and mNote wanted, found " + std::to_string(lKinds));
  std::string lError;
  if (!mEmoji.empty() && !platform::Sprite::FromEmoji(mEmoji, lError)) {
    lProblems.push_back("/mEmoji: \"" + mEmoji + "\" is not one emoji");
  }
  const auto lIsIn = [](const std::vector<int>& aValues, int aValue) {
    return std::find(aValues.begin(), aValues.end(), aValue) != aValues.end();
  };
  if (mCoin != 0 && !lIsIn(CoinValues(), mCoin)) {
    lProblems.push_back("/mCoin: " + std::to_string(mCoin) + " is none of our coins (" + Values(CoinValues()) + ")");
  }
  if (mNote != 0 && !lIsIn(NoteValues(), mNote)) {
    lProblems.push_back("/mNote: " + std::to_string(mNote) + " is none of our notes (" + Values(NoteValues()) + ")");
  }
  for (const auto& [lName, lValue] : {std::pair{"mX", mX}, std::pair{"mY", mY}}) {
    // An exact comparison works because -1 has an exact float value; a -1 written in the file
    // therefore counts as missing too.
    if (lValue == kUnset) {
      lProblems.push_back(std::string("/") + lName + ": missing");
    } else if (!IsFraction(lValue)) {
      lProblems.push_back(std::string("/") + lName + ": " + Number(lValue) + " is not a fraction from 0 to 1");
    }
  }
  for (const auto& [lName, lValue] : {std::pair{"mToX", mToX}, std::pair{"mToY", mToY}, std::pair{"mAppear", mAppear},
                                      std::pair{"mDisappear", mDisappear}}) {
    // An unset mToX or mToY is no fault: EndX and EndY then return the starting position.
    if (lValue != kUnset && !IsFraction(lValue)) {
      lProblems.push_back(std::string("/") + lName + ": " + Number(lValue) + " is not a fraction from 0 to 1");
    }
  }
  for (const auto& [lName, lValue] : {std::pair{"mSize", mSize}, std::pair{"mToSize", mToSize}}) {
    // mSize has a usable default and is tested whatever it holds, mToSize only when set. A size of
    // 0 is refused and 1 accepted. The std::string makes this compare the names' characters, not
    // their addresses.
    if ((lName == std::string("mSize") || lValue != kUnset) && !(lValue > 0.0f && lValue <= 1.0f)) {
      lProblems.push_back(std::string("/") + lName + ": " + Number(lValue) + " is not a share above 0, at most 1");
    }
  }
  // Equal values are refused as well: from 0.5 to 0.5 the picture would have no time to show.
  if (mAppear >= mDisappear) {
    lProblems.push_back(": mAppear " + Number(mAppear) + " is not before mDisappear " + Number(mDisappear));
  }
  return lProblems;
}

void StoryboardPicture::Describe(platform::TypeBuilder<StoryboardPicture>& aType) {
  MT_FIELD(aType, mEmoji);
  MT_FIELD(aType, mCoin);
  MT_FIELD(aType, mNote);
  MT_FIELD(aType, mX);
  MT_FIELD(aType, mY);
  MT_FIELD(aType, mSize);
  MT_FIELD(aType, mToX);
  MT_FIELD(aType, mToY);
  MT_FIELD(aType, mToSize);
  MT_FIELD(aType, mAppear);
  MT_FIELD(aType, mDisappear);
  MT_FIELD(aType, mLabel);
}

}  // namespace app
