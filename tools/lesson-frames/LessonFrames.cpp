/*
 * Turns one moment of a storyboard scene into a finished picture. StateAt works out from the time
 * alone where each picture is, how large and how opaque. Show builds the scene as JSON text, loads
 * it into a headless engine and keeps pointers to the objects that move. Frame calls both, writes
 * the states into those objects, steps the engine, draws off screen and keeps the result. The
 * names of the objects tie the halves together: what SceneText and PictureObject write, Show looks
 * up.
 */
#include "lesson-frames/LessonFrames.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;
using app::StoryboardPicture;

constexpr const char* kInk = "#1d3557";  // the app's dark blue, as its texts are drawn
// Pixels between a picture's lower edge and the top of its label.
constexpr float kLabelGap = 6.0f;
constexpr float kLabelHeight = 48.0f;
constexpr int kLabelFont = 32;
constexpr int kCaptionFont = 46;
constexpr float kCaptionBand = 104.0f;

// Our coins: copper for the small values, gold for the large ones; our notes: a colour a value.
struct CoinLook {
  const char* mRim;
  const char* mFace;
  const char* mInk;
};
// Values from 5 up are gold: 5 gets an orange rim and a yellow face, 2 a brown rim and an orange
// face.
CoinLook CoinOf(int aValue) {
  if (aValue >= 5) return {"emoji:🟠", "emoji:🟡", "#7a4a00"};
  return {"emoji:🟤", "emoji:🟠", "#ffffff"};
}
struct NoteLook {
  const char* mEdge;
  const char* mBody;
};
// Tested from the largest value down, so each note takes the first limit it reaches: 100 is blue,
// 50 purple, 20 green.
NoteLook NoteOf(int aValue) {
  if (aValue >= 100) return {"#1d4e6b", "#3a86b4"};
  if (aValue >= 50) return {"#5b3470", "#9b5fb5"};
  return {"#1e6b52", "#3fa57e"};
}

// Takes a double, so that shares of time are worked out in full before they become floats.
float Clamp01(double aValue) { return static_cast<float>(std::clamp(aValue, 0.0, 1.0)); }
float Lerp(float aFrom, float aTo, float aShare) { return aFrom + (aTo - aFrom) * aShare; }

// Anchors are shares of the parent, with y running up. With a size delta of 0 the object fills its
// anchors exactly; callers that need pixels overwrite mSizeDelta and mAnchoredPosition.
Json Rect(std::array<float, 2> aMin, std::array<float, 2> aMax, std::array<float, 2> aPivot = {0.5f, 0.5f}) {
  return {{"type", "RectTransform"}, {"mAnchorMin", aMin}, {"mAnchorMax", aMax}, {"mPivot", aPivot}, {"mSizeDelta", {0, 0}}};
}
Json Stretch() { return Rect({0, 0}, {1, 1}); }
// The colour is either a hex text or an array of four shares. Without a sprite the image is a
// plain area that fills its rectangle; only a sprite keeps its proportions.
Json Image(const Json& aColour, const std::string& aSprite = "") {
  Json lImage = {{"type", "Image"}, {"mColor", aColour}, {"mRaycastTarget", false}};
  if (!aSprite.empty()) {
    lImage["mSprite"] = aSprite;
    lImage["mPreserveAspect"] = true;
  }
  return lImage;
}
Json Label(const std::string& aText, int aSize, const char* aColour) {
  return {{"type", "Text"}, {"mText", aText}, {"mFontSize", aSize}, {"mColor", aColour}, {"mAlignment", "MiddleCenter"},
          {"mRaycastTarget", false}};
}
// aComponents and aChildren must be JSON arrays. A braced list of several components becomes one
// by itself; lists of one are written with Json::array, since braces around a single value may
// copy it instead of wrapping it.
Json Object(const std::string& aName, Json aComponents, Json aChildren = Json::array()) {
  return {{"name", aName}, {"components", std::move(aComponents)}, {"children", std::move(aChildren)}};
}

