#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace desktoptest {

// Runs a shell command; its exit status (-1 when it could not run), its output in aOutput if given.
int RunCommand(const std::string& aCommand, std::string* aOutput = nullptr);

// Calls aStep every few milliseconds until aDone holds or aTimeout passes; true if it held. For what
// only real time brings about (a window appearing, a decoder running), never for an app's timers.
bool PollUntil(const std::function<bool()>& aDone, const std::function<void()>& aStep,
               std::chrono::milliseconds aTimeout = std::chrono::milliseconds(5000));

// The icon of the X window named aTitle as the X server holds it (_NET_WM_ICON): width, height, then
// one ARGB pixel a value, rows top first; empty when it has none.
std::vector<unsigned long> WindowIcon(const std::string& aTitle);

// Keeps the graphics drivers loaded now loaded until the process ends (call with a window open), so
// that the leak checker of sanitizer builds can tell their leaks from ours.
void KeepGraphicsDriversLoaded();

}  // namespace desktoptest
