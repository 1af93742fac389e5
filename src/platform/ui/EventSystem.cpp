/*
 * Turns each frame's input snapshot into pointer-down, drag, up and click calls on UI components.
 * RunStage feeds touches or the mouse into Press, Move and Release, which keep one Pointer record
 * per pressed pointer in mPointers from the press until the release. Press hit-tests once and
 * stores the objects that own the press and the drag; Move uses only the stored drag target, and
 * Release hit-tests again to decide on the click.
 */
#include "platform/ui/EventSystem.h"

#include "platform/device/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

template <class H>
bool HasHandler(const SceneObject& aObject) {
  for (std::size_t lIndex = 0; lIndex < aObject.ComponentCount(); ++lIndex) {
    Component* lComponent = aObject.GetComponentAt(lIndex);
    if (dynamic_cast<H*>(lComponent) != nullptr && lComponent->IsShown() && !lComponent->IsDestroyPending()) return true;
  }
  return false;
}

// The nearest object from aObject upwards with a shown handler of kind H.
template <class H>
SceneObject* NearestHandler(SceneObject* aObject) {
  for (SceneObject* lObject = aObject; lObject != nullptr; lObject = lObject->GetParent()) {
    // An inactive object, or one with no shown handler, is passed over and the search goes on to
    // its parent.
    if (lObject->IsActiveInHierarchy() && HasHandler<H>(*lObject)) return lObject;
  }
  return nullptr;
}

// Calls aCall on every shown handler of kind H on aObject (components added meanwhile are left out).
template <class H, class F>
void SendTo(SceneObject* aObject, F&& aCall) {
  if (aObject == nullptr || !aObject->IsActiveInHierarchy()) return;
  // The list is copied first because a handler may add, hide or destroy components while the loop
  // runs; each one is checked again just before its call.
  std::vector<Ref<Component>> lComponents;
  for (std::size_t lIndex = 0; lIndex < aObject->ComponentCount(); ++lIndex) lComponents.emplace_back(aObject->GetComponentAt(lIndex));
  for (const Ref<Component>& lRef : lComponents) {
    Component* lComponent = lRef.Get();
    if (lComponent == nullptr || !lComponent->IsShown() || lComponent->IsDestroyPending()) continue;
    if (H* lHandler = dynamic_cast<H*>(lComponent)) aCall(*lHandler);
  }
}

}  // namespace

// Input runs before the event system in every frame: its snapshot is what the events come from.
EventSystem::EventSystem(Engine& aEngine) : mEngine(aEngine) { Services::Get<Input>(aEngine); }

std::vector<SceneObject*> EventSystem::RaycastAll(Vector2 aScreenPoint) const {
  std::vector<SceneObject*> lHits;
  std::vector<Graphic*> lGraphics;
  for (Canvas* lCanvas : Canvas::RootCanvases(mEngine)) lCanvas->CollectGraphics(lGraphics);
  // Graphics are collected bottom first, so the reverse walk meets the topmost first.
  for (auto lIt = lGraphics.rbegin(); lIt != lGraphics.rend(); ++lIt) {
    Graphic& lGraphic = **lIt;
    if (!lGraphic.mRaycastTarget) continue;
    const RectTransform* lRect = lGraphic.GetRectTransform();
    if (lRect == nullptr || !lRect->ContainsScreenPoint(aScreenPoint)) continue;
    if (!CanvasGroup::BlocksRaycastsAt(lGraphic.GetObject())) continue;
    SceneObject* lObject = &lGraphic.GetObject();
    // Graphics of one object are collected next to each other, so comparing with the last hit is
    // enough to list each object once.
    if (lHits.empty() || lHits.back() != lObject) lHits.push_back(lObject);
  }
  return lHits;
}

SceneObject* EventSystem::RaycastTop(Vector2 aScreenPoint) const {
  const std::vector<SceneObject*> lHits = RaycastAll(aScreenPoint);
  return lHits.empty() ? nullptr : lHits.front();
}

SceneObject* EventSystem::PressedObject(int aPointerId) const {
  for (const Pointer& lPointer : mPointers) {
    if (lPointer.mId == aPointerId && lPointer.mDown) return lPointer.mPress.Get();
  }
  return nullptr;
}

