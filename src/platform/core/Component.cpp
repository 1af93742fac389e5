/*
 * Forwards a component's scheduling and task calls to the engine its owner is attached to, looked
 * up afresh on each call. With no owner or no engine, starting work logs an error, while
 * cancelling or stopping does nothing and queries answer false.
 */
#include "platform/core/Component.h"

#include "platform/core/DrawnChanges.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

namespace platform {

Component::~Component() = default;

// mType starts out null, so this needs a component whose type has already been set.
const std::string& Component::TypeName() const { return mType->Name(); }

// The flag is stored first because Refresh reads it to choose between OnShown and OnHidden, which
// run before this returns. Without an engine only the flag changes, and Attach applies it later.
void Component::SetEnabled(bool aEnabled) {
  if (mEnabled == aEnabled) return;
  mEnabled = aEnabled;
  DrawnChanges::Note();
  if (mOwner != nullptr && mOwner->mEngine != nullptr) mOwner->mEngine->Refresh(*this);
}

namespace {
// aComponent serves only to name the type in the error; the result is aEngine unchanged.
Engine* EngineOf(const Component& aComponent, Engine* aEngine, const char* aOperation) {
  Engine* lEngine = aEngine;
  if (lEngine == nullptr) {
    Log::Error(aComponent.TypeName() + "." + aOperation + "(): the component is not in a running scene");
  }
  return lEngine;
}
}  // namespace

// Calls and tasks belong to the engine that runs the component, whichever engine is current.
Engine* Component::GetEngine() const { return mOwner != nullptr ? mOwner->mEngine : nullptr; }

void Component::Schedule(std::string_view aOperation, float aSeconds) {
  if (Engine* lEngine = EngineOf(*this, GetEngine(), "Schedule")) lEngine->GetScheduler().Schedule(*this, aOperation, aSeconds);
}

void Component::CancelScheduled(std::string_view aOperation) {
  if (Engine* lEngine = GetEngine()) lEngine->GetScheduler().Cancel(*this, aOperation);
}

bool Component::IsScheduled(std::string_view aOperation) const {
  const Engine* lEngine = GetEngine();
  return lEngine != nullptr && lEngine->GetScheduler().IsScheduled(*this, aOperation);
}

// Returns 0 without handing the task over when there is no engine.
TaskId Component::StartTask(Task aTask) {
  if (Engine* lEngine = EngineOf(*this, GetEngine(), "StartTask")) return lEngine->GetTaskRunner().Start(*this, std::move(aTask));
  return 0;
}

void Component::StopTask(TaskId aTask) {
  if (Engine* lEngine = GetEngine()) lEngine->GetTaskRunner().Stop(aTask);
}

void Component::StopAllTasks() {
  if (Engine* lEngine = GetEngine()) lEngine->GetTaskRunner().StopAllOf(*this);
}

bool Component::IsTaskRunning(TaskId aTask) const {
  const Engine* lEngine = GetEngine();
  return lEngine != nullptr && lEngine->GetTaskRunner().IsRunning(aTask);
}

}  // namespace platform
