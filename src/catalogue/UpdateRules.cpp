/*
 * Decides what the online update does, keeping no state and downloading nothing itself. Decide
 * gives an episode's action and its need in megabytes, and PlanSpace counts how many leading needs
 * fit the free space. The network rules depend on the LAN and the chosen mode, with
 * NetworkAllowsDownloads shared by OnReachability and OnFailure. VideoByteCap and
 * CheckVideoAddress bound a download's size and vet its address.
 */
#include "catalogue/UpdateRules.h"

#include <algorithm>
#include <cctype>

#include "catalogue/VideoData.h"
#include "net/Data.h"
#include "net/PartialDownload.h"
#include "platform/core/Files.h"

namespace app::update_rules {

EpisodeDecision Decide(const VideoData* aLocal, const VideoData* aOnline, bool aHasBuiltInClip) {
  if (aLocal == nullptr || aOnline == nullptr || aHasBuiltInClip) return {EpisodeAction::Skip, 0};
  if (aLocal->version < aOnline->version) {
    // At version 0 or below the local size is not counted as held: with 120 online and 100 local,
    // the need is 20 for an outdated copy but 120 without a usable one.
    const std::int64_t lHeld = aLocal->version > 0 ? aLocal->size : 0;
    return {EpisodeAction::Download, static_cast<std::int64_t>(aOnline->size) - lHeld};
  }
  if (aLocal->version >= 1) return {EpisodeAction::Current, 0};
  return {EpisodeAction::Nothing, 0};
}

SpacePlan PlanSpace(const std::vector<std::int64_t>& aNeeds, std::int64_t aFreeMegabytes) {
  SpacePlan lPlan;
  std::int64_t lTotal = 0;
  for (std::int64_t lNeed : aNeeds) lTotal += lNeed;
  lPlan.mShowNoSpace = aFreeMegabytes < lTotal;
  std::int64_t lRunning = 0;
  for (std::int64_t lNeed : aNeeds) {
    lRunning += lNeed;
    // With needs 50, 40, -30 and 80 free, the total of 60 raises no warning, yet the sum reaches
    // 90 at the second need, so mQueued is 1.
    if (lRunning > aFreeMegabytes) break;
    ++lPlan.mQueued;
  }
  return lPlan;
}

bool NetworkAllowsDownloads(bool aOnLan, int aMode) { return aOnLan || aMode == kModeLanAndCarrier; }

bool UpdateMustAsk(bool aOnLan, int aMode) { return !aOnLan && aMode == kModeAsk; }

ReachabilityAction OnReachability(bool aUpdating, bool aOnLan, int aMode) {
  const bool lAllowed = NetworkAllowsDownloads(aOnLan, aMode);
  if (aUpdating) {
    if (lAllowed) return ReachabilityAction::Nothing;
    // A mode number outside the three known ones also lands on Stop, without asking.
    return aMode == kModeAsk ? ReachabilityAction::StopAndAsk : ReachabilityAction::Stop;
  }
  return lAllowed ? ReachabilityAction::Update : ReachabilityAction::Nothing;
}

bool ModeChangeStartsUpdate(bool aUpdated, bool aOnLan, int aNewMode) {
  return !aUpdated && !aOnLan && aNewMode == kModeLanAndCarrier;
}

RetryAction OnFailure(bool aOnLan, int aMode, int aAttemptsMade) {
  // Tested before the attempts, so a last failure on a barred network gives NotAllowed, not
  // AttemptsSpent.
  if (!NetworkAllowsDownloads(aOnLan, aMode)) return RetryAction::NotAllowed;
  if (aAttemptsMade >= kMaxAttempts) return RetryAction::AttemptsSpent;
  return RetryAction::Retry;
}

std::int64_t VideoByteCap(std::int64_t aListedMegabytes, std::int64_t aFreeMegabytes) {
  constexpr std::int64_t kMegabyte = 1024 * 1024;
  // Far beyond any video, and far from an overflow of the product.
  constexpr std::int64_t kMaxMegabytes = std::int64_t{1} << 30;
  // Capped before the multiplication, so a huge listed size cannot overflow; 100 listed gives 101
  // * 1048576 = 105906176 bytes.
  if (aListedMegabytes > 0) return (std::min(aListedMegabytes, kMaxMegabytes) + 1) * kMegabyte;
  return std::clamp<std::int64_t>(aFreeMegabytes, 0, kMaxMegabytes) * kMegabyte;
}

std::string CheckVideoAddress(std::string_view aUrl, const std::vector<std::string>& aReservedNames) {
  std::string lScheme(aUrl.substr(0, aUrl.find("://")));
  std::transform(lScheme.begin(), lScheme.end(), lScheme.begin(), [](unsigned char aChar) { return std::tolower(aChar); });
  // Without "://" lScheme is the whole address, so a bare "http" would pass the scheme comparison;
  // hence the separate search.
  if (aUrl.find("://") == std::string_view::npos || (lScheme != "http" && lScheme != "https")) {
    return "\"" + std::string(aUrl) + "\" is not an http or https address";
  }
  std::string lProblem;
  if (aUrl.find('/', aUrl.find("://") + 3) == std::string_view::npos) return "\"" + std::string(aUrl) + "\" names no file";
  const std::string lName = Data::FileNameOf(aUrl, lProblem);
  if (!lProblem.empty()) return lProblem;
  if (std::find(aReservedNames.begin(), aReservedNames.end(), lName) != aReservedNames.end()) {
    return "\"" + std::string(aUrl) + "\" would be saved over the catalogue's own " + lName;
  }
  if (PartialDownload::IsPartName(lName) || platform::Files::IsTemporaryName(lName)) {
    return "\"" + std::string(aUrl) + "\" names a file like the partial and temporary files of the downloads";
  }
  return "";
}

}  // namespace app::update_rules
