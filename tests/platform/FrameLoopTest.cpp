// The frame loop: the order of one frame, first activation, first frames, destroys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Describe.h"
#include "support/Harness.h"

namespace {

// Checks in which order a frame calls its hooks, and when changes made from inside a frame take
// effect. Recorder and StageRecorder write into the shared gTrace, and tests compare it with an
// exact list, so an extra call fails as much as a missing one. The usual course is to build
// objects, step once to get the first frame over, clear the trace and then step the frame under
// test. Other tests use small components that activate, spawn, replace or destroy something from a
// hook. The last ones cover frame systems removed during a stage and several engines alive at
// once.
std::vector<std::string> gTrace;

// Records every hook it receives as "name:Hook".
class Recorder : public platform::Component {
public:
  std::string mLabel = "R";
  void OnCreate() override { Note("OnCreate"); }
  void OnShown() override { Note("OnShown"); }
  void OnHidden() override { Note("OnHidden"); }
  void OnFirstFrame() override { Note("OnFirstFrame"); }
  void OnFrame() override { Note("OnFrame"); }
  void OnAfterFrame() override { Note("OnAfterFrame"); }
  void OnContact(platform::SceneObject& aOther) override { Note("OnContact " + aOther.GetName()); }
  void Tick() { Note("Tick"); }
  void Note(const std::string& aHook) { gTrace.push_back(mLabel + ":" + aHook); }
  static void Describe(platform::TypeBuilder<Recorder>& aType) {
    MT_FIELD(aType, mLabel);
    // Registers the method under the name that the tests pass to Schedule.
    aType.Operation("Tick", &Recorder::Tick);
  }
};
MT_COMPONENT(Recorder)

// Records the service stages and plays a contact between two objects in the contacts stage.
class StageRecorder : public platform::FrameSystem {
public:
  platform::SceneObject* mContactA = nullptr;
  platform::SceneObject* mContactB = nullptr;
  void RunStage(platform::FrameStage aStage) override {
    // Indexed by the numeric value of the stage, so the names must stay in the order of the
    // FrameStage enum and there must be one for each stage.
    static const char* const kNames[] = {"Input", "Contacts", "UiEvents", "Animation", "Render"};
    gTrace.push_back(std::string("stage:") + kNames[static_cast<int>(aStage)]);
    if (aStage == platform::FrameStage::Contacts && mContactA != nullptr) {
      // Only the components of the first object are told of the contact, which is why the expected
      // trace has "A:OnContact B" and no entry for the other side.
      for (std::size_t lIndex = 0; lIndex < mContactA->ComponentCount(); ++lIndex) {
        mContactA->GetComponentAt(lIndex)->OnContact(*mContactB);
      }
      // Makes the contact a single event: without this it would be played again in the next frame,
      // when the second object may be deleted.
      mContactA = nullptr;
    }
  }
};

class FrameLoop : public ::testing::Test {
protected:
  // The trace is a global and outlives each fixture, so entries of an earlier test would otherwise
  // show up in this one.
  void SetUp() override { gTrace.clear(); }
  // On an active object of the scene, OnCreate runs inside AddComponent, before the label is set,
  // so that entry carries the default "R". Tests that add recorders this way clear the trace
  // afterwards. On an inactive object the hooks wait, and then show the given label.
  Recorder* AddRecorder(platform::SceneObject* aObject, const std::string& aLabel) {
    auto* lRecorder = aObject->AddComponent<Recorder>();
    lRecorder->mLabel = aLabel;
    return lRecorder;
  }
  test::Harness mHarness;
};

// Endless by design: it writes one entry, then waits for the next frame. The trace is taken by
// reference and used after each wait, so it must outlive the task, as the global one does.
platform::Task TaskSteps(std::vector<std::string>& aTrace) {
  for (int lStep = 0;; ++lStep) {
    aTrace.push_back("task:" + std::to_string(lStep));
    co_await platform::NextFrame{};
  }
}

TEST_F(FrameLoop, OneFrameRunsEveryPassInOrder) {
  // Built detached so that creation does not enter the trace before the frame.
  auto lRoot = std::make_unique<platform::SceneObject>("A");
  auto* lA = lRoot->AddComponent<Recorder>();
  lA->mLabel = "A";
  auto* lOther = lRoot->AdoptChild(std::make_unique<platform::SceneObject>("B"));
  lOther->AddComponent<Recorder>()->mLabel = "B";
  platform::SceneObject* lRootObject = mHarness.Engine().Attach(std::move(lRoot));
  StageRecorder lStages;
  mHarness.Engine().AddSystem(&lStages);
  // The second frame is the one under test; the first one runs the first-frame hooks.
  mHarness.Step();
  lStages.mContactA = lRootObject;
  lStages.mContactB = lOther;
  // A delay of zero does not mean at once: the call comes in the next step, after the OnFrame
  // pass.
  lA->Schedule("Tick", 0.0f);
  lA->StartTask(TaskSteps(gTrace));
  // Asked for before the frame, carried out at its end. B therefore gets none of the frame's
  // passes but can still serve as the partner of the contact, and its OnHidden is the last entry.
  mHarness.Engine().Destroy(lOther);
  // Drops the entries of the first frame and "task:0", which the task wrote when it was started.
  // The frame under test then shows "task:1".
  gTrace.clear();
  // A component that appears this frame has its first frame in the next one.
  AddRecorder(mHarness.Create("C"), "C");
  gTrace.clear();

  mHarness.Step();

  // Each pass covers all objects before the next begins: A and C both get OnFrame before A's timer
  // runs. C has its first frame between the Input and Contacts stages, while A had its own in the
  // step before. Timers come ahead of tasks, and both lie between OnFrame and the Animation stage.
  const std::vector<std::string> lExpected = {
      "stage:Input",    "C:OnFirstFrame",  "stage:Contacts", "A:OnContact B", "stage:UiEvents", "A:OnFrame", "C:OnFrame",
      "A:Tick",         "task:1",          "stage:Animation", "A:OnAfterFrame", "C:OnAfterFrame", "stage:Render",
      "B:OnHidden",
  };
  EXPECT_EQ(gTrace, lExpected);
  EXPECT_EQ(mHarness.Engine().FindObject("/A/B"), nullptr);
  // The recorder is a local of this test and is gone before the fixture's harness, so the engine
  // must let go of its pointer here.
  mHarness.Engine().RemoveSystem(&lStages);
}

TEST_F(FrameLoop, CreateRunsAtFirstActivationThenShownAndHiddenOnEachToggle) {
  std::string lErrors;
  ASSERT_TRUE(mHarness.Load(R"({"objects": [
      {"name": "Off", "active": false, "components": [{"type": "Recorder", "mLabel": "off"}],
       "children": [{"name": "Child", "components": [{"type": "Recorder", "mLabel": "child"}]}]},
      {"name": "On", "components": [{"type": "Recorder", "mLabel": "on"}]}]})",
                             &lErrors))
      << lErrors;
  // Loading starts the scene at once, without a step. "Child" is not marked inactive itself, but
  // its parent is, so it is not created either.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"on:OnCreate", "on:OnShown"}));
  mHarness.Step();
  gTrace.clear();

  platform::SceneObject* lOff = mHarness.Find("/Off");
  lOff->SetActive(true);
  // SetActive runs the hooks before it returns. An object gets both its hooks before its child
  // gets any.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"off:OnCreate", "off:OnShown", "child:OnCreate", "child:OnShown"}));
  gTrace.clear();
  lOff->SetActive(false);
  lOff->SetActive(true);
  // OnCreate is missing on purpose: it ran at the first activation and does not repeat.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"off:OnHidden", "child:OnHidden", "off:OnShown", "child:OnShown"}));
  gTrace.clear();
  // A disabled component is created with its object but not shown.
  auto* lChild = mHarness.Find("/Off/Child")->GetComponent<Recorder>();
  lChild->SetEnabled(false);
  lChild->SetEnabled(true);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"child:OnHidden", "child:OnShown"}));
}

