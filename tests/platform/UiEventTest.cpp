// The event system: hit-testing in draw order, pointer-down to the nearest handler, pointer-up to
// the pressed object, clicks, controls, and what inactive or disabled parts receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

using platform::Vector2;
using Log = std::vector<std::string>;

// The scene's listeners call Record with a text of their own, so the log tells which events fired
// and in what order.
class UiRecorder : public platform::Component {
public:
  Log mLog;
  void Record(std::string aText) { mLog.push_back(std::move(aText)); }
  static void Describe(platform::TypeBuilder<UiRecorder>& aType) { aType.Operation("Record", &UiRecorder::Record); }
};
MT_COMPONENT(UiRecorder)

// A component that handles the pointer in code and notes what it got.
class UiPointerProbe : public platform::Component,
                       public platform::PointerDownHandler,
                       public platform::PointerUpHandler,
                       public platform::PointerDragHandler {
public:
  Log mLog;
  std::vector<platform::PointerEventData> mEvents;
  // Starts at a point off the screen, so that a pointer-down that never came cannot pass for a
  // position.
  Vector2 mPointerAtDown{-1.0f, -1.0f};
  void OnPointerDown(const platform::PointerEventData& aData) override {
    mLog.push_back("down");
    mEvents.push_back(aData);
    // Asks the input service from inside the handler, to learn whether the pointer has already
    // moved to the touch when the event is sent.
    mPointerAtDown = platform::Services::Get<platform::Input>(*GetEngine()).PointerPosition();
  }
  void OnPointerUp(const platform::PointerEventData& aData) override {
    mLog.push_back("up");
    mEvents.push_back(aData);
  }
  void OnPointerDrag(const platform::PointerEventData& aData) override {
    mLog.push_back("drag");
    // Keeps a copy, so that the test can look at each event after the dispatch is over.
    mEvents.push_back(aData);
  }
};
MT_COMPONENT(UiPointerProbe)

// On a 1000 × 800 screen: Panel spans x 200..800, y 200..600; Back x 250..450, y 350..450 (its
// caption covers it); Front x 400..500, y 350..450, drawn over Back; Locked x 600..700, not
// interactable; Label x 400..600, y 525..575, no handler; Closed covers the panel but is inactive.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Recorder", "components": [{"type": "UiRecorder"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [
         {"type": "RectTransform", "mSizeDelta": [600, 400]},
         {"type": "Image", "mColor": "#336699"},
         {"type": "PointerTrigger",
          "mOnPointerDown": [{"target": "/Recorder", "operation": "Record", "argument": "panel down"}],
          "mOnPointerUp": [{"target": "/Recorder", "operation": "Record", "argument": "panel up"}]}],
       "children": [
         {"name": "Label", "components": [
            {"type": "RectTransform", "mAnchoredPosition": [0, 150], "mSizeDelta": [200, 50]},
            {"type": "Text", "mText": "Hello", "mFontSize": 30, "mAlignment": "MiddleCenter"}]},
         {"name": "Back", "components": [
            {"type": "RectTransform", "mAnchoredPosition": [-150, 0], "mSizeDelta": [200, 100]},
            {"type": "Image"},
            {"type": "Button", "mOnClick": [{"target": "/Recorder", "operation": "Record", "argument": "back"}]}],
          "children": [{"name": "Caption", "components": [
            {"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
            {"type": "Text", "mText": "Back"}]}]},
         {"name": "Front", "components": [
            {"type": "RectTransform", "mAnchoredPosition": [-50, 0], "mSizeDelta": [100, 100]},
            {"type": "Image"},
            {"type": "Button", "mOnClick": [{"target": "/Recorder", "operation": "Record", "argument": "front"}]}]},
         {"name": "Locked", "components": [
            {"type": "RectTransform", "mAnchoredPosition": [150, 0], "mSizeDelta": [100, 100]},
            {"type": "Image"},
            {"type": "Button", "mInteractable": false,
             "mOnClick": [{"target": "/Recorder", "operation": "Record", "argument": "locked"}]}]},
         {"name": "Closed", "active": false, "components": [
            {"type": "RectTransform", "mSizeDelta": [600, 400]},
            {"type": "Image"},
            {"type": "Button", "mOnClick": [{"target": "/Recorder", "operation": "Record", "argument": "closed"}]}]}
       ]}
    ]}
  ]
})";

