/*
 * Colours a row of stars from an episode's progress and plays the effects for newly earned ones. A
 * row with an episode index looks up its id on the first frame, subscribes to Progress and
 * recolours itself when that id, or an empty one, is reported. With a negative index it waits for
 * its owner to call Show or one of the Celebrate methods. These paths all end in Show.
 */
#include "progress/StarRow.h"

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "platform/animation/Animation.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/Image.h"
#include "progress/Progress.h"
#include "shell/Main.h"

namespace app {

void StarRow::OnFirstFrame() {
  if (mEpisodeIndex < 0) return;
  const std::shared_ptr<EpisodeData> lEpisode = Library::Instance ? Library::Instance->GetEpisode(mEpisodeIndex) : nullptr;
  // Stays empty when there is no library or it has no such episode; OnProgressChange then reacts
  // to the empty id alone.
  mEpisodeId = lEpisode ? lEpisode->mId : std::string();
  if (Progress::Instance) {
    Progress::Instance->EventChange.Subscribe(this, &StarRow::OnProgressChange);
    Show(Progress::Instance->Of(mEpisodeId));
  } else {
    Show(EpisodeProgress{});
  }
}

void StarRow::OnProgressChange(const std::string& aId) {
  // "" is every episode at once (progress started again).
  if (Progress::Instance && (aId.empty() || aId == mEpisodeId)) Show(Progress::Instance->Of(mEpisodeId));
}

void StarRow::Show(const EpisodeProgress& aProgress) {
  // The Star value is the index into mStars, so a list that is short or has empty slots just shows
  // fewer stars.
  for (std::size_t lIndex = 0; lIndex < mStars.size() && lIndex < EpisodeProgress::kStarCount; ++lIndex) {
    if (!mStars[lIndex]) continue;
    mStars[lIndex]->SetColor(aProgress.Has(static_cast<Star>(lIndex)) ? mColorEarned : mColorMissing);
  }
}

void StarRow::Celebrate(const EpisodeProgress& aProgress, const std::vector<Star>& aEarned) {
  Show(aProgress);
  if (aEarned.empty()) return;
  for (Star lStar : aEarned) {
    const auto lIndex = static_cast<std::size_t>(lStar);
    if (lIndex >= mStars.size() || !mStars[lIndex]) continue;
    if (auto* lAnimation = mStars[lIndex]->GetObject().GetComponent<platform::Animation>()) lAnimation->Play(mEarnedClip);
  }
  // Played once for the whole row, however many stars were earned.
  if (mClipEarned && Main::Instance) Main::Instance->PlayEffect(mClipEarned);
}

void StarRow::CelebrateCurrent(const std::vector<Star>& aEarned) {
  Celebrate(Progress::Instance ? Progress::Instance->Of(Progress::CurrentEpisodeId()) : EpisodeProgress{}, aEarned);
}

void StarRow::Describe(platform::TypeBuilder<StarRow>& aType) {
  MT_FIELD(aType, mStars);
  MT_FIELD(aType, mEpisodeIndex);
  MT_FIELD(aType, mColorEarned);
  MT_FIELD(aType, mColorMissing);
  MT_FIELD(aType, mClipEarned);
  MT_FIELD(aType, mEarnedClip);
}

MT_COMPONENT(StarRow)

}  // namespace app
