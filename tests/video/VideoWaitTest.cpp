// VideoWait, the words on the video screen's loading screen: what the screen is waiting for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Library.h"
#include "platform/device/Device.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "speech/VoiceKey.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"
#include "video/VideoWait.h"

namespace {

using app::EpisodeData;
using Status = EpisodeData::EpisodeStatus;

// The Video screen starts inactive, with the library in front. The episodes cover three cases: E01
// has to be downloaded, E02 is playable but gets its path from the tests, and E03 is marked
// unavailable yet has a clip of its own in the content.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Library"},
    {"name": "Video", "active": false, "children": [
      {"name": "Picture", "components": [{"type": "VideoPlayer", "mPrepareOnAwake": true}]},
      {"name": "Loading", "components": [{"type": "VideoWait", "mText": "Words", "mVideoPlayer": "../Picture"}],
       "children": [{"name": "Words", "components": [{"type": "Text"}]}]}]}]},
  {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mVideo": "/Canvas/Video"}]},
  {"name": "Catalogue", "components": [{"type": "Library", "mEpisodes": [
      {"mId": "E01", "mStatus": "Unavailable"},
      {"mId": "E02", "mStatus": "Playable"},
      {"mId": "E03", "mStatus": "Unavailable", "mVideoClip": "videos/clip.mp4"}]}]},
  {"name": "Screen", "components": [{"type": "Video", "mRoot": "/Canvas/Video", "mVideoPlayer": "/Canvas/Video/Picture",
      "mLoadingScreen": "/Canvas/Video/Loading"}]}]})";

