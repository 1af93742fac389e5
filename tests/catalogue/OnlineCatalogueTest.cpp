// The online catalogue in the real main scene against the real local video server on 127.0.0.1
// (primary and backup), headless on the virtual clock: frames run while the sockets work and time
// stands still, so nothing here waits on a timer.
#include "OnlineCatalogueFixture.h"
#include "app/EndToEnd.h"
#include "progress/GrownUpCheck.h"
#include "progress/Progress.h"

namespace {

using app::EpisodeData;
using app::Library;
using app::VideoList;
using Status = EpisodeData::EpisodeStatus;
using test::DownloadedIds;
using test::OnlineCatalogue;
using test::VideoBytes;
using tools::Fault;
using tools::ServerRole;
// Two starts share one data folder: StartApp builds a new harness each time, but mData stays, so
// the second start finds the files and the list that the first one left.
TEST_F(OnlineCatalogue, AFreshInstallDownloadsEveryEpisodeAndASecondStartDownloadsNothing) {
  StartApp();
  // An empty queue alone would not do as a sign of the end, since it is also empty before the
  // online list arrives. AllDone therefore waits for the loaded list and for the pending saves as
  // well.
  ASSERT_TRUE(AllDone()) << mHarness->LogText();
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
  EXPECT_TRUE(mLibrary->mEpisodesUpdated);
  EXPECT_TRUE(mLibrary->mEpisodesUpdating) << "only a stop clears it";
  // The expected names run from E02.mp4 to E16.mp4. Comparing the whole sequence catches a video
  // asked for twice or out of turn as well as a missing one.
  EXPECT_EQ(VideoRequests(ServerRole::Primary), [] {
    std::vector<std::string> lFiles;
    for (const std::string& lId : DownloadedIds()) lFiles.push_back(lId + ".mp4");
    return lFiles;
  }()) << "one at a time, in episode order";
  EXPECT_TRUE(VideoRequests(ServerRole::Backup).empty());
  // The list on disk holds each video's path, version and size, and the files are the servers'.
  for (const std::string& lId : DownloadedIds()) {
    SCOPED_TRACE(lId);
    EXPECT_EQ(mLibrary->GetEpisode(lId)->mVideoPath, VideoFile(lId));
    EXPECT_EQ(test::ReadFile(VideoFile(lId)), VideoBytes(lId));
  }
  // Version 1 is the first publication, and a video of 200 KB counts as size 1. Comparing whole
  // lists also fixes the order of the entries and shows that E01, which has a built-in clip, gets
  // none.
  VideoList lExpected;
  for (const std::string& lId : DownloadedIds()) lExpected.videos.push_back(test::Entry(lId, VideoFile(lId), 1, 1));
  EXPECT_EQ(LocalOnDisk(), lExpected);
  // The overlay shows the network and the catalogue.
  mHarness->Step();
  EXPECT_EQ(Overlay("Connected"), "True");
  EXPECT_EQ(Overlay("Reachability"), "Local area network");
  EXPECT_EQ(Overlay("DownloadQueueSize"), "0");
  EXPECT_EQ(Overlay("OnlineUpdated"), "True");
  EXPECT_EQ(Overlay("EpisodesUpdated"), "True");
  EXPECT_EQ(mHarness->ErrorCount(), 0u) << mHarness->LogText();

  // Without this the requests of the first start would still be in the server's record, and the
  // check for an empty one below would fail.
  mServer.ClearRequests();
  StartApp();
  // StartApp has run a single frame and nothing has been pumped yet, so these states can only come
  // from the list and files on disk.
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds()) << "from the disk, before any connection";
  ASSERT_TRUE(AllDone());
  EXPECT_TRUE(VideoRequests(ServerRole::Primary).empty());
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
  EXPECT_TRUE(mLibrary->mEpisodesUpdated);
  EXPECT_FALSE(mLibrary->mEpisodesUpdating);
  EXPECT_EQ(LocalOnDisk(), lExpected);
  EXPECT_EQ(TraceLines("update").back().find("\"need\":[]") != std::string::npos, true) << TraceLines("update").back();
}

TEST_F(OnlineCatalogue, ANewVersionOfOneVideoReplacesOnlyItAndItsEpisodeKeepsItsStars) {
  StartApp();
  ASSERT_TRUE(AllDone());
  // The star and the quiz are recorded in the first app and checked in the second, so the test
  // covers both that progress outlives a restart and that replacing the video leaves it alone.
  app::Progress::Instance->EarnStar("E05", app::Progress::Star::Watched);
  app::Progress::Instance->RecordQuiz("E05", 6, 8);
  // The new bytes differ and are longer: 1300 KB is more than one megabyte, so the size goes from
  // 1 to 2 while publishing again raises the version from 1 to 2. The other videos are untouched
  // and keep version 1, which is why they are not asked for.
  PutVideo("E05", VideoBytes("E05", 2, 1300 * 1024));
  Publish();
  mServer.ClearRequests();
  StartApp();
  ASSERT_TRUE(AllDone());
  EXPECT_EQ(VideoRequests(ServerRole::Primary), std::vector<std::string>{"E05.mp4"});
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
  EXPECT_EQ(test::ReadFile(VideoFile("E05")), VideoBytes("E05", 2, 1300 * 1024));
  const app::VideoData* lEntry = mLibrary->GetLocalVideoData("E05");
  ASSERT_NE(lEntry, nullptr);
  EXPECT_EQ(*lEntry, test::Entry("E05", VideoFile("E05"), 2, 2));
  // The list starts at E02, so E05 is at index 3.
  EXPECT_EQ(LocalOnDisk().videos[3], *lEntry);
  // The need is the difference: the old file is deleted when the new one is queued.
  ASSERT_FALSE(TraceLines("update").empty());
  // The new video has size 2 and the old one size 1, so the update needs 2 - 1 = 1 more.
  EXPECT_NE(TraceLines("update").back().find("\"need\":[[\"E05\",1]]"), std::string::npos) << TraceLines("update").back();
  EXPECT_EQ(app::Progress::Instance->Of("E05"), (app::EpisodeProgress{true, false, true, 6, 8}));
  EXPECT_EQ(mHarness->ErrorCount(), 0u) << mHarness->LogText();
}

