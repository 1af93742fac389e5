#include "platform/core/Engine.h"

#include <algorithm>
#include <random>
#include <utility>

#include "platform/core/DrawnChanges.h"
#include "platform/core/LoadedScene.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/core/TypeInfo.h"

namespace platform {
namespace {
Engine* gCurrent = nullptr;
// Every live engine, oldest first: when the current one goes, the newest other one is current.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> lEngines;
  return lEngines;
}

// The objects of aRoot's tree in scene order (each before its children, children in order): the one
// walk of a subtree. A snapshot: the hooks then run for them may add, move or deactivate objects.
std::vector<SceneObject*> SubtreeOf(SceneObject& aRoot) {
  std::vector<SceneObject*> lObjects;
  std::vector<SceneObject*> lStack{&aRoot};
  while (!lStack.empty()) {
    SceneObject* lObject = lStack.back();
    lStack.pop_back();
    lObjects.push_back(lObject);
    for (std::size_t lIndex = lObject->ChildCount(); lIndex-- > 0;) lStack.push_back(lObject->GetChild(lIndex));
  }
  return lObjects;
}

// The components of aObjects as they are now, in order; weak, as the hooks called for them may
// destroy some.
std::vector<Ref<Component>> ComponentsOf(const std::vector<SceneObject*>& aObjects) {
  std::vector<Ref<Component>> lComponents;
  for (SceneObject* lObject : aObjects) {
    for (std::size_t lIndex = 0; lIndex < lObject->ComponentCount(); ++lIndex) {
      lComponents.emplace_back(lObject->GetComponentAt(lIndex));
    }
  }
  return lComponents;
}
}  // namespace

Engine::CurrentScope::CurrentScope(Engine* aEngine) : mPrevious(std::exchange(gCurrent, aEngine)) {}

Engine::CurrentScope::~CurrentScope() {
  const auto& lLive = LiveEngines();
  const bool lPreviousLives = std::find(lLive.begin(), lLive.end(), mPrevious) != lLive.end();
  gCurrent = lPreviousLives ? mPrevious : (lLive.empty() ? nullptr : lLive.back());
}

Engine::Engine(ClockSource& aClock) : mClock(aClock), mRandom(std::random_device{}()) {
  LiveEngines().push_back(this);
  gCurrent = this;
}

Engine::~Engine() {
  // What runs while the scene goes (OnHidden, the ends of tasks) sees this engine as the current one.
  // It leaves the live ones before the scope ends, so that it does not stay current.
  CurrentScope lScope(this);
  ClearScene();
  mTaskRunner.Clear();
  mSystems.clear();
  mServices.clear();
  std::erase(LiveEngines(), this);
}

Engine* Engine::Current() { return gCurrent; }

// ---------------------------------------------------------------------------------------------------
// Frame loop

// The OnFrame and OnAfterFrame passes, the hot loop of a frame: one test an element, as in a bare
// loop but for it. Components that the hooks register meanwhile join the lists once the pass is over
// (none has had its first frame, so none would run in it): the list stays where it is, and the loop
// keeps its start in a register rather than reading it again after every call. The hook comes as a
// member pointer: GCC then makes a plain virtual call, where for a call written out it first compared
// the target with the empty base hook at every element (speculative devirtualisation).
template <void (Component::*kHook)()>
void Engine::RunHookPass(const std::vector<Component*>& aList) {
  const bool lNested = std::exchange(mInHookPass, true);
  Component* const* const lData = aList.data();
  for (std::size_t lIndex = 0, lCount = aList.size(); lIndex < lCount; ++lIndex) {
    Component* lComponent = lData[lIndex];
    if (lComponent->mRunsFrame) (lComponent->*kHook)();
  }
  mInHookPass = lNested;
  if (lNested) return;
  for (Component* lComponent : std::exchange(mJoining, {})) AddToHookLists(*lComponent);
}

void Engine::RunFrame(double aDeltaSeconds) {
  CurrentScope lScope(this);
  mInPass = true;

  // 1. clocks
  ++mFrameCount;
  mDeltaTime = static_cast<float>(aDeltaSeconds);
  mFrameTime += aDeltaSeconds;
  // 2. input snapshot, transport
  RunStage(FrameStage::Input);
  // 3. first frames
  RunFirstFrames();
  // 4. contacts, 5. UI events
  RunStage(FrameStage::Contacts);
  RunStage(FrameStage::UiEvents);
  // 6. OnFrame
  RunHookPass<&Component::OnFrame>(mFrameList);
  // 7. scheduled calls, 8. tasks
  mScheduler.RunDue();
  mTaskRunner.RunAll();
  // 9. animation
  RunStage(FrameStage::Animation);
  // 10. OnAfterFrame
  RunHookPass<&Component::OnAfterFrame>(mAfterFrameList);
  // 11. render, destroys, scene load
  RunStage(FrameStage::Render);
  mInPass = false;
  RunDestroys();
  RunSceneLoad();
}