// The parts are placed in shares of their parent, so Frame only has to size the parent and they
// follow. The parent itself starts without a size at the bottom left, and its CanvasGroup fades
// all parts as one.
Json PictureObject(std::size_t aIndex, const StoryboardPicture& aPicture) {
  Json lChildren = Json::array();
  switch (aPicture.GetKind()) {
    case StoryboardPicture::Kind::Emoji:
      lChildren.push_back(Object("Emoji", {Stretch(), Image("#ffffff", "emoji:" + aPicture.mEmoji)}));
      break;
    case StoryboardPicture::Kind::Coin: {
      const CoinLook lLook = CoinOf(aPicture.mCoin);
      lChildren.push_back(Object("Rim", {Stretch(), Image("#ffffff", lLook.mRim)}));
      // Leaves 0.12 free on each side, so the rim shows around a face 0.76 as wide.
      lChildren.push_back(Object("Face", {Rect({0.12f, 0.12f}, {0.88f, 0.88f}), Image("#ffffff", lLook.mFace)}));
      // The font size 10 only fills the field: Show finds the texts by the names "Value" and
      // "Small", and Frame sizes them with the picture.
      lChildren.push_back(Object("Value", {Stretch(), Label(std::to_string(aPicture.mCoin), 10, lLook.mInk)}));
      break;
    }
    case StoryboardPicture::Kind::Note: {
      const NoteLook lLook = NoteOf(aPicture.mNote);
      lChildren.push_back(Object("Edge", {Stretch(), Image(lLook.mEdge)}));
      lChildren.push_back(Object("Body", {Rect({0.03f, 0.06f}, {0.97f, 0.94f}), Image(lLook.mBody)}));
      lChildren.push_back(Object("Window", {Rect({0.62f, 0.14f}, {0.94f, 0.86f}), Image(Json::array({1, 1, 1, 0.45}), "emoji:⚪")}));
      lChildren.push_back(Object("Value", {Rect({0.04f, 0.08f}, {0.62f, 0.92f}), Label(std::to_string(aPicture.mNote), 10, "#ffffff")}));
      lChildren.push_back(Object("Small", {Rect({0.62f, 0.14f}, {0.94f, 0.86f}), Label(std::to_string(aPicture.mNote), 10, lLook.mEdge)}));
      break;
    }
  }
  return Object("P" + std::to_string(aIndex), {Rect({0, 0}, {0, 0}), {{"type", "CanvasGroup"}}}, std::move(lChildren));
}

// Drops the colour's own alpha, so the background always covers the whole frame.
Json ColourOf(const platform::Color& aColour) { return Json::array({aColour.r, aColour.g, aColour.b, 1.0f}); }

