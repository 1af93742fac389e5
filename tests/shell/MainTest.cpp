// Main: screen scaling, screen roots and their announcements, effects and music, the website.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/CanvasScaler.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"

namespace {

// The scaler starts at 0.25, a value the rule does not give, so a result of 0 or 0.5 must have
// been written after loading. All five roots start active, so Main has to switch four of them off.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "mMatchWidthOrHeight": 0.25}],
   "children": [{"name": "Library"}, {"name": "Video"}, {"name": "Game"}, {"name": "Quiz"}, {"name": "Info"}]},
  {"name": "Main",
   "components": [{"type": "Main", "mCanvas": "/Canvas", "mUiScaler": "/Canvas", "mLibrary": "/Canvas/Library",
                   "mVideo": "/Canvas/Video", "mGame": "/Canvas/Game", "mQuiz": "/Canvas/Quiz",
                   "mInfoWindow": "/Canvas/Info", "mEffectsSource": "Effects", "mMusicSource": "Music",
                   "mClipStartEpisode": "sounds/start.wav"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]},
                {"name": "Music", "components": [{"type": "AudioSource"}]}]}]})";

// Loading is a method and not part of SetUp, because the tests need to choose the screen size, or
// change the scene, before anything starts.
class MainTest : public ::testing::Test {
protected:
  // The sound file, content folder and screen size are set first: the scene names the file, and
  // Main fits the scaler to the size it finds at the start.
  void Load(int aWidth = 1920, int aHeight = 1080) {
    mContent.Write("sounds/start.wav", test::SilentWav(1.0));
    mHarness.SetContentFolder(mContent.Path());
    mHarness.Service<platform::Device>().SetScreenSize(aWidth, aHeight);
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mMain = mHarness.Find("/Main")->GetComponent<app::Main>();
    ASSERT_NE(mMain, nullptr);
  }
  // Reads each root's own flag. The names come back in the fixed order of this list, not in the
  // order they were shown.
  std::vector<std::string> ActiveRoots() {
    std::vector<std::string> lActive;
    for (const char* lName : {"Library", "Video", "Game", "Quiz", "Info"}) {
      if (mHarness.Find(std::string("/Canvas/") + lName)->IsActiveSelf()) lActive.push_back(lName);
    }
    return lActive;
  }
  test::TempDir mContent;
  test::Harness mHarness;
  app::Main* mMain = nullptr;
};

// A screen size and the scaler weight expected for it.
struct ScreenCase {
  int mWidth;
  int mHeight;
  float mWeight;
};

class MainScaling : public MainTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MainScaling, MatchWeightFollowsTheWholeNumberAspectRatio) {
  Load(GetParam().mWidth, GetParam().mHeight);
  // No frame has run yet, so the weight must already be set when loading returns. Exact comparison
  // is fine, as 0 and 0.5 have exact float values.
  EXPECT_EQ(mHarness.Find("/Canvas")->GetComponent<platform::CanvasScaler>()->MatchWidthOrHeight(), GetParam().mWeight);
  EXPECT_EQ(mHarness.Service<platform::Device>().SleepTimeout(), platform::Device::kSleepNever);
  EXPECT_EQ(app::Main::Instance.Get(), mMain);
}

// The ratio is a whole-number division: 2000 / 1000 is 2 and gives 0.5, while 1999 / 1000 is 1 and
// gives 0. 2340 / 1080 is also 2, and the upright 1080 / 2340 is 0. A height of zero must give 0
// without dividing by it.
INSTANTIATE_TEST_SUITE_P(Screens, MainScaling,
                         ::testing::Values(ScreenCase{2000, 1000, 0.5f}, ScreenCase{1999, 1000, 0.0f},
                                           ScreenCase{2340, 1080, 0.5f}, ScreenCase{1920, 1080, 0.0f},
                                           ScreenCase{1080, 2340, 0.0f}, ScreenCase{1280, 0, 0.0f}));