class LoadingWords : public ::testing::Test {
protected:
  // The clip and both folders come before Load, so they are in place for whatever starts with the
  // scene. The step at the end gives the scene a frame before a test acts on it.
  void SetUp() override {
    ASSERT_TRUE(test::MakeVideo(mContent / "videos/clip.mp4", {.mSeconds = 1.0, .mRate = 25}));
    mHarness.SetContentFolder(mContent.Path());
    mHarness.Service<platform::Device>().SetPersistentDataPath(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mMain = mHarness.Find("/Main")->GetComponent<app::Main>();
    mWait = mHarness.Find("/Canvas/Video/Loading")->GetComponent<app::VideoWait>();
    mHarness.Step();
  }
  // Looks the text up anew on each call, so it gives the words as they are at that moment.
  std::string Words() { return mHarness.Find("/Canvas/Video/Loading/Words")->GetComponent<platform::Text>()->GetText(); }
  // Counts from 0 in the order of the scene: 0 is E01, 1 is E02 and 2 is E03. The library comes
  // from the loaded scene, so this works only after SetUp.
  std::shared_ptr<EpisodeData> Episode(int aIndex) { return app::Library::Instance->GetEpisode(aIndex); }

  test::TempDir mContent;
  test::TempDir mData;
  test::Harness mHarness;
  // Both objects belong to the scene in mHarness; these pointers are good only while it is loaded.
  app::Main* mMain = nullptr;
  app::VideoWait* mWait = nullptr;
};

TEST_F(LoadingWords, AnEpisodeThatIsNotHereSaysSoThenFollowsItsDownload) {
  mMain->ShowEpisode(0);
  EXPECT_EQ(Words(), mWait->mTextNotOnDevice);
  Episode(0)->SetStatus(Status::Downloading);
  // No frame is stepped between the change and the check, so the words must follow the status at
  // once.
  EXPECT_EQ(Words(), mWait->mTextDownloading + " 0 %");
  Episode(0)->OnDownloadProgress(0.456f);
  // The percentage is cut, not rounded: 45.6 shows as 45.
  EXPECT_EQ(Words(), mWait->mTextDownloading + " 45 %");
  Episode(0)->SetStatus(Status::Unavailable);  // a failed try; the retry starts from nothing
  Episode(0)->SetStatus(Status::Downloading);
  EXPECT_EQ(Words(), mWait->mTextDownloading + " 0 %");
  Episode(0)->SetStatus(Status::Playable, (mContent / "videos/clip.mp4").string());
  EXPECT_EQ(Words(), mWait->mTextReady) << "the screen was given no file: back to the library";
}

TEST_F(LoadingWords, APlayableEpisodeIsMadeReadyOrCannotBePlayed) {
  struct Case {
    const char* mName;
    std::string mPath;
    bool mPlays;
  };
  for (const Case& lCase : {Case{"a video", (mContent / "videos/clip.mp4").string(), true},
                            Case{"no video", mContent.Write("notes.mp4", "no video").string(), false}}) {
    SCOPED_TRACE(lCase.mName);
    // Leaves the screen first, so that the second case opens it anew instead of carrying on from
    // the first.
    mMain->ShowLibrary();
    Episode(1)->mVideoPath = lCase.mPath;
    mMain->ShowEpisode(1);
    EXPECT_EQ(Words(), mWait->mTextPreparing);
    // One of the two files is meant to fail, so the log's echo is off for these frames only.
    platform::Log::SetEcho(false);
    mHarness.Step(2);
    platform::Log::SetEcho(true);
    // Right after opening, both files show the same words; two frames later only the one without a
    // video has changed them.
    EXPECT_EQ(Words(), lCase.mPlays ? mWait->mTextPreparing : mWait->mTextCannotPlay);
  }
}

TEST_F(LoadingWords, EachNewMessageIsSaidOnceButNotThePercentageNorTheMomentOfMakingReady) {
  // Every message gets a recording, the one for making ready too. Without it, the silence checked
  // at the end could simply come from a missing file.
  for (const std::string* lWords : {&mWait->mTextNotOnDevice, &mWait->mTextDownloading, &mWait->mTextReady, &mWait->mTextPreparing,
                                    &mWait->mTextCannotPlay}) {
    ASSERT_TRUE(test::MakeTone(mContent / app::VoiceKey::File(*lWords), {.mSeconds = 0.2, .mRate = 8000}));
  }
  auto* lAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  const auto lSaid = [lAudio]() {
    std::vector<std::string> lFiles;
    for (const auto& lPlay : lAudio->Plays()) lFiles.push_back(lPlay.mClip->FileName());
    return lFiles;
  };
  mMain->ShowEpisode(0);
  // Longer than the 0.2 seconds of a tone, so each message can end before the next begins.
  mHarness.StepSeconds(0.5);
  Episode(0)->SetStatus(Status::Downloading);
  mHarness.Step();
  // Changes the words on screen to 50 %, which must not add a play to the list.
  Episode(0)->OnDownloadProgress(0.5f);
  mHarness.StepSeconds(0.5);
  Episode(0)->SetStatus(Status::Playable, (mContent / "videos/clip.mp4").string());
  mHarness.StepSeconds(0.5);
  // Compares the whole list, so a message said twice, or in another order, fails as well.
  EXPECT_EQ(lSaid(), (std::vector<std::string>{app::VoiceKey::File(mWait->mTextNotOnDevice), app::VoiceKey::File(mWait->mTextDownloading),
                                               app::VoiceKey::File(mWait->mTextReady)}));
  lAudio->ClearPlays();
  mMain->ShowLibrary();
  Episode(1)->mVideoPath = (mContent / "videos/clip.mp4").string();
  mMain->ShowEpisode(1);
  mHarness.StepSeconds(0.5);
  // front() is reached only when the check fails, and then the list is not empty.
  EXPECT_TRUE(lSaid().empty()) << lSaid().front();
}

TEST_F(LoadingWords, ABuiltInClipIsMadeReadyWhateverTheDownloadSays) {
  mMain->ShowEpisode(2);
  EXPECT_EQ(Words(), mWait->mTextPreparing);
  // A status that would change the words for E01 must change nothing here, because this episode's
  // clip doesn't come from a download.
  Episode(2)->SetStatus(Status::Downloading);
  EXPECT_EQ(Words(), mWait->mTextPreparing);
}

TEST_F(LoadingWords, OnlyTheEpisodeOnScreenIsFollowed) {
  mMain->ShowEpisode(0);
  mMain->ShowLibrary();
  Episode(0)->SetStatus(Status::Downloading);
  // The words stay as they were when the screen was left, since nothing has written to them.
  EXPECT_EQ(Words(), mWait->mTextNotOnDevice) << "left: no longer followed";
  mMain->ShowEpisode(1);
  // E02 is on screen now, so progress of the first episode must not replace its words.
  Episode(0)->OnDownloadProgress(0.5f);
  EXPECT_EQ(Words(), mWait->mTextPreparing);
}

}  // namespace
