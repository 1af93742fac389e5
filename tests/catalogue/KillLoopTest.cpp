// The executable, headless on the wall clock against the local video server, killed (SIGKILL) at
// random moments while it saves its list and downloads videos, again and again: after every kill
// the local list is readable, claims only versions whose files are whole, and temporary files do not
// pile up. New versions are published between the runs, so that every run has videos to replace.
//
// MT_KILL_LOOP_RUNS sets the number of kills (default 200), MT_KILL_LOOP_SECONDS a bound on the
// loop's wall time (default 50; the loop ends early and says how many it ran), MT_KILL_LOOP_SEED the
// seed of the moments (default 16). A second loop kills E01 played through while it saves the stars,
// for half that time.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "OnlineCatalogueFixture.h"
#include "app/EndToEnd.h"
#include "net/PartialDownload.h"
#include "platform/core/Files.h"
#include "progress/ProgressFile.h"
#include "support/Device.h"
#include "support/MediaFiles.h"

extern char** environ;

namespace {

// The executable started again and again with one set of arguments, its output thrown away.
class QuietApp {
public:
  explicit QuietApp(std::vector<std::string> aArguments) : mArguments(std::move(aArguments)) {
    for (std::string& lArgument : mArguments) mArgv.push_back(lArgument.data());
    mArgv.push_back(nullptr);
    posix_spawn_file_actions_init(&mQuiet);
    posix_spawn_file_actions_addopen(&mQuiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&mQuiet, 2, "/dev/null", O_WRONLY, 0);
  }
  ~QuietApp() { posix_spawn_file_actions_destroy(&mQuiet); }
  QuietApp(const QuietApp&) = delete;
  QuietApp& operator=(const QuietApp&) = delete;