void Engine::RunStage(FrameStage aStage) {
  ++mStageDepth;
  for (std::size_t lIndex = 0; lIndex < mSystems.size(); ++lIndex) {
    if (FrameSystem* lSystem = mSystems[lIndex]) lSystem->RunStage(aStage);
  }
  if (--mStageDepth == 0) std::erase(mSystems, nullptr);
}

void Engine::AddSystem(FrameSystem* aSystem) {
  if (std::find(mSystems.begin(), mSystems.end(), aSystem) == mSystems.end()) mSystems.push_back(aSystem);
}

void Engine::RemoveSystem(FrameSystem* aSystem) {
  // A null keeps a stage that is running from skipping the next system; compacted when none runs.
  for (auto& lSystem : mSystems) {
    if (lSystem == aSystem) lSystem = nullptr;
  }
  if (mStageDepth == 0) std::erase(mSystems, nullptr);
}

void Engine::RunFirstFrames() {
  if (mFirstFramePending.empty()) return;
  std::vector<Component*> lBatch;
  lBatch.swap(mFirstFramePending);
  std::sort(lBatch.begin(), lBatch.end(), [](const Component* aA, const Component* aB) { return aA->mOrder < aB->mOrder; });
  for (Component* lComponent : lBatch) lComponent->mFirstFramePending = false;
  for (Component* lComponent : lBatch) {
    if (lComponent->mShown && !lComponent->mFirstFrameDone && !lComponent->mDestroyPending) {
      lComponent->mFirstFrameDone = true;
      UpdateRunsFrame(*lComponent);
      lComponent->OnFirstFrame();
    }
  }
}

void Engine::UpdateRunsFrame(Component& aComponent) {
  aComponent.mRunsFrame = aComponent.mShown && aComponent.mFirstFrameDone && !aComponent.mDestroyPending;
}

// ---------------------------------------------------------------------------------------------------
// Services

Service* Engine::FindService(std::type_index aType) const {
  auto lIt = mServices.find(aType);
  return lIt == mServices.end() ? nullptr : lIt->second.get();
}

Service& Engine::AddService(std::type_index aType, std::unique_ptr<Service> aService) {
  Service& lAdded = *aService;
  std::unique_ptr<Service>& lSlot = mServices[aType];
  if (auto* lSystem = dynamic_cast<FrameSystem*>(lSlot.get())) RemoveSystem(lSystem);
  // The one replaced goes only once the new one is in place.
  const std::unique_ptr<Service> lReplaced = std::exchange(lSlot, std::move(aService));
  if (auto* lSystem = dynamic_cast<FrameSystem*>(&lAdded)) AddSystem(lSystem);
  return lAdded;
}

// ---------------------------------------------------------------------------------------------------
// Objects and components

SceneObject* Engine::CreateObject(std::string aName, SceneObject* aParent) {
  return Attach(std::make_unique<SceneObject>(std::move(aName)), aParent);
}

SceneObject* Engine::Attach(std::unique_ptr<SceneObject> aRoot, SceneObject* aParent) {
  CurrentScope lScope(this);
  if (!aRoot) return nullptr;
  if (aParent != nullptr && aParent->mEngine != this) {
    Log::Error("Engine.Attach(): the parent " + aParent->GetName() + " is not in this scene");
    return nullptr;
  }
  SceneObject* lRoot = aRoot.get();
  lRoot->mParent = aParent;
  DrawnChanges::Note();
  if (aParent != nullptr) {
    aParent->mChildren.push_back(std::move(aRoot));
  } else {
    mRoots.push_back(std::move(aRoot));
  }
  Adopt(*lRoot);
  // Placed under an object that is going away: it goes with it and never starts.
  if (aParent != nullptr && aParent->mDestroyPending) MarkDestroyPending(*lRoot);
  RefreshSubtree(*lRoot);
  return lRoot;
}

