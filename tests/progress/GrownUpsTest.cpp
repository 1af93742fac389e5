// The grown-ups' corner in the app's main scene: the check in front of it, the website link and
// "Use mobile data"; what the corner changes, and the choices kept in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "catalogue/VideoListXml.h"
#include "platform/core/Files.h"
#include "platform/device/Device.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GrownUpCheck.h"
#include "progress/GrownUpSettings.h"
#include "progress/GrownUps.h"
#include "progress/Progress.h"
#include "shell/Main.h"
#include "support/Device.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

using app::GrownUpCheck;
using app::GrownUps;
using app::Library;
using Status = app::EpisodeData::EpisodeStatus;

constexpr const char* kInfo = "/Canvas/InfoWindow";
// This is the check that stands before the corner. The corner itself is the sibling object
// "Corner" under kInfo.
constexpr const char* kCorner = "/Canvas/InfoWindow/CornerCheck";

// Each test starts the real main scene on a data folder of its own. The folder is declared before
// the harness and so outlives it, which lets Start() run the app again on what the previous run
// left behind.
class Corner : public ::testing::Test {
protected:
  void SetUp() override {
    Start();
    // The device as a test finds it holds what this first start saved.
    if (Library::Instance) Library::Instance->WaitForSaves();
  }
  // Starts the app, or starts it again, on the same data folder. The old harness is destroyed
  // before the new one is made, since Library and GrownUps are reached through one static Instance
  // each. The folder is set before the scene loads, so that the app finds its files there.
  void Start() {
    mHarness.reset();
    mHarness.emplace();
    mHarness->SetDevice(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness->LoadSceneFile("main", &lErrors)) << lErrors;
    mHarness->StepSeconds(0.1);
  }
  // aPath must name an object of the scene, active or not; it is the whole chain of parents that
  // decides whether it counts as shown.
  bool Shown(const std::string& aPath) { return mHarness->Find(aPath)->IsActiveInHierarchy(); }
  // The reference belongs to the running scene, so it must be fetched again after Start().
  GrownUpCheck& Check(const std::string& aPath) { return *mHarness->Find(aPath)->GetComponent<GrownUpCheck>(); }
  void Tap(const std::string& aPath) { test::Tap(*mHarness, aPath); }
  // From the library, through the information window and the check, into the corner.
  void OpenCorner() {
    // The ASSERTs below leave only this helper when they fail; the test that called it goes on.
    Tap("/Canvas/Library/InfoButton");
    Tap(std::string(kInfo) + "/Panel/GrownUps");
    ASSERT_TRUE(Shown(std::string(kCorner) + "/Window"));
    // The right answer is read from the check itself, as the sum is different each time.
    // TypeOnPad() also confirms the entry, so no tap on Ok follows.
    test::TypeOnPad(*mHarness, kCorner, Check(kCorner).Answer());
    ASSERT_TRUE(Shown(std::string(kInfo) + "/Corner"));
  }
  std::string InCorner(const std::string& aChild) { return std::string(kInfo) + "/Corner/Panel/" + aChild; }

  test::TempDir mData;
  std::optional<test::Harness> mHarness;
};

