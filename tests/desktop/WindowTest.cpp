// The desktop backend in a real window, on an X server of the test's own (Xvfb): the picture, the
// mouse through the X server (xdotool), fingers, resizing, closing, pacing and the device services.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "DesktopSupport.h"
#include "TestScene.h"
#include "platform/core/Time.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/scene/Describe.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"
#include "support/XServer.h"

namespace desktoptest {

// Counts the clicks that reach it and notes every touch that begins.
class ClickCounter : public platform::Component {
public:
  // Static, because the engine creates the component from the scene and the tests read the results
  // without looking for the instance. The values outlive a test, so SetUp() clears them.
  static inline int sClicks = 0;
  static inline std::vector<platform::Touch> sBegan;

  void Record() { ++sClicks; }
  void OnFrame() override {
    for (const platform::Touch& lTouch : platform::Services::Get<platform::Input>(*GetEngine()).Touches()) {
      // A touch is in its Began phase for one frame, so a finger held down is noted once.
      if (lTouch.mPhase == platform::TouchPhase::Began) sBegan.push_back(lTouch);
    }
  }
  // The name has to match the operation that the button's mOnClick gives in the scene.
  static void Describe(platform::TypeBuilder<ClickCounter>& aType) { aType.Operation("Record", &ClickCounter::Record); }
};
MT_COMPONENT(ClickCounter)

namespace {

using platform::DesktopBackend;
using platform::Vector2;

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The server is a member and so is already started here. A fatal failure in SetUp() makes
    // GoogleTest skip the test's body, which therefore can count on an open window and a loaded
    // scene.
    ASSERT_TRUE(mServer.IsRunning()) << mServer.Error();
    platform::Log::ClearCapture();
    ClickCounter::sClicks = 0;
    ClickCounter::sBegan.clear();
    DesktopBackend::Options lOptions;
    lOptions.mWidth = kSceneWidth;
    lOptions.mHeight = kSceneHeight;
    lOptions.mTitle = mTitle;
    // These tests look at the window and its input, so neither sound nor video is opened.
    lOptions.mSound = false;
    lOptions.mVideo = false;
    mBackend = std::make_unique<DesktopBackend>(lOptions);
    ASSERT_TRUE(mBackend->IsOpen());
    KeepGraphicsDriversLoaded();
    platform::SceneLoader lLoader(MT_CONTENT_DIR);
    platform::LoadedScene lScene = lLoader.LoadText(Scene(true), "window.json");
    ASSERT_TRUE(lScene.Ok()) << lScene.ErrorText();
    mBackend->GetEngine().StartScene(std::move(lScene));
    // The window is mapped and drawn within a few frames.
    for (int lFrame = 0; lFrame < 5; ++lFrame) mBackend->RunFrame();
  }

  // Closes the window while the X server is still running, before the fixture's members are
  // destroyed.
  void TearDown() override { mBackend.reset(); }

  // What the tests wait for can change only as frames run, so running one is the step between two
  // looks at the condition.
  bool Frames(const std::function<bool()>& aDone) {
    return PollUntil(aDone, [this] { mBackend->RunFrame(); });
  }

  platform::Picture Capture() {
    // The order matters: the request marks the next frame, that frame draws the picture, and only
    // then is there a new one to fetch.
    mBackend->RequestCapture();
    mBackend->RunFrame();
    return mBackend->LastCapture();
  }

  template <class T>
  T& Service() {
    return platform::Services::Get<T>(mBackend->GetEngine());
  }

  // The centre of an object's rectangle as the layout puts it, in window pixels (y down).
  std::array<int, 2> WindowPointOf(const std::string& aPath) {
    const auto* lRect = mBackend->GetEngine().FindObject(aPath)->GetComponent<platform::RectTransform>();
    const auto lCorners = lRect->WorldCorners();
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre of a turned
    // rectangle too.
    const Vector2 lCentre = (Vector2(lCorners[0]) + Vector2(lCorners[2])) * 0.5f;
    // The layout's y grows upwards and the window's downwards. The marker's centre is at a layout
    // height of 360 - 20 - 25 = 315, which becomes 359 - 315 = 44.
    return {static_cast<int>(lCentre.x), mBackend->PixelHeight() - 1 - static_cast<int>(lCentre.y)};
  }

