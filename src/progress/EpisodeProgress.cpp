/*
 * Ties each Star to a flag of its own for testing, setting, counting and naming, so the stars do
 * not depend on each other or on the order they are earned in.
 */
#include "progress/EpisodeProgress.h"

namespace app {

bool EpisodeProgress::Has(Star aStar) const {
  switch (aStar) {
    case Star::Watched: return mWatched;
    case Star::Won: return mWon;
    case Star::Passed: return mPassed;
  }
  // Reached only with a value outside the enumeration, as each enumerator returns above.
  return false;
}

void EpisodeProgress::Set(Star aStar) {
  switch (aStar) {
    case Star::Watched: mWatched = true; break;
    case Star::Won: mWon = true; break;
    case Star::Passed: mPassed = true; break;
  }
}

int EpisodeProgress::Stars() const { return (mWatched ? 1 : 0) + (mWon ? 1 : 0) + (mPassed ? 1 : 0); }

const char* EpisodeProgress::NameOf(Star aStar) {
  switch (aStar) {
    case Star::Watched: return "watched";
    case Star::Won: return "won";
    case Star::Passed: return "passed";
  }
  return "";
}

}  // namespace app
