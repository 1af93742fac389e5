#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/desktop/ShelfPacker.h"

namespace platform {

// Where a picture of the atlas lies: its texture and its pixels there.
struct AtlasPlace {
  SDL_Texture* mTexture = nullptr;
  SDL_Rect mRect{};
  int mTextureWidth = 0, mTextureHeight = 0;

  // The point of the texture (0..1) at aU, aV of the picture (0..1, v down).
  SDL_FPoint Uv(float aU, float aV) const {
    return {(static_cast<float>(mRect.x) + aU * static_cast<float>(mRect.w)) / static_cast<float>(mTextureWidth),
            (static_cast<float>(mRect.y) + aV * static_cast<float>(mRect.h)) / static_cast<float>(mTextureHeight)};
  }
};

// Pictures (sprites, emoji, text) packed together on a few large textures of a renderer, so that
// what is drawn from them one after another can go out as one geometry call. Each picture gets a
// border of its own edge pixels, so that linear sampling at its edge reads what it read from a
// texture of its own. A full page grows to twice its size (its pictures copied over where they
// were) up to aMaxPageSize, so that one page holds what a screen shows; then pages are added. A
// page is destroyed when its last picture is removed; a picture larger than a page gets a texture
// of its own. Textures blend and sample linearly.
class TextureAtlas {
public:
  using Id = std::uint64_t;  // 0 is no picture

  TextureAtlas(SDL_Renderer* aRenderer, int aPageSize, int aMaxPageSize);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // A copy of aSurface's pixels; 0 when it cannot be made (logged). Places found before may have
  // moved to another texture: aBeforeMove is called first (what was computed from them goes out).
  Id Add(SDL_Surface* aSurface, const std::function<void()>& aBeforeMove = {});
  // Null for an id that is not (or no longer) there.
  const AtlasPlace* Find(Id aId) const;
  void Remove(Id aId);
  // The textures held: pages and pictures of their own.
  std::size_t TextureCount() const;
  std::size_t PageCount() const { return mPages.size(); }

private:
  struct Page {
    SDL_Texture* mTexture = nullptr;
    int mSize = 0;
    ShelfPacker mPacker;
  };
  struct Entry {
    AtlasPlace mPlace;
    Page* mPage = nullptr;  // null: a texture of its own
    PackedRect mPacked;     // with its border
  };
  Page* NewPage();
  bool Grow(Page& aPage, const std::function<void()>& aBeforeMove);

  SDL_Renderer* mRenderer;
  int mPageSize;
  int mMaxPageSize;
  bool mTargets = false;  // the renderer draws to textures: pages can grow
  std::vector<std::unique_ptr<Page>> mPages;
  std::unordered_map<Id, Entry> mEntries;
  Id mNext = 1;
};

}  // namespace platform
