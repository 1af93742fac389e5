/*
 * Holds the stars and best scores in memory by episode id and copies them to the file after each
 * change. EarnStar and RecordQuiz alter a record and go through Changed, which saves, traces and
 * raises EventChange in that order; StartAgain takes the same steps itself. A failed save does not
 * undo the change: it is traced as not saved, and the progress holds for the run. Load comes
 * first, at creation, because it also decides whether Save may write.
 */
#include "progress/Progress.h"

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Trace.h"
#include "platform/scene/Describe.h"
#include "progress/DataFolderFile.h"
#include "progress/ProgressFile.h"
#include "quiz/Quiz.h"
#include "shell/Main.h"

namespace app {

void Progress::OnCreate() {
  if (!Instance) Instance.Reset(this);
  Load();
}

std::filesystem::path Progress::FilePath() const {
  platform::Engine* lEngine = GetEngine();
  if (lEngine == nullptr) return {};
  const std::filesystem::path lData = platform::Services::Get<platform::Device>(*lEngine).PersistentDataPath();
  // An empty folder stays empty, since joining it with the name would give a path relative to the
  // working directory. Load then finds no file and Save returns false.
  return lData.empty() ? lData : lData / mFileName;
}

void Progress::Load() {
  ProgressByEpisode lRead;
  const DataFolderFile::Outcome lOutcome = DataFolderFile::Read(
      FilePath(), kMaxFileBytes,
      [&lRead](const std::string& aText) {
        ProgressFile::ReadResult lResult = ProgressFile::Read(aText);
        // Taken over whether or not the text was accepted; only the outcome Read moves it into
        // mEpisodes, so whatever came from a refused file is dropped.
        lRead = std::move(lResult.mEpisodes);
        return lResult.mOk ? std::string() : lResult.mError;
      },
      "Progress.Load()");
  mFileUnusable = lOutcome == DataFolderFile::Outcome::LeftAlone;
  // mFileUnusable has to be set before this return, because LeftAlone leaves here too.
  if (lOutcome != DataFolderFile::Outcome::Read) return;
  mEpisodes = std::move(lRead);
  for (const auto& [lId, lEpisode] : mEpisodes) {
    if (lEpisode.IsEmpty()) continue;
    platform::Trace::Write("progress", {{"progress", "loaded"}, {"episode", lId}, {"stars", lEpisode.Stars()}, {"best", lEpisode.mBest}});
  }
}

bool Progress::Save() {
  const std::filesystem::path lPath = FilePath();
  // Covers a missing engine as well, which the dereference below relies on.
  if (lPath.empty()) return false;
  // The stars are kept for the run; the library says once that nothing is saved.
  if (platform::Services::Get<platform::Device>(*GetEngine()).IsPersistentDataReadOnly()) return false;
  if (mFileUnusable) {
    platform::Log::Error("Progress.Save(): " + lPath.string() + " could not be read at the start; nothing is saved over it");
    return false;
  }
  return DataFolderFile::Write(lPath, ProgressFile::Write(mEpisodes), "Progress.Save()");
}

const EpisodeProgress& Progress::Of(std::string_view aId) const {
  // One static record serves every id that is not found, so the returned reference stays valid and
  // asking adds nothing to the map. A reference to a found record lasts only until StartAgain
  // clears the map.
  static const EpisodeProgress kNone;
  const auto lIt = mEpisodes.find(aId);
  return lIt == mEpisodes.end() ? kNone : lIt->second;
}

void Progress::Changed(const std::string& aId, const char* aWhat, const char* aStar) {
  // Saved before it is traced: a traced star is on the disk, whatever happens next.
  const bool lSaved = Save();
  const EpisodeProgress& lEpisode = Of(aId);
  platform::Trace::Write("progress", {{"progress", aWhat},
                                      {"episode", aId},
                                      {"star", aStar},
                                      {"stars", lEpisode.Stars()},
                                      {"best", lEpisode.mBest},
                                      {"saved", lSaved}});
  // Raised last, so that listeners find the record changed and the save already tried.
  EventChange.Raise(aId);
}

bool Progress::EarnStar(const std::string& aId, Star aStar) {
  if (aId.empty()) {
    platform::Log::Error(std::string("Progress.EarnStar(): no episode for the star \"") + EpisodeProgress::NameOf(aStar) + "\"");
    return false;
  }
  EpisodeProgress& lEpisode = mEpisodes[aId];
  // A star already held ends here, without a save, a trace line or an event.
  if (lEpisode.Has(aStar)) return false;
  lEpisode.Set(aStar);
  Changed(aId, "star", EpisodeProgress::NameOf(aStar));
  return true;
}

bool Progress::RecordQuiz(const std::string& aId, int aScore, int aQuestions) {
  if (aId.empty() || aScore < 0 || aQuestions < 0 || aScore > aQuestions || aQuestions > ProgressFile::kMaxQuestions) {
    platform::Log::Error("Progress.RecordQuiz(): no score " + std::to_string(aScore) + " of " + std::to_string(aQuestions) +
                         " for episode \"" + aId + "\"");
    return false;
  }
  EpisodeProgress& lEpisode = mEpisodes[aId];
  // mBest starts at -1, so a first quiz with 0 right already counts as better and is kept. Only
  // the number right is compared: after 3 of 5, a result of 3 of 10 changes neither mBest nor
  // mBestOf.
  const bool lBetter = aScore > lEpisode.mBest;
  const bool lPassed = aScore >= Quiz::kGoodScore && !lEpisode.mPassed;
  if (lBetter) {
    lEpisode.mBest = aScore;
    lEpisode.mBestOf = aQuestions;
  }
  if (lPassed) lEpisode.mPassed = true;
  // One save and one line for both: the file never holds the star without its score.
  if (lPassed) {
    Changed(aId, "star", EpisodeProgress::NameOf(Star::Passed));
  } else if (lBetter) {
    Changed(aId, "best", "");
  }
  return lPassed;
}

void Progress::StartAgain() {
  mEpisodes.clear();
  // Goes through the same tests as any save: when the file was left alone at the start, only the
  // memory is cleared and the file keeps its content.
  const bool lSaved = Save();
  platform::Trace::Write("progress", {{"progress", "start-again"}, {"saved", lSaved}});
  EventChange.Raise(std::string());
}

std::string Progress::CurrentEpisodeId() {
  if (!Main::Instance || !Library::Instance) return {};
  const std::shared_ptr<EpisodeData> lEpisode = Library::Instance->GetEpisode(Main::Instance->mCurrentEpisode);
  // Also empty when the catalogue gives no episode for the current one; EarnStar and RecordQuiz
  // refuse an empty id with an error line.
  return lEpisode ? lEpisode->mId : std::string();
}

void Progress::Describe(platform::TypeBuilder<Progress>& aType) {
  MT_FIELD(aType, mFileName);
  aType.Operation("StartAgain", &Progress::StartAgain);
}

MT_COMPONENT(Progress)

}  // namespace app
