// The start's listings of the data folder's folders: one pass of a folder answers for every name in
// it, and the folders are listed once however many look at them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Harness.h"
#include "platform/core/FolderListing.h"
#include "platform/device/StartListings.h"

namespace {

using platform::FolderListing;
using Kind = FolderListing::Kind;

// Checks a folder's listing taken in one pass, and the shared store that hands such listings out.
// The first three tests build a folder in a temporary directory, call FolderListing::Of and ask
// the result by name; Find gives a kind, or nothing for a name it doesn't hold. The StartListings
// tests go through Get, whose result is waited for with .get(), and compare the pointers to see
// whether a folder was listed again.
TEST(FolderListing, EveryNameIsFoundWithItsKindAndNoOtherName) {
  test::TempDir lDir;
  // Enough names that the table's places collide and wrap around.
  std::vector<std::string> lNames;
  for (int lIndex = 0; lIndex < 3000; ++lIndex) lNames.push_back("X" + std::to_string(lIndex) + ".mp4");
  for (const std::string& lName : lNames) lDir.Write(lName, "v");
  std::filesystem::create_directory(lDir / "folder");
  std::filesystem::create_symlink(lDir / "X1.mp4", lDir / "link.mp4");
  const FolderListing lListing = FolderListing::Of(lDir.Path());
  ASSERT_TRUE(lListing.Listed());
  // The two extra entries are the folder and the link, so 3002 in all; "." and ".." are not
  // counted.
  EXPECT_EQ(lListing.Size(), lNames.size() + 2);
  for (const std::string& lName : lNames) EXPECT_EQ(lListing.Find(lName), Kind::Regular) << lName;
  EXPECT_EQ(lListing.Find("link.mp4"), Kind::Link);
  EXPECT_EQ(lListing.Find("folder"), Kind::Other);
  // Near misses: one past the last name (X2999.mp4), a name cut short, another letter case, and a
  // trailing slash. None may match by prefix or by collision.
  for (const char* lAbsent : {"X3000.mp4", "X1.mp", "x1.mp4", "", ".", "..", "X1.mp4/"}) EXPECT_FALSE(lListing.Find(lAbsent)) << lAbsent;
}

TEST(FolderListing, WhatIsNoFolderIsNotListed) {
  test::TempDir lDir;
  std::filesystem::create_directory(lDir / "real");
  lDir.Write("real/E01.mp4", "v");
  std::filesystem::create_directory_symlink(lDir / "real", lDir / "link");
  lDir.Write("file", "v");
  for (const char* lName : {"link", "file", "missing"}) {
    // The link leads to a real folder holding E01.mp4, yet it is not followed. An unlisted result
    // still answers Find, with nothing.
    const FolderListing lListing = FolderListing::Of(lDir / lName);
    EXPECT_FALSE(lListing.Listed()) << lName;
    EXPECT_FALSE(lListing.Find("E01.mp4")) << lName;
  }
  const FolderListing lEmpty = FolderListing::Of(lDir / "real" / "..");
  EXPECT_TRUE(lEmpty.Listed());
}

TEST(FolderListing, StrayTemporariesGoAndAreForgotten) {
  test::TempDir lDir;
  lDir.Write("videos_local.xml.tmp-123-0", "x");
  lDir.Write("E05.mp4", "v");
  std::filesystem::create_directory(lDir / "folder.tmp-1-2");
  FolderListing lListing = FolderListing::Of(lDir.Path());
  std::vector<std::string> lErrors;
  // One file goes; the folder with the same kind of name stays and is still found, which leaves it
  // and E05.mp4 as the two entries.
  EXPECT_EQ(lListing.RemoveStrayTemporaries(lErrors), 1);
  EXPECT_TRUE(lErrors.empty());
  EXPECT_FALSE(lListing.Find("videos_local.xml.tmp-123-0"));
  EXPECT_FALSE(std::filesystem::exists(lDir / "videos_local.xml.tmp-123-0"));
  EXPECT_EQ(lListing.Find("folder.tmp-1-2"), Kind::Other);
  EXPECT_EQ(lListing.Size(), 2u);
}

TEST(StartListings, AFolderIsListedOnceForEveryoneUntilReleased) {
  test::TempDir lDir;
  lDir.Write("data/E01.mp4", "v");
  lDir.Write("data/E01.mp4.tmp-9-1", "x");
  platform::StartListings lListings;
  const auto lFirst = lListings.Get(lDir / "data").get();
  ASSERT_TRUE(lFirst->Listed());
  EXPECT_FALSE(std::filesystem::exists(lDir / "data" / "E01.mp4.tmp-9-1")) << "listed at the start, cleaned of the strays";
  lDir.Write("data/E02.mp4", "v");
  // Another spelling of the same folder is the same listing.
  EXPECT_EQ(lListings.Get(lDir.Path() / "." / "data" / "").get(), lFirst);
  // E02.mp4 was written after the listing was taken, so the kept listing doesn't know it until
  // Release makes the next Get list again.
  EXPECT_FALSE(lFirst->Find("E02.mp4"));
  lListings.Release(lDir / "data");
  EXPECT_EQ(lListings.Get(lDir / "data").get()->Find("E02.mp4"), Kind::Regular);
}

TEST(StartListings, AListingBegunOnItsThreadIsTheOneGetReturns) {
  test::TempDir lDir;
  lDir.Write("data/E01.mp4", "v");
  lDir.Write("data/E01.mp4.tmp-9-1", "x");
  platform::StartListings lListings;
  lListings.Begin(lDir / "data");
  // A second Begin for the same folder must not disturb the first; Get then returns one listing,
  // already rid of the stray.
  lListings.Begin(lDir / "data");
  const auto lListing = lListings.Get(lDir / "data").get();
  EXPECT_EQ(lListing->Find("E01.mp4"), Kind::Regular);
  EXPECT_FALSE(lListing->Find("E01.mp4.tmp-9-1"));
  EXPECT_EQ(lListings.Get(lDir / "data").get(), lListing);
}

}  // namespace
