// LibraryItem, an episode's button on the library screen: what each status shows, the download
// progress, retries, clicks, and an index that names no episode.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/Library.h"
#include "catalogue/LibraryItem.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

using app::EpisodeData;
using app::LibraryItem;
using Status = EpisodeData::EpisodeStatus;

// Name and Index must be string literals, since both are pasted between raw strings. Index lands
// in the JSON without quotes, so "2" becomes the number 2. The text ends without a comma, and
// whoever uses the macro puts the separators in.
#define MT_ITEM(Name, Index)                                                                                    \
  R"({"name": ")" Name R"(", "components": [{"type": "Button"}, {"type": "LibraryItem", "mEpisodeIndex": )" Index \
  R"(, "mProgressRoot": "Progress", "mImageProgress": "Progress/Bar"}],)"                                        \
  R"( "children": [{"name": "Progress", "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]})"

// An item finds its episode by position in mEpisodes, so the order of E01, E02 and E03 has to
// match the indexes 0, 1 and 2 above. Plain shares index 2 with Playable but has no Button.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Library", "children": [)" MT_ITEM("Unavailable", "0") ", " MT_ITEM("Downloading", "1") ", " MT_ITEM("Playable", "2") R"(,
       {"name": "Plain", "components": [{"type": "LibraryItem", "mEpisodeIndex": 2, "mProgressRoot": "Progress",
           "mImageProgress": "Progress/Bar"}], "children": [{"name": "Progress", "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]}]},
    {"name": "Video", "active": false}]},
  {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mVideo": "/Canvas/Video"}]},
  {"name": "Catalogue", "components": [{"type": "Library", "mEpisodes": [{"mId": "E01", "mStatus": "Unavailable"},
      {"mId": "E02", "mStatus": "Downloading"}, {"mId": "E03", "mStatus": "Playable", "mVideoPath": "/data/E03.mp4"}]}]}]})";

// Three episodes make 0 to 2 the valid indexes, so Stray's 3 is just one past the end.
constexpr const char* kStrayScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Library", "children": [)" MT_ITEM("Stray", "3") R"(]}]},
  {"name": "Catalogue", "components": [{"type": "Library", "mEpisodes": [{"mId": "E01"}, {"mId": "E02"}, {"mId": "E03"}]}]}]})";

#undef MT_ITEM

