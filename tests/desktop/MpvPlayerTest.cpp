// Videos through libmpv, on files the test makes with ffmpeg, with mpv's null audio output.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "DesktopSupport.h"
#include "platform/desktop/MpvPlayer.h"
#include "platform/media/RenderTexture.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"

namespace {

using desktoptest::PollUntil;
using platform::MpvPlayer;

// One colour all over, so that a picture's pixels are known, and a sound track as an episode has.
test::Video Clip(double aSeconds, int aRate, const char* aColour) {
  // At 160 × 120 the middle pixel is column 80 of row 60; the tests that read pixels have these
  // numbers written in.
  return {.mSeconds = aSeconds, .mRate = aRate, .mWidth = 160, .mHeight = 120, .mColour = aColour, .mSound = true};
}

// Counts, not flags, so that a test can tell a notification given once from one given twice.
struct Notifications {
  int mPrepared = 0, mFrames = 0, mEnds = 0, mSeeks = 0;
  std::vector<std::string> mErrors;

  // The callbacks hold this object's address, so it has to stay in place while the player reports
  // to it. Assigning a new value to it clears the counts and keeps the address.
  void Attach(MpvPlayer& aPlayer) {
    aPlayer.mOnPrepared = [this] { ++mPrepared; };
    aPlayer.mOnFrameReady = [this] { ++mFrames; };
    aPlayer.mOnEndReached = [this] { ++mEnds; };
    aPlayer.mOnSeekCompleted = [this] { ++mSeeks; };
    aPlayer.mOnError = [this](const std::string& aText) { mErrors.push_back(aText); };
  }
};

class MpvPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::Log::ClearCapture();
    mClip = mDir / "clip.mp4";
    ASSERT_TRUE(test::MakeVideo(mClip, Clip(2.0, 25, "red")));
    mNotes.Attach(mPlayer);
  }

  // Update runs before each check, so aDone sees the state the latest Update left. It gives up
  // after PollUntil's default of 5000 ms and returns false.
  bool Pump(const std::function<bool()>& aDone) {
    return PollUntil(aDone, [this] { mPlayer.Update(); });
  }

  test::TempDir mDir;
  std::filesystem::path mClip;
  MpvPlayer mPlayer{MpvPlayer::Options{false}};
  Notifications mNotes;
};

TEST_F(MpvPlayerTest, PreparesWithTheClipsMetadataAndItsFirstPicture) {
  ASSERT_TRUE(mPlayer.IsAvailable());
  mPlayer.Prepare(mClip.string());
  // Prepare only starts the work: the player is not prepared until updates have run.
  EXPECT_FALSE(mPlayer.IsPrepared());
  // Waits for the picture as well as the metadata, because the pixel checks below need both.
  ASSERT_TRUE(Pump([&] { return mPlayer.IsPrepared() && mPlayer.FrameSerial() > 0; }));
  EXPECT_EQ(mNotes.mPrepared, 1);
  EXPECT_FALSE(mPlayer.IsPlaying());
  EXPECT_DOUBLE_EQ(mPlayer.FrameRate(), 25.0);
  EXPECT_NEAR(mPlayer.Length(), 2.0, 0.05);
  // 2.0 s at 25 a second are 50 frames, with indexes 0 to 49.
  EXPECT_EQ(mPlayer.FrameCount(), 50);
  EXPECT_EQ(mPlayer.FrameIndex(), 0);
  ASSERT_EQ(mPlayer.Width(), 160);
  ASSERT_EQ(mPlayer.Height(), 120);
  // Rows and the buffer itself start on 64-byte boundaries. A row may therefore be longer than its
  // pixels, and a pixel's address has to be worked out with Stride, not with Width times 4.
  EXPECT_EQ(mPlayer.Stride() % 64, 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mPlayer.Pixels()) % 64, 0u);
  // A red picture, opaque, in RGBA byte order.
  const std::uint8_t* lCentre = mPlayer.Pixels() + 60 * mPlayer.Stride() + 80 * 4;
  // The bounds are wide because a colour that went through video encoding need not come back
  // exactly.
  EXPECT_GT(lCentre[0], 200);
  EXPECT_LT(lCentre[1], 60);
  EXPECT_LT(lCentre[2], 60);
  EXPECT_EQ(lCentre[3], 255);
  EXPECT_TRUE(mNotes.mErrors.empty());
}