  // The new process's id, 0 when it could not be started.
  pid_t Spawn() {
    pid_t lPid = 0;
    return posix_spawn(&lPid, mArgv[0], &mQuiet, nullptr, mArgv.data(), environ) == 0 ? lPid : 0;
  }

private:
  std::vector<std::string> mArguments;
  std::vector<char*> mArgv;
  posix_spawn_file_actions_t mQuiet;
};

using app::PartialDownload;
using app::ProgressFile;
using Status = app::EpisodeData::EpisodeStatus;
using test::DownloadedIds;
using test::OnlineCatalogue;
using tools::Fault;
using tools::ServerRole;

// Larger than the 64 KiB that the download's file buffer holds, so that a kill leaves a part on the disk.
constexpr std::size_t kVideoSize = 256 * 1024;

long Setting(const char* aName, long aDefault) {
  const char* lValue = std::getenv(aName);
  return lValue != nullptr && *lValue != '\0' ? std::strtol(lValue, nullptr, 10) : aDefault;
}

// What the killed run was doing, from the last lines of its trace.
std::string Moment(const std::string& aTrace) {
  if (aTrace.find("\"event\":\"state\"") == std::string::npos) return "starting";
  const std::size_t lStarted = aTrace.rfind("\"download\":\"started\"");
  const std::size_t lFinished = aTrace.rfind("\"download\":\"finished\"");
  const std::size_t lLastLine = aTrace.rfind('\n', aTrace.size() > 1 ? aTrace.size() - 2 : 0);
  const std::string lLast = aTrace.substr(lLastLine == std::string::npos ? 0 : lLastLine);
  // A download's end is followed at once by the list's save: its Playable status, or the reset of the
  // entry that comes before the next video is queued.
  if (lLast.find("\"status\":\"Playable\"") != std::string::npos || lLast.find("\"status\":\"Downloading\"") != std::string::npos ||
      lLast.find("\"catalogue\":\"update\"") != std::string::npos) {
    return "saving the list";
  }
  if (lStarted != std::string::npos && (lFinished == std::string::npos || lFinished < lStarted)) {
    return aTrace.find(".mp4", lStarted) != std::string::npos ? "downloading a video" : "downloading a list";
  }
  return "between steps";
}

TEST_F(OnlineCatalogue, KilledAtRandomMomentsItLosesNothingAndLeavesNoStrayFiles) {
  const long lRuns = Setting("MT_KILL_LOOP_RUNS", 200);
  const long lSeconds = Setting("MT_KILL_LOOP_SECONDS", 50);
  std::mt19937 lRandom(static_cast<unsigned>(Setting("MT_KILL_LOOP_SEED", 16)));
  // Whole videos of every version ever published, to tell them from parts.
  std::map<std::string, std::map<int, std::string>> lPublished;
  std::map<std::string, int> lEdition;
  auto lRemember = [&] {
    const app::VideoListXml::ReadResult lList = app::VideoListXml::ReadFile(mPrimaryFolder / "videos_online.xml");
    ASSERT_TRUE(lList.mOk) << lList.mError;
    for (const app::VideoData& lEntry : lList.mList.videos) lPublished[lEntry.id][lEntry.version] = test::ReadFile(mPrimaryFolder / (lEntry.id + ".mp4"));
  };
  for (const std::string& lId : DownloadedIds()) PutVideo(lId, test::VideoBytes(lId, lEdition[lId] = 1, kVideoSize));
  Publish();
  lRemember();
  // Slow enough that a video takes about a tenth of a second: the kills find it under way.
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Slow, "*.mp4", 2560 * 1024}});

  const std::string lApp = std::string(MT_BINARY_DIR) + "/src/app/moneytales";
  const std::filesystem::path lTrace = mTraceFolder / "run.jsonl";
  const std::vector<std::string> lArguments = {
      lApp, "--headless", "--realtime", "--dt", "0.004", "--frames", "100000", "--scene", MT_CONTENT_DIR "/scenes/main.json",
      "--data-dir", mData.Path().string(), "--reachability", "lan", "--primary-server", mServer.BaseUrl(ServerRole::Primary),
      "--backup-server", BackupBase(), "--backup-host", "localhost", "--trace", lTrace.string()};
  QuietApp lRun(lArguments);

  std::map<std::string, int> lMoments;
  int lLeftStrays = 0;
  std::size_t lMostStrays = 0;
  long lKills = 0;
  const auto lStart = std::chrono::steady_clock::now();
  for (; lKills < lRuns && std::chrono::steady_clock::now() - lStart < std::chrono::seconds(lSeconds); ++lKills) {
    SCOPED_TRACE("kill " + std::to_string(lKills + 1));
    // New versions of one to three videos, so that the run replaces them.
    std::uniform_int_distribution<int> lCount(1, 3);
    std::uniform_int_distribution<std::size_t> lWhich(0, DownloadedIds().size() - 1);
    for (int lChanged = lCount(lRandom); lChanged > 0; --lChanged) {
      const std::string lId = DownloadedIds()[lWhich(lRandom)];
      PutVideo(lId, test::VideoBytes(lId, ++lEdition[lId], kVideoSize));
    }
    Publish();
    lRemember();

    std::filesystem::remove(lTrace);
    const pid_t lPid = lRun.Spawn();
    ASSERT_NE(lPid, 0);
    // A fifth of the kills come at any moment of the start; half once a video is on its way, a little
    // later (in the middle of a download, or of the save that follows it); the rest as soon as a video
    // has arrived, or the update has begun to replace videos: while the list is being saved.
    auto lWaitFor = [&](const std::string& aText, std::size_t aFrom) {
      const auto lGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      std::size_t lAt = std::string::npos;
      while ((lAt = test::ReadFile(lTrace).find(aText, aFrom)) == std::string::npos && std::chrono::steady_clock::now() < lGiveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return lAt;
    };
    const int lKind = std::uniform_int_distribution<int>(0, 9)(lRandom);
    if (lKind < 2) {
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200000)(lRandom)));
    } else if (lKind < 7) {
      lWaitFor(".mp4\",\"file\"", 0);
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(lRandom)));
    } else if (lKind < 9) {
      lWaitFor("\"status\":\"Playable\"", lWaitFor("\"download\":\"started\",\"url\":\"" + mServer.BaseUrl(ServerRole::Primary) + "E", 0));
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(lRandom)));
    } else {
      // The update: the replaced videos' entries are saved and their files deleted.
      lWaitFor("\"catalogue\":\"update\"", 0);
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(lRandom)));
    }
    ::kill(lPid, SIGKILL);
    int lStatus = 0;
    ::waitpid(lPid, &lStatus, 0);
    ASSERT_TRUE(WIFSIGNALED(lStatus)) << "the app ended by itself: " << test::ReadFile(lTrace);
    ++lMoments[Moment(test::ReadFile(lTrace))];

    // The list: readable, and each version it claims is on the disk whole.
    if (std::filesystem::exists(mData / "videos_local.xml")) {
      const app::VideoListXml::ReadResult lList = app::VideoListXml::ReadFile(mData / "videos_local.xml");
      ASSERT_TRUE(lList.mOk) << lList.mError;
      for (const app::VideoData& lEntry : lList.mList.videos) {
        if (lEntry.version == 0) continue;
        ASSERT_EQ(lEntry.url, VideoFile(lEntry.id)) << lEntry.id;
        ASSERT_TRUE(lPublished[lEntry.id].contains(lEntry.version)) << lEntry.id << " " << lEntry.version;
        const std::string lOnDisk = test::ReadFile(lEntry.url);
        ASSERT_TRUE(lOnDisk == lPublished[lEntry.id][lEntry.version])
            << lEntry.id << " version " << lEntry.version << " is claimed, but its file has " << lOnDisk.size() << " bytes"
            << (std::filesystem::exists(lEntry.url) ? "" : " (there is none)") << ", not the " << lPublished[lEntry.id][lEntry.version].size()
            << " of that version; the run was " << Moment(test::ReadFile(lTrace));
      }
    }
    // Temporary files: what the kill cut off, at most one per writer, gone at the next start.
    std::size_t lStrays = 0;
    for (const std::filesystem::path& lFolder : {mData.Path(), mData / "data"}) {
      std::error_code lError;
      for (const auto& lEntry : std::filesystem::directory_iterator(lFolder, lError)) {
        if (platform::Files::IsTemporaryName(lEntry.path().filename().string())) ++lStrays;
      }
    }
    lMostStrays = std::max(lMostStrays, lStrays);
    lLeftStrays += lStrays > 0 ? 1 : 0;
    ASSERT_LE(lStrays, 2u) << "temporary files pile up";
    // A part is never under a video's name, and one per video at most.
    ASSERT_LE(PartialDownload::TargetsIn(mData / "data").size(), DownloadedIds().size());
  }
  const double lTook = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  std::string lSummary = std::to_string(lKills) + " kills in " + std::to_string(lTook) + " s (seed " +
                         std::to_string(Setting("MT_KILL_LOOP_SEED", 16)) + "); the runs were ";
  for (const auto& [lMoment, lCount] : lMoments) lSummary += lMoment + " " + std::to_string(lCount) + ", ";
  std::size_t lResumed = 0;
  for (const tools::RequestRecord& lRecord : mServer.Requests()) lResumed += lRecord.mStatus == 206 ? 1 : 0;
  lSummary += std::to_string(lResumed) + " videos resumed; " + std::to_string(lLeftStrays) + " kills left a temporary file, at most " +
              std::to_string(lMostStrays) + " at once";
  std::printf("%s\n", lSummary.c_str());
  RecordProperty("kills", static_cast<int>(lKills));
  EXPECT_GE(lKills, std::min<long>(lRuns, 20)) << lSummary;
  EXPECT_GT(lMoments["downloading a video"], 0) << lSummary;

  // Left alone at last, the app finishes: every episode at its newest version, no part, no
  // temporary file.
  mServer.SetFaults(ServerRole::Primary, {});
  StartApp();
  ASSERT_TRUE(AllDone()) << mHarness->LogText();
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
  for (const app::VideoData& lEntry : LocalOnDisk().videos) {
    EXPECT_EQ(lEntry.version, lPublished[lEntry.id].rbegin()->first) << lEntry.id;
    EXPECT_TRUE(test::ReadFile(lEntry.url) == lPublished[lEntry.id].rbegin()->second) << lEntry.id << " is not its newest version, whole";
  }
  EXPECT_TRUE(PartialDownload::TargetsIn(mData / "data").empty());
  for (const std::filesystem::path& lFolder : {mData.Path(), mData / "data"}) {
    for (const auto& lEntry : std::filesystem::directory_iterator(lFolder)) {
      EXPECT_FALSE(platform::Files::IsTemporaryName(lEntry.path().filename().string())) << lEntry.path();
    }
  }
}