// An old video goes only once the list on disk stops claiming it: while that list cannot be saved,
// the video it claims stays whole under its name, even when the new version takes the same name.
TEST_F(OnlineCatalogue, AnOldVideoStaysWhileTheListThatClaimsItCannotBeSaved) {
  StartApp();
  ASSERT_TRUE(AllDone());
  const std::string lOld = test::ReadFile(VideoFile("E05"));
  PutVideo("E05", VideoBytes("E05", 2));
  Publish();
  // Both servers refuse the new video. If either delivered it, the old file would be replaced and
  // the test could not tell whether it had been deleted too early.
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::NotFound, "E05.mp4"}});
  mServer.SetFaults(ServerRole::Backup, {Fault{Fault::Kind::NotFound, "E05.mp4"}});
  StartApp();
  // Read at the start; from here on a folder in its place refuses every save of the list.
  const std::filesystem::path lList = mData / "videos_local.xml";
  std::filesystem::rename(lList, mData / "kept.xml");
  std::filesystem::create_directory(lList);
  // A file cannot be renamed over a folder, and the entry inside keeps the folder from being
  // removed as an empty one. This must happen after StartApp has read the list and before the
  // frames in which the update tries to save it.
  mData.Write("videos_local.xml/in-the-way", "");
  // The errors that follow are expected, so they are kept from being echoed. The log still records
  // them, which is how LogHasError finds them afterwards.
  platform::Log::SetEcho(false);
  ASSERT_TRUE(AllDone());
  platform::Log::SetEcho(true);
  EXPECT_EQ(test::ReadFile(VideoFile("E05")), lOld);
  EXPECT_TRUE(mHarness->LogHasError("Library.UpdateLocalVideos(): the list cannot stop claiming the video of \"E05\", so " + VideoFile("E05") +
                                    " stays until the new one replaces it whole"))
      << mHarness->LogText();
  // Keeping the old file is not the same as offering it: its bytes are whole on the disk, yet the
  // episode is unavailable because its new version could not be fetched.
  EXPECT_EQ(StatusOf("E05"), Status::Unavailable);
}

TEST_F(OnlineCatalogue, APrimaryThatFailsMidDownloadIsRetriedFromTheBackupDirectlyBehindIt) {
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Drop, "E05.mp4", 50000}});
  StartApp();
  ASSERT_TRUE(AllDone()) << mHarness->LogText();
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
  // Just the failed video moves to the backup. The episodes after it are asked of the primary
  // again, so one failure does not switch the whole update over.
  EXPECT_EQ(VideoRequests(ServerRole::Backup), std::vector<std::string>{"E05.mp4"});
  // The retry ran before the episodes queued behind the failed one.
  const std::vector<tools::RequestRecord> lRequests = mServer.Requests();
  const auto lRetry = std::find_if(lRequests.begin(), lRequests.end(), [](const auto& aRecord) { return aRecord.mRole == ServerRole::Backup && aRecord.mTarget.ends_with("E05.mp4"); });
  ASSERT_NE(lRetry, lRequests.end());
  // The server keeps the requests to both roles in one sequence, so the record after the retry is
  // whatever was asked for next from either. E06 there means that the retry went ahead of the
  // waiting episodes instead of behind E16.
  EXPECT_TRUE(std::next(lRetry) != lRequests.end() && std::next(lRetry)->mTarget.ends_with("E06.mp4"));
  EXPECT_EQ(test::ReadFile(VideoFile("E05")), VideoBytes("E05")) << "the retry writes a clean file";
  EXPECT_EQ(*mLibrary->GetLocalVideoData("E05"), test::Entry("E05", VideoFile("E05"), 1, 1));
  ASSERT_EQ(TraceLines("retry").size(), 1u);
  // The first download counts as attempt 1, so the single retry is attempt 2.
  EXPECT_NE(TraceLines("retry")[0].find("\"id\":\"E05\",\"attempt\":2"), std::string::npos) << TraceLines("retry")[0];
}

