#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TaskRunner.h"

namespace platform {

struct LoadedScene;

// Reads a scene file into detached trees; the scene layer provides it, so that the core does not
// depend on the file format.
using SceneFileReader = LoadedScene (*)(const std::filesystem::path& aContentFolder, const std::filesystem::path& aFile);

// The stages of a frame that belong to services rather than to components.
enum class FrameStage {
  Input,      // 2: input snapshot, HTTP transport pumped
  Contacts,   // 4: 2D trigger contacts that began
  UiEvents,   // 5: pointer down / up, clicks, slider and toggle changes
  Animation,  // 9: animation sampling
  Render,     // 11: drawing (desktop backend, screenshots)
  Count
};

// A service that runs in one stage of every frame.
class FrameSystem {
public:
  virtual ~FrameSystem() = default;
  virtual void RunStage(FrameStage aStage) = 0;
};

class Service;

// The runtime: the scene, the frame loop, clocks, chance, and the engine's parts: its scheduled
// calls, its resumable tasks and its services (core/Services.h).
//
// One frame, in this order:
//   1 clocks advance                 2 Input stage              3 OnFirstFrame, scene order
//   4 Contacts stage                 5 UiEvents stage           6 OnFrame
//   7 scheduled calls that are due   8 tasks, each stepped once 9 Animation stage
//  10 OnAfterFrame                  11 Render stage, then pending destroys, then a pending scene load
//
// Every pass walks what existed when it began: an object made during a pass gets its OnFirstFrame
// and first OnFrame in the next frame; one deactivated or destroyed during a pass gets no further
// hooks in it; a destroyed one stays readable until the end of the frame.
class Engine {
public:
  explicit Engine(ClockSource& aClock);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that system code reaches through the static helpers: the last one made. While an
  // engine runs a frame or hooks, it is the current one; the one before is current again afterwards.
  static Engine* Current();

  // ---- frame loop
  void RunFrame(double aDeltaSeconds);
  std::int64_t FrameCount() const { return mFrameCount; }
  double FrameTime() const { return mFrameTime; }
  float DeltaTime() const { return mDeltaTime; }
  ClockSource& GetClock() const { return mClock; }
  Random& GetRandom() { return mRandom; }

  // ---- scene
  SceneObject* CreateObject(std::string aName, SceneObject* aParent = nullptr);
  // Places a detached tree under aParent (null: as a root) and starts it: OnCreate and OnShown run
  // before this returns for every active component, in scene order.
  SceneObject* Attach(std::unique_ptr<SceneObject> aRoot, SceneObject* aParent = nullptr);
  SceneObject* Instantiate(const SceneObject& aTemplate, SceneObject* aParent = nullptr);
  void Destroy(SceneObject* aObject);
  void Destroy(Component* aComponent);
  std::size_t RootCount() const { return mRoots.size(); }
  SceneObject* GetRoot(std::size_t aIndex) const { return mRoots[aIndex].get(); }
  // "/Root/Child" or "Root/Child".
  SceneObject* FindObject(std::string_view aPath) const;
  // Destroys everything (OnHidden for every shown component first): now, or at the end of the frame
  // when a hook asks.
  void ClearScene();

  // Scenes by name live in <scene folder>/<name>.json; assets are found under the content folder.
  void SetContentFolder(std::filesystem::path aFolder) { mContentFolder = std::move(aFolder); }
  const std::filesystem::path& ContentFolder() const { return mContentFolder; }
  std::filesystem::path SceneFile(const std::string& aName) const;
  // Replaces the scene at the end of the frame. A scene with errors is not started: they are logged
  // and the current scene goes on.
  void LoadScene(std::string aName);
  const std::string& PendingSceneLoad() const { return mPendingScene; }
  // Replaces the scene with an already loaded one: now, or at the end of the frame when a hook asks.
  void StartScene(LoadedScene aScene);
  const std::string& SceneName() const { return mSceneName; }
  // Installed once by the scene layer at start-up.
  static void SetSceneFileReader(SceneFileReader aReader);

