/*
 * Runs an engine on a virtual clock, with the headless sound and video services installed.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/core/Services.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessVideoBackend.h"

namespace platform {

// mClock is declared before mEngine, so it exists when the engine takes it.
HeadlessBackend::HeadlessBackend(double aStep) : mStep(aStep), mEngine(std::make_unique<Engine>(mClock)) {
  Services::Install<AudioDevice>(*mEngine, std::make_unique<HeadlessAudioDevice>(*mEngine));
  Services::Install<VideoBackend>(*mEngine, std::make_unique<HeadlessVideoBackend>());
}

// The engine goes first, while the clock it was given still exists.
HeadlessBackend::~HeadlessBackend() { mEngine.reset(); }

void HeadlessBackend::StepFrame(double aDelta) {
  // The clock moves first, so the frame runs at its new time.
  mClock.Advance(aDelta);
  mEngine->RunFrame(aDelta);
}

void HeadlessBackend::RunFrames(long aCount) {
  for (long lIndex = 0; lIndex < aCount; ++lIndex) StepFrame();
}

}  // namespace platform
