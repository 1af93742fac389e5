// The lesson videos: the frames drawn from a storyboard, the frame tool as make-content runs it, and
// make-content itself (made once, made again only for a changed storyboard).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/Storyboard.h"
#include "lesson-frames/LessonFrames.h"
#include "platform/headless/AvVideoProbe.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using app::StoryboardPicture;
using tools::LessonFrames;

// Size is a share of the frame's height, so the default 0.25 is 180 of 720 pixels. Fields not set
// here keep the storyboard's defaults, and each test changes only the ones it is about.
StoryboardPicture Picture(float aX, float aY, float aSize = 0.25f) {
  StoryboardPicture lPicture;
  lPicture.mEmoji = "🐷";
  lPicture.mX = aX;
  lPicture.mY = aY;
  lPicture.mSize = aSize;
  return lPicture;
}

TEST(LessonFrames, PicturesPopInMoveEasedAndFadeAsTheSceneSays) {
  constexpr double kLength = 10.0;
  constexpr double kPop = LessonFrames::kPopSeconds;
  StoryboardPicture lStill = Picture(0.5, 0.5, 0.5);
  StoryboardPicture lMoving = Picture(0.2, 0.5);
  lMoving.mToX = 0.6f;
  lMoving.mToSize = 0.5f;
  StoryboardPicture lLate = Picture(0.5, 0.5);
  lLate.mAppear = 0.5f;
  StoryboardPicture lGoing = Picture(0.5, 0.5);
  lGoing.mDisappear = 0.5f;
  struct Case {
    const char* mName;
    // A reference, so the pictures must be declared before the table and outlive it.
    const StoryboardPicture& mPicture;
    double mSeconds;
    bool mShown;
    float mX, mY, mHeight, mAlpha;  // frame pixels from the top left
  };
  // The numbers follow from the frame of 1280 x 720. lStill is 0.5 * 720 = 360 high and starts at
  // 0.6 of that, 216. Easing is symmetric, so at 5 of 10 seconds lMoving is exactly half way: x is
  // 0.4 between 0.2 and 0.6, and the size 0.375 between 0.25 and 0.5. lLate and lGoing change over
  // at 0.5 * 10 = 5 seconds, a moment that counts as shown for the first and as gone for the
  // second.
  const std::vector<Case> lCases = {
      {"a picture starts small and unseen", lStill, 0.0, true, 640, 360, 0.6f * 360, 0.0f},
      {"and has popped in after the pop", lStill, kPop, true, 640, 360, 360, 1.0f},
      {"a still picture stays", lStill, 9.9, true, 640, 360, 360, 1.0f},
      {"half way through its time a picture is half way", lMoving, 5.0, true, 0.4f * 1280, 360, 0.375f * 720, 1.0f},
      {"and ends where it is sent", lMoving, 10.0, true, 0.6f * 1280, 360, 0.5f * 720, 1.0f},
      {"a picture that comes later is not there before", lLate, 4.9, false, 0, 0, 0, 0},
      {"and pops in when it comes", lLate, 5.0, true, 640, 360, 0.6f * 180, 0.0f},
      {"a picture that goes fades before it goes", lGoing, 5.0 - kPop / 2, true, 640, 360, 180, 0.5f},
      {"and is gone after", lGoing, 5.0, false, 0, 0, 0, 0},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    const tools::PictureState lState = LessonFrames::StateAt(lCase.mPicture, lCase.mSeconds, kLength);
    EXPECT_EQ(lState.mShown, lCase.mShown);
    // A hidden picture has no place worth comparing; its row holds zeros only to fill the fields.
    if (!lCase.mShown) continue;
    EXPECT_NEAR(lState.mX, lCase.mX, 0.5f);
    EXPECT_NEAR(lState.mY, lCase.mY, 0.5f);
    EXPECT_NEAR(lState.mHeight, lCase.mHeight, 0.5f);
    EXPECT_NEAR(lState.mAlpha, lCase.mAlpha, 0.01f);
  }
}

