#pragma once

#include <mutex>
#include <string>

namespace platform {

// A shared library opened on its first use instead of at the start of the process: for libraries
// that bring many others and that most runs never call (the desktop's video player, the headless
// video probe). Every process pays for each library it links at its start, whether it calls it or
// not; one opened here costs only the runs that use it.
//
// The functions of such a library are defined in our code under their own names, each forwarding
// to the library's (see MT_LAZY_FUNCTION), so that callers use the library's own header as they
// would with the library linked.
class LazyLibrary {
public:
  // aSoname: the name the dynamic loader knows the library by ("libmpv.so.2").
  explicit LazyLibrary(std::string aSoname) : mSoname(std::move(aSoname)) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The address of the library's aName, or null when the library cannot be opened or has no such
  // symbol (logged, the library once). Safe from any thread.
  void* Symbol(const char* aName);
  const std::string& Soname() const { return mSoname; }

private:
  std::string mSoname;
  std::once_flag mOpened;
  void* mHandle = nullptr;
};

}  // namespace platform

// Defines the library's function aName (declared by its header) as one that opens the library on
// its first call and forwards to it; aFailure is what it returns when the library cannot be had
// (void() for a function without result). aParameters and aArguments: the parenthesised list of
// parameters and of their names. aLibrary is an expression giving the LazyLibrary.
#define MT_LAZY_FUNCTION(aLibrary, aResult, aName, aParameters, aArguments, aFailure)            \
  extern "C" aResult aName aParameters {                                                       \
    static const auto lFunction = reinterpret_cast<decltype(&aName)>((aLibrary).Symbol(#aName)); \
    if (lFunction == nullptr) return aFailure;                                                 \
    return lFunction aArguments;                                                               \
  }