  // xdotool on the test's window (found by its title).
  int XdoTool(const std::string& aCommands) {
    std::string lOutput;
    // With --sync the search waits until a window of that title exists. The commands chained after
    // it refer to the window found as %1.
    const int lStatus = RunCommand("xdotool search --sync --name '" + mTitle + "' " + aCommands, &lOutput);
    EXPECT_EQ(lStatus, 0) << lOutput;
    return lStatus;
  }

  // Declared before the backend so that it is destroyed after it: the window needs its server to
  // the end.
  test::XServer mServer;
  // The process id keeps the title apart from those of other test processes, so the search by name
  // finds this window.
  std::string mTitle = "Money Tales test " + std::to_string(getpid());
  std::unique_ptr<DesktopBackend> mBackend;
};

// Allows each channel to be off by 4 for rounding in the drawing, and ignores alpha. The bytes are
// promoted to int, so a negative difference is handled properly.
bool IsColour(const std::array<std::uint8_t, 4>& aPixel, int aR, int aG, int aB) {
  return std::abs(aPixel[0] - aR) <= 4 && std::abs(aPixel[1] - aG) <= 4 && std::abs(aPixel[2] - aB) <= 4;
}

TEST_F(WindowTest, TheWindowShowsTheSceneWhereTheLayoutPutsIt) {
  EXPECT_EQ(mBackend->PixelWidth(), kSceneWidth);
  EXPECT_EQ(mBackend->PixelHeight(), kSceneHeight);
  EXPECT_EQ(Service<platform::Device>().ScreenWidth(), kSceneWidth);
  EXPECT_EQ(Service<platform::Device>().ScreenHeight(), kSceneHeight);
  EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE) << "the screen stays awake";

  const platform::Picture lPicture = Capture();
  ASSERT_EQ(lPicture.mWidth, kSceneWidth);
  ASSERT_EQ(lPicture.mHeight, kSceneHeight);
  const auto [lMarkerX, lMarkerY] = WindowPointOf("/Canvas/Marker");
  EXPECT_EQ(lMarkerX, 70);  // 20 from the left, 100 wide
  EXPECT_EQ(lMarkerY, 44);  // 20 from the top, 50 high
  EXPECT_TRUE(IsColour(lPicture.At(lMarkerX, lMarkerY), 255, 0, 0));
  // The marker covers columns 20 to 119 and rows 20 to 69. This point is just inside its corner;
  // the next two lie just beyond its left and right edges.
  EXPECT_TRUE(IsColour(lPicture.At(21, 21), 255, 0, 0));
  EXPECT_TRUE(IsColour(lPicture.At(18, 21), 0x20, 0x20, 0x40));
  EXPECT_TRUE(IsColour(lPicture.At(121, 60), 0x20, 0x20, 0x40));
  const auto [lButtonX, lButtonY] = WindowPointOf("/Canvas/Go");
  EXPECT_TRUE(IsColour(lPicture.At(lButtonX, lButtonY), 0, 0xc0, 0));
  // The button is 160 wide and ends 80 from its centre, so 85 is background.
  EXPECT_TRUE(IsColour(lPicture.At(lButtonX + 85, lButtonY), 0x20, 0x20, 0x40));
  const auto [lBarX, lBarY] = WindowPointOf("/Canvas/Bar");
  EXPECT_TRUE(IsColour(lPicture.At(lBarX, lBarY), 255, 255, 0));
  // Turned by 30 degrees: a point along its length, off its axis-aligned box.
  EXPECT_TRUE(IsColour(lPicture.At(lBarX + 43, lBarY - 25), 255, 255, 0));
  // An unturned bar, reaching 60 sideways and 10 down from its centre, would cover this point.
  // Turned, it passes about 26 away from it, so background here shows that the rotation was
  // applied. The yellow point before it is about 50 along the bar, within its half length of 60.
  EXPECT_TRUE(IsColour(lPicture.At(lBarX + 43, lBarY + 5), 0x20, 0x20, 0x40));
  // The title's white letters in the band at the top.
  int lWhite = 0;
  // The title's box is 640 - 300 = 340 wide, from column 150 to 490, and runs from row 10 to 70.
  // The scan takes its middle rows, where centred text lies.
  for (int lY = 25; lY < 55; ++lY) {
    for (int lX = 150; lX < 490; ++lX) lWhite += IsColour(lPicture.At(lX, lY), 255, 255, 255) ? 1 : 0;
  }
  EXPECT_GT(lWhite, 100);
}

