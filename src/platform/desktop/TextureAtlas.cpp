/*
 * Copies surfaces into textures and remembers by id where each one lies. Add turns the picture
 * into ARGB8888 and looks for room on the pages in turn, then by growing the last page, then on a
 * new page; failing that, the picture gets a texture of its own. Each page pairs a texture with a
 * ShelfPacker of the same size, and the two have to grow together. An entry without a page owns
 * its texture, while the texture of a page belongs to the page and is shared by its entries.
 */
#include "platform/desktop/TextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Linear sampling at a picture's edge reads one texel beyond it, so one pixel on each side is
// enough: a 10x10 picture takes 12x12 on its page.
constexpr int kBorder = 1;

// aSource (ARGB8888) with a border of its own edge pixels around it.
SDL_Surface* Bordered(SDL_Surface* aSource) {
  const int lWidth = aSource->w + 2 * kBorder;
  const int lHeight = aSource->h + 2 * kBorder;
  SDL_Surface* lOut = SDL_CreateRGBSurfaceWithFormat(0, lWidth, lHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (lOut == nullptr) return nullptr;
  // The pixels of some surfaces (RLE ones) can be read only while they are locked.
  SDL_LockSurface(aSource);
  for (int lY = 0; lY < lHeight; ++lY) {
    // For a picture 3 rows high, the rows 0..4 of the result read the source rows 0, 0, 1, 2, 2.
    const int lFromY = std::clamp(lY - kBorder, 0, aSource->h - 1);
    const auto* lFrom = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(aSource->pixels) + static_cast<std::ptrdiff_t>(lFromY) * aSource->pitch);
    auto* lTo = reinterpret_cast<Uint32*>(static_cast<Uint8*>(lOut->pixels) + static_cast<std::ptrdiff_t>(lY) * lOut->pitch);
    lTo[0] = lFrom[0];
    std::memcpy(lTo + kBorder, lFrom, static_cast<std::size_t>(aSource->w) * 4);
    // This write and the one to lTo[0] fill exactly one pixel at each side, so a wider kBorder
    // needs more than a new constant.
    lTo[lWidth - 1] = lFrom[aSource->w - 1];
  }
  SDL_UnlockSurface(aSource);
  return lOut;
}

