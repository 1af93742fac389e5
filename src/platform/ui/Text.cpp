#include "platform/ui/Text.h"

#include "platform/scene/Describe.h"

namespace platform {

void Text::Describe(TypeBuilder<Text>& aType) {
  aType.Base<Graphic>()
      .Field("mText", &Text::mText)
      .Field("mFontSize", &Text::mFontSize)
      .Field("mAlignment", &Text::mAlignment);
}
MT_COMPONENT(Text)

}  // namespace platform