// Every component of the tree is registered in scene order, before any of them starts.
void Engine::Adopt(SceneObject& aRoot) {
  for (SceneObject* lObject : SubtreeOf(aRoot)) {
    lObject->mEngine = this;
    for (auto& lComponent : lObject->mComponents) Register(*lComponent);
  }
}

void Engine::Register(Component& aComponent) {
  aComponent.mOrder = mNextOrder++;
  if (aComponent.mOwner->mDestroyPending) aComponent.mDestroyPending = true;
  if (mInHookPass) {
    mJoining.push_back(&aComponent);
  } else {
    AddToHookLists(aComponent);
  }
}

void Engine::AddToHookLists(Component& aComponent) {
  const unsigned lHooks = aComponent.mType->Hooks();
  if (lHooks & kHookFrame) mFrameList.push_back(&aComponent);
  if (lHooks & kHookAfterFrame) mAfterFrameList.push_back(&aComponent);
}

void Engine::Refresh(Component& aComponent) {
  CurrentScope lScope(this);
  HookScope lHooks(mHookDepth);
  SceneObject& lObject = *aComponent.mOwner;
  auto lActive = [&] { return lObject.mEngine == this && lObject.mActiveInHierarchy && !aComponent.mDestroyPending; };
  if (!lObject.mActiveInHierarchy) mTaskRunner.StopAllOf(aComponent);
  if (lActive() && !aComponent.mCreated) {
    aComponent.mCreated = true;
    aComponent.OnCreate();
  }
  const bool lWant = lActive() && aComponent.mEnabled && aComponent.mCreated;
  if (lWant && !aComponent.mShown) {
    aComponent.mShown = true;
    DrawnChanges::Note();
    if (!aComponent.mFirstFrameDone && !aComponent.mFirstFramePending) {
      aComponent.mFirstFramePending = true;
      mFirstFramePending.push_back(&aComponent);
    }
    UpdateRunsFrame(aComponent);
    aComponent.OnShown();
  } else if (!lWant && aComponent.mShown) {
    aComponent.mShown = false;
    DrawnChanges::Note();
    UpdateRunsFrame(aComponent);
    aComponent.OnHidden();
  }
}

void Engine::RefreshSubtree(SceneObject& aObject) {
  CurrentScope lScope(this);
  const std::vector<SceneObject*> lObjects = SubtreeOf(aObject);
  DrawnChanges::Note();
  for (SceneObject* lObject : lObjects) {
    const bool lParentActive = lObject->mParent == nullptr || lObject->mParent->mActiveInHierarchy;
    lObject->mActiveInHierarchy = lObject->mEngine == this && lObject->mActiveSelf && lParentActive;
  }
  for (const Ref<Component>& lComponent : ComponentsOf(lObjects)) {
    if (Component* lLive = lComponent.Get()) Refresh(*lLive);
  }
}

void Engine::NotifyParentChanged(SceneObject& aObject, SceneObject* aOldParent) {
  CurrentScope lScope(this);
  HookScope lHooks(mHookDepth);
  DrawnChanges::Note();
  for (std::size_t lIndex = 0; lIndex < aObject.mComponents.size(); ++lIndex) {
    aObject.mComponents[lIndex]->OnParentChanged(aOldParent);
  }
}

namespace {
SceneObject* CloneTree(const SceneObject& aSource, CloneMap& aMap, std::vector<std::pair<const TypeInfo*, Component*>>& aClones,
                       bool& aOk) {
  auto lClone = std::make_unique<SceneObject>(aSource.GetName());
  lClone->SetTag(aSource.GetTag());
  lClone->SetActiveSelfDetached(aSource.IsActiveSelf());
  aMap.Add(&aSource, lClone.get());
  for (std::size_t lIndex = 0; lIndex < aSource.ComponentCount(); ++lIndex) {
    const Component* lComponent = aSource.GetComponentAt(lIndex);
    std::unique_ptr<Component> lCopy = lComponent->GetType().Clone(*lComponent);
    if (!lCopy) {
      Log::Error("Engine.Instantiate(): the component " + lComponent->TypeName() + " of " + aSource.GetName() +
                 " cannot be copied");
      aOk = false;
      continue;
    }
    aMap.Add(lComponent, lCopy.get());
    Component* lAdded = lClone->AddComponent(std::move(lCopy));
    aClones.emplace_back(&lComponent->GetType(), lAdded);
  }
  SceneObject* lResult = lClone.release();
  for (std::size_t lIndex = 0; lIndex < aSource.ChildCount(); ++lIndex) {
    SceneObject* lChild = CloneTree(*aSource.GetChild(lIndex), aMap, aClones, aOk);
    lResult->AdoptChild(std::unique_ptr<SceneObject>(lChild));
  }
  return lResult;
}
}  // namespace