// Two ways for an episode to end without a video: E05 fails at both servers until its attempts are
// used up, while E06 fails at the primary and has no entry in the backup list to retry from.
TEST_F(OnlineCatalogue, RetriesAreBoundedAndABackupListWithoutTheEpisodeRetriesNothing) {
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::ServerError, "E05.mp4"}, Fault{Fault::Kind::NotFound, "E06.mp4"}});
  mServer.SetFaults(ServerRole::Backup, {Fault{Fault::Kind::ServerError, "E05.mp4"}});
  // The file goes before Publish runs, so that the backup's new list leaves E06 out. The primary
  // still lists it, which is why E06 is queued and fails there first.
  std::filesystem::remove(mBackupFolder / "E06.mp4");
  Publish();
  StartApp();
  platform::Log::SetEcho(false);
  ASSERT_TRUE(AllDone()) << mHarness->LogText();
  platform::Log::SetEcho(true);
  EXPECT_EQ(StatusOf("E05"), Status::Unavailable);
  EXPECT_EQ(StatusOf("E06"), Status::Unavailable);
  EXPECT_EQ(WithStatus(Status::Playable).size(), DownloadedIds().size() - 2);
  // The first attempt goes to the primary and the next two to the backup, 1 + 2 = 3. E06 is absent
  // here because there was no backup address to ask.
  EXPECT_EQ(VideoRequests(ServerRole::Backup), (std::vector<std::string>{"E05.mp4", "E05.mp4"})) << "three attempts in all";
  EXPECT_TRUE(mHarness->LogHasError("EpisodeData.OnDownloadFinished(): the video of \"E05\" failed 3 times"));
  EXPECT_TRUE(mHarness->LogHasError("EpisodeData.OnDownloadFinished(): the backup list has no entry for \"E06\""));
  // One error for each episode that is given up. The failed attempts that still lead to a retry
  // are not logged as errors, or E05 alone would add more.
  EXPECT_EQ(mHarness->ErrorCount(), 2u) << mHarness->LogText();
  // An episode without a video still has an entry, with an empty path and zeros for version and
  // size.
  EXPECT_EQ(*mLibrary->GetLocalVideoData("E05"), test::Entry("E05", "", 0, 0)) << "a failure records nothing";
  // Updated means that nothing downloads any more, not that nothing is missing.
  EXPECT_TRUE(mLibrary->mEpisodesUpdated);
}

