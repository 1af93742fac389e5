// The local catalogue: first run, validation against the disk, unreadable lists, saves, lookups.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Printers.h"
#include "Records.h"
#include "StrictXml.h"
#include "catalogue/Library.h"
#include "catalogue/VideoListXml.h"
#include "platform/device/Device.h"
#include "platform/core/Files.h"
#include "platform/media/VideoClip.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using app::EpisodeData;
using app::Library;
using app::VideoData;
using app::VideoList;
using app::VideoListXml;
using Status = EpisodeData::EpisodeStatus;

using test::Entry;
using test::List;

// A readable local list in another layout than the one written (no byte-order mark, no
// indentation), so that any save shows in the file's bytes.
std::string CompactDocument(const VideoList& aList) {
  // The id and url go in unescaped, so the entries given here must hold no XML markup characters
  // such as & or <.
  std::string lText = "<videolist><videos>";
  for (const VideoData& lData : aList.videos) {
    lText += "<video><id>" + lData.id + "</id><url>" + lData.url + "</url><version>" + std::to_string(lData.version) +
             "</version><size>" + std::to_string(lData.size) + "</size></video>";
  }
  return lText + "</videos></videolist>";
}

// A headless scene holding one Library, with its persistent data folder in a temporary folder.
class LibraryScene : public ::testing::Test {
protected:
  // The data folder is set before the component is added, so the library never runs against
  // another folder. The list itself is loaded in the first frame, which is why the tests can still
  // write files and add episodes after this constructor and before Step.
  LibraryScene() {
    mHarness.Service<platform::Device>().SetPersistentDataPath(mData.Path());
    mLibrary = mHarness.Create("Library")->AddComponent<Library>();
  }

  // The starting status is written straight to the field, before the subscription, so setting up
  // records nothing in mEvents. The library and the caller share the returned episode, so a test
  // sees every change the library makes. Nothing stops an id from being added twice.
  std::shared_ptr<EpisodeData> AddEpisode(const std::string& aId, Status aStatus = Status::Unavailable) {
    auto lEpisode = std::make_shared<EpisodeData>();
    lEpisode->mId = aId;
    lEpisode->mStatus = aStatus;
    lEpisode->EventStatusChange.Subscribe([this, aId] { mEvents.push_back(aId); });
    mLibrary->mEpisodes.push_back(lEpisode);
    return lEpisode;
  }
  // A video file in the data subfolder; its full path.
  std::string AddVideoFile(const std::string& aName) { return mData.Write("data/" + aName, "video").string(); }
  std::filesystem::path LocalFile() const { return mData / "videos_local.xml"; }
  // What the app wrote, which a strict XML parser reads too.
  // The file once the saves asked for are written.
  std::string LocalBytes() const {
    // A save may still be on its way when SaveLocalVideos returns, so reading without the wait
    // could give the earlier bytes. The check allows for no instance, since the file can be read
    // without a library.
    if (app::Library::Instance) app::Library::Instance->WaitForSaves();
    const std::string lBytes = test::ReadFile(LocalFile());
    EXPECT_EQ(test::ExpatProblem(lBytes), "");
    return lBytes;
  }
  // Reads the file back twice, by a strict parser and by the app's own reader, so a document that
  // only a lenient parser accepts fails here. Both checks are non-fatal: after a failure the
  // caller still gets whatever list was read.
  VideoList LocalOnDisk() const {
    if (app::Library::Instance) app::Library::Instance->WaitForSaves();
    EXPECT_EQ(test::ExpatProblem(test::ReadFile(LocalFile())), "");
    const VideoListXml::ReadResult lRead = VideoListXml::ReadFile(LocalFile());
    EXPECT_TRUE(lRead.mOk) << lRead.mError;
    return lRead.mList;
  }

  // Members are destroyed in reverse order, so both folders are declared before the harness and
  // outlive the scene that uses them.
  test::TempDir mData;
  test::TempDir mElsewhere;  // a folder beside the data folder
  test::Harness mHarness;
  // Not owned: the component belongs to the object created in mHarness.
  Library* mLibrary = nullptr;
  std::vector<std::string> mEvents;  // ids of the episodes whose status changed, in order
};