// Repeats the steps of Load, because the scene text has to be changed before it is loaded.
TEST_F(MainTest, AResizedScreenIsFittedAgainByTheSameRule) {
  mHarness.SetContentFolder(mContent.Path());
  mContent.Write("sounds/start.wav", test::SilentWav(1.0));
  mHarness.Service<platform::Device>().SetScreenSize(1920, 1080);
  std::string lScene = kScene;
  const std::string lMain = R"("mClipStartEpisode": "sounds/start.wav"})";
  // Puts a second component right after Main's closing brace. The text searched for must match
  // kScene exactly: if it is not found, replace throws std::out_of_range.
  lScene.replace(lScene.find(lMain), lMain.size(), lMain + R"(, {"type": "FitOnResize"})");
  std::string lErrors;
  ASSERT_TRUE(mHarness.Load(lScene, &lErrors)) << lErrors;
  auto* lScaler = mHarness.Find("/Canvas")->GetComponent<platform::CanvasScaler>();
  mHarness.Step();
  EXPECT_EQ(lScaler->MatchWidthOrHeight(), 0.0f);
  // 1280 / 300 is 4, which shows that the weight stays 0.5 above a ratio of 2. The later sizes
  // check that it also goes back to 0.
  const ScreenCase lCases[] = {{2340, 1080, 0.5f}, {1280, 300, 0.5f}, {1280, 720, 0.0f}, {1080, 2340, 0.0f}};
  for (const ScreenCase& lCase : lCases) {
    mHarness.Service<platform::Device>().SetScreenSize(lCase.mWidth, lCase.mHeight);
    // A single frame after the change must be enough to fit the screen again.
    mHarness.Step();
    EXPECT_EQ(lScaler->MatchWidthOrHeight(), lCase.mWeight) << lCase.mWidth << "x" << lCase.mHeight;
  }
}

TEST_F(MainTest, ShowsOneScreenRootAndAnnouncesEverySwitch) {
  Load();
  std::vector<app::ApplicationState> lAnnounced;
  // Subscribed before the first frame, so that the opening switch to the library is recorded too.
  mMain->OnStateChanged.Subscribe([&](app::ApplicationState aState) { lAnnounced.push_back(aState); });
  mHarness.Step();  // the first frame shows the library
  EXPECT_EQ(ActiveRoots(), std::vector<std::string>{"Library"});
  mMain->ShowVideo();
  EXPECT_EQ(ActiveRoots(), std::vector<std::string>{"Video"});
  mMain->ShowGame();
  mMain->ShowQuiz();
  mMain->ShowInfo();
  EXPECT_EQ(ActiveRoots(), std::vector<std::string>{"Info"});
  mMain->ShowLibrary();
  mMain->ShowLibrary();  // again: announced again
  using S = app::ApplicationState;
  EXPECT_EQ(lAnnounced, (std::vector<S>{S::Library, S::Video, S::Game, S::Quiz, S::Info, S::Library, S::Library}));
  EXPECT_EQ(mMain->mState, S::Library);
}

TEST_F(MainTest, EffectsOverlapOnTheEffectsSourceAndMusicLoopsOnItsOwn) {
  Load();
  mHarness.Step();
  auto* lDevice = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  ASSERT_NE(lDevice, nullptr);
  auto* lEffects = mHarness.Find("/Main/Effects")->GetComponent<platform::AudioSource>();
  auto* lMusic = mHarness.Find("/Main/Music")->GetComponent<platform::AudioSource>();

  mMain->StopMusic();  // nothing playing: nothing happens
  EXPECT_TRUE(lDevice->Plays().empty());

  mMain->PlayEffect(mMain->mClipStartEpisode);
  mMain->PlayEffect(mMain->mClipStartEpisode);
  // No frame runs between the two calls, so a second effect that cut off the first would leave a
  // count of 1.
  EXPECT_EQ(lDevice->SoundingCount(), 2u) << "one-shots sound at the same time";
  EXPECT_FALSE(lMusic->IsPlaying());

  mMain->PlayMusic(mMain->mClipStartEpisode);
  // Fatal, because the lines below read the last and the first entry. The third play is the music,
  // after the two effects.
  ASSERT_EQ(lDevice->Plays().size(), 3u);
  const auto& lMusicPlay = lDevice->Plays().back();
  EXPECT_EQ(lMusicPlay.mSource.Get(), lMusic);
  EXPECT_TRUE(lMusicPlay.mLoop);
  EXPECT_EQ(lDevice->Plays()[0].mSource.Get(), lEffects);
  EXPECT_TRUE(lDevice->Plays()[0].mOneShot);

  // Three seconds is also three times the music clip's length, so it can still be playing only
  // because it loops. The count of 1 shows that both effects have ended.
  mHarness.StepSeconds(3.0);  // the 1 s effects are over; the music loops on
  EXPECT_TRUE(lMusic->IsPlaying());
  EXPECT_EQ(lDevice->SoundingCount(), 1u);
  mMain->StopMusic();
  EXPECT_FALSE(lMusic->IsPlaying());
}

TEST_F(MainTest, GoToWebsiteOpensTheWebsiteSetting) {
  Load();
  mMain->GoToWebsite();
  // The expected address comes from the settings, so changing it there does not break the test.
  // Comparing the whole list also shows that it was opened just once.
  const std::string& lWebsite = mHarness.Service<platform::Settings>().mWebsite;
  EXPECT_EQ(mHarness.Service<platform::Device>().OpenedUrls(), std::vector<std::string>{lWebsite});
}

}  // namespace