// The mode decides what the user sees, not whether the downloads stop: both cases cancel, but with
// LanOnly the question is already answered, so just Ask brings up the window.
struct LeaveCase {
  Library::DownloadMode mMode;
  bool mAsks;  // the no-LAN window is shown
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which the fixture
// already has. TestWithParam would bring another one and make the class ambiguous.
class LeavingTheLan : public OnlineCatalogue, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheLan, CancelsAndLeavesTheCancelledEpisodesUnavailable) {
  // Slow enough that the change of network comes while the videos download.
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Slow, "*.mp4", 2 * 1024 * 1024}});
  StartApp();
  // This comes after StartApp because the start creates the library whose mode is set, and before
  // the pumping so that the mode is in force when the network changes.
  mLibrary->OnSetDownloadMode(static_cast<int>(GetParam().mMode));
  // Videos come one at a time in episode order, so E03 being playable means that E02 is done too
  // and that later ones are still waiting. The next assertion makes sure that there is something
  // left to cancel.
  ASSERT_TRUE(PumpUntil([&] { return StatusOf("E03") == Status::Playable; })) << mHarness->LogText();
  ASSERT_FALSE(app::Data::Instance->mDownloadQueue.empty());
  mHarness->Service<platform::Device>().SetReachabilityOverride(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
  // A single frame has to be enough: the library must notice the change of network and clear the
  // queue in it, without waiting for a timer or a socket.
  mHarness->Step();
  EXPECT_FALSE(mLibrary->mEpisodesUpdating);
  EXPECT_TRUE(app::Data::Instance->mDownloadQueue.empty());
  EXPECT_EQ(Shown("/Canvas/Library/NoLanWindow"), GetParam().mAsks);
  const std::vector<std::string> lPlayable = WithStatus(Status::Playable);
  // The exact count depends on how far the sockets got, so it is held between bounds: at least E02
  // and E03, but fewer than the fifteen. The sum below then shows that each remaining episode is
  // unavailable and not in some state in between.
  EXPECT_GE(lPlayable.size(), 2u);
  EXPECT_LT(lPlayable.size(), DownloadedIds().size());
  EXPECT_TRUE(WithStatus(Status::Downloading).empty());
  EXPECT_EQ(lPlayable.size() + WithStatus(Status::Unavailable).size(), DownloadedIds().size());
  EXPECT_TRUE(TraceLines("retry").empty()) << "the carrier network allows no retry";
  // Back on the LAN the update queues what is still missing.
  mHarness->Service<platform::Device>().SetReachabilityOverride(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  // The slowness is lifted before the frame that starts the update again, so that the remaining
  // videos come at full speed.
  mServer.SetFaults(ServerRole::Primary, {});
  mHarness->Step();
  ASSERT_TRUE(AllDone());
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
  EXPECT_EQ(mHarness->ErrorCount(), 0u) << mHarness->LogText();
}

INSTANTIATE_TEST_SUITE_P(Modes, LeavingTheLan,
                         ::testing::Values(LeaveCase{Library::DownloadMode::LanOnly, false}, LeaveCase{Library::DownloadMode::Ask, true}));

TEST_F(OnlineCatalogue, OnTheCarrierNetworkTheNoLanWindowAsksAndMobileDataStartsTheDownloads) {
  StartApp(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
  ASSERT_TRUE(PumpUntil([&] { return mLibrary->mOnlineListLoaded && Shown("/Canvas/Library/NoLanWindow"); }));
  // This holds with nothing downloaded: the list is loaded and the queue is empty because nothing
  // was put into it. The empty list of requests is what shows that the app waited for the choice.
  ASSERT_TRUE(AllDone());
  EXPECT_TRUE(VideoRequests(ServerRole::Primary).empty()) << "nothing is queued until the user chooses";
  EXPECT_EQ(WithStatus(Status::Unavailable), DownloadedIds());
  // "Wait for Wi-Fi" stores the choice and starts nothing; the window comes again with the next try.
  test::Tap(*mHarness, "/Canvas/Library/NoLanWindow/Panel/LanOnly");
  EXPECT_FALSE(Shown("/Canvas/Library/NoLanWindow"));
  EXPECT_EQ(mLibrary->mDownloadMode, Library::DownloadMode::LanOnly);
  // A few frames give a wrongly queued video the chance to start before the server's record is
  // checked.
  mHarness->Step(3);
  EXPECT_TRUE(VideoRequests(ServerRole::Primary).empty());
  // "Use mobile data" starts the downloads at once.
  mLibrary->mNoLanWindow->SetActive(true);
  mHarness->Step();
  // It is for a grown-up: behind the check, which a wrong answer closes.
  const std::string lCheck = "/Canvas/Library/NoLanWindow/MobileDataCheck";
  auto* lGate = mHarness->Find(lCheck)->GetComponent<app::GrownUpCheck>();
  test::Tap(*mHarness, "/Canvas/Library/NoLanWindow/Panel/LanAndCarrier");
  EXPECT_TRUE(Shown(lCheck + "/Window"));
  // The wrong answer is one above the right one, for example 13 for 12. For 99 it is 98, so that
  // it never goes past 99.
  test::TypeOnPad(*mHarness, lCheck, lGate->Answer() == 99 ? 98 : lGate->Answer() + 1);
  EXPECT_FALSE(Shown(lCheck + "/Window"));
  EXPECT_TRUE(Shown("/Canvas/Library/NoLanWindow"));
  // A failed check must leave everything as it was: the window stays open, the mode keeps the
  // earlier choice, and no video is asked for.
  EXPECT_EQ(mLibrary->mDownloadMode, Library::DownloadMode::LanOnly);
  mHarness->Step(3);
  EXPECT_TRUE(VideoRequests(ServerRole::Primary).empty());
  test::Tap(*mHarness, "/Canvas/Library/NoLanWindow/Panel/LanAndCarrier");
  // The answer is read again after the second tap and not kept from the first, so the test holds
  // whether or not the check asks a new sum each time it opens.
  test::TypeOnPad(*mHarness, lCheck, lGate->Answer());
  EXPECT_FALSE(Shown("/Canvas/Library/NoLanWindow"));
  EXPECT_EQ(mLibrary->mDownloadMode, Library::DownloadMode::LanAndCarrier);
  ASSERT_TRUE(AllDone());
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
}

TEST_F(OnlineCatalogue, OnTheCarrierNetworkLanOnlyChosenBeforeStillDownloadsAndAChoiceMidwayQueuesNothingTwice) {
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Slow, "*.mp4", 2 * 1024 * 1024}});
  StartApp(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
  // Writing the field changes the mode without running an update, whereas OnSetDownloadMode below
  // does both.
  mLibrary->mDownloadMode = Library::DownloadMode::LanOnly;  // as a scene may configure it
  ASSERT_TRUE(PumpUntil([&] { return StatusOf("E03") == Status::Playable; }));
  EXPECT_FALSE(Shown("/Canvas/Library/NoLanWindow"));
  // Allowing the carrier network runs the update again while the downloads go on.
  mLibrary->OnSetDownloadMode(static_cast<int>(Library::DownloadMode::LanAndCarrier));
  EXPECT_FALSE(mLibrary->mEpisodesUpdated) << "the videos on their way are not done";
  ASSERT_TRUE(AllDone());
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
  std::vector<std::string> lFiles = VideoRequests(ServerRole::Primary);
  // Fifteen requests for fifteen videos: the second update must pass over those already on disk,
  // the one on its way and those waiting in the queue. A count above fifteen would mean that some
  // were queued again.
  EXPECT_EQ(lFiles.size(), DownloadedIds().size()) << "each video once";
  EXPECT_EQ(mHarness->ErrorCount(), 0u) << mHarness->LogText();
}

TEST_F(OnlineCatalogue, WithoutRoomForAllTheEpisodesThatFitInOrderAreDownloadedAndTheWindowSaysSo) {
  // This must be set before StartApp, which hands it to the device. With 3 free, E02, E03 and E04
  // take 1 each and leave 0, so E05 and the later ones are not queued.
  mFreeSpace = 3;  // each video is one megabyte
  StartApp();
  ASSERT_TRUE(AllDone());
  EXPECT_EQ(WithStatus(Status::Playable), (std::vector<std::string>{"E02", "E03", "E04"}));
  EXPECT_TRUE(Shown("/Canvas/Library/NoSpaceWindow"));
  const auto& lPlays = platform::HeadlessAudioDevice::Of(mHarness->Engine())->Plays();
  // A play may have no clip, so the pointer is tested before its file name is read.
  EXPECT_TRUE(std::any_of(lPlays.begin(), lPlays.end(), [](const auto& aPlay) { return aPlay.mClip && aPlay.mClip->FileName() == "sounds/notice.wav"; }))
      << "the window makes itself heard";
  ASSERT_EQ(TraceLines("no-space").size(), 1u);
  // The total is the fifteen missing videos at 1 each, and 3 of them were queued. There is one
  // such line for the whole update, not one for each episode that did not fit.
  EXPECT_NE(TraceLines("no-space")[0].find("\"free\":3,\"total\":15,\"queued\":3"), std::string::npos) << TraceLines("no-space")[0];
  test::Tap(*mHarness, "/Canvas/Library/NoSpaceWindow/Panel/Ok");
  EXPECT_FALSE(Shown("/Canvas/Library/NoSpaceWindow"));
}