TEST_F(LibraryScene, FirstRunWritesTheConfiguredListAndChangesNoStatus) {
  // Even an entry whose file exists is not validated on the first run.
  const std::string lVideo = AddVideoFile("E1.mp4");
  // Both statuses contradict the disk on purpose. Validation would make E1 Playable, since its
  // file exists and its version is 3, and E2 Unavailable, since it has version 0 and no path. If
  // either one changes, the first run has validated.
  const auto lE1 = AddEpisode("E1", Status::Downloading);
  const auto lE2 = AddEpisode("E2", Status::Playable);
  mLibrary->mLocalVideoList = List({Entry("E1", lVideo, 3, 120), Entry("E2", "", 0, 0)});

  mHarness.Step();

  // Comparing with the writer's exact bytes shows that the list was saved unaltered, E1's path and
  // version included.
  EXPECT_EQ(LocalBytes(), VideoListXml::Write(mLibrary->mLocalVideoList));
  EXPECT_EQ(lE1->mStatus, Status::Downloading);
  EXPECT_EQ(lE2->mStatus, Status::Playable);
  EXPECT_TRUE(mEvents.empty());
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

// With neither a file nor configured videos the first run still leaves a well-formed document, so
// the next start finds a list to read.
TEST_F(LibraryScene, AnEmptyConfiguredListIsWrittenAsAnEmptyList) {
  mHarness.Step();
  EXPECT_EQ(LocalBytes(), VideoListXml::Write(VideoList{}));
}

// ---- validation of one entry against the disk ---------------------------------------------------

struct ValidationCase {
  // Becomes the last part of the test's name, so it may hold only letters and digits and must
  // differ from row to row.
  const char* mName;
  int mVersion;
  // What the entry's url points at. kUpAndOut and kLinkOut both begin with the data folder's path
  // and yet end outside it, so comparing the start of the path would not be enough to tell them
  // apart from a real copy.
  enum { kFile, kNoFile, kFolder, kEmptyUrl, kOutside, kUpAndOut, kLinkOut, kTheListItself } mAt;
  Status mBefore;
  Status mAfter;
  // True exactly in the rows where mBefore and mAfter differ: setting a status the episode already
  // has announces nothing.
  bool mEvent;
  // False for the rows of version 0 even though the episode ends up Unavailable: such an entry
  // counts as no copy already, so its url stays as written and no save is needed.
  bool mReset;  // the entry becomes "no copy" and the list is saved
  bool mElsewhere = false;  // the entry names a file outside the data folder: an error names it
};

// Both tests below run the same body for each row, so the list read in the first frame and the one
// read ahead on threads must lead to the same verdicts, logs and file.
class LibraryValidation : public LibraryScene, public ::testing::WithParamInterface<ValidationCase> {
protected:
  // aReadAtTheStart: the list and the download folder read on their threads from the app's start
  // (as the app does), taken at the first frame.
  void BringsTheEpisodeInLineWithTheDisk(bool aReadAtTheStart);
};

TEST_P(LibraryValidation, BringsTheEpisodeInLineWithTheDisk) { BringsTheEpisodeInLineWithTheDisk(false); }
TEST_P(LibraryValidation, BringsTheEpisodeInLineWithTheDiskReadAtTheStart) { BringsTheEpisodeInLineWithTheDisk(true); }

void LibraryValidation::BringsTheEpisodeInLineWithTheDisk(bool aReadAtTheStart) {
  // First puts the disk into the row's state, then writes a list with one entry naming that place,
  // runs a single frame and compares the episode, the list in memory, the file and the log with
  // the row.
  const ValidationCase& lCase = GetParam();
  std::string lUrl;
  switch (lCase.mAt) {
    case ValidationCase::kFile: lUrl = AddVideoFile("E1.mp4"); break;
    case ValidationCase::kNoFile: lUrl = (mData / "data" / "E1.mp4").string(); break;
    case ValidationCase::kFolder:
      // The name is that of a video, but a folder stands there, so a check for mere existence
      // would wrongly accept it.
      lUrl = (mData / "data" / "E1.mp4").string();
      std::filesystem::create_directories(lUrl);
      break;
    case ValidationCase::kEmptyUrl: break;
    case ValidationCase::kOutside: lUrl = mElsewhere.Write("E1.mp4", "video").string(); break;
    case ValidationCase::kUpAndOut:
      mElsewhere.Write("E1.mp4", "video");
      // The data subfolder must exist, because the system resolves ".." only through folders that
      // are there; without it the path would just be a missing file and the row would test
      // something else.
      std::filesystem::create_directories(mData / "data");
      // From data the first ".." leads to the data folder and the second to its parent, where the
      // other temporary folder lies. The path therefore reaches an existing file while its text
      // starts inside the data folder.
      lUrl = (mData / "data" / ".." / ".." / mElsewhere.Path().filename() / "E1.mp4").string();
      break;
    case ValidationCase::kLinkOut:
      std::filesystem::create_directories(mData / "data");
      lUrl = (mData / "data" / "E1.mp4").string();
      // The link itself lies inside the data folder and its target outside, so the verdict has to
      // follow the target and not the place of the link.
      std::filesystem::create_symlink(mElsewhere.Write("E1.mp4", "video"), lUrl);
      break;
    // The file exists and lies directly in the persistent data folder, but it is the catalogue and
    // no video. The row expects the same error and reset as for a file elsewhere.
    case ValidationCase::kTheListItself: lUrl = LocalFile().string(); break;
  }
  const auto lEpisode = AddEpisode("E1", lCase.mBefore);
  // The size of 120 does not match the few bytes of the file written above, and a present file is
  // still expected to be Playable: validation goes by version and place, not by size.
  const VideoList lOnDisk = List({Entry("E1", lUrl, lCase.mVersion, 120)});
  const std::string lDocument = CompactDocument(lOnDisk);
  mData.Write("videos_local.xml", lDocument);
  // An id found nowhere else, so that if the configured list survived the load, the comparison of
  // the lists below would show it.
  mLibrary->mLocalVideoList = List({Entry("configured", "", 9, 9)});
  // The reads ahead must start after the list and the video are on disk, or they would find an
  // empty folder, and before the frame that takes their results.
  if (aReadAtTheStart) Library::BeginStartReads(mHarness.Engine());

  mHarness.Step();

  EXPECT_EQ(lEpisode->mStatus, lCase.mAfter);
  EXPECT_EQ(mEvents.size(), lCase.mEvent ? 1u : 0u);
  if (lCase.mAfter == Status::Playable) {
    EXPECT_EQ(lEpisode->mVideoPath, lUrl);
  }
  // A reset keeps the id and clears the rest: an entry of version 3 and size 120 becomes one with
  // an empty url, version 0 and size 0. Without a reset the entry must come through unchanged.
  const VideoList lExpected = lCase.mReset ? List({Entry("E1", "", 0, 0)}) : lOnDisk;
  EXPECT_EQ(mLibrary->mLocalVideoList, lExpected) << "the file's list replaces the configured one";
  // After a reset the file holds the writer's layout. Otherwise it must still be the compact text
  // byte for byte, which also catches a needless save of an equal list.
  if (lCase.mReset) {
    EXPECT_EQ(LocalBytes(), VideoListXml::Write(lExpected));
  } else {
    EXPECT_EQ(LocalBytes(), lDocument) << "nothing is saved";
  }
  // A missing file or a folder is an ordinary reset and logs no error; a path that leads out of
  // the data folder is reported once, naming the entry and both places.
  if (lCase.mElsewhere) {
    ASSERT_EQ(mHarness.ErrorCount(), 1u) << mHarness.LogText();
    EXPECT_TRUE(mHarness.LogHasError("Library.ValidateLocalVideos(): the entry of \"E1\" names " + lUrl +
                                     ", which is not in the data folder " + mData.Path().string() + "; it counts as no copy"))
        << mHarness.LogText();
    EXPECT_TRUE(std::filesystem::exists(lUrl)) << "a file outside the data folder is never touched";
  } else {
    EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
  }
}

// The sign of the version does not matter, only whether it is zero: -1 with a file is Playable
// just as 3 is, and -1 without one is reset. Version 0 settles the matter before the path counts,
// so the last row names an outside file and yet expects neither an error nor a save.
INSTANTIATE_TEST_SUITE_P(
    Entries, LibraryValidation,
    ::testing::Values(
        ValidationCase{"FilePresent", 3, ValidationCase::kFile, Status::Unavailable, Status::Playable, true, false},
        ValidationCase{"FilePresentAlreadyPlayable", 3, ValidationCase::kFile, Status::Playable, Status::Playable,
                       false, false},
        ValidationCase{"FileMissing", 3, ValidationCase::kNoFile, Status::Playable, Status::Unavailable, true, true},
        ValidationCase{"FileMissingAlreadyUnavailable", 3, ValidationCase::kNoFile, Status::Unavailable,
                       Status::Unavailable, false, true},
        ValidationCase{"UrlEmpty", 3, ValidationCase::kEmptyUrl, Status::Playable, Status::Unavailable, true, true},
        ValidationCase{"UrlIsAFolder", 3, ValidationCase::kFolder, Status::Playable, Status::Unavailable, true, true},
        ValidationCase{"VersionZeroWithAFile", 0, ValidationCase::kFile, Status::Playable, Status::Unavailable, true,
                       false},
        ValidationCase{"VersionZeroWithoutAFile", 0, ValidationCase::kNoFile, Status::Downloading,
                       Status::Unavailable, true, false},
        ValidationCase{"NegativeVersionWithAFile", -1, ValidationCase::kFile, Status::Unavailable, Status::Playable,
                       true, false},
        ValidationCase{"NegativeVersionWithoutAFile", -1, ValidationCase::kNoFile, Status::Unavailable,
                       Status::Unavailable, false, true},
        ValidationCase{"FileOutsideTheDataFolder", 3, ValidationCase::kOutside, Status::Playable, Status::Unavailable,
                       true, true, true},
        ValidationCase{"PathThatClimbsOutOfTheDataFolder", 3, ValidationCase::kUpAndOut, Status::Unavailable,
                       Status::Unavailable, false, true, true},
        ValidationCase{"LinkOutOfTheDataFolder", 3, ValidationCase::kLinkOut, Status::Unavailable, Status::Unavailable,
                       false, true, true},
        ValidationCase{"TheLocalListItself", 3, ValidationCase::kTheListItself, Status::Unavailable, Status::Unavailable,
                       false, true, true},
        ValidationCase{"VersionZeroOutsideIsNoCopyAlready", 0, ValidationCase::kOutside, Status::Unavailable,
                       Status::Unavailable, false, false}),
    [](const ::testing::TestParamInfo<ValidationCase>& aInfo) { return std::string(aInfo.param.mName); });

// A long list is checked against one listing of the download folder instead of a look at each
// file: the verdicts are the same.
TEST_F(LibraryScene, ALongListGetsTheSameVerdictsAsAShortOne) {
  // E1 to E4 cover the four things a name in the folder can be: a regular file, absent, a link
  // that leads outside, and a folder. A listing of names alone would take the last two for videos.
  std::filesystem::create_directories(mData / "data" / "E4.mp4");
  std::filesystem::create_symlink(mElsewhere.Write("E3.mp4", "video"), mData / "data" / "E3.mp4");
  std::vector<VideoData> lEntries = {Entry("E1", AddVideoFile("E1.mp4"), 3, 1), Entry("E2", (mData / "data" / "E2.mp4").string(), 3, 1),
                                     Entry("E3", (mData / "data" / "E3.mp4").string(), 3, 1),
                                     Entry("E4", (mData / "data" / "E4.mp4").string(), 3, 1)};
  // These 400 entries make the list long. Their files exist and they have no episodes, so they
  // must pass through unchanged and add no events or errors.
  for (int lIndex = 0; lIndex < 400; ++lIndex) lEntries.push_back(Entry("X" + std::to_string(lIndex), AddVideoFile("X" + std::to_string(lIndex)), 1, 1));
  std::vector<std::shared_ptr<EpisodeData>> lEpisodes;
  for (const char* lId : {"E1", "E2", "E3", "E4"}) lEpisodes.push_back(AddEpisode(lId, Status::Playable));
  mData.Write("videos_local.xml", CompactDocument(List(lEntries)));
  // Turning the echo off does not affect what the harness records, so the expected error can still
  // be looked up in its log afterwards.
  platform::Log::SetEcho(false);
  mHarness.Step();
  platform::Log::SetEcho(true);
  EXPECT_EQ(lEpisodes[0]->mStatus, Status::Playable);
  // All four began as Playable, so E2, E3 and E4 had to be actively changed to Unavailable.
  for (std::size_t lIndex = 1; lIndex < 4; ++lIndex) EXPECT_EQ(lEpisodes[lIndex]->mStatus, Status::Unavailable) << lIndex;
  std::vector<VideoData> lExpected = lEntries;
  // Indexes 1 to 3 are E2, E3 and E4; E1 at index 0 and the long tail keep their url, version and
  // size.
  for (std::size_t lIndex = 1; lIndex < 4; ++lIndex) lExpected[lIndex] = Entry(lEntries[lIndex].id, "", 0, 0);
  EXPECT_EQ(LocalOnDisk(), List(lExpected));
  // Three entries are reset but just one error is logged: E2 is merely missing and E4 is a folder,
  // while E3 leads out of the data folder.
  ASSERT_EQ(mHarness.ErrorCount(), 1u) << mHarness.LogText();
  EXPECT_TRUE(mHarness.LogHasError("the entry of \"E3\" names " + lEntries[2].url + ", which is not in the data folder")) << mHarness.LogText();
}

TEST_F(LibraryScene, MissingFilesAreAllResetThenSavedOnce) {
  const auto lE1 = AddEpisode("E1", Status::Playable);
  const auto lE2 = AddEpisode("E2", Status::Playable);
  const std::string lKept = AddVideoFile("E3.mp4");
  AddEpisode("E3");
  const std::string lDocument = CompactDocument(List({Entry("E1", (mData / "data" / "E1.mp4").string(), 3, 100),
                                                      Entry("E2", (mData / "data" / "E2.mp4").string(), 3, 200),
                                                      Entry("E3", lKept, 2, 50)}));
  mData.Write("videos_local.xml", lDocument);
  // What the disk holds whenever an episode announces its new status: the save comes after them all.
  std::vector<std::string> lOnDiskAtEvents;
  // LocalBytes waits for saves already asked for, so a save requested between the two events would
  // show up in what the second handler reads. Both handlers must see the original document.
  lE1->EventStatusChange.Subscribe([&] { lOnDiskAtEvents.push_back(LocalBytes()); });
  lE2->EventStatusChange.Subscribe([&] { lOnDiskAtEvents.push_back(LocalBytes()); });

  mHarness.Step();

  EXPECT_EQ(lE1->mStatus, Status::Unavailable);
  EXPECT_EQ(lE2->mStatus, Status::Unavailable);
  // The events follow the order of the list. E3 is among them because its file exists and it
  // started as Unavailable, so it turns Playable.
  EXPECT_EQ(mEvents, (std::vector<std::string>{"E1", "E2", "E3"}));
  EXPECT_EQ(lOnDiskAtEvents, (std::vector<std::string>{lDocument, lDocument}));
  EXPECT_EQ(LocalOnDisk(), List({Entry("E1", "", 0, 0), Entry("E2", "", 0, 0), Entry("E3", lKept, 2, 50)}));
}

// The entries are validated one after the other, each setting the status of the same episode. The
// second one's file is missing, so it has the last word and is the only one reset, while a lookup
// by id still stops at the first.
TEST_F(LibraryScene, WithDuplicateIdsTheFirstIsFoundAndTheLastDecidesTheStatus) {
  const std::string lVideo = AddVideoFile("E1.mp4");
  const auto lE1 = AddEpisode("E1");
  mData.Write("videos_local.xml", CompactDocument(List({Entry("E1", lVideo, 3, 100),
                                                        Entry("E1", (mData / "data" / "gone.mp4").string(), 3, 90)})));
  mHarness.Step();

  EXPECT_EQ(lE1->mStatus, Status::Unavailable);
  EXPECT_EQ(mEvents, (std::vector<std::string>{"E1", "E1"})) << "Playable by the first, then Unavailable";
  ASSERT_NE(mLibrary->GetLocalVideoData("E1"), nullptr);
  EXPECT_EQ(*mLibrary->GetLocalVideoData("E1"), Entry("E1", lVideo, 3, 100));
  EXPECT_EQ(LocalOnDisk(), List({Entry("E1", lVideo, 3, 100), Entry("E1", "", 0, 0)}));
}

// An entry left over from an episode that no longer exists is still reset when its file is gone,
// without an error, and does not keep the entries after it from being checked.
TEST_F(LibraryScene, AnEntryOfNoEpisodeIsCheckedAgainstTheDiskAlone) {
  const auto lE1 = AddEpisode("E1");
  const std::string lVideo = AddVideoFile("E1.mp4");
  mData.Write("videos_local.xml", CompactDocument(List({Entry("OLD", (mData / "data" / "old.mp4").string(), 2, 10),
                                                        Entry("E1", lVideo, 1, 5)})));
  mHarness.Step();

  EXPECT_EQ(lE1->mStatus, Status::Playable);
  EXPECT_EQ(LocalOnDisk(), List({Entry("OLD", "", 0, 0), Entry("E1", lVideo, 1, 5)}));
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

// ---- unreadable local lists --------------------------------------------------------------------

class LibraryUnreadable : public LibraryScene, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// The outcome is that of a first run with one error more: the bad document gets a new name, the
// configured list is written in its place, and no episode is validated.
TEST_P(LibraryUnreadable, IsLoggedMovedAsideAndTheRunGoesOnAsAFirstRun) {
  const std::string lDocument = GetParam().first;
  const std::string lReason = GetParam().second;
  const auto lE1 = AddEpisode("E1", Status::Downloading);
  mLibrary->mLocalVideoList = List({Entry("E1", "", 0, 0)});
  mData.Write("videos_local.xml", lDocument);
  platform::Log::SetEcho(false);
  mHarness.Step();
  platform::Log::SetEcho(true);

  // Fatal, because the next step takes the last line of the log, which must be this error.
  ASSERT_EQ(mHarness.ErrorCount(), 1u) << mHarness.LogText();
  const std::string lLine = mHarness.LogLines().back().mText;
  // A search backwards from position 0 can match only at the very start, so this checks the
  // beginning of the line.
  EXPECT_EQ(lLine.rfind("Library.LoadLocalVideos(): cannot read " + LocalFile().string() + ": ", 0), 0u) << lLine;
  EXPECT_NE(lLine.find(lReason), std::string::npos) << lLine;
  EXPECT_NE(lLine.find("videos_local.xml.unreadable"), std::string::npos) << lLine;
  EXPECT_EQ(test::ReadFile(mData / "videos_local.xml.unreadable"), lDocument) << "nothing is lost";
  EXPECT_EQ(LocalBytes(), VideoListXml::Write(List({Entry("E1", "", 0, 0)})));
  EXPECT_EQ(lE1->mStatus, Status::Downloading) << "no validation, as on a first run";
  EXPECT_TRUE(mEvents.empty());
}

// The version 2147483648 is one more than the largest signed 32-bit integer. Byte 31 counts from
// zero: the tags videolist, videos, video and id take 11, 8, 7 and 4 bytes, the letter E is byte
// 30, and the bad byte follows it.
INSTANTIATE_TEST_SUITE_P(
    Documents, LibraryUnreadable,
    ::testing::Values(std::make_pair("not xml at all", "not well-formed XML"),
                      std::make_pair("<videolist><videos><video><id>E1</id>", "not well-formed XML"),
                      std::make_pair("", "not well-formed XML"),
                      std::make_pair("<list><videos /></list>", "the root element is <list>"),
                      std::make_pair("<videolist><videos><video><version>2147483648</version></video></videos>"
                                     "</videolist>",
                                     "the version \"2147483648\" is not a 32-bit integer"),
                      // pugixml reads these; written back, no XML parser would.
                      std::make_pair("<videolist><videos><video><id>E\xFF</id></video></videos></videolist>",
                                     "not well-formed XML: bytes that are not UTF-8 at byte 31"),
                      std::make_pair("<videolist><videos><video><id>&#1;</id></video></videos></videolist>",
                                     "not well-formed XML: a reference to the character U+0001")));

// A list the device cannot read may be whole: it is left where it is, nothing is saved over it,
// and no episode counts on it for this run.
TEST_F(LibraryScene, AListTheDeviceCannotReadIsLeftAloneForTheRun) {
  // A list without read permission, with the permission held for root too.
  mData.Write("videos_local.xml", "whole, maybe");
  std::filesystem::permissions(LocalFile(), std::filesystem::perms::none);
  const test::FileModesHold lModes;
  std::string lProbe;
  std::string lProblem;
  // The probe serves twice: it skips the test where the permission has no effect, and it leaves in
  // lProblem the very reason that the library's error is expected to quote.
  if (platform::Files::ReadRegularFile(LocalFile(), lProbe, lProblem)) GTEST_SKIP() << "this machine reads a file without read permission";
  const auto lE1 = AddEpisode("E1", Status::Playable);
  const auto lBuiltIn = AddEpisode("E0", Status::Playable);
  // A clip on the episode itself is what sets E0 apart: E1 loses its Playable status because it
  // depends on the list, E0 does not.
  lBuiltIn->mVideoClip = std::make_shared<platform::VideoClip>();
  mLibrary->mLocalVideoList = List({Entry("E1", "", 0, 0)});
  platform::Log::SetEcho(false);
  mHarness.Step();
  // A save asked for later in the run must be refused as well, with an error of its own; otherwise
  // the configured list would replace a file that may be whole.
  mLibrary->SaveLocalVideos();
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness.LogHasError("Library.LoadLocalVideos(): cannot read " + LocalFile().string() + ": " + lProblem +
                                   "; it stays as it is, no video is used or downloaded in this run and nothing is saved over it"))
      << mHarness.LogText();
  EXPECT_TRUE(mHarness.LogHasError("Library.SaveLocalVideos(): " + LocalFile().string() +
                                   " could not be read at the start; nothing is saved over it"));
  EXPECT_TRUE(mLibrary->IsLocalListUnusable());
  EXPECT_TRUE(std::filesystem::exists(LocalFile())) << "left where it is";
  EXPECT_FALSE(std::filesystem::exists(mData / "videos_local.xml.unreadable"));
  EXPECT_EQ(lE1->mStatus, Status::Unavailable);
  EXPECT_EQ(lBuiltIn->mStatus, Status::Playable) << "a built-in clip needs no list";
}

TEST_F(LibraryScene, AnUnreadableListThatCannotBeMovedAsideIsLeftAloneForTheRun) {
  mData.Write("videos_local.xml", "not xml");
  mData.Write("videos_local.xml.unreadable", "kept");
  // The first name carries no number and the numbered ones start at 2, so together with the line
  // above every name up to .unreadable.100 is taken and the search for a free one fails.
  for (int lNumber = 2; lNumber <= 100; ++lNumber) mData.Write("videos_local.xml.unreadable." + std::to_string(lNumber), "kept");
  const auto lE1 = AddEpisode("E1", Status::Playable);
  platform::Log::SetEcho(false);
  mHarness.Step();
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness.LogHasError("; it cannot be moved aside either (every name up to " + LocalFile().string() +
                                   ".unreadable.100 is taken), so it stays as it is, no video is used or downloaded in this run"))
      << mHarness.LogText();
  EXPECT_TRUE(mLibrary->IsLocalListUnusable());
  // With nowhere to move it, the bad document stays in place and no first-run list is written over
  // it, unlike in the cases where the move succeeds.
  EXPECT_EQ(test::ReadFile(LocalFile()), "not xml");
  EXPECT_EQ(lE1->mStatus, Status::Unavailable);
}

