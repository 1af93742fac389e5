#include "platform/core/DrawnChanges.h"

#include <atomic>

namespace platform {
namespace {
// Atomic: a video's pictures arrive from the player's own thread.
std::atomic<std::uint64_t> gCount{1};
}  // namespace

void DrawnChanges::Note() noexcept { gCount.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t DrawnChanges::Count() noexcept { return gCount.load(std::memory_order_relaxed); }

}  // namespace platform
