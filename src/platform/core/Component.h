#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Described.h"
#include "platform/core/Ref.h"

namespace platform {

class Engine;
class SceneObject;
class Task;
class TypeInfo;

using TaskId = std::uint64_t;

// Base of every behaviour on a scene object. Hooks run only while the object is active in the
// hierarchy (and, but for OnCreate, while the component is enabled):
//  OnCreate      once, the first time the object is active in the hierarchy
//  OnShown       after OnCreate, and whenever the component becomes active and enabled again
//  OnHidden      whenever it stops being so, and before it is destroyed while shown
//  OnFirstFrame  once, in the first frame in which it is shown, before its first OnFrame
//  OnFrame       every frame;  OnAfterFrame  every frame after every OnFrame
//  OnContact     a 2D trigger contact with aOther began
// Hooks are public so that the type description can tell which ones a class overrides.
class Component : public Object {
public:
  Component() = default;
  // A clone copies the fields of the derived class and the enabled flag, nothing of the identity.
  Component(const Component& aOther) : Object(aOther), mEnabled(aOther.mEnabled) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual void OnCreate() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnShown() {}
  virtual void OnHidden() {}
  virtual void OnContact(SceneObject& aOther) { (void)aOther; }
  // Not a frame hook: the object was moved under another parent (aOldParent may be null).
  virtual void OnParentChanged(SceneObject* aOldParent) { (void)aOldParent; }

  SceneObject& GetObject() const { return *mOwner; }
  // The engine that runs this component (reach its services with Services::Get); null while the
  // component is not in a running scene. Hooks always have it.
  Engine* GetEngine() const;
  const TypeInfo& GetType() const { return *mType; }
  const std::string& TypeName() const;

  bool IsEnabled() const { return mEnabled; }
  void SetEnabled(bool aEnabled);
  // Active in the hierarchy, enabled, created and not being destroyed.
  bool IsShown() const { return mShown; }
  bool IsDestroyPending() const { return mDestroyPending; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool aIncludeInactive = false) const;

  // Calls one of this component's own operations by name aSeconds later (frame clock). Several calls
  // of one name may be pending. An unknown name logs an error and schedules nothing.
  void Schedule(std::string_view aOperation, float aSeconds);
  // Cancels every pending call of aOperation on this component, and no other.
  void CancelScheduled(std::string_view aOperation);
  bool IsScheduled(std::string_view aOperation) const;

  // Starts a resumable task owned by this component; its first step runs before this returns.
  TaskId StartTask(Task aTask);
  void StopTask(TaskId aTask);
  void StopAllTasks();
  bool IsTaskRunning(TaskId aTask) const;

private:
  friend class Engine;
  friend class SceneObject;

  SceneObject* mOwner = nullptr;
  const TypeInfo* mType = nullptr;
  std::uint64_t mOrder = 0;  // creation order: "scene order" for the frame loop
  bool mEnabled = true;
  bool mCreated = false;
  bool mShown = false;
  bool mFirstFrameDone = false;
  bool mFirstFramePending = false;
  bool mDestroyPending = false;
  bool mRunsFrame = false;  // shown and past its first frame: the OnFrame/OnAfterFrame passes call it
};

}  // namespace platform

#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
  return mOwner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return mOwner->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool aIncludeInactive) const {
  return mOwner->GetComponentInChildren<T>(aIncludeInactive);
}
}  // namespace platform
