// What the app does with a data folder that is not as it left it: links planted in it, a folder
// it cannot write, and an online list whose entries share a file. The real main scene against the
// local video server, on the virtual clock.
#include "OnlineCatalogueFixture.h"

namespace {

using Status = app::EpisodeData::EpisodeStatus;
using test::DownloadedIds;
using test::VideoBytes;
using tools::ServerRole;

// The tests prepare the data folder first and only then call StartApp, so the app meets the
// planted state at startup. mElsewhere stands for a place outside the data folder: links point
// into it, and its contents afterwards show whether anything went through them.
class DataFolder : public test::OnlineCatalogue {
public:
  // Counts occurrences, not lines: the search resumes one character after each hit, so a piece
  // found twice in one line counts as two.
  std::size_t LogLinesWith(const std::string& aPiece) const {
    std::size_t lCount = 0;
    const std::string lLog = mHarness->LogText();
    for (std::size_t lAt = lLog.find(aPiece); lAt != std::string::npos; lAt = lLog.find(aPiece, lAt + 1)) ++lCount;
    return lCount;
  }
  // The app still runs: the next connection check comes and ends.
  void ExpectStillChecking() {
    // Read before the clock moves, because only a later value proves that another check has been
    // scheduled since.
    const float lNext = app::Data::Instance->mNextConnectionCheck;
    mHarness->AdvanceClock(6.0);
    EXPECT_TRUE(PumpUntil([&] { return app::Data::Instance->mNextConnectionCheck > lNext; }));
  }
  test::TempDir mElsewhere;
};

TEST_F(DataFolder, ListsAreNeverWrittenThroughALinkPlantedAtTheirName) {
  std::filesystem::create_directories(mData / "data");
  for (const char* lName : {"videos_online.xml", "videos_backup_online.xml"}) {
    // Write returns the path of the outside file, which becomes the target of the link.
    std::filesystem::create_symlink(mElsewhere.Write(lName, "not the app's"), mData / "data" / lName);
  }
  StartApp();
  ASSERT_TRUE(AllDone()) << mHarness->LogText();
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
  for (const char* lName : {"videos_online.xml", "videos_backup_online.xml"}) {
    EXPECT_EQ(test::ReadFile(mElsewhere / lName), "not the app's") << lName;
    // is_symlink looks at the name itself without following it, so this shows that the link is
    // gone, while the line above shows that its target kept its text.
    EXPECT_FALSE(std::filesystem::is_symlink(mData / "data" / lName)) << lName;
  }
}

TEST_F(DataFolder, ADownloadFolderThatIsALinkIsAnErrorNamingItAndNothingGoesThroughIt) {
  // Here the whole download folder is the link, so every path below data/ would lead outside.
  std::filesystem::create_symlink(mElsewhere.Path(), mData / "data");
  // The name has the form of a leftover temporary file, so a cleanup that followed the link would
  // delete it.
  mElsewhere.Write("E05.mp4.tmp-1-1", "someone else's");
  platform::Log::SetEcho(false);
  StartApp();
  // Waiting for the connection gives the empty request lists below their meaning: the app was
  // online and still asked for no video.
  ASSERT_TRUE(PumpUntil([&] { return app::Data::Instance->mIsConnected; }));
  ExpectStillChecking();
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness->LogHasError("Library.LoadLocalVideos(): " + (mData / "data").string() +
                                    " is a symbolic link, not a folder inside the data folder; no video in it is played, and "
                                    "nothing is downloaded in this run"))
      << mHarness->LogText();
  EXPECT_TRUE(VideoRequests(ServerRole::Primary).empty());
  EXPECT_TRUE(VideoRequests(ServerRole::Backup).empty());
  std::vector<std::string> lThere;
  for (const auto& lEntry : std::filesystem::directory_iterator(mElsewhere.Path())) lThere.push_back(lEntry.path().filename().string());
  // Comparing the complete listing catches both an added file and a missing one.
  EXPECT_EQ(lThere, std::vector<std::string>{"E05.mp4.tmp-1-1"}) << "nothing written, nothing deleted";
  EXPECT_TRUE(WithStatus(Status::Playable).empty());
}