SDL_Texture* NewTexture(SDL_Renderer* aRenderer, int aWidth, int aHeight, SDL_TextureAccess aAccess = SDL_TEXTUREACCESS_STATIC) {
  SDL_Texture* lTexture = SDL_CreateTexture(aRenderer, SDL_PIXELFORMAT_ARGB8888, aAccess, aWidth, aHeight);
  if (lTexture == nullptr) {
    Log::Error("TextureAtlas.Add(): cannot make a texture of " + std::to_string(aWidth) + "x" + std::to_string(aHeight) + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(lTexture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(lTexture, SDL_ScaleModeLinear);
  return lTexture;
}

}  // namespace

// Keeps both sizes within what the renderer can make: with pages of 1024, a maximum of 4096 and a
// renderer limit of 2048, pages start at 1024 and stop at 2048. When the renderer tells nothing
// about itself, mTargets stays false and pages do not grow.
TextureAtlas::TextureAtlas(SDL_Renderer* aRenderer, int aPageSize, int aMaxPageSize)
    : mRenderer(aRenderer), mPageSize(aPageSize), mMaxPageSize(std::max(aPageSize, aMaxPageSize)) {
  SDL_RendererInfo lInfo{};
  if (SDL_GetRendererInfo(aRenderer, &lInfo) == 0) {
    // A maximum of 0 means that the renderer names no limit.
    const int lLimit = std::min(lInfo.max_texture_width > 0 ? lInfo.max_texture_width : mMaxPageSize,
                                lInfo.max_texture_height > 0 ? lInfo.max_texture_height : mMaxPageSize);
    mMaxPageSize = std::min(mMaxPageSize, lLimit);
    mPageSize = std::min(mPageSize, lLimit);
    mTargets = (lInfo.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }
}

// The renderer has to outlive the atlas, since SDL_DestroyRenderer frees the textures made with
// it.
TextureAtlas::~TextureAtlas() {
  for (auto& [lId, lEntry] : mEntries) {
    if (lEntry.mPage == nullptr) SDL_DestroyTexture(lEntry.mPlace.mTexture);
  }
  for (auto& lPage : mPages) SDL_DestroyTexture(lPage->mTexture);
}

TextureAtlas::Page* TextureAtlas::NewPage() {
  SDL_Texture* lTexture = NewTexture(mRenderer, mPageSize, mPageSize, mTargets ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC);
  if (lTexture == nullptr) return nullptr;
  // Pages are held by pointer because entries keep a Page*, which has to stay valid when mPages
  // reallocates.
  mPages.push_back(std::make_unique<Page>(Page{lTexture, mPageSize, ShelfPacker(mPageSize, mPageSize)}));
  return mPages.back().get();
}

// Doubles a page. On false the old page, its packer and its entries go on as they were.
bool TextureAtlas::Grow(Page& aPage, const std::function<void()>& aBeforeMove) {
  const int lSize = aPage.mSize * 2;
  if (!mTargets || lSize > mMaxPageSize) return false;
  SDL_Texture* lTexture = NewTexture(mRenderer, lSize, lSize, SDL_TEXTUREACCESS_TARGET);
  if (lTexture == nullptr) return false;
  // Called while the old texture still exists and the caller's render target is still set, so that
  // geometry held with the old texture can be drawn.
  if (aBeforeMove) aBeforeMove();
  // The old page copied as it is, texel for texel.
  SDL_Texture* lTarget = SDL_GetRenderTarget(mRenderer);
  // Without blending, the copy takes over colour and alpha unchanged; blended, translucent pixels
  // would mix with what the new texture holds.
  SDL_SetTextureBlendMode(aPage.mTexture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(aPage.mTexture, 255, 255, 255);
  SDL_SetTextureAlphaMod(aPage.mTexture, 255);
  const SDL_Rect lOld{0, 0, aPage.mSize, aPage.mSize};
  const bool lCopied = SDL_SetRenderTarget(mRenderer, lTexture) == 0 && SDL_RenderCopy(mRenderer, aPage.mTexture, &lOld, &lOld) == 0;
  // The caller's target comes back whether or not the copy worked.
  SDL_SetRenderTarget(mRenderer, lTarget);
  if (!lCopied) {
    Log::Error(std::string("TextureAtlas.Add(): cannot copy a page to a larger one: ") + SDL_GetError());
    SDL_SetTextureBlendMode(aPage.mTexture, SDL_BLENDMODE_BLEND);
    SDL_DestroyTexture(lTexture);
    return false;
  }
  SDL_DestroyTexture(aPage.mTexture);
  aPage.mTexture = lTexture;
  aPage.mSize = lSize;
  aPage.mPacker.Grow(lSize, lSize);
  // The pictures keep their pixel positions but not their texture coordinates: pixel 512 is at 0.5
  // of a 1024 page and at 0.25 of a 2048 one. Coordinates worked out earlier with Uv no longer
  // fit.
  for (auto& [lId, lEntry] : mEntries) {
    if (lEntry.mPage != &aPage) continue;
    lEntry.mPlace.mTexture = lTexture;
    lEntry.mPlace.mTextureWidth = lEntry.mPlace.mTextureHeight = lSize;
  }
  return true;
}

TextureAtlas::Id TextureAtlas::Add(SDL_Surface* aSurface, const std::function<void()>& aBeforeMove) {
  if (aSurface == nullptr || aSurface->w <= 0 || aSurface->h <= 0) return 0;
  SDL_Surface* lSource = aSurface->format->format == SDL_PIXELFORMAT_ARGB8888 ? aSurface : SDL_ConvertSurfaceFormat(aSurface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (lSource == nullptr) {
    Log::Error(std::string("TextureAtlas.Add(): cannot convert a picture: ") + SDL_GetError());
    return 0;
  }
  Entry lEntry;
  const int lWidth = lSource->w + 2 * kBorder;
  const int lHeight = lSource->h + 2 * kBorder;
  // Measured against the starting page size, border included, even when pages have grown: with
  // 1024, a picture of 1022x1022 is the largest that goes on a page.
  if (lWidth <= mPageSize && lHeight <= mPageSize) {
    std::optional<PackedRect> lPacked;
    for (auto& lPage : mPages) {
      if ((lPacked = lPage->mPacker.Place(lWidth, lHeight))) {
        lEntry.mPage = lPage.get();
        break;
      }
    }
    // Doubles the last page until the picture fits or the page cannot grow; earlier pages keep
    // their size.
    while (!lPacked && !mPages.empty() && Grow(*mPages.back(), aBeforeMove)) {
      if ((lPacked = mPages.back()->mPacker.Place(lWidth, lHeight))) lEntry.mPage = mPages.back().get();
    }
    if (!lPacked) {
      if (Page* lPage = NewPage()) {
        lPacked = lPage->mPacker.Place(lWidth, lHeight);
        lEntry.mPage = lPage;
      }
    }
    if (lPacked && lEntry.mPage != nullptr) {
      SDL_Surface* lBordered = Bordered(lSource);
      const SDL_Rect lTarget{lPacked->mX, lPacked->mY, lWidth, lHeight};
      if (lBordered == nullptr || SDL_UpdateTexture(lEntry.mPage->mTexture, &lTarget, lBordered->pixels, lBordered->pitch) != 0) {
        Log::Error(std::string("TextureAtlas.Add(): cannot copy a picture to its page: ") + SDL_GetError());
        // The place is given back and mPage cleared, which sends the picture on to a texture of
        // its own below.
        lEntry.mPage->mPacker.Free(*lPacked);
        lEntry.mPage = nullptr;
      } else {
        // mPacked keeps the border, since Free needs the place as the packer gave it; mPlace
        // leaves it out, so drawing shows just the picture.
        lEntry.mPacked = *lPacked;
        lEntry.mPlace = {lEntry.mPage->mTexture, {lPacked->mX + kBorder, lPacked->mY + kBorder, lSource->w, lSource->h}, lEntry.mPage->mSize,
                         lEntry.mPage->mSize};
      }
      SDL_FreeSurface(lBordered);
    }
  }
  if (lEntry.mPage == nullptr) {
    // Larger than a page (or no page to be had): a texture of its own, which clamps at its edges.
    SDL_Texture* lTexture = NewTexture(mRenderer, lSource->w, lSource->h);
    if (lTexture != nullptr && SDL_UpdateTexture(lTexture, nullptr, lSource->pixels, lSource->pitch) != 0) {
      Log::Error(std::string("TextureAtlas.Add(): cannot copy a picture to its texture: ") + SDL_GetError());
      SDL_DestroyTexture(lTexture);
      lTexture = nullptr;
    }
    if (lTexture != nullptr) lEntry.mPlace = {lTexture, {0, 0, lSource->w, lSource->h}, lSource->w, lSource->h};
  }
  // Only the converted copy is freed; aSurface stays the caller's.
  if (lSource != aSurface) SDL_FreeSurface(lSource);
  if (lEntry.mPlace.mTexture == nullptr) return 0;
  // Ids count up and are not given out again, so the id of a removed picture does not find a later
  // one.
  const Id lId = mNext++;
  mEntries.emplace(lId, lEntry);
  return lId;
}

// The pointer stays valid until the picture is removed, as unordered_map does not move its
// elements, but what it points to changes when the page grows.
const AtlasPlace* TextureAtlas::Find(Id aId) const {
  auto lIt = mEntries.find(aId);
  return lIt != mEntries.end() ? &lIt->second.mPlace : nullptr;
}

void TextureAtlas::Remove(Id aId) {
  auto lIt = mEntries.find(aId);
  if (lIt == mEntries.end()) return;
  Page* lPage = lIt->second.mPage;
  if (lPage == nullptr) {
    SDL_DestroyTexture(lIt->second.mPlace.mTexture);
  } else {
    lPage->mPacker.Free(lIt->second.mPacked);
    // The texture goes with its last picture, and there is no callback as in Add: geometry still
    // held with it has to be drawn before Remove.
    if (lPage->mPacker.Empty()) {
      SDL_DestroyTexture(lPage->mTexture);
      mPages.erase(std::find_if(mPages.begin(), mPages.end(), [&](const auto& aPage) { return aPage.get() == lPage; }));
    }
  }
  mEntries.erase(lIt);
}

std::size_t TextureAtlas::TextureCount() const {
  std::size_t lOwn = 0;
  for (const auto& [lId, lEntry] : mEntries) lOwn += lEntry.mPage == nullptr ? 1 : 0;
  return mPages.size() + lOwn;
}

}  // namespace platform