// x 425 lies in both Back (250..450) and Front (400..500), so the draw order decides who is hit.
constexpr Vector2 kOverlap{425, 400};
// x 300 is left of Front, so only Back, its caption and the panel are under this point.
constexpr Vector2 kBackOnly{300, 400};
constexpr Vector2 kLabel{500, 550};
constexpr Vector2 kLocked{650, 400};
// y 250 is inside the panel but outside the row of buttons, which spans 350..450.
constexpr Vector2 kPanelOnly{700, 250};
constexpr Vector2 kOutside{900, 100};

// Gives each test its own harness with kScene loaded and a recorder to read. Tests act by touching
// screen points and then compare what Take returns.
class EventDispatch : public ::testing::Test {
protected:
  void SetUp() override {
    // The points above are worked out for this size: the panel is centred on (500, 400). On
    // another screen they would hit other objects.
    mHarness.Service<platform::Device>().SetScreenSize(1000, 800);
    std::string lErrors;
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can use
    // mRecorder without checking it.
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mRecorder = mHarness.Find("/Recorder")->GetComponent<UiRecorder>();
  }
  // Empties the recorder as it reads it, so each check sees only what happened since the last one.
  // A test that skips a Take finds the old entries in the next.
  Log Take() {
    Log lLog;
    lLog.swap(mRecorder->mLog);
    return lLog;
  }
  platform::SceneObject* Find(std::string_view aPath) { return mHarness.Find(aPath); }

  test::Harness mHarness;
  UiRecorder* mRecorder = nullptr;
};

TEST_F(EventDispatch, TheTopmostTargetWinsAndHandlersAreFoundUpTheTree) {
  EXPECT_EQ(mHarness.Service<platform::EventSystem>().RaycastTop(kOverlap), Find("/Canvas/Panel/Front"));
  // The list runs from front to back: a child is drawn over its parent, so the caption comes
  // before its button and the panel comes last.
  EXPECT_EQ(mHarness.Service<platform::EventSystem>().RaycastAll(kBackOnly),
            (std::vector<platform::SceneObject*>{Find("/Canvas/Panel/Back/Caption"), Find("/Canvas/Panel/Back"),
                                                 Find("/Canvas/Panel")}));
  test::Tap(mHarness, kOverlap);
  EXPECT_EQ(Take(), Log{"front"}) << "the later sibling is on top";
  test::Tap(mHarness, kBackOnly);
  EXPECT_EQ(Take(), Log{"back"}) << "the caption over the button has no handler: its button gets the press";
  test::Tap(mHarness, kLabel);
  // The label is hit but handles nothing, so the search goes up to the panel's trigger. The up
  // follows to the same object.
  EXPECT_EQ(Take(), (Log{"panel down", "panel up"})) << "a parent's handler receives the down";
  test::Tap(mHarness, kOutside);
  EXPECT_EQ(Take(), Log{});
}

TEST_F(EventDispatch, AClickNeedsTheUpOverTheSameButton) {
  auto* lBack = Find("/Canvas/Panel/Back")->GetComponent<platform::Button>();
  test::TouchDown(mHarness, kBackOnly);
  EXPECT_TRUE(lBack->IsPressed());
  // Finger 0 goes to the panel's free area in three steps, with the press still held by Back.
  test::TouchMove(mHarness, kPanelOnly, 0, 3);
  test::TouchUp(mHarness);
  EXPECT_FALSE(lBack->IsPressed()) << "the up reaches the pressed button wherever it happens";
  EXPECT_EQ(Take(), Log{}) << "released elsewhere: no click, and the panel under the finger gets no up";

  // Leaving and coming back before the release still clicks.
  test::TouchDown(mHarness, kBackOnly);
  test::TouchMove(mHarness, kOutside);
  // Another point than the one pressed, but still inside Back (250..450 by 350..450). A click asks
  // for the same button, not the same spot.
  test::TouchMove(mHarness, Vector2(260, 360));
  test::TouchUp(mHarness);
  EXPECT_EQ(Take(), Log{"back"});

  // Released over another button: neither clicks.
  test::TouchDown(mHarness, kBackOnly);
  // Back reaches under this point as well, but Front is drawn on top of it. What counts at the up
  // is the topmost hit, so Back does not click, and Front never had the down.
  test::TouchMove(mHarness, kOverlap);
  test::TouchUp(mHarness);
  EXPECT_EQ(Take(), Log{});

  // A cancelled touch sends the up but never clicks.
  test::TouchDown(mHarness, kBackOnly);
  test::TouchCancel(mHarness);
  EXPECT_FALSE(lBack->IsPressed());
  EXPECT_EQ(Take(), Log{});
}

