#include "DesktopSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <link.h>

#include <string_view>
#include <thread>
#include <vector>

#include "support/Process.h"

namespace desktoptest {

int RunCommand(const std::string& aCommand, std::string* aOutput) {
  const test::CommandResult lResult = test::RunCommand(aCommand);
  if (aOutput != nullptr) aOutput->append(lResult.mOutput);
  return lResult.mExit;
}

bool PollUntil(const std::function<bool()>& aDone, const std::function<void()>& aStep,
               std::chrono::milliseconds aTimeout) {
  const auto lEnd = std::chrono::steady_clock::now() + aTimeout;
  for (;;) {
    if (aStep) aStep();
    if (aDone()) return true;
    if (std::chrono::steady_clock::now() >= lEnd) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace desktoptest

#if defined(__SANITIZE_ADDRESS__)
// Leaks inside system libraries, none of them from our code: D-Bus (SDL's screen saver inhibition)
// and Mesa's software OpenGL driver.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libgallium\n"; }
#endif

namespace desktoptest {

std::vector<unsigned long> WindowIcon(const std::string& aTitle) {
  std::string lIds;
  if (RunCommand("xdotool search --sync --name '" + aTitle + "'", &lIds) != 0 || lIds.empty()) return {};
  Display* lDisplay = XOpenDisplay(nullptr);
  if (lDisplay == nullptr) return {};
  Atom lType = 0;
  int lFormat = 0;
  unsigned long lCount = 0;
  unsigned long lLeft = 0;
  unsigned char* lData = nullptr;
  std::vector<unsigned long> lIcon;
  // Format 32 properties come as longs, whatever their size.
  if (XGetWindowProperty(lDisplay, std::stoul(lIds), XInternAtom(lDisplay, "_NET_WM_ICON", False), 0, 1L << 20, False, XA_CARDINAL,
                         &lType, &lFormat, &lCount, &lLeft, &lData) == Success &&
      lData != nullptr && lFormat == 32) {
    const auto* lValues = reinterpret_cast<const unsigned long*>(lData);
    lIcon.assign(lValues, lValues + lCount);
  }
  if (lData != nullptr) XFree(lData);
  XCloseDisplay(lDisplay);
  return lIcon;
}

void KeepGraphicsDriversLoaded() {
  // Mesa unloads its driver when the display closes; the leak check at exit could then not name
  // the library its leaks come from.
  std::vector<std::string> lDrivers;
  dl_iterate_phdr(
      [](dl_phdr_info* aInfo, std::size_t, void* aOut) {
        const std::string_view lName = aInfo->dlpi_name != nullptr ? aInfo->dlpi_name : "";
        if (lName.find("/dri/") != std::string_view::npos || lName.find("libgallium") != std::string_view::npos) {
          static_cast<std::vector<std::string>*>(aOut)->emplace_back(lName);
        }
        return 0;
      },
      &lDrivers);
  for (const std::string& lDriver : lDrivers) dlopen(lDriver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace desktoptest
