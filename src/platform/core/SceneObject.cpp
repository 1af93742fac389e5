/*
 * Keeps the scene tree: each node owns its children and components through unique_ptr, while
 * mParent and mEngine are plain back pointers. Building a tree and changing a live one take
 * different routes. A detached node gains children through AdoptChild, which only links them,
 * whereas a node in a running scene is moved by SetParent, which hands ownership from one list to
 * another and then lets the engine notify and refresh. The lookups only follow these pointers and
 * change nothing.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

namespace platform {

SceneObject::SceneObject(std::string aName) : mName(std::move(aName)) {}

SceneObject::~SceneObject() {
  // Children first, then own components, so that nothing outlives what it belongs to.
  mChildren.clear();
  mComponents.clear();
}

void SceneObject::SetActive(bool aActive) {
  // Setting the flag to the value it already has stops here, so the subtree is refreshed only on a
  // real change.
  if (mActiveSelf == aActive) return;
  mActiveSelf = aActive;
  // This changes only the object's own flag; the engine's refresh deals with the subtree. A
  // detached object just keeps the flag.
  if (mEngine != nullptr) mEngine->RefreshSubtree(*this);
}

std::size_t SceneObject::SiblingIndex() const {
  if (mParent == nullptr) {
    if (mEngine == nullptr) return 0;
    // A root has no parent whose list could be searched, so its position comes from the engine's
    // list of roots. A detached root reports 0.
    for (std::size_t lIndex = 0; lIndex < mEngine->RootCount(); ++lIndex) {
      if (mEngine->GetRoot(lIndex) == this) return lIndex;
    }
    return 0;
  }
  for (std::size_t lIndex = 0; lIndex < mParent->mChildren.size(); ++lIndex) {
    if (mParent->mChildren[lIndex].get() == this) return lIndex;
  }
  return 0;
}

SceneObject* SceneObject::Find(std::string_view aPath) const {
  const SceneObject* lCurrent = this;
  // Takes one segment per turn: "A/../B" goes to child A, back up, then to child B. Empty segments
  // and "." are skipped, so "/A//B" means the same as "A/B" and a leading slash does not make the
  // path absolute. An empty path returns this object.
  while (!aPath.empty()) {
    const std::size_t lSlash = aPath.find('/');
    const std::string_view lSegment = aPath.substr(0, lSlash);
    aPath = lSlash == std::string_view::npos ? std::string_view() : aPath.substr(lSlash + 1);
    if (lSegment.empty() || lSegment == ".") continue;
    if (lSegment == "..") {
      lCurrent = lCurrent->mParent;
      // ".." above a root has nowhere to go, so the whole lookup fails.
      if (lCurrent == nullptr) return nullptr;
      continue;
    }
    const SceneObject* lNext = nullptr;
    for (const auto& lChild : lCurrent->mChildren) {
      // Among children of the same name the first in sibling order wins.
      if (lChild->mName == lSegment) {
        lNext = lChild.get();
        break;
      }
    }
    if (lNext == nullptr) return nullptr;
    lCurrent = lNext;
  }
  return const_cast<SceneObject*>(lCurrent);
}

bool SceneObject::IsDescendantOf(const SceneObject& aAncestor) const {
  // The walk starts at the parent, so an object is not its own descendant; SetParent therefore
  // tests for itself separately.
  for (const SceneObject* lObject = mParent; lObject != nullptr; lObject = lObject->mParent) {
    if (lObject == &aAncestor) return true;
  }
  return false;
}

std::string SceneObject::Path() const {
  std::string lPath;
  for (const SceneObject* lObject = this; lObject != nullptr; lObject = lObject->mParent) {
    // Built from the leaf upwards by inserting in front: "/Child" first, then "/Root/Child".
    lPath.insert(0, "/" + lObject->mName);
  }
  return lPath;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> aComponent) {
  if (!aComponent) return nullptr;
  const Component& lDynamic = *aComponent;
  // typeid on the reference gives the object's real class, so a subclass needs its own
  // registration even when its base is registered. On refusal the unique_ptr destroys the
  // component on return.
  const TypeInfo* lType = TypeRegistry::Get().Find(std::type_index(typeid(lDynamic)));
  if (lType == nullptr) {
    Log::Error(std::string("SceneObject.AddComponent(): the component class ") + typeid(lDynamic).name() +
               " is not registered");
    return nullptr;
  }
  Component* lComponent = aComponent.get();
  // Owner and type are filled in before the engine gets the component, because code reached from
  // there may ask for either.
  lComponent->mOwner = this;
  lComponent->mType = lType;
  mComponents.push_back(std::move(aComponent));
  if (mEngine != nullptr) {
    mEngine->Register(*lComponent);
    mEngine->Refresh(*lComponent);
  }
  return lComponent;
}

SceneObject* SceneObject::AdoptChild(std::unique_ptr<SceneObject> aChild) {
  if (mEngine != nullptr) {
    Log::Error("SceneObject.AdoptChild(): " + Path() + " is in a running scene; use Engine::Attach");
    return nullptr;
  }
  aChild->mParent = this;
  mChildren.push_back(std::move(aChild));
  return mChildren.back().get();
}

void SceneObject::SetParent(SceneObject* aParent) {
  if (aParent == mParent) return;
  // Without this test a node could end up owned by its own subtree, cut off from the scene in a
  // cycle of unique_ptrs.
  if (aParent == this || (aParent != nullptr && aParent->IsDescendantOf(*this))) {
    Log::Error("SceneObject.SetParent(): " + mName + " cannot become a child of itself or of its own child");
    return;
  }
  if (mEngine == nullptr || (aParent != nullptr && aParent->mEngine != mEngine)) {
    Log::Error("SceneObject.SetParent(): " + mName + " and its new parent are not in the same running scene");
    return;
  }
  // Take ownership away from the old place.
  std::unique_ptr<SceneObject> lSelf;
  auto lTake = [this, &lSelf](std::vector<std::unique_ptr<SceneObject>>& aList) {
    auto lIt = std::find_if(aList.begin(), aList.end(), [this](const auto& aItem) { return aItem.get() == this; });
    if (lIt != aList.end()) {
      // Ownership is moved out before the slot is erased; erasing a slot that still held the
      // pointer would destroy this object in the middle of its own method.
      lSelf = std::move(*lIt);
      aList.erase(lIt);
    }
  };
  if (mParent != nullptr) {
    lTake(mParent->mChildren);
  } else {
    lTake(mEngine->mRoots);
  }
  if (!lSelf) return;
  SceneObject* lOldParent = mParent;
  mParent = aParent;
  if (aParent != nullptr) {
    aParent->mChildren.push_back(std::move(lSelf));
  } else {
    mEngine->mRoots.push_back(std::move(lSelf));
  }
  if (mDestroyPending) {
    // Moved out of a tree that is going away (say, from an OnHidden of its destroy): it goes all the
    // same, on its own now that the tree no longer holds it.
    mEngine->mDestroyQueue.emplace_back(static_cast<Object*>(this));
  } else if (aParent != nullptr && aParent->mDestroyPending) {
    // Joining a tree that is already marked for destruction puts the newcomer on the same course.
    mEngine->Destroy(this);
  }
  // Both calls come last, when mParent and the owning list agree again, so the code they run sees
  // the finished move.
  mEngine->NotifyParentChanged(*this, lOldParent);
  mEngine->RefreshSubtree(*this);
}

}  // namespace platform