TEST_F(DataFolder, ASecondOnlineEntryWhoseFileNameIsTakenIsSkippedNamingBothEpisodes) {
  // E03's address ends in the file name of E02's: both would be downloaded into data/E02.mp4, and
  // replacing one episode's video would delete the other's.
  const app::VideoListXml::ReadResult lPublished = app::VideoListXml::ReadFile(mPrimaryFolder / "videos_online.xml");
  ASSERT_TRUE(lPublished.mOk) << lPublished.mError;
  app::VideoList lList = lPublished.mList;
  for (app::VideoData& lEntry : lList.videos) {
    // The query makes the address differ from E02's while the file name stays E02.mp4, so the
    // clash is in the file name alone.
    if (lEntry.id == "E03") lEntry.url = mServer.BaseUrl(ServerRole::Primary) + "E02.mp4?copy";
  }
  mPrimaryFolder.Write("videos_online.xml", app::VideoListXml::Write(lList));
  platform::Log::SetEcho(false);
  StartApp();
  // An episode that is skipped does not keep the catalogue from finishing.
  ASSERT_TRUE(AllDone()) << mHarness->LogText();
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness->LogHasError("Library.UpdateLocalVideos(): the online entry of \"E03\" (" + mServer.BaseUrl(ServerRole::Primary) +
                                    "E02.mp4?copy) names the file E02.mp4, which the entry of \"E02\" downloads already; the "
                                    "episode is not downloaded"))
      << mHarness->LogText();
  EXPECT_EQ(StatusOf("E03"), Status::Unavailable);
  EXPECT_EQ(StatusOf("E02"), Status::Playable);
  EXPECT_EQ(test::ReadFile(VideoFile("E02")), VideoBytes("E02"));
  const std::vector<std::string> lAsked = VideoRequests(ServerRole::Primary);
  EXPECT_EQ(std::count(lAsked.begin(), lAsked.end(), "E02.mp4"), 1);
  // Version 0 marks an entry with no video behind it. An absent E03 entry passes too.
  for (const app::VideoData& lEntry : LocalOnDisk().videos) {
    if (lEntry.id == "E03") {
      EXPECT_EQ(lEntry.version, 0) << "claims nothing";
    }
  }
}

TEST_F(DataFolder, OnAReadOnlyFolderTheVideosThereArePlayedNothingIsDownloadedAndItIsSaidOnce) {
  // A device with every video, then a new version of E05 while the folder cannot be written.
  StartApp();
  ASSERT_TRUE(AllDone());
  // Ends the first run before the folder changes, so that the second StartApp reads everything
  // from the disk again.
  mHarness.reset();
  const std::string lListBefore = test::ReadFile(mData / "videos_local.xml");
  PutVideo("E05", VideoBytes("E05", 2));
  Publish();
  // Drops the first run's downloads from the record, so that the empty lists checked below speak
  // of the second run only.
  mServer.ClearRequests();
  const test::ReadOnlyFolder lReadOnly(mData.Path());
  // Permission bits do not stop every user, root for example, and then the case cannot be set up.
  if (!lReadOnly.Works()) GTEST_SKIP() << "this machine writes into a folder without write permission";
  platform::Log::SetEcho(false);
  StartApp();
  ASSERT_TRUE(PumpUntil([&] { return app::Data::Instance->mIsConnected; }));
  ExpectStillChecking();
  // A second round of checking gives a repeated message the chance to appear, which the count of 1
  // below would catch.
  ExpectStillChecking();
  platform::Log::SetEcho(true);
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds()) << "E05 too, at the version on the disk";
  // VideoBytes without a version gives the content of the first run, not the version 2 published
  // since.
  EXPECT_EQ(test::ReadFile(mLibrary->GetEpisode("E05")->mVideoPath), VideoBytes("E05"));
  EXPECT_TRUE(VideoRequests(ServerRole::Primary).empty());
  EXPECT_TRUE(VideoRequests(ServerRole::Backup).empty());
  EXPECT_EQ(LogLinesWith(" cannot be written (a read-only volume, or no permission): the videos on it are played, and nothing is "
                         "downloaded or saved in this run"),
            1u)
      << mHarness->LogText();
  // The message about the folder is the only error, so no failed save or download adds one of its
  // own.
  EXPECT_EQ(mHarness->ErrorCount(), 1u) << mHarness->LogText();
  EXPECT_EQ(TraceLines("read-only").size(), 1u);
  EXPECT_EQ(test::ReadFile(mData / "videos_local.xml"), lListBefore);
}

}  // namespace
