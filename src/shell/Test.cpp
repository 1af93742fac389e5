/*
 * Fetches the object's RectTransform once at creation, then writes its width to the info log each
 * frame; without one it logs nothing.
 */
#include "shell/Test.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"

namespace app {

void Test::OnCreate() { mTransform = GetComponent<platform::RectTransform>(); }

void Test::OnFrame() {
  if (mTransform) platform::Log::Info(platform::FormatFloat(mTransform->GetRect().Width()));
}

void Test::Describe(platform::TypeBuilder<Test>& aType) { MT_FIELD(aType, mTransform); }

MT_COMPONENT(Test)

}  // namespace app