TEST_F(EventDispatch, AButtonThatIsNotInteractableNeverClicks) {
  auto* lLocked = Find("/Canvas/Panel/Locked")->GetComponent<platform::Button>();
  test::Tap(mHarness, kLocked);
  // The locked button still takes the press although it does nothing with it. Otherwise the search
  // would go on to the panel and "panel down" would be in the log.
  EXPECT_EQ(Take(), Log{}) << "nor does the panel behind it get the press";
  lLocked->Click();
  EXPECT_EQ(Take(), Log{}) << "nor from code";

  lLocked->SetInteractable(true);
  test::Tap(mHarness, kLocked);
  EXPECT_EQ(Take(), Log{"locked"});

  // Made not interactable between the down and the up.
  test::TouchDown(mHarness, kLocked);
  // The state is asked again at the up, so a press that began while the button was interactable
  // does not click.
  lLocked->SetInteractable(false);
  test::TouchUp(mHarness);
  EXPECT_EQ(Take(), Log{});

  // A canvas group above that is not interactable locks every button in it.
  lLocked->SetInteractable(true);
  auto* lGroup = Find("/Canvas/Panel")->AddComponent<platform::CanvasGroup>();
  lGroup->mInteractable = false;
  // The button's own flag is still true. The answer also takes in the groups above it.
  EXPECT_FALSE(lLocked->IsInteractable());
  test::Tap(mHarness, kLocked);
  test::Tap(mHarness, kOverlap);
  EXPECT_EQ(Take(), Log{});
  lGroup->mInteractable = true;
  test::Tap(mHarness, kLocked);
  EXPECT_EQ(Take(), Log{"locked"});
}

TEST_F(EventDispatch, NothingReachesInactiveObjectsOrDisabledComponents) {
  // Closed covers the panel but is inactive: it neither receives nor blocks.
  test::Tap(mHarness, kOverlap);
  EXPECT_EQ(Take(), Log{"front"});
  // Closed is the panel's last child and as large as the panel, so once active it lies over all
  // the buttons.
  Find("/Canvas/Panel/Closed")->SetActive(true);
  test::Tap(mHarness, kOverlap);
  EXPECT_EQ(Take(), Log{"closed"});
  Find("/Canvas/Panel/Closed")->SetActive(false);

  // A disabled button: its object is still hit, but the press goes on up to the panel.
  Find("/Canvas/Panel/Front")->GetComponent<platform::Button>()->SetEnabled(false);
  test::Tap(mHarness, kOverlap);
  // Back is under this point too but gets nothing. Front's image is still what is hit, and from
  // there the search goes up to the parents, not to what is drawn behind.
  EXPECT_EQ(Take(), (Log{"panel down", "panel up"}));
  // Its image no longer a raycast target: the press falls through to the button behind.
  Find("/Canvas/Panel/Front")->GetComponent<platform::Image>()->SetRaycastTarget(false);
  test::Tap(mHarness, kOverlap);
  EXPECT_EQ(Take(), Log{"back"});

  // A whole branch made inactive between the down and the up gets no up and no click.
  test::TouchDown(mHarness, kBackOnly);
  Find("/Canvas/Panel")->SetActive(false);
  test::TouchUp(mHarness);
  // Active again before the checks, so that IsPressed must be false because the press was dropped,
  // not because the object is hidden.
  Find("/Canvas/Panel")->SetActive(true);
  EXPECT_EQ(Take(), Log{});
  EXPECT_FALSE(Find("/Canvas/Panel/Back")->GetComponent<platform::Button>()->IsPressed());

  // A canvas group that blocks no raycasts lets the pointer through to what is below.
  auto* lGroup = Find("/Canvas/Panel/Back")->AddComponent<platform::CanvasGroup>();
  // The group also covers the caption, which would otherwise still be hit and hand the press to
  // Back.
  lGroup->mBlocksRaycasts = false;
  test::Tap(mHarness, kBackOnly);
  EXPECT_EQ(Take(), (Log{"panel down", "panel up"}));
}

