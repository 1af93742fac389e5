/*
 * Builds a small scene and the GameScene fixture that tests of the game host derive from. SetUp
 * loads the JSON scene into a harness, looks up the shell, the host, the two games and the audio
 * sources, gives them clips and questions made in code, and runs one frame. A test then usually
 * calls Enter or EnterAndStart, acts on the host or a game, and reads the panels through Shown and
 * TextOf and the sounds through Effects. The component pointers belong to the loaded scene, so
 * they are usable only after SetUp and while the harness lives.
 */
#pragma once

// A game screen in the shape of the app's: the host with its four panels, a plain timed game and an
// in-game quiz, under a shell whose state switches show and hide the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "games/Game15.h"
#include "games/framework/Game.h"
#include "games/framework/GameLogic.h"
#include "platform/device/Trace.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Text.h"
#include "quiz/QuizAnswer.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace test {

// Paths in the components are relative to their own object, or start at the scene root when they
// begin with a slash: "Screen/Games/Timer" on the host is /Canvas/Game/Screen/Games/Timer. Nothing
// here is marked inactive, so panels and games start switched on. Stranger is a game that mGames
// does not list, for the test of a refused load.
inline constexpr const char* kGameScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
    {"name": "Library"},
    {"name": "Quiz"},
    {"name": "Game", "components": [{"type": "Game", "mGames": ["Screen/Games/Timer", "Screen/Games/Quiz"],
        "mInfoRoot": "Screen/Info", "mTextInfo": "Screen/Info/Text", "mIngameInfoRoot": "Screen/Ingame",
        "mTextInGameInfo": "Screen/Ingame/Text", "mGameCompletedRoot": "Screen/Completed", "mGameOverRoot": "Screen/Over"}],
     "children": [{"name": "Screen", "children": [
       {"name": "Info", "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
       {"name": "Ingame", "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
       {"name": "Completed"}, {"name": "Over"},
       {"name": "Games", "children": [
         {"name": "Timer", "components": [{"type": "GameLogic", "mHasTimelimit": true, "mTimeLimit": 60,
             "mTextTimeLeft": "Time", "mSourceTicking": "Ticking"}],
          "children": [{"name": "Time", "components": [{"type": "Text"}]}, {"name": "Ticking", "components": [{"type": "AudioSource"}]}]},
         {"name": "Quiz", "components": [{"type": "Game15", "mTextQuestion": "Question", "mAnswers": ["A0", "A1", "A2"]}],
          "children": [{"name": "Question", "components": [{"type": "Text"}]},
            {"name": "A0", "components": [{"type": "Button"}, {"type": "QuizAnswer", "mAnswerCorrect": "Right",
               "mAnswerIncorrect": "Wrong", "mAnswerInactive": "Grey", "mTextAnswer": "Text", "mButton": "."}],
             "children": [{"name": "Right"}, {"name": "Wrong"}, {"name": "Grey"}, {"name": "Text", "components": [{"type": "Text"}]}]},
            {"name": "A1", "components": [{"type": "Button"}, {"type": "QuizAnswer", "mAnswerCorrect": "Right",
               "mAnswerIncorrect": "Wrong", "mAnswerInactive": "Grey", "mTextAnswer": "Text", "mButton": "."}],
             "children": [{"name": "Right"}, {"name": "Wrong"}, {"name": "Grey"}, {"name": "Text", "components": [{"type": "Text"}]}]},
            {"name": "A2", "components": [{"type": "Button"}, {"type": "QuizAnswer", "mAnswerCorrect": "Right",
               "mAnswerIncorrect": "Wrong", "mAnswerInactive": "Grey", "mTextAnswer": "Text", "mButton": "."}],
             "children": [{"name": "Right"}, {"name": "Wrong"}, {"name": "Grey"}, {"name": "Text", "components": [{"type": "Text"}]}]}]}]}]}]}]},
  {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mGame": "/Canvas/Game/Screen",
      "mQuiz": "/Canvas/Quiz", "mEffectsSource": "Effects", "mMusicSource": "Music"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}, {"name": "Music", "components": [{"type": "AudioSource"}]}]},
  {"name": "Stranger", "components": [{"type": "GameLogic"}]}]})";

// A clip of aSeconds made in code.
inline std::shared_ptr<platform::AudioClip> Clip(const std::string& aName, double aSeconds = 1.0) {
  // At 1000 samples a second on one channel, the length is the seconds times 1000: 30.0 gives
  // 30000. The cast drops any fraction.
  return platform::AudioClip::Make(aName, 1000, 1, static_cast<std::int64_t>(aSeconds * 1000));
}

