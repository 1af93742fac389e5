/*
 * Turns a JSON list of timed taps, drags and key presses into touches and keys fed to the engine's
 * input. Loading checks each step, sorts the steps by time and keeps them only if the whole list
 * is good; their paths can then be checked against loaded scenes. The player takes the script
 * over, registers itself with the engine and, in each Render stage, ends or moves the gestures
 * under way before it starts the steps now due. A path becomes a screen point only when its step
 * starts, so it follows the layout of that moment.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/scene/JsonReader.h"
#include "platform/ui/RectTransform.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// Fingers run from 0 to 9; as RunStage allows one gesture per finger, at most ten are under way at
// once.
constexpr int kMaxFinger = 9;

bool ReadTarget(const Json& aValue, const std::string& aAt, InputTarget& aOut, std::string& aError) {
  if (aValue.is_string()) {
    aOut.mPath = aValue.get<std::string>();
    if (aOut.mPath.empty() || aOut.mPath[0] != '/') {
      aError = aAt + ": expected an absolute path \"/Canvas/...\", found \"" + aOut.mPath + "\"";
      return false;
    }
    return true;
  }
  if (aValue.is_array() && aValue.size() == 2 && aValue[0].is_number() && aValue[1].is_number()) {
    aOut.mPoint = platform::Vector2(aValue[0].get<float>(), aValue[1].get<float>());
    // A point that is not finite as floats falls through to the error below.
    if (std::isfinite(aOut.mPoint.x) && std::isfinite(aOut.mPoint.y)) return true;
  }
  aError = aAt + ": expected a path \"/Canvas/...\" or a point [x, y], found " + aValue.dump();
  return false;
}

bool ReadStep(const Json& aValue, const std::string& aAt, InputStep& aOut, std::string& aError) {
  if (!aValue.is_object()) {
    aError = aAt + ": expected a step {\"at\": seconds, \"tap\", \"drag\" or \"key\": ...}, found " + aValue.dump();
    return false;
  }
  // Unknown keys are refused, so a misspelt "fingr" is reported instead of leaving the step on
  // finger 0.
  for (auto lIt = aValue.begin(); lIt != aValue.end(); ++lIt) {
    if (lIt.key() != "at" && lIt.key() != "tap" && lIt.key() != "drag" && lIt.key() != "key" && lIt.key() != "finger") {
      aError = aAt + "/" + lIt.key() + ": unknown key (a step has \"at\", \"tap\", \"drag\" or \"key\", and \"finger\")";
      return false;
    }
  }
  const auto lAt = aValue.find("at");
  if (lAt == aValue.end() || !lAt->is_number() || !std::isfinite(lAt->get<double>()) || lAt->get<double>() < 0.0) {
    aError = aAt + "/at: expected the time of the step in seconds, 0 or more";
    return false;
  }
  aOut.mAt = lAt->get<double>();
  if (const auto lFinger = aValue.find("finger"); lFinger != aValue.end()) {
    if (!lFinger->is_number_integer() || lFinger->get<int>() < 0 || lFinger->get<int>() > kMaxFinger) {
      aError = aAt + "/finger: expected a finger from 0 to " + std::to_string(kMaxFinger) + ", found " + lFinger->dump();
      return false;
    }
    aOut.mFinger = lFinger->get<int>();
  }
  const auto lTap = aValue.find("tap");
  const auto lDrag = aValue.find("drag");
  const auto lKey = aValue.find("key");
  // Each comparison counts as 0 or 1, so a step with both a tap and a key sums to 2 and is
  // refused, as is one with none.
  if ((lTap != aValue.end()) + (lDrag != aValue.end()) + (lKey != aValue.end()) != 1) {
    aError = aAt + ": a step is one of a \"tap\", a \"drag\" or a \"key\"";
    return false;
  }
  if (lKey != aValue.end()) {
    aOut.mKind = InputStep::Kind::Key;
    constexpr auto kNames = platform::EnumNamesOf(platform::Key{});
    const std::string lName = lKey->is_string() ? lKey->get<std::string>() : std::string();
    const auto lFound = std::find(kNames.begin(), kNames.end(), lName);
    if (lFound == kNames.end()) {
      std::string lKnown;
      for (std::string_view lKnownName : kNames) lKnown += (lKnown.empty() ? "" : ", ") + std::string(lKnownName);
      aError = aAt + "/key: expected one of " + lKnown + ", found " + lKey->dump();
      return false;
    }
    // The name's position is taken as the enumerator's value, which needs the names to be listed
    // in the order of the enumerators, counted from 0.
    aOut.mKey = static_cast<platform::Key>(lFound - kNames.begin());
    return true;
  }
  if (lTap != aValue.end()) {
    aOut.mKind = InputStep::Kind::Tap;
    return ReadTarget(*lTap, aAt + "/tap", aOut.mFrom, aError);
  }
  aOut.mKind = InputStep::Kind::Drag;
  if (!lDrag->is_object() || !lDrag->contains("from") || !lDrag->contains("to")) {
    aError = aAt + "/drag: expected {\"from\": ..., \"to\": ..., \"seconds\": ...}";
    return false;
  }
  for (auto lIt = lDrag->begin(); lIt != lDrag->end(); ++lIt) {
    if (lIt.key() != "from" && lIt.key() != "to" && lIt.key() != "seconds") {
      aError = aAt + "/drag/" + lIt.key() + ": unknown key (a drag has \"from\", \"to\" and \"seconds\")";
      return false;
    }
  }
  if (!ReadTarget((*lDrag)["from"], aAt + "/drag/from", aOut.mFrom, aError)) return false;
  if (!ReadTarget((*lDrag)["to"], aAt + "/drag/to", aOut.mTo, aError)) return false;
  aOut.mSeconds = 0.5;
  if (const auto lSeconds = lDrag->find("seconds"); lSeconds != lDrag->end()) {
    // The duration must be above 0 because RunStage divides by it; the negated test also turns
    // down NaN.
    if (!lSeconds->is_number() || !(lSeconds->get<double>() > 0.0) || !std::isfinite(lSeconds->get<double>())) {
      aError = aAt + "/drag/seconds: expected a duration above 0, found " + lSeconds->dump();
      return false;
    }
    aOut.mSeconds = lSeconds->get<double>();
  }
  return true;
}

// Splits the path at its slashes, "/Canvas/A" giving "Canvas" and "A", and walks down from each
// root of the first name. Among siblings of one name only the first is followed, but a root whose
// branch fails gives way to the next, as several scenes may have a root of the same name. The path
// must start with a slash, which ReadTarget ensures.
const platform::SceneObject* FindUnder(const std::vector<const platform::SceneObject*>& aRoots, const std::string& aPath) {
  std::vector<std::string> lNames;
  std::size_t lStart = 1;
  while (lStart <= aPath.size()) {
    const std::size_t lEnd = std::min(aPath.find('/', lStart), aPath.size());
    lNames.push_back(aPath.substr(lStart, lEnd - lStart));
    lStart = lEnd + 1;
  }
  for (const platform::SceneObject* lRoot : aRoots) {
    if (lRoot->GetName() != lNames.front()) continue;
    const platform::SceneObject* lObject = lRoot;
    for (std::size_t lIndex = 1; lIndex < lNames.size() && lObject != nullptr; ++lIndex) {
      const platform::SceneObject* lNext = nullptr;
      for (std::size_t lChild = 0; lChild < lObject->ChildCount() && lNext == nullptr; ++lChild) {
        if (lObject->GetChild(lChild)->GetName() == lNames[lIndex]) lNext = lObject->GetChild(lChild);
      }
      lObject = lNext;
    }
    if (lObject != nullptr) return lObject;
  }
  return nullptr;
}

}  // namespace

bool InputScript::Load(const std::filesystem::path& aFile, std::string& aError) {
  std::string lText;
  std::error_code lError;
  if (!std::filesystem::is_regular_file(aFile, lError) || !platform::Files::ReadAllText(aFile, lText)) {
    aError = aFile.string() + ": cannot read the input file";
    return false;
  }
  return LoadText(lText, aFile.string(), aError);
}

// The old steps are dropped first and the new ones are built in a local list, so a failed load
// leaves the script empty, not half filled. The file name is kept for the messages of CheckPaths.
bool InputScript::LoadText(const std::string& aText, const std::string& aFileName, std::string& aError) {
  mFileName = aFileName;
  mSteps.clear();
  Json lDocument;
  std::vector<platform::JsonProblem> lProblems;
  if (!platform::JsonReader::Parse(aText, lDocument, lProblems)) {
    const platform::JsonProblem lFirst = lProblems.empty() ? platform::JsonProblem{"", "malformed JSON"} : lProblems.front();
    aError = aFileName + ": not a JSON list of steps: " + (lFirst.mPath.empty() ? "" : lFirst.mPath + ": ") + lFirst.mMessage;
    return false;
  }
  if (!lDocument.is_array()) {
    aError = aFileName + ": expected a list of steps [ {\"at\": ..., \"tap\": ...}, ... ]";
    return false;
  }
  std::vector<InputStep> lSteps(lDocument.size());
  for (std::size_t lIndex = 0; lIndex < lDocument.size(); ++lIndex) {
    std::string lError;
    if (!ReadStep(lDocument[lIndex], "/" + std::to_string(lIndex), lSteps[lIndex], lError)) {
      // The step number counts from 1 and the JSON path from 0: the third step is reported as
      // "step 3 (/2/at: ...)".
      aError = aFileName + ": step " + std::to_string(lIndex + 1) + " (" + lError + ")";
      return false;
    }
  }
  // RunStage stops at the first step not yet due, so times must ascend. Steps of equal time keep
  // their order in the file: times 5, 2, 5 become 2, then the first 5, then the last.
  std::stable_sort(lSteps.begin(), lSteps.end(), [](const InputStep& aA, const InputStep& aB) { return aA.mAt < aB.mAt; });
  mSteps = std::move(lSteps);
  return true;
}

bool InputScript::CheckPaths(const std::vector<const platform::SceneObject*>& aRoots, std::string& aError) const {
  for (std::size_t lIndex = 0; lIndex < mSteps.size(); ++lIndex) {
    for (const InputTarget* lTarget : {&mSteps[lIndex].mFrom, &mSteps[lIndex].mTo}) {
      // Points, and targets that the kind of step does not use, have an empty path and pass
      // unchecked.
      if (lTarget->mPath.empty() || FindUnder(aRoots, lTarget->mPath) != nullptr) continue;
      aError = mFileName + ": the step at " + std::to_string(mSteps[lIndex].mAt) + " s names \"" + lTarget->mPath +
               "\", which is no object of the scenes (see --check-scene FILE --tree)";
      return false;
    }
  }
  return true;
}

// The engine is held by reference and gets this object's address, so it must outlive the player.
InputPlayer::InputPlayer(platform::Engine& aEngine, InputScript aScript) : mEngine(aEngine), mScript(std::move(aScript)) {
  mEngine.AddSystem(this);
}

InputPlayer::~InputPlayer() { mEngine.RemoveSystem(this); }

// Gives a point as it stands and a path as the centre of its object's rectangle. An object that is
// not found, has no RectTransform or is inactive gives nullopt, and the caller drops the step.
std::optional<platform::Vector2> InputPlayer::Resolve(const InputTarget& aTarget, std::size_t aStepIndex) const {
  if (aTarget.mPath.empty()) return aTarget.mPoint;
  platform::SceneObject* lObject = mEngine.FindObject(aTarget.mPath);
  const platform::RectTransform* lRect = lObject != nullptr ? lObject->GetComponent<platform::RectTransform>() : nullptr;
  if (lRect == nullptr || !lObject->IsActiveInHierarchy()) {
    platform::Log::Error("InputPlayer.RunStage(): step " + std::to_string(aStepIndex + 1) + ": \"" + aTarget.mPath +
                         "\" is not on the screen; the step is skipped");
    return std::nullopt;
  }
  return platform::Vector2(lRect->LocalPointToScreen(lRect->GetRect().Center()));
}

void InputPlayer::RunStage(platform::FrameStage aStage) {
  if (aStage != platform::FrameStage::Render) return;
  platform::Input& lInput = platform::Services::Get<platform::Input>(mEngine);
  const double lNow = mEngine.FrameTime();
  // Keys pressed in the previous Render stage are let go before new steps start; the other way
  // round, a key would go up in the stage that pressed it.
  for (platform::Key lKey : mKeysDown) lInput.ReleaseKey(lKey);
  mKeysDown.clear();
  // Gestures under way: a tap lifts one frame after it went down; a drag follows its line.
  for (auto lIt = mActive.begin(); lIt != mActive.end();) {
    if (lIt->mReleaseNext) {
      lInput.ReleaseTouch(lIt->mStep->mFinger);
      lIt = mActive.erase(lIt);
      continue;
    }
    if (lIt->mStep->mKind == InputStep::Kind::Drag) {
      // A drag of 0.5 s begun at 6.0 has a share of 0.5 at 6.25, so from (0, 0) to (100, 200) it
      // is at (50, 100). The clamp makes a late frame land on the end, not beyond it.
      const double lShare = std::clamp((lNow - lIt->mStarted) / lIt->mStep->mSeconds, 0.0, 1.0);
      lInput.MoveTouch(lIt->mStep->mFinger, lIt->mFrom + (lIt->mTo - lIt->mFrom) * static_cast<float>(lShare));
      // The finger is moved to the very end first and lifted only in the next Render stage.
      lIt->mReleaseNext = lShare >= 1.0;
    } else {
      lIt->mReleaseNext = true;
    }
    ++lIt;
  }
  const std::vector<InputStep>& lSteps = mScript.Steps();
  // Every step due by now is handled in this one stage, however long the frame was. Skipped steps
  // also advance mNext, so they are not tried again.
  for (; mNext < lSteps.size() && lSteps[mNext].mAt <= lNow; ++mNext) {
    const InputStep& lStep = lSteps[mNext];
    if (lStep.mKind == InputStep::Kind::Key) {
      lInput.PressKey(lStep.mKey);
      mKeysDown.push_back(lStep.mKey);
      continue;
    }
    // Touches are released by finger number, so a second gesture on the same finger would be cut
    // off by the end of the first. A finger lifted earlier in this stage is already free here.
    const bool lBusy = std::any_of(mActive.begin(), mActive.end(), [&](const Gesture& aGesture) {
      return aGesture.mStep->mFinger == lStep.mFinger;
    });
    if (lBusy) {
      platform::Log::Error("InputPlayer.RunStage(): step " + std::to_string(mNext + 1) + ": finger " +
                           std::to_string(lStep.mFinger) + " is still down; the step is skipped");
      continue;
    }
    const std::optional<platform::Vector2> lFrom = Resolve(lStep.mFrom, mNext);
    if (!lFrom) continue;
    Gesture lGesture;
    // The pointer stays valid because the player owns the script and does not change its steps
    // while it runs.
    lGesture.mStep = &lStep;
    lGesture.mFrom = *lFrom;
    lGesture.mStarted = lNow;
    if (lStep.mKind == InputStep::Kind::Drag) {
      // Both ends are resolved before the finger goes down, so a drag without a valid end leaves
      // no touch behind. The end is fixed here and does not follow an object that moves during the
      // drag.
      const std::optional<platform::Vector2> lTo = Resolve(lStep.mTo, mNext);
      if (!lTo) continue;
      lGesture.mTo = *lTo;
    }
    lInput.PressTouch(lStep.mFinger, lGesture.mFrom);
    mActive.push_back(lGesture);
  }
}

}  // namespace app