TEST_F(EventDispatch, EachFingerPressesOnItsOwnAndTheMouseWorksWithoutTouches) {
  test::TouchDownAll(mHarness, {{0, kBackOnly}, {1, kOverlap}});
  // The fingers are lifted in the reverse of the order they went down, so the expected order of
  // clicks cannot come from this list.
  test::TouchUpAll(mHarness, {1, 0});
  EXPECT_EQ(Take(), (Log{"back", "front"})) << "touches in the order their fingers went down";

  // One finger held on a button does not stop another finger's click elsewhere.
  test::TouchDown(mHarness, kLocked, 0);
  test::Tap(mHarness, kOverlap, 1);
  test::TouchUp(mHarness, 0);
  EXPECT_EQ(Take(), Log{"front"});

  // MouseButton takes no position: the press happens where the last move left the mouse.
  test::MouseMove(mHarness, kOverlap);
  test::MouseButton(mHarness, true);
  test::MouseButton(mHarness, false);
  EXPECT_EQ(Take(), Log{"front"});
  test::MouseButton(mHarness, true);
  test::MouseMove(mHarness, kOutside);
  test::MouseButton(mHarness, false);
  EXPECT_EQ(Take(), Log{}) << "released elsewhere";
}

// Builds the scene in code, with a probe on the piece and a small child over its middle, and
// compares the events the probe received with the points touched.
TEST(PointerHandlers, ReceiveDownDragAndUpWithTheirPositions) {
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetScreenSize(1000, 800);
  platform::SceneObject* lCanvas = lHarness.Create("Canvas");
  lCanvas->AddComponent<platform::Canvas>();
  platform::SceneObject* lPiece = lHarness.Create("Piece", lCanvas);
  lPiece->AddComponent<platform::Image>();
  auto* lProbe = lPiece->AddComponent<UiPointerProbe>();
  platform::SceneObject* lChild = lHarness.Create("Child", lPiece);
  // The child is centred on (500, 400) and covers x 490..510 and y 390..410, so the touch at (505,
  // 402) hits it and not the piece around it.
  lChild->AddComponent<platform::Image>()->GetRectTransform()->mSizeDelta = {20, 20};

  test::TouchDown(lHarness, Vector2(505, 402));
  // The way from (505, 402) is (80, 20). In two steps that gives two drag events of (40, 10) each.
  test::TouchMove(lHarness, Vector2(585, 422), 0, 2);
  test::TouchUp(lHarness);
  ASSERT_EQ(lProbe->mLog, (Log{"down", "drag", "drag", "up"}));
  EXPECT_EQ(lProbe->mEvents[0].mPosition, Vector2(505, 402));
  EXPECT_EQ(lProbe->mEvents[0].mHitObject, lChild) << "the child was hit; its parent handles";
  EXPECT_EQ(lProbe->mEvents[0].mPressObject, lPiece);
  EXPECT_EQ(lProbe->mPointerAtDown, Vector2(505, 402)) << "the pointer follows the touch at the pointer-down";
  EXPECT_EQ(lProbe->mEvents[1].mDelta, Vector2(40, 10));
  EXPECT_EQ(lProbe->mEvents[3].mPosition, Vector2(585, 422)) << "released off the piece: the up still comes";
  // The up still carries the place of the down, so a handler can measure the whole way without
  // keeping it.
  EXPECT_EQ(lProbe->mEvents[3].mPressPosition, Vector2(505, 402));
  // Nothing lies under the point of release, so there is no hit object, although the event still
  // goes to the pressed piece.
  EXPECT_EQ(lProbe->mEvents[3].mHitObject, nullptr);
}

