#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "progress/EpisodeProgress.h"

namespace app {

// A child's progress, kept in the persistent data folder (mFileName) across runs: the stars of each
// episode and its best quiz score. Loaded at creation, so that everything showing stars finds them
// at its first frame; saved, whole and atomically, after every star or better score.
//
// A file that cannot be read as progress (not JSON, another shape, not a regular file) is moved
// aside (".unreadable") with an error line and progress starts empty; one the device cannot read
// (permission, an I/O error) stays as it is and nothing is saved over it in this run, so that a
// passing fault costs no star.
class Progress : public platform::Component {
public:
  using Star = EpisodeProgress::Star;
  using EventProgressChange = platform::Event<const std::string&>;

  static inline platform::Ref<Progress> Instance;

  std::string mFileName = "progress.json";
  // Raised with the episode id after each change of an episode's progress ("" after StartAgain).
  EventProgressChange EventChange;

  // Files larger than this are no progress of the app.
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

  void OnCreate() override;

  // The episode's progress; an empty record for an episode with none.
  const EpisodeProgress& Of(std::string_view aId) const;
  // Earns aStar in episode aId; true when it is new (then saved and announced).
  bool EarnStar(const std::string& aId, Star aStar);
  // A finished quiz of aQuestions with aScore right: a better score is kept, and a good one
  // (Quiz::kGoodScore or more) earns the Passed star. True when that star is new.
  bool RecordQuiz(const std::string& aId, int aScore, int aQuestions);
  // Forgets every star and score, on the disk too.
  void StartAgain();

  // The file's full path in the persistent data folder; empty outside a running scene.
  std::filesystem::path FilePath() const;
  // The id of the episode started last (Main's current episode), "" when there is none.
  static std::string CurrentEpisodeId();

  static void Describe(platform::TypeBuilder<Progress>& aType);

private:
  void Load();
  // Writes the file; false (logged) when it could not.
  bool Save();
  void Changed(const std::string& aId, const char* aWhat, const char* aStar);

  ProgressByEpisode mEpisodes;
  bool mFileUnusable = false;  // the file on disk could not be read and is left alone
};

}  // namespace app
