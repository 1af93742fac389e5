#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class VideoData;

// The decisions of the catalogue's online update, as plain functions of their inputs, so that
// Library and EpisodeData read as the steps they take and the rules can be checked in tables.
namespace update_rules {

// What the update does with one episode, from its local and online entries.
enum class EpisodeAction {
  Skip,      // no local or no online entry, or a built-in clip: never downloaded
  Download,  // the local copy is missing or older than the online one
  Current,   // the local copy is the online version or newer: playable from the local file
  Nothing,   // both versions are 0 (or below): nothing to do
};

struct EpisodeDecision {
  EpisodeAction mAction = EpisodeAction::Skip;
  // For Download: megabytes the download adds to the device. The online size, less the local size
  // when a local copy exists (its file is deleted when the download is queued). May be 0 or less.
  std::int64_t mNeed = 0;
};

EpisodeDecision Decide(const VideoData* aLocal, const VideoData* aOnline, bool aHasBuiltInClip);

// The outcome of the walk over the needs, in order, against the free space.
struct SpacePlan {
  std::size_t mQueued = 0;      // the first mQueued needs are downloaded
  bool mShowNoSpace = false;    // the total of all needs is more than the free space
};

// Both comparisons are strict: a total equal to the free space fits, and the walk stops at the
// first need whose running sum is greater than the free space, even if later (negative) needs
// would bring the sum back down.
SpacePlan PlanSpace(const std::vector<std::int64_t>& aNeeds, std::int64_t aFreeMegabytes);

// The user's network choice, as its number (Library::DownloadMode): 0 Ask, 1 LanOnly,
// 2 LanAndCarrier. Any other number is stored as it comes and counts as none of the three.
constexpr int kModeAsk = 0;
constexpr int kModeLanOnly = 1;
constexpr int kModeLanAndCarrier = 2;

// Downloads may run now: on a local area network whatever the choice, elsewhere only when the
// carrier network is allowed. The retry of a failed download and the reachability table share it.
bool NetworkAllowsDownloads(bool aOnLan, int aMode);

// The update asks first (the no-LAN window) only off a local area network with no choice made.
bool UpdateMustAsk(bool aOnLan, int aMode);

// What a change of reachability does, once the online list is loaded and something is left to do.
enum class ReachabilityAction { Nothing, Stop, StopAndAsk, Update };
ReachabilityAction OnReachability(bool aUpdating, bool aOnLan, int aMode);

// A new choice starts the update only off a local area network, when something is left to do and
// the carrier network is now allowed.
bool ModeChangeStartsUpdate(bool aUpdated, bool aOnLan, int aNewMode);

// A failed episode download is tried again from the backup server while the network allows it,
// at most kMaxAttempts attempts in all (the first and two from the backup) in one update.
constexpr int kMaxAttempts = 3;
enum class RetryAction {
  Retry,          // queue the backup copy directly behind the failed download
  NotAllowed,     // the network no longer allows downloads: Unavailable, quietly
  AttemptsSpent,  // kMaxAttempts reached: Unavailable, and an error names the episode
};
RetryAction OnFailure(bool aOnLan, int aMode, int aAttemptsMade);

// The most bytes an episode video may have: its listed megabytes and 1 MiB more (a listed size is
// rounded up to whole MiB), or, when the entry gives no size (0 or less), the free space. A body
// longer than that, announced or sent, is no video of this entry and must not fill the disk.
std::int64_t VideoByteCap(std::int64_t aListedMegabytes, std::int64_t aFreeMegabytes);

// "" when aUrl may be downloaded as an episode video: an http or https address whose last path
// segment is a plain file name, and not the name of one of the catalogue's own lists in the data
// folder nor one like the downloads' partial and temporary files. Else what is wrong with it.
std::string CheckVideoAddress(std::string_view aUrl, const std::vector<std::string>& aReservedNames);

}  // namespace update_rules
}  // namespace app