// Follows one slider through a press, a drag beyond its end, a locked drag and a value set from
// code. The fill, the handle and the number of notifications are checked along the way.
TEST(Slider, FollowsThePointerAlongItsArea) {
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetScreenSize(1000, 800);
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Volume", "components": [
       {"type": "RectTransform", "mSizeDelta": [400, 40]},
       {"type": "Image"},
       {"type": "Slider", "mValue": 0.5, "mFillRect": "Area/Fill", "mHandleRect": "Area/Handle"}],
     "children": [{"name": "Area", "components": [
         {"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [-40, 0]}],
       "children": [
         {"name": "Fill", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]}, {"type": "Image"}]},
         {"name": "Handle", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [0, 1], "mSizeDelta": [20, 0]}, {"type": "Image"}]}]}]}]}]})",
                            &lErrors))
      << lErrors;
  auto* lSlider = lHarness.Find("/Canvas/Volume")->GetComponent<platform::Slider>();
  auto* lFill = lHarness.Find("/Canvas/Volume/Area/Fill")->GetComponent<platform::RectTransform>();
  auto* lHandle = lHarness.Find("/Canvas/Volume/Area/Handle")->GetComponent<platform::RectTransform>();
  EXPECT_FLOAT_EQ(lFill->mAnchorMax.x, 0.5f) << "visuals follow the value from the start";
  // The handle sits at the value's share of the area: 320 + 0.5 * 360 = 500.
  EXPECT_NEAR(lHandle->Position().x, 500.0f, 1e-3f);
  std::vector<float> lChanges;
  lSlider->EventValueChanged.Subscribe([&](float aValue) { lChanges.push_back(aValue); });

  // The area runs from x 320 to 680 (the slider is 400 wide, the area 40 narrower).
  test::TouchDown(lHarness, Vector2(410, 400));  // on the slider: the value jumps to the pointer
  // The value is measured along the area, not the whole slider: (410 - 320) / 360 = 0.25.
  EXPECT_NEAR(lSlider->Value(), 0.25f, 1e-5f);
  // The two steps end at x 655 and x 900. The first gives (655 - 320) / 360, about 0.93, and the
  // second lies past 680 and is held at 1.
  test::TouchMove(lHarness, Vector2(900, 300), 0, 2);  // dragged beyond its end, off the slider
  EXPECT_FLOAT_EQ(lSlider->Value(), 1.0f);
  test::TouchUp(lHarness);
  // One change from the press and one from each step of the drag. The release adds none.
  ASSERT_EQ(lChanges.size(), 3u);
  EXPECT_NEAR(lChanges[0], 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(lChanges[2], 1.0f);
  EXPECT_FLOAT_EQ(lFill->mAnchorMax.x, 1.0f);
  EXPECT_NEAR(lHandle->Position().x, 680.0f, 1e-3f);

  // Not interactable: the pointer changes nothing.
  lSlider->SetInteractable(false);
  // Both ends lie inside the area and would give values below 1, so an unchanged value shows that
  // the pointer was ignored.
  test::Drag(lHarness, Vector2(600, 400), Vector2(330, 400));
  EXPECT_FLOAT_EQ(lSlider->Value(), 1.0f);
  EXPECT_EQ(lChanges.size(), 3u);
  // Locking stops the pointer only. A call from code still sets the value, and since 1 becomes 0
  // the listeners hear of it.
  lSlider->SetValue(-3.0f);
  EXPECT_FLOAT_EQ(lSlider->Value(), 0.0f) << "set from code, clamped";
  EXPECT_EQ(lChanges.size(), 4u);
}

TEST(Toggle, FlipsOnAClickAndShowsItsGraphicWhileOn) {
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetScreenSize(1000, 800);
  platform::SceneObject* lCanvas = lHarness.Create("Canvas");
  lCanvas->AddComponent<platform::Canvas>();
  platform::SceneObject* lObject = lHarness.Create("Mode", lCanvas);
  lObject->AddComponent<platform::Image>();
  platform::SceneObject* lCheck = lHarness.Create("Check", lObject);
  auto* lMark = lCheck->AddComponent<platform::Image>();
  lMark->SetRaycastTarget(false);
  auto* lToggle = lObject->AddComponent<platform::Toggle>();
  lToggle->mGraphic = lMark;
  // Comes after the mark is assigned, so that the mark is brought in line with the off state and
  // no listener is told.
  lToggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(lMark->IsEnabled());
  std::vector<bool> lChanges;
  lToggle->EventValueChanged.Subscribe([&](bool aOn) { lChanges.push_back(aOn); });

  test::Tap(lHarness, "/Canvas/Mode");
  EXPECT_TRUE(lToggle->IsOn());
  EXPECT_TRUE(lMark->IsEnabled());
  test::Tap(lHarness, "/Canvas/Mode");
  EXPECT_FALSE(lToggle->IsOn());
  lToggle->SetIsOn(false);  // no change: no notification
  lToggle->SetInteractable(false);
  test::Tap(lHarness, "/Canvas/Mode");
  EXPECT_FALSE(lToggle->IsOn());
  // Only the two taps that flipped the toggle are heard. Setting the value it already had and
  // tapping it while locked add nothing.
  EXPECT_EQ(lChanges, (std::vector<bool>{true, false}));
}