TEST_F(WindowTest, AMouseClickOnTheButtonReachesItsOperationAsATouch) {
  const auto [lX, lY] = WindowPointOf("/Canvas/Go");
  XdoTool("mousemove --window %1 " + std::to_string(lX) + " " + std::to_string(lY) + " click 1");
  // The click travels through the X server and may arrive some frames later, so the test polls
  // instead of running a fixed number.
  ASSERT_TRUE(Frames([] { return ClickCounter::sClicks > 0; }));
  EXPECT_EQ(ClickCounter::sClicks, 1);
  ASSERT_EQ(ClickCounter::sBegan.size(), 1u);
  EXPECT_EQ(ClickCounter::sBegan[0].mFingerId, DesktopBackend::kMouseFinger);
  // A touch is reported at the centre of its pixel. The button's centre is window pixel 320, 179,
  // so the position is 320.5 across and 360 - 179 - 0.5 = 180.5 up.
  EXPECT_NEAR(ClickCounter::sBegan[0].mPosition.x, lX + 0.5f, 0.01f);
  EXPECT_NEAR(ClickCounter::sBegan[0].mPosition.y, kSceneHeight - lY - 0.5f, 0.01f);
  EXPECT_NEAR(Service<platform::Input>().PointerPosition().x, lX + 0.5f, 0.01f);

  // A press that leaves the button before it is let go clicks nothing.
  XdoTool("mousemove --window %1 " + std::to_string(lX) + " " + std::to_string(lY) + " mousedown 1");
  // The press has to be seen by a frame before the mouse moves away, so that it surely began on
  // the button.
  ASSERT_TRUE(Frames([this] { return Service<platform::Input>().GetPointerButton(0); }));
  XdoTool("mousemove --window %1 20 300 mouseup 1");
  ASSERT_TRUE(Frames([this] {
    const platform::Input& lInput = Service<platform::Input>();
    return !lInput.GetPointerButton(0) && lInput.TouchCount() == 0;
  }));
  // Gives a wrongly triggered click time to arrive; checking at once could miss it.
  for (int lFrame = 0; lFrame < 3; ++lFrame) mBackend->RunFrame();
  EXPECT_EQ(ClickCounter::sClicks, 1);
}

