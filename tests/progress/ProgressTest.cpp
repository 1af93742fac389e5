// A child's progress: the stars and best scores kept in progress.json across runs, the file's
// format, what happens to a damaged file, and the stars a tile or a result panel shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/animation/Animation.h"
#include "platform/core/Files.h"
#include "platform/device/Device.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Image.h"
#include "progress/Progress.h"
#include "progress/ProgressFile.h"
#include "progress/StarRow.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

using app::EpisodeProgress;
using app::Progress;
using app::ProgressFile;
using Star = EpisodeProgress::Star;

// Writes one star object as JSON. It is a macro because only literals standing side by side are
// joined at compile time, which kScene needs. The "Earned" clip scales from 0 to 1 in half a
// second.
#define MT_STAR(Name)                                                                                              \
  R"({"name": ")" Name R"(", "components": [{"type": "Image"}, {"type": "Animation", "mClips": [{"mName": "Earned",)" \
  R"( "mTracks": [{"mPath": "", "mProperty": "Scale", "mKeys": [{"mTime": 0, "mValue": [0, 0]}, {"mTime": 0.5, "mValue": [1, 1]}]}]}]}]})"

// Two episodes, E02's tile stars, and a result panel's stars.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "Main", "mEffectsSource": "Effects"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}]},
  {"name": "Catalogue", "components": [{"type": "Library", "mEpisodes": [{"mId": "E01"}, {"mId": "E02"}]}]},
  {"name": "Progress", "components": [{"type": "Progress"}]},
  {"name": "Tile", "components": [{"type": "StarRow", "mEpisodeIndex": 1, "mStars": ["A", "B", "C"]}],
   "children": [)" MT_STAR("A") ", " MT_STAR("B") ", " MT_STAR("C") R"(]},
  {"name": "Panel", "components": [{"type": "StarRow", "mStars": ["A", "B", "C"]}],
   "children": [)" MT_STAR("A") ", " MT_STAR("B") ", " MT_STAR("C") R"(]}]})";

#undef MT_STAR

// One run of the app on a data folder.
struct AppRun {
  // The folder is set before the scene loads, so that Progress reads its file from there. EXPECT
  // is used since ASSERT cannot stand in a constructor.
  explicit AppRun(const std::filesystem::path& aData) {
    mHarness.Service<platform::Device>().SetPersistentDataPath(aData);
    std::string lErrors;
    EXPECT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mHarness.Step();
  }
  // Instance is shared, so only one run may be alive at a time. Tests that need two put the first
  // in a block of its own.
  Progress& Of() { return *Progress::Instance; }
  // The colours of a star row's three stars, as earned (E) or missing (-).
  std::string Stars(const std::string& aRow) {
    const app::StarRow* lRow = mHarness.Find("/" + aRow)->GetComponent<app::StarRow>();
    std::string lText;
    // The letters stand in the order watched, won, quiz passed. An episode that was only watched
    // gives "E--".
    for (const auto& lStar : lRow->mStars) lText += lStar->GetColor() == lRow->mColorEarned ? 'E' : '-';
    return lText;
  }
  test::Harness mHarness;
};

std::string Text(const std::filesystem::path& aFile) {
  std::string lText;
  platform::Files::ReadAllText(aFile, lText);
  return lText;
}

TEST(Progress, StarsAndTheBestScoreAreSavedAtOnceAndComeBackInTheNextRun) {
  // The folder outlives both runs, and the inner block ends the first one before the second
  // begins.
  test::TempDir lData;
  {
    AppRun lRun(lData.Path());
    EXPECT_FALSE(std::filesystem::exists(lData / "progress.json")) << "nothing done, nothing written";
    EXPECT_TRUE(lRun.Of().EarnStar("E02", Star::Watched));
    EXPECT_FALSE(lRun.Of().EarnStar("E02", Star::Watched)) << "a star is earned once";
    EXPECT_TRUE(lRun.Of().EarnStar("E02", Star::Won));
    // RecordQuiz() tells whether this score earned the star, not whether it was stored. The best
    // score goes from 4 to 7, stays at 7 after the 5 and rises to 8, yet only the 7 returns true.
    EXPECT_FALSE(lRun.Of().RecordQuiz("E02", 4, 8));
    EXPECT_TRUE(lRun.Of().RecordQuiz("E02", 7, 8));
    EXPECT_FALSE(lRun.Of().RecordQuiz("E02", 5, 8)) << "a lower score keeps the best";
    EXPECT_FALSE(lRun.Of().RecordQuiz("E02", 8, 8)) << "the star is there already; the better score is kept";
    EXPECT_EQ(lRun.Stars("Tile"), "EEE");
    EXPECT_EQ(lRun.Of().Of("E01"), EpisodeProgress{});
    // Read while the first run is still alive, so the file cannot owe its content to a save at
    // shutdown.
    const ProgressFile::ReadResult lOnDisk = ProgressFile::Read(Text(lData / "progress.json"));
    ASSERT_TRUE(lOnDisk.mOk) << lOnDisk.mError;
    EXPECT_EQ(lOnDisk.mEpisodes.at("E02"), (EpisodeProgress{true, true, true, 8, 8}));
    // An episode without progress gets no entry, though the catalogue lists it.
    EXPECT_EQ(lOnDisk.mEpisodes.count("E01"), 0u);
  }
  AppRun lNext(lData.Path());
  EXPECT_EQ(lNext.Of().Of("E02"), (EpisodeProgress{true, true, true, 8, 8}));
  EXPECT_EQ(lNext.Stars("Tile"), "EEE");
  EXPECT_EQ(lNext.mHarness.ErrorCount(), 0u) << lNext.mHarness.LogText();
}