// A scene of a coin of 5 on the left, a note of 20 on the right and a piggy bank that comes later.
constexpr const char* kBoard = R"({"mEpisode": "E01", "mTitle": "What is money?", "mScenes": [
  {"mId": "coins", "mCaption": "A coin and a note", "mNarration": "Look: a coin and a note.", "mBackground": "#FFF4D6",
   "mPictures": [{"mCoin": 5, "mX": 0.25, "mY": 0.4, "mSize": 0.3, "mLabel": "5 coins"},
                 {"mNote": 20, "mX": 0.7, "mY": 0.4, "mSize": 0.3},
                 {"mEmoji": "🐷", "mX": 0.5, "mY": 0.75, "mSize": 0.2, "mAppear": 0.5}]}]})";

app::Storyboard Board(const test::TempDir& aDir) {
  app::Storyboard lBoard;
  std::vector<platform::SceneError> lErrors;
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_TRUE(app::Storyboard::Load(aDir.Write("E01.json", kBoard), "E01.json", lBoard, lErrors));
  return lBoard;
}

using Rgb = std::array<int, 3>;
// The place is given in shares of the frame from the top left and must stay below 1: 1.0 would
// give column 1280, one past the last. Alpha is dropped.
Rgb At(const platform::Picture& aPicture, double aX, double aY) {
  const auto lPixel = aPicture.At(static_cast<int>(aX * LessonFrames::kWidth), static_cast<int>(aY * LessonFrames::kHeight));
  return {lPixel[0], lPixel[1], lPixel[2]};
}
// Each channel may differ by the tolerance on its own; the differences are not added up.
bool Near(const Rgb& aA, const Rgb& aB, int aTolerance = 12) {
  for (std::size_t lIndex = 0; lIndex < 3; ++lIndex) {
    if (std::abs(aA[lIndex] - aB[lIndex]) > aTolerance) return false;
  }
  return true;
}

TEST(LessonFrames, DrawsTheBackgroundOurMoneyAndTheCaption) {
  test::TempDir lDir;
  const app::Storyboard lBoard = Board(lDir);
  LessonFrames lFrames(lBoard);
  ASSERT_TRUE(lFrames.IsValid());
  // At 1 second the coin and the note are in place, while the piggy bank waits for 0.5 * 10 = 5
  // seconds. The picture is copied because Frame returns a reference to one that later frames
  // overwrite.
  const platform::Picture lEarly = lFrames.Frame(0, 1.0, 10.0);
  ASSERT_EQ(lEarly.mWidth, 1280);
  ASSERT_EQ(lEarly.mHeight, 720);
  const Rgb kPaper{0xFF, 0xF4, 0xD6};
  EXPECT_TRUE(Near(At(lEarly, 0.95, 0.2), kPaper)) << "the scene's background";
  // The coin's gold face above its number; the note's body beside its number.
  const Rgb lFace = At(lEarly, 0.25, 0.4 - 0.3 * 0.3);
  // The coin is 216 pixels high and its face 0.76 of that, so the face reaches 82 pixels from the
  // centre. The point tested is 0.09 * 720 = 65 pixels above the centre, inside the face and clear
  // of the number. Gold is tested as much red and green with little blue.
  EXPECT_TRUE(lFace[0] > 200 && lFace[1] > 160 && lFace[2] < 120) << lFace[0] << " " << lFace[1] << " " << lFace[2];
  // The note: 0.3 of the frame high, twice as wide; its body inside the edge, above its number.
  EXPECT_TRUE(Near(At(lEarly, 0.56, 0.28), {0x3f, 0xa5, 0x7e})) << "a note of 20 is green";
  // The band covers the lowest 104 pixels, from 616 down, and this point is at 698. Its dark blue
  // is 0.88 opaque: red 29 over the paper's 255 comes to about 56, blue 87 over 214 to about 102,
  // hence the limits.
  const Rgb lBand = At(lEarly, 0.02, 0.97);
  EXPECT_TRUE(lBand[0] < 80 && lBand[2] > lBand[0]) << "the caption's band";
  EXPECT_TRUE(Near(At(lEarly, 0.5, 0.75), kPaper)) << "the piggy bank comes half way";
  const platform::Picture lLate = lFrames.Frame(0, 6.0, 10.0);
  EXPECT_FALSE(Near(At(lLate, 0.5, 0.75), kPaper)) << "and is there later";
}

