#include "progress/Progress.h"

#include <cerrno>

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Trace.h"
#include "platform/scene/Describe.h"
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
  return lData.empty() ? lData : lData / mFileName;
}

void Progress::Load() {
  const std::filesystem::path lPath = FilePath();
  if (lPath.empty() || platform::Files::IsAbsent(lPath)) return;
  std::string lText;
  std::string lError;
  int lSystemError = 0;
  ProgressFile::ReadResult lRead;
  if (platform::Files::ReadDataFile(lPath, lText, lError, kMaxFileBytes, &lSystemError)) {
    lRead = ProgressFile::Read(lText);
    lError = lRead.mError;
  } else if (lSystemError != 0 && lSystemError != ENOENT) {
    platform::Log::Error("Progress.Load(): cannot read " + lPath.string() + ": " + lError +
                         "; it stays as it is, progress starts empty and nothing is saved over it in this run");
    mFileUnusable = true;
    return;
  }
  if (!lRead.mOk) {
    std::string lMoveError;
    const std::filesystem::path lAside = platform::Files::MoveAside(lPath, lMoveError);
    if (lAside.empty()) {
      platform::Log::Error("Progress.Load(): cannot read " + lPath.string() + ": " + lError + "; it cannot be moved aside either (" +
                           lMoveError + "), so it stays as it is and nothing is saved over it in this run");
      mFileUnusable = true;
    } else {
      platform::Log::Error("Progress.Load(): cannot read " + lPath.string() + ": " + lError + "; moved it to " + lAside.string() +
                           " and progress starts empty");
    }
    return;
  }
  mEpisodes = std::move(lRead.mEpisodes);
  for (const auto& [lId, lEpisode] : mEpisodes) {
    if (lEpisode.IsEmpty()) continue;
    platform::Trace::Write("progress", {{"progress", "loaded"}, {"episode", lId}, {"stars", lEpisode.Stars()}, {"best", lEpisode.mBest}});
  }
}

bool Progress::Save() {
  const std::filesystem::path lPath = FilePath();
  if (lPath.empty()) return false;
  // The stars are kept for the run; the library says once that nothing is saved.
  if (platform::Services::Get<platform::Device>(*GetEngine()).IsPersistentDataReadOnly()) return false;
  if (mFileUnusable) {
    platform::Log::Error("Progress.Save(): " + lPath.string() + " could not be read at the start; nothing is saved over it");
    return false;
  }
  std::string lError;
  if (!platform::Files::WriteAllText(lPath, ProgressFile::Write(mEpisodes), lError)) {
    platform::Log::Error("Progress.Save(): " + lError);
    return false;
  }
  return true;
}

const EpisodeProgress& Progress::Of(std::string_view aId) const {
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
  EventChange.Raise(aId);
}

bool Progress::EarnStar(const std::string& aId, Star aStar) {
  if (aId.empty()) {
    platform::Log::Error(std::string("Progress.EarnStar(): no episode for the star \"") + EpisodeProgress::NameOf(aStar) + "\"");
    return false;
  }
  EpisodeProgress& lEpisode = mEpisodes[aId];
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
  const bool lSaved = Save();
  platform::Trace::Write("progress", {{"progress", "start-again"}, {"saved", lSaved}});
  EventChange.Raise(std::string());
}

std::string Progress::CurrentEpisodeId() {
  if (!Main::Instance || !Library::Instance) return {};
  const std::shared_ptr<EpisodeData> lEpisode = Library::Instance->GetEpisode(Main::Instance->mCurrentEpisode);
  return lEpisode ? lEpisode->mId : std::string();
}

void Progress::Describe(platform::TypeBuilder<Progress>& aType) {
  MT_FIELD(aType, mFileName);
  aType.Operation("StartAgain", &Progress::StartAgain);
}

MT_COMPONENT(Progress)

}  // namespace app
