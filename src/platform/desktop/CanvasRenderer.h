#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "platform/core/Math.h"

struct SDL_Renderer;

namespace platform {

class Engine;

// Draws the UI of an engine with an SDL renderer: a window's, or a software renderer on a surface
// (offscreen screenshots), with the same code for both.
//
// Root canvases bottom first, each canvas's graphics in draw order. Images: the sprite (PNG, decoded
// here once and kept while the sprite is in use; an emoji drawn once from the emoji font), or a plain rectangle without one, tinted by the
// colour; a fill amount below 1 cuts the quad (a band from an edge, or a clockwise sector from the
// top). An image on an object with a VideoPlayer shows the player's output texture while it holds a
// picture. Text: the font at the text's size in screen pixels, in its colour, wrapped at the
// rectangle's width and placed in it by the alignment (lines beyond the rectangle's height overflow
// it). Every graphic follows its rectangle on the screen: rotation about z turns the quad, rotations
// about x and y show it projected. Canvas group alphas multiply the colours.
class CanvasRenderer {
public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The picture library: sprites named "emoji:…" are its glyphs.
  static constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

  explicit CanvasRenderer(SDL_Renderer* aRenderer, std::filesystem::path aFontFile = kDefaultFont);
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Clears the target to mClearColor and draws the engine's canvases over it.
  void Draw(const Engine& aEngine);
  // Graphics drawn by the last Draw.
  std::size_t DrawnCount() const;

  Color mClearColor{0.0f, 0.0f, 0.0f, 1.0f};

private:
  struct State;
  std::unique_ptr<State> mState;
};

}  // namespace platform
