#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

// An ordered list of subscribers, called synchronously in subscription order.
//  - Raising with no subscribers does nothing.
//  - Subscribing or unsubscribing during a raise is safe: a subscriber added during a raise is first
//    called by the next raise; one removed during a raise is not called any more, not even later in
//    the same raise.
//  - A member-function subscriber is keyed by (object, function), so the same pair can be
//    unsubscribed. When the object is a scene object or component, a subscriber whose object was
//    destroyed is skipped and dropped.
//  - Copying an event gives an event without subscribers (a cloned component starts with none).
template <class... Args>
class Event {
public:
  using Handle = std::uint64_t;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }
  // A move takes the subscribers; a raise running on either event stays with that event.
  Event(Event&& aOther) noexcept : mEntries(std::move(aOther.mEntries)) {}
  Event& operator=(Event&& aOther) noexcept {
    if (this != &aOther) mEntries = std::move(aOther.mEntries);
    return *this;
  }
  // Destroyed by one of its own subscribers: the raises under way stop after that call.
  ~Event() {
    if (mDestroyed != nullptr) *mDestroyed = true;
  }

  template <class C>
  void Subscribe(C* aObject, void (C::*aMethod)(Args...)) {
    auto lEntry = std::make_shared<Entry>();
    lEntry->mObject = aObject;
    lEntry->mMethodSize = sizeof(aMethod);
    static_assert(sizeof(aMethod) <= sizeof(lEntry->mMethod));
    std::memcpy(lEntry->mMethod, &aMethod, sizeof(aMethod));
    if constexpr (std::is_base_of_v<Object, C>) {
      lEntry->mLife = static_cast<const Object*>(aObject)->LifeToken();
      lEntry->mTracksLife = true;
    }
    lEntry->mCall = [aObject, aMethod](Args... aArgs) { (aObject->*aMethod)(aArgs...); };
    Add(std::move(lEntry));
  }

  // Removes the most recent subscription of this object and member function, if any.
  template <class C>
  void Unsubscribe(C* aObject, void (C::*aMethod)(Args...)) {
    for (auto lIt = mEntries.rbegin(); lIt != mEntries.rend(); ++lIt) {
      Entry& lEntry = **lIt;
      if (!lEntry.mRemoved && lEntry.mObject == aObject && lEntry.mMethodSize == sizeof(aMethod) &&
          std::memcmp(lEntry.mMethod, &aMethod, sizeof(aMethod)) == 0) {
        lEntry.mRemoved = true;
        Compact();
        return;
      }
    }
  }

  // A free callback; keep the handle to unsubscribe it.
  Handle Subscribe(std::function<void(Args...)> aCallback) {
    auto lEntry = std::make_shared<Entry>();
    lEntry->mCall = std::move(aCallback);
    Handle lHandle = lEntry->mHandle;
    Add(std::move(lEntry));
    return lHandle;
  }
  void Unsubscribe(Handle aHandle) {
    for (auto& lEntry : mEntries) {
      if (lEntry->mHandle == aHandle) {
        lEntry->mRemoved = true;
      }
    }
    Compact();
  }

  void Raise(Args... aArgs) {
    if (mEntries.empty()) return;
    const std::size_t lCount = mEntries.size();
    ++mRaiseDepth;
    bool lDestroyed = false;
    bool* const lOuter = std::exchange(mDestroyed, &lDestroyed);
    for (std::size_t lIndex = 0; lIndex < lCount && lIndex < mEntries.size(); ++lIndex) {
      std::shared_ptr<Entry> lEntry = mEntries[lIndex];  // keeps the callable alive during the call
      if (lEntry->mRemoved) continue;
      if (lEntry->mTracksLife && lEntry->mLife.expired()) {
        lEntry->mRemoved = true;
        continue;
      }
      lEntry->mCall(aArgs...);
      if (lDestroyed) {
        // This event is gone: touch none of it, and tell the raise this one ran inside.
        if (lOuter != nullptr) *lOuter = true;
        return;
      }
    }
    mDestroyed = lOuter;
    --mRaiseDepth;
    Compact();
  }
  void operator()(Args... aArgs) { Raise(aArgs...); }

  bool HasSubscribers() const {
    for (const auto& lEntry : mEntries) {
      if (!lEntry->mRemoved && !(lEntry->mTracksLife && lEntry->mLife.expired())) return true;
    }
    return false;
  }
  std::size_t SubscriberCount() const {
    std::size_t lCount = 0;
    for (const auto& lEntry : mEntries) {
      if (!lEntry->mRemoved && !(lEntry->mTracksLife && lEntry->mLife.expired())) ++lCount;
    }
    return lCount;
  }
  void Clear() {
    for (auto& lEntry : mEntries) lEntry->mRemoved = true;
    Compact();
  }

private:
  struct Entry {
    Entry() : mHandle(NextHandle()) {}
    std::function<void(Args...)> mCall;
    const void* mObject = nullptr;
    alignas(std::max_align_t) unsigned char mMethod[2 * sizeof(void*)] = {};
    std::size_t mMethodSize = 0;
    std::weak_ptr<char> mLife;
    bool mTracksLife = false;
    bool mRemoved = false;
    Handle mHandle;
  };

  static Handle NextHandle() {
    static Handle lNext = 0;
    return ++lNext;
  }
  void Add(std::shared_ptr<Entry> aEntry) { mEntries.push_back(std::move(aEntry)); }
  void Compact() {
    if (mRaiseDepth > 0) return;
    std::erase_if(mEntries, [](const std::shared_ptr<Entry>& aEntry) { return aEntry->mRemoved; });
  }

  std::vector<std::shared_ptr<Entry>> mEntries;
  int mRaiseDepth = 0;
  bool* mDestroyed = nullptr;  // the innermost raise's "destroyed" flag, while one runs
};

}  // namespace platform
