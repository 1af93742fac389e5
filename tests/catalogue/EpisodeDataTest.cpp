// Episode records: the status and progress events, and how a scene file writes episodes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Printers.h"
#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "platform/device/Device.h"
#include "platform/device/Trace.h"
#include "platform/scene/SceneLoader.h"
#include "support/Harness.h"

namespace {

using app::EpisodeData;
using Status = EpisodeData::EpisodeStatus;

TEST(EpisodeData, StatusEventOnlyWhenTheStatusChanges) {
  EpisodeData lEpisode;
  // A new record starts as Unavailable, so the status is set by hand first; otherwise the first
  // SetStatus below would be a real change and not a repeat.
  lEpisode.mStatus = Status::Downloading;
  std::vector<Status> lSeen;
  // The handler gets no argument and reads the status from the record, so the list also shows that
  // the new value is stored before the event is raised.
  lEpisode.EventStatusChange.Subscribe([&] { lSeen.push_back(lEpisode.mStatus); });

  lEpisode.SetStatus(Status::Downloading);
  EXPECT_TRUE(lSeen.empty()) << "the same status again raises nothing";

  // A retry: both changes are seen, each with the new status already stored.
  lEpisode.SetStatus(Status::Unavailable);
  lEpisode.SetStatus(Status::Downloading);
  // Exactly two entries: the repeated Downloading added none, and the return to Downloading counts
  // as a change because Unavailable came between.
  EXPECT_EQ(lSeen, (std::vector<Status>{Status::Unavailable, Status::Downloading}));
}

TEST(EpisodeData, StatusWithPathIsSeenWholeBySubscribers) {
  EpisodeData lEpisode;
  std::vector<std::string> lSeen;
  // Status and path go into one string at the moment of the event. Were the path stored only after
  // the event, the entry would read "2 " with nothing behind it.
  lEpisode.EventStatusChange.Subscribe([&] {
    lSeen.push_back(std::to_string(static_cast<int>(lEpisode.mStatus)) + " " + lEpisode.mVideoPath);
  });
  lEpisode.SetStatus(Status::Playable, "/data/E1.mp4");
  // The 2 is the number behind Playable, so reordering the enum breaks this line.
  EXPECT_EQ(lSeen, (std::vector<std::string>{"2 /data/E1.mp4"}));

  // A new path with the same status is stored without an event.
  lEpisode.SetStatus(Status::Playable, "/data/E1b.mp4");
  EXPECT_EQ(lEpisode.mVideoPath, "/data/E1b.mp4");
  // Still the one entry from the first call: the event follows the status alone, so a subscriber
  // is not told of a path that changes by itself.
  EXPECT_EQ(lSeen.size(), 1u);
}

TEST(EpisodeData, EveryStatusChangeIsTraced) {
  test::Harness lHarness;
  test::TempDir lDir;
  std::string lError;
  ASSERT_TRUE(platform::Trace::Open(lDir / "trace.jsonl", lError)) << lError;
  EpisodeData lEpisode;
  lEpisode.mId = "E07";
  lEpisode.SetStatus(Status::Unavailable);  // no change
  lEpisode.SetStatus(Status::Downloading);
  lEpisode.SetStatus(Status::Playable, "/data/E07.mp4");
  // The trace is closed before the file is read back, so that the reading does not depend on what
  // is still being written.
  platform::Trace::Close();
  std::ifstream lIn(lDir / "trace.jsonl");
  std::vector<std::string> lLines;
  // Only the text from the "event" key on is compared; what a line holds before it is left out. A
  // line without that key makes substr throw, which fails the test too.
  for (std::string lLine; std::getline(lIn, lLine);) lLines.push_back(lLine.substr(lLine.find("\"event\"")));
  // Three calls give two lines, since the first call repeats the default status. The closing brace
  // right after the status shows that the video path is not traced.
  EXPECT_EQ(lLines, (std::vector<std::string>{R"("event":"status","id":"E07","status":"Downloading"})",
                                              R"("event":"status","id":"E07","status":"Playable"})"}));
}

TEST(EpisodeData, ProgressReachesEverySubscriberInOrder) {
  EpisodeData lEpisode;
  lEpisode.OnDownloadProgress(0.1f);  // nobody listens: nothing happens
  std::vector<std::string> lSeen;
  lEpisode.EventProgressChange.Subscribe([&](float aValue) { lSeen.push_back("a" + std::to_string(aValue)); });
  lEpisode.EventProgressChange.Subscribe([&](float aValue) { lSeen.push_back("b" + std::to_string(aValue)); });
  lEpisode.OnDownloadProgress(0.5f);
  // The letters show the order of subscription. The earlier 0.1 is absent, so a late subscriber
  // gets no replay; 0.5 is exact in binary and prints as 0.500000.
  EXPECT_EQ(lSeen, (std::vector<std::string>{"a0.500000", "b0.500000"}));
  EXPECT_EQ(lEpisode.mStatus, Status::Unavailable) << "progress changes no state";
}

TEST(EpisodeData, DefaultsAndTheSceneFileForm) {
  const EpisodeData lDefaults;
  EXPECT_EQ(lDefaults.mStatus, Status::Unavailable);
  EXPECT_EQ(lDefaults.mGameDescription, "Game Description!");
  EXPECT_TRUE(lDefaults.mQuestions.empty());
  EXPECT_FALSE(lDefaults.mGame);

  test::Harness lHarness;
  test::TempDir lData;
  // Set before the scene is loaded, so that the Library finds the temporary folder as its data
  // path from the start.
  lHarness.Service<platform::Device>().SetPersistentDataPath(lData.Path());
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(R"({"objects": [
    {"name": "Games", "children": [{"name": "Game02"}]},
    {"name": "Library", "components": [{"type": "Library",
      "mEpisodes": [
        {"mId": "E01", "mName": "What is money?", "mStatus": "Playable", "mVideoPath": "/videos/E01.mp4",
         "mQuestions": [
           {"mQuestion": "What do we use money for?", "mAnswer1": "To plant", "mAnswer2": "To buy things",
            "mAnswer3": "To build", "mValidAnswerID": 1}]},
        {"mId": "E02", "mGame": "/Games/Game02", "mGameDescription": "Build the banknote!", "mStatus": 1}],
      "mLocalVideoList": {"videos": [{"id": "E02", "url": "", "version": 0, "size": 0}]},
      "mDownloadMode": "LanOnly"}]}]})",
                            &lErrors))
      << lErrors;
  app::Library* lLibrary = lHarness.Find("/Library")->GetComponent<app::Library>();
  ASSERT_NE(lLibrary, nullptr);
  // Stops the test here on a wrong count, as both entries are indexed below.
  ASSERT_EQ(lLibrary->mEpisodes.size(), 2u);
  const EpisodeData& lFirst = *lLibrary->mEpisodes[0];
  EXPECT_EQ(lFirst.mName, "What is money?");
  EXPECT_EQ(lFirst.mStatus, Status::Playable);
  EXPECT_EQ(lFirst.mVideoPath, "/videos/E01.mp4");
  // E01 writes neither a description nor a game, so both keep the record's defaults.
  EXPECT_EQ(lFirst.mGameDescription, "Game Description!");
  EXPECT_FALSE(lFirst.mGame);
  ASSERT_EQ(lFirst.mQuestions.size(), 1u);
  EXPECT_EQ(lFirst.mQuestions[0].mAnswer2, "To buy things");
  EXPECT_EQ(lFirst.mQuestions[0].mValidAnswerID, 1);
  const EpisodeData& lSecond = *lLibrary->mEpisodes[1];
  // The file gives this status as the number 1 and the first episode's as a name; both forms are
  // read.
  EXPECT_EQ(lSecond.mStatus, Status::Downloading);
  // The path in the file resolves to the very object in the scene, compared by pointer.
  EXPECT_EQ(lSecond.mGame.Get(), lHarness.Find("/Games/Game02"));
  EXPECT_EQ(lSecond.mGameDescription, "Build the banknote!");
  EXPECT_EQ(lLibrary->mDownloadMode, app::Library::DownloadMode::LanOnly);
  ASSERT_EQ(lLibrary->mLocalVideoList.videos.size(), 1u);
  EXPECT_EQ(lLibrary->mLocalVideoList.videos[0].id, "E02");
}