TEST_F(FrameLoop, ComponentActivatedDuringAFrameGetsFirstFrameBeforeItsFirstFrame) {
  // "Late" comes after "Switch" in scene order: activated during Switch's OnFrame, it must still not
  // get OnFrame before OnFirstFrame.
  class Switch : public platform::Component {
  public:
    platform::SceneObject* mTarget = nullptr;
    void OnFrame() override {
      if (mTarget != nullptr) mTarget->SetActive(true);
      // Cleared after use, so the target is activated in one frame only.
      mTarget = nullptr;
    }
  };
  // A static local is initialized once, so the class is registered a single time even when the
  // test is repeated in one process.
  static const bool kRegistered = platform::RegisterComponent<Switch>("FrameLoopSwitch");
  (void)kRegistered;
  auto* lSwitch = mHarness.Create("Switch")->AddComponent<Switch>();
  platform::SceneObject* lLate = mHarness.Create("Late");
  // Must come before the recorder is added: on an active object OnCreate would run now, and not at
  // the activation that the test watches.
  lLate->SetActive(false);
  AddRecorder(lLate, "late");
  mHarness.Step();
  lSwitch->mTarget = lLate;
  gTrace.clear();
  // The first step gives OnCreate and OnShown, from inside the OnFrame of "Switch". The other
  // three entries belong to the second step.
  mHarness.Step(2);
  // No OnAfterFrame either in the frame of the activation: the first frame comes first.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"late:OnCreate", "late:OnShown", "late:OnFirstFrame", "late:OnFrame",
                                              "late:OnAfterFrame"}));
}