TEST_F(OnlineCatalogue, AnOnlineListThatCannotBeReadIsAFailedFetchAndKeptAside) {
  // This replaces the primary's list after SetUp has published it, and the backup's list stays
  // good. The XML is well formed; it is the value of the version that cannot be read, so the
  // refusal comes from the check of the fields.
  mPrimaryFolder.Write("videos_online.xml", "<videolist><videos><video><version>x</version></video></videos></videolist>");
  StartApp();
  platform::Log::SetEcho(false);
  // AllDone cannot be used here: mOnlineListLoaded stays false, so it would wait until its time
  // ran out. The two trace events show that both fetches have ended, whatever their result.
  ASSERT_TRUE(PumpUntil([&] { return !TraceLines("online-list").empty() && !TraceLines("backup-list").empty(); }));
  platform::Log::SetEcho(true);
  EXPECT_FALSE(mLibrary->mOnlineListLoaded);
  EXPECT_FALSE(mLibrary->mOnlineListLoading);
  EXPECT_NE(TraceLines("online-list")[0].find("\"result\":\"failed\""), std::string::npos);
  EXPECT_NE(TraceLines("backup-list")[0].find("\"result\":\"loaded\""), std::string::npos);
  const auto lAside = mData / "data" / "videos_online.xml.unreadable";
  // The copy holds the same bytes as the server's file, so what was refused can still be looked
  // at.
  EXPECT_EQ(test::ReadFile(lAside), test::ReadFile(mPrimaryFolder / "videos_online.xml"));
  EXPECT_TRUE(mHarness->LogHasError("Library.OnOnlineDownloaded(): cannot read " + (mData / "data" / "videos_online.xml").string() +
                                    ": video 1: the version \"x\" is not a 32-bit integer; moved it to " + lAside.string()))
      << mHarness->LogText();
  // The backup list did load, yet no video is asked for: without the primary's list there is no
  // update.
  EXPECT_TRUE(VideoRequests(ServerRole::Primary).empty());

  // The next start refuses it again: still one copy aside, the newest.
  platform::Log::SetEcho(false);
  StartApp();
  ASSERT_TRUE(PumpUntil([&] { return !TraceLines("online-list").empty(); }));
  platform::Log::SetEcho(true);
  std::vector<std::string> lNames;
  // Every name containing the word is collected, so a second copy under a numbered or otherwise
  // changed name would show up here too.
  for (const auto& lEntry : std::filesystem::directory_iterator(mData / "data")) {
    if (lEntry.path().filename().string().find("unreadable") != std::string::npos) lNames.push_back(lEntry.path().filename().string());
  }
  EXPECT_EQ(lNames, std::vector<std::string>{"videos_online.xml.unreadable"});
}

TEST_F(OnlineCatalogue, AnEntryWhoseAddressIsNoPlainHttpFileIsSkippedAndTheOthersUpdate) {
  const std::string lBase = mServer.BaseUrl(ServerRole::Primary);
  VideoList lList;
  // Each entry but E05 breaks a different rule: E02 has another scheme, E03 ends at the folder,
  // E04 names the parent folder, E06 has the name of the catalogue's own backup list, and E07 has
  // the name under which the partial download of E05.mp4 is kept.
  lList.videos = {test::Entry("E02", "ftp://127.0.0.1/videos/E02.mp4", 1, 1), test::Entry("E03", lBase, 1, 1),
                  test::Entry("E04", lBase + "..", 1, 1), test::Entry("E05", lBase + "E05.mp4", 1, 1),
                  test::Entry("E06", lBase + "videos_backup_online.xml", 1, 1), test::Entry("E07", lBase + "E05.mp4.part", 1, 1)};
  mPrimaryFolder.Write("videos_online.xml", app::VideoListXml::Write(lList));
  StartApp();
  platform::Log::SetEcho(false);
  ASSERT_TRUE(AllDone());
  platform::Log::SetEcho(true);
  EXPECT_EQ(WithStatus(Status::Playable), std::vector<std::string>{"E05"});
  EXPECT_EQ(VideoRequests(ServerRole::Primary), std::vector<std::string>{"E05.mp4"});
  // Six entries, of which one is good, give five errors. The episodes from E08 on are not in this
  // list at all, and that is not an error.
  EXPECT_EQ(mHarness->ErrorCount(), 5u) << mHarness->LogText();
  EXPECT_TRUE(mHarness->LogHasError("Library.UpdateLocalVideos(): the online entry of \"E02\": \"ftp://127.0.0.1/videos/E02.mp4\" is not an http or https address"));
  EXPECT_TRUE(mHarness->LogHasError("Library.UpdateLocalVideos(): the online entry of \"E03\": no plain file name at the end of"));
  EXPECT_TRUE(mHarness->LogHasError("Library.UpdateLocalVideos(): the online entry of \"E04\": no plain file name at the end of"));
  EXPECT_TRUE(mHarness->LogHasError("would be saved over the catalogue's own videos_backup_online.xml"));
  EXPECT_TRUE(mHarness->LogHasError("E05.mp4.part\" names a file like the partial and temporary files of the downloads"));
}

