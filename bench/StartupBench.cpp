// The app's start, as a whole process (`moneytales --headless --data-dir DIR --reachability none`,
// wall time), with a local list of 15, 10,000 and 100,000 entries, each naming a video file that is
// on the disk (so that every entry is looked at and nothing needs saving). Three starts, each timing
// something else:
//   BM_Start        the main scene's first frame (--scene content/scenes/main.json --frames 1): the
//                   library is ready in it, so this times the list read and checked as well;
//   BM_SplashStart  the app's own first frame (the splash, --frames 1), while the list is read on
//                   its thread (stopped when the app ends);
//   BM_LibraryReady the app's own start up to the main scene's first frame, with its library ready
//                   (--frames 182: the splash's three seconds pass on the virtual clock, so this is
//                   the time until the library is ready; in a window the splash shows them in full).
// Prints the medians and the ratio of each to the same start with 15 entries (goal: 100,000
// entries within 1.5 times the start with 15). The data folders are made once in the build tree (a
// disk, as the app's is) and removed at the end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "catalogue/VideoListXml.h"

extern char** environ;

namespace {

const std::filesystem::path kRoot = std::filesystem::path(MT_BENCH_DATA_DIR) / ("startup-data-" + std::to_string(::getpid()));

// A data folder whose local list has aEntries entries, each with its (empty) video file.
const std::filesystem::path& DataFolder(int aEntries) {
  static std::map<int, std::filesystem::path> sFolders;
  if (const auto lFound = sFolders.find(aEntries); lFound != sFolders.end()) return lFound->second;
  const std::filesystem::path lFolder = kRoot / std::to_string(aEntries);
  std::filesystem::create_directories(lFolder / "data");
  app::VideoList lList;
  lList.videos.reserve(static_cast<std::size_t>(aEntries));
  for (int lIndex = 1; lIndex <= aEntries; ++lIndex) {
    const std::string lId = lIndex <= 15 ? (lIndex < 10 ? "E0" : "E") + std::to_string(lIndex) : "X" + std::to_string(lIndex);
    app::VideoData lEntry;
    lEntry.id = lId;
    lEntry.url = (lFolder / "data" / (lId + ".mp4")).string();
    lEntry.version = 1;
    lEntry.size = 20;
    std::ofstream(lEntry.url).put('v');
    lList.videos.push_back(std::move(lEntry));
  }
  std::string lError;
  if (!app::VideoListXml::WriteFile(lList, lFolder / "videos_local.xml", lError)) std::fprintf(stderr, "%s\n", lError.c_str());
  return sFolders.emplace(aEntries, lFolder).first->second;
}

enum class Run { MainScene, Splash, LibraryReady };
constexpr const char* kRunNames[] = {"BM_Start", "BM_SplashStart", "BM_LibraryReady"};

bool RunApp(const std::filesystem::path& aData, Run aRun) {
  const std::string lApp = MT_APP;
  const std::string lScene = std::string(MT_CONTENT_DIR) + "/scenes/main.json";
  const std::string lData = aData.string();
  std::vector<const char*> lArguments = {lApp.c_str(), "--headless", "--data-dir", lData.c_str(), "--reachability", "none", "--frames"};
  if (aRun == Run::MainScene) {
    lArguments.insert(lArguments.end(), {"1", "--scene", lScene.c_str()});
  } else {
    // The splash hands over to the main scene after its three seconds: the main scene's first frame is the 182nd.
    lArguments.push_back(aRun == Run::Splash ? "1" : "182");
  }
  lArguments.push_back(nullptr);
  posix_spawn_file_actions_t lActions;
  posix_spawn_file_actions_init(&lActions);
  posix_spawn_file_actions_addopen(&lActions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&lActions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t lChild = 0;
  const int lSpawned = posix_spawn(&lChild, lApp.c_str(), &lActions, nullptr, const_cast<char**>(lArguments.data()), environ);
  posix_spawn_file_actions_destroy(&lActions);
  if (lSpawned != 0) return false;
  int lStatus = 0;
  return waitpid(lChild, &lStatus, 0) == lChild && WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0;
}

void Start(benchmark::State& aState, int aEntries, Run aRun) {
  const std::filesystem::path& lData = DataFolder(aEntries);
  for (auto _ : aState) {
    if (!RunApp(lData, aRun)) aState.SkipWithError("the app did not start and end");
  }
}

}  // namespace

int main(int aArgc, char** aArgv) {
  // A quick run makes 100 entries, not 110,000 files.
  const std::vector<int> lSizes = bench::Quick() ? std::vector<int>{15, 100} : std::vector<int>{15, 10000, 100000};
  for (const int lEntries : lSizes) {
    DataFolder(lEntries);  // made before any timing
    for (const Run lRun : {Run::MainScene, Run::Splash, Run::LibraryReady}) {
      benchmark::RegisterBenchmark((std::string(kRunNames[static_cast<int>(lRun)]) + "/" + std::to_string(lEntries)).c_str(),
                                   [lEntries, lRun](benchmark::State& aState) { Start(aState, lEntries, lRun); })
          ->Unit(benchmark::kMillisecond)
          ->MinTime(bench::MinTime(0.5))
          ->UseRealTime();
    }
  }
  bench::InitializeRepeated(aArgc, aArgv);
  bench::MedianReporter lReporter;
  benchmark::RunSpecifiedBenchmarks(&lReporter);
  const char* const kWhat[] = {"the main scene's first frame, its library ready", "the app's first frame (the splash)",
                               "the app's start until its library is ready (through the splash)"};
  for (const Run lRun : {Run::MainScene, Run::Splash, Run::LibraryReady}) {
    const std::string lName = kRunNames[static_cast<int>(lRun)];
    const double lBase = lReporter.Time(lName + "/15");
    for (const int lEntries : {10000, 100000}) {
      const double lTime = lReporter.Time(lName + "/" + std::to_string(lEntries));
      if (lBase > 0.0 && lTime > 0.0) {
        std::printf("%s with %d local entries: %.1f ms, %.2f x the same with 15 (%.1f ms)%s\n", kWhat[static_cast<int>(lRun)], lEntries, lTime,
                    lTime / lBase, lBase, lEntries == 100000 ? "; goal at most 1.5" : "");
      }
    }
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(kRoot);
  return 0;
}