TEST_F(FrameLoop, DestroyTakesEffectAtTheEndOfTheFrame) {
  platform::SceneObject* lObject = mHarness.Create("Doomed");
  Recorder* lRecorder = AddRecorder(lObject, "d");
  platform::SceneObject* lChild = mHarness.Create("Child", lObject);
  Recorder* lChildRecorder = AddRecorder(lChild, "c");
  // The references turn false when their targets are deleted, which a raw pointer cannot show.
  // That makes them the means to check the moment of deletion.
  platform::Ref<Recorder> lRef(lRecorder);
  platform::Ref<platform::SceneObject> lChildRef(lChild);
  mHarness.Step();
  // A call left pending on purpose: it must neither run in the last frame nor stay in the
  // scheduler after its component is gone.
  lRecorder->Schedule("Tick", 0.0f);

  mHarness.Engine().Destroy(lObject);
  // Still readable until the end of the frame, but no hook runs any more.
  EXPECT_TRUE(lRef);
  EXPECT_EQ(lObject->GetName(), "Doomed");
  gTrace.clear();
  mHarness.Step();
  // The parent is hidden before its child. No OnFrame, Tick or OnAfterFrame appears, although the
  // objects existed during the whole frame.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"d:OnHidden", "c:OnHidden"}));
  EXPECT_FALSE(lRef);
  EXPECT_FALSE(lChildRef);
  EXPECT_EQ(mHarness.Engine().GetScheduler().Count(), 0u);
  gTrace.clear();
  mHarness.Step();
  EXPECT_TRUE(gTrace.empty());
  (void)lChildRecorder;
}

TEST_F(FrameLoop, ObjectsMadeDuringAPassStartInsideInstantiateAndRunFromTheNextFrame) {
  class Spawner : public platform::Component {
  public:
    platform::Ref<platform::SceneObject> mTemplate;
    int mLeft = 1;
    void OnAfterFrame() override {
      // Spawns in the first frame only: the counter is 1 at the first test and 0 at the second.
      // The clone becomes a child of the spawner's own object.
      if (mLeft-- > 0) platform::Instantiate(*mTemplate, &GetObject());
    }
  };
  static const bool kRegistered = platform::RegisterComponent<Spawner>("FrameLoopSpawner");
  (void)kRegistered;
  // The test owns the template through this pointer. The spawner's mTemplate merely refers to it,
  // so the template has to live as long as the spawner may use it.
  auto lTemplate = std::make_shared<platform::SceneObject>("Spawned");
  lTemplate->AddComponent<Recorder>()->mLabel = "s";
  auto* lSpawner = mHarness.Create("Spawner")->AddComponent<Spawner>();
  lSpawner->mTemplate = lTemplate.get();
  gTrace.clear();
  mHarness.Step();
  // The entries already read "s", so the clone has the template's label before its OnCreate runs.
  // They appear inside the Instantiate call, with no first frame yet.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"s:OnCreate", "s:OnShown"}));
  gTrace.clear();
  mHarness.Step();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"s:OnFirstFrame", "s:OnFrame", "s:OnAfterFrame"}));
  // The template itself is detached and never ran a hook.
  EXPECT_FALSE(lTemplate->IsActiveInHierarchy());
}