// Every control keeps its press (and so its click) from a parent that handles the pointer.
TEST(Controls, ClickUnderAPanelWithAPointerTrigger) {
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetScreenSize(1000, 800);
  platform::SceneObject* lCanvas = lHarness.Create("Canvas");
  lCanvas->AddComponent<platform::Canvas>();
  platform::SceneObject* lPanel = lHarness.Create("Panel", lCanvas);
  lPanel->AddComponent<platform::Image>()->GetRectTransform()->mSizeDelta = {600, 400};
  auto* lTrigger = lPanel->AddComponent<platform::PointerTrigger>();
  int lPanelDowns = 0;
  lTrigger->mOnPointerDown.AddListener([&] { ++lPanelDowns; });
  platform::SceneObject* lMode = lHarness.Create("Mode", lPanel);
  // Mode is centred on x 350 and Ok on x 650, both at the height of the panel's middle, so the
  // tests below tap each one apart from the other.
  lMode->AddComponent<platform::Image>()->GetRectTransform()->mAnchoredPosition = {-150, 0};
  auto* lToggle = lMode->AddComponent<platform::Toggle>();
  platform::SceneObject* lOk = lHarness.Create("Ok", lPanel);
  lOk->AddComponent<platform::Image>()->GetRectTransform()->mAnchoredPosition = {150, 0};
  int lClicks = 0;
  lOk->AddComponent<platform::Button>()->mOnClick.AddListener([&] { ++lClicks; });

  test::Tap(lHarness, "/Canvas/Panel/Mode");
  EXPECT_TRUE(lToggle->IsOn());
  test::Tap(lHarness, "/Canvas/Panel/Ok");
  EXPECT_EQ(lClicks, 1);
  // Both controls lie inside the panel. Had either let its press go up the tree, the panel's
  // trigger would have counted it.
  EXPECT_EQ(lPanelDowns, 0);
  // Inside the panel (y 200..600) but well above the controls, which are centred on y 400.
  test::Tap(lHarness, Vector2(500, 550));
  EXPECT_EQ(lPanelDowns, 1) << "the panel itself still gets its presses";
}

// The picture's own alpha of 0.8 is multiplied by the groups above it. The test changes which
// groups count and reads the result from EffectiveColor.
TEST(CanvasGroup, AlphaMultipliesDownTheTreeUnlessAGroupIgnoresItsParents) {
  test::Harness lHarness;
  platform::SceneObject* lCanvas = lHarness.Create("Canvas");
  lCanvas->AddComponent<platform::Canvas>();
  platform::SceneObject* lOuter = lHarness.Create("Outer", lCanvas);
  platform::SceneObject* lInner = lHarness.Create("Inner", lOuter);
  auto* lImage = lHarness.Create("Picture", lInner)->AddComponent<platform::Image>();
  lImage->mColor = platform::Color{1, 1, 1, 0.8f};
  auto* lOuterGroup = lOuter->AddComponent<platform::CanvasGroup>();
  auto* lInnerGroup = lInner->AddComponent<platform::CanvasGroup>();
  lOuterGroup->SetAlpha(0.5f);
  lInnerGroup->SetAlpha(0.5f);
  // Both groups count: 0.8 * 0.5 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(lImage->EffectiveColor().a, 0.2f);
  lInnerGroup->SetEnabled(false);
  EXPECT_FLOAT_EQ(lImage->EffectiveColor().a, 0.4f) << "a disabled group does not count";
  lInnerGroup->SetEnabled(true);
  lInnerGroup->mIgnoreParentGroups = true;
  // The same number as with the inner group disabled, but by another way: now the inner 0.5 counts
  // and the outer one is left out.
  EXPECT_FLOAT_EQ(lImage->EffectiveColor().a, 0.4f);
  EXPECT_FLOAT_EQ(lImage->GetColor().a, 0.8f) << "the image's own colour is unchanged";
}

