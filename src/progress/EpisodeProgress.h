#pragma once

#include <map>
#include <string>

namespace app {

// What a child has done in one episode: a star for the video seen to its end, one for the game won,
// one for the quiz passed, and the best quiz score with the number of questions it was out of.
struct EpisodeProgress {
  enum class Star { Watched = 0, Won = 1, Passed = 2 };
  static constexpr int kStarCount = 3;

  bool mWatched = false;
  bool mWon = false;
  bool mPassed = false;
  int mBest = -1;   // no quiz finished yet
  int mBestOf = 0;  // the questions of the quiz that gave mBest

  bool Has(Star aStar) const;
  void Set(Star aStar);
  int Stars() const;
  // Nothing done yet: such an episode is not written to the file.
  bool IsEmpty() const { return Stars() == 0 && mBest < 0; }
  bool operator==(const EpisodeProgress&) const = default;

  // "watched", "won", "passed".
  static const char* NameOf(Star aStar);
};

// Every episode's progress by episode id: the id stays when a new version of its video comes, so
// the stars do too.
using ProgressByEpisode = std::map<std::string, EpisodeProgress, std::less<>>;

}  // namespace app