// Enough objects made in one OnFrame pass for the pass's list to grow many times over: the pass goes
// on to the components after the spawner, none of the new ones runs in it, and each runs once from
// the next frame on.
TEST_F(FrameLoop, ManyObjectsMadeDuringOnFrameRunOnceEachFromTheNextFrame) {
  class Counter : public platform::Component {
  public:
    // Points to a counter of the test. The clones must take the pointer over from the template,
    // because the test counts all of them through one number.
    int* mFrames = nullptr;
    void OnFrame() override { ++*mFrames; }
  };
  class Spawner : public platform::Component {
  public:
    platform::Ref<platform::SceneObject> mTemplate;
    bool mDone = false;
    void OnFrame() override {
      // The flag is set before the loop. Without it the second frame would spawn another 500
      // objects.
      if (std::exchange(mDone, true)) return;
      for (int lIndex = 0; lIndex < 500; ++lIndex) platform::Instantiate(*mTemplate, &GetObject());
    }
  };
  static const bool kRegistered =
      platform::RegisterComponent<Counter>("FrameLoopCounter") && platform::RegisterComponent<Spawner>("FrameLoopManySpawner");
  (void)kRegistered;
  int lFrames = 0;
  auto lTemplate = std::make_shared<platform::SceneObject>("Spawned");
  lTemplate->AddComponent<Counter>()->mFrames = &lFrames;
  auto* lSpawner = mHarness.Create("Spawner")->AddComponent<Spawner>();
  lSpawner->mTemplate = lTemplate.get();
  int lLaterFrames = 0;
  // Created after the spawner, so its turn in the pass comes after the 500 new objects were made.
  // Its count of 1 proves that the pass went on.
  mHarness.Create("Later")->AddComponent<Counter>()->mFrames = &lLaterFrames;
  mHarness.Step();  // the first frame of both
  EXPECT_EQ(lSpawner->GetObject().ChildCount(), 500u);
  EXPECT_EQ(lFrames, 0);
  EXPECT_EQ(lLaterFrames, 1);
  mHarness.Step();
  // One call for each clone. 1000 would mean that they ran twice, or had already run in the frame
  // that made them.
  EXPECT_EQ(lFrames, 500);
  EXPECT_EQ(lLaterFrames, 2);
}

TEST_F(FrameLoop, InstantiateRemapsReferencesInsideTheClone) {
  class Holder : public platform::Component {
  public:
    platform::Ref<platform::SceneObject> mInside;
    platform::Ref<platform::SceneObject> mOutside;
    platform::Ref<Recorder> mRecorder;
    // The references are described as fields so that the scene file can set them by path.
    static void Describe(platform::TypeBuilder<Holder>& aType) {
      MT_FIELD(aType, mInside);
      MT_FIELD(aType, mOutside);
      MT_FIELD(aType, mRecorder);
    }
  };
  static const bool kRegistered = platform::RegisterComponent<Holder>("FrameLoopHolder");
  (void)kRegistered;
  std::string lErrors;
  // "../Part" starts from the Holder object and leads to its sibling, while "/World" starts from
  // the root. The first lies inside the tree that is cloned below, the second outside it.
  ASSERT_TRUE(mHarness.Load(R"({"objects": [
      {"name": "World"},
      {"name": "Source", "children": [
        {"name": "Part", "components": [{"type": "Recorder", "mLabel": "part"}]},
        {"name": "Holder", "components": [{"type": "FrameLoopHolder", "mInside": "../Part", "mOutside": "/World",
                                           "mRecorder": "../Part"}]}]}]})",
                             &lErrors))
      << lErrors;
  platform::SceneObject* lClone = mHarness.Engine().Instantiate(*mHarness.Find("/Source"), mHarness.Find("/World"));
  ASSERT_NE(lClone, nullptr);
  auto* lHolder = lClone->Find("Holder")->GetComponent<Holder>();
  // A reference into the source tree must lead to the matching part of the clone, whether it names
  // an object or a component. One that leads out of the tree keeps its target.
  EXPECT_EQ(lHolder->mInside.Get(), lClone->Find("Part"));
  EXPECT_EQ(lHolder->mOutside.Get(), mHarness.Find("/World"));
  EXPECT_EQ(lHolder->mRecorder.Get(), lClone->Find("Part")->GetComponent<Recorder>());
}