class LibraryItems : public ::testing::Test {
protected:
  // The data path is set before the scene loads, so that the catalogue works in the temporary
  // folder. That folder holds no list yet, which makes the first frame a first run: the statuses
  // written in the scene stay as they are. A failed load ends the test here, before its body runs.
  void SetUp() override {
    mHarness.Service<platform::Device>().SetPersistentDataPath(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mHarness.Step();  // the first frame binds every item
  }

  platform::SceneObject* Item(const std::string& aName) { return mHarness.Find("/Canvas/Library/" + aName); }
  std::shared_ptr<EpisodeData> Episode(int aIndex) { return app::Library::Instance->GetEpisode(aIndex); }
  // The item as a child sees it: pressable, the indicator shown, the bar's fill.
  std::string Display(const std::string& aName) {
    // The cast cuts the fraction off. The fills read through here, 0.5 and 0.25, are exact in
    // binary and give 50 and 25; a fill that is not exact could come out one lower.
    const bool lPressable = Item(aName)->GetComponent<platform::Button>()->Interactable();
    const bool lShown = Item(aName + "/Progress")->IsActiveSelf();
    const float lFill = Item(aName + "/Progress/Bar")->GetComponent<platform::Image>()->FillAmount();
    return std::string(lPressable ? "pressable" : "not pressable") + (lShown ? ", indicator " : ", no indicator ") +
           std::to_string(static_cast<int>(lFill * 100)) + "%";
  }

  // Declared before the harness and so destroyed after it: the folder outlives the scene that uses
  // it.
  test::TempDir mData;
  test::Harness mHarness;
};

TEST_F(LibraryItems, EachStatusShowsItsOwnDisplay) {
  EXPECT_EQ(Display("Unavailable"), "not pressable, no indicator 0%");
  EXPECT_EQ(Display("Downloading"), "not pressable, indicator 0%");
  EXPECT_EQ(Display("Playable"), "pressable, no indicator 0%");
  EXPECT_EQ(Item("Unavailable")->GetComponent<LibraryItem>()->mData, Episode(0)) << "the catalogue's own record";
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
}

TEST_F(LibraryItems, ADownloadFillsTheBarAndItsEndMakesTheButtonPressable) {
  Episode(0)->SetStatus(Status::Downloading);
  EXPECT_EQ(Display("Unavailable"), "not pressable, indicator 0%");
  Episode(0)->OnDownloadProgress(0.5f);
  EXPECT_EQ(Display("Unavailable"), "not pressable, indicator 50%");
  // The new status also empties the bar, which is why 50% goes back to 0% although no progress was
  // reported.
  Episode(0)->SetStatus(Status::Playable, "/data/E01.mp4");
  EXPECT_EQ(Display("Unavailable"), "pressable, no indicator 0%");
}

TEST_F(LibraryItems, ARetryHidesAndShowsTheIndicatorAgainWithAnEmptyBar) {
  // Without some fill first, the zero checked below would not show a reset.
  Episode(1)->OnDownloadProgress(0.7f);
  std::vector<bool> lShown;
  auto* lBar = Item("Downloading/Progress/Bar")->GetComponent<platform::Image>();
  // The item subscribed in the first frame, before this handler, so the handler sees the indicator
  // as the item has already left it. A handler that ran before the item's would record the old
  // state.
  Episode(1)->EventStatusChange.Subscribe([&] { lShown.push_back(Item("Downloading/Progress")->IsActiveSelf()); });
  Episode(1)->SetStatus(Status::Unavailable);
  Episode(1)->SetStatus(Status::Downloading);
  EXPECT_EQ(lShown, (std::vector<bool>{false, true}));
  EXPECT_EQ(lBar->FillAmount(), 0.0f);

  // The same status announced twice resets the bar each time.
  Episode(1)->OnDownloadProgress(0.3f);
  // Raising the event by hand leaves the status at Downloading, so the drop from 30% to 0% comes
  // from the announcement alone.
  Episode(1)->EventStatusChange.Raise();
  EXPECT_EQ(Display("Downloading"), "not pressable, indicator 0%");
}

TEST_F(LibraryItems, ProgressWhileNotDownloadingFillsTheHiddenBar) {
  // Progress is not filtered by status: the fill changes even though the indicator stays hidden.
  Episode(2)->OnDownloadProgress(0.25f);
  EXPECT_EQ(Display("Playable"), "pressable, no indicator 25%");
}

TEST_F(LibraryItems, AClickStartsThePlayableEpisodeOnly) {
  auto* lMain = mHarness.Find("/Main")->GetComponent<app::Main>();
  // The status is asked again on every click, whatever the button says.
  Item("Downloading")->GetComponent<platform::Button>()->SetInteractable(true);
  Item("Downloading")->GetComponent<platform::Button>()->Click();
  // Calling OnClick() directly goes past the button, so only the item's own look at the status can
  // stop the start.
  Item("Unavailable")->GetComponent<LibraryItem>()->OnClick();
  EXPECT_EQ(lMain->mState, app::ApplicationState::Library);

  Item("Playable")->GetComponent<platform::Button>()->Click();
  EXPECT_EQ(lMain->mState, app::ApplicationState::Video);
  EXPECT_EQ(lMain->mCurrentEpisode, 2);
}

TEST_F(LibraryItems, AnItemWithoutAButtonStillFollowsItsEpisode) {
  // This one record drives both Playable and Plain; the change reaches the item that has no button
  // to update.
  Episode(2)->SetStatus(Status::Downloading);
  EXPECT_TRUE(Item("Plain/Progress")->IsActiveSelf());
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
}

// This test builds its own harness because the fixture would load the other scene.
TEST(LibraryItem, AnIndexThatNamesNoEpisodeIsOneErrorAndTheButtonStaysNotPressable) {
  test::TempDir lData;
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetPersistentDataPath(lData.Path());
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(kStrayScene, &lErrors)) << lErrors;
  platform::Log::SetEcho(false);
  // Three frames rather than one show that the missing episode is reported once and not again in
  // each frame.
  lHarness.Step(3);
  platform::Log::SetEcho(true);
  EXPECT_EQ(lHarness.ErrorCount(), 1u) << lHarness.LogText();
  EXPECT_TRUE(lHarness.LogHasError("LibraryItem.OnFirstFrame(): no episode at index 3 (/Canvas/Library/Stray)"));
  auto* lButton = lHarness.Find("/Canvas/Library/Stray")->GetComponent<platform::Button>();
  EXPECT_FALSE(lButton->Interactable());
  EXPECT_FALSE(lHarness.Find("/Canvas/Library/Stray/Progress")->IsActiveSelf());
  // With no episode bound, a click has to do nothing and log nothing, so the count stays at one.
  lHarness.Find("/Canvas/Library/Stray")->GetComponent<LibraryItem>()->OnClick();
  EXPECT_EQ(lHarness.ErrorCount(), 1u);
}

}  // namespace
