// What an MP4 file's own header says, against libavformat's reading of the same file (files made by
// ffmpeg), and the files it leaves to the library.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/headless/AvVideoProbe.h"
#include "platform/media/Mp4Header.h"
#include "support/MediaFiles.h"
#include "support/Harness.h"

namespace {

std::string Bytes(const std::filesystem::path& aFile) {
  std::ifstream lIn(aFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>()};
}

TEST(Mp4Header, SaysWhatLibavformatSays) {
  test::TempDir lDir;
  struct Case {
    std::string mName;
    test::Video mVideo;
  };
  const Case lCases[] = {
      {"plain.mp4", {.mSeconds = 2.0, .mRate = 25}},
      {"lesson.mp4", {.mSeconds = 1.5, .mRate = 12, .mWidth = 320, .mHeight = 180, .mSound = true}},
      {"sound-first.mp4", {.mSeconds = 1.0, .mRate = 30, .mSound = true, .mOptions = "-map 1:a -map 0:v"}},
      {"header-first.mp4", {.mSeconds = 1.0, .mRate = 24, .mOptions = "-movflags +faststart"}},
      {"ntsc.mp4", {.mSeconds = 1.0, .mRate = 30, .mOptions = "-r 30000/1001"}},
      {"mpeg4.mp4", {.mSeconds = 1.0, .mRate = 10, .mCodec = "mpeg4"}},
      {"quicktime.mov", {.mSeconds = 1.0, .mRate = 15}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    const auto lFile = lDir / lCase.mName;
    ASSERT_TRUE(test::MakeVideo(lFile, lCase.mVideo));
    platform::VideoInfo lOurs;
    platform::VideoInfo lTheirs;
    std::string lError;
    ASSERT_TRUE(platform::Mp4Header::Read(lFile, lOurs, lError)) << lError;
    ASSERT_TRUE(platform::ProbeVideoWithLibav(lFile, lTheirs, lError)) << lError;
    EXPECT_EQ(lOurs.mFrameCount, lTheirs.mFrameCount);
    EXPECT_DOUBLE_EQ(lOurs.mFrameRate, lTheirs.mFrameRate);
    EXPECT_DOUBLE_EQ(lOurs.mLength, lTheirs.mLength);
    EXPECT_EQ(lOurs.mWidth, lTheirs.mWidth);
    EXPECT_EQ(lOurs.mHeight, lTheirs.mHeight);
  }
  // The app's built-in clip, which every start reads.
  platform::VideoInfo lOurs;
  platform::VideoInfo lTheirs;
  std::string lError;
  ASSERT_TRUE(platform::Mp4Header::Read(MT_CONTENT_DIR "/videos/E01.mp4", lOurs, lError)) << lError;
  ASSERT_TRUE(platform::ProbeVideoWithLibav(MT_CONTENT_DIR "/videos/E01.mp4", lTheirs, lError)) << lError;
  EXPECT_EQ(lOurs.mFrameCount, lTheirs.mFrameCount);
  EXPECT_DOUBLE_EQ(lOurs.mFrameRate, lTheirs.mFrameRate);
  EXPECT_EQ(lOurs.mWidth, lTheirs.mWidth);
}

// Files the header cannot answer for go to libavformat: its answer, or its error, is the probe's.
TEST(Mp4Header, LeavesToTheLibraryWhatItCannotSay) {
  test::TempDir lDir;
  ASSERT_TRUE(test::MakeVideo(lDir / "whole.mp4", {.mSeconds = 1.0, .mRate = 25}));
  ASSERT_TRUE(test::MakeVideo(lDir / "fragments.mp4", {.mSeconds = 1.0, .mRate = 25, .mOptions = "-movflags frag_keyframe+empty_moov"}));
  ASSERT_TRUE(test::MakeVideo(lDir / "video.mkv", {.mSeconds = 1.0, .mRate = 25}));
  ASSERT_TRUE(test::MakeVideo(lDir / "sound.mp4", {.mSeconds = 1.0, .mSound = true, .mOptions = "-map 1:a"}));
  const std::string lWhole = Bytes(lDir / "whole.mp4");
  // The header (after the media data) cut off, and a movie box that claims more than the file holds
  // (libavformat reads what there is).
  lDir.Write("cut.mp4", lWhole.substr(0, lWhole.size() - 200));
  std::string lOversized = lWhole;
  const std::size_t lMovie = lOversized.rfind("moov");
  ASSERT_NE(lMovie, std::string::npos);
  lOversized[lMovie - 4] = '\x7f';
  lDir.Write("oversized.mp4", lOversized);
  lDir.Write("text.mp4", "not a video at all");
  struct Case {
    const char* mName;
    bool mVideo;  // libavformat reads it as a video
  };
  for (const Case& lCase : {Case{"fragments.mp4", true}, Case{"video.mkv", true}, Case{"sound.mp4", false}, Case{"cut.mp4", false},
                            Case{"oversized.mp4", true}, Case{"text.mp4", false}}) {
    SCOPED_TRACE(lCase.mName);
    platform::VideoInfo lInfo;
    std::string lWhy;
    EXPECT_FALSE(platform::Mp4Header::Read(lDir / lCase.mName, lInfo, lWhy));
    EXPECT_NE(lWhy.find(lCase.mName), std::string::npos) << lWhy;
    std::string lError;
    EXPECT_EQ(platform::ProbeVideo(lDir / lCase.mName, lInfo, lError), lCase.mVideo) << lError;
    if (lCase.mVideo) {
      EXPECT_EQ(lInfo.mFrameCount, 25);
    }
  }
}

}  // namespace