TEST_F(FrameLoop, ASceneStartedOrClearedFromAHookIsReplacedAtTheEndOfTheFrame) {
  class Replacer : public platform::Component {
  public:
    std::function<void()> mAction;
    void OnFrame() override {
      // The action is taken out of the member before it is called, so it runs once and the member
      // is already empty while it runs.
      if (mAction) std::exchange(mAction, nullptr)();
    }
  };
  static const bool kRegistered = platform::RegisterComponent<Replacer>("FrameLoopReplacer");
  (void)kRegistered;
  auto* lReplacer = mHarness.Create("Old")->AddComponent<Replacer>();
  AddRecorder(mHarness.Create("Later"), "later");
  mHarness.Step();
  platform::LoadedScene lNext = mHarness.Parse(R"({"objects": [{"name": "New"}]})");
  ASSERT_TRUE(lNext.Ok());
  // A std::function has to be able to copy its lambda. The shared pointer lets the copies refer to
  // one scene, which is moved out when the action runs.
  auto lShared = std::make_shared<platform::LoadedScene>(std::move(lNext));
  lReplacer->mAction = [this, lShared] { mHarness.Engine().StartScene(std::move(*lShared)); };
  gTrace.clear();
  mHarness.Step();
  // The rest of the frame ran on the old scene; the new one is there afterwards.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"later:OnFrame", "later:OnAfterFrame", "later:OnHidden"}));
  EXPECT_EQ(mHarness.Find("/Old"), nullptr);
  ASSERT_NE(mHarness.Find("/New"), nullptr);

  auto* lClearer = mHarness.Create("Clearer")->AddComponent<Replacer>();
  lClearer->mAction = [this] { mHarness.Engine().ClearScene(); };
  mHarness.Step();
  // The clear takes every root, both "New" and the "Clearer" that asked for it, but not before the
  // frame ends.
  EXPECT_EQ(mHarness.Engine().RootCount(), 0u);
}

// A component whose hooks run what a test gives them.
class Hooks : public platform::Component {
public:
  std::function<void(Hooks&)> mOnCreate;
  std::function<void(Hooks&)> mOnHidden;
  void OnCreate() override {
    if (mOnCreate) std::exchange(mOnCreate, nullptr)(*this);
  }
  void OnHidden() override {
    if (mOnHidden) std::exchange(mOnHidden, nullptr)(*this);
  }
};
MT_COMPONENT(Hooks)

TEST_F(FrameLoop, DestroyHidesTheWholeTreeAndTakesAChildMovedOutByOnHidden) {
  platform::SceneObject* lDoomed = mHarness.Create("Doomed");
  platform::SceneObject* lSafe = mHarness.Create("Safe");
  platform::SceneObject* lFirst = mHarness.Create("First", lDoomed);
  auto* lMover = lFirst->AddComponent<Hooks>();
  // Moves the object to another parent in the middle of the removal, while the engine is working
  // through the children of "Doomed".
  lMover->mOnHidden = [lSafe](Hooks& aSelf) { aSelf.GetObject().SetParent(lSafe); };
  AddRecorder(lFirst, "first");
  AddRecorder(mHarness.Create("Second", lDoomed), "second");
  platform::Ref<platform::SceneObject> lFirstRef(lFirst);
  mHarness.Step();
  mHarness.Engine().Destroy(lDoomed);
  gTrace.clear();
  mHarness.Step();
  // The sibling after the moved child is hidden too, and the moved child goes with its old tree.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"first:OnHidden", "second:OnHidden"}));
  EXPECT_FALSE(lFirstRef);
  // "Safe" is the only root left, and it has no child: the move did not rescue the object.
  ASSERT_EQ(mHarness.Engine().RootCount(), 1u);
  EXPECT_EQ(mHarness.Find("/Safe")->ChildCount(), 0u);
}

