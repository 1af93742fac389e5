// What the library says when an episode cannot be played: in the real main scene against the local
// video server, a tap on a tile that waits tells why, and while no server answers a notice says so.
#include <gtest/gtest.h>

#include <string>

#include "OnlineCatalogueFixture.h"
#include "catalogue/LibraryNotice.h"
#include "platform/core/Log.h"
#include "shell/Main.h"
#include "support/Touch.h"

namespace {

using tools::Fault;
using tools::ServerRole;
using Reason = app::LibraryNotice::Reason;

class LibraryNotice : public test::OnlineCatalogue {
protected:
  app::LibraryNotice& Notice() { return *app::LibraryNotice::Instance; }
  void TapTile(const std::string& aId) { test::Tap(*mHarness, "/Canvas/Library/Episodes/Episode " + aId); }
  std::string Words() { return Shown("/Canvas/Library/Notice") ? Notice().ShownText() : ""; }
};

TEST_F(LibraryNotice, WithoutAServerItSaysThereIsNoInternetAndATappedTileSaysSoToo) {
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::ServerError}});
  mServer.SetFaults(ServerRole::Backup, {Fault{Fault::Kind::ServerError}});
  platform::Log::SetEcho(false);
  StartApp();
  EXPECT_EQ(Words(), "") << "nothing is known before the first check";
  EXPECT_TRUE(Shown("/Canvas/Library/Subtitle"));
  ASSERT_TRUE(PumpUntil([&] { return Notice().IsShown(); }));
  EXPECT_EQ(Words(), Notice().mTextNoInternet);
  EXPECT_FALSE(Shown("/Canvas/Library/Subtitle")) << "the notice takes the subtitle's place";

  TapTile("E05");
  EXPECT_EQ(Notice().ReasonFor(*mLibrary->GetEpisode("E05")), Reason::NoInternet);
  EXPECT_EQ(Words(), Notice().mTextNoInternet);
  TapTile("E01");
  EXPECT_EQ(app::Main::Instance->mState, app::ApplicationState::Video) << "a tile that can be played plays";
  platform::Log::SetEcho(true);
}

// Each reason as the device and the servers give it.
TEST_F(LibraryNotice, ATappedTileSaysWhyItWaitsAndTheNoticeGoesAfterAWhile) {
  // E05 starts slowly, so that it is still on its way when tapped; E06 cannot be had from either server.
  mServer.SetFaults(ServerRole::Primary, {Fault{Fault::Kind::Slow, "E05.mp4", 2000, "", 4000}, Fault{Fault::Kind::NotFound, "E06.mp4"}});
  mServer.SetFaults(ServerRole::Backup, {Fault{Fault::Kind::NotFound, "E06.mp4"}});
  platform::Log::SetEcho(false);
  StartApp();
  ASSERT_TRUE(PumpUntil([&] { return StatusOf("E05") == app::EpisodeData::EpisodeStatus::Downloading; }));
  EXPECT_EQ(Words(), "") << "a server answers";
  TapTile("E05");
  EXPECT_EQ(Words(), Notice().mTextDownloading);
  mHarness->StepSeconds(Notice().mReasonSeconds + 0.1);
  EXPECT_EQ(Words(), "");
  EXPECT_TRUE(Shown("/Canvas/Library/Subtitle"));
  ASSERT_TRUE(AllDone());
  ASSERT_EQ(StatusOf("E06"), app::EpisodeData::EpisodeStatus::Unavailable);
  TapTile("E06");
  EXPECT_EQ(Words(), Notice().mTextNotHereYet);
  platform::Log::SetEcho(true);
}

TEST_F(LibraryNotice, OffTheLocalNetworkWithWiFiChosenATileWaitsForWiFi) {
  StartApp(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
  ASSERT_TRUE(PumpUntil([&] { return Shown("/Canvas/Library/NoLanWindow"); }));
  mLibrary->OnSetDownloadMode(static_cast<int>(app::Library::DownloadMode::LanOnly));
  mHarness->Find("/Canvas/Library/NoLanWindow")->SetActive(false);
  TapTile("E05");
  EXPECT_EQ(Words(), Notice().mTextWaitingForWifi);
}

}  // namespace
