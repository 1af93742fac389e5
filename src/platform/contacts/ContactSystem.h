#pragma once

#include <array>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Services.h"

namespace platform {

class BoxTrigger;

// Finds trigger contacts in the Contacts stage of every frame. Two objects are in contact while a
// shown trigger of one overlaps a shown trigger of the other on the screen (areas that only touch at
// an edge do not overlap). When a contact begins, OnContact(aOther) reaches every shown component
// of both objects once (the object whose trigger was shown first goes first); it begins again only
// after the two have separated, or one of them was hidden, in between.
class ContactSystem : public Service, public FrameSystem {
public:
  void RunStage(FrameStage aStage) override;

  void Add(BoxTrigger& aTrigger);
  void Remove(BoxTrigger& aTrigger);
  // The two objects were in contact at the last Contacts stage.
  bool InContact(const SceneObject& aA, const SceneObject& aB) const;

  // True when two convex quadrilaterals (corners in order) overlap with a positive area.
  static bool Overlap(const std::array<Vector2, 4>& aA, const std::array<Vector2, 4>& aB);

private:
  struct Pair {
    Ref<SceneObject> mA;
    Ref<SceneObject> mB;
  };

  std::vector<BoxTrigger*> mTriggers;  // shown triggers, in the order they were shown
  std::vector<Pair> mContacts;
};

}  // namespace platform