TEST_F(FrameLoop, ASceneClearedFromOnCreateWhileItStartsGoesAtTheEndOfTheFrame) {
  platform::LoadedScene lScene = mHarness.Parse(R"({"objects": [{"name": "A", "components": [{"type": "Hooks"}]},
      {"name": "B", "components": [{"type": "Recorder", "mLabel": "b"}]}]})");
  ASSERT_TRUE(lScene.Ok());
  // Set between parsing and starting, because OnCreate runs inside StartScene and would otherwise
  // find no action.
  lScene.mRoots[0]->GetComponent<Hooks>()->mOnCreate = [this](Hooks&) { mHarness.Engine().ClearScene(); };
  gTrace.clear();
  mHarness.Engine().StartScene(std::move(lScene));
  // The scene that was starting is still there to walk, but nothing of it starts any more.
  EXPECT_EQ(mHarness.Engine().RootCount(), 2u);
  // "B" comes after the object that cleared the scene and never gets OnCreate or OnShown. As it
  // was never shown, its removal below brings no OnHidden either.
  EXPECT_TRUE(gTrace.empty());
  mHarness.Step();
  EXPECT_EQ(mHarness.Engine().RootCount(), 0u);
  EXPECT_TRUE(gTrace.empty());
}

TEST_F(FrameLoop, SceneLoadedByNameReplacesTheSceneAtTheEndOfTheFrame) {
  test::TempDir lContent;
  lContent.Write("scenes/next.json", R"({"objects": [{"name": "Next", "components": [{"type": "Recorder", "mLabel": "next"}]}]})");
  lContent.Write("scenes/broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  mHarness.SetContentFolder(lContent.Path());
  AddRecorder(mHarness.Create("First"), "first");
  mHarness.Step();
  gTrace.clear();

  // A scene is named by its file in the "scenes" folder, without the ending. The call itself
  // changes nothing yet: the step that follows tries to load it.
  platform::LoadScene("broken");
  mHarness.Step();
  EXPECT_NE(mHarness.Find("/First"), nullptr) << "a scene with errors is not started";
  EXPECT_TRUE(mHarness.LogHasError("unknown component type \"Nope\""));

  platform::LoadScene("next");
  // Drops the entries that "First" made while the broken scene was refused, so the list below
  // covers one frame.
  gTrace.clear();
  mHarness.Step();
  EXPECT_EQ(mHarness.Find("/First"), nullptr);
  ASSERT_NE(mHarness.Find("/Next"), nullptr);
  EXPECT_EQ(mHarness.Engine().SceneName(), "next");
  // The old scene finishes its frame and is hidden before anything of the new one is created. The
  // new recorder gets no first frame in this step.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"first:OnFrame", "first:OnAfterFrame", "first:OnHidden", "next:OnCreate",
                                              "next:OnShown"}));
}

}  // namespace

namespace {

// A service removing another (or itself) while a stage runs: the rest of the stage still runs, the
// removed one runs no more.
TEST(FrameSystems, RemovedDuringAStageRunNoMore) {
  struct Counting : platform::FrameSystem {
    platform::Engine* mEngine = nullptr;
    FrameSystem* mRemove = nullptr;
    int mRuns = 0;
    void RunStage(platform::FrameStage) override {
      ++mRuns;
      // The pointer is emptied as it is passed on, so the removal is asked for once and not again
      // in the later stages.
      if (mRemove != nullptr) mEngine->RemoveSystem(std::exchange(mRemove, nullptr));
    }
  };
  test::Harness lHarness;
  Counting lFirst, lSecond, lThird;
  lFirst.mEngine = &lHarness.Engine();
  lFirst.mRemove = &lSecond;
  lHarness.Engine().AddSystem(&lFirst);
  lHarness.Engine().AddSystem(&lSecond);
  lHarness.Engine().AddSystem(&lThird);
  lHarness.Step();
  // One step runs five stages, so a system that stays gets five calls. The second was removed
  // during the first stage, before its turn, and gets none.
  EXPECT_EQ(lFirst.mRuns, 5);
  EXPECT_EQ(lSecond.mRuns, 0);
  EXPECT_EQ(lThird.mRuns, 5);
  // The systems are declared after the harness and therefore destroyed before it, so they have to
  // be removed first. The second one already is.
  lHarness.Engine().RemoveSystem(&lFirst);
  lHarness.Engine().RemoveSystem(&lThird);
}

}  // namespace

