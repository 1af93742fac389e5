#pragma once

namespace platform {

// A class that describes itself to the scene loader declares
//   static void Describe(platform::TypeBuilder<ItsClass>& aType);
// and defines it in its .cpp with the builder of scene/TypeBuilder.h.
template <class T>
class TypeBuilder;

}  // namespace platform
