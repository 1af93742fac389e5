#pragma once

// The self-description of component and record classes. A class declares, once, in its .cpp:
//
//   void SplashScreen::Describe(platform::TypeBuilder<SplashScreen>& aType) {
//     MT_FIELD(aType, mDelay);
//     aType.Operation("LoadMain", &SplashScreen::LoadMain);
//   }
//   MT_COMPONENT(SplashScreen)
//
// The scene loader, scene events and scheduled calls all use that description. Defaults are the
// class's own initialisers. Records (plain structs read as nested values) declare Describe the same
// way and need no registration.

#include "platform/scene/TypeBuilder.h"