// The order of the children is the order of drawing: background, header, pictures, labels,
// caption. All labels come after all pictures, so no picture covers a label.
std::string SceneText(const app::Storyboard& aBoard, const app::StoryboardScene& aScene) {
  Json lChildren = Json::array();
  lChildren.push_back(Object("Background", {Stretch(), Image(ColourOf(aScene.mBackground))}));
  // Anchor and pivot are both the top left corner, so the position below means 20 pixels in and 16
  // down.
  Json lHeaderRect = Rect({0, 1}, {0, 1}, {0, 1});
  lHeaderRect["mAnchoredPosition"] = {20, -16};
  lHeaderRect["mSizeDelta"] = {820, 52};
  // "E02" is said "Episode 2", as the library's tiles say it.
  const std::size_t lDigits = aBoard.mEpisode.find_first_of("123456789");
  // Starts at the first digit that isn't 0, so "E10" gives "10". An id without such a digit is
  // shown whole.
  const std::string lNumber = lDigits == std::string::npos ? aBoard.mEpisode : aBoard.mEpisode.substr(lDigits);
  Json lHeaderText = Label("Episode " + lNumber + " \u00b7 " + aBoard.mTitle, 28, kInk);
  lHeaderText["mAlignment"] = "MiddleLeft";
  Json lHeaderTextRect = Stretch();
  lHeaderTextRect["mSizeDelta"] = {-32, 0};
  lChildren.push_back(Object("Header", {lHeaderRect, Image(Json::array({1, 1, 1, 0.6}))},
                             Json::array({Object("Text", {lHeaderTextRect, lHeaderText})})));
  for (std::size_t lIndex = 0; lIndex < aScene.mPictures.size(); ++lIndex) lChildren.push_back(PictureObject(lIndex, aScene.mPictures[lIndex]));
  for (std::size_t lIndex = 0; lIndex < aScene.mPictures.size(); ++lIndex) {
    // The pivot is the middle of the top edge, so Frame can place a label by its top, just under
    // its picture.
    Json lRect = Rect({0, 0}, {0, 0}, {0.5f, 1});
    lRect["mSizeDelta"] = {460, kLabelHeight};
    lChildren.push_back(Object("L" + std::to_string(lIndex),
                               {lRect, {{"type", "CanvasGroup"}}, Label(aScene.mPictures[lIndex].mLabel, kLabelFont, kInk)}));
  }
  Json lBand = Rect({0, 0}, {1, 0}, {0.5f, 0});
  lBand["mSizeDelta"] = {0, kCaptionBand};
  Json lCaptionRect = Stretch();
  lCaptionRect["mSizeDelta"] = {-80, 0};
  // The band's colour is kInk written as shares (0x1d / 255 = 0.114), made slightly see-through.
  // The text inside keeps 40 pixels free on each side.
  lChildren.push_back(Object("Caption", {lBand, Image(Json::array({0.114, 0.208, 0.341, 0.88}))},
                             Json::array({Object("Text", {lCaptionRect, Label(aScene.mCaption, kCaptionFont, "#ffffff")})})));
  const Json lScene = {{"objects", Json::array({Object("Canvas", Json::array({{{"type", "Canvas"}}}), std::move(lChildren))})}};
  return lScene.dump();
}

}  // namespace

struct LessonFrames::State {
  platform::HeadlessBackend mBackend;
  platform::OffscreenRenderer mRenderer{kWidth, kHeight};
  bool mValid = true;
  // The largest index there is stands for no scene yet, so the first call of Show loads one.
  std::size_t mScene = static_cast<std::size_t>(-1);
  // The states that mPicture was drawn from; Frame compares new ones with them.
  std::vector<PictureState> mLast;
  platform::Picture mPicture;
  // The objects belong to the engine's scene, so these pointers end with it: Show must empty the
  // list whenever it clears the scene.
  struct Shown {
    platform::SceneObject* mObject = nullptr;
    platform::RectTransform* mRect = nullptr;
    platform::CanvasGroup* mGroup = nullptr;
    std::vector<std::pair<platform::Text*, float>> mValues;  // texts sized with the picture: share of its height
    platform::SceneObject* mLabel = nullptr;
    platform::RectTransform* mLabelRect = nullptr;
    platform::CanvasGroup* mLabelGroup = nullptr;
  };
  std::vector<Shown> mShown;
};

LessonFrames::LessonFrames(const app::Storyboard& aBoard) : mBoard(aBoard), mState(std::make_unique<State>()) {
  mState->mValid = mState->mRenderer.IsValid();
}

// Defined here because the unique_ptr can only delete State where State is complete.
LessonFrames::~LessonFrames() = default;

bool LessonFrames::IsValid() const { return mState->mValid; }

// The width follows from the height alone: a note 216 high is 432 wide, a coin 216.
float LessonFrames::WidthFor(const StoryboardPicture& aPicture, float aHeight) {
  switch (aPicture.GetKind()) {
    case StoryboardPicture::Kind::Emoji:
      return aHeight * static_cast<float>(platform::Sprite::kEmojiWidth) / static_cast<float>(platform::Sprite::kEmojiHeight);
    case StoryboardPicture::Kind::Coin: return aHeight;
    case StoryboardPicture::Kind::Note: return aHeight * 2.0f;
  }
  return aHeight;
}

