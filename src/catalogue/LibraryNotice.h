#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "speech/Speaker.h"

namespace platform {
class AudioClip;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

class EpisodeData;

// The library's word to a child when episodes cannot come. While no video server answers and an
// episode is not on the device, a small notice (in the subtitle's place) says so; a tap on a tile
// that cannot be played shows, for mReasonSeconds, why: it is on its way, it waits for Wi-Fi, there
// is no internet, or it is not here yet. What it shows is spoken, and a reason comes with a sound.
class LibraryNotice : public platform::Component, public Speaker, public SpokenTextSource {
public:
  static inline platform::Ref<LibraryNotice> Instance;

  platform::Ref<platform::SceneObject> mNoticeRoot;
  platform::Ref<platform::Text> mTextNotice;
  platform::Ref<platform::SceneObject> mSubtitle;  // hidden while the notice shows in its place
  std::string mTextNoInternet = "📵 No internet: ask a grown-up";
  std::string mTextDownloading = "⏳ On its way: wait a little!";
  std::string mTextWaitingForWifi = "📶 Waiting for Wi-Fi: ask a grown-up";
  std::string mTextNotHereYet = "⏳ Not here yet: ask a grown-up";
  float mReasonSeconds = 4.0f;
  std::shared_ptr<platform::AudioClip> mClipReason;

  enum class Reason { Downloading, WaitingForWifi, NoInternet, NotHereYet };

  void OnCreate() override;
  void OnFirstFrame() override;

  // Says why aEpisode cannot be played (nothing for one that can).
  void Explain(const EpisodeData& aEpisode);
  Reason ReasonFor(const EpisodeData& aEpisode) const;
  // The notice shows now, and its words.
  bool IsShown() const;
  const std::string& ShownText() const { return mShownText; }

  void SpeakAgain() override;
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  static void Describe(platform::TypeBuilder<LibraryNotice>& aType);

private:
  void OnConnected();
  void OnNoConnection();
  void EndReason();
  // Shows what holds now: a reason, else the no-internet notice, else nothing.
  void Refresh();
  const std::string& TextOf(Reason aReason) const;

  bool mNoServer = false;  // the last connection check failed
  std::string mReasonText;
  std::string mShownText;
};

}  // namespace app
