/*
 * Finds which objects' triggers overlap on the screen and tells both objects when a contact
 * begins. Each Contacts stage collects the usable triggers, tests their pairs, compares the result
 * with the pairs kept from the last stage, stores the new pairs and only then calls the hooks.
 * Triggers are held as plain pointers, so they must be removed before they are destroyed, while
 * pairs hold Refs because objects may go away between stages.
 */
#include "platform/contacts/ContactSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/contacts/BoxTrigger.h"

namespace platform {
namespace {

// Looks for a line between two convex shapes by projecting both onto the normals of aEdgesOf's
// edges. A gap on one normal is enough to prove them apart; finding none proves nothing until the
// other shape's edges are tried too.
bool Separated(const std::array<Vector2, 4>& aA, const std::array<Vector2, 4>& aB, const std::array<Vector2, 4>& aEdgesOf) {
  for (std::size_t lIndex = 0; lIndex < 4; ++lIndex) {
    const Vector2 lEdge = aEdgesOf[(lIndex + 1) % 4] - aEdgesOf[lIndex];
    const Vector2 lAxis(-lEdge.y, lEdge.x);
    // An edge of no length would project every point to 0, and the test below would wrongly report
    // a gap.
    if (lAxis == Vector2(0.0f, 0.0f)) continue;
    float lMinA = std::numeric_limits<float>::max(), lMaxA = std::numeric_limits<float>::lowest();
    float lMinB = lMinA, lMaxB = lMaxA;
    for (const Vector2& lPoint : aA) {
      const float lValue = glm::dot(lPoint, lAxis);
      lMinA = std::min(lMinA, lValue);
      lMaxA = std::max(lMaxA, lValue);
    }
    for (const Vector2& lPoint : aB) {
      const float lValue = glm::dot(lPoint, lAxis);
      lMinB = std::min(lMinB, lValue);
      lMaxB = std::max(lMaxB, lValue);
    }
    // Ranges that only meet count as apart, as with 0 to 100 and 100 to 200. The normals need no
    // unit length, since both ranges are scaled alike.
    if (lMaxA <= lMinB || lMaxB <= lMinA) return true;
  }
  return false;
}

// Sums the cross products of neighbouring corners, which gives twice the signed area. A 100 by 50
// box sums to 10000 or -10000 by its direction, and either way the result is 5000.
float Area(const std::array<Vector2, 4>& aCorners) {
  float lTwice = 0.0f;
  for (std::size_t lIndex = 0; lIndex < 4; ++lIndex) {
    const Vector2& lP = aCorners[lIndex];
    const Vector2& lQ = aCorners[(lIndex + 1) % 4];
    lTwice += lP.x * lQ.y - lQ.x * lP.y;
  }
  return 0.5f * std::abs(lTwice);
}

// The two objects of a pair in one order, so that a pair is found whichever object comes first.
std::pair<const SceneObject*, const SceneObject*> Key(const SceneObject* aA, const SceneObject* aB) {
  // std::less gives a consistent order even for unrelated pointers, which the plain < operator
  // does not promise.
  return std::less<const SceneObject*>{}(aA, aB) ? std::make_pair(aA, aB) : std::make_pair(aB, aA);
}

struct Bounds {
  float mMinX, mMinY, mMaxX, mMaxY;
};

Bounds BoundsOf(const std::array<Vector2, 4>& aCorners) {
  Bounds lBounds{aCorners[0].x, aCorners[0].y, aCorners[0].x, aCorners[0].y};
  for (const Vector2& lCorner : aCorners) {
    lBounds.mMinX = std::min(lBounds.mMinX, lCorner.x);
    lBounds.mMinY = std::min(lBounds.mMinY, lCorner.y);
    lBounds.mMaxX = std::max(lBounds.mMaxX, lCorner.x);
    lBounds.mMaxY = std::max(lBounds.mMaxY, lCorner.y);
  }
  return lBounds;
}

bool Usable(const BoxTrigger& aTrigger) {
  return aTrigger.IsShown() && !aTrigger.IsDestroyPending() && aTrigger.GetObject().IsActiveInHierarchy();
}

// Calls OnContact(aOther) on every shown component of aObject, as it is now.
void Notify(SceneObject& aObject, SceneObject& aOther) {
  // The Refs are collected first because a hook may add or remove components, which would upset a
  // loop over the live list.
  std::vector<Ref<Component>> lComponents;
  for (std::size_t lIndex = 0; lIndex < aObject.ComponentCount(); ++lIndex) lComponents.emplace_back(aObject.GetComponentAt(lIndex));
  for (const Ref<Component>& lRef : lComponents) {
    Component* lComponent = lRef.Get();
    if (lComponent != nullptr && lComponent->IsShown() && !lComponent->IsDestroyPending()) lComponent->OnContact(aOther);
  }
}

}  // namespace

void ContactSystem::Add(BoxTrigger& aTrigger) {
  if (std::find(mTriggers.begin(), mTriggers.end(), &aTrigger) == mTriggers.end()) mTriggers.push_back(&aTrigger);
}

void ContactSystem::Remove(BoxTrigger& aTrigger) { std::erase(mTriggers, &aTrigger); }

bool ContactSystem::InContact(const SceneObject& aA, const SceneObject& aB) const {
  return std::any_of(mContacts.begin(), mContacts.end(), [&](const Pair& aPair) {
    return (aPair.mA.Get() == &aA && aPair.mB.Get() == &aB) || (aPair.mA.Get() == &aB && aPair.mB.Get() == &aA);
  });
}

bool ContactSystem::Overlap(const std::array<Vector2, 4>& aA, const std::array<Vector2, 4>& aB) {
  // Written as "not greater than" so that an area that is not a number is rejected as well.
  if (!(Area(aA) > 0.0f) || !(Area(aB) > 0.0f)) return false;
  return !Separated(aA, aB, aA) && !Separated(aA, aB, aB);
}

void ContactSystem::RunStage(FrameStage aStage) {
  if (aStage != FrameStage::Contacts) return;
  // This frame's overlaps, by pair of objects.
  std::vector<BoxTrigger*> lTriggers;
  std::vector<std::array<Vector2, 4>> lCorners;
  for (BoxTrigger* lTrigger : mTriggers) {
    if (!Usable(*lTrigger)) continue;
    lTriggers.push_back(lTrigger);
    // lTriggers, lCorners and lBounds share one index, so a skipped trigger must be left out of
    // all three.
    lCorners.push_back(lTrigger->ScreenCorners());
  }
  // Pairs are looked up in sets and areas whose bounds do not meet are skipped, so that many
  // triggers, and many of them overlapping at once, cost no more than their pairs.
  std::vector<Bounds> lBounds;
  lBounds.reserve(lCorners.size());
  for (const auto& lCorner : lCorners) lBounds.push_back(BoundsOf(lCorner));
  std::vector<Pair> lNow;
  std::set<std::pair<const SceneObject*, const SceneObject*>> lNowKeys;
  for (std::size_t lFirst = 0; lFirst < lTriggers.size(); ++lFirst) {
    for (std::size_t lSecond = lFirst + 1; lSecond < lTriggers.size(); ++lSecond) {
      const Bounds& lP = lBounds[lFirst];
      const Bounds& lQ = lBounds[lSecond];
      if (lP.mMaxX <= lQ.mMinX || lQ.mMaxX <= lP.mMinX || lP.mMaxY <= lQ.mMinY || lQ.mMaxY <= lP.mMinY) continue;
      SceneObject* lA = &lTriggers[lFirst]->GetObject();
      SceneObject* lB = &lTriggers[lSecond]->GetObject();
      // Two triggers of one object make no contact, and two objects with several overlapping
      // triggers make one pair.
      if (lA == lB || lNowKeys.count(Key(lA, lB)) > 0) continue;
      if (Overlap(lCorners[lFirst], lCorners[lSecond])) {
        lNow.push_back({Ref<SceneObject>(lA), Ref<SceneObject>(lB)});
        lNowKeys.insert(Key(lA, lB));
      }
    }
  }
  std::set<std::pair<const SceneObject*, const SceneObject*>> lBefore;
  for (const Pair& lPair : mContacts) {
    // Pairs that lost an object are left out, so they cannot hide a new contact.
    if (lPair.mA && lPair.mB) lBefore.insert(Key(lPair.mA.Get(), lPair.mB.Get()));
  }
  std::vector<Pair> lBegun;
  for (const Pair& lPair : lNow) {
    if (lBefore.count(Key(lPair.mA.Get(), lPair.mB.Get())) == 0) lBegun.push_back(lPair);
  }
  // Stored before the hooks run, so that InContact called from OnContact already answers for this
  // stage.
  mContacts = std::move(lNow);
  for (const Pair& lPair : lBegun) {
    SceneObject* lA = lPair.mA.Get();
    SceneObject* lB = lPair.mB.Get();
    // Looked up again for each pair, as the hooks of an earlier pair may have destroyed one of
    // these objects.
    if (lA == nullptr || lB == nullptr) continue;
    Notify(*lA, *lB);
    Notify(*lB, *lA);
  }
}

}  // namespace platform
