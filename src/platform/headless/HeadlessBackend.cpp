#include "platform/headless/HeadlessBackend.h"

namespace platform {

HeadlessBackend::HeadlessBackend(double aStep) : mStep(aStep), mEngine(std::make_unique<Engine>(mClock)) {}

HeadlessBackend::~HeadlessBackend() { mEngine.reset(); }

void HeadlessBackend::StepFrame(double aDelta) {
  mClock.Advance(aDelta);
  mEngine->RunFrame(aDelta);
}

void HeadlessBackend::RunFrames(long aCount) {
  for (long lIndex = 0; lIndex < aCount; ++lIndex) StepFrame();
}

}  // namespace platform
