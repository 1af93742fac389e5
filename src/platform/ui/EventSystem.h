#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Services.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

// Dispatches pointer events to the UI in the UiEvents stage of every frame.
//
// Touches are handled each on its own (pointer id = finger id) while there are any; otherwise the
// mouse's primary button (pointer id kMousePointer). A press hit-tests the raycast targets (shown
// graphics with mRaycastTarget under a root canvas, in active objects, not under a canvas group that
// blocks no raycasts) from the top of the draw order down (see Canvas), and the topmost one containing the point wins. The
// pointer-down goes to the pointer-down handlers of the nearest object up the tree from it that has
// any (else the press belongs to the nearest click handler); drags go to the nearest drag handler;
// the pointer-up goes to the object that received the down, wherever the pointer is; a click goes to
// it too when the nearest click handler under the released pointer is that same object. Only shown
// components receive anything; a cancelled touch sends the up but no click.
class EventSystem : public Service, public FrameSystem {
public:
  // Made by the service lookup, with the engine's Input, which it reads.
  explicit EventSystem(Engine& aEngine);

  void RunStage(FrameStage aStage) override;

  // The raycast targets' objects under a screen point, topmost first.
  std::vector<SceneObject*> RaycastAll(Vector2 aScreenPoint) const;
  SceneObject* RaycastTop(Vector2 aScreenPoint) const;
  // The object that received the down of a pointer that is still down, or null.
  SceneObject* PressedObject(int aPointerId) const;

private:
  struct Pointer {
    int mId = 0;
    bool mDown = false;
    Vector2 mPosition{0.0f, 0.0f};
    Vector2 mPressPosition{0.0f, 0.0f};
    Ref<SceneObject> mPress;
    Ref<SceneObject> mDrag;
  };

  Pointer& PointerFor(int aId);
  void Press(Pointer& aPointer, Vector2 aPosition);
  void Move(Pointer& aPointer, Vector2 aPosition);
  void Release(Pointer& aPointer, Vector2 aPosition, bool aCancelled);
  PointerEventData MakeData(const Pointer& aPointer, SceneObject* aHit) const;

  Engine& mEngine;
  std::vector<Pointer> mPointers;
};

}  // namespace platform