TEST_F(WindowTest, FingersOfATouchScreenAreTouches) {
  // Puts a finger event into SDL's queue for the next frame to pick up. SDL gives finger positions
  // as fractions of the window from 0 to 1, with y downwards.
  auto lPost = [](Uint32 aType, SDL_FingerID aFinger, float aX, float aY) {
    SDL_Event lEvent{};
    lEvent.type = aType;
    lEvent.tfinger.touchId = 1;
    lEvent.tfinger.fingerId = aFinger;
    lEvent.tfinger.x = aX;
    lEvent.tfinger.y = aY;
    SDL_PushEvent(&lEvent);
  };
  // Two fingers: one on the button, one elsewhere.
  lPost(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
  lPost(SDL_FINGERDOWN, 9002, 0.25f, 0.75f);
  mBackend->RunFrame();
  const platform::Input& lInput = Service<platform::Input>();
  ASSERT_EQ(lInput.TouchCount(), 2);
  // SDL's own finger ids may be any number; the game sees small ones, handed out in the order in
  // which the fingers came down.
  EXPECT_EQ(lInput.GetTouch(0).mFingerId, 1);
  EXPECT_EQ(lInput.GetTouch(1).mFingerId, 2);
  EXPECT_EQ(lInput.GetTouch(0).mPosition, Vector2(320.0f, 180.0f));
  // A quarter of 640 is 160, and three quarters down leaves a quarter of 360 above the bottom
  // edge, which is 90.
  EXPECT_EQ(lInput.GetTouch(1).mPosition, Vector2(160.0f, 90.0f));
  EXPECT_FALSE(lInput.GetPointerButton(0)) << "only a real mouse holds the button";
  lPost(SDL_FINGERMOTION, 9002, 0.3f, 0.75f);
  mBackend->RunFrame();
  EXPECT_EQ(lInput.GetTouch(1).mPhase, platform::TouchPhase::Moved);
  EXPECT_EQ(lInput.GetTouch(1).mPosition, Vector2(192.0f, 90.0f));
  lPost(SDL_FINGERUP, 9001, 0.5f, 0.5f);
  lPost(SDL_FINGERUP, 9002, 0.3f, 0.75f);
  mBackend->RunFrame();
  // A lifted finger is still listed for one frame with the phase Ended, so that the game can react
  // to it; the following frame drops it.
  EXPECT_EQ(lInput.GetTouch(0).mPhase, platform::TouchPhase::Ended);
  mBackend->RunFrame();
  EXPECT_EQ(lInput.TouchCount(), 0);
  EXPECT_EQ(ClickCounter::sClicks, 1) << "the tap on the button";
  // Ids are given again from 1 once fingers are lifted.
  lPost(SDL_FINGERDOWN, 9003, 0.1f, 0.1f);
  mBackend->RunFrame();
  ASSERT_EQ(lInput.TouchCount(), 1);
  EXPECT_EQ(lInput.GetTouch(0).mFingerId, 1);
}

TEST_F(WindowTest, EscapeAndThePhonesBackKeyAreTheBackKey) {
  using platform::Key;
  // Only the scancode is filled in, so the backend has to recognise keys by that.
  auto lPost = [](Uint32 aType, SDL_Scancode aCode, bool aRepeat = false) {
    SDL_Event lEvent{};
    lEvent.type = aType;
    lEvent.key.keysym.scancode = aCode;
    lEvent.key.repeat = aRepeat ? 1 : 0;
    SDL_PushEvent(&lEvent);
  };
  const platform::Input& lInput = Service<platform::Input>();
  for (SDL_Scancode lCode : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
    SCOPED_TRACE(SDL_GetScancodeName(lCode));
    lPost(SDL_KEYDOWN, lCode);
    mBackend->RunFrame();
    EXPECT_TRUE(lInput.GetKeyDown(Key::Back));
    EXPECT_FALSE(lInput.GetKey(Key::F3));
    lPost(SDL_KEYDOWN, lCode, true);  // the key held: repeats are no new press
    // The second press belongs to a new frame: the key no longer counts as just pressed, but it is
    // still held.
    mBackend->RunFrame();
    EXPECT_FALSE(lInput.GetKeyDown(Key::Back));
    EXPECT_TRUE(lInput.GetKey(Key::Back));
    // Letting go also leaves the key up for the next code in the loop, whose first press could not
    // count as new otherwise.
    lPost(SDL_KEYUP, lCode);
    mBackend->RunFrame();
    EXPECT_TRUE(lInput.GetKeyUp(Key::Back));
  }
  lPost(SDL_KEYDOWN, SDL_SCANCODE_F3);
  // Pressed in the same frame as F3, to show that a plain letter is not taken for the back key.
  lPost(SDL_KEYDOWN, SDL_SCANCODE_A);
  mBackend->RunFrame();
  EXPECT_TRUE(lInput.GetKeyDown(Key::F3));
  EXPECT_FALSE(lInput.GetKey(Key::Back));
}

TEST_F(WindowTest, AStillScreenIsNotDrawnAgainUntilItChangesOrTheWindowLosesIt) {
  mBackend->Run(40);  // past the frames over which presenting is timed, all drawn
  long lPresented = mBackend->PresentedFrames();
  mBackend->Run(10);
  EXPECT_EQ(mBackend->PresentedFrames(), lPresented) << "nothing changed";

  auto* lMarker = mBackend->GetEngine().FindObject("/Canvas/Marker")->GetComponent<platform::Image>();
  // From here lPresented is the expected count and is raised by one for each frame that has a
  // reason to be drawn. The change of colour is worth one frame, and the frame after it none.
  lMarker->SetColor({0.0f, 0.0f, 1.0f, 1.0f});
  mBackend->RunFrame();
  EXPECT_EQ(mBackend->PresentedFrames(), ++lPresented);
  mBackend->RunFrame();
  EXPECT_EQ(mBackend->PresentedFrames(), lPresented);

  // The scene itself is unchanged here, so the event alone must cause the drawing.
  SDL_Event lEvent{};
  lEvent.type = SDL_WINDOWEVENT;
  lEvent.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&lEvent);
  mBackend->RunFrame();
  EXPECT_EQ(mBackend->PresentedFrames(), ++lPresented) << "an exposed window is drawn again";
  // A capture is drawn too, and shows the change.
  const platform::Picture lPicture = Capture();
  // The scene is still at this point too; the request for a capture is what makes the frame draw.
  EXPECT_EQ(mBackend->PresentedFrames(), ++lPresented);
  EXPECT_TRUE(IsColour(lPicture.At(21, 21), 0, 0, 255));
}

