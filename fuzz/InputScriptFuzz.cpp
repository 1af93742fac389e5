// Any bytes as an input file: its steps, or an error naming the file, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/InputScript.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  platform::Log::SetEcho(false);
  app::InputScript lScript;
  std::string lError;
  const bool lOk = lScript.LoadText(std::string(reinterpret_cast<const char*>(aData), aSize), "input.json", lError);
  if (!lOk && lError.rfind("input.json: ", 0) != 0) std::abort();
  return 0;
}