// Whatever else is at the list's place is kept aside as an unreadable file is, and never waited on.
class LibraryNotAFile : public LibraryScene, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(LibraryNotAFile, IsMovedAsideAndTheRunGoesOnAsAFirstRun) {
  const std::string lKind = GetParam().first;
  if (lKind == "folder") {
    mData.Write("videos_local.xml/inside", "kept");
  } else if (lKind == "fifo") {
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so the
    // library has to look at the kind of file before it opens it or the frame would not end.
    ASSERT_EQ(mkfifo(LocalFile().c_str(), 0600), 0);
  } else if (lKind == "loop") {
    // The target is relative to the link's own folder, so the link points at itself and can be
    // resolved to nothing.
    std::filesystem::create_symlink("videos_local.xml", LocalFile());
  } else {
    // A readable list elsewhere: still never read through the link, nor written.
    std::filesystem::create_symlink(mElsewhere.Write("list.xml", VideoListXml::Write(List({Entry("E1", "", 7, 7)}))), LocalFile());
  }
  mLibrary->mLocalVideoList = List({Entry("E1", "", 0, 0)});
  platform::Log::SetEcho(false);
  mHarness.Step();
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness.LogHasError("Library.LoadLocalVideos(): cannot read " + LocalFile().string() + ": " +
                                   GetParam().second + "; moved it to " + LocalFile().string() + ".unreadable"))
      << mHarness.LogText();
  // symlink_status looks at the link and not at its target. The plain status would report a
  // regular file for the link to the other list and fail for the loop.
  EXPECT_EQ(std::filesystem::symlink_status(mData / "videos_local.xml.unreadable").type(),
            lKind == "folder" ? std::filesystem::file_type::directory
            : lKind == "fifo" ? std::filesystem::file_type::fifo
                              : std::filesystem::file_type::symlink);
  // A new regular file with the configured version 0 stands at the list's place; version 7 here
  // would mean the link had been followed.
  EXPECT_EQ(LocalOnDisk(), List({Entry("E1", "", 0, 0)}));
  if (lKind == "link") {
    EXPECT_EQ(test::ReadFile(mElsewhere / "list.xml"), VideoListXml::Write(List({Entry("E1", "", 7, 7)})));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LibraryNotAFile,
                         ::testing::Values(std::make_pair("folder", "it is a folder, not a regular file"),
                                           std::make_pair("fifo", "it is a FIFO, not a regular file"),
                                           std::make_pair("loop", "it is a symbolic link, not a regular file"),
                                           std::make_pair("link", "it is a symbolic link, not a regular file")));