// The app killed while it replaces a video: after the restart the episode is not playable from
// the part of the new video on the disk, and the next update asks for the rest of it.
TEST_F(OnlineCatalogue, AProcessKilledInTheMiddleOfAReplacementShowsNoPartialFileAsPlayable) {
  StartApp();
  ASSERT_TRUE(AllDone());
  // The app in this process must be gone before the executable starts, because both use the same
  // data folder.
  mHarness.reset();
  const std::string lNew = VideoBytes("E05", 2, 1300 * 1024);
  PutVideo("E05", lNew);
  Publish();
  // The slowness stretches the download of 1331200 bytes, so that the polling below can catch it
  // part of the way.
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Slow, "E05.mp4", 200 * 1024}});

  // The executable on the wall clock (it talks to a real server), killed once a part has arrived.
  const std::string lFile = VideoFile("E05");
  const std::string lPartFile = lFile + ".part";
  // At sixty frames a second, 6000 frames last about 100 seconds, while the polling sleeps for 600
  // times 0.05, or 30 seconds. The app is therefore still running when it is killed.
  const std::string lApp = std::string(MT_BINARY_DIR) + "/src/app/moneytales --headless --realtime --frames 6000 --scene " +
                           MT_CONTENT_DIR "/scenes/main.json --data-dir " + mData.Path().string() +
                           " --reachability lan --primary-server " + mServer.BaseUrl(ServerRole::Primary) + " --backup-server " +
                           BackupBase() + " --backup-host localhost";
  const std::string lTrace = (mTraceFolder / "killed.jsonl").string();
  // The size counts only once the trace says that the download of E05 has started. The loop ends
  // when more than 100000 bytes are there. kill -9 gives the app no chance to tidy up or save, and
  // the wait that follows makes sure that it is gone before the test looks at its files.
  const test::CommandResult lRun = test::RunCommand(
      lApp + " --trace " + lTrace + " >/dev/null 2>&1 & pid=$!; size=0; for i in $(seq 1 600); do " +
      "grep -q '\"download\":\"started\".*E05.mp4' " + lTrace + " 2>/dev/null && size=$(stat -c %s " + lPartFile +
      " 2>/dev/null || echo 0); [ \"$size\" -gt 100000 ] && break; sleep 0.05; done; kill -9 $pid; wait $pid; echo \"size=$size\"");
  ASSERT_NE(lRun.mOutput.find("size="), std::string::npos) << lRun.mOutput;
  // The size is taken again from the file, since the part may have grown between the last poll and
  // the kill. This is the value that the resumed request is compared with at the end.
  const std::uintmax_t lPart = std::filesystem::file_size(lPartFile);
  ASSERT_GT(lPart, 100000u) << lRun.mOutput;
  ASSERT_LT(lPart, lNew.size()) << "killed in the middle";
  EXPECT_FALSE(std::filesystem::exists(lFile)) << "the video's own name holds only a whole file";
  const VideoList lAfterKill = LocalOnDisk();
  EXPECT_EQ(lAfterKill.videos[3], test::Entry("E05", "", 0, 0)) << "the entry stopped claiming the old video when it was deleted";

  // Restarted without a server: the others play from the disk, E05 does not.
  std::string lError;
  // With both servers down, what the episodes show after the restart must come from the disk
  // alone.
  ASSERT_TRUE(mServer.SetDown(ServerRole::Primary, true, lError)) << lError;
  ASSERT_TRUE(mServer.SetDown(ServerRole::Backup, true, lError)) << lError;
  StartApp();
  EXPECT_EQ(StatusOf("E05"), Status::Unavailable);
  EXPECT_EQ(WithStatus(Status::Playable).size(), DownloadedIds().size() - 1);
  mHarness.reset();

  // With the server back, the new version arrives whole.
  mServer.SetFaults(ServerRole::Primary, {});
  ASSERT_TRUE(mServer.SetDown(ServerRole::Primary, false, lError)) << lError;
  ASSERT_TRUE(mServer.SetDown(ServerRole::Backup, false, lError)) << lError;
  // The search below takes the first request for E05, which has to be one from this start and not
  // an earlier one.
  mServer.ClearRequests();
  StartApp();
  ASSERT_TRUE(AllDone());
  EXPECT_EQ(StatusOf("E05"), Status::Playable);
  EXPECT_EQ(test::ReadFile(lFile), lNew);
  EXPECT_EQ(*mLibrary->GetLocalVideoData("E05"), test::Entry("E05", lFile, 2, 2));
  EXPECT_FALSE(std::filesystem::exists(lPartFile));
  // Only the rest came: the part that had arrived before the kill was kept.
  const std::vector<tools::RequestRecord> lRequests = mServer.Requests();
  const auto lE05 = std::find_if(lRequests.begin(), lRequests.end(), [](const auto& aRecord) { return aRecord.mTarget.ends_with("E05.mp4"); });
  ASSERT_NE(lE05, lRequests.end());
  // 206 is HTTP's answer for part of a file; a download from the beginning would have brought 200.
  EXPECT_EQ(lE05->mStatus, 206);
  EXPECT_EQ(lE05->mRange.rfind("bytes=", 0), 0u) << lE05->mRange;
  // The text after the six characters of "bytes=" starts with the offset, and stoull stops at the
  // dash: "bytes=150000-" gives 150000. An offset below lPart would mean that bytes already on the
  // disk were fetched again.
  EXPECT_GE(std::stoull(lE05->mRange.substr(6)), lPart) << "at least what was there at the kill";
}

