/*
 * Plays keyframe clips on an object and the objects under it. Play marks one clip's state as
 * playing, Advance moves that state's time and handles looping or the end, and Apply samples each
 * track at that time and writes the value to the object or its component. mStates and mBindings
 * run parallel to mClips, so EnsureStates has to size them before they are indexed. The component
 * is registered with the AnimationSystem only between OnShown and OnHidden.
 */
#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/Describe.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

const std::string& Animation::State::Name() const { return mOwner->mClips[mIndex].mName; }

float Animation::State::Length() const { return mOwner->mClips[mIndex].Length(); }

float Animation::State::NormalizedTime() const {
  const float lLength = Length();
  return lLength > 0.0f ? mTime / lLength : 0.0f;
}

// Only the clips and the start name are copied. States point back to their owner and bindings hold
// objects found under it, so the copy builds its own through EnsureStates.
Animation::Animation(const Animation& aOther) : Component(aOther), mClips(aOther.mClips), mPlayOnStart(aOther.mPlayOnStart) {}

void Animation::Describe(TypeBuilder<Animation>& aType) {
  MT_FIELD(aType, mClips);
  MT_FIELD(aType, mPlayOnStart);
  aType.Operation("Play", &Animation::PlayByName);
  aType.Operation("Stop", &Animation::StopAll);
}
MT_COMPONENT(Animation)

void Animation::OnCreate() {
  EnsureStates();
  if (!mPlayOnStart.empty()) Play(mPlayOnStart);
}

void Animation::OnShown() {
  mSystem = &Services::Get<AnimationSystem>(*GetEngine());
  mSystem->Add(*this);
}

void Animation::OnHidden() {
  // The system is remembered from OnShown, so the component leaves the one it joined; without a
  // preceding OnShown nothing happens.
  if (mSystem != nullptr) mSystem->Remove(*this);
  mSystem = nullptr;
}

// Rebuilds only when the number of clips has changed. A rebuild drops times, speeds, play flags
// and found objects, and pointers from an earlier GetState are no longer valid.
void Animation::EnsureStates() {
  if (mStates.size() == mClips.size()) return;
  mStates.assign(mClips.size(), State{});
  mBindings.assign(mClips.size(), {});
  for (std::size_t lIndex = 0; lIndex < mClips.size(); ++lIndex) {
    mStates[lIndex].mOwner = this;
    mStates[lIndex].mIndex = lIndex;
    mBindings[lIndex].resize(mClips[lIndex].mTracks.size());
  }
}

int Animation::IndexOf(std::string_view aName) const {
  for (std::size_t lIndex = 0; lIndex < mClips.size(); ++lIndex) {
    if (mClips[lIndex].mName == aName) return static_cast<int>(lIndex);
  }
  return -1;
}

bool Animation::Play(std::string_view aName) {
  EnsureStates();
  const int lIndex = IndexOf(aName);
  if (lIndex < 0) {
    Log::Error("Animation.Play(): " + GetObject().Path() + " has no clip \"" + std::string(aName) + "\"");
    return false;
  }
  // The other clips are rewound but keep their speed, so at most one clip plays at a time.
  for (std::size_t lOther = 0; lOther < mStates.size(); ++lOther) {
    if (lOther == static_cast<std::size_t>(lIndex)) continue;
    mStates[lOther].mPlaying = false;
    mStates[lOther].mTime = 0.0f;
  }
  State& lState = mStates[static_cast<std::size_t>(lIndex)];
  // Playing a clip that is already playing lets it run on and does not restart it.
  if (lState.mPlaying) return true;
  const AnimationClip& lClip = mClips[static_cast<std::size_t>(lIndex)];
  const float lLength = lClip.Length();
  // For a clip of 2 s, time 2 at speed 1 goes back to 0, and time 0 at speed -1 goes to 2. A time
  // in between is kept. Looping clips need no rewind, as Advance wraps their time.
  if (!lClip.mLoop) {
    if (lState.mSpeed > 0.0f && lState.mTime >= lLength) lState.mTime = 0.0f;
    if (lState.mSpeed < 0.0f && lState.mTime <= 0.0f) lState.mTime = lLength;
  }
  lState.mPlaying = true;
  // Makes the next Advance show the clip at its present time before any delta is added.
  lState.mStarted = false;
  return true;
}

void Animation::Stop() {
  for (State& lState : mStates) {
    lState.mPlaying = false;
    lState.mTime = 0.0f;
  }
}

void Animation::Stop(std::string_view aName) {
  if (State* lState = GetState(aName)) {
    lState->mPlaying = false;
    lState->mTime = 0.0f;
  }
}

bool Animation::IsPlaying() const {
  return std::any_of(mStates.begin(), mStates.end(), [](const State& aState) { return aState.mPlaying; });
}

bool Animation::IsPlaying(std::string_view aName) const {
  const int lIndex = IndexOf(aName);
  // This const method cannot build the states, so they may still be fewer than the clips; such a
  // clip is not playing.
  return lIndex >= 0 && static_cast<std::size_t>(lIndex) < mStates.size() && mStates[static_cast<std::size_t>(lIndex)].mPlaying;
}