TEST_F(WindowTest, TheWindowHasTheAppsIcon) {
  // The icon comes as its width, its height and then one number per pixel, row by row. The size
  // checks are fatal because the lines below index into the list.
  const std::vector<unsigned long> lIcon = WindowIcon(mTitle);
  ASSERT_GE(lIcon.size(), 2u);
  ASSERT_EQ(lIcon[0], 128u);
  ASSERT_EQ(lIcon[1], 128u);
  ASSERT_EQ(lIcon.size(), 2u + 128u * 128u);
  // The coin: gold in the middle, transparent in the corners.
  const unsigned long lMiddle = lIcon[2 + 64 * 128 + 64];
  EXPECT_EQ(lMiddle >> 24 & 0xFF, 0xFFu);
  EXPECT_GT(lMiddle >> 16 & 0xFF, 180u);
  EXPECT_LT(lMiddle & 0xFF, 110u);
  // The first pixel is the top left corner; alpha 0 makes it fully transparent.
  EXPECT_EQ(lIcon[2] >> 24 & 0xFF, 0u);
}

TEST(WindowSize, AWindowLargerThanTheScreenIsCutToIt) {
  // Does without the fixture, whose server and window have other sizes. Declared before the
  // backend, the server also outlives it.
  test::XServer lServer(1024, 600);
  ASSERT_TRUE(lServer.IsRunning()) << lServer.Error();
  // An earlier message of the same wording would otherwise satisfy the log check at the end.
  platform::Log::ClearCapture();
  DesktopBackend::Options lOptions;
  lOptions.mWidth = 3000;
  lOptions.mHeight = 500;
  lOptions.mSound = false;
  lOptions.mVideo = false;
  DesktopBackend lBackend(lOptions);
  ASSERT_TRUE(lBackend.IsOpen());
  KeepGraphicsDriversLoaded();
  lBackend.Run(3);
  EXPECT_EQ(lBackend.PixelWidth(), 1024);
  // Each side is limited on its own: 3000 is cut to 1024, while 500 is within 600 and stays, so
  // the proportions may change.
  EXPECT_EQ(lBackend.PixelHeight(), 500) << "what fits is kept";
  EXPECT_EQ(platform::Services::Get<platform::Device>(lBackend.GetEngine()).ScreenWidth(), 1024);
  EXPECT_TRUE(platform::Log::ContainsInfo("a window of 3000x500 is larger than the screen; it opens at 1024x500"));
}

TEST_F(WindowTest, AResizedWindowIsTheNewScreenSizeAndTheLayoutFollows) {
  XdoTool("windowsize --sync %1 960 540");
  // xdotool waits for the window's new size, but the backend learns of it by handling events, so
  // frames must run before the device reports it.
  ASSERT_TRUE(Frames([this] { return Service<platform::Device>().ScreenWidth() == 960; }));
  EXPECT_EQ(Service<platform::Device>().ScreenHeight(), 540);
  const platform::Picture lPicture = Capture();
  ASSERT_EQ(lPicture.mWidth, 960);
  // The canvas scales by 1.5: the marker 30 from the left and the top, 150 × 75.
  EXPECT_TRUE(IsColour(lPicture.At(32, 32), 255, 0, 0));
  // The marker now covers columns 30 to 179 and rows 30 to 104. This point is just inside its far
  // corner, and the next just past its right edge. Both sides grew by the same factor, so the
  // scaler's balance between width and height plays no part.
  EXPECT_TRUE(IsColour(lPicture.At(178, 103), 255, 0, 0));
  EXPECT_TRUE(IsColour(lPicture.At(182, 60), 0x20, 0x20, 0x40));
}

TEST_F(WindowTest, ClosingTheWindowEndsTheLoop) {
  SDL_Event lEvent{};
  lEvent.type = SDL_WINDOWEVENT;
  lEvent.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&lEvent);
  EXPECT_FALSE(mBackend->RunFrame());
  EXPECT_TRUE(mBackend->QuitRequested());
  // A closed window stays closed: asking for 100 more frames gives 0.
  EXPECT_EQ(mBackend->Run(100), 0);
  // The backend must also go away cleanly after a quit. The reset in TearDown() then finds an
  // empty pointer and does nothing.
  mBackend.reset();
}

