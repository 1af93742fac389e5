#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Component;
class Engine;

// A node of the scene: a name, a tag, its own active flag, a parent, ordered children and owned
// components. Objects made outside a running scene (templates) are detached: they run no hooks.
class SceneObject : public Object {
public:
  explicit SceneObject(std::string aName = "Object");
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  const std::string& GetName() const { return mName; }
  void SetName(std::string aName) { mName = std::move(aName); }
  const std::string& GetTag() const { return mTag; }
  void SetTag(std::string aTag) { mTag = std::move(aTag); }
  bool CompareTag(std::string_view aTag) const { return mTag == aTag; }

  bool IsActiveSelf() const { return mActiveSelf; }
  // Its own flag and all its parents'; false while detached from a running scene.
  bool IsActiveInHierarchy() const { return mActiveInHierarchy; }
  void SetActive(bool aActive);
  bool IsDestroyPending() const { return mDestroyPending; }
  bool IsAttached() const { return mEngine != nullptr; }

  SceneObject* GetParent() const { return mParent; }
  // Moves this object to the end of aParent's children (null: a root of the scene).
  void SetParent(SceneObject* aParent);
  std::size_t ChildCount() const { return mChildren.size(); }
  SceneObject* GetChild(std::size_t aIndex) const { return mChildren[aIndex].get(); }
  std::size_t SiblingIndex() const;
  // A descendant by relative path "A/B"; null when there is none.
  SceneObject* Find(std::string_view aPath) const;
  bool IsDescendantOf(const SceneObject& aAncestor) const;
  // "/Root/Child/Grandchild"
  std::string Path() const;

  // Components: on this object, on it or its parents, on it or its children (depth first).
  std::size_t ComponentCount() const { return mComponents.size(); }
  Component* GetComponentAt(std::size_t aIndex) const { return mComponents[aIndex].get(); }
  template <class T>
  T* AddComponent();
  Component* AddComponent(std::unique_ptr<Component> aComponent);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool aIncludeInactive = false) const;

  // Detached building (scene loader, cloning): adds a child without running hooks.
  SceneObject* AdoptChild(std::unique_ptr<SceneObject> aChild);
  void SetActiveSelfDetached(bool aActive) { mActiveSelf = aActive; }

private:
  friend class Engine;
  friend class Component;

  std::string mName;
  std::string mTag = "Untagged";
  bool mActiveSelf = true;
  bool mActiveInHierarchy = false;
  bool mDestroyPending = false;
  SceneObject* mParent = nullptr;
  Engine* mEngine = nullptr;
  std::vector<std::unique_ptr<SceneObject>> mChildren;
  std::vector<std::unique_ptr<Component>> mComponents;
};

template <class T>
T* SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& lComponent : mComponents) {
    if (auto* lTyped = dynamic_cast<T*>(lComponent.get())) return lTyped;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> lResult;
  for (const auto& lComponent : mComponents) {
    if (auto* lTyped = dynamic_cast<T*>(lComponent.get())) lResult.push_back(lTyped);
  }
  return lResult;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* lObject = this; lObject != nullptr; lObject = lObject->mParent) {
    if (T* lFound = lObject->GetComponent<T>()) return lFound;
  }
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool aIncludeInactive) const {
  if (!aIncludeInactive && IsAttached() && !mActiveInHierarchy) return nullptr;
  if (T* lFound = GetComponent<T>()) return lFound;
  for (const auto& lChild : mChildren) {
    if (T* lFound = lChild->GetComponentInChildren<T>(aIncludeInactive)) return lFound;
  }
  return nullptr;
}

}  // namespace platform
