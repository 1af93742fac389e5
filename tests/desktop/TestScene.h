#pragma once

// The desktop tests' own scene: a 640 × 360 canvas (scaled with the screen) with a dark background,
// a red marker in the top-left corner, a rotated yellow bar, a text, and a green button in the middle
// whose click calls ClickCounter.Record on /Counter (a component of the tests; without it, for the
// app itself, the button does nothing).
#include <string>

namespace desktoptest {

inline constexpr int kSceneWidth = 640;
inline constexpr int kSceneHeight = 360;

inline std::string Scene(bool aWithCounter) {
  std::string lScene = R"({
  "objects": [
    {"name": "Counter", "components": [{"type": "ClickCounter"}]},
    {"name": "Canvas", "components": [
       {"type": "Canvas"},
       {"type": "CanvasScaler", "mReferenceResolution": [640, 360], "mMatchWidthOrHeight": 0.5}],
     "children": [
       {"name": "Background", "components": [
          {"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
          {"type": "Image", "mColor": "#202040", "mRaycastTarget": false}]},
       {"name": "Marker", "components": [
          {"type": "RectTransform", "mAnchorMin": [0, 1], "mAnchorMax": [0, 1], "mPivot": [0, 1],
           "mAnchoredPosition": [20, -20], "mSizeDelta": [100, 50]},
          {"type": "Image", "mColor": "#ff0000", "mRaycastTarget": false}]},
       {"name": "Bar", "components": [
          {"type": "RectTransform", "mAnchorMin": [1, 0], "mAnchorMax": [1, 0], "mAnchoredPosition": [-100, 80],
           "mSizeDelta": [120, 20], "mLocalRotation": [0, 0, 30]},
          {"type": "Image", "mColor": "#ffff00", "mRaycastTarget": false}]},
       {"name": "Title", "components": [
          {"type": "RectTransform", "mAnchorMin": [0, 1], "mAnchorMax": [1, 1], "mAnchoredPosition": [0, -40],
           "mSizeDelta": [-300, 60]},
          {"type": "Text", "mText": "Tap the green button", "mFontSize": 24, "mColor": "#ffffff",
           "mAlignment": "MiddleCenter", "mRaycastTarget": false}]},
       {"name": "Go", "components": [
          {"type": "RectTransform", "mSizeDelta": [160, 80]},
          {"type": "Image", "mColor": "#00c000"},
          {"type": "Button", "mOnClick": [{"target": "/Counter", "operation": "Record"}]}]}
     ]}
  ]
})";
  if (!aWithCounter) {
    const std::string lCounter = R"({"type": "ClickCounter"})";
    lScene.replace(lScene.find(lCounter), lCounter.size(), "");
    const std::string lClick = R"(, "mOnClick": [{"target": "/Counter", "operation": "Record"}])";
    lScene.replace(lScene.find(lClick), lClick.size(), "");
  }
  return lScene;
}

}  // namespace desktoptest
