// The back key on the app's own main scene: back to the library from every other screen through its
// home control (with its sound), nothing on the library itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/SceneLoader.h"
#include "quiz/Quiz.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

using app::ApplicationState;
using platform::Key;

// Presses the back key on the app's main scene and checks the state, windows, sound and
// announcements that follow. The fixture loads the scene into a temporary data folder and records
// each state the main component announces. Tests bring up a screen or window, press the key, step
// a frame or more, and compare what was recorded. Clicks are counted over the whole run, so a test
// takes the count before the key and looks at the difference.
class BackKeyTest : public ::testing::Test {
protected:
  void SetUp() override {
    mHarness.Service<platform::Device>().SetPersistentDataPath(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.LoadSceneFile("main", &lErrors)) << lErrors;
    ASSERT_TRUE(app::Main::Instance);
    mMain = app::Main::Instance.Get();
    // Recording the states in order, and not just the last one, lets a test tell a single return
    // to the library from a repeated one or from none.
    mMain->OnStateChanged.Subscribe([this](ApplicationState aState) { mAnnounced.push_back(aState); });
  }

  // Shows aState the way the screens' controls do.
  void Show(ApplicationState aState) {
    switch (aState) {
      case ApplicationState::Library: mMain->ShowLibrary(); break;
      case ApplicationState::Video: mMain->ShowVideo(); break;
      case ApplicationState::Game: mMain->ShowGame(); break;
      case ApplicationState::Quiz: mMain->ShowQuiz(); break;
      case ApplicationState::Info: mMain->ShowInfo(); break;
    }
    // The frame lets the new screen settle, and clearing afterwards drops the announcement of
    // getting there, so that only what the key causes is left.
    mHarness.Step();
    mAnnounced.clear();
  }

  int Clicks() {
    const auto& lPlays = platform::HeadlessAudioDevice::Of(mHarness.Engine())->Plays();
    return static_cast<int>(std::count_if(lPlays.begin(), lPlays.end(), [](const auto& aPlay) {
      // The clip is tested first because the file name is read through it; a play without one does
      // not count.
      return aPlay.mClip && aPlay.mClip->FileName() == "sounds/click.wav";
    }));
  }

  test::TempDir mData;
  test::Harness mHarness;
  app::Main* mMain = nullptr;
  std::vector<ApplicationState> mAnnounced;
};

TEST_F(BackKeyTest, FromEveryOtherScreenTheBackKeyLeadsToTheLibraryOnce) {
  using S = ApplicationState;
  struct Case {
    S mFrom;
    std::vector<S> mAnnounced;
  };
  // The library itself is the last case: it expects no announcement and no click, while the checks
  // on the final state stay the same for all five.
  const Case lCases[] = {{S::Video, {S::Library}}, {S::Game, {S::Library}}, {S::Quiz, {S::Library}}, {S::Info, {S::Library}},
                         {S::Library, {}}};
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(EnumNamesOf(lCase.mFrom)[static_cast<std::size_t>(lCase.mFrom)]);
    Show(lCase.mFrom);
    const int lClicks = Clicks();
    mHarness.Service<platform::Input>().PressKey(Key::Back);
    mHarness.Step(3);  // held: it counts in the frame it went down only
    EXPECT_EQ(mAnnounced, lCase.mAnnounced);
    EXPECT_EQ(Clicks() - lClicks, lCase.mAnnounced.empty() ? 0 : 1) << "the sound of the home control";
    EXPECT_EQ(mMain->mState, S::Library);
    EXPECT_TRUE(mHarness.Find("/Canvas/Library")->IsActiveInHierarchy());
    EXPECT_FALSE(mHarness.Find("/Canvas/InfoWindow")->IsActiveInHierarchy());
    // The key has to come up, with a frame to notice it, or the press in the next pass would not
    // count as a new one.
    mHarness.Service<platform::Input>().ReleaseKey(Key::Back);
    mHarness.Step();
  }
}

TEST_F(BackKeyTest, AnInformationWindowOpenOverTheLibraryIsClosed) {
  // The window is opened directly and not through ShowInfo, so the state is still Library. The key
  // must look at the window too and not only at the state.
  mHarness.Find("/Canvas/InfoWindow")->SetActive(true);
  mHarness.Service<platform::Input>().PressKey(Key::Back);
  mHarness.Step();
  EXPECT_FALSE(mHarness.Find("/Canvas/InfoWindow")->IsActiveInHierarchy());
  EXPECT_EQ(mAnnounced, std::vector<ApplicationState>{ApplicationState::Library});
}

TEST_F(BackKeyTest, TheNoSpaceWindowOverTheLibraryIsClosedAsItsOkDoes) {
  mHarness.Find("/Canvas/Library/NoSpaceWindow")->SetActive(true);
  const int lClicks = Clicks();
  mHarness.Service<platform::Input>().PressKey(Key::Back);
  mHarness.Step();
  // Closing this window clicks once, although the library stays the current screen before and
  // after.
  EXPECT_FALSE(mHarness.Find("/Canvas/Library/NoSpaceWindow")->IsActiveInHierarchy());
  EXPECT_EQ(Clicks() - lClicks, 1);
  EXPECT_EQ(mMain->mState, ApplicationState::Library);
}

TEST_F(BackKeyTest, LeavingAQuizUnderWayStopsItsMusicAsItsHomeControlDoes) {
  Show(ApplicationState::Quiz);
  app::Quiz::Instance->StartQuiz();
  mHarness.Step();
  // Makes sure the music really plays first; otherwise the final check would pass without the key
  // having stopped anything.
  ASSERT_TRUE(mMain->mMusicSource && mMain->mMusicSource->IsPlaying());
  mHarness.Service<platform::Input>().PressKey(Key::Back);
  mHarness.Step();
  EXPECT_EQ(mMain->mState, ApplicationState::Library);
  EXPECT_FALSE(mMain->mMusicSource->IsPlaying());
}

TEST_F(BackKeyTest, OtherKeysAndTouchesDoNotGoBack) {
  // Starts from the video screen because a wrong reaction would go unseen on the library, where
  // the back key changes nothing.
  Show(ApplicationState::Video);
  mHarness.Service<platform::Input>().PressKey(Key::F3);
  mHarness.Service<platform::Input>().PressTouch(0, {10.0f, 10.0f});
  mHarness.Step(2);
  EXPECT_EQ(mMain->mState, ApplicationState::Video);
  EXPECT_TRUE(mAnnounced.empty());
}

}  // namespace
