// The rules of the online update in tables: what each episode needs, the walk against the free
// space, what a change of network or of the user's choice does, and when a failed download is
// tried again.
#include "catalogue/UpdateRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "catalogue/VideoData.h"

namespace {

namespace rules = app::update_rules;
using rules::EpisodeAction;

// The two numbers of a video that the decision depends on. The id and url are filled in by the
// test, the same for each case.
struct Entry {
  std::int32_t mVersion;
  std::int32_t mSize;
};

// An empty optional stands for an episode that is absent from that list, and reaches Decide as a
// null pointer.
struct DecideCase {
  const char* mName;
  std::optional<Entry> mLocal;
  std::optional<Entry> mOnline;
  bool mBuiltIn;
  EpisodeAction mAction;
  // Wider than the sizes it comes from, since the difference of two 32-bit sizes can need 33 bits.
  std::int64_t mNeed;
};

// The need is the online size less the local size, but only when the local version is at least 1.
// Versions 2 to 3 with sizes 100 and 120 need 20, while a local version of 0 with a claimed size
// of 80 still needs the whole 300. The last row gives 2147483647 - (-2147483648) = 4294967295,
// which is right only if the subtraction is done in 64 bits.
const DecideCase kDecideCases[] = {
    {"an outdated copy needs the difference", Entry{2, 100}, Entry{3, 120}, false, EpisodeAction::Download, 20},
    {"no copy needs the whole video", Entry{0, 0}, Entry{1, 300}, false, EpisodeAction::Download, 300},
    {"no copy whose entry still claims a size needs the whole video", Entry{0, 80}, Entry{1, 300}, false, EpisodeAction::Download, 300},
    {"a smaller new version needs less than nothing", Entry{1, 300}, Entry{2, 250}, false, EpisodeAction::Download, -50},
    {"a negative local version counts as no copy", Entry{-1, 40}, Entry{1, 30}, false, EpisodeAction::Download, 30},
    {"the same version is current", Entry{3, 120}, Entry{3, 120}, false, EpisodeAction::Current, 0},
    {"a newer local version is current", Entry{5, 120}, Entry{3, 120}, false, EpisodeAction::Current, 0},
    {"both at version 0: nothing", Entry{0, 0}, Entry{0, 0}, false, EpisodeAction::Nothing, 0},
    {"both below 1 and not older: nothing", Entry{-1, 0}, Entry{-3, 0}, false, EpisodeAction::Nothing, 0},
    {"a built-in clip is never downloaded", Entry{0, 0}, Entry{4, 10}, true, EpisodeAction::Skip, 0},
    {"without a local entry", std::nullopt, Entry{1, 10}, false, EpisodeAction::Skip, 0},
    {"without an online entry", Entry{0, 0}, std::nullopt, false, EpisodeAction::Skip, 0},
    {"sizes at the ends of 32 bits do not overflow", Entry{1, -2147483647 - 1}, Entry{2, 2147483647}, false,
     EpisodeAction::Download, 4294967295LL},
};

TEST(UpdateRules, WhatEachEpisodeNeeds) {
  for (const DecideCase& lCase : kDecideCases) {
    SCOPED_TRACE(lCase.mName);
    // The optionals own the two records for the length of the call, as Decide takes plain pointers
    // to them.
    std::optional<app::VideoData> lLocal;
    std::optional<app::VideoData> lOnline;
    if (lCase.mLocal) lLocal = app::VideoData{"E1", "/data/E1.mp4", lCase.mLocal->mVersion, lCase.mLocal->mSize};
    if (lCase.mOnline) lOnline = app::VideoData{"E1", "https://v.example.org/E1.mp4", lCase.mOnline->mVersion, lCase.mOnline->mSize};
    const rules::EpisodeDecision lDecision =
        rules::Decide(lLocal ? &*lLocal : nullptr, lOnline ? &*lOnline : nullptr, lCase.mBuiltIn);
    EXPECT_EQ(lDecision.mAction, lCase.mAction);
    EXPECT_EQ(lDecision.mNeed, lCase.mNeed);
  }
}

// mQueued counts the needs taken from the front of the list. mShowNoSpace is a separate answer
// about the total, so neither can be worked out from the other.
struct SpaceCase {
  std::vector<std::int64_t> mNeeds;
  std::int64_t mFree;
  std::size_t mQueued;
  bool mShowNoSpace;
};

TEST(UpdateRules, TheWalkAgainstTheFreeSpace) {
  // Two sums are at work: the total of all needs decides the message, and a running sum decides
  // how many are queued. For {200, 200, 200} in 500 the total of 600 shows the message, and the
  // running sums 200 and 400 fit before 600 does not, so 2 are queued. For {10, -5} in 7 the total
  // of 5 shows no message, yet the first sum of 10 already stops the walk at 0.
  const SpaceCase kCases[] = {
      {{200, 200, 200}, 500, 2, true},   // the first two fit, the third does not
      {{200, 200}, 400, 2, false},       // equal to the free space fits: both comparisons are strict
      {{150, 10}, 100, 0, true},         // the walk stops at the first need that does not fit
      {{10, -5}, 7, 0, false},           // the total fits, the first need alone does not
      {{-5, 10}, 7, 2, false},           // a negative need first makes room for the next
      {{0, 0}, 0, 2, false},             // nothing needed fits in no space
      {{1}, 0, 0, true},
      {{}, 0, 0, false},
  };
  for (const SpaceCase& lCase : kCases) {
    SCOPED_TRACE(::testing::PrintToString(lCase.mNeeds) + " in " + std::to_string(lCase.mFree));
    const rules::SpacePlan lPlan = rules::PlanSpace(lCase.mNeeds, lCase.mFree);
    EXPECT_EQ(lPlan.mQueued, lCase.mQueued);
    EXPECT_EQ(lPlan.mShowNoSpace, lCase.mShowNoSpace);
  }
}

constexpr int kAsk = rules::kModeAsk;
constexpr int kLanOnly = rules::kModeLanOnly;
constexpr int kBoth = rules::kModeLanAndCarrier;
// The tables expect such a number to act like kLanOnly off the LAN: a running update stops, none
// is started, no question is asked and no download is retried.
constexpr int kUnknown = 7;  // any number is stored as the user's choice

TEST(UpdateRules, TheNetworkTable) {
  using rules::ReachabilityAction;
  struct Case {
    bool mUpdating;
    bool mOnLan;
    int mMode;
    ReachabilityAction mAction;
  };
  // On the LAN the mode makes no difference: a running update goes on and an idle one starts. Off
  // the LAN only kBoth lets an update run or start. kAsk differs from kLanOnly in one row, where a
  // running update is stopped and the user is asked as well. With nothing running, kAsk off the
  // LAN does nothing.
  const Case kCases[] = {
      {true, true, kAsk, ReachabilityAction::Nothing},        {true, true, kLanOnly, ReachabilityAction::Nothing},
      {true, true, kBoth, ReachabilityAction::Nothing},       {true, false, kBoth, ReachabilityAction::Nothing},
      {true, false, kLanOnly, ReachabilityAction::Stop},      {true, false, kAsk, ReachabilityAction::StopAndAsk},
      {true, false, kUnknown, ReachabilityAction::Stop},      {false, true, kAsk, ReachabilityAction::Update},
      {false, true, kLanOnly, ReachabilityAction::Update},    {false, true, kBoth, ReachabilityAction::Update},
      {false, false, kBoth, ReachabilityAction::Update},      {false, false, kAsk, ReachabilityAction::Nothing},
      {false, false, kLanOnly, ReachabilityAction::Nothing},  {false, false, kUnknown, ReachabilityAction::Nothing},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(::testing::Message() << "updating " << lCase.mUpdating << ", on LAN " << lCase.mOnLan << ", mode " << lCase.mMode);
    EXPECT_EQ(rules::OnReachability(lCase.mUpdating, lCase.mOnLan, lCase.mMode), lCase.mAction);
  }
}

TEST(UpdateRules, TheUpdateAsksOnlyOffTheLanWithNoChoiceMade) {
  for (int lMode : {kAsk, kLanOnly, kBoth, kUnknown}) {
    SCOPED_TRACE(lMode);
    // On the LAN no mode leads to a question, not even kAsk.
    EXPECT_FALSE(rules::UpdateMustAsk(true, lMode));
    // LanOnly does not stop an update that runs off the LAN: only the network table stops one.
    EXPECT_EQ(rules::UpdateMustAsk(false, lMode), lMode == kAsk);
  }
}

TEST(UpdateRules, AChoiceStartsTheUpdateOnlyWhenItAllowsTheCarrierNetwork) {
  struct Case {
    bool mUpdated;
    bool mOnLan;
    int mMode;
    bool mStarts;
  };
  // All three conditions must hold: not yet updated, off the LAN, and kBoth chosen. The last two
  // rows each break one of the first two while the mode stays kBoth, so the mode alone is shown
  // not to be enough.
  const Case kCases[] = {
      {false, false, kBoth, true},     {false, false, kLanOnly, false}, {false, false, kAsk, false},
      {false, false, kUnknown, false}, {false, true, kBoth, false},     {true, false, kBoth, false},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(::testing::Message() << "updated " << lCase.mUpdated << ", on LAN " << lCase.mOnLan << ", mode " << lCase.mMode);
    EXPECT_EQ(rules::ModeChangeStartsUpdate(lCase.mUpdated, lCase.mOnLan, lCase.mMode), lCase.mStarts);
  }
}

TEST(UpdateRules, AFailedDownloadIsTriedAgainWhileTheNetworkAllowsAtMostThreeTimesInAll) {
  using rules::RetryAction;
  struct Case {
    bool mOnLan;
    int mMode;
    // Counts the attempts made so far, the one that just failed included. A retry after 1 and
    // after 2 therefore gives three in all, and 3 is spent.
    int mAttempts;
    RetryAction mAction;
  };
  // The network is judged before the count: off the LAN with kLanOnly a third failure gives
  // NotAllowed, not AttemptsSpent. Keep that order if the conditions are rearranged. A count above
  // the limit, such as 4, is spent too.
  const Case kCases[] = {
      {true, kAsk, 1, RetryAction::Retry},           {true, kLanOnly, 2, RetryAction::Retry},
      {false, kBoth, 1, RetryAction::Retry},         {false, kBoth, 2, RetryAction::Retry},
      {true, kBoth, 3, RetryAction::AttemptsSpent},  {true, kAsk, 4, RetryAction::AttemptsSpent},
      {false, kLanOnly, 1, RetryAction::NotAllowed}, {false, kAsk, 1, RetryAction::NotAllowed},
      {false, kUnknown, 1, RetryAction::NotAllowed}, {false, kLanOnly, 3, RetryAction::NotAllowed},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(::testing::Message() << "on LAN " << lCase.mOnLan << ", mode " << lCase.mMode << ", attempt " << lCase.mAttempts);
    EXPECT_EQ(rules::OnFailure(lCase.mOnLan, lCase.mMode, lCase.mAttempts), lCase.mAction);
  }
}

TEST(UpdateRules, AVideoMayHaveItsListedSizeAndOneMebibyteOrWithoutASizeTheFreeSpace) {
  constexpr std::int64_t kMiB = 1024 * 1024;
  struct Case {
    std::int64_t mListed;
    std::int64_t mFree;
    std::int64_t mCap;
  };
  // The listed size and the free space are in mebibytes, the cap in bytes. A listed 40 gives 41
  // MiB even with only 10 free, so the free space does not lower the cap of a video with a size. A
  // size of 0 or below counts as none and the free space becomes the cap, with a negative free
  // space taken as 0.
  for (const Case& lCase : {Case{1, 500, 2 * kMiB}, Case{40, 10, 41 * kMiB}, Case{0, 300, 300 * kMiB}, Case{-1, 5, 5 * kMiB},
                            Case{0, 0, 0}, Case{0, -3, 0}}) {
    EXPECT_EQ(app::update_rules::VideoByteCap(lCase.mListed, lCase.mFree), lCase.mCap) << lCase.mListed << " / " << lCase.mFree;
  }
}

}  // namespace
