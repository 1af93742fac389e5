/*
 * Centres a row in two passes over mItems: the first totals the shown widths, the second walks a
 * left edge rightwards from minus half that total.
 */
#include "platform/ui/CentredRow.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void CentredRow::Arrange() {
  float lWidth = 0.0f;
  int lShown = 0;
  for (const auto& lItem : mItems) {
    // Must match the test in the second loop, or the total would not fit the items placed.
    if (!lItem || !lItem->GetObject().IsActiveSelf()) continue;
    lWidth += lItem->Size().x;
    ++lShown;
  }
  if (lShown == 0) return;
  // Widths 100 and 200 with spacing 40 total 340, so the left edges are -170 and -30.
  float lLeft = -(lWidth + mSpacing * static_cast<float>(lShown - 1)) * 0.5f;
  for (const auto& lItem : mItems) {
    if (!lItem || !lItem->GetObject().IsActiveSelf()) continue;
    const float lItemWidth = lItem->Size().x;
    const Vector2 lAt = lItem->AnchoredPosition();
    // The pivot sits lItemWidth × pivot from the item's left edge.
    lItem->SetAnchoredPosition({lLeft + lItemWidth * lItem->Pivot().x, lAt.y});
    lLeft += lItemWidth + mSpacing;
  }
}

void CentredRow::Describe(TypeBuilder<CentredRow>& aType) {
  MT_FIELD(aType, mItems);
  MT_FIELD(aType, mSpacing);
}
MT_COMPONENT(CentredRow)

}  // namespace platform
