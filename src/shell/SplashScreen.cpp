#include "shell/SplashScreen.h"

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace app {

void SplashScreen::OnFirstFrame() { Schedule("LoadMain", mDelay); }

void SplashScreen::LoadMain() { platform::LoadScene("main"); }

void SplashScreen::Describe(platform::TypeBuilder<SplashScreen>& aType) {
  aType.Field("mDelay", &SplashScreen::mDelay);
  aType.Operation("LoadMain", &SplashScreen::LoadMain);
}

MT_COMPONENT(SplashScreen)

}  // namespace app
