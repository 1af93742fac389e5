/*
 * Turns scene data into animation clips, checks them, samples their tracks and writes them back as
 * text. Each clip first has its fields filled from its type description; only when that adds no
 * error do the checks on its name, length and tracks run. Those checks also pad short scale and
 * colour keys, so a track is changed while it is checked. Sampling relies on keys being in time
 * order, which the checks report on but sampling does not test.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <sstream>

#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"

namespace platform {
namespace {

// How many numbers a property takes: the fewest and the most a key may give (missing ones pad).
struct ValueShape {
  int mMin;
  int mMax;
  const char* mText;
};

ValueShape ShapeOf(AnimatedProperty aProperty) {
  switch (aProperty) {
    case AnimatedProperty::AnchoredPosition: return {2, 2, "[x, y]"};
    case AnimatedProperty::Rotation: return {3, 3, "[x, y, z] in degrees"};
    case AnimatedProperty::Scale: return {2, 3, "[x, y] or [x, y, z]"};
    case AnimatedProperty::Color: return {3, 4, "a colour"};
    case AnimatedProperty::Alpha: return {1, 1, "a number"};
    case AnimatedProperty::Active: return {1, 1, "true or false"};
  }
  return {1, 4, "a value"};
}

// A stream drops trailing zeros, so 1.5 reads "1.5" in a message where std::to_string would give
// "1.500000".
std::string NumberText(float aValue) {
  std::ostringstream lOut;
  lOut << aValue;
  return lOut.str();
}

// Uses the enum value as an index, so EnumNamesOf must list the names in the order of the
// enumerators.
std::string PropertyName(AnimatedProperty aProperty) {
  return std::string(EnumNamesOf(aProperty)[static_cast<std::size_t>(aProperty)]);
}

void CheckTrack(const SceneValue& aTrackValue, AnimationTrack& aTrack, float aLength, LoadContext& aContext) {
  // This list runs parallel to aTrack.mKeys, so the same index gives the source value that an
  // error about a key points at.
  const auto lKeysValue = aTrackValue.Get("mKeys");
  if (aTrack.mKeys.empty() || !lKeysValue) {
    aContext.Error(aTrackValue, "a track needs at least one key (mKeys)");
    return;
  }
  const ValueShape lShape = ShapeOf(aTrack.mProperty);
  for (std::size_t lIndex = 0; lIndex < aTrack.mKeys.size(); ++lIndex) {
    AnimationKey& lKey = aTrack.mKeys[lIndex];
    const SceneValue lKeyValue = lKeysValue->At(lIndex);
    // At most one time error is given per key. Equal times pass and make a jump: with two keys at
    // 1.0, Sample(1.0) gives the second one's value.
    if (lKey.mTime < 0.0f) {
      aContext.Error(lKeyValue, "a key's time must not be negative");
    } else if (lIndex > 0 && lKey.mTime < aTrack.mKeys[lIndex - 1].mTime) {
      aContext.Error(lKeyValue, "key times must be in order");
    } else if (aLength > 0.0f && lKey.mTime > aLength) {
      aContext.Error(lKeyValue, "the key's time " + NumberText(lKey.mTime) + " is past the clip's length " + NumberText(aLength));
    }
    const int lCount = lKey.mValue.mCount;
    if (lCount < lShape.mMin || lCount > lShape.mMax) {
      const auto lValue = lKeyValue.Get("mValue");
      std::string lFound = "nothing";
      if (lValue && lValue->IsArray()) {
        lFound = std::to_string(lValue->Size()) + (lValue->Size() == 1 ? " number" : " numbers");
      } else if (lValue) {
        lFound = lValue->Describe();
      }
      aContext.Error(lValue ? *lValue : lKeyValue,
                     "a key of " + PropertyName(aTrack.mProperty) + " takes " + lShape.mText + ", found " + lFound);
      continue;
    }
    // Missing numbers: the scale's z and the colour's alpha are 1.
    for (int lPad = lCount; lPad < lShape.mMax; ++lPad) lKey.mValue.mValues[static_cast<std::size_t>(lPad)] = 1.0f;
    // A full count lets Sample blend like with like: a scale key [2, 3] becomes [2, 3, 1], where
    // an unpadded z would blend from 0.
    lKey.mValue.mCount = lShape.mMax;
  }
}

}  // namespace

// CheckTrack and the clip's Read look up mValue, mKeys and mTracks as text, so renaming one of
// these fields means changing those lookups too.
void AnimationKey::Describe(TypeBuilder<AnimationKey>& aType) {
  MT_FIELD(aType, mTime);
  MT_FIELD(aType, mValue);
}

void AnimationTrack::Describe(TypeBuilder<AnimationTrack>& aType) {
  MT_FIELD(aType, mPath);
  MT_FIELD(aType, mProperty);
  MT_FIELD(aType, mKeys);
}

void AnimationClip::Describe(TypeBuilder<AnimationClip>& aType) {
  MT_FIELD(aType, mName);
  MT_FIELD(aType, mLength);
  MT_FIELD(aType, mLoop);
  MT_FIELD(aType, mTracks);
}

// Takes the last key of each track as its latest, which holds only for keys in time order. With
// mLength 0 and tracks ending at 0.5 and 1.5 the result is 1.5; with no keys it is 0.
float AnimationClip::Length() const {
  if (mLength > 0.0f) return mLength;
  float lLast = 0.0f;
  for (const AnimationTrack& lTrack : mTracks) {
    if (!lTrack.mKeys.empty()) lLast = std::max(lLast, lTrack.mKeys.back().mTime);
  }
  return lLast;
}

// Finds the two keys around aTime by binary search and blends them. With [0, 0] at 0 and [0, -300]
// at 1.5, time 0.5 gives a fraction of 1/3 and so [0, -100]. A track without keys gives a value
// with count 0.
AnimationValue AnimationTrack::Sample(float aTime) const {
  if (mKeys.empty()) return {};
  // The first key later than aTime.
  auto lNext = std::upper_bound(mKeys.begin(), mKeys.end(), aTime,
                                [](float aValue, const AnimationKey& aKey) { return aValue < aKey.mTime; });
  if (lNext == mKeys.begin()) return mKeys.front().mValue;
  if (lNext == mKeys.end() || mProperty == AnimatedProperty::Active) return std::prev(lNext)->mValue;
  const AnimationKey& lFrom = *std::prev(lNext);
  const AnimationKey& lTo = *lNext;
  // The divisor cannot be zero: the search puts aTime at or after lFrom and strictly before lTo,
  // so the fraction stays from 0 up to 1.
  const float lFraction = (aTime - lFrom.mTime) / (lTo.mTime - lFrom.mTime);
  AnimationValue lValue;
  lValue.mCount = std::max(lFrom.mValue.mCount, lTo.mValue.mCount);
  for (std::size_t lIndex = 0; lIndex < lValue.mValues.size(); ++lIndex) {
    lValue.mValues[lIndex] = lFrom.mValue.mValues[lIndex] + (lTo.mValue.mValues[lIndex] - lFrom.mValue.mValues[lIndex]) * lFraction;
  }
  return lValue;
}

std::string FieldCodec<AnimationValue>::TypeName() { return "a number, true or false, a list of up to 4 numbers or a colour"; }

void FieldCodec<AnimationValue>::Read(const SceneValue& aValue, AnimationValue& aOut, LoadContext& aContext) {
  aOut = AnimationValue{};
  if (aValue.IsBool()) {
    aOut.mValues[0] = aValue.AsBool() ? 1.0f : 0.0f;
    aOut.mCount = 1;
    return;
  }
  if (aValue.IsNumber()) {
    aOut.mValues[0] = static_cast<float>(aValue.AsDouble());
    aOut.mCount = 1;
    return;
  }
  Color lColor;
  if (aValue.IsString() && ReadColor(aValue, lColor)) {
    aOut.mValues = {lColor.r, lColor.g, lColor.b, lColor.a};
    aOut.mCount = 4;
    return;
  }
  if (aValue.IsArray() && aValue.Size() >= 1 && aValue.Size() <= 4) {
    bool lNumbers = true;
    for (std::size_t lIndex = 0; lIndex < aValue.Size(); ++lIndex) {
      const SceneValue lItem = aValue.At(lIndex);
      if (!lItem.IsNumber()) {
        lNumbers = false;
        break;
      }
      aOut.mValues[lIndex] = static_cast<float>(lItem.AsDouble());
    }
    if (lNumbers) {
      aOut.mCount = static_cast<int>(aValue.Size());
      return;
    }
    // A list such as [1, "x"] has already stored its 1 when the loop stops, so the partial value
    // is cleared before the error.
    aOut = AnimationValue{};
  }
  aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
}

std::string FieldCodec<AnimationClip>::TypeName() { return "an animation clip record"; }

void FieldCodec<AnimationClip>::Read(const SceneValue& aValue, AnimationClip& aOut, LoadContext& aContext) {
  // The context may already hold errors from elsewhere, so only a change in the count shows that
  // this clip's own fields failed.
  const std::size_t lErrors = aContext.ErrorCount();
  ReadRecordFields(RecordType<AnimationClip>(), &aOut, aValue, aContext);
  if (aContext.ErrorCount() != lErrors) return;
  if (aOut.mName.empty()) aContext.Error(aValue, "an animation clip needs a name (mName)");
  if (aOut.mLength < 0.0f) aContext.Error(aValue, "an animation clip's length must not be negative");
  const auto lTracks = aValue.Get("mTracks");
  for (std::size_t lIndex = 0; lTracks && lIndex < aOut.mTracks.size(); ++lIndex) {
    CheckTrack(lTracks->At(lIndex), aOut.mTracks[lIndex], aOut.mLength, aContext);
  }
}

std::string FieldCodec<std::vector<AnimationClip>>::TypeName() { return "a list of animation clip records"; }

void FieldCodec<std::vector<AnimationClip>>::Read(const SceneValue& aValue, std::vector<AnimationClip>& aOut,
                                                  LoadContext& aContext) {
  if (!aValue.IsArray()) return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
  // Clearing first makes resize build new default clips; otherwise old elements would keep their
  // contents where a record leaves a field out.
  aOut.clear();
  aOut.resize(aValue.Size());
  for (std::size_t lIndex = 0; lIndex < aOut.size(); ++lIndex) {
    FieldCodec<AnimationClip>::Read(aValue.At(lIndex), aOut[lIndex], aContext);
    for (std::size_t lEarlier = 0; lEarlier < lIndex; ++lEarlier) {
      // Clips without a name are skipped, as they already have an error of their own. The break
      // limits a clip to one error, so three clips of one name give two errors.
      if (!aOut[lIndex].mName.empty() && aOut[lEarlier].mName == aOut[lIndex].mName) {
        aContext.Error(aValue.At(lIndex), "another clip is already named \"" + aOut[lIndex].mName + "\"");
        break;
      }
    }
  }
}

}  // namespace platform

namespace platform {

void FieldCodec<AnimationValue>::Write(const AnimationValue& aValue, std::string& aOut) {
  // A single number is written without a list, so a flag read as true comes back as 1, which Read
  // also accepts.
  if (aValue.mCount == 1) return scene_text::AppendNumber(aOut, aValue.mValues[0]);
  WriteNumbers(aOut, aValue.mValues.data(), aValue.mCount);
}

void FieldCodec<AnimationClip>::Write(const AnimationClip& aValue, std::string& aOut) {
  scene_text::AppendFields(aOut, RecordType<AnimationClip>(), &aValue);
}

void FieldCodec<std::vector<AnimationClip>>::Write(const std::vector<AnimationClip>& aValue, std::string& aOut) {
  aOut += '[';
  for (std::size_t lIndex = 0; lIndex < aValue.size(); ++lIndex) {
    if (lIndex > 0) aOut += ", ";
    FieldCodec<AnimationClip>::Write(aValue[lIndex], aOut);
  }
  aOut += ']';
}

}  // namespace platform
