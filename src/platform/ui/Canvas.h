#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Engine;
class Graphic;

// The root of a UI drawn in screen space without a camera. A root canvas (one with no canvas above
// it) drives its own RectTransform: it covers the screen, its pivot at the screen's centre, scaled by
// its scale factor, so its rectangle is the screen size divided by that factor and a rectangle's
// world position under it is its pivot in screen pixels. A canvas under another canvas is an
// ordinary part of that one's tree.
//
// Draw order: root canvases by sorting order (higher on top), then in scene order; within a canvas,
// depth first, a parent under its children and earlier siblings under later ones.
class Canvas : public Component {
public:
  int mSortingOrder = 0;

  static void Describe(TypeBuilder<Canvas>& aType);
  void OnCreate() override;

  bool IsRootCanvas() const;
  // The screen size in pixels: its engine's device's, the default size while not in a running scene.
  Vector2 ScreenSize() const;
  // The scale factor of the canvas scaler on the same object, else 1.
  float ScaleFactor() const;
  // The canvas's rectangle size: the screen size divided by the scale factor.
  Vector2 CanvasSize() const;

  // The shown graphics of this canvas's tree in draw order (first drawn first); objects that are
  // inactive are skipped with everything under them.
  void CollectGraphics(std::vector<Graphic*>& aOut) const;

  // The root canvases of the running scene, bottom first.
  static std::vector<Canvas*> RootCanvases(const Engine& aEngine);
};

}  // namespace platform