PictureState LessonFrames::StateAt(const StoryboardPicture& aPicture, double aSeconds, double aLength) {
  // Keeps a length of zero from dividing by zero further down.
  const double lLength = std::max(aLength, 1e-3);
  const double lTime = std::clamp(aSeconds, 0.0, lLength);
  const double lStart = aPicture.mAppear * lLength;
  const double lEnd = aPicture.mDisappear * lLength;
  // A picture that stays to the end neither fades nor vanishes at the last moment, when lTime
  // equals lEnd.
  const bool lGoes = aPicture.mDisappear < 1.0f;
  PictureState lState;
  // The start belongs to the picture's time and the end doesn't. A hidden picture gets the default
  // state.
  if (lTime < lStart || (lGoes && lTime >= lEnd)) return lState;
  lState.mShown = true;
  // Smoothstep: a picture sets off and arrives gently.
  const float lShare = Clamp01((lTime - lStart) / std::max(lEnd - lStart, 1e-3));
  // A quarter of the way in time gives 0.0625 * 2.5 = 0.16 of the way in space; half gives exactly
  // half.
  const float lEased = lShare * lShare * (3.0f - 2.0f * lShare);
  const float lPop = Clamp01((lTime - lStart) / kPopSeconds);
  // Fast at first, then slowing: half way through the pop it is already 1 - 0.125 = 0.875.
  const float lPopEased = 1.0f - (1.0f - lPop) * (1.0f - lPop) * (1.0f - lPop);
  lState.mX = Lerp(aPicture.mX, aPicture.EndX(), lEased) * kWidth;
  lState.mY = Lerp(aPicture.mY, aPicture.EndY(), lEased) * kHeight;
  // Growth from the pop multiplies the size the storyboard asks for: a picture of 0.25 starts at
  // 0.6 * 180 = 108 pixels and reaches 180.
  lState.mHeight = Lerp(aPicture.mSize, aPicture.EndSize(), lEased) * kHeight * (0.6f + 0.4f * lPopEased);
  // Multiplied, so a picture that goes while it is still popping in is dimmed by both.
  lState.mAlpha = lPopEased * (lGoes ? Clamp01((lEnd - lTime) / kPopSeconds) : 1.0f);
  return lState;
}

bool LessonFrames::Show(std::size_t aScene) {
  // Frames of one scene come in a row, so it is loaded once and then only adjusted.
  if (mState->mScene == aScene) return true;
  platform::Engine& lEngine = mState->mBackend.GetEngine();
  lEngine.ClearScene();
  mState->mShown.clear();
  mState->mLast.clear();
  mState->mScene = aScene;
  const app::StoryboardScene& lScene = mBoard.mScenes[aScene];
  platform::SceneLoader lLoader(lEngine.ContentFolder());
  platform::LoadedScene lLoaded = lLoader.LoadText(SceneText(mBoard, lScene), mBoard.mEpisode + " scene " + lScene.mId);
  if (!lLoaded.Ok()) {
    platform::Log::Error("LessonFrames.Show(): " + lLoaded.ErrorText());
    // Stays false from here on, so Frame doesn't try the scene again.
    mState->mValid = false;
    return false;
  }
  lEngine.StartScene(std::move(lLoaded));
  for (std::size_t lIndex = 0; lIndex < lScene.mPictures.size(); ++lIndex) {
    State::Shown lShown;
    lShown.mObject = lEngine.FindObject("/Canvas/P" + std::to_string(lIndex));
    lShown.mLabel = lEngine.FindObject("/Canvas/L" + std::to_string(lIndex));
    if (lShown.mObject == nullptr || lShown.mLabel == nullptr) {
      platform::Log::Error("LessonFrames.Show(): no picture " + std::to_string(lIndex) + " in scene " + lScene.mId);
      mState->mValid = false;
      return false;
    }
    lShown.mRect = lShown.mObject->GetComponent<platform::RectTransform>();
    lShown.mGroup = lShown.mObject->GetComponent<platform::CanvasGroup>();
    lShown.mLabelRect = lShown.mLabel->GetComponent<platform::RectTransform>();
    lShown.mLabelGroup = lShown.mLabel->GetComponent<platform::CanvasGroup>();
    const bool lCoin = lScene.mPictures[lIndex].GetKind() == StoryboardPicture::Kind::Coin;
    // Font sizes as shares of the picture's height: on a coin 216 high the value is 0.42 * 216 =
    // 91. Only notes have "Small" and an emoji has neither, so a name that isn't found is passed
    // over.
    for (const auto& [lName, lShare] : {std::pair{"Value", lCoin ? 0.42f : 0.5f}, std::pair{"Small", 0.26f}}) {
      if (platform::SceneObject* lText = lShown.mObject->Find(lName)) lShown.mValues.emplace_back(lText->GetComponent<platform::Text>(), lShare);
    }
    mState->mShown.push_back(lShown);
  }
  return true;
}

