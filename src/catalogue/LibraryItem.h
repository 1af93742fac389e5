#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class Button;
class Image;
class SceneObject;
}  // namespace platform

namespace app {

class EpisodeData;

// One episode's button on the library screen: pressable only while the episode is playable, with
// a progress bar while its video downloads; a click starts the episode. It follows the episode
// through the episode's events. A tap on it while it cannot be pressed asks the library's notice to
// say why.
class LibraryItem : public platform::Component, public platform::PointerClickHandler {
public:
  std::shared_ptr<EpisodeData> mData;  // the catalogue's own record, bound at the first frame
  std::int32_t mEpisodeIndex = 0;      // in Library's mEpisodes

private:
  platform::Ref<platform::Button> mButton;  // on the item's own object

public:
  platform::Ref<platform::SceneObject> mProgressRoot;  // shown only while the episode downloads
  platform::Ref<platform::Image> mImageProgress;       // its fill is the download's progress

  void OnCreate() override;
  void OnFirstFrame() override;

  void OnClick();
  void OnPointerClick(const platform::PointerEventData& aData) override;
  void OnEpisodeStatusChange();
  void OnEpisodeProgressChange(float aValue);

  static void Describe(platform::TypeBuilder<LibraryItem>& aType);
};

}  // namespace app