namespace {

// An engine going away while another one is current (from a hook of that one) tears down its own
// scene through itself; the other one stays current.
TEST(Engines, AnEngineDestroyedWhileAnotherIsCurrentHidesItsComponentsAsItself) {
  class Where : public platform::Component {
  public:
    // Leads to a variable of the test, because the component itself is deleted before the result
    // can be read.
    platform::Engine** mSeen = nullptr;
    void OnHidden() override { *mSeen = platform::Engine::Current(); }
  };
  class Closer : public platform::Component {
  public:
    std::unique_ptr<test::Harness>* mOther = nullptr;
    platform::Engine* mCurrentAfter = nullptr;
    void OnFrame() override {
      if (!*mOther) return;
      // Destroys the second harness in the middle of a frame of the first. This is what calls
      // OnHidden on "W", which must then see its own engine as the current one.
      mOther->reset();
      mCurrentAfter = platform::Engine::Current();
    }
  };
  static const bool kRegistered =
      platform::RegisterComponent<Where>("EnginesWhere") && platform::RegisterComponent<Closer>("EnginesCloser");
  (void)kRegistered;
  platform::Engine* lSeen = nullptr;
  test::Harness lFirst;
  auto lSecond = std::make_unique<test::Harness>();
  lSecond->Create("W")->AddComponent<Where>()->mSeen = &lSeen;
  // Kept only to compare addresses: the engine is gone when the check is made, so this pointer
  // must not be followed.
  platform::Engine* lSecondEngine = &lSecond->Engine();
  auto* lCloser = lFirst.Create("C")->AddComponent<Closer>();
  lCloser->mOther = &lSecond;
  lFirst.Step();
  ASSERT_EQ(lSecond, nullptr);
  EXPECT_EQ(lSeen, lSecondEngine);
  EXPECT_EQ(lCloser->mCurrentAfter, &lFirst.Engine());
  EXPECT_EQ(platform::Engine::Current(), &lFirst.Engine());
}

TEST(Engines, HooksRunWithTheirOwnEngineCurrentAndNoDestroyedEngineStaysCurrent) {
  class Where : public platform::Component {
  public:
    platform::Engine* mCreatedIn = nullptr;
    void OnCreate() override { mCreatedIn = platform::Engine::Current(); }
  };
  static const bool kRegistered = platform::RegisterComponent<Where>("EnginesCreatedIn");
  (void)kRegistered;
  auto lFirst = std::make_unique<test::Harness>();
  auto lSecond = std::make_unique<test::Harness>();  // the last one made: current
  auto* lWhere = lFirst->Create("W")->AddComponent<Where>();
  // The second engine is current when the component is added to the first, so the first must make
  // itself current for the hook.
  EXPECT_EQ(lWhere->mCreatedIn, &lFirst->Engine());
  EXPECT_EQ(platform::Engine::Current(), &lSecond->Engine()) << "the current engine is given back";
  lFirst->Step();
  EXPECT_EQ(platform::Engine::Current(), &lSecond->Engine()) << "and after a frame";
  lSecond.reset();
  // When the current engine goes, one that is still alive takes its place. After the last one
  // there is none, and Current() gives null.
  EXPECT_EQ(platform::Engine::Current(), &lFirst->Engine());
  lFirst.reset();
  EXPECT_EQ(platform::Engine::Current(), nullptr);
}

}  // namespace
