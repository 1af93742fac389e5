#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Storyboard.h"
#include "platform/desktop/Picture.h"

namespace tools {

// Where a picture of a scene is at a moment of it, in frame pixels from the top left.
struct PictureState {
  bool mShown = false;
  float mX = 0.0f;       // centre
  float mY = 0.0f;
  float mHeight = 0.0f;  // its drawn height (the pop as it shows up included)
  float mAlpha = 0.0f;

  friend bool operator==(const PictureState&, const PictureState&) = default;
};

// Draws the frames of a lesson's video from its storyboard, with the app's own canvas renderer and
// font offscreen: each scene's background, its pictures (emoji from the picture font; our coins and
// notes drawn in our own design with their value on them) placed, moving and showing as the scene
// says, their labels, the caption at the bottom and the episode's name at the top.
class LessonFrames {
public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;
  // Seconds a picture takes to pop in (growing from 60 % and fading in) and to fade out.
  static constexpr float kPopSeconds = 0.35f;

  explicit LessonFrames(const app::Storyboard& aBoard);
  ~LessonFrames();
  LessonFrames(const LessonFrames&) = delete;
  LessonFrames& operator=(const LessonFrames&) = delete;

  // False when the renderer or a scene could not be made (logged).
  bool IsValid() const;

  // Scene aScene at aSeconds into it, the scene lasting aLength seconds. A frame in which nothing
  // moved is the last picture again, not drawn anew.
  const platform::Picture& Frame(std::size_t aScene, double aSeconds, double aLength);

  // The state of aPicture at aSeconds into a scene of aLength seconds: movement eased over the time
  // it shows, a pop as it shows up, a fade as it goes before the scene ends.
  static PictureState StateAt(const app::StoryboardPicture& aPicture, double aSeconds, double aLength);
  // The drawn width of a picture of height aHeight: emoji as the font draws them, a round coin, a
  // note twice as wide as high.
  static float WidthFor(const app::StoryboardPicture& aPicture, float aHeight);

private:
  struct Scene;
  bool Show(std::size_t aScene);

  const app::Storyboard& mBoard;
  struct State;
  std::unique_ptr<State> mState;
};

}  // namespace tools
