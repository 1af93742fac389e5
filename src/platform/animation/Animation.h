#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class AnimationSystem;

// Named clips that animate the object and the objects under it, sampled in the Animation stage.
//
// Play(name) plays one clip and stops (and rewinds) the others. A clip keeps its own time and speed:
// a clip set to a time before Play starts there; a clip that has run to its end (its length going
// forwards, 0 going backwards) starts again from its beginning in that direction. A negative speed
// plays backwards. A clip that is not looping holds its last frame when it ends and is then no longer
// playing. The clip's first frame is sampled at its time in the frame it was played (without moving
// it on); in later frames its time moves by speed × frame delta first. Stopping leaves the objects
// as they were last sampled.
class Animation : public Component {
public:
  // The playing state of one clip.
  class State {
  public:
    const std::string& Name() const;
    float Time() const { return mTime; }
    void SetTime(float aTime) { mTime = aTime; }
    float Speed() const { return mSpeed; }
    void SetSpeed(float aSpeed) { mSpeed = aSpeed; }
    float Length() const;
    // Time as a fraction of the length (0 for a clip of length 0).
    float NormalizedTime() const;
    bool IsPlaying() const { return mPlaying; }

  private:
    friend class Animation;
    const Animation* mOwner = nullptr;
    std::size_t mIndex = 0;
    float mTime = 0.0f;
    float mSpeed = 1.0f;
    bool mPlaying = false;
    bool mStarted = false;  // sampled since it was played
  };

  std::vector<AnimationClip> mClips;
  std::string mPlayOnStart;  // a clip played when the component is created

  Animation() = default;
  Animation(const Animation& aOther);

  static void Describe(TypeBuilder<Animation>& aType);
  void OnCreate() override;
  void OnShown() override;
  void OnHidden() override;

  // False (and an error logged) when there is no clip of that name.
  bool Play(std::string_view aName);
  void Stop();
  void Stop(std::string_view aName);
  bool IsPlaying() const;
  bool IsPlaying(std::string_view aName) const;
  // The state of a clip, or null when there is none of that name. States stay valid while the list
  // of clips keeps its size.
  State* GetState(std::string_view aName);
  const AnimationClip* GetClip(std::string_view aName) const;
  // Applies every playing clip at its current time now.
  void Sample();
  // The Animation stage: moves the playing clips on by aDelta seconds and applies them.
  void Advance(float aDelta);

private:
  struct Binding {
    Ref<SceneObject> mObject;
    bool mReported = false;
  };

  void EnsureStates();
  int IndexOf(std::string_view aName) const;
  void Apply(State& aState);
  void PlayByName(std::string aName) { Play(aName); }
  void StopAll() { Stop(); }

  std::vector<State> mStates;
  std::vector<std::vector<Binding>> mBindings;  // per clip, per track
  AnimationSystem* mSystem = nullptr;
};

}  // namespace platform
