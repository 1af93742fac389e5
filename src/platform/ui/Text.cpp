/*
 * Describes the text label's own fields for scenes, on top of those of Graphic.
 */
#include "platform/ui/Text.h"

#include "platform/scene/Describe.h"

namespace platform {

void Text::Describe(TypeBuilder<Text>& aType) {
  aType.Base<Graphic>();
  MT_FIELD(aType, mText);
  MT_FIELD(aType, mFontSize);
  MT_FIELD(aType, mAlignment);
  MT_FIELD(aType, mBestFit);
}
MT_COMPONENT(Text)

}  // namespace platform
