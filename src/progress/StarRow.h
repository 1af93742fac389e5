#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "progress/EpisodeProgress.h"

namespace platform {
class AudioClip;
class Image;
}  // namespace platform

namespace app {

// An episode's three stars (watched, won, passed), each earned or not: on a library tile it follows
// its episode's progress; on a result panel its owner shows the episode and celebrates the stars
// just earned, each popping (its own Animation's mEarnedClip) to mClipEarned.
class StarRow : public platform::Component {
public:
  using Star = EpisodeProgress::Star;

  std::vector<platform::Ref<platform::Image>> mStars;  // in the order watched, won, passed
  std::int32_t mEpisodeIndex = -1;  // 0 or more: follows that episode of the library; else shown by its owner
  platform::Color mColorEarned{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Color mColorMissing{1.0f, 1.0f, 1.0f, 0.25f};
  std::shared_ptr<platform::AudioClip> mClipEarned;
  std::string mEarnedClip = "Earned";

  void OnFirstFrame() override;

  void Show(const EpisodeProgress& aProgress);
  // Shows aProgress and celebrates aEarned (nothing when it is empty).
  void Celebrate(const EpisodeProgress& aProgress, const std::vector<Star>& aEarned);
  // Shows the current episode's stars, celebrating aEarned: what a result panel calls.
  void CelebrateCurrent(const std::vector<Star>& aEarned);
  void OnProgressChange(const std::string& aId);

  static void Describe(platform::TypeBuilder<StarRow>& aType);

private:
  std::string mEpisodeId;  // the followed episode's id, bound at the first frame
};

}  // namespace app