SceneObject* Engine::Instantiate(const SceneObject& aTemplate, SceneObject* aParent) {
  CloneMap lMap;
  std::vector<std::pair<const TypeInfo*, Component*>> lClones;
  bool lOk = true;
  std::unique_ptr<SceneObject> lRoot(CloneTree(aTemplate, lMap, lClones, lOk));
  if (!lOk) return nullptr;
  for (auto& [lType, lComponent] : lClones) lType->Remap(static_cast<Component*>(lComponent), lMap);
  return Attach(std::move(lRoot), aParent);
}

void Engine::MarkDestroyPending(SceneObject& aObject) {
  for (SceneObject* lObject : SubtreeOf(aObject)) {
    lObject->mDestroyPending = true;
    for (auto& lComponent : lObject->mComponents) {
      lComponent->mDestroyPending = true;
      UpdateRunsFrame(*lComponent);
    }
  }
}

void Engine::Destroy(SceneObject* aObject) {
  if (aObject == nullptr || aObject->mEngine != this || aObject->mDestroyPending) return;
  MarkDestroyPending(*aObject);
  mDestroyQueue.emplace_back(static_cast<Object*>(aObject));
}

void Engine::Destroy(Component* aComponent) {
  if (aComponent == nullptr || aComponent->mDestroyPending || aComponent->mOwner == nullptr ||
      aComponent->mOwner->mEngine != this) {
    return;
  }
  aComponent->mDestroyPending = true;
  UpdateRunsFrame(*aComponent);
  mDestroyQueue.emplace_back(static_cast<Object*>(aComponent));
}

void Engine::HideForDestroy(SceneObject& aObject) {
  // OnHidden may move a child out (it is queued on its own then) or add components; every component
  // that was there still gets its OnHidden.
  for (const Ref<Component>& lRef : ComponentsOf(SubtreeOf(aObject))) {
    Component* lComponent = lRef.Get();
    if (lComponent == nullptr) continue;
    mTaskRunner.StopAllOf(*lComponent);
    if (lComponent->mShown) {
      lComponent->mShown = false;
      lComponent->OnHidden();
    }
  }
}

void Engine::RunDestroys() {
  if (mDestroyQueue.empty()) return;
  HookScope lHooks(mHookDepth);
  DrawnChanges::Note();
  // OnHidden may destroy more; keep going until nothing new is queued.
  std::vector<Ref<Object>> lDoomed;
  while (!mDestroyQueue.empty()) {
    std::vector<Ref<Object>> lBatch;
    lBatch.swap(mDestroyQueue);
    for (auto& lRef : lBatch) {
      Object* lTarget = lRef.Get();
      if (auto* lObject = dynamic_cast<SceneObject*>(lTarget)) {
        HideForDestroy(*lObject);
      } else if (auto* lComponent = dynamic_cast<Component*>(lTarget)) {
        mTaskRunner.StopAllOf(*lComponent);
        if (lComponent->mShown) {
          lComponent->mShown = false;
          lComponent->OnHidden();
        }
      }
      lDoomed.push_back(lRef);
    }
  }
  auto lDead = [](const Component* aComponent) { return aComponent->mDestroyPending; };
  std::erase_if(mFrameList, lDead);
  std::erase_if(mAfterFrameList, lDead);
  std::erase_if(mFirstFramePending, lDead);
  for (auto& lRef : lDoomed) {
    Object* lTarget = lRef.Get();
    if (lTarget == nullptr) continue;  // went with a parent destroyed before it
    if (auto* lObject = dynamic_cast<SceneObject*>(lTarget)) {
      DeleteObject(*lObject);
    } else if (auto* lComponent = dynamic_cast<Component*>(lTarget)) {
      auto& lList = lComponent->mOwner->mComponents;
      std::erase_if(lList, [lComponent](const auto& aItem) { return aItem.get() == lComponent; });
    }
  }
  mScheduler.Prune();
}

