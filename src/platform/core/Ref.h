#pragma once

#include <memory>
#include <type_traits>

namespace platform {

// Base of everything a Ref can point at (scene objects and components). The life token expires when
// the object is deleted, which is how every Ref learns that its target is gone.
class Object {
public:
  Object() : mLife(std::make_shared<char>(0)) {}
  // A copy is a new object with its own identity.
  Object(const Object&) : mLife(std::make_shared<char>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  std::weak_ptr<char> LifeToken() const { return mLife; }

private:
  std::shared_ptr<char> mLife;
};

// Weak reference to a scene object or component: tests false once its target is destroyed.
template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* aTarget) { Reset(aTarget); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& aOther) {
    Reset(aOther.Get());
  }

  void Reset(T* aTarget = nullptr) {
    mTarget = aTarget;
    if (aTarget != nullptr) {
      mLife = static_cast<const Object*>(aTarget)->LifeToken();
    } else {
      mLife.reset();
    }
  }

  T* Get() const { return mTarget != nullptr && !mLife.expired() ? mTarget : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  // The raw pointer even after the target died; only for identity comparisons.
  T* Address() const { return mTarget; }

  friend bool operator==(const Ref& aA, const Ref& aB) { return aA.Get() == aB.Get(); }
  friend bool operator==(const Ref& aA, const T* aB) { return aA.Get() == aB; }

private:
  T* mTarget = nullptr;
  std::weak_ptr<char> mLife;
};

}  // namespace platform
