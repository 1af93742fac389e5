// The diagnostics panel of the main scene: hidden unless the setting shows it, F3 shows and hides it,
// and while it shows its labels follow the catalogue's flags.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/Library.h"
#include "net/DownloadResponse.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/device/Settings.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Text.h"
#include "shell/DebugInfo.h"
#include "support/Harness.h"

namespace {

// Opens and closes the diagnostics panel in the app's main scene and reads its labels back as
// text. Each test calls Start with the wanted setting, then drives the panel with F3, changes to
// the catalogue's flags, or direct calls to its download operations. The catalogue's flags and the
// reachability are picked up with a frame step, while the download labels change at once.
constexpr const char* kPanel = "/Canvas/Debug/Panel";

class DebugOverlayTest : public ::testing::Test {
protected:
  // Called by each test instead of a SetUp because the setting must be in place before the scene
  // loads. The reachability is overridden so that its label does not depend on the machine's
  // network.
  void Start(bool aSetting) {
    mHarness.Service<platform::Device>().SetPersistentDataPath(mData.Path());
    mHarness.Service<platform::Device>().SetReachabilityOverride(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
    mHarness.Service<platform::Settings>().mDebugOverlay = aSetting;
    std::string lErrors;
    ASSERT_TRUE(mHarness.LoadSceneFile("main", &lErrors)) << lErrors;
  }
  bool Shown() const { return mHarness.Find(kPanel)->IsActiveInHierarchy(); }
  // The second frame lets the release be noticed, so that calling this twice gives two separate
  // presses and switches the panel twice.
  void PressF3() {
    mHarness.Service<platform::Input>().PressKey(platform::Key::F3);
    mHarness.Step();
    mHarness.Service<platform::Input>().ReleaseKey(platform::Key::F3);
    mHarness.Step();
  }
  // Each row of the panel has a child named Value that holds the text, so a row's name is enough
  // to find its label.
  std::string Value(const std::string& aRow) const {
    return mHarness.Find(std::string(kPanel) + "/" + aRow + "/Value")->GetComponent<platform::Text>()->GetText();
  }

  test::TempDir mData;
  test::Harness mHarness;
};

TEST_F(DebugOverlayTest, HiddenByDefaultAndF3ShowsAndHidesIt) {
  Start(false);
  EXPECT_FALSE(Shown());
  PressF3();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(app::DebugInfo::Instance);
  PressF3();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

TEST_F(DebugOverlayTest, TheSettingShowsItFromTheStartAndItsLabelsFollowTheCatalogue) {
  Start(true);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Value("Reachability"), "Carrier data");
  EXPECT_EQ(Value("OnlineUpdated"), "False");
  EXPECT_EQ(Value("EpisodesUpdated"), "False");
  app::Library::Instance->mEpisodesUpdated = true;
  mHarness.Service<platform::Device>().SetReachabilityOverride(platform::NetworkReachability::NotReachable);
  // The panel reads the flags and the reachability again in this frame; nothing tells it that they
  // have changed.
  mHarness.Step();
  EXPECT_EQ(Value("EpisodesUpdated"), "True");
  EXPECT_EQ(Value("Reachability"), "Not reachable");

  // The operations shaped like the download events write their labels as they are told.
  app::DebugInfo::Instance->OnDownloadProgress(0.5f);
  EXPECT_EQ(Value("DownloadProgress"), "0.5");
  // The number is written with as many digits as it takes to read the same float back: 0.5 needs
  // one, a third needs eight.
  app::DebugInfo::Instance->OnDownloadProgress(1.0f / 3.0f);
  EXPECT_EQ(Value("DownloadProgress"), "0.33333334");
  app::DebugInfo::Instance->SetDownloadUrl("http://127.0.0.1:8080/videos/E02.mp4");
  EXPECT_EQ(Value("DownloadUrl"), "http://127.0.0.1:8080/videos/E02.mp4");
  app::DownloadResponse lCancelled;
  lCancelled.mSuccess = false;
  lCancelled.mText = "cancelled";
  // The label joins the success flag and the response's text in brackets. A response left at its
  // defaults, as in the next call, reads as a success.
  app::DebugInfo::Instance->OnDownloadFinished(lCancelled);
  EXPECT_EQ(Value("DownloadResult"), "False(cancelled)");
  app::DebugInfo::Instance->OnDownloadFinished(app::DownloadResponse{});
  EXPECT_EQ(Value("DownloadResult"), "True(success)");
  PressF3();
  EXPECT_FALSE(Shown());
}

}  // namespace
