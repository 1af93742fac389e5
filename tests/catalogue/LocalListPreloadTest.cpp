// The local list read on its thread from the app's start: taken once, by the library of that file.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Records.h"
#include "catalogue/Library.h"
#include "catalogue/LocalListPreload.h"
#include "catalogue/VideoListXml.h"
#include "platform/device/Device.h"
#include "support/Harness.h"

namespace {

using app::LocalListPreload;
using app::VideoListXml;
using test::Entry;
using test::List;

TEST(LocalListPreload, TheReadIsTakenOnceAndOnlyForItsFile) {
  test::TempDir lData;
  const app::VideoList lList = List({Entry("E1", "", 0, 0)});
  const std::filesystem::path lFile = lData.Write("videos_local.xml", VideoListXml::Write(lList));
  LocalListPreload lPreload;
  lPreload.Begin(lFile);
  // Asking for another file gets nothing and does not use up the read: the take of the right file
  // just below still succeeds.
  EXPECT_FALSE(lPreload.Take(lData / "other.xml"));
  std::optional<LocalListPreload::Read> lRead = lPreload.Take(lFile);
  ASSERT_TRUE(lRead);
  EXPECT_TRUE(lRead->mPresent);
  ASSERT_TRUE(lRead->mResult.mOk) << lRead->mResult.mError;
  EXPECT_EQ(lRead->mResult.mList, lList);
  EXPECT_FALSE(lPreload.Take(lFile)) << "taken already";
}

TEST(LocalListPreload, NothingAtThePlaceIsAFirstRun) {
  test::TempDir lData;
  LocalListPreload lPreload;
  lPreload.Begin(lData / "videos_local.xml");
  const std::optional<LocalListPreload::Read> lRead = lPreload.Take(lData / "videos_local.xml");
  ASSERT_TRUE(lRead);
  // The optional is filled because a read was begun for this path; mPresent is what tells a
  // missing list from one that is there but could not be read.
  EXPECT_FALSE(lRead->mPresent);
  // Begun and never taken: it goes with its owner.
  LocalListPreload lUntaken;
  lUntaken.Begin(lData / "videos_local.xml");
}

TEST(LocalListPreload, AStoppedReadEndsUnread) {
  test::TempDir lData;
  const std::filesystem::path lFile = lData.Write("videos_local.xml", VideoListXml::Write(List({Entry("E1", "", 0, 0)})));
  // The flag is set before the read begins, so the result does not hang on timing between threads.
  // The file itself is a valid list, so the failure below can come from the flag alone.
  const std::atomic<bool> lStop{true};
  const VideoListXml::ReadResult lRead = VideoListXml::ReadFile(lFile, VideoListXml::kMaxFileBytes, &lStop);
  EXPECT_FALSE(lRead.mOk);
  EXPECT_EQ(lRead.mError, "the read was stopped");
}

// A library whose list has another name reads its own file, not the one read at the start.
TEST(LocalListPreload, ALibraryOfAnotherListReadsItsOwn) {
  test::TempDir lData;
  lData.Write("videos_local.xml", VideoListXml::Write(List({Entry("E1", "", 0, 0)})));
  lData.Write("other.xml", VideoListXml::Write(List({Entry("E2", "", 0, 0)})));
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetPersistentDataPath(lData.Path());
  app::Library::BeginStartReads(lHarness.Engine());
  auto* lLibrary = lHarness.Create("Library")->AddComponent<app::Library>();
  // The name changes after the start reads have begun and before the first frame, when the library
  // loads its list. Both files are valid and hold different ids, so E2 in the result proves which
  // of them was used; E1 would mean that the early read was taken for the wrong file.
  lLibrary->mLocalVideoListFileName = "other.xml";
  lHarness.Step();
  EXPECT_EQ(lLibrary->mLocalVideoList, List({Entry("E2", "", 0, 0)}));
  EXPECT_EQ(lHarness.ErrorCount(), 0u) << lHarness.LogText();
}

}  // namespace