// A downloaded file is played as the media it is, and only as that: a playlist (or any file that
// names others) under a video's name opens nothing it names.
TEST_F(MpvPlayerTest, AFileThatNamesOtherFilesOpensNoneOfThem) {
  const std::filesystem::path lPlaylist = mDir / "E05.mp4";
  {
    // The inner block closes the stream, so the playlist is fully written before the player opens
    // it.
    std::ofstream lOut(lPlaylist);
    lOut << "#EXTM3U\n#EXTINF:2,clip\n" << mClip.string() << "\n";
  }
  mPlayer.Prepare(lPlaylist.string());
  // Either outcome ends the wait, so a clip wrongly opened fails at once and not after the
  // timeout. The checks below judge which one it was.
  Pump([&] { return mPlayer.IsPrepared() || !mNotes.mErrors.empty(); });
  EXPECT_FALSE(mPlayer.IsPrepared()) << "the clip it names was opened";
  EXPECT_FALSE(mNotes.mErrors.empty());
}

TEST_F(MpvPlayerTest, PlaysSeeksAndNotifiesTheEndOnce) {
  mPlayer.Prepare(mClip.string());
  mPlayer.Play();  // before it is prepared: starts once it is
  ASSERT_TRUE(Pump([&] { return mPlayer.FrameIndex() >= 3; }));
  EXPECT_EQ(mNotes.mPrepared, 1);
  EXPECT_TRUE(mPlayer.IsPlaying());
  const std::int64_t lEarly = mPlayer.FrameIndex();
  ASSERT_TRUE(Pump([&] { return mPlayer.FrameIndex() > lEarly; }));
  EXPECT_GT(mNotes.mFrames, 3);

  mPlayer.Seek(1.5);
  EXPECT_TRUE(mPlayer.IsSeeking());
  // The position is the target at once, while the seek is still under way.
  EXPECT_DOUBLE_EQ(mPlayer.Position(), 1.5);
  ASSERT_TRUE(Pump([&] { return mNotes.mSeeks == 1; }));
  EXPECT_FALSE(mPlayer.IsSeeking());
  // 1.5 s × 25 is 37.5, so the picture shown at that time is frame 37, which lasts from 1.48 to
  // 1.52 s.
  EXPECT_GE(mPlayer.FrameIndex(), 37);
  EXPECT_NEAR(mPlayer.Position(), 1.5, 0.1);

  ASSERT_TRUE(Pump([&] { return mNotes.mEnds > 0; }));
  EXPECT_FALSE(mPlayer.IsPlaying());
  EXPECT_NEAR(mPlayer.Position(), 2.0, 0.05);
  // The position stands at the clip's length, but the index stays on the last of the 50 frames.
  EXPECT_EQ(mPlayer.FrameIndex(), 49);
  EXPECT_EQ(mPlayer.FrameCount(), 50);
  // More updates give a repeated notification the chance to show itself.
  for (int lFrame = 0; lFrame < 20; ++lFrame) mPlayer.Update();
  EXPECT_EQ(mNotes.mEnds, 1);
  EXPECT_EQ(mNotes.mSeeks, 1);
  // It stops there: still prepared, on its last picture.
  EXPECT_TRUE(mPlayer.IsPrepared());
  EXPECT_NE(mPlayer.Pixels(), nullptr);

  // Played again: from the beginning, without a seek to tell; seeking near the end, it ends again.
  mPlayer.Play();
  EXPECT_TRUE(mPlayer.IsPlaying());
  // The upper bound matters: the old picture has index 49, so a test for 1 or more alone would
  // hold before the replay had begun.
  ASSERT_TRUE(Pump([&] { return mPlayer.FrameIndex() >= 1 && mPlayer.FrameIndex() < 20; }));
  EXPECT_EQ(mNotes.mSeeks, 1);
  mPlayer.Seek(1.8);
  ASSERT_TRUE(Pump([&] { return mNotes.mEnds == 2; }));
  EXPECT_EQ(mNotes.mSeeks, 2);
  EXPECT_TRUE(mNotes.mErrors.empty());
}

