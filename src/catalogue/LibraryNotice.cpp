/*
 * Decides which single text the library's notice shows, and shows, hides and speaks it. Connection
 * events, episode status changes, taps and the end of a reason's time each change some state and
 * then call Refresh, which works the text out anew from mReasonText, mNoServer and the episodes.
 * Refresh compares the result with mShownText, so the objects on screen, the trace and the speech
 * are touched just when the text differs.
 */
#include "catalogue/LibraryNotice.h"

#include <algorithm>

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "net/Data.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "speech/Speech.h"

namespace app {

namespace {
// Indexed by the value of Reason, so the order must follow the enum: WaitingForWifi is 1 and gives
// "waiting-for-wifi".
constexpr const char* kReasonNames[] = {"downloading", "waiting-for-wifi", "no-internet", "not-here-yet"};
}  // namespace

void LibraryNotice::OnCreate() {
  // The first notice created keeps the place; a later one does not replace it.
  if (!Instance) Instance = this;
  if (mNoticeRoot) mNoticeRoot->SetActive(false);
}

void LibraryNotice::OnFirstFrame() {
  if (Data::Instance) {
    Data::Instance->EventConnected.Subscribe(this, &LibraryNotice::OnConnected);
    Data::Instance->EventNoConnectionFound.Subscribe(this, &LibraryNotice::OnNoConnection);
  }
  if (Library::Instance) {
    for (const auto& lEpisode : Library::Instance->mEpisodes) {
      if (lEpisode) lEpisode->EventStatusChange.Subscribe(this, &LibraryNotice::Refresh);
    }
  }
  Refresh();
}

void LibraryNotice::OnConnected() {
  mNoServer = false;
  Refresh();
}

void LibraryNotice::OnNoConnection() {
  mNoServer = true;
  Refresh();
}

// The order of the tests decides when several hold: an episode marked Downloading gets that reason
// even after a failed connection check, and Wi-Fi is considered only once a connection is known.
LibraryNotice::Reason LibraryNotice::ReasonFor(const EpisodeData& aEpisode) const {
  if (aEpisode.mStatus == EpisodeData::EpisodeStatus::Downloading) return Reason::Downloading;
  if (mNoServer || !Data::Instance || !Data::Instance->IsConnected()) return Reason::NoInternet;
  if (Library::Instance && !Library::Instance->OnLocalAreaNetwork() &&
      Library::Instance->mDownloadMode != Library::DownloadMode::LanAndCarrier) {
    return Reason::WaitingForWifi;
  }
  // A server answers and nothing holds the download back: it failed, or there is no room for it.
  return Reason::NotHereYet;
}

const std::string& LibraryNotice::TextOf(Reason aReason) const {
  switch (aReason) {
    case Reason::Downloading:
      return mTextDownloading;
    case Reason::WaitingForWifi:
      return mTextWaitingForWifi;
    case Reason::NoInternet:
      return mTextNoInternet;
    case Reason::NotHereYet:
      break;
  }
  return mTextNotHereYet;
}

void LibraryNotice::Explain(const EpisodeData& aEpisode) {
  if (aEpisode.mStatus == EpisodeData::EpisodeStatus::Playable) return;
  const Reason lReason = ReasonFor(aEpisode);
  platform::Trace::Write("library", {{"library", "reason"}, {"id", aEpisode.mId}, {"reason", kReasonNames[static_cast<int>(lReason)]}});
  if (mClipReason && Main::Instance) Main::Instance->PlayEffect(mClipReason);
  // A reason takes precedence in Refresh, so this text replaces a no-internet notice until
  // EndReason clears it.
  mReasonText = TextOf(lReason);
  // The same tile tapped again keeps its reason up for the whole time again.
  mShownText.clear();
  // Without this the timer of an earlier tap would cut the new reason short: with taps at 0 and 3
  // seconds and mReasonSeconds at 4, the text would go at 4 instead of 7.
  CancelScheduled("EndReason");
  Schedule("EndReason", mReasonSeconds);
  Refresh();
}

void LibraryNotice::EndReason() {
  mReasonText.clear();
  Refresh();
}

void LibraryNotice::Refresh() {
  std::string lText = mReasonText;
  // The standing notice needs both a failed check and at least one episode that is not playable;
  // with all of them playable, being offline is not mentioned.
  if (lText.empty() && mNoServer && Library::Instance) {
    const auto& lEpisodes = Library::Instance->mEpisodes;
    const bool lMissing = std::any_of(lEpisodes.begin(), lEpisodes.end(), [](const auto& aEpisode) {
      return aEpisode && aEpisode->mStatus != EpisodeData::EpisodeStatus::Playable;
    });
    if (lMissing) lText = mTextNoInternet;
  }
  // Status events of several episodes can arrive while the text stays the same; returning here
  // keeps them from speaking it again.
  if (lText == mShownText) return;
  mShownText = lText;
  const bool lShown = !lText.empty();
  if (mTextNotice && lShown) mTextNotice->SetText(lText);
  if (mNoticeRoot && mNoticeRoot->IsActiveSelf() != lShown) mNoticeRoot->SetActive(lShown);
  // The subtitle must be the opposite of the notice, so equal states mean that it has to be
  // switched.
  if (mSubtitle && mSubtitle->IsActiveSelf() == lShown) mSubtitle->SetActive(!lShown);
  platform::Trace::Write("library", {{"library", lShown ? "notice" : "no-notice"}, {"text", lText}});
  if (lShown) SpeakAgain();
}

bool LibraryNotice::IsShown() const { return !mShownText.empty(); }

void LibraryNotice::SpeakAgain() {
  // Only while the library is what the child sees: a check that fails during a game says nothing.
  if (mShownText.empty() || GetEngine() == nullptr || !GetObject().IsActiveInHierarchy()) return;
  Speech::Get(*GetEngine()).Speak(mShownText);
}

void LibraryNotice::ListSpokenTexts(std::vector<std::string>& aOut) const {
  for (const std::string* lText : {&mTextNoInternet, &mTextDownloading, &mTextWaitingForWifi, &mTextNotHereYet}) aOut.push_back(*lText);
}

void LibraryNotice::Describe(platform::TypeBuilder<LibraryNotice>& aType) {
  MT_FIELD(aType, mNoticeRoot);
  MT_FIELD(aType, mTextNotice);
  MT_FIELD(aType, mSubtitle);
  MT_FIELD(aType, mTextNoInternet);
  MT_FIELD(aType, mTextDownloading);
  MT_FIELD(aType, mTextWaitingForWifi);
  MT_FIELD(aType, mTextNotHereYet);
  MT_FIELD(aType, mReasonSeconds);
  MT_FIELD(aType, mClipReason);
  aType.Operation("EndReason", &LibraryNotice::EndReason);
}

MT_COMPONENT(LibraryNotice)

}  // namespace app
