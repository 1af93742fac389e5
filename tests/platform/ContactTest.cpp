// Trigger contacts: found on the screen each frame, reported once when they begin, again only after
// the two objects separated.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/contacts/BoxTrigger.h"
#include "platform/contacts/ContactSystem.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {

using platform::Vector2;
using Log = std::vector<std::string>;

class ContactRecorder : public platform::Component {
public:
  Log mLog;
  bool mDestroyOnPlayer = false;
  void OnContact(platform::SceneObject& aOther) override {
    mLog.push_back(aOther.GetName());
    if (mDestroyOnPlayer && aOther.CompareTag("Player")) platform::Destroy(&GetObject());
  }
};
MT_COMPONENT(ContactRecorder)

// A 1000 × 800 screen; the player is a 100 × 100 box at (500, 400), spanning x 450..550.
class Contacts : public ::testing::Test {
protected:
  void SetUp() override {
    mHarness.Service<platform::Device>().SetScreenSize(1000, 800);
    mCanvas = mHarness.Create("Canvas");
    mCanvas->AddComponent<platform::Canvas>();
    mPlayer = Box("Player", {0, 0});
    mPlayer->SetTag("Player");
    mPlayerLog = mPlayer->AddComponent<ContactRecorder>();
  }
  platform::SceneObject* Box(const std::string& aName, Vector2 aAnchored) {
    platform::SceneObject* lObject = mHarness.Create(aName, mCanvas);
    lObject->AddComponent<platform::RectTransform>()->mAnchoredPosition = aAnchored;
    lObject->AddComponent<platform::BoxTrigger>();
    return lObject;
  }
  static void MoveTo(platform::SceneObject* aObject, Vector2 aAnchored) {
    aObject->GetComponent<platform::RectTransform>()->mAnchoredPosition = aAnchored;
  }
  static Log Take(ContactRecorder* aRecorder) {
    Log lLog;
    lLog.swap(aRecorder->mLog);
    return lLog;
  }

  test::Harness mHarness;
  platform::SceneObject* mCanvas = nullptr;
  platform::SceneObject* mPlayer = nullptr;
  ContactRecorder* mPlayerLog = nullptr;
};

TEST_F(Contacts, BeginOnceAndAgainOnlyAfterSeparating) {
  platform::SceneObject* lCoin = Box("Coin", {-200, 0});
  auto* lFirst = lCoin->AddComponent<ContactRecorder>();
  auto* lSecond = lCoin->AddComponent<ContactRecorder>();
  mHarness.Step();
  EXPECT_EQ(Take(mPlayerLog), Log{});

  MoveTo(lCoin, {-50, 0});  // overlaps by 50 pixels
  mHarness.Step();
  EXPECT_EQ(Take(mPlayerLog), Log{"Coin"});
  EXPECT_EQ(Take(lFirst), Log{"Player"}) << "every component of both objects hears of it";
  EXPECT_EQ(Take(lSecond), Log{"Player"});
  MoveTo(lCoin, {-30, 10});  // still overlapping
  mHarness.Step(3);
  EXPECT_EQ(Take(mPlayerLog), Log{});
  EXPECT_TRUE(mHarness.Service<platform::ContactSystem>().InContact(*mPlayer, *lCoin));

  MoveTo(lCoin, {-100, 0});  // edges touch: that is apart
  mHarness.Step();
  EXPECT_FALSE(mHarness.Service<platform::ContactSystem>().InContact(*mPlayer, *lCoin));
  MoveTo(lCoin, {-99, 0});
  mHarness.Step();
  EXPECT_EQ(Take(mPlayerLog), Log{"Coin"}) << "a new contact after the separation";
  EXPECT_EQ(Take(lFirst), Log{"Player"});
}

TEST_F(Contacts, AHiddenTriggerEndsTheContactAndDisabledComponentsHearNothing) {
  platform::SceneObject* lCoin = Box("Coin", {20, 20});
  auto* lCoinLog = lCoin->AddComponent<ContactRecorder>();
  mHarness.Step();
  EXPECT_EQ(Take(mPlayerLog), Log{"Coin"});
  EXPECT_EQ(Take(lCoinLog), Log{"Player"});

  lCoin->SetActive(false);
  mHarness.Step();
  lCoin->SetActive(true);
  mHarness.Step();
  EXPECT_EQ(Take(mPlayerLog), Log{"Coin"}) << "hidden and shown again while overlapping: it begins again";
  EXPECT_EQ(Take(lCoinLog), Log{"Player"});

  lCoin->GetComponent<platform::BoxTrigger>()->SetEnabled(false);
  mHarness.Step();
  lCoinLog->SetEnabled(false);
  lCoin->GetComponent<platform::BoxTrigger>()->SetEnabled(true);
  mHarness.Step();
  EXPECT_EQ(Take(mPlayerLog), Log{"Coin"});
  EXPECT_EQ(Take(lCoinLog), Log{}) << "a disabled component hears nothing";

  // Two triggers on one object still make one contact.
  platform::SceneObject* lWide = Box("Wide", {-60, 0});
  lWide->AddComponent<platform::BoxTrigger>();
  mHarness.Step();
  EXPECT_EQ(Take(mPlayerLog), Log{"Wide"});
}

