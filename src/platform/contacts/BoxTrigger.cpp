/*
 * Supplies ContactSystem with the screen corners of a trigger area, and is registered there only
 * between OnShown and OnHidden.
 */
#include "platform/contacts/BoxTrigger.h"

#include "platform/contacts/ContactSystem.h"
#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// mSystem is not copied: a clone starts unregistered and adds itself in its own OnShown.
BoxTrigger::BoxTrigger(const BoxTrigger& aOther)
    : Component(aOther), mUseRectangle(aOther.mUseRectangle), mOffset(aOther.mOffset), mSize(aOther.mSize) {}

void BoxTrigger::Describe(TypeBuilder<BoxTrigger>& aType) {
  MT_FIELD(aType, mUseRectangle);
  MT_FIELD(aType, mOffset);
  MT_FIELD(aType, mSize);
}
MT_COMPONENT(BoxTrigger)

void BoxTrigger::OnCreate() { RectTransform::Of(GetObject()); }

void BoxTrigger::OnShown() {
  mSystem = &Services::Get<ContactSystem>(*GetEngine());
  mSystem->Add(*this);
}

void BoxTrigger::OnHidden() {
  if (mSystem != nullptr) mSystem->Remove(*this);
  mSystem = nullptr;
}

Rect BoxTrigger::LocalBox() const {
  if (mUseRectangle) {
    const RectTransform* lRect = GetObject().GetComponent<RectTransform>();
    Rect lBox = lRect != nullptr ? lRect->GetRect() : Rect{};
    lBox.mX += mOffset.x;
    lBox.mY += mOffset.y;
    return lBox;
  }
  // Rect takes its lowest corner and its size, so a size of 100 by 100 with offset (10, 0) starts
  // at (-40, -50).
  return Rect{mOffset.x - 0.5f * mSize.x, mOffset.y - 0.5f * mSize.y, mSize.x, mSize.y};
}

std::array<Vector2, 4> BoxTrigger::ScreenCorners() const {
  const Rect lBox = LocalBox();
  std::array<Vector2, 4> lCorners{};
  if (const RectTransform* lRect = GetObject().GetComponent<RectTransform>()) {
    const std::array<Vector3, 4> lWorld = lRect->WorldCornersOf(lBox);
    for (std::size_t lIndex = 0; lIndex < 4; ++lIndex) lCorners[lIndex] = Vector2(lWorld[lIndex]);
  } else {
    // The corners go round the box, not across it, because ContactSystem takes each neighbouring
    // pair as an edge.
    lCorners = {lBox.Min(), Vector2(lBox.XMin(), lBox.YMax()), lBox.Max(), Vector2(lBox.XMax(), lBox.YMin())};
  }
  return lCorners;
}

}  // namespace platform