TEST_F(LibraryScene, AListThatGrowsPastSixteenMebibytesWhenWrittenIsReadAgain) {
  // Under 16 MiB compact, over it once written indented: with a limit of 16 MiB on files alone, the
  // start after the first save moved it aside and every video would have been downloaded again.
  VideoList lList;
  // The long folder name pads the urls. No such folder has to exist, because the entries have
  // version 0 and are kept as they are without a video behind them.
  const std::string lFolder = (mData / "data" / std::string(260, 'v')).string();
  for (int lIndex = 0; lIndex < 41000; ++lIndex) {
    // Adding 100000 gives all ids the same length, E100000 to E140999, so the size of the document
    // can be worked out. A compact entry takes 354 bytes plus the length of the temporary folder's
    // path, and 16 MiB shared among 41000 entries leaves about 409 bytes for each.
    const std::string lId = "E" + std::to_string(100000 + lIndex);
    lList.videos.push_back(Entry(lId, lFolder + "/" + lId + ".mp4", 0, 0));
  }
  const std::string lCompact = CompactDocument(lList);
  // Fatal, since a longer temporary path could push the compact text over the limit, and then the
  // test would no longer start from a list below it.
  ASSERT_LT(lCompact.size(), 16u * 1024u * 1024u);
  mData.Write("videos_local.xml", lCompact);
  mHarness.Step();
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
  EXPECT_EQ(mLibrary->mLocalVideoList, lList);
  // Asked for explicitly, because the load reset no entry and so had no reason to save.
  mLibrary->SaveLocalVideos();
  mLibrary->WaitForSaves();
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
  EXPECT_GT(std::filesystem::file_size(LocalFile()), 16u * 1024u * 1024u);
  EXPECT_EQ(LocalOnDisk(), lList);
}