// As a child's grown-up does it: the app on the carrier network asks, a tap on "Use mobile data"
// starts the downloads. The executable, on the wall clock, driven by an
// input file and read back from its trace.
TEST_F(OnlineCatalogue, TheExecutableAsksOnTheCarrierNetworkAndAGrownUpsTapOnMobileDataFillsTheLibrary) {
  const std::filesystem::path lTrace = mTraceFolder / "run.jsonl";
  // Both runs use the same seed, so the sum that the first run shows is also the one the second
  // run asks. They share the data folder too, which works because the first run ends before any
  // choice is made and the window comes up again.
  auto lRunApp = [&](const test::e2e::Steps& aSteps, int aFrames) {
    return test::RunApp("--headless --realtime --seed 5 --frames " + std::to_string(aFrames) + " --scene " MT_CONTENT_DIR
                        "/scenes/main.json --data-dir " + mData.Path().string() + " --reachability carrier --primary-server " +
                        mServer.BaseUrl(ServerRole::Primary) + " --backup-server " + BackupBase() + " --backup-host localhost --input " +
                        mTraceFolder.Write("input.json", aSteps.Text()).string() + " --trace " + lTrace.string());
  };
  // The tap opens the grown-ups' check; the grown-up reads its sum (a first run shows it) and types
  // the answer.
  test::e2e::Steps lSteps;
  lSteps.Tap(1.5, "/Canvas/Library/NoLanWindow/Panel/LanAndCarrier");
  // 120 frames are two seconds: enough for the tap at 1.5 to open the check and for its question
  // to reach the trace, after which the run ends unanswered.
  ASSERT_EQ(lRunApp(lSteps, 120).mExit, 0);
  const test::e2e::Trace lAsked(lTrace);
  ASSERT_FALSE(lAsked.All("grownups", "grownups", "asked").empty()) << test::ReadFile(lTrace);
  const int lAnswer = test::e2e::AnswerOf(lAsked.All("grownups", "grownups", "asked")[0].at("question"));
  // The keys are added to the same steps, so the second run repeats the tap that opens the check
  // before it types.
  lSteps.TypeOnPad(1.5, "/Canvas/Library/NoLanWindow/MobileDataCheck", lAnswer);
  const test::CommandResult lRun = lRunApp(lSteps, 300);
  ASSERT_EQ(lRun.mExit, 0) << lRun.mOutput;
  const std::string lText = test::ReadFile(lTrace);
  ASSERT_NE(lText.find("\"grownups\":\"passed\",\"for\":\"mobile-data\""), std::string::npos) << lText;
  const auto lAt = [&](const std::string& aNeedle) { return lText.find(aNeedle); };
  ASSERT_NE(lAt("\"catalogue\":\"no-lan\""), std::string::npos) << lText;
  ASSERT_NE(lAt("\"catalogue\":\"mode\",\"mode\":2"), std::string::npos) << lText;
  // The trace is written as things happen, so a smaller offset in its text means an earlier event.
  // The assertions before this make sure that both texts were found, since npos would make the
  // comparison meaningless.
  EXPECT_LT(lAt("\"catalogue\":\"no-lan\""), lAt("\"catalogue\":\"mode\",\"mode\":2"));
  const std::string lQueued = "\"download\":\"queued\",\"url\":\"" + mServer.BaseUrl(ServerRole::Primary) + "E02.mp4\"";
  ASSERT_NE(lAt(lQueued), std::string::npos) << lText;
  EXPECT_GT(lAt(lQueued),
            lAt("\"catalogue\":\"mode\",\"mode\":2")) << "nothing is queued before the choice";
  for (const std::string& lId : DownloadedIds()) {
    EXPECT_NE(lAt("\"id\":\"" + lId + "\",\"status\":\"Playable\""), std::string::npos) << lId;
  }
  EXPECT_EQ(LocalOnDisk().videos.size(), DownloadedIds().size());
  EXPECT_EQ(lRun.mOutput.find("[error]"), std::string::npos) << lRun.mOutput;
}