TEST(EpisodeData, ABuiltInClipIsAVideoClipFileUnderTheContentFolder) {
  test::Harness lHarness;
  const platform::LoadedScene lScene = lHarness.Parse(
      R"({"objects": [{"name": "Library", "components": [{"type": "Library",
        "mEpisodes": [{"mId": "E01", "mVideoClip": null}, {"mId": "E02", "mVideoClip": "videos/none.mp4"}]}]}]})");
  // One error for two episodes: the null clip of E01 is accepted, and the path in the error counts
  // from zero, so index 1 is E02.
  ASSERT_EQ(lScene.mErrors.size(), 1u) << lScene.ErrorText();
  EXPECT_NE(lScene.mErrors[0].mPath.find("/mEpisodes/1/mVideoClip"), std::string::npos) << lScene.ErrorText();
}

TEST(EpisodeData, TheAppsEpisodeContentLoads) {
  test::Harness lHarness;
  // The episodes name their games on the game screen, so they are read with the main scene.
  platform::SceneLoader lLoader(lHarness.Engine().ContentFolder());
  const platform::LoadedScene lScene = lLoader.LoadFile(lHarness.Engine().SceneFile("main"));
  // An error anywhere in the main scene fails this, not only one in the episodes.
  ASSERT_TRUE(lScene.Ok()) << lScene.ErrorText();
}

}  // namespace