// Putting files aside must not overwrite what an earlier start put there: the plain name is taken,
// so the second document goes to the next one, which ends in .2.
TEST_F(LibraryScene, AnEarlierUnreadableFileIsKeptToo) {
  mData.Write("videos_local.xml.unreadable", "first");
  mData.Write("videos_local.xml", "second");
  platform::Log::SetEcho(false);
  mHarness.Step();
  platform::Log::SetEcho(true);
  EXPECT_EQ(test::ReadFile(mData / "videos_local.xml.unreadable"), "first");
  EXPECT_EQ(test::ReadFile(mData / "videos_local.xml.unreadable.2"), "second");
  EXPECT_EQ(LocalBytes(), VideoListXml::Write(VideoList{}));
}

// ---- saves ------------------------------------------------------------------------------------------

TEST_F(LibraryScene, AFailedSaveIsLoggedAndLeavesThePreviousFile) {
  // The first run writes an empty list, which is the previous file that has to survive.
  mHarness.Step();
  const std::string lPrevious = LocalBytes();
  mLibrary->mLocalVideoList = List({Entry("E1", "/x.mp4", 1, 1)});
  platform::Log::SetEcho(false);
  {
    // The limit lasts until the end of the block, so the wait for the save belongs inside it: once
    // the limit is lifted, a save still under way could succeed.
    const test::FileSizeLimit lDiskFull(100);
    mLibrary->SaveLocalVideos();
    mLibrary->WaitForSaves();
  }
  platform::Log::SetEcho(true);
  // The new content goes to a temporary name beside the list, so a write that breaks off leaves
  // the list itself untouched.
  EXPECT_TRUE(mHarness.LogHasError("Library.SaveLocalVideos(): cannot write " + LocalFile().string() + ".tmp-"))
      << mHarness.LogText();
  EXPECT_EQ(LocalBytes(), lPrevious);
}

