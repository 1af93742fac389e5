#include "platform/desktop/CanvasRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/RenderTexture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

constexpr std::int64_t kTextKeepDraws = 300;  // unused text pictures are dropped after this many draws
constexpr int kMaxFontPixels = 512;
constexpr int kEmojiFontPixels = 109;

Uint8 Channel(float aValue) { return static_cast<Uint8>(std::clamp(aValue, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(const Color& aColor) { return {Channel(aColor.r), Channel(aColor.g), Channel(aColor.b), Channel(aColor.a)}; }

// Texture coordinates of a part of a picture: u left to right, v top to bottom.
struct UvRect {
  float mU0 = 0.0f, mV0 = 0.0f, mU1 = 1.0f, mV1 = 1.0f;
  bool IsWhole() const { return mU0 == 0.0f && mV0 == 0.0f && mU1 == 1.0f && mV1 == 1.0f; }
};

// Maps points of a rectangle's own space to the target (pixels, y down).
struct Placement {
  glm::mat4 mSpace;
  float mTargetHeight;
  SDL_FPoint operator()(Vector2 aLocal) const {
    const glm::vec4 lPoint = mSpace * glm::vec4(aLocal.x, aLocal.y, 0.0f, 1.0f);
    return {lPoint.x, mTargetHeight - lPoint.y};
  }
};

}  // namespace

struct CanvasRenderer::State {
  struct SpriteEntry {
    std::weak_ptr<Sprite> mSprite;
    SDL_Texture* mTexture = nullptr;
  };
  struct VideoEntry {
    std::weak_ptr<RenderTexture> mSource;
    SDL_Texture* mTexture = nullptr;
    int mWidth = 0, mHeight = 0;
    std::uint64_t mSerial = 0;
  };
  struct TextEntry {
    SDL_Texture* mTexture = nullptr;  // null for a text with nothing to show
    int mWidth = 0, mHeight = 0;
    std::int64_t mLastUsed = 0;
  };

  SDL_Renderer* mRenderer = nullptr;
  std::filesystem::path mFontFile;
  bool mTtf = false;
  bool mFontFailed = false;
  std::map<int, TTF_Font*> mFonts;
  TTF_Font* mEmojiFont = nullptr;
  bool mEmojiFontFailed = false;
  std::unordered_map<const Sprite*, SpriteEntry> mSprites;
  std::unordered_map<const RenderTexture*, VideoEntry> mVideos;
  std::unordered_map<std::string, TextEntry> mTexts;
  std::int64_t mDraws = 0;
  std::size_t mDrawn = 0;
  float mHeight = 0.0f;

  ~State() {
    for (auto& [lKey, lEntry] : mSprites) SDL_DestroyTexture(lEntry.mTexture);
    for (auto& [lKey, lEntry] : mVideos) SDL_DestroyTexture(lEntry.mTexture);
    for (auto& [lKey, lEntry] : mTexts) SDL_DestroyTexture(lEntry.mTexture);
    for (auto& [lSize, lFont] : mFonts) TTF_CloseFont(lFont);
    if (mEmojiFont != nullptr) TTF_CloseFont(mEmojiFont);
    if (mTtf) TTF_Quit();
  }

  TTF_Font* Font(int aPixels) {
    if (auto lIt = mFonts.find(aPixels); lIt != mFonts.end()) return lIt->second;
    if (mFontFailed) return nullptr;
    TTF_Font* lFont = TTF_OpenFont(mFontFile.string().c_str(), aPixels);
    if (lFont == nullptr) {
      mFontFailed = true;
      Log::Error("CanvasRenderer.Draw(): cannot open the font " + mFontFile.string() + ": " + TTF_GetError());
      return nullptr;
    }
    mFonts[aPixels] = lFont;
    return lFont;
  }

  // The colour emoji font has one bitmap size; its glyphs are drawn at that size and scaled.
  TTF_Font* EmojiFont() {
    if (mEmojiFont != nullptr || mEmojiFontFailed) return mEmojiFont;
    mEmojiFont = TTF_OpenFont(CanvasRenderer::kEmojiFont, kEmojiFontPixels);
    if (mEmojiFont == nullptr) {
      mEmojiFontFailed = true;
      Log::Error(std::string("CanvasRenderer.Draw(): cannot open the emoji font ") + CanvasRenderer::kEmojiFont + ": " + TTF_GetError());
    }
    return mEmojiFont;
  }

  SDL_Texture* EmojiTexture(const std::string& aEmoji) {
    TTF_Font* lFont = EmojiFont();
    if (lFont == nullptr) return nullptr;
    SDL_Surface* lSurface = TTF_RenderUTF8_Blended(lFont, aEmoji.c_str(), SDL_Color{255, 255, 255, 255});
    if (lSurface == nullptr) {
      Log::Error("CanvasRenderer.Draw(): cannot draw the emoji \"" + aEmoji + "\": " + TTF_GetError());
      return nullptr;
    }
    SDL_Texture* lTexture = SDL_CreateTextureFromSurface(mRenderer, lSurface);
    SDL_FreeSurface(lSurface);
    return lTexture;
  }

  SDL_Texture* SpriteTexture(const std::shared_ptr<Sprite>& aSprite) {
    auto lIt = mSprites.find(aSprite.get());
    if (lIt != mSprites.end() && lIt->second.mSprite.lock() == aSprite) return lIt->second.mTexture;
    if (lIt != mSprites.end()) {
      SDL_DestroyTexture(lIt->second.mTexture);
      mSprites.erase(lIt);
    }
    SDL_Texture* lTexture = !aSprite->Emoji().empty() ? EmojiTexture(aSprite->Emoji())
                                                      : IMG_LoadTexture(mRenderer, aSprite->FullPath().string().c_str());
    if (lTexture == nullptr) {
      // Said once (an emoji by EmojiTexture): the entry stays without a texture and the image is drawn plain.
      if (aSprite->Emoji().empty()) {
        Log::Error("CanvasRenderer.Draw(): cannot decode the sprite " + aSprite->FullPath().string() + ": " + IMG_GetError());
      }
    } else {
      SDL_SetTextureBlendMode(lTexture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(lTexture, SDL_ScaleModeLinear);
    }
    mSprites[aSprite.get()] = {aSprite, lTexture};
    return lTexture;
  }

  SDL_Texture* VideoTexture(const std::shared_ptr<RenderTexture>& aSource) {
    VideoEntry& lEntry = mVideos[aSource.get()];
    if (lEntry.mSource.lock() != aSource || lEntry.mWidth != aSource->Width() || lEntry.mHeight != aSource->Height()) {
      SDL_DestroyTexture(lEntry.mTexture);
      lEntry = {};
      lEntry.mSource = aSource;
      lEntry.mWidth = aSource->Width();
      lEntry.mHeight = aSource->Height();
      lEntry.mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, lEntry.mWidth, lEntry.mHeight);
      if (lEntry.mTexture == nullptr) {
        Log::Error(std::string("CanvasRenderer.Draw(): cannot make a video texture: ") + SDL_GetError());
        return nullptr;
      }
      SDL_SetTextureBlendMode(lEntry.mTexture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(lEntry.mTexture, SDL_ScaleModeLinear);
    }
    if (lEntry.mTexture != nullptr && lEntry.mSerial != aSource->Serial()) {
      SDL_UpdateTexture(lEntry.mTexture, nullptr, aSource->Pixels(), lEntry.mWidth * 4);
      lEntry.mSerial = aSource->Serial();
    }
    return lEntry.mTexture;
  }

  const TextEntry* TextTexture(const std::string& aText, int aPixels, int aWrap, int aColumn) {
    std::string lKey = std::to_string(aPixels) + ':' + std::to_string(aWrap) + ':' + std::to_string(aColumn) + ':' + aText;
    if (auto lIt = mTexts.find(lKey); lIt != mTexts.end()) {
      lIt->second.mLastUsed = mDraws;
      return &lIt->second;
    }
    TTF_Font* lFont = Font(aPixels);
    if (lFont == nullptr) return nullptr;
    TextEntry lEntry;
    lEntry.mLastUsed = mDraws;
    if (SDL_Surface* lSurface = RenderLines(lFont, WrapLines(lFont, aText, aWrap), aColumn)) {
      lEntry.mTexture = SDL_CreateTextureFromSurface(mRenderer, lSurface);
      lEntry.mWidth = lSurface->w;
      lEntry.mHeight = lSurface->h;
      SDL_FreeSurface(lSurface);
      if (lEntry.mTexture != nullptr) {
        SDL_SetTextureBlendMode(lEntry.mTexture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(lEntry.mTexture, SDL_ScaleModeLinear);
      }
    }
    return &(mTexts[std::move(lKey)] = lEntry);
  }

  static int WidthOf(TTF_Font* aFont, const std::string& aText) {
    int lWidth = 0;
    int lHeight = 0;
    if (aText.empty() || TTF_SizeUTF8(aFont, aText.c_str(), &lWidth, &lHeight) != 0) return 0;
    return lWidth;
  }

  // The lines of aText at most aWrap pixels wide: broken at spaces, a word wider than that broken
  // between its characters; a newline always ends a line.
  static std::vector<std::string> WrapLines(TTF_Font* aFont, const std::string& aText, int aWrap) {
    std::vector<std::string> lLines;
    std::size_t lStart = 0;
    for (;;) {
      const std::size_t lEnd = aText.find('\n', lStart);
      const std::string lParagraph = aText.substr(lStart, lEnd == std::string::npos ? std::string::npos : lEnd - lStart);
      std::string lLine;
      std::size_t lWordStart = 0;
      bool lAny = false;
      while (lWordStart <= lParagraph.size()) {
        std::size_t lWordEnd = lParagraph.find(' ', lWordStart);
        if (lWordEnd == std::string::npos) lWordEnd = lParagraph.size();
        std::string lWord = lParagraph.substr(lWordStart, lWordEnd - lWordStart);
        lWordStart = lWordEnd + 1;
        if (lWord.empty()) continue;
        lAny = true;
        const std::string lCandidate = lLine.empty() ? lWord : lLine + ' ' + lWord;
        if (WidthOf(aFont, lCandidate) <= aWrap) {
          lLine = lCandidate;
          continue;
        }
        if (!lLine.empty()) lLines.push_back(lLine);
        lLine.clear();
        // A word too wide for a line of its own goes on over several, cut between characters.
        while (WidthOf(aFont, lWord) > aWrap) {
          std::size_t lCut = 0;
          for (std::size_t lNext = 1; lNext <= lWord.size(); ++lNext) {
            if (lNext < lWord.size() && (static_cast<unsigned char>(lWord[lNext]) & 0xC0) == 0x80) continue;
            if (WidthOf(aFont, lWord.substr(0, lNext)) > aWrap) break;
            lCut = lNext;
          }
          if (lCut == 0) {  // not even one character fits
            lCut = 1;
            while (lCut < lWord.size() && (static_cast<unsigned char>(lWord[lCut]) & 0xC0) == 0x80) ++lCut;
          }
          lLines.push_back(lWord.substr(0, lCut));
          lWord.erase(0, lCut);
        }
        lLine = lWord;
      }
      if (!lLine.empty() || !lAny) lLines.push_back(lLine);
      if (lEnd == std::string::npos) break;
      lStart = lEnd + 1;
    }
    return lLines;
  }

  // The lines in white, one below the other, each placed by the column (left, centre, right).
  static SDL_Surface* RenderLines(TTF_Font* aFont, const std::vector<std::string>& aLines, int aColumn) {
    const int lSkip = TTF_FontLineSkip(aFont);
    std::vector<SDL_Surface*> lRendered;
    int lWidth = 0;
    for (const std::string& lLine : aLines) {
      SDL_Surface* lSurface = lLine.empty() ? nullptr : TTF_RenderUTF8_Blended(aFont, lLine.c_str(), SDL_Color{255, 255, 255, 255});
      if (lSurface != nullptr) lWidth = std::max(lWidth, lSurface->w);
      lRendered.push_back(lSurface);
    }
    SDL_Surface* lBlock = nullptr;
    if (lWidth > 0) {
      lBlock = SDL_CreateRGBSurfaceWithFormat(0, lWidth, lSkip * static_cast<int>(aLines.size()), 32, SDL_PIXELFORMAT_ARGB8888);
    }
    for (std::size_t lIndex = 0; lIndex < lRendered.size(); ++lIndex) {
      SDL_Surface* lSurface = lRendered[lIndex];
      if (lSurface == nullptr) continue;
      if (lBlock != nullptr) {
        SDL_Rect lTarget{aColumn == 0 ? 0 : aColumn == 1 ? (lWidth - lSurface->w) / 2 : lWidth - lSurface->w,
                         static_cast<int>(lIndex) * lSkip, lSurface->w, lSurface->h};
        SDL_SetSurfaceBlendMode(lSurface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(lSurface, nullptr, lBlock, &lTarget);
      }
      SDL_FreeSurface(lSurface);
    }
    return lBlock;
  }

  void Evict() {
    for (auto lIt = mTexts.begin(); lIt != mTexts.end();) {
      if (mDraws - lIt->second.mLastUsed > kTextKeepDraws) {
        SDL_DestroyTexture(lIt->second.mTexture);
        lIt = mTexts.erase(lIt);
      } else {
        ++lIt;
      }
    }
    for (auto lIt = mSprites.begin(); lIt != mSprites.end();) {
      if (lIt->second.mSprite.expired()) {
        SDL_DestroyTexture(lIt->second.mTexture);
        lIt = mSprites.erase(lIt);
      } else {
        ++lIt;
      }
    }
    for (auto lIt = mVideos.begin(); lIt != mVideos.end();) {
      if (lIt->second.mSource.expired()) {
        SDL_DestroyTexture(lIt->second.mTexture);
        lIt = mVideos.erase(lIt);
      } else {
        ++lIt;
      }
    }
  }

  // A part of a rectangle's own space, showing aUv of aTexture (or plain without one). A quad that
  // lies square on the target is copied, its edges on whole pixels (aKeepSize: its size kept, for
  // text drawn at its own size); any other is drawn as triangles.
  void DrawQuad(const Placement& aPlace, const Rect& aLocal, SDL_Texture* aTexture, const UvRect& aUv, SDL_Color aColor, bool aKeepSize) {
    const SDL_FPoint lPoints[4] = {aPlace({aLocal.XMin(), aLocal.YMin()}), aPlace({aLocal.XMin(), aLocal.YMax()}),
                                   aPlace({aLocal.XMax(), aLocal.YMax()}), aPlace({aLocal.XMax(), aLocal.YMin()})};
    constexpr float kEpsilon = 1e-3f;
    const bool lSquare = std::abs(lPoints[0].x - lPoints[1].x) < kEpsilon && std::abs(lPoints[2].x - lPoints[3].x) < kEpsilon &&
                         std::abs(lPoints[1].y - lPoints[2].y) < kEpsilon && std::abs(lPoints[0].y - lPoints[3].y) < kEpsilon &&
                         lPoints[3].x > lPoints[0].x && lPoints[0].y > lPoints[1].y;
    if (lSquare) {
      // Edges on whole pixels, so that every renderer fills the same ones; text keeps its size.
      const float lLeft = std::round(lPoints[0].x);
      const float lTop = std::round(lPoints[1].y);
      const float lWidth = aKeepSize ? std::round(lPoints[3].x - lPoints[0].x) : std::round(lPoints[3].x) - lLeft;
      const float lHeight = aKeepSize ? std::round(lPoints[0].y - lPoints[1].y) : std::round(lPoints[0].y) - lTop;
      if (lWidth <= 0.0f || lHeight <= 0.0f) return;
      const SDL_FRect lTarget{lLeft, lTop, lWidth, lHeight};
      if (aTexture != nullptr) {
        SDL_SetTextureColorMod(aTexture, aColor.r, aColor.g, aColor.b);
        SDL_SetTextureAlphaMod(aTexture, aColor.a);
        if (aUv.IsWhole()) {
          SDL_RenderCopyF(mRenderer, aTexture, nullptr, &lTarget);
        } else {
          int lTextureWidth = 0;
          int lTextureHeight = 0;
          SDL_QueryTexture(aTexture, nullptr, nullptr, &lTextureWidth, &lTextureHeight);
          const int lX0 = static_cast<int>(std::lround(aUv.mU0 * static_cast<float>(lTextureWidth)));
          const int lY0 = static_cast<int>(std::lround(aUv.mV0 * static_cast<float>(lTextureHeight)));
          const int lX1 = static_cast<int>(std::lround(aUv.mU1 * static_cast<float>(lTextureWidth)));
          const int lY1 = static_cast<int>(std::lround(aUv.mV1 * static_cast<float>(lTextureHeight)));
          if (lX1 <= lX0 || lY1 <= lY0) return;
          const SDL_Rect lSource{lX0, lY0, lX1 - lX0, lY1 - lY0};
          SDL_RenderCopyF(mRenderer, aTexture, &lSource, &lTarget);
        }
      } else {
        SDL_SetRenderDrawColor(mRenderer, aColor.r, aColor.g, aColor.b, aColor.a);
        SDL_RenderFillRectF(mRenderer, &lTarget);
      }
      return;
    }
    const float lU[4] = {aUv.mU0, aUv.mU0, aUv.mU1, aUv.mU1};
    const float lV[4] = {aUv.mV1, aUv.mV0, aUv.mV0, aUv.mV1};
    SDL_Vertex lVertices[4];
    for (int lIndex = 0; lIndex < 4; ++lIndex) lVertices[lIndex] = {lPoints[lIndex], aColor, {lU[lIndex], lV[lIndex]}};
    const int lIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(mRenderer, aTexture, lVertices, 4, lIndices, 6);
  }

  // The clockwise sector from the top of aLocal that aFill (0..1) covers, as a fan from the centre.
  void DrawSector(const Placement& aPlace, const Rect& aLocal, SDL_Texture* aTexture, float aFill, SDL_Color aColor) {
    constexpr float kTurn = 6.28318530718f;
    const Vector2 lCentre = aLocal.Center();
    const float lEnd = aFill * kTurn;
    auto lAngleOf = [&](Vector2 aPoint) {
      float lAngle = std::atan2(aPoint.x - lCentre.x, aPoint.y - lCentre.y);
      return lAngle < 0.0f ? lAngle + kTurn : lAngle;
    };
    std::vector<Vector2> lOutline{lCentre, {lCentre.x, aLocal.YMax()}};
    const Vector2 lCorners[4] = {{aLocal.XMax(), aLocal.YMax()}, {aLocal.XMax(), aLocal.YMin()},
                                 {aLocal.XMin(), aLocal.YMin()}, {aLocal.XMin(), aLocal.YMax()}};
    for (const Vector2& lCorner : lCorners) {
      if (lAngleOf(lCorner) < lEnd) lOutline.push_back(lCorner);
    }
    // Where the sector's last edge meets the rectangle's border.
    const Vector2 lDirection{std::sin(lEnd), std::cos(lEnd)};
    const float lHalfWidth = aLocal.Width() * 0.5f;
    const float lHalfHeight = aLocal.Height() * 0.5f;
    const float lReachX = std::abs(lDirection.x) > 1e-6f ? lHalfWidth / std::abs(lDirection.x) : 1e30f;
    const float lReachY = std::abs(lDirection.y) > 1e-6f ? lHalfHeight / std::abs(lDirection.y) : 1e30f;
    lOutline.push_back(lCentre + lDirection * std::min(lReachX, lReachY));

    std::vector<SDL_Vertex> lVertices;
    lVertices.reserve(lOutline.size());
    for (const Vector2& lPoint : lOutline) {
      const float lU = aLocal.Width() > 0.0f ? (lPoint.x - aLocal.XMin()) / aLocal.Width() : 0.0f;
      const float lV = aLocal.Height() > 0.0f ? 1.0f - (lPoint.y - aLocal.YMin()) / aLocal.Height() : 0.0f;
      lVertices.push_back({aPlace(lPoint), aColor, {lU, lV}});
    }
    std::vector<int> lIndices;
    for (std::size_t lIndex = 1; lIndex + 1 < lVertices.size(); ++lIndex) {
      lIndices.insert(lIndices.end(), {0, static_cast<int>(lIndex), static_cast<int>(lIndex + 1)});
    }
    if (!lIndices.empty()) {
      SDL_RenderGeometry(mRenderer, aTexture, lVertices.data(), static_cast<int>(lVertices.size()), lIndices.data(),
                         static_cast<int>(lIndices.size()));
    }
  }

  bool DrawImage(const Image& aImage) {
    const RectTransform* lRect = aImage.GetRectTransform();
    if (lRect == nullptr) return false;
    const Color lColor = aImage.EffectiveColor();
    const float lFill = aImage.FillAmount();
    if (lColor.a <= 0.0f || lFill <= 0.0f) return false;
    SDL_Texture* lTexture = nullptr;
    const auto* lPlayer = aImage.GetObject().GetComponent<VideoPlayer>();
    if (lPlayer != nullptr && lPlayer->TargetTexture() && lPlayer->TargetTexture()->HasContents()) {
      lTexture = VideoTexture(lPlayer->TargetTexture());
    } else if (aImage.mSprite) {
      lTexture = SpriteTexture(aImage.mSprite);
    }
    const Placement lPlace{lRect->LocalToWorld(), mHeight};
    const Rect lLocal = lRect->GetRect();
    if (lLocal.Width() == 0.0f || lLocal.Height() == 0.0f) return false;
    const SDL_Color lTint = ToSdl(lColor);
    if (lFill < 1.0f && aImage.mFillDirection == FillDirection::RadialClockwise) {
      DrawSector(lPlace, lLocal, lTexture, lFill, lTint);
      return true;
    }
    const Rect lFilled = lFill < 1.0f ? aImage.FilledRect() : lLocal;
    UvRect lUv;
    if (lFill < 1.0f) {
      lUv.mU0 = (lFilled.XMin() - lLocal.XMin()) / lLocal.Width();
      lUv.mU1 = (lFilled.XMax() - lLocal.XMin()) / lLocal.Width();
      lUv.mV0 = 1.0f - (lFilled.YMax() - lLocal.YMin()) / lLocal.Height();
      lUv.mV1 = 1.0f - (lFilled.YMin() - lLocal.YMin()) / lLocal.Height();
    }
    DrawQuad(lPlace, lFilled, lTexture, lUv, lTint, false);
    return true;
  }

  bool DrawText(const Text& aText) {
    const RectTransform* lRect = aText.GetRectTransform();
    if (lRect == nullptr || aText.mText.empty() || aText.mFontSize <= 0) return false;
    const Color lColor = aText.EffectiveColor();
    if (lColor.a <= 0.0f) return false;
    const glm::mat4 lSpace = lRect->LocalToWorld();
    // Screen pixels per unit of the rectangle's space, along its own axes.
    const float lScaleX = glm::length(glm::vec3(lSpace[0]));
    const float lScaleY = glm::length(glm::vec3(lSpace[1]));
    if (!(lScaleX > 1e-6f) || !(lScaleY > 1e-6f)) return false;
    const Rect lLocal = lRect->GetRect();
    const int lPixels = std::clamp(static_cast<int>(std::lround(static_cast<float>(aText.mFontSize) * lScaleY)), 1, kMaxFontPixels);
    const int lWrap = std::max(1, static_cast<int>(std::floor(lLocal.Width() * lScaleX + 1e-3f)));
    const int lAlignment = static_cast<int>(aText.mAlignment);
    const int lColumn = lAlignment % 3;  // left, centre, right
    const int lRow = lAlignment / 3;     // upper, middle, lower
    const TextEntry* lEntry = TextTexture(aText.mText, lPixels, lWrap, lColumn);
    if (lEntry == nullptr || lEntry->mTexture == nullptr) return false;
    const float lWidth = static_cast<float>(lEntry->mWidth) / lScaleX;
    const float lHeight = static_cast<float>(lEntry->mHeight) / lScaleY;
    const float lX = lColumn == 0 ? lLocal.XMin() : lColumn == 1 ? lLocal.XMin() + (lLocal.Width() - lWidth) * 0.5f : lLocal.XMax() - lWidth;
    const float lY = lRow == 0 ? lLocal.YMax() - lHeight : lRow == 1 ? lLocal.YMin() + (lLocal.Height() - lHeight) * 0.5f : lLocal.YMin();
    DrawQuad(Placement{lSpace, mHeight}, Rect{lX, lY, lWidth, lHeight}, lEntry->mTexture, UvRect{}, ToSdl(lColor), true);
    return true;
  }
};

CanvasRenderer::CanvasRenderer(SDL_Renderer* aRenderer, std::filesystem::path aFontFile) : mState(std::make_unique<State>()) {
  mState->mRenderer = aRenderer;
  mState->mFontFile = std::move(aFontFile);
  if (TTF_Init() == 0) {
    mState->mTtf = true;
  } else {
    Log::Error(std::string("CanvasRenderer: no text: ") + TTF_GetError());
    mState->mFontFailed = true;
  }
  IMG_Init(IMG_INIT_PNG);
}

CanvasRenderer::~CanvasRenderer() = default;

std::size_t CanvasRenderer::DrawnCount() const { return mState->mDrawn; }

void CanvasRenderer::Draw(const Engine& aEngine) {
  State& lState = *mState;
  ++lState.mDraws;
  lState.mDrawn = 0;
  int lWidth = 0;
  int lHeight = 0;
  SDL_GetRendererOutputSize(lState.mRenderer, &lWidth, &lHeight);
  lState.mHeight = static_cast<float>(lHeight);
  const SDL_Color lClear = ToSdl(mClearColor);
  SDL_SetRenderDrawBlendMode(lState.mRenderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(lState.mRenderer, lClear.r, lClear.g, lClear.b, lClear.a);
  SDL_RenderClear(lState.mRenderer);
  SDL_SetRenderDrawBlendMode(lState.mRenderer, SDL_BLENDMODE_BLEND);
  std::vector<Graphic*> lGraphics;
  for (const Canvas* lCanvas : Canvas::RootCanvases(aEngine)) {
    lGraphics.clear();
    lCanvas->CollectGraphics(lGraphics);
    for (const Graphic* lGraphic : lGraphics) {
      bool lDrawn = false;
      if (const auto* lImage = dynamic_cast<const Image*>(lGraphic)) {
        lDrawn = lState.DrawImage(*lImage);
      } else if (const auto* lText = dynamic_cast<const Text*>(lGraphic)) {
        lDrawn = lState.DrawText(*lText);
      }
      if (lDrawn) ++lState.mDrawn;
    }
  }
  lState.Evict();
}

}  // namespace platform
