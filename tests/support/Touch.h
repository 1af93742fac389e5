#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "support/Harness.h"

namespace test {

// The screen point at the centre of a named object's rectangle. A missing object or rectangle fails
// the test and gives (0, 0).
platform::Vector2 ScreenCenter(Harness& aHarness, std::string_view aPath);

// Scripted touches. Each call feeds the input of the harness's engine and runs the frames it names
// (one unless said otherwise); the input takes effect in the first of them. The event system hits
// only graphics under a Canvas, so a tapped object must live under one.
void TouchDown(Harness& aHarness, platform::Vector2 aPoint, int aFinger = 0);
void TouchDown(Harness& aHarness, std::string_view aPath, int aFinger = 0);
// Moves a finger that is down to aTo in equal steps, one a frame, over aFrames frames.
void TouchMove(Harness& aHarness, platform::Vector2 aTo, int aFinger = 0, int aFrames = 1);
void TouchMove(Harness& aHarness, std::string_view aPath, int aFinger = 0, int aFrames = 1);
void TouchUp(Harness& aHarness, int aFinger = 0);
void TouchCancel(Harness& aHarness, int aFinger = 0);
// Down, then up in the next frame (two frames).
void Tap(Harness& aHarness, platform::Vector2 aPoint, int aFinger = 0);
void Tap(Harness& aHarness, std::string_view aPath, int aFinger = 0);
// Types aNumber on the number pad of a grown-ups' check (aCheck: its object), a tap a key, then
// taps its OK key.
void TypeOnPad(Harness& aHarness, const std::string& aCheck, int aNumber);
// Down at aFrom, moved to aTo over aFrames frames, then up.
void Drag(Harness& aHarness, platform::Vector2 aFrom, platform::Vector2 aTo, int aFrames = 5, int aFinger = 0);

// Several fingers going down, or up, in the same frame.
struct Finger {
  int mId = 0;
  platform::Vector2 mPoint{0.0f, 0.0f};
};
void TouchDownAll(Harness& aHarness, std::initializer_list<Finger> aFingers);
void TouchUpAll(Harness& aHarness, std::initializer_list<int> aFingers);

// The mouse: moves the pointer and presses or releases the primary button, then runs one frame.
void MouseMove(Harness& aHarness, platform::Vector2 aPoint);
void MouseButton(Harness& aHarness, bool aHeld, int aButton = 0);

}  // namespace test