Animation::State* Animation::GetState(std::string_view aName) {
  EnsureStates();
  const int lIndex = IndexOf(aName);
  return lIndex < 0 ? nullptr : &mStates[static_cast<std::size_t>(lIndex)];
}

const AnimationClip* Animation::GetClip(std::string_view aName) const {
  const int lIndex = IndexOf(aName);
  return lIndex < 0 ? nullptr : &mClips[static_cast<std::size_t>(lIndex)];
}

void Animation::Sample() {
  EnsureStates();
  for (State& lState : mStates) {
    if (lState.mPlaying) Apply(lState);
  }
}

void Animation::Advance(float aDelta) {
  EnsureStates();
  for (State& lState : mStates) {
    if (!lState.mPlaying) continue;
    if (lState.mStarted) lState.mTime += lState.mSpeed * aDelta;
    lState.mStarted = true;
    const AnimationClip& lClip = mClips[lState.mIndex];
    const float lLength = lClip.Length();
    bool lEnded = false;
    if (lClip.mLoop) {
      // fmod keeps the sign of the time, so backward play needs the correction below. With length
      // 2, time 5 becomes 1, and -0.5 stays -0.5 and then becomes 1.5. A length of 0 is kept out
      // of the division.
      lState.mTime = lLength > 0.0f ? std::fmod(lState.mTime, lLength) : 0.0f;
      if (lState.mTime < 0.0f) lState.mTime += lLength;
    } else {
      // A speed of 0 never ends a clip. The clamp makes the last sample exact: time 2.1 in a clip
      // of 2 s is applied as 2.
      lEnded = (lState.mSpeed > 0.0f && lState.mTime >= lLength) || (lState.mSpeed < 0.0f && lState.mTime <= 0.0f);
      lState.mTime = std::clamp(lState.mTime, 0.0f, lLength);
    }
    Apply(lState);
    if (lEnded) lState.mPlaying = false;
  }
}

void Animation::Apply(State& aState) {
  const AnimationClip& lClip = mClips[aState.mIndex];
  std::vector<Binding>& lBindings = mBindings[aState.mIndex];
  // The second bound skips tracks that have no binding, such as those added to a clip after the
  // bindings were sized.
  for (std::size_t lIndex = 0; lIndex < lClip.mTracks.size() && lIndex < lBindings.size(); ++lIndex) {
    const AnimationTrack& lTrack = lClip.mTracks[lIndex];
    Binding& lBinding = lBindings[lIndex];
    // Logs once per track until the bindings are rebuilt; otherwise a lasting problem would be
    // logged each frame.
    auto lReport = [&](const std::string& aProblem) {
      if (lBinding.mReported) return;
      lBinding.mReported = true;
      Log::Error("Animation.Sample(): clip \"" + lClip.mName + "\" of " + GetObject().Path() + ": " + aProblem);
    };
    SceneObject* lObject = lBinding.mObject.Get();
    // The path is searched only while no object is held, which saves a search per track and frame.
    // A failed search is tried again at the next sample, so an object added later is picked up.
    if (lObject == nullptr) {
      lObject = lTrack.mPath.empty() ? &GetObject() : GetObject().Find(lTrack.mPath);
      if (lObject == nullptr) {
        lReport("no object \"" + lTrack.mPath + "\" under it");
        continue;
      }
      lBinding.mObject.Reset(lObject);
    }
    // Components are looked up on each sample and not kept. When one is missing, only this track
    // is left out and the loop goes on with the next.
    const AnimationValue lValue = lTrack.Sample(aState.mTime);
    switch (lTrack.mProperty) {
      case AnimatedProperty::AnchoredPosition:
      case AnimatedProperty::Rotation:
      case AnimatedProperty::Scale: {
        RectTransform* lRect = lObject->GetComponent<RectTransform>();
        if (lRect == nullptr) {
          lReport(lObject->Path() + " has no RectTransform");
          break;
        }
        if (lTrack.mProperty == AnimatedProperty::AnchoredPosition) {
          lRect->SetAnchoredPosition(Vector2(lValue[0], lValue[1]));
        } else if (lTrack.mProperty == AnimatedProperty::Rotation) {
          lRect->SetLocalEulerAngles(Vector3(lValue[0], lValue[1], lValue[2]));
        } else {
          lRect->SetLocalScale(Vector3(lValue[0], lValue[1], lValue[2]));
        }
        break;
      }
      case AnimatedProperty::Color: {
        Graphic* lGraphic = lObject->GetComponent<Graphic>();
        if (lGraphic == nullptr) {
          lReport(lObject->Path() + " has no Image or Text");
          break;
        }
        lGraphic->SetColor(Color{lValue[0], lValue[1], lValue[2], lValue[3]});
        break;
      }
      case AnimatedProperty::Alpha: {
        CanvasGroup* lGroup = lObject->GetComponent<CanvasGroup>();
        if (lGroup == nullptr) {
          lReport(lObject->Path() + " has no CanvasGroup");
          break;
        }
        lGroup->SetAlpha(lValue[0]);
        break;
      }
      case AnimatedProperty::Active:
        // Flags are stored as numbers, so any value other than 0 means active.
        lObject->SetActive(lValue[0] != 0.0f);
        break;
    }
  }
}

}  // namespace platform
