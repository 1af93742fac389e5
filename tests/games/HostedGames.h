#pragma once

// Games of one's own under the host of the app's shape: the four panels, Main with its effects and
// music sources, on a 1280 x 720 screen without scaling (positions are screen pixels, the centre is
// (640, 360)).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "games/framework/Game.h"
#include "games/framework/GameLogic.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/RectTransform.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace test {

// aGames: the JSON objects under /Canvas/Game/Screen/Games, comma-separated; aNames: their names, as
// the host's mGames.
inline std::string HostedGamesScene(const std::string& aGames, const std::vector<std::string>& aNames) {
  std::string lList;
  for (const auto& lName : aNames) lList += std::string(lList.empty() ? "" : ", ") + "\"Screen/Games/" + lName + "\"";
  return R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Library"}, {"name": "Quiz"},
    {"name": "Game", "components": [{"type": "RectTransform"}, {"type": "Game", "mGames": [)" +
         lList + R"(], "mInfoRoot": "Screen/Info", "mIngameInfoRoot": "Screen/Ingame", "mGameCompletedRoot": "Screen/Completed",
        "mGameOverRoot": "Screen/Over"}],
     "children": [{"name": "Screen", "components": [{"type": "RectTransform"}], "children": [
       {"name": "Games", "components": [{"type": "RectTransform"}], "children": [)" +
         aGames + R"(]},
       {"name": "Info"}, {"name": "Ingame"}, {"name": "Completed"}, {"name": "Over"}]}]}]},
  {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mGame": "/Canvas/Game/Screen",
      "mQuiz": "/Canvas/Quiz", "mEffectsSource": "Effects", "mMusicSource": "Music"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}, {"name": "Music", "components": [{"type": "AudioSource"}]}]}]})";
}

inline std::shared_ptr<platform::AudioClip> TestClip(const std::string& aName) { return platform::AudioClip::Make(aName, 1000, 1, 500); }

class HostedGames : public ::testing::Test {
protected:
  // Loads the scene and runs its first frame; false with the errors when it does not load.
  ::testing::AssertionResult LoadGames(const std::string& aGames, const std::vector<std::string>& aNames) {
    mHarness.Service<platform::Device>().SetScreenSize(1280, 720);
    std::string lErrors;
    if (!mHarness.Load(HostedGamesScene(aGames, aNames), &lErrors)) return ::testing::AssertionFailure() << lErrors;
    mHost = mHarness.Find("/Canvas/Game")->GetComponent<app::Game>();
    mHost->mClipWin = mHostWin;
    mHost->mClipLose = mHostLose;
    mHarness.Step();
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
    return ::testing::AssertionSuccess();
  }
  platform::SceneObject* Object(const std::string& aPath) { return mHarness.Find("/Canvas/Game/Screen/" + aPath); }
  template <typename T>
  T* GameOf(const std::string& aName) {
    return Object("Games/" + aName)->GetComponent<T>();
  }
  bool Shown(const std::string& aPath) { return Object(aPath)->IsActiveSelf(); }
  // Loads a game and enters the game screen, as starting an episode and the end of its video do.
  void Enter(const std::string& aName) {
    mHost->Load("How to play", Object("Games/" + aName));
    app::Main::Instance->ShowGame();
  }
  void EnterAndStart(const std::string& aName) {
    Enter(aName);
    mHost->StartGame();
    mAudio->ClearPlays();
  }
  platform::Vector2 Centre(const std::string& aPath) { return ScreenCenter(mHarness, "/Canvas/Game/Screen/" + aPath); }
  platform::Vector2 Where(const std::string& aPath) {
    const platform::Vector3 lPosition = platform::RectTransform::Of(*Object(aPath)).Position();
    return {lPosition.x, lPosition.y};
  }
  // One-shot effects played since the last ClearPlays, by clip.
  std::vector<std::shared_ptr<platform::AudioClip>> Effects() const {
    std::vector<std::shared_ptr<platform::AudioClip>> lClips;
    for (const auto& lPlay : mAudio->Plays()) {
      if (lPlay.mOneShot) lClips.push_back(lPlay.mClip);
    }
    return lClips;
  }

  Harness mHarness;
  app::Game* mHost = nullptr;
  platform::HeadlessAudioDevice* mAudio = nullptr;
  std::shared_ptr<platform::AudioClip> mHostWin = TestClip("host win");
  std::shared_ptr<platform::AudioClip> mHostLose = TestClip("host lose");
  std::shared_ptr<platform::AudioClip> mGood = TestClip("good");
  std::shared_ptr<platform::AudioClip> mBad = TestClip("bad");
};

}  // namespace test