// The reference is to the picture kept in State, and the next drawn frame replaces it: copy it to
// keep it. When nothing can be drawn, the last picture comes back, which is empty if there was
// none.
const platform::Picture& LessonFrames::Frame(std::size_t aScene, double aSeconds, double aLength) {
  // The index is checked before Show, which uses it without a check of its own.
  if (!mState->mValid || aScene >= mBoard.mScenes.size() || !Show(aScene)) return mState->mPicture;
  const app::StoryboardScene& lScene = mBoard.mScenes[aScene];
  std::vector<PictureState> lStates;
  for (const StoryboardPicture& lPicture : lScene.mPictures) lStates.push_back(StateAt(lPicture, aSeconds, aLength));
  // While nothing moves the states are equal, and the costly drawing and reading back are left
  // out.
  if (lStates == mState->mLast && !mState->mPicture.Empty()) return mState->mPicture;
  for (std::size_t lIndex = 0; lIndex < lStates.size(); ++lIndex) {
    const PictureState& lState = lStates[lIndex];
    State::Shown& lShown = mState->mShown[lIndex];
    lShown.mObject->SetActive(lState.mShown);
    lShown.mLabel->SetActive(lState.mShown && !lScene.mPictures[lIndex].mLabel.empty());
    if (!lState.mShown) continue;
    // The layout's y runs up from the bottom; the storyboard's down from the top.
    lShown.mRect->SetAnchoredPosition({lState.mX, kHeight - lState.mY});
    lShown.mRect->SetSizeDelta({WidthFor(lScene.mPictures[lIndex], lState.mHeight), lState.mHeight});
    lShown.mGroup->SetAlpha(lState.mAlpha);
    // Never below 6, however small the picture is during its pop.
    for (const auto& [lText, lShare] : lShown.mValues) lText->SetFontSize(std::max(6, static_cast<int>(std::lround(lState.mHeight * lShare))));
    // Half the height leads from the centre to the lower edge. A centre at 288 from the top and a
    // height of 216 give 720 - 288 - 108 - 6 = 318 from the bottom.
    lShown.mLabelRect->SetAnchoredPosition({lState.mX, kHeight - lState.mY - lState.mHeight / 2.0f - kLabelGap});
    lShown.mLabelGroup->SetAlpha(lState.mAlpha);
  }
  // Lets the engine take in the new places and sizes before it is drawn. The step is not the
  // lesson's time, which comes from aSeconds alone.
  mState->mBackend.StepFrame(1.0 / 60.0);
  mState->mRenderer.Draw(mState->mBackend.GetEngine());
  mState->mPicture = mState->mRenderer.Read();
  mState->mLast = std::move(lStates);
  return mState->mPicture;
}

}  // namespace tools