// A std::string, so that the commands below can be joined with +.
std::string Tool() { return MT_LESSON_FRAMES; }

TEST(LessonFramesTool, WritesEveryFrameOfTheScenesRawForFfmpeg) {
  test::TempDir lDir;
  const auto lBoard = lDir.Write("E01.json", kBoard);
  const auto lFrames = lDir / "frames.rgba";
  // 0.75 s at 12 frames a second: 9 frames of 1280 x 720 RGBA.
  // Braces keep the tool's standard error out of the frames (RunCommand adds it to the output).
  const test::CommandResult lRun =
      test::RunCommand("{ " + Tool() + " " + lBoard.string() + " --durations 0.75 --fps 12 > " + lFrames.string() + "; }");
  ASSERT_EQ(lRun.mExit, 0) << lRun.mOutput;
  // The size must match to the byte, 33177600 here: a stray line on standard output would shift
  // every pixel after it.
  EXPECT_EQ(std::filesystem::file_size(lFrames), 9u * 1280u * 720u * 4u);

  // The board has one scene, so two durations are a mistake in the command line, answered with
  // exit 2. The frames go to /dev/null, which leaves only the message in mOutput.
  const test::CommandResult lCount = test::RunCommand("{ " + Tool() + " " + lBoard.string() + " --durations 1,2 > /dev/null; }");
  EXPECT_EQ(lCount.mExit, 2);
  EXPECT_NE(lCount.mOutput.find("2 durations for 1 scenes"), std::string::npos) << lCount.mOutput;

  // For this board of one scene the tool prints 1 and writes the words to 01.txt, ended by a
  // newline.
  const test::CommandResult lNarration = test::RunCommand(Tool() + " " + lBoard.string() + " --narration " + (lDir / "text").string());
  ASSERT_EQ(lNarration.mExit, 0) << lNarration.mOutput;
  EXPECT_EQ(lNarration.mOutput, "1\n");
  EXPECT_EQ(test::ReadFile(lDir / "text" / "01.txt"), "Look: a coin and a note.\n");
}

TEST(LessonFramesTool, RefusesABadStoryboardNamingTheFileAndThePath) {
  test::TempDir lDir;
  const auto lBoard = lDir.Write("E01.json", R"({"mEpisode": "E01", "mTitle": "T", "mScenes": [{"mId": "a", "mCaption": "C",
      "mNarration": "N", "mPictures": [{"mCoin": 3, "mX": 0.5, "mY": 0.5}, {"mCoin": 1, "mX": 0.5, "mY": 0.5}]}]})");
  // The path counts from 0, so it names the first picture of the first scene. A bad storyboard
  // exits with 1, unlike the 2 of a bad command line.
  const test::CommandResult lRun = test::RunCommand(Tool() + " " + lBoard.string() + " --check");
  EXPECT_EQ(lRun.mExit, 1);
  EXPECT_NE(lRun.mOutput.find(lBoard.string() + ": /mScenes/0/mPictures/0/mCoin: 3 is none of our coins"), std::string::npos)
      << lRun.mOutput;
}

