/*
 * Describes a text's content, font size and alignment on top of the fields it takes from Graphic.
 */
#include "platform/Text.h"

#include "platform/Describe.h"

namespace platform {

void Text::Describe(TypeBuilder<Text>& aType) {
  aType.Base<Graphic>()
      .Field("mText", &Text::mText)
      .Field("mFontSize", &Text::mFontSize)
      .Field("mAlignment", &Text::mAlignment);
}
MT_COMPONENT(Text)

}  // namespace platform