void EventSystem::RunStage(FrameStage aStage) {
  if (aStage != FrameStage::UiEvents) return;
  const Input& lInput = Services::Get<Input>(mEngine);
  if (lInput.TouchCount() > 0) {
    // A copy: handlers may feed more input, which only the next snapshot sees anyway.
    const std::vector<Touch> lTouches = lInput.Touches();
    for (const Touch& lTouch : lTouches) {
      Pointer& lPointer = PointerFor(lTouch.mFingerId);
      switch (lTouch.mPhase) {
        case TouchPhase::Began:
          // A second Began for a finger that is still down ends the old press as cancelled: its
          // handlers get the up without a click.
          if (lPointer.mDown) Release(lPointer, lTouch.mPosition, true);
          Press(lPointer, lTouch.mPosition);
          break;
        case TouchPhase::Moved:
          Move(lPointer, lTouch.mPosition);
          break;
        case TouchPhase::Stationary:
          break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
          Release(lPointer, lTouch.mPosition, lTouch.mPhase == TouchPhase::Cancelled);
          break;
      }
    }
  } else {
    Pointer& lMouse = PointerFor(PointerEventData::kMousePointer);
    const Vector2 lPosition = lInput.PointerPosition();
    // At most one branch runs per frame, so a press and release that arrive in the same snapshot
    // are sent as a down now and an up in a later frame.
    if (lInput.GetPointerButtonDown(0) && !lMouse.mDown) {
      Press(lMouse, lPosition);
    } else if (lMouse.mDown && !lInput.GetPointerButton(0)) {
      Release(lMouse, lPosition, false);
    } else if (lMouse.mDown && lPosition != lMouse.mPosition) {
      Move(lMouse, lPosition);
    }
  }
  // Released records go only after the loop, which leaves just the pressed pointers between
  // frames.
  std::erase_if(mPointers, [](const Pointer& aPointer) { return !aPointer.mDown; });
}

// The returned reference lasts only until another pointer is added, as push_back may move the
// records.
EventSystem::Pointer& EventSystem::PointerFor(int aId) {
  for (Pointer& lPointer : mPointers) {
    if (lPointer.mId == aId) return lPointer;
  }
  mPointers.push_back(Pointer{});
  mPointers.back().mId = aId;
  return mPointers.back();
}

PointerEventData EventSystem::MakeData(const Pointer& aPointer, SceneObject* aHit) const {
  PointerEventData lData;
  lData.mPointerId = aPointer.mId;
  lData.mPosition = aPointer.mPosition;
  lData.mPressPosition = aPointer.mPressPosition;
  lData.mHitObject = aHit;
  lData.mPressObject = aPointer.mPress.Get();
  return lData;
}

void EventSystem::Press(Pointer& aPointer, Vector2 aPosition) {
  SceneObject* lHit = RaycastTop(aPosition);
  aPointer.mDown = true;
  aPointer.mPosition = aPosition;
  aPointer.mPressPosition = aPosition;
  SceneObject* lPress = NearestHandler<PointerDownHandler>(lHit);
  // An object with only a click handler still owns the press, though no down is sent to it;
  // without this, Release would find no press object and send no click.
  if (lPress == nullptr) lPress = NearestHandler<PointerClickHandler>(lHit);
  aPointer.mPress.Reset(lPress);
  // The drag target is found on its own and may be a different object: a button inside a draggable
  // panel takes the press while the panel takes the drags.
  aPointer.mDrag.Reset(NearestHandler<PointerDragHandler>(lHit));
  const PointerEventData lData = MakeData(aPointer, lHit);
  SendTo<PointerDownHandler>(lPress, [&](PointerDownHandler& aHandler) { aHandler.OnPointerDown(lData); });
}

void EventSystem::Move(Pointer& aPointer, Vector2 aPosition) {
  if (!aPointer.mDown) return;
  PointerEventData lData = MakeData(aPointer, nullptr);
  // Taken before mPosition is updated: moving from (10, 10) to (14, 10) gives (4, 0).
  lData.mDelta = aPosition - aPointer.mPosition;
  lData.mPosition = aPosition;
  aPointer.mPosition = aPosition;
  SendTo<PointerDragHandler>(aPointer.mDrag.Get(), [&](PointerDragHandler& aHandler) { aHandler.OnPointerDrag(lData); });
}

void EventSystem::Release(Pointer& aPointer, Vector2 aPosition, bool aCancelled) {
  if (!aPointer.mDown) return;
  // A last drag brings the drag handlers to the release point and updates the position that
  // MakeData copies below.
  if (aPosition != aPointer.mPosition) Move(aPointer, aPosition);
  aPointer.mDown = false;
  SceneObject* lHit = RaycastTop(aPosition);
  SceneObject* lPress = aPointer.mPress.Get();
  // Built before the reset below, since MakeData reads mPress.
  const PointerEventData lData = MakeData(aPointer, lHit);
  aPointer.mPress.Reset();
  aPointer.mDrag.Reset();
  SendTo<PointerUpHandler>(lPress, [&](PointerUpHandler& aHandler) { aHandler.OnPointerUp(lData); });
  // This lookup follows the up handlers, so what they hide no longer counts. A release over a
  // label inside a button still clicks, as the search climbs from the label to the button.
  if (aCancelled || lPress == nullptr || NearestHandler<PointerClickHandler>(lHit) != lPress) return;
  SendTo<PointerClickHandler>(lPress, [&](PointerClickHandler& aHandler) { aHandler.OnPointerClick(lData); });
}

}  // namespace platform
