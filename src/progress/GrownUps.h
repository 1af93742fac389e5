#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "progress/GrownUpSettings.h"
#include "shell/ApplicationState.h"

namespace platform {
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

// The grown-ups' corner, opened through a GrownUpCheck: the download mode (the catalogue's three),
// reading aloud on or off (the corner itself is never read aloud), the storage the videos take with a control that deletes them (they
// download again), and starting the progress again (asked once more). The choices are kept in the
// data folder (mFileName) and given to the catalogue at the start of every run.
class GrownUps : public platform::Component {
public:
  static inline platform::Ref<GrownUps> Instance;

  platform::Ref<platform::SceneObject> mRoot;  // the corner's window
  std::vector<platform::Ref<platform::Image>> mModeButtons;       // by DownloadMode number: Ask, LanOnly, LanAndCarrier
  std::vector<platform::Ref<platform::Image>> mReadAloudButtons;  // on, off
  platform::Color mColorChosen{0.11f, 0.44f, 0.27f, 1.0f};
  platform::Color mColorOther{0.29f, 0.33f, 0.38f, 1.0f};
  platform::Ref<platform::Text> mTextStorage;
  platform::Ref<platform::SceneObject> mConfirmStartAgain;  // "start progress again?" asked once more
  std::string mFileName = "settings.json";

  // Files larger than this are no settings of the app.
  static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

  void OnCreate() override;
  void OnFirstFrame() override;

  void Open();
  void Close();
  // Leaving the information window closes the corner: it opens only through its check.
  void OnAppStateChange(ApplicationState aState);
  // aMode: a Library::DownloadMode number; anything else is refused.
  void SetDownloadMode(std::int32_t aMode);
  void SetReadAloud(bool aOn);
  // Whether texts are read aloud: --read-aloud, else the choice kept here, else the content's setting.
  bool ReadAloud() const;
  void DeleteVideos();
  void AskStartAgain();
  void StartAgain();
  void KeepProgress();

  const GrownUpSettings& Stored() const { return mSettings; }
  std::filesystem::path FilePath() const;
  // "The videos take 12.5 MB."
  static std::string StorageText(std::uintmax_t aBytes);

  static void Describe(platform::TypeBuilder<GrownUps>& aType);

private:
  void Save();
  void Refresh();

  GrownUpSettings mSettings;
  bool mFileUnusable = false;
};

}  // namespace app
