/*
 * Carries the grown-ups' choices between the settings file, the window's buttons and the services
 * that act on them. OnCreate loads the file and passes on the reading-aloud choice; the download
 * mode waits for OnFirstFrame, where the catalogue is given it. A later choice is put in
 * mSettings, saved and passed on. Refresh then colours the buttons from the values in effect, not
 * from mSettings. When the file may not be written, choices still hold in memory for the run.
 */
#include "progress/GrownUps.h"

#include <cstdio>

#include "catalogue/Library.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/device/Trace.h"
#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/DataFolderFile.h"
#include "progress/Progress.h"
#include "shell/Main.h"

namespace app {

namespace {
constexpr auto kModeNames = EnumNamesOf(Library::DownloadMode{});
}  // namespace

void GrownUps::OnCreate() {
  // The first instance keeps this place; a later one does not replace it.
  if (!Instance) Instance.Reset(this);
  if (mRoot) mRoot->SetActive(false);
  if (mConfirmStartAgain) mConfirmStartAgain->SetActive(false);
  // The parser assigns mSettings only when it accepts the whole text, so after any outcome but
  // Read both choices are still unset.
  const DataFolderFile::Outcome lOutcome = DataFolderFile::Read(
      FilePath(), kMaxFileBytes, [this](const std::string& aText) { return GrownUpSettings::Read(aText, mSettings); }, "GrownUps.Load()");
  // Only LeftAlone blocks saving: after Absent or PutAside no earlier file is at the path for a
  // save to destroy.
  mFileUnusable = lOutcome == DataFolderFile::Outcome::LeftAlone;
  // Reading aloud follows --read-aloud, then the choice kept here, then content/settings.json.
  if (platform::Engine* lEngine = GetEngine()) platform::Services::Get<platform::Settings>(*lEngine).mReadAloudChoice = mSettings.mReadAloud;
}

bool GrownUps::ReadAloud() const {
  platform::Engine* lEngine = GetEngine();
  // Without an engine there is no settings service to ask, so the choice kept here decides, and
  // true when none was made.
  return lEngine != nullptr ? platform::Services::Get<platform::Settings>(*lEngine).ReadAloud() : mSettings.mReadAloud.value_or(true);
}

void GrownUps::OnFirstFrame() {
  if (Main::Instance) Main::Instance->OnStateChanged.Subscribe(this, &GrownUps::OnAppStateChange);
  // The catalogue starts every run with the choice made here; nothing is downloaded before the
  // first connection, so it is in place in time.
  if (mSettings.mDownloadMode && Library::Instance) Library::Instance->mDownloadMode = static_cast<Library::DownloadMode>(*mSettings.mDownloadMode);
  // Written only when some choice was kept. A mode not chosen is traced as an empty text, while
  // readAloud is the value in effect, whichever source it came from.
  if (mSettings.mDownloadMode || mSettings.mReadAloud) {
    platform::Trace::Write("grownups", {{"grownups", "settings"},
                                        {"downloadMode", mSettings.mDownloadMode ? std::string(kModeNames[static_cast<std::size_t>(*mSettings.mDownloadMode)]) : ""},
                                        {"readAloud", ReadAloud()}});
  }
}

std::filesystem::path GrownUps::FilePath() const {
  platform::Engine* lEngine = GetEngine();
  if (lEngine == nullptr) return {};
  const std::filesystem::path lData = platform::Services::Get<platform::Device>(*lEngine).PersistentDataPath();
  // An empty folder is passed through: joined with mFileName it would become a path relative to
  // the working directory. The read takes an empty path as an absent file, and Save returns on it.
  return lData.empty() ? lData : lData / mFileName;
}

void GrownUps::Open() {
  // The question is hidden and the buttons are coloured before the window is switched on, so it
  // opens in its present state.
  if (mConfirmStartAgain) mConfirmStartAgain->SetActive(false);
  Refresh();
  if (mRoot) mRoot->SetActive(true);
  platform::Trace::Write("grownups", {{"grownups", "opened"}});
}

void GrownUps::Close() {
  if (mRoot) mRoot->SetActive(false);
  if (mConfirmStartAgain) mConfirmStartAgain->SetActive(false);
}

void GrownUps::OnAppStateChange(ApplicationState aState) {
  (void)aState;
  // Which state comes next does not matter: each change closes the corner.
  Close();
}

void GrownUps::SetDownloadMode(std::int32_t aMode) {
  // Checked before anything is stored, because the number is used as an index into kModeNames
  // below and in OnFirstFrame.
  if (aMode < 0 || static_cast<std::size_t>(aMode) >= kModeNames.size()) {
    platform::Log::Error("GrownUps.SetDownloadMode(): no download mode " + std::to_string(aMode));
    return;
  }
  mSettings.mDownloadMode = aMode;
  Save();
  platform::Trace::Write("grownups", {{"grownups", "mode"}, {"downloadMode", std::string(kModeNames[static_cast<std::size_t>(aMode)])}});
  // Refresh takes the mode from the catalogue, so the catalogue has to be told first.
  if (Library::Instance) Library::Instance->OnSetDownloadMode(aMode);
  Refresh();
}

void GrownUps::SetReadAloud(bool aOn) {
  mSettings.mReadAloud = aOn;
  // ReadAloud() asks the service when there is an engine, so a choice put only in mSettings would
  // not take effect in this run, nor show in Refresh.
  if (platform::Engine* lEngine = GetEngine()) platform::Services::Get<platform::Settings>(*lEngine).mReadAloudChoice = aOn;
  Save();
  platform::Trace::Write("grownups", {{"grownups", "read-aloud"}, {"readAloud", aOn}});
  Refresh();
}

void GrownUps::DeleteVideos() {
  // Without a catalogue nothing is deleted, and the trace says 0 bytes.
  const std::uintmax_t lBytes = Library::Instance ? Library::Instance->DeleteVideos() : 0;
  platform::Trace::Write("grownups", {{"grownups", "delete-videos"}, {"bytes", static_cast<std::int64_t>(lBytes)}});
  Refresh();
}

void GrownUps::AskStartAgain() {
  // Only shows the question; the progress is untouched until StartAgain, and KeepProgress just
  // hides it again.
  if (mConfirmStartAgain) mConfirmStartAgain->SetActive(true);
}

void GrownUps::StartAgain() {
  if (mConfirmStartAgain) mConfirmStartAgain->SetActive(false);
  if (Progress::Instance) Progress::Instance->StartAgain();
}

void GrownUps::KeepProgress() {
  if (mConfirmStartAgain) mConfirmStartAgain->SetActive(false);
}

void GrownUps::Save() {
  const std::filesystem::path lPath = FilePath();
  // FilePath is also empty when there is no engine, so GetEngine() can be dereferenced below.
  if (lPath.empty()) return;
  // The choices hold for the run; the library says once that nothing is saved.
  if (platform::Services::Get<platform::Device>(*GetEngine()).IsPersistentDataReadOnly()) return;
  if (mFileUnusable) {
    platform::Log::Error("GrownUps.Save(): " + lPath.string() + " could not be read at the start; nothing is saved over it");
    return;
  }
  DataFolderFile::Write(lPath, mSettings.Write(), "GrownUps.Save()");
}

void GrownUps::Refresh() {
  // Without a catalogue, mode 0 is shown as the chosen one.
  const auto lMode = static_cast<std::size_t>(Library::Instance ? static_cast<int>(Library::Instance->mDownloadMode) : 0);
  // An unset button is skipped but keeps its place in the list, because the index is the mode's
  // number.
  for (std::size_t lIndex = 0; lIndex < mModeButtons.size(); ++lIndex) {
    if (mModeButtons[lIndex]) mModeButtons[lIndex]->SetColor(lIndex == lMode ? mColorChosen : mColorOther);
  }
  for (std::size_t lIndex = 0; lIndex < mReadAloudButtons.size(); ++lIndex) {
    // Index 0 is the "on" button. With reading aloud off, index 0 compares true with false and
    // gets the other colour; index 1 compares false with false and gets the chosen one.
    if (mReadAloudButtons[lIndex]) mReadAloudButtons[lIndex]->SetColor((lIndex == 0) == ReadAloud() ? mColorChosen : mColorOther);
  }
  if (mTextStorage) mTextStorage->SetText(StorageText(Library::Instance ? Library::Instance->VideoBytes() : 0));
}

std::string GrownUps::StorageText(std::uintmax_t aBytes) {
  char lText[64];
  // A megabyte is 1024 * 1024 bytes here: 13107200 bytes read as 12.5 MB. snprintf would cut a
  // longer text to fit lText.
  std::snprintf(lText, sizeof(lText), "The videos take %.1f MB.", static_cast<double>(aBytes) / (1024.0 * 1024.0));
  return lText;
}

void GrownUps::Describe(platform::TypeBuilder<GrownUps>& aType) {
  MT_FIELD(aType, mRoot);
  MT_FIELD(aType, mModeButtons);
  MT_FIELD(aType, mReadAloudButtons);
  MT_FIELD(aType, mColorChosen);
  MT_FIELD(aType, mColorOther);
  MT_FIELD(aType, mTextStorage);
  MT_FIELD(aType, mConfirmStartAgain);
  MT_FIELD(aType, mFileName);
  aType.Operation("Open", &GrownUps::Open);
  aType.Operation("Close", &GrownUps::Close);
  aType.Operation("SetDownloadMode", &GrownUps::SetDownloadMode);
  aType.Operation("SetReadAloud", &GrownUps::SetReadAloud);
  aType.Operation("DeleteVideos", &GrownUps::DeleteVideos);
  aType.Operation("AskStartAgain", &GrownUps::AskStartAgain);
  aType.Operation("StartAgain", &GrownUps::StartAgain);
  aType.Operation("KeepProgress", &GrownUps::KeepProgress);
}

MT_COMPONENT(GrownUps)

}  // namespace app