TEST_F(Contacts, AContactMayDestroyWhatItTouched) {
  std::vector<ContactRecorder*> lCoins;
  for (int lIndex = 0; lIndex < 3; ++lIndex) {
    platform::SceneObject* lCoin = Box("Coin" + std::to_string(lIndex), {static_cast<float>(lIndex * 10), 0});
    lCoins.push_back(lCoin->AddComponent<ContactRecorder>());
    lCoins.back()->mDestroyOnPlayer = true;
  }
  mHarness.Step();  // each coin destroys itself on its contact; the player still hears of all three
  EXPECT_EQ(Take(mPlayerLog), (Log{"Coin0", "Coin1", "Coin2"}));
  EXPECT_EQ(mCanvas->ChildCount(), 1u);
  mHarness.Step();
  EXPECT_EQ(Take(mPlayerLog), Log{});
}

struct BoxCase {
  const char* mName;
  bool mUseRectangle;
  Vector2 mOffset, mSize;
  Vector2 mAnchored;
  float mRotation;
  bool mTouching;
};
void PrintTo(const BoxCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }
class TriggerArea : public Contacts, public ::testing::WithParamInterface<BoxCase> {};

// The other object is a 100 × 100 rectangle placed at mAnchored (the player's centre is at 0, 0).
TEST_P(TriggerArea, IsMeasuredInItsRectanglesSpace) {
  const BoxCase& lCase = GetParam();
  platform::SceneObject* lOther = Box("Other", lCase.mAnchored);
  auto* lTrigger = lOther->GetComponent<platform::BoxTrigger>();
  lTrigger->mUseRectangle = lCase.mUseRectangle;
  lTrigger->mOffset = lCase.mOffset;
  lTrigger->mSize = lCase.mSize;
  lOther->GetComponent<platform::RectTransform>()->mLocalRotation = {0, 0, lCase.mRotation};
  mHarness.Step();
  EXPECT_EQ(Take(mPlayerLog).size(), lCase.mTouching ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerArea,
    ::testing::Values(BoxCase{"RectangleApart", true, {0, 0}, {0, 0}, {101, 0}, 0, false},
                      BoxCase{"RectangleOffsetOntoThePlayer", true, {-10, 0}, {0, 0}, {105, 0}, 0, true},
                      BoxCase{"SmallBoxAtThePivot", false, {0, 0}, {20, 20}, {65, 0}, 0, false},
                      BoxCase{"SmallBoxOffsetTowardsThePlayer", false, {-10, 0}, {20, 20}, {65, 0}, 0, true},
                      BoxCase{"DiamondCornerNearTheCorner", true, {0, 0}, {0, 0}, {115, 115}, 45, false},
                      BoxCase{"SquareAtTheSamePlace", true, {0, 0}, {0, 0}, {98, 98}, 0, true},
                      BoxCase{"ZeroSizeBox", false, {0, 0}, {0, 0}, {0, 0}, 0, false}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST(ContactOverlap, SeparatesQuadrilateralsOnEveryEdge) {
  const std::array<Vector2, 4> lSquare{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};
  const std::array<Vector2, 4> lDiamond{{{15, 5}, {10, 10}, {5, 5}, {10, 0}}};  // overlaps the right half
  const std::array<Vector2, 4> lFar{{{20, 20}, {20, 30}, {30, 30}, {30, 20}}};
  const std::array<Vector2, 4> lCornerDiamond{{{8, 13}, {13, 18}, {18, 13}, {13, 8}}};  // boxes overlap, shapes not
  EXPECT_TRUE(platform::ContactSystem::Overlap(lSquare, lDiamond));
  EXPECT_FALSE(platform::ContactSystem::Overlap(lSquare, lFar));
  EXPECT_FALSE(platform::ContactSystem::Overlap(lSquare, lCornerDiamond));
}

}  // namespace