// make-content in a content folder of its own: two episodes, one with a storyboard.
class MakeContent : public ::testing::Test {
protected:
  // E02 gets no storyboard on purpose: it shows what happens to an episode that has none.
  void SetUp() override {
    mRoot.Write("content/templates/library.json", R"({"components": [{"type": "Library", "mEpisodes": [
  {
    "mId": "E01",
    "mName": "What is money?"
  },
  {
    "mId": "E02",
    "mName": "What is on a banknote?"
  }]}]})");
    mRoot.Write("content/storyboards/E01.json", kBoard);
  }
  // The variables point the script at the test's own folder, so a run leaves the real content
  // alone. MT_SOURCE_DIR must be a string literal, since it is joined to its neighbours by
  // standing next to them. A failed run is recorded here, and its output is still returned for the
  // caller's messages.
  std::string Run() {
    const test::CommandResult lRun = test::RunCommand(
        "MT_CONTENT_ROOT=" + mRoot.Path().string() + " MT_CONTENT_SOUNDS=" + (mRoot / "sounds").string() +
        " MT_CONTENT_TEMP=" + mRoot.Path().string() + " MT_LESSON_FRAMES=" + Tool() + " MT_CONTENT_JOBS=2 " MT_SOURCE_DIR
        "/scripts/make-content " + (mRoot / "videos").string() + " 2>&1");
    EXPECT_EQ(lRun.mExit, 0) << lRun.mOutput;
    return lRun.mOutput;
  }
  // A video that can't be read fails the test here, and the length returned is then whatever lInfo
  // started with.
  double Seconds(const std::filesystem::path& aVideo) {
    platform::VideoInfo lInfo;
    std::string lError;
    EXPECT_TRUE(platform::ProbeVideoWithLibav(aVideo, lInfo, lError)) << lError;
    return lInfo.mLength;
  }

  test::TempDir mRoot;
};

TEST_F(MakeContent, MakesALessonOnceAndAgainOnlyWhenItsStoryboardChanges) {
  // The lesson lands beside the content, under content/videos, while the title card goes to the
  // folder named on the command line.
  const auto lLesson = mRoot / "content/videos/E01.mp4";
  const auto lCard = mRoot / "videos/E02.mp4";
  const std::string lFirst = Run();
  // The message names the lesson relative to the root, so the root and the slash after it (the +
  // 1) are cut off.
  EXPECT_NE(lFirst.find("made " + lLesson.string().substr(mRoot.Path().string().size() + 1)), std::string::npos) << lFirst;
  ASSERT_TRUE(std::filesystem::is_regular_file(lLesson) && std::filesystem::is_regular_file(lCard)) << lFirst;
  // Six words spoken, and the pause around them.
  const double lSpoken = Seconds(lLesson);
  EXPECT_GT(lSpoken, 2.0);
  EXPECT_LT(lSpoken, 6.0);
  EXPECT_NEAR(Seconds(lCard), 10.0, 0.2) << "an episode without a storyboard keeps its title card";

  // Relies on the script saying "made" for whatever it makes, as the first run has just shown.
  EXPECT_EQ(Run().find("made"), std::string::npos) << "a second run makes nothing";

  // Taken before the storyboard changes, so that a card written again by the third run would show
  // in its time.
  const auto lCardTime = std::filesystem::last_write_time(lCard);
  std::string lBoard = kBoard;
  // 24 is the length of "Look: a coin and a note." The caption has no "Look:", so the first match
  // is the narration. The new text adds eleven words, which must lengthen the lesson by more than
  // two seconds.
  lBoard.replace(lBoard.find("Look: a coin and a note."), 24, "Look: a coin and a note. A coin is round, and a note is made of paper.");
  mRoot.Write("content/storyboards/E01.json", lBoard);
  const std::string lThird = Run();
  EXPECT_NE(lThird.find("E01.mp4"), std::string::npos) << lThird;
  EXPECT_EQ(lThird.find("E02.mp4"), std::string::npos) << lThird;
  EXPECT_GT(Seconds(lLesson), lSpoken + 2.0) << "a longer narration, a longer scene";
  EXPECT_EQ(std::filesystem::last_write_time(lCard), lCardTime);
}

}  // namespace
