// The local list's writer on its own: what the file holds after saves of the whole list and of
// single entries, what each save's callback is told, and what is written when the writer goes.
#include "catalogue/ListWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Printers.h"
#include "Records.h"
#include "catalogue/VideoListXml.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using app::ListWriter;
using app::VideoList;
using test::Entry;
using test::List;

VideoList OnDisk(const std::filesystem::path& aFile) {
  const app::VideoListXml::ReadResult lRead = app::VideoListXml::ReadFile(aFile);
  EXPECT_TRUE(lRead.mOk) << lRead.mError;
  return lRead.mList;
}

TEST(ListWriter, SavesOfWholeListsAndEntriesEndInTheLastListAndEachCallbackHearsOfItsOwn) {
  test::TempDir lFolder;
  const std::filesystem::path lFile = lFolder / "videos_local.xml";
  std::vector<std::string> lHeard;
  ListWriter lWriter;
  const auto lNote = [&](const std::string& aName) {
    return [&lHeard, aName](bool aOk, const std::string& aError) { lHeard.push_back(aName + (aOk ? " saved" : " failed: " + aError)); };
  };
  lWriter.SaveWhole(lFile, List({Entry("E1", "", 0, 0), Entry("E2", "", 0, 0)}), lNote("whole"));
  // A burst, as when several downloads end in one frame: written together once the first is.
  for (int lVersion = 1; lVersion <= 50; ++lVersion) lWriter.SaveEntry(1, Entry("E2", "/d/E2.mp4", lVersion, 5));
  lWriter.SaveEntry(0, Entry("E1", "/d/E1.mp4", 3, 4), lNote("E1"));
  lWriter.AfterSaves(lNote("after"));
  EXPECT_TRUE(lHeard.empty()) << "callbacks run only when polled";
  lWriter.Wait();
  EXPECT_EQ(lHeard, (std::vector<std::string>{"whole saved", "E1 saved", "after saved"}));
  EXPECT_EQ(OnDisk(lFile), List({Entry("E1", "/d/E1.mp4", 3, 4), Entry("E2", "/d/E2.mp4", 50, 5)}));
  EXPECT_FALSE(lWriter.Busy());

  // A write that fails says why, leaves the file as it was, and the next save writes everything.
  lHeard.clear();
  {
    const test::FileSizeLimit lDiskFull(100);
    lWriter.SaveEntry(0, Entry("E1", "/d/E1.mp4", 4, 4), lNote("full"));
    lWriter.Wait();
  }
  ASSERT_EQ(lHeard.size(), 1u);
  EXPECT_EQ(lHeard[0].rfind("full failed: cannot write " + lFile.string() + ".tmp-", 0), 0u) << lHeard[0];
  EXPECT_EQ(OnDisk(lFile).videos[0].version, 3);
  lWriter.SaveEntry(1, Entry("E2", "", 0, 0), lNote("next"));
  lWriter.Wait();
  EXPECT_EQ(lHeard.back(), "next saved");
  EXPECT_EQ(OnDisk(lFile), List({Entry("E1", "/d/E1.mp4", 4, 4), Entry("E2", "", 0, 0)}));
}

TEST(ListWriter, WhatIsAskedForIsWrittenWhenTheWriterGoes) {
  test::TempDir lFolder;
  const std::filesystem::path lFile = lFolder / "videos_local.xml";
  bool lCalled = false;
  {
    ListWriter lWriter;
    lWriter.SaveWhole(lFile, List({Entry("E1", "", 0, 0)}));
    lWriter.SaveEntry(0, Entry("E1", "/d/E1.mp4", 2, 1), [&](bool, const std::string&) { lCalled = true; });
  }
  EXPECT_EQ(OnDisk(lFile), List({Entry("E1", "/d/E1.mp4", 2, 1)}));
  EXPECT_FALSE(lCalled) << "nobody is left to hear of it";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lFolder.Path()), std::filesystem::directory_iterator()), 1)
      << "no temporary file";
}

}  // namespace
