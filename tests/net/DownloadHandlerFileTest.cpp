// DownloadHandlerFile on its own: progress, lengths, folders and closing, driven as the platform
// drives it.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "net/DownloadHandlerFile.h"
#include "support/Harness.h"

namespace {

using app::DownloadHandlerFile;

// Runs the download handler by itself, with the test playing the platform's part. Each test builds
// a handler on a path in its own temporary folder, may announce a length, and passes chunks
// through the handler's own buffer. It then checks what comes back: the result of each chunk, the
// progress events, the length and the bytes on disk. A result of false means the handler refuses
// the chunk and the transfer should end. The harness collects the log, so tests can also check
// which errors were or were not reported.
class DownloadHandlerFileTest : public ::testing::Test {
protected:
  // Hands aLength bytes to the handler as the platform does: copied into its buffer.
  bool Feed(DownloadHandlerFile& aHandler, std::int64_t aLength, char aByte = 'v') {
    // The whole buffer is filled, but only aLength bytes of it count as received. Keep aLength
    // within the buffer size given to the constructor, 4096 in most tests.
    std::span<std::uint8_t> lBuffer = aHandler.Buffer();
    std::fill(lBuffer.begin(), lBuffer.end(), static_cast<std::uint8_t>(aByte));
    return aHandler.ReceiveData(lBuffer, aLength);
  }
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
  // empty string.
  std::string Read(const std::filesystem::path& aPath) {
    std::ifstream lIn(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
  }

  test::TempDir mFolder;
  test::Harness mHarness;
};

TEST_F(DownloadHandlerFileTest, ProgressAfterEachChunk) {
  // mChunks and mProgress run in parallel: one expected progress value for each chunk, the empty
  // one included.
  struct Case {
    const char* mName;
    std::int64_t mAnnounced;  // -1: no length
    std::vector<std::int64_t> mChunks;
    std::vector<float> mProgress;
    std::int64_t mContentLength;
  };
  // Progress is received over expected bytes: 400 of 1000 gives 0.4. With no announced length the
  // expected size is what has arrived, hence 1.0 from the first chunk. When 800 bytes arrive
  // against 500 announced, progress stays at 1.0 and the length grows to what was received.
  const Case lCases[] = {
      {"announced", 1000, {400, 400, 200}, {0.4f, 0.8f, 1.0f}, 1000},
      {"no length", -1, {400, 400, 200}, {1.0f, 1.0f, 1.0f}, 1000},
      {"more than announced", 500, {400, 400, 200}, {0.8f, 1.0f, 1.0f}, 1000},
      {"an empty chunk", 1000, {400, 0}, {0.4f, 0.4f}, 1000},
  };
  for (const Case& lCase : lCases) {
    const auto lPath = mFolder / (std::string(lCase.mName) + ".mp4");
    DownloadHandlerFile lHandler(lPath.string(), 4096, platform::FileShare::ReadWrite);
    std::vector<float> lReported;
    lHandler.EventProgress.Subscribe([&](float aValue) { lReported.push_back(aValue); });
    EXPECT_FLOAT_EQ(lHandler.GetProgress(), 0.0f) << lCase.mName;
    if (lCase.mAnnounced >= 0) lHandler.ReceiveContentLength(lCase.mAnnounced);
    std::int64_t lTotal = 0;
    for (std::int64_t lChunk : lCase.mChunks) {
      EXPECT_TRUE(Feed(lHandler, lChunk)) << lCase.mName;
      lTotal += lChunk;
    }
    // Fatal on purpose: the loop below indexes both vectors by the size of the first.
    ASSERT_EQ(lReported.size(), lCase.mProgress.size()) << lCase.mName;
    for (std::size_t lIndex = 0; lIndex < lReported.size(); ++lIndex) EXPECT_FLOAT_EQ(lReported[lIndex], lCase.mProgress[lIndex]) << lCase.mName;
    EXPECT_EQ(lHandler.contentLength(), std::max(lCase.mContentLength, lCase.mAnnounced)) << lCase.mName;
    // The content is completed before the file is read back, so the comparison does not depend on
    // data still held by an open stream.
    lHandler.CompleteContent();
    EXPECT_EQ(Read(lPath), std::string(static_cast<std::size_t>(lTotal), 'v')) << lCase.mName;
  }
}

// With nothing received and nothing announced the ratio would be 0 / 0; the handler has to answer
// 0, not NaN.
TEST_F(DownloadHandlerFileTest, BeforeAnyDataWithoutALengthProgressAndLengthAreZero) {
  DownloadHandlerFile lHandler((mFolder / "a.mp4").string(), 4096, platform::FileShare::ReadWrite);
  EXPECT_FLOAT_EQ(lHandler.GetProgress(), 0.0f);
  EXPECT_EQ(lHandler.contentLength(), 0);
}

TEST_F(DownloadHandlerFileTest, LengthsPastTwoGibibytesNeitherOverflowNorGoNegative) {
  DownloadHandlerFile lHandler((mFolder / "big.mp4").string(), 4096, platform::FileShare::ReadWrite);
  // 3,221,225,472 bytes, above the signed 32-bit maximum of 2,147,483,647. One 4096-byte chunk of
  // it is a progress of about 1.3e-6, which is why the bounds below are 0 and 1e-5.
  const std::int64_t lThreeGiB = 3LL * 1024 * 1024 * 1024;
  lHandler.ReceiveContentLength(lThreeGiB);
  EXPECT_TRUE(Feed(lHandler, 4096));
  EXPECT_EQ(lHandler.contentLength(), lThreeGiB);
  EXPECT_GT(lHandler.GetProgress(), 0.0f);
  EXPECT_LT(lHandler.GetProgress(), 1e-5f);
}

TEST_F(DownloadHandlerFileTest, AMissingOrEmptyDataArrayEndsTheTransferAndWritesNothing) {
  const auto lPath = mFolder / "a.mp4";
  DownloadHandlerFile lHandler(lPath.string(), 4096, platform::FileShare::ReadWrite);
  int lReports = 0;
  lHandler.EventProgress.Subscribe([&](float) { ++lReports; });
  EXPECT_FALSE(lHandler.ReceiveData({}, 100));
  EXPECT_EQ(lReports, 0);
  // The 100 bytes claimed with the empty span are not counted.
  EXPECT_EQ(lHandler.contentLength(), 0);
  // A handler built with no buffer refuses every chunk the same way.
  DownloadHandlerFile lEmpty((mFolder / "b.mp4").string(), 0, platform::FileShare::ReadWrite);
  EXPECT_FALSE(lEmpty.ReceiveData(lEmpty.Buffer(), 100));
}

TEST_F(DownloadHandlerFileTest, TheTargetFolderIsCreatedWithItsParents) {
  const auto lPath = mFolder / "data/episodes/one/e01.mp4";
  DownloadHandlerFile lHandler(lPath.string(), 4096, platform::FileShare::ReadWrite);
  EXPECT_TRUE(lHandler.IsOpen());
  EXPECT_TRUE(std::filesystem::is_directory(mFolder / "data/episodes/one"));
  EXPECT_TRUE(std::filesystem::is_regular_file(lPath));
}

// The three ways of closing are called in a row; those after the first must neither fail nor
// damage the 10 bytes written. The refused chunk at the end is an ordinary result, not a logged
// error.
TEST_F(DownloadHandlerFileTest, ClosingTwiceIsHarmlessAndLaterChunksAreRefused) {
  const auto lPath = mFolder / "a.mp4";
  DownloadHandlerFile lHandler(lPath.string(), 4096, platform::FileShare::ReadWrite);
  EXPECT_TRUE(Feed(lHandler, 10));
  lHandler.CompleteContent();
  lHandler.Dispose();
  lHandler.CloseStream();
  EXPECT_FALSE(lHandler.IsOpen());
  EXPECT_EQ(Read(lPath), std::string(10, 'v'));
  EXPECT_FALSE(Feed(lHandler, 10));
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
}

TEST_F(DownloadHandlerFileTest, AFileThatCannotBeOpenedIsReportedWithItsName) {
  // A regular file stands where the parent folder would have to be, so creating the folder fails
  // whatever the permissions are.
  mFolder.Write("blocker", "a file, not a folder");
  const auto lPath = mFolder / "blocker/e01.mp4";
  DownloadHandlerFile lHandler(lPath.string(), 4096, platform::FileShare::ReadWrite);
  EXPECT_FALSE(lHandler.IsOpen());
  EXPECT_NE(lHandler.OpenError().find((mFolder / "blocker").string()), std::string::npos) << lHandler.OpenError();
  EXPECT_FALSE(Feed(lHandler, 10));
  // The reason for refusing the chunk is the original open error, so the caller learns the cause
  // and not just that the file is closed.
  EXPECT_EQ(lHandler.StopReason(), lHandler.OpenError());
  EXPECT_TRUE(mHarness.LogHasError("DownloadHandlerFile(): "));
}

// A link planted at the file's name or at its folder's would send the bytes wherever it points.
TEST_F(DownloadHandlerFileTest, NoLinkIsWrittenThroughAtTheFileOrItsFolder) {
  test::TempDir lElsewhere;
  const auto lOutside = lElsewhere.Write("precious", "kept");
  std::filesystem::create_directories(mFolder / "data");
  std::filesystem::create_symlink(lOutside, mFolder / "data" / "videos_online.xml");
  std::filesystem::create_symlink(lElsewhere.Path(), mFolder / "linked");
  const struct {
    std::filesystem::path mTarget;
    std::string mError;
  } kCases[] = {
      {mFolder / "data" / "videos_online.xml", "cannot open " + (mFolder / "data" / "videos_online.xml").string() + ": it is a symbolic link"},
      {mFolder / "linked" / "precious", (mFolder / "linked").string() + " is a symbolic link, not a folder"},
  };
  platform::Log::SetEcho(false);
  for (const auto& lCase : kCases) {
    DownloadHandlerFile lHandler(lCase.mTarget.string(), 4096, platform::FileShare::ReadWrite);
    EXPECT_FALSE(lHandler.IsOpen()) << lCase.mTarget;
    EXPECT_EQ(lHandler.OpenError(), lCase.mError);
    EXPECT_FALSE(Feed(lHandler, 10));
  }
  platform::Log::SetEcho(true);
  EXPECT_EQ(Read(lOutside), "kept");
}

}  // namespace
