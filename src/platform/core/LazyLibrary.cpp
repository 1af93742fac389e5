/*
 * Opens a shared library once, on the first Symbol call, and looks names up in it; call_once makes
 * concurrent first callers wait until mHandle is settled.
 */
#include "platform/core/LazyLibrary.h"

#include <dlfcn.h>

#include "platform/core/Log.h"

namespace platform {

void* LazyLibrary::Symbol(const char* aName) {
  std::call_once(mOpened, [this] {
    mHandle = ::dlopen(mSoname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mHandle == nullptr) {
      const char* lError = ::dlerror();
      Log::Error("LazyLibrary.Symbol(): cannot open " + mSoname + ": " + (lError != nullptr ? lError : "unknown error"));
    }
  });
  // A failed open is not tried again: later calls end here without another log line.
  if (mHandle == nullptr) return nullptr;
  void* lSymbol = ::dlsym(mHandle, aName);
  if (lSymbol == nullptr) Log::Error("LazyLibrary.Symbol(): " + mSoname + " has no " + aName);
  return lSymbol;
}

}  // namespace platform