TEST(Progress, AQuizScoreEarnsTheStarFromFiveRightWhateverTheNumberOfQuestions) {
  struct Case {
    int mScore, mQuestions;
    bool mPassed;
  };
  // The limit is five right answers, not a share: 5 of 8 passes, while 4 of 4 does not.
  for (const Case& lCase : {Case{4, 4, false}, Case{4, 8, false}, Case{5, 5, true}, Case{5, 8, true}, Case{0, 0, false}}) {
    SCOPED_TRACE(std::to_string(lCase.mScore) + " of " + std::to_string(lCase.mQuestions));
    // A new folder for each case, or the best score of an earlier case would still be there.
    test::TempDir lData;
    AppRun lRun(lData.Path());
    EXPECT_EQ(lRun.Of().RecordQuiz("E01", lCase.mScore, lCase.mQuestions), lCase.mPassed);
    // A score that fails is kept as well. 0 of 0 is stored as such and differs from the -1 that
    // stands for no score.
    EXPECT_EQ(lRun.Of().Of("E01"), (EpisodeProgress{false, false, lCase.mPassed, lCase.mScore, lCase.mQuestions}));
  }
  // What no quiz can score changes nothing.
  test::TempDir lData;
  AppRun lRun(lData.Path());
  // More right answers than questions, or fewer than none, are refused and logged, and the stored
  // score stays untouched.
  for (const auto& [lScore, lQuestions] : {std::pair{9, 8}, std::pair{-1, 8}}) EXPECT_FALSE(lRun.Of().RecordQuiz("E01", lScore, lQuestions));
  // A star needs an episode to belong to, so an empty id earns nothing.
  EXPECT_FALSE(lRun.Of().EarnStar("", Star::Won));
  EXPECT_EQ(lRun.Of().Of("E01"), EpisodeProgress{});
  EXPECT_TRUE(lRun.mHarness.LogHasError("Progress.RecordQuiz(): no score 9 of 8 for episode \"E01\""));
}

TEST(Progress, StartingAgainForgetsEveryStarOnTheDiskAndOnTheTiles) {
  test::TempDir lData;
  {
    AppRun lRun(lData.Path());
    lRun.Of().EarnStar("E02", Star::Won);
    lRun.Of().RecordQuiz("E01", 6, 8);
    lRun.Of().StartAgain();
    // The tile is read without running a frame, so the row must follow StartAgain() at once.
    EXPECT_EQ(lRun.Stars("Tile"), "---");
    EXPECT_EQ(lRun.Of().Of("E01"), EpisodeProgress{});
  }
  // The second run shows that the stars went from the disk as well, not only from memory.
  AppRun lNext(lData.Path());
  EXPECT_EQ(lNext.Of().Of("E02"), EpisodeProgress{});
}