TEST_F(Corner, TheCheckAsksANewThreeDigitSumInWordsEachTimeAndOnlyItsAnswerPasses) {
  Tap("/Canvas/Library/InfoButton");
  GrownUpCheck& lCheck = Check(kCorner);
  std::set<std::string> lQuestions;
  // Sums may repeat by chance, so forty tries need to give only ten different questions.
  for (int lTry = 0; lTry < 40; ++lTry) {
    Tap(std::string(kInfo) + "/Panel/GrownUps");
    // The entry has three places, so an answer outside 100 to 999 could not be typed as asked.
    ASSERT_TRUE(lCheck.Answer() >= 100 && lCheck.Answer() <= 999) << lCheck.Question();
    EXPECT_EQ(mHarness->Find(std::string(kCorner) + "/Window/Panel/Question")->GetComponent<platform::Text>()->GetText(), lCheck.Question());
    lQuestions.insert(lCheck.Question());
    // Cancelling closes the check, so the next tap opens it with a new question.
    lCheck.Cancel();
  }
  EXPECT_GE(lQuestions.size(), 10u) << "a new sum each time";

  // What is typed, from the right answer (-1: nothing).
  struct Case {
    const char* mName;
    int (*mTyped)(int aAnswer);
    bool mPasses;
  };
  // For an answer of 345 the typed numbers are 346, 34 and 345. For 999 "one off" is 1000, whose
  // fourth digit is ignored, and the remaining 100 is still wrong. The passing case stands last
  // because it leaves the corner open, which the other cases expect closed.
  const Case kCases[] = {{"nothing", [](int) { return -1; }, false},
                         {"one off", [](int aAnswer) { return aAnswer + 1; }, false},
                         {"the first two digits", [](int aAnswer) { return aAnswer / 10; }, false},
                         {"the answer", [](int aAnswer) { return aAnswer; }, true}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    Tap(std::string(kInfo) + "/Panel/GrownUps");
    // The answer has to be read before anything is typed, because it is gone once the check has
    // been used.
    const int lTyped = lCase.mTyped(lCheck.Answer());
    if (lTyped >= 0) {
      test::TypeOnPad(*mHarness, kCorner, lTyped);
    } else {
      Tap(std::string(kCorner) + "/Window/Panel/Pad/Ok");
    }
    // A wrong answer closes the window as well, so nobody can guess again at the same sum.
    EXPECT_FALSE(Shown(std::string(kCorner) + "/Window")) << "an answer closes the check";
    EXPECT_EQ(Shown(std::string(kInfo) + "/Corner"), lCase.mPasses);
    EXPECT_EQ(lCheck.Answer(), -1) << "a check is used once";
  }
}

TEST_F(Corner, ExtraDigitsAreIgnoredAndEraseTakesTheLastBack) {
  Tap("/Canvas/Library/InfoButton");
  Tap(std::string(kInfo) + "/Panel/GrownUps");
  GrownUpCheck& lCheck = Check(kCorner);
  const std::string lPad = std::string(kCorner) + "/Window/Panel/Pad/";
  const std::string lAnswer = std::to_string(lCheck.Answer());
  // Reads the text anew at each call, so it follows every tap.
  auto lEntry = [&] { return mHarness->Find(std::string(kCorner) + "/Window/Panel/Entry/Digits")->GetComponent<platform::Text>()->GetText(); };
  EXPECT_EQ(lEntry(), "_ _ _");
  // With 345 as the answer the entry goes from "3 _ _" to "3 7 _", back to "3 _ _" and on to "3 4
  // 5"; the second 5 finds no free place and changes nothing.
  Tap(lPad + "Key" + lAnswer[0]);
  Tap(lPad + "Key7");
  EXPECT_EQ(lEntry(), std::string(1, lAnswer[0]) + " 7 _");
  Tap(lPad + "Erase");
  Tap(lPad + "Key" + lAnswer[1]);
  Tap(lPad + "Key" + lAnswer[2]);
  Tap(lPad + "Key" + lAnswer[2]);  // a fourth digit
  EXPECT_EQ(lEntry(), std::string(1, lAnswer[0]) + " " + lAnswer[1] + " " + lAnswer[2]);
  Tap(lPad + "Ok");
  EXPECT_TRUE(Shown(std::string(kInfo) + "/Corner"));
}