// Compares the colour a control's face is drawn in with the colour it was given, while the button
// is locked, disabled, pressed and set to show no state. The face has a strong colour and an alpha
// of about 0.5, so that a loss of colour and a change of alpha can each be seen.
TEST(Controls, OneThatCannotBePressedLooksGreyedAndAPressedButtonDarker) {
  test::Harness lHarness;
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Tile", "components": [{"type": "RectTransform", "mSizeDelta": [300, 200]}, {"type": "Image", "mColor": "#c0402080"},
          {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "mText": "1", "mRaycastTarget": false}]}]}]}]})",
                            &lErrors))
      << lErrors;
  lHarness.Step();
  auto* lFace = lHarness.Find("/Canvas/Tile")->GetComponent<platform::Image>();
  auto* lLabel = lHarness.Find("/Canvas/Tile/Label")->GetComponent<platform::Text>();
  auto* lButton = lHarness.Find("/Canvas/Tile")->GetComponent<platform::Button>();
  // A copy of the colour as set, which each state below is measured against.
  const platform::Color lColor = lFace->GetColor();
  EXPECT_EQ(lFace->EffectiveColor(), lColor);

  lButton->SetInteractable(false);
  // Greyed at the same luminance (what a label is read against), neither faded nor darkened.
  const platform::Color lGreyed = lFace->EffectiveColor();
  // The relative luminance of an sRGB colour. The weights apply to linear light, so each channel
  // is decoded first. They add up to 1, so a pure grey has the luminance of its single decoded
  // channel.
  auto lLuminance = [](const platform::Color& aColor) {
    auto lLinear = [](float aValue) { return aValue <= 0.04045f ? aValue / 12.92f : std::pow((aValue + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lLinear(aColor.r) + 0.7152f * lLinear(aColor.g) + 0.0722f * lLinear(aColor.b);
  };
  EXPECT_NEAR(lLuminance(lGreyed), lLuminance(lColor), 1e-4f);
  EXPECT_FLOAT_EQ(lGreyed.a, lColor.a);
  // The distance between the strongest and the weakest channel, 0 for a pure grey. For this face
  // it is about 0.75 - 0.13 = 0.63, so the greyed one must stay below about 0.31.
  auto lSpread = [](const platform::Color& aColor) { return std::max({aColor.r, aColor.g, aColor.b}) - std::min({aColor.r, aColor.g, aColor.b}); };
  EXPECT_LT(lSpread(lGreyed), 0.5f * lSpread(lColor));
  EXPECT_EQ(lLabel->EffectiveColor(), lLabel->GetColor()) << "what lies on the control stays clear";
  // The button is still not interactable here, so it is the disabling alone that lifts the grey.
  lButton->SetEnabled(false);
  EXPECT_EQ(lFace->EffectiveColor(), lColor) << "a control that is switched off is no control";
  lButton->SetEnabled(true);
  lButton->SetInteractable(true);

  test::TouchDown(lHarness, "/Canvas/Tile");
  ASSERT_TRUE(lButton->IsPressed());
  // The shade is applied to the colour but not to the alpha, so a pressed button does not turn
  // more transparent.
  EXPECT_FLOAT_EQ(lFace->EffectiveColor().r, lColor.r * platform::Graphic::kPressedShade);
  EXPECT_FLOAT_EQ(lFace->EffectiveColor().a, lColor.a);
  test::TouchUp(lHarness);
  EXPECT_EQ(lFace->EffectiveColor(), lColor);

  // A control that shows its state itself keeps its face as set.
  lButton->mTransition = platform::Transition::None;
  // From here on the face must stay as set in the same two states that changed it above.
  lButton->SetInteractable(false);
  EXPECT_EQ(lFace->EffectiveColor(), lColor);
  lButton->SetInteractable(true);
  test::TouchDown(lHarness, "/Canvas/Tile");
  // Makes sure the press arrived. Without this, an unchanged colour could just mean that the touch
  // missed.
  ASSERT_TRUE(lButton->IsPressed());
  EXPECT_EQ(lFace->EffectiveColor(), lColor);
  test::TouchUp(lHarness);
}

}  // namespace
