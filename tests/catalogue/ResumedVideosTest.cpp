// An episode video cut off mid-way in the real main scene: its part is kept beside the video and the
// next start asks for the rest, or throws the part away when the episode's version has changed.
#include "OnlineCatalogueFixture.h"
#include "net/PartialDownload.h"
#include "platform/ui/Image.h"

namespace {

using app::PartialDownload;
using Status = app::EpisodeData::EpisodeStatus;
using test::OnlineCatalogue;
using test::VideoBytes;
using tools::Fault;
using tools::ServerRole;

constexpr std::size_t kSize = 400 * 1024;

struct ResumeCase {
  const char* mName;
  bool mNewVersion;  // a new version of the video is published before the next start
};

class ResumedVideos : public OnlineCatalogue, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumedVideos, TheNextStartAsksForTheRestUnlessTheVersionChanged) {
  PutVideo("E05", VideoBytes("E05", 1, kSize));
  Publish();
  // Cut at half way; the backup is down, so its list is missing and nothing is retried.
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Drop, "E05.mp4", kSize / 2}});
  std::string lError;
  ASSERT_TRUE(mServer.SetDown(ServerRole::Backup, true, lError)) << lError;
  StartApp();
  platform::Log::SetEcho(false);
  ASSERT_TRUE(AllDone());
  platform::Log::SetEcho(true);
  const std::filesystem::path lTarget = VideoFile("E05");
  EXPECT_EQ(StatusOf("E05"), Status::Unavailable);
  EXPECT_FALSE(std::filesystem::exists(lTarget));
  EXPECT_EQ(PartialDownload::PartSize(lTarget), static_cast<std::int64_t>(kSize / 2));
  EXPECT_EQ(*mLibrary->GetLocalVideoData("E05"), test::Entry("E05", "", 0, 0)) << "the list never claims the part";
  EXPECT_EQ(LocalOnDisk().videos[3], test::Entry("E05", "", 0, 0));

  const std::string lWanted = VideoBytes("E05", GetParam().mNewVersion ? 2 : 1, kSize);
  if (GetParam().mNewVersion) {
    PutVideo("E05", lWanted);
    Publish();
  }
  mServer.SetFaults(ServerRole::Primary, {});
  ASSERT_TRUE(mServer.SetDown(ServerRole::Backup, false, lError)) << lError;
  mServer.ClearRequests();
  StartApp();
  // What the episode's tile shows at each report of the download.
  std::vector<float> lShown;
  auto* lBar = mHarness->Find("/Canvas/Library/Episodes/Episode E05/Progress/Bar")->GetComponent<platform::Image>();
  mLibrary->GetEpisode("E05")->EventProgressChange.Subscribe([&](float) { lShown.push_back(lBar->FillAmount()); });
  ASSERT_TRUE(AllDone()) << mHarness->LogText();

  EXPECT_EQ(StatusOf("E05"), Status::Playable);
  EXPECT_EQ(test::ReadFile(lTarget), lWanted);
  EXPECT_EQ(PartialDownload::PartSize(lTarget), -1);
  EXPECT_FALSE(std::filesystem::exists(PartialDownload::InfoPath(lTarget)));
  // Published at set-up as 1, with its new size as 2, and again changed as 3.
  const int lVersion = GetParam().mNewVersion ? 3 : 2;
  EXPECT_EQ(*mLibrary->GetLocalVideoData("E05"), test::Entry("E05", lTarget.string(), lVersion, 1));
  std::vector<tools::RequestRecord> lE05;
  for (const tools::RequestRecord& lRecord : mServer.Requests()) {
    if (lRecord.mTarget.ends_with("E05.mp4")) lE05.push_back(lRecord);
  }
  ASSERT_EQ(lE05.size(), 1u);
  ASSERT_FALSE(lShown.empty());
  if (GetParam().mNewVersion) {
    // The old version's part is worth nothing: it went at the update, and the new one came whole.
    EXPECT_EQ(TraceLines("discard-partial").size(), 1u);
    EXPECT_EQ(lE05[0].mRange, "");
    EXPECT_EQ(lE05[0].mStatus, 200);
    EXPECT_LT(lShown.front(), 0.1f);
  } else {
    EXPECT_TRUE(TraceLines("discard-partial").empty());
    EXPECT_EQ(lE05[0].mRange, "bytes=" + std::to_string(kSize / 2) + "-");
    EXPECT_EQ(lE05[0].mStatus, 206);
    EXPECT_GT(lShown.front(), 0.5f) << "the bar starts where the part ended";
  }
  EXPECT_FLOAT_EQ(lShown.back(), 1.0f);
  EXPECT_EQ(mHarness->ErrorCount(), 0u) << mHarness->LogText();
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumedVideos,
                         ::testing::Values(ResumeCase{"the same version resumes", false}, ResumeCase{"a new version starts afresh", true}));

// Parts left by an earlier run that the update can no longer use go when it runs: one without its
// description, one of an episode the online list does not name, one of a version already on the
// device. A part under the video's own name, as earlier versions of the app wrote it, is never played
// and is downloaded again.
TEST_F(OnlineCatalogue, PartsThatCanNoLongerBeUsedGoAtTheUpdate) {
  StartApp();
  ASSERT_TRUE(AllDone());
  mHarness.reset();
  const std::filesystem::path lData = mData / "data";
  // E03's own file is cut short and its entry says so; E04 is on the device whole.
  std::filesystem::resize_file(VideoFile("E03"), 1000);
  app::VideoList lList = LocalOnDisk();
  lList.videos[1] = test::Entry("E03", "", 0, 0);
  std::string lError;
  ASSERT_TRUE(app::VideoListXml::WriteFile(lList, mData / "videos_local.xml", lError)) << lError;
  std::ofstream(lData / "E99.mp4.part") << "part of no episode";
  ASSERT_TRUE(PartialDownload::WriteInfo(lData / "E99.mp4", {"http://127.0.0.1:1/videos/E99.mp4", "E99", 1, "\"t\"", ""}, lError));
  std::ofstream(lData / "E04.mp4.part") << "part of a version on the device";
  ASSERT_TRUE(PartialDownload::WriteInfo(lData / "E04.mp4", {mServer.Url(ServerRole::Primary, "E04.mp4"), "E04", 1, "\"t\"", ""}, lError));
  std::ofstream(lData / "E06.mp4.part") << "no description";

  StartApp();
  EXPECT_EQ(StatusOf("E03"), Status::Unavailable) << "a cut file is never played";
  ASSERT_TRUE(AllDone());
  EXPECT_EQ(test::ReadFile(VideoFile("E03")), VideoBytes("E03"));
  EXPECT_EQ(test::ReadFile(VideoFile("E04")), VideoBytes("E04"));
  EXPECT_EQ(TraceLines("discard-partial").size(), 3u);
  EXPECT_TRUE(PartialDownload::TargetsIn(lData).empty());
  EXPECT_EQ(WithStatus(Status::Playable), test::DownloadedIds());
}

}  // namespace