  // ---- parts (Component's helpers reach them through the component's own engine)
  Scheduler& GetScheduler() { return mScheduler; }
  const Scheduler& GetScheduler() const { return mScheduler; }
  TaskRunner& GetTaskRunner() { return mTaskRunner; }
  const TaskRunner& GetTaskRunner() const { return mTaskRunner; }
  // Systems that run in every stage, in the order added (not owned). Services that are frame systems
  // are added by the service lookup, which owns them.
  void AddSystem(FrameSystem* aSystem);
  void RemoveSystem(FrameSystem* aSystem);

private:
  friend class SceneObject;
  friend class Component;
  friend class Services;
  friend class TaskRunner;

  // Makes an engine current for as long as it lives, so that code run for that engine (hooks, task
  // steps) reaches its services even when another engine is driven in between. Afterwards the engine
  // current before is current again, or the newest live one when that one went meanwhile.
  class CurrentScope {
  public:
    explicit CurrentScope(Engine* aEngine);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

  private:
    Engine* mPrevious;
  };
  // Counts the hooks running: while any does, nothing is deleted at once.
  class HookScope {
  public:
    explicit HookScope(int& aDepth) : mDepth(aDepth) { ++mDepth; }
    ~HookScope() { --mDepth; }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;

  private:
    int& mDepth;
  };

  // ---- used by SceneObject and Component when objects and components come, change and go
  void Register(Component& aComponent);
  void Refresh(Component& aComponent);
  void RefreshSubtree(SceneObject& aObject);
  void NotifyParentChanged(SceneObject& aObject, SceneObject* aOldParent);

  // ---- used by Services
  Service* FindService(std::type_index aType) const;
  Service& AddService(std::type_index aType, std::unique_ptr<Service> aService);

  template <void (Component::*kHook)()>
  void RunHookPass(const std::vector<Component*>& aList);
  void AddToHookLists(Component& aComponent);
  void Adopt(SceneObject& aRoot);
  void RunFirstFrames();
  void RunStage(FrameStage aStage);
  void RunDestroys();
  void RunSceneLoad();
  void MarkDestroyPending(SceneObject& aObject);
  void DeleteObject(SceneObject& aObject);
  void HideForDestroy(SceneObject& aObject);
  void UpdateRunsFrame(Component& aComponent);

  ClockSource& mClock;
  Random mRandom;
  std::int64_t mFrameCount = 0;
  double mFrameTime = 0.0;
  float mDeltaTime = 0.0f;
  std::uint64_t mNextOrder = 1;

  std::vector<std::unique_ptr<SceneObject>> mRoots;
  std::vector<std::shared_ptr<SceneObject>> mTemplates;  // held by the scene that loaded them
  std::filesystem::path mContentFolder;
  std::string mSceneName;
  std::string mPendingScene;
  std::unique_ptr<LoadedScene> mPendingStart;
  bool mInPass = false;  // between the start of a frame and its destroys
  int mHookDepth = 0;    // hooks running now (a frame's passes, or OnCreate while a scene starts)

  // Components whose class overrides the hook, in creation order. Never null: a destroyed one is
  // dropped at the end of the frame, before it is deleted.
  std::vector<Component*> mFrameList;
  std::vector<Component*> mAfterFrameList;
  std::vector<Component*> mFirstFramePending;
  std::vector<Component*> mJoining;  // registered while a pass over the lists runs
  bool mInHookPass = false;
  std::vector<Ref<Object>> mDestroyQueue;

  Scheduler mScheduler{*this};
  TaskRunner mTaskRunner{*this};

  std::vector<FrameSystem*> mSystems;
  int mStageDepth = 0;
  std::unordered_map<std::type_index, std::unique_ptr<Service>> mServices;
};

// Helpers for system code: they act on the current engine.
SceneObject* Instantiate(const SceneObject& aTemplate, SceneObject* aParent = nullptr);
void Destroy(SceneObject* aObject);
void Destroy(Component* aComponent);
void LoadScene(std::string aName);

}  // namespace platform
