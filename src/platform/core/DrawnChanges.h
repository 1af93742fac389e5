#pragma once

#include <cstdint>

namespace platform {

// One count for the whole process that goes up whenever something that a drawn picture shows may have
// changed: an object shown, hidden, added, moved in the tree or destroyed, a component shown or
// hidden, a rectangle, a graphic's colour, picture, fill or text, a canvas group's alpha, a control's
// state, a video picture, the screen's size. A renderer that drew at the count it reads now knows
// its picture is still the one on the screen without reading a single graphic. Going up too often
// only costs a drawing; every write that changes a picture must count, so the drawn fields are set
// through their setters (or the scene loader, which counts for what it builds).
class DrawnChanges {
public:
  static void Note() noexcept;
  static std::uint64_t Count() noexcept;
};

}  // namespace platform