// Questions "Q1".."Qn" whose right answer is the second one.
inline std::vector<app::QuestionData> Questions(int aCount) {
  std::vector<app::QuestionData> lQuestions;
  for (int lIndex = 1; lIndex <= aCount; ++lIndex) {
    app::QuestionData lQuestion;
    lQuestion.mQuestion = "Q" + std::to_string(lIndex);
    lQuestion.mAnswer1 = "wrong " + std::to_string(lIndex);
    lQuestion.mAnswer2 = "right " + std::to_string(lIndex);
    lQuestion.mAnswer3 = "other " + std::to_string(lIndex);
    // The ID counts from zero, so 1 means mAnswer2; kRight below relies on this.
    lQuestion.mValidAnswerID = 1;
    lQuestions.push_back(lQuestion);
  }
  return lQuestions;
}

class GameScene : public ::testing::Test {
protected:
  static constexpr int kRight = 1;
  // Any index other than mValidAnswerID would do; 0 picks the "wrong n" text.
  static constexpr int kWrong = 0;

  void SetUp() override {
    std::string lErrors;
    // A failed assertion leaves SetUp at once and gtest then skips the test body, so no test runs
    // with the pointers below still null.
    ASSERT_TRUE(mHarness.Load(kGameScene, &lErrors)) << lErrors;
    mMain = mHarness.Find("/Main")->GetComponent<app::Main>();
    mHost = mHarness.Find("/Canvas/Game")->GetComponent<app::Game>();
    mTimer = Object("Games/Timer")->GetComponent<app::GameLogic>();
    mQuiz = Object("Games/Quiz")->GetComponent<app::Game15>();
    mTicking = Object("Games/Timer/Ticking")->GetComponent<platform::AudioSource>();
    mMusic = mHarness.Find("/Main/Music")->GetComponent<platform::AudioSource>();
    // The scene names no clips or questions, so they are set here, before the first frame runs.
    mTicking->mClip = Clip("tick");
    mHost->mClipWin = mHostWin;
    mHost->mClipLose = mHostLose;
    mQuiz->mClipGoodAnswer = mGood;
    mQuiz->mClipBadAnswer = mBad;
    mQuiz->mQuestions = Questions(6);
    mHarness.Step();  // first frame: the library is shown, the host subscribes and switches every game off
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  }
  // The trace is shared by the whole process; closing it here keeps a test that stopped early from
  // recording into the next one.
  void TearDown() override { platform::Trace::Close(); }

  platform::SceneObject* Object(const std::string& aPath) { return mHarness.Find("/Canvas/Game/Screen/" + aPath); }
  // Asks for the object's own switch only, so a panel can count as shown while the screen around
  // it is hidden. That lets tests check panels after leaving the screen.
  bool Shown(const std::string& aPath) { return Object(aPath)->IsActiveSelf(); }
  std::string TextOf(const std::string& aPath) { return Object(aPath)->GetComponent<platform::Text>()->GetText(); }
  app::QuizAnswer& Answer(int aIndex) { return *mQuiz->mAnswers[static_cast<std::size_t>(aIndex)]; }

  // Loads a game and enters the game screen, as starting an episode and the end of its video do.
  void Enter(const std::string& aGame, const std::string& aDescription = "How to play") {
    // Loading comes before the switch, because entering the screen resets the game that is loaded
    // at that moment.
    mHost->Load(aDescription, Object("Games/" + aGame));
    mMain->ShowGame();
  }
  void EnterAndStart(const std::string& aGame) {
    Enter(aGame);
    mHost->StartGame();
  }
  // One-shot effects played since the last ClearPlays, by clip.
  std::vector<std::shared_ptr<platform::AudioClip>> Effects() const {
    std::vector<std::shared_ptr<platform::AudioClip>> lClips;
    for (const auto& lPlay : mAudio->Plays()) {
      // Plays that are not one-shots are left out. The clips are returned as pointers, so
      // comparing lists compares the very clip objects, not their names.
      if (lPlay.mOneShot) lClips.push_back(lPlay.mClip);
    }
    return lClips;
  }
  std::string ReadTrace(const std::filesystem::path& aFile) {
    // Closed first so that the file is complete when read; events after this call are no longer
    // recorded in it.
    platform::Trace::Close();
    std::ifstream lIn(aFile);
    return std::string(std::istreambuf_iterator<char>(lIn), {});
  }

  Harness mHarness;
  app::Main* mMain = nullptr;
  app::Game* mHost = nullptr;
  app::GameLogic* mTimer = nullptr;
  app::Game15* mQuiz = nullptr;
  platform::AudioSource* mTicking = nullptr;
  platform::AudioSource* mMusic = nullptr;
  platform::HeadlessAudioDevice* mAudio = nullptr;
  // Each clip is an object of its own, so a test can tell the host's sounds from a game's by
  // pointer.
  std::shared_ptr<platform::AudioClip> mHostWin = Clip("host win");
  std::shared_ptr<platform::AudioClip> mHostLose = Clip("host lose");
  std::shared_ptr<platform::AudioClip> mGood = Clip("good");
  std::shared_ptr<platform::AudioClip> mBad = Clip("bad");
};

}  // namespace test
