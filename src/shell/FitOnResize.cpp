/*
 * Compares the screen size with the last one every frame and hands the UI scaler a new match
 * weight only after a change.
 */
#include "shell/FitOnResize.h"

#include "platform/core/Services.h"
#include "platform/device/Device.h"
#include "platform/scene/Describe.h"
#include "platform/ui/CanvasScaler.h"
#include "shell/Main.h"

namespace app {

void FitOnResize::OnFrame() {
  const platform::Device& lDevice = platform::Services::Get<platform::Device>(*GetEngine());
  const int lWidth = lDevice.ScreenWidth();
  const int lHeight = lDevice.ScreenHeight();
  // The stored size starts at -1 by -1, so the first real size counts as a change.
  if (lWidth == mWidth && lHeight == mHeight) return;
  mWidth = lWidth;
  mHeight = lHeight;
  if (!Main::Instance || !Main::Instance->mUiScaler) return;
  Main::Instance->mUiScaler->SetMatchWidthOrHeight(Main::MatchWeightFor(lWidth, lHeight));
}

void FitOnResize::Describe(platform::TypeBuilder<FitOnResize>& aType) { (void)aType; }

MT_COMPONENT(FitOnResize)

}  // namespace app