TEST_F(WindowTest, FramesAreHeldToTheDisplaysRate) {
  // A faster display is not expected to be followed beyond 60. At 60 the limit below is 18.5 / 60,
  // about 0.31 seconds, against some 0.02 for 21 unpaced frames.
  const double lRate = std::min(mBackend->RefreshRate(), 60.0);
  const auto lStart = std::chrono::steady_clock::now();
  mBackend->Run(21);
  const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  // In step with the display the first picture may go out at once and the next at the display's
  // very next refresh: 21 frames span at least 19 periods, whatever the load (unpaced: about 1 ms
  // a frame).
  EXPECT_GE(lSeconds, 18.5 / lRate) << (mBackend->HasVsync() ? "vsync" : "paced");
  EXPECT_GT(platform::Time::DeltaTime(), 0.0f);
}

TEST_F(WindowTest, WebAddressesOpenInTheSystemBrowser) {
  test::TempDir lBin;
  const auto lSeen = lBin / "seen.txt";
  // A small script takes the place of the browser opener and writes its first argument to a file,
  // so the test can read which address was passed on.
  lBin.Write("xdg-open", "#!/bin/sh\necho \"$1\" > '" + lSeen.string() + "'\n");
  std::filesystem::permissions(lBin / "xdg-open", std::filesystem::perms::owner_all);
  // Copied into a string, because the pointer from getenv() may no longer be valid once setenv()
  // has changed the variable.
  const std::string lPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (lBin.Path().string() + ":" + lPath).c_str(), 1);
  Service<platform::Device>().OpenUrl("https://example.org/money?tale=1");
  // The shell creates the file before echo writes to it, so its existence alone is not enough.
  const bool lOpened = Frames([&] { return std::filesystem::exists(lSeen) && std::filesystem::file_size(lSeen) > 0; });
  mBackend->Run(3);
  // Restored before the first ASSERT, which could leave the test early and keep the changed path
  // for the tests that follow.
  setenv("PATH", lPath.c_str(), 1);
  ASSERT_TRUE(lOpened);
  std::ifstream lIn(lSeen);
  std::string lLine;
  std::getline(lIn, lLine);
  EXPECT_EQ(lLine, "https://example.org/money?tale=1");
  EXPECT_FALSE(platform::Log::ContainsError("Device.OpenUrl()"));
}

TEST_F(WindowTest, AWebAddressThatNoBrowserOpensIsAnError) {
  struct Case {
    const char* mName;
    const char* mScript;  // the xdg-open on the path; none when null
    const char* mError;
  };
  // The first command runs and reports failure through its exit code; the second cannot be started
  // at all. Each has its own message.
  const Case lCases[] = {
      {"no browser", "#!/bin/sh\nexit 3\n", "Device.OpenUrl(): no browser opened https://example.org/ (xdg-open exited with 3)"},
      {"no xdg-open", nullptr, "Device.OpenUrl(): no browser opens https://example.org/: xdg-open cannot be run"},
  };
  const std::string lPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    test::TempDir lBin;
    if (lCase.mScript != nullptr) {
      lBin.Write("xdg-open", lCase.mScript);
      std::filesystem::permissions(lBin / "xdg-open", std::filesystem::perms::owner_all);
    }
    platform::Log::ClearCapture();
    platform::Log::SetEcho(false);
    // The path consists of this directory alone, so an opener installed on the machine is not
    // found. The script still runs, as it names its shell by a full path.
    setenv("PATH", lBin.Path().string().c_str(), 1);
    Service<platform::Device>().OpenUrl("https://example.org/");
    // Put back straight after the call, so the opener has to be looked up during OpenUrl(), not in
    // a later frame.
    setenv("PATH", lPath.c_str(), 1);
    // The exit code becomes known only when the command has ended, so frames run until the error
    // is in the log.
    EXPECT_TRUE(Frames([&] { return platform::Log::ContainsError(lCase.mError); }));
    platform::Log::SetEcho(true);
  }
}

}  // namespace
}  // namespace desktoptest
