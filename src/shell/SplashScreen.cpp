/*
 * Waits mDelay seconds from its first frame, then loads the main scene; the timer names LoadMain
 * by the string that Describe registers.
 */
#include "shell/SplashScreen.h"

#include "platform/core/Engine.h"
#include "platform/scene/Describe.h"

namespace app {

void SplashScreen::OnFirstFrame() { Schedule("LoadMain", mDelay); }

void SplashScreen::LoadMain() { platform::LoadScene("main"); }

void SplashScreen::Describe(platform::TypeBuilder<SplashScreen>& aType) {
  MT_FIELD(aType, mDelay);
  aType.Operation("LoadMain", &SplashScreen::LoadMain);
}

MT_COMPONENT(SplashScreen)

}  // namespace app