TEST_F(LibraryScene, AListThatXmlCannotHoldIsNotWritten) {
  // A text of a scene file may hold a control character ("\u0001"), one of a folder name bytes
  // that are no UTF-8; neither can be in an XML document.
  mLibrary->mLocalVideoList = List({Entry("E1", "", 0, 0), Entry("E\x01", "", 0, 0)});
  platform::Log::SetEcho(false);
  mHarness.Step();
  mLibrary->WaitForSaves();
  platform::Log::SetEcho(true);
  // Videos are counted from 1 in the message, so the second entry is video 2. The first entry is
  // valid, and still the whole list is refused instead of being written without the bad one.
  EXPECT_TRUE(mHarness.LogHasError("Library.SaveLocalVideos(): cannot write " + LocalFile().string() +
                                   " as XML: video 2: the id holds the character U+0001, which XML 1.0 does not allow"))
      << mHarness.LogText();
  EXPECT_TRUE(platform::Files::IsAbsent(LocalFile()));
}

TEST_F(LibraryScene, SetVideoUpToDateRecordsTheDownloadAndTellsWhenNothingIsDownloading) {
  const auto lE1 = AddEpisode("E1", Status::Downloading);
  const auto lE2 = AddEpisode("E2", Status::Downloading);
  mLibrary->mLocalVideoList = List({Entry("E1", "", 0, 0), Entry("E2", "", 2, 80)});
  // The first run saves the list and validates nothing, so both episodes are still Downloading
  // afterwards.
  mHarness.Step();
  mLibrary->mOnlineVideoList = List({Entry("E1", "https://videos.example/E1.mp4", 4, 50),
                                     Entry("E2", "https://videos.example/E2.mp4", 3, 90)});
  // Set by hand, since no real update runs here; it lets the end of the test show that recording
  // downloads leaves this flag alone.
  mLibrary->mEpisodesUpdating = true;

  // As the end of a download does it: size copied, episode playable, then recorded.
  mLibrary->GetLocalVideoData("E1")->size = 50;
  lE1->SetStatus(Status::Playable, "/data/E1.mp4");
  mLibrary->SetVideoUpToDate("E1", "/data/E1.mp4");
  // The version 4 comes from the online entry, the url from the argument and the size from the
  // local entry, where it was set just before.
  EXPECT_EQ(LocalOnDisk(), List({Entry("E1", "/data/E1.mp4", 4, 50), Entry("E2", "", 2, 80)}));
  EXPECT_FALSE(mLibrary->mEpisodesUpdated) << "E2 is still downloading";

  lE2->SetStatus(Status::Playable, "/data/E2.mp4");
  mLibrary->SetVideoUpToDate("E2", "/data/E2.mp4");
  // E2 keeps its local size of 80 although the online entry says 90: this call takes over the
  // version but not the size, which whoever ends the download must copy first.
  EXPECT_EQ(LocalOnDisk(), List({Entry("E1", "/data/E1.mp4", 4, 50), Entry("E2", "/data/E2.mp4", 3, 80)}));
  // The flag is set by the call that finds no episode Downloading any more, which is why each
  // episode's status has to change before its download is recorded.
  EXPECT_TRUE(mLibrary->mEpisodesUpdated);
  EXPECT_TRUE(mLibrary->mEpisodesUpdating) << "only stopping the update clears it";
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

TEST_F(LibraryScene, SetVideoUpToDateWithoutBothEntriesChangesNoEntry) {
  AddEpisode("E1", Status::Downloading);
  mLibrary->mLocalVideoList = List({Entry("E1", "", 0, 0), Entry("LOCAL", "", 0, 0)});
  mHarness.Step();
  mLibrary->mOnlineVideoList = List({Entry("ONLINE", "https://videos.example/x.mp4", 4, 50)});
  const std::string lBefore = LocalBytes();
  platform::Log::SetEcho(false);
  // The two calls each lack the other half: ONLINE has no local entry to update and LOCAL has no
  // online entry to take a version from. Both must stop before changing or saving anything.
  mLibrary->SetVideoUpToDate("ONLINE", "/data/x.mp4");
  mLibrary->SetVideoUpToDate("LOCAL", "/data/y.mp4");
  platform::Log::SetEcho(true);
  EXPECT_TRUE(mHarness.LogHasError("Library.SetVideoUpToDate(): no local entry for \"ONLINE\"")) << mHarness.LogText();
  EXPECT_TRUE(mHarness.LogHasError("Library.SetVideoUpToDate(): no online entry for \"LOCAL\"")) << mHarness.LogText();
  EXPECT_EQ(LocalBytes(), lBefore);
  EXPECT_EQ(*mLibrary->GetLocalVideoData("LOCAL"), Entry("LOCAL", "", 0, 0));
  EXPECT_FALSE(mLibrary->mEpisodesUpdated) << "E1 is still downloading";
}

// ---- lookups and the instance --------------------------------------------------------------------

TEST_F(LibraryScene, LookupsReturnTheRecordsThemselvesOrNothing) {
  const auto lFirst = AddEpisode("E1");
  const auto lSecond = AddEpisode("E2");
  AddEpisode("E1");
  // The null takes index 3, so the ids that match nothing below are searched for past it, and
  // index 4 is the first beyond the end.
  mLibrary->mEpisodes.push_back(nullptr);  // a null written in the scene file
  mLibrary->mLocalVideoList = List({Entry("E1", "a", 1, 1), Entry("E1", "b", 2, 2)});
  mLibrary->mOnlineVideoList = List({Entry("E2", "c", 3, 3)});

  EXPECT_EQ(mLibrary->GetEpisode(0), lFirst);
  EXPECT_EQ(mLibrary->GetEpisode(1), lSecond);
  EXPECT_EQ(mLibrary->GetEpisode(-1), nullptr);
  EXPECT_EQ(mLibrary->GetEpisode(4), nullptr);
  EXPECT_EQ(mLibrary->GetEpisode(std::string("E1")), lFirst);
  // Ids are compared with regard to case.
  EXPECT_EQ(mLibrary->GetEpisode(std::string("e1")), nullptr);
  EXPECT_EQ(mLibrary->GetEpisode(std::string("")), nullptr);
  // The addresses are compared, not the contents: callers get the record inside the list and can
  // change it in place, as the end of a download does with the size. Such a pointer is good only
  // while the list is not replaced or resized.
  EXPECT_EQ(mLibrary->GetLocalVideoData("E1"), &mLibrary->mLocalVideoList.videos[0]);
  EXPECT_EQ(mLibrary->GetLocalVideoData("E2"), nullptr);
  EXPECT_EQ(mLibrary->GetOnlineVideoData("E2"), &mLibrary->mOnlineVideoList.videos[0]);
  EXPECT_EQ(mLibrary->GetOnlineVideoData("E1"), nullptr);
}

TEST(Library, TheFirstLibraryIsTheInstanceUntilItIsDestroyed) {
  test::Harness lHarness;
  test::TempDir lData;
  lHarness.Service<platform::Device>().SetPersistentDataPath(lData.Path());
  Library* lFirst = lHarness.Create("First")->AddComponent<Library>();
  Library* lSecond = lHarness.Create("Second")->AddComponent<Library>();
  // A later library does not take over the instance while the first one is alive.
  EXPECT_EQ(Library::Instance.Get(), lFirst);
  EXPECT_NE(lSecond, lFirst);
  lHarness.Engine().Destroy(lHarness.Find("/First"));
  // The frame gives the destruction time to be carried out before the instance is looked at.
  lHarness.Step();
  // The second library is still there but does not move up; the instance stays empty until another
  // library is created.
  EXPECT_FALSE(Library::Instance);
  Library* lThird = lHarness.Create("Third")->AddComponent<Library>();
  EXPECT_EQ(Library::Instance.Get(), lThird);
}

}  // namespace