TEST_F(MpvPlayerTest, ALoopingVideoNotifiesTheEndEachTimeRoundAndPlaysOn) {
  const auto lShort = mDir / "short.mp4";
  ASSERT_TRUE(test::MakeVideo(lShort, Clip(0.4, 10, "green")));
  mPlayer.SetLooping(true);
  mPlayer.Prepare(lShort.string());
  mPlayer.Play();
  ASSERT_TRUE(Pump([&] { return mNotes.mEnds == 2; }));
  EXPECT_TRUE(mPlayer.IsPlaying());
  // Two rounds have ended, yet the position is below the clip's length: it starts over with each
  // round and does not add up.
  EXPECT_LT(mPlayer.Position(), 0.4);
  // Going back to the start of a loop is not reported as a seek.
  EXPECT_EQ(mNotes.mSeeks, 0);
  EXPECT_TRUE(mNotes.mErrors.empty());
}

TEST_F(MpvPlayerTest, PausesAndPlaysOnFromThere) {
  mPlayer.Prepare(mClip.string());
  mPlayer.Play();
  ASSERT_TRUE(Pump([&] { return mPlayer.FrameIndex() >= 2; }));
  mPlayer.Pause();
  EXPECT_FALSE(mPlayer.IsPlaying());
  // Frames already on their way may still arrive (at 25 a second, 40 ms apart); then the picture holds.
  auto lLastChange = std::chrono::steady_clock::now();
  std::uint64_t lLastSerial = mPlayer.FrameSerial();
  // Waits until no new picture has come for 150 ms, more than three frame periods. Each new serial
  // starts that span again, so late frames cannot be mistaken for playing on.
  ASSERT_TRUE(PollUntil(
      [&] {
        if (mPlayer.FrameSerial() != lLastSerial) {
          lLastSerial = mPlayer.FrameSerial();
          lLastChange = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - lLastChange > std::chrono::milliseconds(150);
      },
      [&] { mPlayer.Update(); }));
  const std::int64_t lPaused = mPlayer.FrameIndex();
  const std::uint64_t lSerial = mPlayer.FrameSerial();
  // Here the timeout is the success: 300 ms would hold seven frames of a playing clip, and none
  // may come.
  EXPECT_FALSE(PollUntil([&] { return mPlayer.FrameSerial() != lSerial; }, [&] { mPlayer.Update(); },
                         std::chrono::milliseconds(300)));
  EXPECT_EQ(mPlayer.FrameIndex(), lPaused);
  mPlayer.Play();
  ASSERT_TRUE(Pump([&] { return mPlayer.FrameIndex() > lPaused; }));
}

TEST_F(MpvPlayerTest, StopDropsThePictureAndPlayStartsAgainFromTheBeginning) {
  mPlayer.Prepare(mClip.string());
  mPlayer.Play();
  ASSERT_TRUE(Pump([&] { return mPlayer.FrameIndex() >= 5; }));
  mPlayer.Stop();
  EXPECT_FALSE(mPlayer.IsPrepared());
  EXPECT_FALSE(mPlayer.IsPlaying());
  EXPECT_EQ(mPlayer.Pixels(), nullptr);
  EXPECT_DOUBLE_EQ(mPlayer.Position(), 0.0);
  for (int lFrame = 0; lFrame < 20; ++lFrame) mPlayer.Update();
  // Stopping is not reaching the end, even after further updates.
  EXPECT_EQ(mNotes.mEnds, 0);
  mPlayer.Play();
  // The file is prepared a second time, hence the count of 2; the first one dates from before
  // Stop.
  ASSERT_TRUE(Pump([&] { return mNotes.mPrepared == 2 && mPlayer.FrameSerial() > 0 && mPlayer.Pixels() != nullptr; }));
  EXPECT_LT(mPlayer.Position(), 1.0);
  EXPECT_TRUE(mNotes.mErrors.empty());
}

TEST_F(MpvPlayerTest, AnUnreadableFileRaisesTheErrorAndIsNeverPrepared) {
  struct Case {
    const char* mName;
    std::string mPath;
  };
  const Case lCases[] = {
      {"missing", (mDir / "missing.mp4").string()},
      {"not a video", mDir.Write("text.mp4", "this is not a video").string()},
      // Only local files: a stream address is taken as a file name.
      {"an mpv protocol", "lavfi://testsrc"},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    // The player is shared by the cases, so the notes are emptied first; otherwise the error of
    // one case would satisfy the wait of the next. The assignment also leaves the counters at zero
    // for the check of mPrepared below.
    mNotes = {};
    mNotes.Attach(mPlayer);
    mPlayer.Prepare(lCase.mPath);
    ASSERT_TRUE(Pump([&] { return !mNotes.mErrors.empty(); }));
    EXPECT_NE(mNotes.mErrors.front().find("MpvPlayer.Prepare(): cannot play"), std::string::npos) << mNotes.mErrors.front();
    // An error must not be followed by a late preparation, so the player gets time to show one.
    for (int lFrame = 0; lFrame < 20; ++lFrame) mPlayer.Update();
    EXPECT_FALSE(mPlayer.IsPrepared());
    EXPECT_EQ(mNotes.mPrepared, 0);
  }
}

TEST_F(MpvPlayerTest, APreparedFileReplacedByAnotherReportsOnlyTheNewOne) {
  const auto lSecond = mDir / "second.mp4";
  ASSERT_TRUE(test::MakeVideo(lSecond, Clip(1.0, 10, "blue")));
  mPlayer.Prepare(mClip.string());
  // No Update runs between the two calls, and the single preparation counted below belongs to this
  // second file.
  mPlayer.Prepare(lSecond.string());
  ASSERT_TRUE(Pump([&] { return mPlayer.IsPrepared() && mPlayer.FrameSerial() > 0; }));
  for (int lFrame = 0; lFrame < 20; ++lFrame) mPlayer.Update();
  EXPECT_EQ(mNotes.mPrepared, 1);
  EXPECT_DOUBLE_EQ(mPlayer.FrameRate(), 10.0);
  EXPECT_EQ(mPlayer.FrameCount(), 10);
  const std::uint8_t* lCentre = mPlayer.Pixels() + 60 * mPlayer.Stride() + 80 * 4;
  EXPECT_GT(lCentre[2], 200);
  EXPECT_LT(lCentre[0], 60);
  EXPECT_TRUE(mNotes.mErrors.empty());
}

TEST_F(MpvPlayerTest, PicturesAreHandedToATextureWithoutCopyingAndTheBuffersGoRound) {
  platform::RenderTexture lTexture;
  mPlayer.Prepare(mClip.string());
  mPlayer.Play();
  std::uint64_t lTaken = 0;
  int lHandedOver = 0;
  std::set<const std::uint8_t*> lBuffers;
  ASSERT_TRUE(Pump([&] {
    // The serial of the last picture taken keeps one picture from being counted twice; the null
    // check skips the time when its buffer has already gone to the texture.
    if (mPlayer.FrameSerial() != lTaken && mPlayer.Pixels() != nullptr) {
      lTaken = mPlayer.FrameSerial();
      const std::uint8_t* lPicture = mPlayer.Pixels();
      const std::uint64_t lSerial = lTexture.Serial();
      // A refused swap ends the pump as if it were done; the exact count checked after it then
      // fails the test.
      if (!mPlayer.SwapPicture(lTexture)) return true;
      // The very buffer mpv rendered into, now the texture's; the player holds none until the next.
      EXPECT_EQ(lTexture.Pixels(), lPicture);
      EXPECT_EQ(mPlayer.Pixels(), nullptr);
      EXPECT_FALSE(mPlayer.SwapPicture(lTexture));
      EXPECT_GT(lTexture.Serial(), lSerial);
      lBuffers.insert(lPicture);
      ++lHandedOver;
    }
    // Twelve pictures take about half a second at 25 a second, well within the 50 frames of the
    // clip.
    return lHandedOver >= 12;
  }));
  ASSERT_EQ(lHandedOver, 12);
  EXPECT_TRUE(lTexture.HasContents());
  ASSERT_EQ(lTexture.Width(), 160);
  EXPECT_EQ(lTexture.Stride() % 64, 0);
  const std::uint8_t* lCentre = lTexture.Pixels() + 60 * lTexture.Stride() + 80 * 4;
  EXPECT_GT(lCentre[0], 200);
  EXPECT_LT(lCentre[1], 60);
  // A few buffers serve every picture: the texture's old one is rendered into again.
  EXPECT_LE(lBuffers.size(), 4u);
  EXPECT_TRUE(mNotes.mErrors.empty());
}

}  // namespace