void Engine::DeleteObject(SceneObject& aObject) {
  auto& lList = aObject.mParent != nullptr ? aObject.mParent->mChildren : mRoots;
  auto lIt = std::find_if(lList.begin(), lList.end(), [&aObject](const auto& aItem) { return aItem.get() == &aObject; });
  if (lIt == lList.end()) return;
  std::unique_ptr<SceneObject> lOwned = std::move(*lIt);
  lList.erase(lIt);
  DrawnChanges::Note();
  lOwned.reset();
}

void Engine::ClearScene() {
  CurrentScope lScope(this);
  for (auto& lRoot : mRoots) Destroy(lRoot.get());
  // During a pass, or from a hook outside one (OnCreate while a scene starts), the objects stay
  // readable until the end of the frame, like every destroy: the hook's caller still walks them.
  if (mInPass || mHookDepth > 0) return;
  RunDestroys();
  mTemplates.clear();
}

SceneObject* Engine::FindObject(std::string_view aPath) const {
  while (!aPath.empty() && aPath.front() == '/') aPath.remove_prefix(1);
  const std::size_t lSlash = aPath.find('/');
  const std::string_view lRootName = aPath.substr(0, lSlash);
  for (const auto& lRoot : mRoots) {
    if (lRoot->GetName() == lRootName) {
      if (lSlash == std::string_view::npos) return lRoot.get();
      if (SceneObject* lFound = lRoot->Find(aPath.substr(lSlash + 1))) return lFound;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Scenes

namespace {
SceneFileReader gSceneFileReader = nullptr;
}  // namespace

void Engine::SetSceneFileReader(SceneFileReader aReader) { gSceneFileReader = aReader; }

std::filesystem::path Engine::SceneFile(const std::string& aName) const {
  return mContentFolder / "scenes" / (aName + ".json");
}

void Engine::LoadScene(std::string aName) { mPendingScene = std::move(aName); }

void Engine::RunSceneLoad() {
  if (mPendingStart) {
    LoadedScene lScene = std::move(*mPendingStart);
    mPendingStart.reset();
    StartScene(std::move(lScene));
  }
  if (mPendingScene.empty()) return;
  const std::string lName = std::exchange(mPendingScene, std::string());
  if (gSceneFileReader == nullptr) {
    Log::Error("Engine.LoadScene(): no scene file reader is installed; the scene \"" + lName + "\" was not started");
    return;
  }
  LoadedScene lScene = gSceneFileReader(mContentFolder, SceneFile(lName));
  if (!lScene.Ok()) {
    for (const SceneError& lError : lScene.mErrors) Log::Error(lError.ToString());
    Log::Error("Engine.LoadScene(): the scene \"" + lName + "\" has errors and was not started");
    return;
  }
  lScene.mName = lName;
  StartScene(std::move(lScene));
}

void Engine::StartScene(LoadedScene aScene) {
  CurrentScope lScope(this);
  // Asked for by a hook: the scene in use goes at the end of the frame, as with LoadScene.
  if (mInPass || mHookDepth > 0) {
    mPendingStart = std::make_unique<LoadedScene>(std::move(aScene));
    return;
  }
  ClearScene();
  mSceneName = aScene.mName;
  mTemplates = std::move(aScene.mTemplates);
  std::vector<SceneObject*> lRoots;
  // Every root is placed before any is started, so that OnCreate sees the whole scene.
  for (auto& lRoot : aScene.mRoots) {
    lRoot->mParent = nullptr;
    lRoots.push_back(lRoot.get());
    mRoots.push_back(std::move(lRoot));
  }
  for (SceneObject* lRoot : lRoots) Adopt(*lRoot);
  for (SceneObject* lRoot : lRoots) RefreshSubtree(*lRoot);
}

// ---------------------------------------------------------------------------------------------------

SceneObject* Instantiate(const SceneObject& aTemplate, SceneObject* aParent) {
  Engine* lEngine = Engine::Current();
  if (lEngine == nullptr) {
    Log::Error("Engine.Instantiate(): no running engine");
    return nullptr;
  }
  return lEngine->Instantiate(aTemplate, aParent);
}

void Destroy(SceneObject* aObject) {
  if (Engine* lEngine = Engine::Current()) lEngine->Destroy(aObject);
}

void Destroy(Component* aComponent) {
  if (Engine* lEngine = Engine::Current()) lEngine->Destroy(aComponent);
}

void LoadScene(std::string aName) {
  if (Engine* lEngine = Engine::Current()) lEngine->LoadScene(std::move(aName));
}

}  // namespace platform
