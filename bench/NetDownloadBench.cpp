// One download through Data's queue, headless, as the app makes it: frames run back to back, each as
// long on the virtual clock as it took on the wall clock (so the connection checks and the watchdog
// keep real time), the HTTP transport is pumped once a frame, the body streams to a file in 4 KiB
// chunks. Prints the throughput, the growth of the peak memory over the download, and the wall time
// of the frames during the download against idle frames of the same engine; then the same figures on
// one line of key=value pairs after "figures:".
//   bench_download URL DATA_FOLDER [--paced]
// --paced holds every frame to 1/60 s of wall time, as a window's frame loop does.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "net/Data.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/net/HttpClient.h"

namespace {
using Clock = std::chrono::steady_clock;

long PeakKilobytes() {
  rusage lUsage{};
  getrusage(RUSAGE_SELF, &lUsage);
  return lUsage.ru_maxrss;
}

double Percentile(std::vector<double> aValues, double aFraction) {
  if (aValues.empty()) return 0.0;
  std::sort(aValues.begin(), aValues.end());
  return aValues[static_cast<std::size_t>(aFraction * static_cast<double>(aValues.size() - 1))];
}
}  // namespace

int main(int aArgc, char** aArgv) {
  if (aArgc < 3) {
    std::fprintf(stderr, "usage: bench_download URL DATA_FOLDER [--paced]\n");
    return 2;
  }
  const std::string lUrl = aArgv[1];
  const bool lPaced = aArgc > 3 && std::string(aArgv[3]) == "--paced";
  platform::Log::SetEcho(false);
  platform::HeadlessBackend lBackend;
  platform::Engine& lEngine = lBackend.GetEngine();
  platform::Services::Get<platform::Device>(lEngine).SetPersistentDataPath(aArgv[2]);
  platform::Services::Get<platform::Device>(lEngine).SetReachabilityOverride(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  // The checks go to the same server, as in the app.
  std::string lError;
  const std::string lBase = lUrl.substr(0, lUrl.rfind('/') + 1);
  platform::Services::Get<platform::Settings>(lEngine).Set(platform::Settings::Key::PrimaryServer, lBase, lError);
  auto* lData = lEngine.CreateObject("Data")->AddComponent<app::Data>();

  auto lLast = Clock::now();
  // Frames back to back mostly find the socket empty: those that took in body bytes are the ones
  // whose time the download costs.
  std::vector<double> lWithData;
  auto lFrame = [&](std::vector<double>& aTimes) {
    const std::int64_t lBytesBefore = platform::Services::Get<platform::HttpClient>(lEngine).ReceivedBytes();
    const auto lStart = Clock::now();
    lBackend.StepFrame(std::chrono::duration<double>(lStart - lLast).count());
    lLast = lStart;
    const auto lEnd = Clock::now();
    const double lMilliseconds = std::chrono::duration<double, std::milli>(lEnd - lStart).count();
    aTimes.push_back(lMilliseconds);
    if (platform::Services::Get<platform::HttpClient>(lEngine).ReceivedBytes() != lBytesBefore) lWithData.push_back(lMilliseconds);
    if (lPaced) std::this_thread::sleep_until(lStart + std::chrono::microseconds(16667));
  };
  std::vector<double> lIdle;
  for (int lIndex = 0; lIndex < 600; ++lIndex) lFrame(lIdle);

  bool lDone = false;
  app::DownloadResponse lResult;
  const long lPeakBefore = PeakKilobytes();
  const auto lStart = Clock::now();
  lData->Download(lUrl, nullptr, [&](const app::DownloadResponse& aResponse) {
    lResult = aResponse;
    lDone = true;
  });
  std::vector<double> lBusy;
  lWithData.clear();
  while (!lDone) lFrame(lBusy);
  const double lSeconds = std::chrono::duration<double>(Clock::now() - lStart).count();
  const long lPeakAfter = PeakKilobytes();

  std::error_code lSizeError;
  const auto lBytes = std::filesystem::file_size(lResult.mFileName, lSizeError);
  std::printf("download: %s, %s, %.0f MiB in %.3f s: %.1f MiB/s over %zu frames\n", lUrl.c_str(), lResult.mText.c_str(),
              static_cast<double>(lBytes) / (1024.0 * 1024.0), lSeconds, static_cast<double>(lBytes) / (1024.0 * 1024.0) / lSeconds,
              lBusy.size());
  std::printf("peak memory: %.1f MiB before, %.1f MiB after: growth %.2f MiB\n", lPeakBefore / 1024.0, lPeakAfter / 1024.0,
              (lPeakAfter - lPeakBefore) / 1024.0);
  std::printf("frame time (ms): idle median %.3f p99 %.3f max %.3f; downloading median %.3f p99 %.3f max %.3f\n",
              Percentile(lIdle, 0.5), Percentile(lIdle, 0.99), Percentile(lIdle, 1.0), Percentile(lBusy, 0.5),
              Percentile(lBusy, 0.99), Percentile(lBusy, 1.0));
  std::printf("frames that took in body bytes: %zu, median %.3f p99 %.3f max %.3f ms\n", lWithData.size(), Percentile(lWithData, 0.5),
              Percentile(lWithData, 0.99), Percentile(lWithData, 1.0));
  // The same figures as key=value, for bench/run-all.
  std::printf("figures: mib=%.1f seconds=%.3f mib_per_s=%.1f peak_before_mib=%.2f peak_after_mib=%.2f growth_mib=%.2f"
              " idle_median_ms=%.4f busy_median_ms=%.4f busy_p99_ms=%.4f busy_max_ms=%.4f body_frames=%zu body_median_ms=%.4f"
              " body_p99_ms=%.4f body_max_ms=%.4f ok=%d\n",
              static_cast<double>(lBytes) / (1024.0 * 1024.0), lSeconds, static_cast<double>(lBytes) / (1024.0 * 1024.0) / lSeconds,
              lPeakBefore / 1024.0, lPeakAfter / 1024.0, (lPeakAfter - lPeakBefore) / 1024.0, Percentile(lIdle, 0.5), Percentile(lBusy, 0.5),
              Percentile(lBusy, 0.99), Percentile(lBusy, 1.0), lWithData.size(), Percentile(lWithData, 0.5), Percentile(lWithData, 0.99),
              Percentile(lWithData, 1.0), lResult.mSuccess ? 1 : 0);
  return lResult.mSuccess ? 0 : 1;
}
