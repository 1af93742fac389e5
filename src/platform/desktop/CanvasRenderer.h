#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;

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
// it); its emoji (see EmojiRuns.h) come from the picture font in their own colours, as high as a
// line, and count in its width. Every graphic follows its rectangle on the screen: rotation about z turns the quad, rotations
// about x and y show it projected. Canvas group alphas multiply the colours.
//
// Pictures and drawn texts are kept on a few shared textures (TextureAtlas.h), a text until it has
// not been shown for 300 draws; on a GPU renderer the quads that follow one another on the same
// texture with the same blending go out as one geometry call (QuadBatch.h). What cannot show is
// not drawn: a graphic outside the target or wholly under opaque quads drawn after it, and the
// parts of a plain colour that they cover; the picture is the same, with fewer pixels filled.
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
  // Draws as Draw does only when the picture would differ from the one the last draw made (any
  // graphic's place, size, colour, fill, sprite, text or video picture, the target's size): true
  // then. A still screen costs no drawing; the target still holds the last picture.
  bool DrawChanges(const Engine& aEngine);
  // Graphics drawn by the last Draw.
  std::size_t DrawnCount() const;
  // The geometry calls the last Draw made: one for each run of quads that follow one another with
  // the same texture and blending (pictures and texts share a few textures). 0 on a software
  // renderer, which draws quad by quad.
  std::size_t GeometryCalls() const;
  // The textures the renderer holds for pictures, texts and videos.
  std::size_t TextureCount() const;
  // Drops every texture it made (pictures, texts, videos), to be made again as they are drawn: what
  // a renderer that reset its targets or its device holds in them is gone (the shared textures are
  // drawn into when they grow, which makes them targets).
  void ForgetTextures();

  // aEmoji from the picture font on a new aSize × aSize surface (in proportion, centred), which the
  // caller frees; null when it cannot be drawn (logged).
  SDL_Surface* EmojiPicture(const std::string& aEmoji, int aSize);

  Color mClearColor{0.0f, 0.0f, 0.0f, 1.0f};

private:
  struct State;
  std::unique_ptr<State> mState;
};

}  // namespace platform