// A grown-up chooses "Mobile data too" in the corner; the next start, on the carrier network, asks
// nothing and downloads every video.
TEST_F(OnlineCatalogue, ADownloadModeChosenInTheCornerSurvivesARestartAndReachesTheCatalogue) {
  const std::filesystem::path lTrace = mTraceFolder / "run.jsonl";
  // The seed is fixed so that the sum read from the first run is right for the second, and the
  // shared data folder is what carries the chosen mode over to the third.
  auto lRunApp = [&](const std::string& aArguments) {
    return test::RunApp("--headless --seed 9 --scene " MT_CONTENT_DIR "/scenes/main.json --data-dir " + mData.Path().string() +
                        " --trace " + lTrace.string() + " " + aArguments);
  };
  test::e2e::Steps lSteps;
  lSteps.Tap(4.0, "/Canvas/Library/InfoButton");
  lSteps.Tap(5.0, "/Canvas/InfoWindow/Panel/GrownUps");
  const std::string lInput = (mTraceFolder / "input.json").string();
  mTraceFolder.Write("input.json", lSteps.Text());
  // No network is needed to reach the corner, so this run and the next do without a server and
  // without the wall clock. 330 frames are 5.5 seconds, half a second more than the last tap.
  ASSERT_EQ(lRunApp("--frames 330 --reachability none --input " + lInput).mExit, 0);
  const std::vector<test::e2e::json> lAsked = test::e2e::Trace(lTrace).All("grownups", "grownups", "asked");
  ASSERT_EQ(lAsked.size(), 1u) << test::ReadFile(lTrace);
  const double lAt = lSteps.TypeOnPad(5.0, "/Canvas/InfoWindow/CornerCheck", test::e2e::AnswerOf(lAsked[0].at("question")));
  lSteps.Tap(lAt + 0.5, "/Canvas/InfoWindow/Corner/Panel/MobileData");
  mTraceFolder.Write("input.json", lSteps.Text());
  // The run is made to end half a second after the last tap. If lAt is 7.0, the tap comes at 7.5
  // and (7.0 + 1.0) * 60 = 480 frames end at 8.0.
  ASSERT_EQ(lRunApp("--frames " + std::to_string(static_cast<int>((lAt + 1.0) * 60)) + " --reachability none --input " + lInput).mExit, 0);
  ASSERT_EQ(test::e2e::Trace(lTrace).All("grownups", "grownups", "mode").size(), 1u) << test::ReadFile(lTrace);

  // This run has to fetch from a real server, so it goes by the wall clock: 240 frames give it
  // four seconds for the fifteen videos.
  const test::CommandResult lRun = lRunApp("--realtime --frames 240 --reachability carrier --primary-server " +
                                           mServer.BaseUrl(ServerRole::Primary) + " --backup-server " + BackupBase() + " --backup-host localhost");
  ASSERT_EQ(lRun.mExit, 0) << lRun.mOutput;
  const test::e2e::Trace lRestarted(lTrace);
  const std::vector<test::e2e::json> lSettings = lRestarted.All("grownups", "grownups", "settings");
  ASSERT_EQ(lSettings.size(), 1u) << test::ReadFile(lTrace);
  // The mode is checked as the app reports it at its start, with no input given to this run, so it
  // can only have come from what the earlier run stored.
  EXPECT_EQ(lSettings[0].at("downloadMode"), "LanAndCarrier");
  EXPECT_TRUE(lRestarted.All("catalogue", "catalogue", "no-lan").empty()) << "the choice is made: nothing is asked";
  const std::string lText = test::ReadFile(lTrace);
  for (const std::string& lId : DownloadedIds()) {
    EXPECT_NE(lText.find("\"id\":\"" + lId + "\",\"status\":\"Playable\""), std::string::npos) << lId;
  }
}

// A lost connection stops the downloads; no episode is left looking as if it downloaded.
TEST_F(OnlineCatalogue, ALostConnectionStopsTheDownloadsAndTheyGoOnWhenItComesBack) {
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Slow, "*.mp4", 1024 * 1024}});
  StartApp();
  ASSERT_TRUE(PumpUntil([&] { return StatusOf("E03") == Status::Playable; }));
  std::string lError;
  ASSERT_TRUE(mServer.SetDown(ServerRole::Primary, true, lError)) << lError;
  ASSERT_TRUE(mServer.SetDown(ServerRole::Backup, true, lError)) << lError;
  // The next check, five seconds on, fails.
  platform::Log::SetEcho(false);
  // The clock stands still unless it is moved, so the check that is due after five seconds needs
  // this push of six. Its failure then arrives through the sockets, which is why the flag is
  // pumped for and not tested at once.
  mHarness->AdvanceClock(6.0);
  ASSERT_TRUE(PumpUntil([&] { return !app::Data::Instance->mIsConnected; }));
  platform::Log::SetEcho(true);
  EXPECT_FALSE(mLibrary->mEpisodesUpdating);
  EXPECT_TRUE(app::Data::Instance->mDownloadQueue.empty());
  EXPECT_TRUE(WithStatus(Status::Downloading).empty());
  EXPECT_GE(WithStatus(Status::Playable).size(), 2u);
  EXPECT_EQ(WithStatus(Status::Playable).size() + WithStatus(Status::Unavailable).size(), DownloadedIds().size());
  // One stop for the whole loss, however many episodes were still in the queue.
  EXPECT_EQ(TraceLines("stop").size(), 1u);

  // Back again: the next check connects, and the stopped update goes on in the same run.
  mServer.SetFaults(ServerRole::Primary, {});
  ASSERT_TRUE(mServer.SetDown(ServerRole::Primary, false, lError)) << lError;
  ASSERT_TRUE(mServer.SetDown(ServerRole::Backup, false, lError)) << lError;
  platform::Log::SetEcho(false);
  // Up to three checks may be needed before one connects. Each is pumped to its end before the
  // clock moves on, so that the next one starts afresh; the loop stops as soon as the app is
  // connected.
  for (int lCheck = 0; lCheck < 3 && !app::Data::Instance->mIsConnected; ++lCheck) {
    mHarness->AdvanceClock(6.0);
    mHarness->Step();
    ASSERT_TRUE(PumpUntil([&] { return !app::Data::Instance->mIsCheckingConnection; }));
  }
  ASSERT_TRUE(AllDone());
  platform::Log::SetEcho(true);
  EXPECT_EQ(WithStatus(Status::Playable), DownloadedIds());
  // One update before the loss and one after the connection came back, both in the same run, since
  // StartApp is called just once.
  EXPECT_EQ(TraceLines("update").size(), 2u);
}

}  // namespace