// E01 played through again and again on the virtual clock, killed (SIGKILL) at random moments, most
// of them just as a star has been earned, while progress.json is saved: after every kill the file
// is readable and holds every star it held before and every star the run said it had saved. Before
// each run a random part of E01's progress is taken back, so that every run has stars to save.
TEST(ProgressKillLoop, KilledWhileItSavesStarsItNeverLosesOne) {
  namespace e2e = test::e2e;
  using app::EpisodeProgress;
  using Star = EpisodeProgress::Star;
  const long lRuns = Setting("MT_KILL_LOOP_RUNS", 200);
  const long lSeconds = Setting("MT_KILL_LOOP_SECONDS", 50) / 2;
  std::mt19937 lRandom(static_cast<unsigned>(Setting("MT_KILL_LOOP_SEED", 16)));
  test::TempDir lDir;
  const std::filesystem::path lData = lDir / "data";
  std::filesystem::create_directories(lData);
  const std::filesystem::path lFile = lData / "progress.json";
  const std::filesystem::path lTrace = lDir / "trace.jsonl";

  // The taps of a child who plays E01 to a good summary, found in the scene tree.
  const test::CommandResult lTree = test::RunApp("--check-scene " MT_CONTENT_DIR "/scenes/main.json --tree");
  ASSERT_EQ(lTree.mExit, 0) << lTree.mOutput;
  const e2e::json lLibrary = e2e::FieldOf(e2e::ComponentsAt(lTree.mOutput, "/Library"), "Library", "mEpisodes");
  const std::vector<int> lInGame =
      e2e::RightAnswers(e2e::FieldOf(e2e::ComponentsAt(lTree.mOutput, "/Canvas/Game/Screen/Games/E01Quiz"), "Game15", "mQuestions"));
  const std::vector<int> lQuiz = e2e::RightAnswers(lLibrary.at(0).at("mQuestions"));
  // E01's clip is one of the tests' own, 10 seconds long: the kills come as often whatever its lesson.
  const std::filesystem::path lContent = test::ContentWithEpisodeClip(lDir.Path());
  e2e::Steps lSteps;
  lSteps.Answer(lSteps.PlayE01ToItsQuiz(test::kEpisodeClipSeconds, lInGame), "/Canvas/Quiz/Screen/Body", lQuiz, 3.0);
  const std::filesystem::path lInput = lDir.Write("input.json", lSteps.Text());

  const std::string lApp = std::string(MT_BINARY_DIR) + "/src/app/moneytales";
  const std::vector<std::string> lArguments = {lApp,          "--headless", "--frames",         "100000",     "--content",
                                               lContent.string(), "--scene", (lContent / "scenes/main.json").string(),
                                               "--data-dir", lData.string(), "--reachability",
                                               "none",        "--input",    lInput.string(),    "--trace",    lTrace.string()};
  QuietApp lRun(lArguments);
  auto lSpawn = [&] {
    std::filesystem::remove(lTrace);
    const pid_t lPid = lRun.Spawn();
    EXPECT_NE(lPid, 0);
    return lPid;
  };
  auto lWaitFor = [&](const std::string& aText) {
    const auto lGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (test::ReadFile(lTrace).find(aText) == std::string::npos && std::chrono::steady_clock::now() < lGiveUp) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  };
  auto lKill = [&](pid_t aPid) {
    ::kill(aPid, SIGKILL);
    int lStatus = 0;
    ::waitpid(aPid, &lStatus, 0);
    return WIFSIGNALED(lStatus);
  };

  // How long a whole play takes here, for the kills at any moment.
  const auto lPlayStart = std::chrono::steady_clock::now();
  const pid_t lTimed = lSpawn();
  lWaitFor("\"quiz\":\"summary\"");
  const auto lPlay = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - lPlayStart);
  lKill(lTimed);
  ASSERT_NE(test::ReadFile(lTrace).find("\"quiz\":\"summary\""), std::string::npos) << "E01 is not played through";

  const Star kStars[] = {Star::Watched, Star::Won, Star::Passed};
  const char* const kMarks[] = {"\"video\":\"ended\"", "\"game\":\"completed\"", "\"quiz\":\"summary\""};
  long lKills = 0;
  int lCutSaves = 0;   // kills that left a temporary file
  int lNewStars = 0;   // kills after which the file held a star that the run had earned
  const auto lStart = std::chrono::steady_clock::now();
  for (; lKills < lRuns && std::chrono::steady_clock::now() - lStart < std::chrono::seconds(lSeconds); ++lKills) {
    SCOPED_TRACE("kill " + std::to_string(lKills + 1));
    // A part of E01's progress taken back; what stays is what the run must keep.
    EpisodeProgress lSeeded;
    const int lKeep = std::uniform_int_distribution<int>(0, 6)(lRandom);  // never all three
    for (int lIndex = 0; lIndex < 3; ++lIndex) {
      if ((lKeep >> lIndex) & 1) lSeeded.Set(kStars[lIndex]);
    }
    lSeeded.mBest = std::uniform_int_distribution<int>(-1, 4)(lRandom);
    lSeeded.mBestOf = lSeeded.mBest >= 0 ? static_cast<int>(lQuiz.size()) : 0;
    app::ProgressByEpisode lBefore{{"E01", lSeeded}};
    ASSERT_TRUE(platform::Files::WriteAllText(lFile, ProgressFile::Write(lBefore)));

    const pid_t lPid = lSpawn();
    if (std::uniform_int_distribution<int>(0, 9)(lRandom) < 3) {
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, lPlay.count())(lRandom)));
    } else {
      lWaitFor(kMarks[std::uniform_int_distribution<int>(0, 2)(lRandom)]);
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1500)(lRandom)));
    }
    ASSERT_TRUE(lKill(lPid)) << "the app ended by itself: " << test::ReadFile(lTrace);

    const ProgressFile::ReadResult lAfter = ProgressFile::Read(test::ReadFile(lFile));
    ASSERT_TRUE(lAfter.mOk) << lAfter.mError;
    const EpisodeProgress lKept = lAfter.mEpisodes.count("E01") != 0 ? lAfter.mEpisodes.at("E01") : EpisodeProgress{};
    // The stars the run said it had saved (a line cut by the kill says nothing).
    std::set<std::string> lSavedStars;
    std::istringstream lLines(test::ReadFile(lTrace));
    for (std::string lLine; std::getline(lLines, lLine);) {
      const e2e::json lEvent = e2e::json::parse(lLine, nullptr, false);
      if (!lEvent.is_discarded() && lEvent.value("event", "") == "progress" && lEvent.value("saved", false)) lSavedStars.insert(lEvent.value("star", ""));
    }
    for (int lIndex = 0; lIndex < 3; ++lIndex) {
      const Star lStar = kStars[lIndex];
      const bool lSaved = lSavedStars.count(EpisodeProgress::NameOf(lStar)) != 0;
      ASSERT_TRUE(!lSeeded.Has(lStar) || lKept.Has(lStar)) << EpisodeProgress::NameOf(lStar) << " was there before the run";
      ASSERT_TRUE(!lSaved || lKept.Has(lStar)) << EpisodeProgress::NameOf(lStar) << " was saved, the run said";
    }
    ASSERT_GE(lKept.mBest, lSeeded.mBest);
    lNewStars += lKept.Stars() > lSeeded.Stars() ? 1 : 0;
    // Temporary files: at most the one the kill cut off, deleted at the next start.
    std::size_t lStrays = 0;
    for (const auto& lEntry : std::filesystem::directory_iterator(lData)) {
      lStrays += platform::Files::IsTemporaryName(lEntry.path().filename().string()) ? 1 : 0;
    }
    ASSERT_LE(lStrays, 1u) << "temporary files pile up";
    lCutSaves += lStrays > 0 ? 1 : 0;
  }
  const std::string lSummary = std::to_string(lKills) + " kills, a play taking " + std::to_string(lPlay.count() / 1000) + " ms; " +
                               std::to_string(lNewStars) + " kept a star the run had earned, " + std::to_string(lCutSaves) +
                               " left the temporary file of a cut save";
  std::printf("%s\n", lSummary.c_str());
  // A play takes about 0.1 s here and 1.7 s under the sanitizers (18 kills in their 25 s).
  EXPECT_GE(lKills, std::min<long>(lRuns, 5)) << lSummary;
  EXPECT_GT(lNewStars, 0) << lSummary;
}

}  // namespace
