#pragma once

#include <string>
#include <string_view>

#include "progress/EpisodeProgress.h"

namespace app {

// The text of progress.json:
//   {"version": 1, "episodes": {"E01": {"watched": true, "won": true, "passed": false,
//                                       "best": 4, "of": 8}}}
// Each of an episode's keys may be left out (false; no score). Reading is strict, since a file that
// says more or other than this was not written by the app: every problem names its JSON path.
class ProgressFile {
public:
  static constexpr int kVersion = 1;
  // A quiz of more questions than this is no quiz of the app.
  static constexpr int kMaxQuestions = 1000;

  struct ReadResult {
    bool mOk = false;
    ProgressByEpisode mEpisodes;
    std::string mError;  // "/episodes/E01/best: expected a whole number from 0 to 1000"
  };
  static ReadResult Read(std::string_view aText);
  // Episodes with nothing done are left out.
  static std::string Write(const ProgressByEpisode& aEpisodes);
};

}  // namespace app