TEST_F(Corner, TheWebsiteAndMobileDataAreBehindTheCheckToo) {
  platform::Device& lDevice = mHarness->Service<platform::Device>();
  Tap("/Canvas/Library/InfoButton");
  const std::string lWebsite = std::string(kInfo) + "/WebsiteCheck";
  Tap(std::string(kInfo) + "/Panel/Website");
  EXPECT_TRUE(lDevice.OpenedUrls().empty()) << "not at the first tap";
  // One more than the answer is wrong. The check closes without opening the site, which is why the
  // website button is tapped again below.
  test::TypeOnPad(*mHarness, lWebsite, Check(lWebsite).Answer() + 1);
  EXPECT_TRUE(lDevice.OpenedUrls().empty());
  Tap(std::string(kInfo) + "/Panel/Website");
  test::TypeOnPad(*mHarness, lWebsite, Check(lWebsite).Answer());
  EXPECT_EQ(lDevice.OpenedUrls().size(), 1u);

  Tap(std::string(kInfo) + "/Panel/Close");
  // The window is switched on directly, so the test needs no change of network to bring it up.
  Library::Instance->mNoLanWindow->SetActive(true);
  mHarness->Step();
  const std::string lMobile = "/Canvas/Library/NoLanWindow/MobileDataCheck";
  Tap("/Canvas/Library/NoLanWindow/Panel/LanAndCarrier");
  // Choosing mobile data changes nothing yet; the mode moves from Ask only after the answer.
  EXPECT_EQ(Library::Instance->mDownloadMode, Library::DownloadMode::Ask);
  test::TypeOnPad(*mHarness, lMobile, Check(lMobile).Answer());
  EXPECT_EQ(Library::Instance->mDownloadMode, Library::DownloadMode::LanAndCarrier);
  EXPECT_FALSE(Shown("/Canvas/Library/NoLanWindow"));
}

TEST_F(Corner, TheChoicesAreKeptInTheDataFolderAndComeBackAtTheNextStart) {
  OpenCorner();
  Tap(InCorner("WifiOnly"));
  Tap(InCorner("ReadAloudOff"));
  EXPECT_EQ(Library::Instance->mDownloadMode, Library::DownloadMode::LanOnly);
  EXPECT_EQ(mHarness->Find(InCorner("WifiOnly"))->GetComponent<platform::Image>()->GetColor(), GrownUps::Instance->mColorChosen);
  EXPECT_EQ(mHarness->Find(InCorner("Ask"))->GetComponent<platform::Image>()->GetColor(), GrownUps::Instance->mColorOther);
  app::GrownUpSettings lOnDisk;
  std::string lText;
  // The file is read right after the taps with no wait, so a choice has to be on the disk as soon
  // as it is made.
  ASSERT_TRUE(platform::Files::ReadAllText(mData / "settings.json", lText));
  EXPECT_EQ(app::GrownUpSettings::Read(lText, lOnDisk), "");
  // The 1 stands for the Wi-Fi choice and false for reading aloud switched off, the two taps
  // above.
  EXPECT_EQ(lOnDisk, (app::GrownUpSettings{1, false}));

  // A second start on the same folder: the values now can only come from the file.
  Start();
  EXPECT_EQ(Library::Instance->mDownloadMode, Library::DownloadMode::LanOnly);
  EXPECT_FALSE(GrownUps::Instance->ReadAloud());
  EXPECT_EQ(mHarness->ErrorCount(), 0u) << mHarness->LogText();
}

TEST_F(Corner, ADamagedSettingsFileIsKeptAsideAndTheDefaultsHold) {
  for (const char* lText : {"{\"version\": 1, \"downloadMode\": \"Sometimes\"}", "{\"readAloud\": true}", "nonsense"}) {
    SCOPED_TRACE(lText);
    // Replaces the file in the folder that SetUp() has already used; the new text counts only from
    // the Start() that follows.
    mData.Write("settings.json", lText);
    Start();
    EXPECT_TRUE(mHarness->LogHasError("GrownUps.Load(): cannot read " + (mData / "settings.json").string())) << mHarness->LogText();
    std::string lAside;
    EXPECT_TRUE(platform::Files::ReadAllText(mData / "settings.json.unreadable", lAside));
    EXPECT_EQ(lAside, lText);
    // Taken away so that the next round finds a copy only if that round's file was moved aside
    // too.
    std::filesystem::remove(mData / "settings.json.unreadable");
    EXPECT_EQ(Library::Instance->mDownloadMode, Library::DownloadMode::Ask);
    EXPECT_TRUE(GrownUps::Instance->ReadAloud());
  }
}

