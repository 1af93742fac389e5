/*
 * Binds a tile to the episode at mEpisodeIndex and keeps its button and progress bar in step with
 * that episode. OnCreate gives the tile its idle look before an episode is known. OnFirstFrame
 * then looks the episode up, subscribes to its events and calls the status handler once itself, so
 * the tile is right without waiting for a change. A playable episode is started through OnClick;
 * for one that is not, OnPointerClick turns to the notice.
 */
#include "catalogue/LibraryItem.h"

#include <string>

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "catalogue/LibraryNotice.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "shell/Main.h"
#include "speech/Speech.h"

namespace app {

using EpisodeStatus = EpisodeData::EpisodeStatus;

void LibraryItem::OnCreate() {
  mButton = GetComponent<platform::Button>();
  if (mButton) mButton->mOnClick.AddListener(*this, "OnClick");
  if (mProgressRoot) mProgressRoot->SetActive(false);
  if (mImageProgress) mImageProgress->SetFillAmount(0.0f);
}

void LibraryItem::OnFirstFrame() {
  mData = Library::Instance ? Library::Instance->GetEpisode(mEpisodeIndex) : nullptr;
  if (!mData) {
    platform::Log::Error("LibraryItem.OnFirstFrame(): no episode at index " + std::to_string(mEpisodeIndex) + " (" +
                         GetObject().Path() + ")");
    // A button that leads nowhere must not look as if it did.
    if (mButton) mButton->SetInteractable(false);
    return;
  }
  mData->EventStatusChange.Subscribe(this, &LibraryItem::OnEpisodeStatusChange);
  mData->EventProgressChange.Subscribe(this, &LibraryItem::OnEpisodeProgressChange);
  OnEpisodeStatusChange();
}

void LibraryItem::OnEpisodeStatusChange() {
  if (!mData) return;
  // Emptied at each status change, so a new download does not begin with the fill the last one
  // left.
  if (mImageProgress) mImageProgress->SetFillAmount(0.0f);
  if (mButton) mButton->SetInteractable(mData->mStatus == EpisodeStatus::Playable);
  const bool lDownloading = mData->mStatus == EpisodeStatus::Downloading;
  if (mProgressRoot && mProgressRoot->IsActiveSelf() != lDownloading) mProgressRoot->SetActive(lDownloading);
}

void LibraryItem::OnEpisodeProgressChange(float aValue) {
  if (mImageProgress) mImageProgress->SetFillAmount(aValue);
}

void LibraryItem::OnClick() {
  // Tests the status itself instead of relying on the button having been disabled, and covers a
  // tile that found no episode.
  if (!mData || mData->mStatus != EpisodeStatus::Playable) return;
  if (platform::Engine* lEngine = GetEngine()) Speech::Get(*lEngine).Speak(mData->mName);
  if (Main::Instance) Main::Instance->ShowEpisode(mEpisodeIndex);
}

void LibraryItem::OnPointerClick(const platform::PointerEventData& aData) {
  (void)aData;
  // The button takes the taps of a tile that can be played; one that cannot says why instead.
  if (mData && mData->mStatus != EpisodeStatus::Playable && LibraryNotice::Instance) LibraryNotice::Instance->Explain(*mData);
}

void LibraryItem::Describe(platform::TypeBuilder<LibraryItem>& aType) {
  MT_FIELD(aType, mEpisodeIndex);
  MT_FIELD(aType, mProgressRoot);
  MT_FIELD(aType, mImageProgress);
  // OnCreate gives the button this same string, so the two must change together.
  aType.Operation("OnClick", &LibraryItem::OnClick);
}

MT_COMPONENT(LibraryItem)

}  // namespace app