TEST(Progress, ADamagedFileIsKeptAsideWithAnErrorAndProgressStartsEmpty) {
  struct Case {
    const char* mName;
    const char* mText;  // null: a folder in the file's place
    const char* mError;
  };
  // The messages name the place in the file as a path, such as /episodes/E01/best. An empty file
  // counts as damaged, unlike a missing one, which is simply a first run.
  const Case kCases[] = {
      {"not JSON", "{\"version\": 1, \"episodes\": {\"E0", "not JSON"},
      {"cut short to nothing", "", "not JSON"},
      {"another version", R"({"version": 2, "episodes": {}})", "/version: expected 1"},
      {"no version", R"({"episodes": {}})", "/version: missing"},
      {"a star that is no flag", R"({"version": 1, "episodes": {"E01": {"won": 1}}})", "/episodes/E01/won: expected true or false"},
      {"a negative score", R"({"version": 1, "episodes": {"E01": {"best": -3, "of": 8}}})", "/episodes/E01/best: expected a whole number"},
      {"more right than asked", R"({"version": 1, "episodes": {"E01": {"best": 9, "of": 8}}})", "/episodes/E01/best: 9 right of 8 questions"},
      {"an unknown key", R"({"version": 1, "episodes": {"E01": {"stars": 3}}})", "/episodes/E01/stars: unknown key"},
      {"a list", "[1, 2]", "/: expected an object"},
      {"a folder", nullptr, "it is a folder, not a regular file"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    test::TempDir lData;
    const std::filesystem::path lFile = lData / "progress.json";
    if (lCase.mText != nullptr) {
      lData.Write("progress.json", lCase.mText);
    } else {
      // A folder under the file's name can be moved aside like a file, but it has no text to
      // compare afterwards.
      std::filesystem::create_directory(lFile);
    }
    AppRun lRun(lData.Path());
    // The error names the file and the reason, and the check below looks for where it was moved,
    // so that a grown-up's lost stars can be traced.
    EXPECT_TRUE(lRun.mHarness.LogHasError("Progress.Load(): cannot read " + lFile.string() + ": " + lCase.mError)) << lRun.mHarness.LogText();
    EXPECT_TRUE(lRun.mHarness.LogHasError("moved it to " + lFile.string() + ".unreadable and started from the defaults"));
    if (lCase.mText != nullptr) {
      EXPECT_EQ(Text(lData / "progress.json.unreadable"), lCase.mText) << "kept as it was";
    }
    EXPECT_EQ(lRun.Stars("Tile"), "---");
    // The next star is saved in a new file.
    EXPECT_TRUE(lRun.Of().EarnStar("E02", Star::Watched));
    // Moving the damaged file away left its name free, so the new save does not overwrite what was
    // kept.
    EXPECT_TRUE(ProgressFile::Read(Text(lFile)).mOk);
  }
}

TEST(Progress, TheFileIsWrittenAsItIsDocumentedAndReadBackTheSame) {
  app::ProgressByEpisode lEpisodes;
  lEpisodes["E01"] = EpisodeProgress{true, false, true, 7, 8};
  // -1 of 0 means no quiz was taken; "best" and "of" are then left out of the file and come back
  // as the same values.
  lEpisodes["E03"] = EpisodeProgress{false, true, false, -1, 0};
  lEpisodes["E04"] = EpisodeProgress{};  // nothing done: left out
  const std::string lText = ProgressFile::Write(lEpisodes);
  // The whole text is compared, so the order of the keys, the one-space indent and the last line
  // break are part of the format. A change in any of them has to be meant.
  EXPECT_EQ(lText,
            "{\n \"episodes\": {\n  \"E01\": {\n   \"best\": 7,\n   \"of\": 8,\n   \"passed\": true,\n   \"watched\": true,\n"
            "   \"won\": false\n  },\n  \"E03\": {\n   \"passed\": false,\n   \"watched\": false,\n   \"won\": true\n  }\n },\n"
            " \"version\": 1\n}\n");
  const ProgressFile::ReadResult lRead = ProgressFile::Read(lText);
  ASSERT_TRUE(lRead.mOk) << lRead.mError;
  // E04 was left out when writing, so it cannot come back and is removed before the comparison.
  lEpisodes.erase("E04");
  EXPECT_EQ(lRead.mEpisodes, lEpisodes);
  // Keys left out are stars not earned and no score.
  EXPECT_EQ(ProgressFile::Read(R"({"version": 1, "episodes": {"E09": {}}})").mEpisodes.at("E09"), EpisodeProgress{});
}

TEST(Progress, AResultPanelCelebratesOnlyTheStarsJustEarned) {
  test::TempDir lData;
  AppRun lRun(lData.Path());
  auto* lAudio = platform::HeadlessAudioDevice::Of(lRun.mHarness.Engine());
  app::StarRow* lPanel = lRun.mHarness.Find("/Panel")->GetComponent<app::StarRow>();
  lPanel->mClipEarned = platform::AudioClip::Make("star", 1000, 1, 500);
  // True only while the named star's "Earned" clip is running; a star that is merely coloured
  // gives false.
  auto lPopping = [&](const char* aStar) {
    return lRun.mHarness.Find(std::string("/Panel/") + aStar)->GetComponent<platform::Animation>()->IsPlaying("Earned");
  };
  lRun.Of().EarnStar("E01", Star::Watched);
  // The empty list means nothing was just earned: the star gets its colour, but there is no
  // animation and no sound.
  lPanel->CelebrateCurrent({});  // the episode started last is E01
  EXPECT_EQ(lRun.Stars("Panel"), "E--");
  EXPECT_FALSE(lPopping("A"));
  EXPECT_TRUE(lAudio->Plays().empty());

  lRun.Of().EarnStar("E01", Star::Won);
  // Only the star in the list is celebrated. Watched was earned before, so A keeps its colour and
  // stays still while B pops.
  lPanel->CelebrateCurrent({Star::Won});
  EXPECT_EQ(lRun.Stars("Panel"), "EE-");
  EXPECT_FALSE(lPopping("A"));
  EXPECT_TRUE(lPopping("B"));
  // One star in the list gives one sound, and the earlier call with an empty list has added none.
  ASSERT_EQ(lAudio->Plays().size(), 1u);
  EXPECT_EQ(lAudio->Plays()[0].mClip, lPanel->mClipEarned);
  // The clip lasts 0.5 seconds, so after 0.6 it must have run out rather than started over.
  lRun.mHarness.StepSeconds(0.6);
  EXPECT_FALSE(lPopping("B")) << "a short celebration";
  EXPECT_EQ(lRun.Stars("Tile"), "---") << "E02's tile";
}

}  // namespace