TEST_F(Corner, DeletingTheVideosFreesTheirRoomAndTheEpisodesWaitToDownloadAgain) {
  test::PutVideoOnDevice(mData.Path(), "E02");
  const std::filesystem::path lVideo = test::PutVideoOnDevice(mData.Path(), "E03");
  const std::filesystem::path lPart = mData.Write("data/E04.mp4.part", "half a video");
  // The videos were put in the folder behind the app's back, so it is started again to find them.
  Start();
  ASSERT_EQ(Library::Instance->GetEpisode("E03")->mStatus, Status::Playable);
  // Two videos of the same size and the 12 bytes of "half a video". It is worked out before the
  // deletion, while the file can still be measured, and shows that a partial download counts as
  // used room.
  const std::uintmax_t lBytes = std::filesystem::file_size(lVideo) * 2 + 12;
  OpenCorner();
  EXPECT_EQ(mHarness->Find(InCorner("Storage"))->GetComponent<platform::Text>()->GetText(), GrownUps::StorageText(lBytes));
  Tap(InCorner("DeleteVideos"));
  EXPECT_FALSE(std::filesystem::exists(lVideo));
  EXPECT_FALSE(std::filesystem::exists(lPart));
  EXPECT_EQ(Library::Instance->GetEpisode("E03")->mStatus, Status::Unavailable);
  EXPECT_EQ(Library::Instance->GetEpisode("E01")->mStatus, Status::Playable) << "the built-in clip stays";
  EXPECT_EQ(mHarness->Find(InCorner("Storage"))->GetComponent<platform::Text>()->GetText(), "The videos take 0.0 MB.");
  const app::VideoListXml::ReadResult lList = app::VideoListXml::ReadFile(mData / "videos_local.xml");
  ASSERT_TRUE(lList.mOk);
  // A version of 0 in the local list means no file is claimed. An older number left here would
  // contradict the deleted videos.
  for (const app::VideoData& lEntry : lList.mList.videos) EXPECT_EQ(lEntry.version, 0) << lEntry.id << " no longer claims a file";
}

TEST_F(Corner, LeavingTheInformationWindowClosesTheCornerAndTheCheck) {
  OpenCorner();
  mHarness->Find("/Main")->GetComponent<app::Main>()->ShowLibrary();  // the back key
  Tap("/Canvas/Library/InfoButton");
  EXPECT_FALSE(Shown(std::string(kInfo) + "/Corner")) << "the corner opens only through its check";
  Tap(std::string(kInfo) + "/Panel/GrownUps");
  // This time the window is left while the check is open with a question, and not from inside the
  // corner.
  mHarness->Find("/Main")->GetComponent<app::Main>()->ShowLibrary();
  EXPECT_EQ(Check(kCorner).Answer(), -1) << "the check went with its window";
  Tap("/Canvas/Library/InfoButton");
  EXPECT_FALSE(Shown(std::string(kCorner) + "/Window"));
}

TEST_F(Corner, StartingTheProgressAgainAsksOnceMore) {
  // Gives the test something to lose, so that "No" and "Yes" can be told apart by this one star.
  app::Progress::Instance->EarnStar("E01", app::Progress::Star::Watched);
  OpenCorner();
  Tap(InCorner("StartAgain"));
  EXPECT_TRUE(Shown(InCorner("Confirm")));
  Tap(InCorner("Confirm/Card/No"));
  EXPECT_FALSE(Shown(InCorner("Confirm")));
  EXPECT_TRUE(app::Progress::Instance->Of("E01").mWatched);
  Tap(InCorner("StartAgain"));
  Tap(InCorner("Confirm/Card/Yes"));
  EXPECT_FALSE(app::Progress::Instance->Of("E01").mWatched);
  EXPECT_FALSE(Shown(InCorner("Confirm")));
  Tap(InCorner("Done"));
  // Done leads back to the information panel, not out to the library.
  EXPECT_FALSE(Shown(std::string(kInfo) + "/Corner"));
  EXPECT_TRUE(Shown(std::string(kInfo) + "/Panel"));
}

}  // namespace
