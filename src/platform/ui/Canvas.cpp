/*
 * Works out which canvases are roots, how large they are and in which order their graphics are
 * drawn. RootCanvases walks down from the engine's scene roots and sorts what it finds;
 * CollectGraphics then appends one canvas tree's graphics, so calling it for each root in that
 * order gives the whole draw order. ScreenSize feeds the scaler's factor, and CanvasSize follows
 * from both.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/scene/Describe.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

void CollectFrom(const SceneObject& aObject, std::vector<Graphic*>& aOut) {
  if (!aObject.IsActiveInHierarchy()) return;
  // An object's own graphics go in before its children's, which puts a parent underneath. A hidden
  // graphic is left out, but its children are still visited.
  for (std::size_t lIndex = 0; lIndex < aObject.ComponentCount(); ++lIndex) {
    auto* lGraphic = dynamic_cast<Graphic*>(aObject.GetComponentAt(lIndex));
    if (lGraphic != nullptr && lGraphic->IsShown() && !lGraphic->IsDestroyPending()) aOut.push_back(lGraphic);
  }
  for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) CollectFrom(*aObject.GetChild(lIndex), aOut);
}

void FindRootCanvases(const SceneObject& aObject, std::vector<Canvas*>& aOut) {
  if (!aObject.IsActiveInHierarchy()) return;
  if (auto* lCanvas = aObject.GetComponent<Canvas>()) {
    if (lCanvas->IsShown() && !lCanvas->IsDestroyPending()) aOut.push_back(lCanvas);
    // The search ends at the first canvas even if it is hidden, so canvases nested in a hidden one
    // do not become roots.
    return;
  }
  for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) FindRootCanvases(*aObject.GetChild(lIndex), aOut);
}

}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& aType) { MT_FIELD(aType, mSortingOrder); }
MT_COMPONENT(Canvas)

void Canvas::OnCreate() {
  RectTransform::Of(GetObject());
  // Looking the service up creates it, so a scene with a canvas has its pointer events dispatched.
  Services::Get<EventSystem>(*GetEngine());
}

bool Canvas::IsRootCanvas() const {
  for (const SceneObject* lObject = GetObject().GetParent(); lObject != nullptr; lObject = lObject->GetParent()) {
    if (lObject->GetComponent<Canvas>() != nullptr) return false;
  }
  return true;
}

Vector2 Canvas::ScreenSize() const {
  Engine* lEngine = GetEngine();
  if (lEngine == nullptr) {
    return Vector2(static_cast<float>(Device::kDefaultScreenWidth), static_cast<float>(Device::kDefaultScreenHeight));
  }
  const Device& lDevice = Services::Get<Device>(*lEngine);
  return Vector2(static_cast<float>(lDevice.ScreenWidth()), static_cast<float>(lDevice.ScreenHeight()));
}

float Canvas::ScaleFactor() const {
  const CanvasScaler* lScaler = GetObject().GetComponent<CanvasScaler>();
  if (lScaler == nullptr || !lScaler->IsEnabled()) return 1.0f;
  return lScaler->ScaleFactorFor(ScreenSize());
}

// A 1600 by 1200 screen at factor 2 gives 800 by 600.
Vector2 Canvas::CanvasSize() const { return ScreenSize() / ScaleFactor(); }

void Canvas::CollectGraphics(std::vector<Graphic*>& aOut) const { CollectFrom(GetObject(), aOut); }

std::vector<Canvas*> Canvas::RootCanvases(const Engine& aEngine) {
  std::vector<Canvas*> lCanvases;
  for (std::size_t lIndex = 0; lIndex < aEngine.RootCount(); ++lIndex) FindRootCanvases(*aEngine.GetRoot(lIndex), lCanvases);
  // The sort is stable so that equal sorting orders keep the scene order of the walk.
  std::stable_sort(lCanvases.begin(), lCanvases.end(),
                   [](const Canvas* aA, const Canvas* aB) { return aA->mSortingOrder < aB->mSortingOrder; });
  return lCanvases;
}

}  // namespace platform
