#include "platform/desktop/CanvasRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/DrawnChanges.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/desktop/EmojiRuns.h"
#include "platform/desktop/FontFile.h"
#include "platform/desktop/QuadBatch.h"
#include "platform/desktop/TextureAtlas.h"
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
constexpr int kMinFitPixels = 8;          // a text of best fit is never drawn smaller
constexpr std::size_t kMaxFits = 4096;    // sizes of best fit remembered (then forgotten all at once)
// A still frame trusts the count of changes; every this many still frames (every one in a debug
// build) it also compares the picture's signature, so that a write that was not counted shows up.
#ifdef NDEBUG
constexpr std::int64_t kSignatureCheckEvery = 120;
#else
constexpr std::int64_t kSignatureCheckEvery = 1;
#endif
// Pictures and texts share textures that start at 4 MiB and grow to 16 MiB as needed, so that
// everything a screen shows is on one: the app's emoji at the picture font's size and the texts of
// a screen fill about 1.3 times the smaller one.
constexpr int kAtlasPage = 1024;
constexpr int kAtlasMaxPage = 2048;

// Clamped first, so a colour outside 0..1 cannot wrap around in the byte; the added half rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
Uint8 Channel(float aValue) { return static_cast<Uint8>(std::clamp(aValue, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(const Color& aColor) { return {Channel(aColor.r), Channel(aColor.g), Channel(aColor.b), Channel(aColor.a)}; }

// Texture coordinates of a part of a picture: u left to right, v top to bottom.
struct UvRect {
  float mU0 = 0.0f, mV0 = 0.0f, mU1 = 1.0f, mV1 = 1.0f;
  // Exact comparison is enough: an unfilled image and a text pass the default values untouched. A
  // whole picture can then be copied without asking the texture for its size.
  bool IsWhole() const { return mU0 == 0.0f && mV0 == 0.0f && mU1 == 1.0f && mV1 == 1.0f; }
};

// Maps points of a rectangle's own space to the target (pixels, y down).
struct Placement {
  glm::mat4 mSpace;
  float mTargetHeight;
  // The canvas space has y going up and SDL has it going down, hence the flip: on a target 1080
  // high, y = 1080 lands on row 0 and y = 0 on 1080.
  SDL_FPoint operator()(Vector2 aLocal) const {
    const glm::vec4 lPoint = mSpace * glm::vec4(aLocal.x, aLocal.y, 0.0f, 1.0f);
    return {lPoint.x, mTargetHeight - lPoint.y};
  }
};

// aSource (ARGB8888) at aWidth × aHeight: shrunk by averaging the pixels each new one covers
// (weighted by their alpha, so that transparent edges do not darken), grown linearly.
SDL_Surface* Scaled(SDL_Surface* aSource, int aWidth, int aHeight) {
  // The caller owns the returned surface and still owns aSource; null when no surface could be
  // made. aSource must really be ARGB8888, because the averaging below reads its pixels as 32-bit
  // words.
  SDL_Surface* lOut = SDL_CreateRGBSurfaceWithFormat(0, aWidth, aHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (lOut == nullptr) return nullptr;
  // Averaging is used only when both sides shrink; if either side stays or grows, the whole
  // picture is stretched linearly.
  if (aWidth >= aSource->w || aHeight >= aSource->h) {
    SDL_SoftStretchLinear(aSource, nullptr, lOut, nullptr);
    return lOut;
  }
  // For each new column (row), the old ones it covers and by how much.
  struct Span {
    int mFirst;
    std::vector<double> mWeights;
  };
  // Example: 5 old pixels to 2 new ones gives a step of 2.5. The first new pixel covers 0 to 2.5
  // with weights 1, 1, 0.5; the second starts at old pixel 2 with weights 0.5, 1, 1. The end is
  // capped at aFrom so that rounding cannot reach past the last old pixel.
  auto lSpans = [](int aFrom, int aTo) {
    std::vector<Span> lResult(static_cast<std::size_t>(aTo));
    const double lStep = static_cast<double>(aFrom) / aTo;
    for (int lIndex = 0; lIndex < aTo; ++lIndex) {
      const double lBegin = lIndex * lStep;
      const double lEnd = std::min(static_cast<double>(aFrom), (lIndex + 1) * lStep);
      Span& lSpan = lResult[static_cast<std::size_t>(lIndex)];
      lSpan.mFirst = static_cast<int>(lBegin);
      for (int lOld = lSpan.mFirst; lOld < lEnd; ++lOld) lSpan.mWeights.push_back(std::min(lEnd, lOld + 1.0) - std::max(lBegin, static_cast<double>(lOld)));
    }
    return lResult;
  };
  const std::vector<Span> lColumns = lSpans(aSource->w, aWidth);
  const std::vector<Span> lRows = lSpans(aSource->h, aHeight);
  for (int lY = 0; lY < aHeight; ++lY) {
    const Span& lRow = lRows[static_cast<std::size_t>(lY)];
    // Rows are found by pitch, in bytes, since a surface may pad its rows; only then is the
    // pointer turned into pixels.
    auto* lTarget = reinterpret_cast<Uint32*>(static_cast<Uint8*>(lOut->pixels) + static_cast<std::ptrdiff_t>(lY) * lOut->pitch);
    for (int lX = 0; lX < aWidth; ++lX) {
      const Span& lColumn = lColumns[static_cast<std::size_t>(lX)];
      double lA = 0.0, lR = 0.0, lG = 0.0, lB = 0.0, lArea = 0.0;
      for (std::size_t lJ = 0; lJ < lRow.mWeights.size(); ++lJ) {
        const auto* lLine = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(aSource->pixels) +
                                                            static_cast<std::ptrdiff_t>(lRow.mFirst + static_cast<int>(lJ)) * aSource->pitch);
        for (std::size_t lI = 0; lI < lColumn.mWeights.size(); ++lI) {
          const Uint32 lPixel = lLine[lColumn.mFirst + static_cast<int>(lI)];
          const double lWeight = lRow.mWeights[lJ] * lColumn.mWeights[lI];
          // Colours are summed weighted by alpha and later divided by the summed alpha, while
          // alpha itself is divided by the area. An opaque red pixel averaged with a fully
          // transparent one gives alpha 128 and still red 255, not a darker red.
          const double lAlpha = static_cast<double>(lPixel >> 24) * lWeight;
          lA += lAlpha;
          lR += static_cast<double>((lPixel >> 16) & 0xFF) * lAlpha;
          lG += static_cast<double>((lPixel >> 8) & 0xFF) * lAlpha;
          lB += static_cast<double>(lPixel & 0xFF) * lAlpha;
          lArea += lWeight;
        }
      }
      // A fully transparent result has no colour to recover, and dividing by its zero alpha must
      // be avoided.
      if (lA <= 0.0 || lArea <= 0.0) {
        lTarget[lX] = 0;
        continue;
      }
      auto lByte = [](double aValue) { return static_cast<Uint32>(std::clamp(std::lround(aValue), 0L, 255L)); };
      lTarget[lX] = (lByte(lA / lArea) << 24) | (lByte(lR / lA) << 16) | (lByte(lG / lA) << 8) | lByte(lB / lA);
    }
  }
  return lOut;
}

// FNV-1a over the bytes of what a picture is made of.
class Signature {
public:
  // Hashes the raw bytes of the value, so it suits plain values and addresses. A std::string would
  // be hashed by its inner pointer, which the assertion refuses; use AddText for those.
  template <class T>
  void Add(const T& aValue) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* lBytes = reinterpret_cast<const unsigned char*>(&aValue);
    for (std::size_t lIndex = 0; lIndex < sizeof(T); ++lIndex) mHash = (mHash ^ lBytes[lIndex]) * 1099511628211ull;
  }
  void AddText(const std::string& aText) {
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
    // differs from "a" then "bc".
    Add(aText.size());
    for (const char lChar : aText) Add(lChar);
  }
  std::uint64_t Value() const { return mHash; }

private:
  std::uint64_t mHash = 14695981039346656037ull;
};

}  // namespace

struct CanvasRenderer::State {
  struct SpriteEntry {
    std::weak_ptr<Sprite> mSprite;
    TextureAtlas::Id mPicture = 0;  // 0: it cannot be drawn
  };
  struct VideoEntry {
    std::weak_ptr<RenderTexture> mSource;
    AtlasPlace mPlace;  // a streaming texture of its own
    // The serial of the source's contents last uploaded into mTexture.
    std::uint64_t mSerial = 0;
  };
  struct TextEntry {
    TextureAtlas::Id mPicture = 0;  // 0 for a text with nothing to show
    int mWidth = 0, mHeight = 0;
    std::int64_t mLastUsed = 0;
    bool mColoured = false;  // drawn in the text's colour already: tinted by its alpha only
  };

  SDL_Renderer* mRenderer = nullptr;
  // Every size of a font is opened from its one mapping (the fonts are closed before these go).
  std::unique_ptr<FontFile> mFontFile;
  FontFile mEmojiFontFile{CanvasRenderer::kEmojiFont};
  bool mTtf = false;
  bool mFontFailed = false;
  std::map<int, TTF_Font*> mFonts;
  TTF_Font* mEmojiFont = nullptr;
  bool mEmojiFontFailed = false;
  std::unordered_map<const Sprite*, SpriteEntry> mSprites;
  std::unordered_map<const Sprite*, SpriteEntry> mGreySprites;  // the same pictures in greys
  std::unordered_map<const RenderTexture*, VideoEntry> mVideos;
  std::unordered_map<std::string, TextEntry> mTexts;
  std::unordered_map<std::string, int> mFits;  // the sizes that texts of best fit were found to fit at
  std::int64_t mDraws = 0;
  std::size_t mDrawn = 0;
  float mWidth = 0.0f;
  float mHeight = 0.0f;
  std::vector<Graphic*> mGraphics;  // in draw order, every root canvas's after the one below
  // What the signature read of each of mGraphics, read once a draw.
  struct Read {
    const Image* mImage = nullptr;
    const Text* mText = nullptr;
    Color mColor{};
    const VideoPlayer* mPlayer = nullptr;
  };
  std::vector<Read> mReads;
  std::uint64_t mDrawnSignature = 0;
  bool mHasDrawn = false;
  // What the last picture was drawn at: the count of changes, the target's size and the clear colour.
  std::uint64_t mDrawnChanges = 0;
  int mDrawnWidth = 0, mDrawnHeight = 0;
  Color mDrawnClear;
  std::int64_t mStillFrames = 0;
  std::unique_ptr<TextureAtlas> mAtlas;
  // Null where quads are drawn one by one: SDL's software renderer copies a square quad with its own
  // scaling, which its triangles sample differently, and a call costs it nothing.
  std::unique_ptr<QuadBatch> mBatch;

  ~State() {
    for (auto& [lKey, lEntry] : mVideos) SDL_DestroyTexture(lEntry.mPlace.mTexture);
    for (auto& [lSize, lFont] : mFonts) TTF_CloseFont(lFont);
    if (mEmojiFont != nullptr) TTF_CloseFont(mEmojiFont);
    if (mTtf) TTF_Quit();
  }

  TTF_Font* Font(int aPixels) {
    if (auto lIt = mFonts.find(aPixels); lIt != mFonts.end()) return lIt->second;
    if (mFontFailed) return nullptr;
    std::string lError;
    TTF_Font* lFont = mFontFile->Open(aPixels, lError);
    if (lFont == nullptr) {
      mFontFailed = true;
      Log::Error("CanvasRenderer.Draw(): cannot open the font " + mFontFile->Path().string() + ": " + lError);
      return nullptr;
    }
    mFonts[aPixels] = lFont;
    return lFont;
  }

  // The colour emoji font has one bitmap size; its glyphs are drawn at that size and scaled.
  TTF_Font* EmojiFont() {
    if (mEmojiFont != nullptr || mEmojiFontFailed) return mEmojiFont;
    std::string lError;
    mEmojiFont = mEmojiFontFile.Open(kEmojiFontPixels, lError);
    if (mEmojiFont == nullptr) {
      mEmojiFontFailed = true;
      Log::Error(std::string("CanvasRenderer.Draw(): cannot open the emoji font ") + CanvasRenderer::kEmojiFont + ": " + lError);
    }
    return mEmojiFont;
  }

  // The emoji at the picture font's one size, in its own colours (ARGB8888); null when it cannot be
  // drawn (said in the log).
  SDL_Surface* EmojiSurface(const std::string& aEmoji) {
    // The caller frees the surface. The result is not cached here; the callers keep what they make
    // of it.
    TTF_Font* lFont = EmojiFont();
    if (lFont == nullptr) return nullptr;
    SDL_Surface* lSurface = TTF_RenderUTF8_Blended(lFont, aEmoji.c_str(), SDL_Color{255, 255, 255, 255});
    if (lSurface == nullptr) {
      Log::Error("CanvasRenderer.Draw(): cannot draw the emoji \"" + aEmoji + "\": " + TTF_GetError());
      return nullptr;
    }
    // Scaled reads the pixels as ARGB words, so any other format is converted first. The
    // conversion makes a new surface, and the rendered one is freed whether or not it worked.
    if (lSurface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* lConverted = SDL_ConvertSurfaceFormat(lSurface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(lSurface);
      lSurface = lConverted;
    }
    return lSurface;
  }

  // A picture put on the atlas. A page that grows moves its pictures: what the batch holds goes out
  // first, as it was placed on the old page.
  TextureAtlas::Id AddPicture(SDL_Surface* aSurface) {
    return mAtlas->Add(aSurface, [this] {
      if (mBatch) mBatch->Flush();
    });
  }

  // A picture of the atlas removed; what the batch holds goes out first, as it may be drawn from it.
  void Forget(TextureAtlas::Id aPicture) {
    if (aPicture == 0) return;
    if (mBatch) mBatch->Flush();
    mAtlas->Remove(aPicture);
  }

  const AtlasPlace* SpriteTexture(const std::shared_ptr<Sprite>& aSprite) {
    auto lIt = mSprites.find(aSprite.get());
    if (lIt != mSprites.end() && lIt->second.mSprite.lock() == aSprite) return mAtlas->Find(lIt->second.mPicture);
    if (lIt != mSprites.end()) {
      Forget(lIt->second.mPicture);
      mSprites.erase(lIt);
    }
    SDL_Surface* lSurface = !aSprite->Emoji().empty() ? EmojiSurface(aSprite->Emoji()) : IMG_Load(aSprite->FullPath().string().c_str());
    // Said once (an emoji by EmojiSurface): the entry stays without a picture and the image is drawn plain.
    if (lSurface == nullptr && aSprite->Emoji().empty()) {
      Log::Error("CanvasRenderer.Draw(): cannot decode the sprite " + aSprite->FullPath().string() + ": " + IMG_GetError());
    }
    const TextureAtlas::Id lPicture = AddPicture(lSurface);
    SDL_FreeSurface(lSurface);
    mSprites[aSprite.get()] = {aSprite, lPicture};
    return mAtlas->Find(lPicture);
  }

  // The sprite in greys of the same luminance, made once from its pixels; null where the sprite
  // cannot be drawn (the plain sprite says why).
  const AtlasPlace* GreySpriteTexture(const std::shared_ptr<Sprite>& aSprite) {
    auto lIt = mGreySprites.find(aSprite.get());
    if (lIt != mGreySprites.end() && lIt->second.mSprite.lock() == aSprite) return mAtlas->Find(lIt->second.mPicture);
    if (lIt != mGreySprites.end()) {
      Forget(lIt->second.mPicture);
      mGreySprites.erase(lIt);
    }
    SDL_Surface* lSurface = nullptr;
    if (!aSprite->Emoji().empty()) {
      lSurface = EmojiSurface(aSprite->Emoji());
    } else if (SDL_Surface* lLoaded = IMG_Load(aSprite->FullPath().string().c_str())) {
      lSurface = SDL_ConvertSurfaceFormat(lLoaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(lLoaded);
    }
    TextureAtlas::Id lPicture = 0;
    if (lSurface != nullptr && SDL_LockSurface(lSurface) == 0) {
      for (int lY = 0; lY < lSurface->h; ++lY) {
        auto* lRow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lSurface->pixels) + lY * lSurface->pitch);
        for (int lX = 0; lX < lSurface->w; ++lX) {
          const std::uint32_t lPixel = lRow[lX];
          const double lLuma = 0.2126 * ((lPixel >> 16) & 0xFF) + 0.7152 * ((lPixel >> 8) & 0xFF) + 0.0722 * (lPixel & 0xFF);
          const auto lGrey = static_cast<std::uint32_t>(std::clamp(std::lround(lLuma), 0L, 255L));
          lRow[lX] = (lPixel & 0xFF000000u) | (lGrey << 16) | (lGrey << 8) | lGrey;
        }
      }
      SDL_UnlockSurface(lSurface);
      lPicture = AddPicture(lSurface);
    }
    SDL_FreeSurface(lSurface);
    mGreySprites[aSprite.get()] = {aSprite, lPicture};
    return mAtlas->Find(lPicture);
  }

  const AtlasPlace* VideoTexture(const std::shared_ptr<RenderTexture>& aSource) {
    VideoEntry& lEntry = mVideos[aSource.get()];
    if (lEntry.mSource.lock() != aSource || lEntry.mPlace.mTextureWidth != aSource->Width() || lEntry.mPlace.mTextureHeight != aSource->Height()) {
      if (mBatch) mBatch->Flush();
      SDL_DestroyTexture(lEntry.mPlace.mTexture);
      lEntry = {};
      lEntry.mSource = aSource;
      lEntry.mPlace = {nullptr, {0, 0, aSource->Width(), aSource->Height()}, aSource->Width(), aSource->Height()};
      lEntry.mPlace.mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, aSource->Width(), aSource->Height());
      if (lEntry.mPlace.mTexture == nullptr) {
        Log::Error(std::string("CanvasRenderer.Draw(): cannot make a video texture: ") + SDL_GetError());
        return nullptr;
      }
      SDL_SetTextureBlendMode(lEntry.mPlace.mTexture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(lEntry.mPlace.mTexture, SDL_ScaleModeLinear);
    }
    if (lEntry.mPlace.mTexture == nullptr) return nullptr;
    if (lEntry.mSerial != aSource->Serial()) {
      if (mBatch) mBatch->Flush();
      SDL_UpdateTexture(lEntry.mPlace.mTexture, nullptr, aSource->Pixels(), aSource->Stride());
      lEntry.mSerial = aSource->Serial();
    }
    return &lEntry.mPlace;
  }

  // A text that may hold emoji is drawn in its own colour (the pictures keep theirs); any other in
  // white, tinted when it is drawn.
  const TextEntry* TextTexture(const std::string& aText, int aPixels, int aWrap, int aColumn, const Color& aColor) {
    const bool lColoured = MayHoldEmoji(aText);
    const SDL_Color lInk = lColoured ? SDL_Color{Channel(aColor.r), Channel(aColor.g), Channel(aColor.b), 255} : SDL_Color{255, 255, 255, 255};
    std::string lKey = std::to_string(aPixels) + ':' + std::to_string(aWrap) + ':' + std::to_string(aColumn) + ':';
    if (lColoured) lKey += std::to_string(lInk.r) + ',' + std::to_string(lInk.g) + ',' + std::to_string(lInk.b) + ':';
    lKey += aText;
    if (auto lIt = mTexts.find(lKey); lIt != mTexts.end()) {
      lIt->second.mLastUsed = mDraws;
      return &lIt->second;
    }
    TTF_Font* lFont = Font(aPixels);
    if (lFont == nullptr) return nullptr;
    TextEntry lEntry;
    lEntry.mLastUsed = mDraws;
    lEntry.mColoured = lColoured;
    if (SDL_Surface* lSurface = RenderLines(lFont, WrapLines(lFont, aText, aWrap), aColumn, lInk)) {
      lEntry.mPicture = AddPicture(lSurface);
      lEntry.mWidth = lSurface->w;
      lEntry.mHeight = lSurface->h;
      SDL_FreeSurface(lSurface);
    }
    return &(mTexts[std::move(lKey)] = lEntry);
  }

  // The runs of aText: one for the text font unless it holds emoji (and the picture font is there).
  std::vector<TextRun> Runs(TTF_Font* aFont, const std::string& aText) {
    // A character goes to the picture font only if the text font lacks it and the picture font has
    // it. The test of EmojiFont also makes sure that mEmojiFont is open before the lambda below,
    // or EmojiWidth later, uses it.
    if (!MayHoldEmoji(aText) || EmojiFont() == nullptr) return {TextRun{aText, false}};
    return SplitEmoji(aText, [&](char32_t aCode) {
      return TTF_GlyphIsProvided32(aFont, aCode) == 0 && TTF_GlyphIsProvided32(mEmojiFont, aCode) != 0;
    });
  }

  // An emoji is as high as a line of aFont and as wide as its picture at that height.
  int EmojiWidth(TTF_Font* aFont, const std::string& aEmoji) {
    int lWidth = 0;
    int lHeight = 0;
    if (TTF_SizeUTF8(mEmojiFont, aEmoji.c_str(), &lWidth, &lHeight) != 0 || lHeight <= 0) return 0;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(lWidth) * TTF_FontHeight(aFont) / lHeight)));
  }

  int RunWidth(TTF_Font* aFont, const TextRun& aRun) {
    if (aRun.mEmoji) return EmojiWidth(aFont, aRun.mText);
    // An empty run, or one that cannot be measured, counts as no width.
    int lWidth = 0;
    int lHeight = 0;
    if (aRun.mText.empty() || TTF_SizeUTF8(aFont, aRun.mText.c_str(), &lWidth, &lHeight) != 0) return 0;
    return lWidth;
  }

  int WidthOf(TTF_Font* aFont, const std::string& aText) {
    int lWidth = 0;
    // Adds up the runs just as RenderLine sets them side by side.
    for (const TextRun& lRun : Runs(aFont, aText)) lWidth += RunWidth(aFont, lRun);
    return lWidth;
  }

  // Where a word may be cut: between the characters of its text, never inside an emoji.
  std::vector<std::size_t> CutPoints(TTF_Font* aFont, const std::string& aWord) {
    // The points are byte offsets in rising order, each just behind a character, and the end of
    // the word is one of them.
    std::vector<std::size_t> lPoints;
    std::size_t lStart = 0;
    for (const TextRun& lRun : Runs(aFont, aWord)) {
      if (lRun.mEmoji) {
        lPoints.push_back(lStart + lRun.mText.size());
      } else {
        for (std::size_t lIndex = 1; lIndex <= lRun.mText.size(); ++lIndex) {
          // In UTF-8 a byte of the form 10xxxxxx continues a character, so no cut is allowed
          // before it. For "aé", the bytes 61 C3 A9, the points are 1 and 3.
          if (lIndex == lRun.mText.size() || (static_cast<unsigned char>(lRun.mText[lIndex]) & 0xC0) != 0x80) lPoints.push_back(lStart + lIndex);
        }
      }
      lStart += lRun.mText.size();
    }
    return lPoints;
  }

  // The lines of aText at most aWrap pixels wide: broken at spaces, a word wider than that broken
  // between its characters; a newline always ends a line.
  std::vector<std::string> WrapLines(TTF_Font* aFont, const std::string& aText, int aWrap) {
    std::vector<std::string> lLines;
    std::size_t lStart = 0;
    for (;;) {
      const std::size_t lEnd = aText.find('\n', lStart);
      const std::string lParagraph = aText.substr(lStart, lEnd == std::string::npos ? std::string::npos : lEnd - lStart);
      std::string lLine;
      std::size_t lWordStart = 0;
      bool lAny = false;
      // The test is <= so that an empty paragraph also passes through once; the start then moves
      // behind the end and the loop stops.
      while (lWordStart <= lParagraph.size()) {
        std::size_t lWordEnd = lParagraph.find(' ', lWordStart);
        if (lWordEnd == std::string::npos) lWordEnd = lParagraph.size();
        std::string lWord = lParagraph.substr(lWordStart, lWordEnd - lWordStart);
        lWordStart = lWordEnd + 1;
        // Several spaces in a row count as one, and spaces at the start or end of a paragraph
        // vanish.
        if (lWord.empty()) continue;
        lAny = true;
        const std::string lCandidate = lLine.empty() ? lWord : lLine + ' ' + lWord;
        // The joined line is measured anew, space included, instead of adding up the widths of its
        // words.
        if (WidthOf(aFont, lCandidate) <= aWrap) {
          lLine = lCandidate;
          continue;
        }
        if (!lLine.empty()) lLines.push_back(lLine);
        lLine.clear();
        // A word too wide for a line of its own goes on over several, cut between characters.
        while (WidthOf(aFont, lWord) > aWrap) {
          const std::vector<std::size_t> lPoints = CutPoints(aFont, lWord);
          std::size_t lCut = lPoints.front();  // not even one character fits: one all the same
          for (const std::size_t lPoint : lPoints) {
            if (WidthOf(aFont, lWord.substr(0, lPoint)) > aWrap) break;
            lCut = lPoint;
          }
          // The rest is a single character wider than the line. It is kept whole; cutting here
          // would leave an empty word and add a needless line.
          if (lCut >= lWord.size()) break;
          lLines.push_back(lWord.substr(0, lCut));
          lWord.erase(0, lCut);
        }
        lLine = lWord;
      }
      // A paragraph without words still takes up a line: "a\n\nb" gives "a", an empty line and
      // "b".
      if (!lLine.empty() || !lAny) lLines.push_back(lLine);
      if (lEnd == std::string::npos) break;
      lStart = lEnd + 1;
    }
    return lLines;
  }

  // The largest size up to aPixels at which aText, wrapped at aWrap, fits aHeight pixels (and no
  // line is wider than aWrap: a picture is never cut); kMinFitPixels when none does.
  int FittingPixels(const std::string& aText, int aPixels, int aWrap, int aHeight) {
    // Fitting wraps and measures the text once for each size tried, so the answer is remembered.
    // The key holds every input, with the text last.
    const std::string lKey = std::to_string(aPixels) + ':' + std::to_string(aWrap) + ':' + std::to_string(aHeight) + ':' + aText;
    if (auto lIt = mFits.find(lKey); lIt != mFits.end()) return lIt->second;
    int lPixels = aPixels;
    // Starting from 40, the sizes tried are 40, 36, 32, 28, 25 and so on. The smallest size is
    // taken without a test, and a size already at or below it is returned as it came.
    while (lPixels > kMinFitPixels) {
      TTF_Font* lFont = Font(lPixels);
      if (lFont == nullptr) break;
      const std::vector<std::string> lLines = WrapLines(lFont, aText, aWrap);
      int lWidest = 0;
      for (const std::string& lLine : lLines) lWidest = std::max(lWidest, WidthOf(lFont, lLine));
      // The same height that RenderLines gives its block, line skip times lines. The width is
      // checked too, because WrapLines may leave a single character wider than the wrap.
      if (TTF_FontLineSkip(lFont) * static_cast<int>(lLines.size()) <= aHeight && lWidest <= aWrap) break;
      // Sizes a tenth apart: few fonts opened, and a text at most a tenth smaller than it could be.
      lPixels = std::max(kMinFitPixels, std::min(lPixels - 1, lPixels * 9 / 10));
    }
    if (mFits.size() > kMaxFits) mFits.clear();
    mFits[lKey] = lPixels;
    return lPixels;
  }

  // One line in aInk: its text from aFont, its emoji from the picture font scaled to the line's height.
  SDL_Surface* RenderLine(TTF_Font* aFont, const std::string& aLine, SDL_Color aInk) {
    // The caller frees the result, which is null when nothing could be rendered.
    const std::vector<TextRun> lRuns = Runs(aFont, aLine);
    // Plain text needs no joining, so the font's own surface is the line.
    if (lRuns.size() == 1 && !lRuns.front().mEmoji) return TTF_RenderUTF8_Blended(aFont, aLine.c_str(), aInk);
    const int lHeight = TTF_FontHeight(aFont);
    std::vector<SDL_Surface*> lParts;
    int lWidth = 0;
    for (const TextRun& lRun : lRuns) {
      SDL_Surface* lPart = nullptr;
      if (lRun.mEmoji) {
        if (SDL_Surface* lPicture = EmojiSurface(lRun.mText)) {
          lPart = Scaled(lPicture, EmojiWidth(aFont, lRun.mText), lHeight);
          SDL_FreeSurface(lPicture);
        }
      } else {
        lPart = TTF_RenderUTF8_Blended(aFont, lRun.mText.c_str(), aInk);
      }
      if (lPart != nullptr) lWidth += lPart->w;
      // A part that failed is kept as null, takes no width and is passed over below, so the rest
      // of the line still appears.
      lParts.push_back(lPart);
    }
    SDL_Surface* lLine = lWidth > 0 ? SDL_CreateRGBSurfaceWithFormat(0, lWidth, lHeight, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    int lX = 0;
    for (SDL_Surface* lPart : lParts) {
      if (lPart == nullptr) continue;
      if (lLine != nullptr) {
        SDL_Rect lTarget{lX, 0, lPart->w, lPart->h};
        // Copies the pixels with their alpha. Blending onto the empty transparent line would
        // multiply the colour by alpha here and again on the screen, leaving dark edges around the
        // letters.
        SDL_SetSurfaceBlendMode(lPart, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(lPart, nullptr, lLine, &lTarget);
      }
      // Parts are freed here even if the line itself could not be made.
      lX += lPart->w;
      SDL_FreeSurface(lPart);
    }
    return lLine;
  }

  // The lines one below the other, each placed by the column (left, centre, right).
  SDL_Surface* RenderLines(TTF_Font* aFont, const std::vector<std::string>& aLines, int aColumn, SDL_Color aInk) {
    const int lSkip = TTF_FontLineSkip(aFont);
    std::vector<SDL_Surface*> lRendered;
    int lWidth = 0;
    for (const std::string& lLine : aLines) {
      // An empty line has no surface but keeps its index, and so its height in the block.
      SDL_Surface* lSurface = lLine.empty() ? nullptr : RenderLine(aFont, lLine, aInk);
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
        Forget(lIt->second.mPicture);
        lIt = mTexts.erase(lIt);
      } else {
        ++lIt;
      }
    }
    for (auto* lMap : {&mSprites, &mGreySprites}) {
      for (auto lIt = lMap->begin(); lIt != lMap->end();) {
        if (lIt->second.mSprite.expired()) {
          Forget(lIt->second.mPicture);
          lIt = lMap->erase(lIt);
        } else {
          ++lIt;
        }
      }
    }
    for (auto lIt = mVideos.begin(); lIt != mVideos.end();) {
      if (lIt->second.mSource.expired()) {
        if (mBatch) mBatch->Flush();
        SDL_DestroyTexture(lIt->second.mPlace.mTexture);
        lIt = mVideos.erase(lIt);
      } else {
        ++lIt;
      }
    }
  }

  // Where a quad of a rectangle's own space lands on the target: its corners, and, when it lies
  // square on it, the rectangle of whole pixels it fills (aKeepSize: its size kept, for text drawn
  // at its own size), so that every renderer fills the same ones.
  struct QuadPlace {
    SDL_FPoint mPoints[4];
    bool mSquare = false;
    SDL_FRect mTarget{};  // when square; empty when it fills no pixel
  };
  static QuadPlace PlaceQuad(const Placement& aPlace, const Rect& aLocal, bool aKeepSize) {
    QuadPlace lQuad{{aPlace({aLocal.XMin(), aLocal.YMin()}), aPlace({aLocal.XMin(), aLocal.YMax()}), aPlace({aLocal.XMax(), aLocal.YMax()}),
                     aPlace({aLocal.XMax(), aLocal.YMin()})}};
    const SDL_FPoint* lPoints = lQuad.mPoints;
    constexpr float kEpsilon = 1e-3f;
    lQuad.mSquare = std::abs(lPoints[0].x - lPoints[1].x) < kEpsilon && std::abs(lPoints[2].x - lPoints[3].x) < kEpsilon &&
                    std::abs(lPoints[1].y - lPoints[2].y) < kEpsilon && std::abs(lPoints[0].y - lPoints[3].y) < kEpsilon &&
                    lPoints[3].x > lPoints[0].x && lPoints[0].y > lPoints[1].y;
    if (lQuad.mSquare) {
      const float lLeft = std::round(lPoints[0].x);
      const float lTop = std::round(lPoints[1].y);
      const float lWidth = aKeepSize ? std::round(lPoints[3].x - lPoints[0].x) : std::round(lPoints[3].x) - lLeft;
      const float lHeight = aKeepSize ? std::round(lPoints[0].y - lPoints[1].y) : std::round(lPoints[0].y) - lTop;
      lQuad.mTarget = {lLeft, lTop, std::max(0.0f, lWidth), std::max(0.0f, lHeight)};
    }
    return lQuad;
  }

  // True when no part of the quad reaches the target: it would fill no pixel there.
  bool Outside(const QuadPlace& aQuad) const {
    if (aQuad.mSquare) {
      const SDL_FRect& lRect = aQuad.mTarget;
      return lRect.w <= 0.0f || lRect.h <= 0.0f || lRect.x >= mWidth || lRect.y >= mHeight || lRect.x + lRect.w <= 0.0f || lRect.y + lRect.h <= 0.0f;
    }
    float lX0 = aQuad.mPoints[0].x, lX1 = lX0, lY0 = aQuad.mPoints[0].y, lY1 = lY0;
    for (const SDL_FPoint& lPoint : aQuad.mPoints) {
      lX0 = std::min(lX0, lPoint.x);
      lX1 = std::max(lX1, lPoint.x);
      lY0 = std::min(lY0, lPoint.y);
      lY1 = std::max(lY1, lPoint.y);
    }
    return !(lX1 > 0.0f && lY1 > 0.0f && lX0 < mWidth && lY0 < mHeight);
  }

  // One graphic as it will be drawn, worked out before anything is drawn, so that what a later
  // opaque quad hides can be left out.
  struct Drawing {
    const AtlasPlace* mPicture = nullptr;  // null: a plain colour
    SDL_Color mColor{};
    SDL_BlendMode mBlend = SDL_BLENDMODE_BLEND;
    Placement mPlace{};
    Rect mLocal;
    float mSector = 0.0f;  // above 0: the clockwise sector of mLocal that it covers, not a quad
    QuadPlace mQuad;       // a quad: where it lands, and the picture's texels it shows when square
    UvRect mUv;
    SDL_Rect mSource{};
    SDL_Rect mBounds{};  // the target's pixels it may touch
    bool mHidden = false;
    std::size_t mFirstPiece = 0, mPieces = 0;  // a plain colour filled in parts: mPieces of them in mPieces
  };
  std::vector<Drawing> mDrawings;  // this draw's, in draw order
  std::vector<SDL_Rect> mCovers;   // the opaque quads drawn after the one looked at
  std::vector<SDL_Rect> mPieces;   // the parts of plain colours that show
  std::vector<SDL_Rect> mCut;

  // Where a quad lands and what it shows; false when it lies outside the target (nothing to draw).
  bool PrepareQuad(Drawing& aDrawing, bool aKeepSize) {
    aDrawing.mQuad = PlaceQuad(aDrawing.mPlace, aDrawing.mLocal, aKeepSize);
    if (Outside(aDrawing.mQuad)) return false;
    if (aDrawing.mQuad.mSquare && aDrawing.mPicture != nullptr) {
      const SDL_Rect& lWhole = aDrawing.mPicture->mRect;
      const UvRect& lUv = aDrawing.mUv;
      aDrawing.mSource = lWhole;
      if (!lUv.IsWhole()) {
        const int lX0 = static_cast<int>(std::lround(lUv.mU0 * static_cast<float>(lWhole.w)));
        const int lY0 = static_cast<int>(std::lround(lUv.mV0 * static_cast<float>(lWhole.h)));
        const int lX1 = static_cast<int>(std::lround(lUv.mU1 * static_cast<float>(lWhole.w)));
        const int lY1 = static_cast<int>(std::lround(lUv.mV1 * static_cast<float>(lWhole.h)));
        if (lX1 <= lX0 || lY1 <= lY0) return false;
        aDrawing.mSource = {lWhole.x + lX0, lWhole.y + lY0, lX1 - lX0, lY1 - lY0};
      }
    }
    aDrawing.mBounds = BoundsOf(aDrawing.mQuad);
    return aDrawing.mBounds.w > 0 && aDrawing.mBounds.h > 0;
  }

  // The target's pixels a quad may touch: its pixels when square, else every pixel its corners' box
  // reaches.
  SDL_Rect BoundsOf(const QuadPlace& aQuad) const {
    float lX0 = aQuad.mTarget.x, lY0 = aQuad.mTarget.y, lX1 = lX0 + aQuad.mTarget.w, lY1 = lY0 + aQuad.mTarget.h;
    if (!aQuad.mSquare) {
      lX0 = lX1 = aQuad.mPoints[0].x;
      lY0 = lY1 = aQuad.mPoints[0].y;
      for (const SDL_FPoint& lPoint : aQuad.mPoints) {
        lX0 = std::min(lX0, lPoint.x);
        lX1 = std::max(lX1, lPoint.x);
        lY0 = std::min(lY0, lPoint.y);
        lY1 = std::max(lY1, lPoint.y);
      }
      lX0 = std::floor(lX0) - 1.0f;
      lY0 = std::floor(lY0) - 1.0f;
      lX1 = std::ceil(lX1) + 1.0f;
      lY1 = std::ceil(lY1) + 1.0f;
    }
    const int lLeft = static_cast<int>(std::clamp(lX0, 0.0f, mWidth));
    const int lTop = static_cast<int>(std::clamp(lY0, 0.0f, mHeight));
    const int lRight = static_cast<int>(std::clamp(lX1, 0.0f, mWidth));
    const int lBottom = static_cast<int>(std::clamp(lY1, 0.0f, mHeight));
    return {lLeft, lTop, std::max(0, lRight - lLeft), std::max(0, lBottom - lTop)};
  }

  // A quad that lies square on the target and replaces its pixels (drawn without blending: an opaque
  // colour, or an opaque video picture) hides whatever was drawn under it before.
  static bool Hides(const Drawing& aDrawing) {
    return aDrawing.mSector == 0.0f && aDrawing.mQuad.mSquare && aDrawing.mBlend == SDL_BLENDMODE_NONE;
  }

  // True when one of mCovers holds aRect whole.
  bool Covered(const SDL_Rect& aRect) const {
    for (auto lIt = mCovers.rbegin(); lIt != mCovers.rend(); ++lIt) {
      if (lIt->x <= aRect.x && lIt->y <= aRect.y && lIt->x + lIt->w >= aRect.x + aRect.w && lIt->y + lIt->h >= aRect.y + aRect.h) return true;
    }
    return false;
  }

  // The parts of aRect that none of the nearest covers hides, appended to mPieces. At most about
  // kMaxPieces: where more would be needed, the parts found so far stay, which hold what shows (the
  // rest is drawn over later). Only the nearest covers are looked at, which bounds the cost: in a
  // pile, what hides a graphic is mostly what was drawn just after it.
  void Uncover(const SDL_Rect& aRect) {
    constexpr std::size_t kMaxPieces = 8;
    constexpr std::size_t kNearCovers = 32;
    const std::size_t lFirst = mPieces.size();
    mPieces.push_back(aRect);
    const std::size_t lCovers = std::min(mCovers.size(), kNearCovers);
    for (std::size_t lIndex = 0; lIndex < lCovers && mPieces.size() > lFirst; ++lIndex) {
      const SDL_Rect& lCover = mCovers[mCovers.size() - 1 - lIndex];
      mCut.clear();
      bool lTouched = false;
      for (std::size_t lPiece = lFirst; lPiece < mPieces.size(); ++lPiece) {
        const SDL_Rect lRect = mPieces[lPiece];
        const int lTop = std::max(lRect.y, lCover.y), lBottom = std::min(lRect.y + lRect.h, lCover.y + lCover.h);
        const int lLeft = std::max(lRect.x, lCover.x), lRight = std::min(lRect.x + lRect.w, lCover.x + lCover.w);
        if (lTop >= lBottom || lLeft >= lRight) {
          mCut.push_back(lRect);
          continue;
        }
        lTouched = true;
        if (lRect.y < lTop) mCut.push_back({lRect.x, lRect.y, lRect.w, lTop - lRect.y});
        if (lBottom < lRect.y + lRect.h) mCut.push_back({lRect.x, lBottom, lRect.w, lRect.y + lRect.h - lBottom});
        if (lRect.x < lLeft) mCut.push_back({lRect.x, lTop, lLeft - lRect.x, lBottom - lTop});
        if (lRight < lRect.x + lRect.w) mCut.push_back({lRight, lTop, lRect.x + lRect.w - lRight, lBottom - lTop});
      }
      if (!lTouched) continue;
      if (mCut.size() > kMaxPieces) break;
      mPieces.resize(lFirst);
      mPieces.insert(mPieces.end(), mCut.begin(), mCut.end());
    }
  }

  // Back to front: what lies wholly under the opaque quads drawn after it is left out, and a plain
  // colour is filled only in the parts that none of them covers. Those pixels would be drawn over
  // whole, so the picture stays the same and fewer pixels are filled.
  void HideCovered() {
    mCovers.clear();
    mPieces.clear();
    for (auto lIt = mDrawings.rbegin(); lIt != mDrawings.rend(); ++lIt) {
      Drawing& lDrawing = *lIt;
      if (Covered(lDrawing.mBounds)) {
        lDrawing.mHidden = true;
        continue;
      }
      const std::size_t lFirst = mPieces.size();
      Uncover(lDrawing.mBounds);
      if (mPieces.size() == lFirst) {
        lDrawing.mHidden = true;
        continue;
      }
      // A plain colour on whole pixels can be filled in parts; a picture is drawn whole.
      if (lDrawing.mPicture == nullptr && lDrawing.mSector == 0.0f && lDrawing.mQuad.mSquare) {
        lDrawing.mFirstPiece = lFirst;
        lDrawing.mPieces = mPieces.size() - lFirst;
      } else {
        mPieces.resize(lFirst);
      }
      if (Hides(lDrawing)) mCovers.push_back(lDrawing.mBounds);
    }
  }

  void Emit(const Drawing& aDrawing) {
    if (aDrawing.mSector > 0.0f) {
      EmitSector(aDrawing);
    } else if (aDrawing.mPieces > 0) {
      Drawing lPiece = aDrawing;
      for (std::size_t lIndex = 0; lIndex < aDrawing.mPieces; ++lIndex) {
        const SDL_Rect& lRect = mPieces[aDrawing.mFirstPiece + lIndex];
        lPiece.mQuad.mTarget = {static_cast<float>(lRect.x), static_cast<float>(lRect.y), static_cast<float>(lRect.w), static_cast<float>(lRect.h)};
        EmitQuad(lPiece);
      }
    } else {
      EmitQuad(aDrawing);
    }
  }

  // A quad that lies square on the target is copied on whole pixels (whole texels of the picture);
  // any other is drawn as triangles.
  void EmitQuad(const Drawing& aDrawing) {
    const AtlasPlace* lPicture = aDrawing.mPicture;
    const SDL_Color lColor = aDrawing.mColor;
    SDL_Texture* lTexture = lPicture != nullptr ? lPicture->mTexture : nullptr;
    if (aDrawing.mQuad.mSquare) {
      const SDL_FRect& lTarget = aDrawing.mQuad.mTarget;
      const SDL_Rect& lSource = aDrawing.mSource;
      if (mBatch) {
        SDL_FPoint lUv0{0.0f, 0.0f};
        SDL_FPoint lUv1{0.0f, 0.0f};
        if (lPicture != nullptr) {
          const auto lWidth = static_cast<float>(lPicture->mTextureWidth);
          const auto lHeight = static_cast<float>(lPicture->mTextureHeight);
          lUv0 = {static_cast<float>(lSource.x) / lWidth, static_cast<float>(lSource.y) / lHeight};
          lUv1 = {static_cast<float>(lSource.x + lSource.w) / lWidth, static_cast<float>(lSource.y + lSource.h) / lHeight};
        }
        const float lX0 = lTarget.x, lY0 = lTarget.y, lX1 = lTarget.x + lTarget.w, lY1 = lTarget.y + lTarget.h;
        const SDL_Vertex lCorners[4] = {{{lX0, lY1}, lColor, {lUv0.x, lUv1.y}},
                                        {{lX0, lY0}, lColor, {lUv0.x, lUv0.y}},
                                        {{lX1, lY0}, lColor, {lUv1.x, lUv0.y}},
                                        {{lX1, lY1}, lColor, {lUv1.x, lUv1.y}}};
        mBatch->AddQuad(lTexture, aDrawing.mBlend, lCorners);
        return;
      }
      if (lTexture != nullptr) {
        SDL_SetTextureColorMod(lTexture, lColor.r, lColor.g, lColor.b);
        SDL_SetTextureAlphaMod(lTexture, lColor.a);
        SDL_SetTextureBlendMode(lTexture, aDrawing.mBlend);
        SDL_RenderCopyF(mRenderer, lTexture, &lSource, &lTarget);
      } else {
        // An opaque colour replaces what is below it whether blended or not: unblended, it is a plain
        // fill (several times faster in software, and for Mesa's rasteriser).
        SDL_SetRenderDrawColor(mRenderer, lColor.r, lColor.g, lColor.b, lColor.a);
        if (lColor.a == 255) SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(mRenderer, &lTarget);
        if (lColor.a == 255) SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
      }
      return;
    }
    const UvRect& lUvRect = aDrawing.mUv;
    const float lU[4] = {lUvRect.mU0, lUvRect.mU0, lUvRect.mU1, lUvRect.mU1};
    const float lV[4] = {lUvRect.mV1, lUvRect.mV0, lUvRect.mV0, lUvRect.mV1};
    SDL_Vertex lVertices[4];
    for (int lIndex = 0; lIndex < 4; ++lIndex) {
      const SDL_FPoint lUv = lPicture != nullptr ? lPicture->Uv(lU[lIndex], lV[lIndex]) : SDL_FPoint{lU[lIndex], lV[lIndex]};
      lVertices[lIndex] = {aDrawing.mQuad.mPoints[lIndex], lColor, lUv};
    }
    if (mBatch) {
      mBatch->AddQuad(lTexture, aDrawing.mBlend, lVertices);
      return;
    }
    if (lTexture != nullptr) SDL_SetTextureBlendMode(lTexture, aDrawing.mBlend);
    const int lIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(mRenderer, lTexture, lVertices, 4, lIndices, 6);
  }

  // The clockwise sector from the top of aLocal that aFill (0..1) covers, as a fan from the centre.
  void EmitSector(const Drawing& aDrawing) {
    const Placement& lPlace = aDrawing.mPlace;
    const Rect& lLocal = aDrawing.mLocal;
    const AtlasPlace* lPicture = aDrawing.mPicture;
    const SDL_Color lColor = aDrawing.mColor;
    const SDL_BlendMode lBlend = aDrawing.mBlend;
    const float lFill = aDrawing.mSector;
    constexpr float kTurn = 6.28318530718f;
    const Vector2 lCentre = lLocal.Center();
    const float lEnd = lFill * kTurn;
    auto lAngleOf = [&](Vector2 aPoint) {
      float lAngle = std::atan2(aPoint.x - lCentre.x, aPoint.y - lCentre.y);
      return lAngle < 0.0f ? lAngle + kTurn : lAngle;
    };
    std::vector<Vector2> lOutline{lCentre, {lCentre.x, lLocal.YMax()}};
    const Vector2 lCorners[4] = {{lLocal.XMax(), lLocal.YMax()}, {lLocal.XMax(), lLocal.YMin()},
                                 {lLocal.XMin(), lLocal.YMin()}, {lLocal.XMin(), lLocal.YMax()}};
    for (const Vector2& lCorner : lCorners) {
      if (lAngleOf(lCorner) < lEnd) lOutline.push_back(lCorner);
    }
    // Where the sector's last edge meets the rectangle's border.
    const Vector2 lDirection{std::sin(lEnd), std::cos(lEnd)};
    const float lHalfWidth = lLocal.Width() * 0.5f;
    const float lHalfHeight = lLocal.Height() * 0.5f;
    const float lReachX = std::abs(lDirection.x) > 1e-6f ? lHalfWidth / std::abs(lDirection.x) : 1e30f;
    const float lReachY = std::abs(lDirection.y) > 1e-6f ? lHalfHeight / std::abs(lDirection.y) : 1e30f;
    lOutline.push_back(lCentre + lDirection * std::min(lReachX, lReachY));

    std::vector<SDL_Vertex> lVertices;
    lVertices.reserve(lOutline.size());
    for (const Vector2& lPoint : lOutline) {
      const float lU = lLocal.Width() > 0.0f ? (lPoint.x - lLocal.XMin()) / lLocal.Width() : 0.0f;
      const float lV = lLocal.Height() > 0.0f ? 1.0f - (lPoint.y - lLocal.YMin()) / lLocal.Height() : 0.0f;
      lVertices.push_back({lPlace(lPoint), lColor, lPicture != nullptr ? lPicture->Uv(lU, lV) : SDL_FPoint{lU, lV}});
    }
    std::vector<int> lIndices;
    for (std::size_t lIndex = 1; lIndex + 1 < lVertices.size(); ++lIndex) {
      lIndices.insert(lIndices.end(), {0, static_cast<int>(lIndex), static_cast<int>(lIndex + 1)});
    }
    SDL_Texture* lTexture = lPicture != nullptr ? lPicture->mTexture : nullptr;
    if (mBatch) {
      mBatch->Add(lTexture, lBlend, lVertices, lIndices);
    } else if (!lIndices.empty()) {
      if (lTexture != nullptr) SDL_SetTextureBlendMode(lTexture, lBlend);
      SDL_RenderGeometry(mRenderer, lTexture, lVertices.data(), static_cast<int>(lVertices.size()), lIndices.data(),
                         static_cast<int>(lIndices.size()));
    }
  }

  void Collect(const Engine& aEngine) {
    mGraphics.clear();
    for (const Canvas* lCanvas : Canvas::RootCanvases(aEngine)) lCanvas->CollectGraphics(mGraphics);
  }

  // Everything the draw functions below read, so that an unchanged signature means an unchanged
  // picture.
  std::uint64_t SignatureOf(const Color& aClear) {
    Signature lSignature;
    int lWidth = 0;
    int lHeight = 0;
    SDL_GetRendererOutputSize(mRenderer, &lWidth, &lHeight);
    lSignature.Add(lWidth);
    lSignature.Add(lHeight);
    lSignature.Add(aClear);
    mReads.assign(mGraphics.size(), Read{});
    for (std::size_t lIndex = 0; lIndex < mGraphics.size(); ++lIndex) {
      const Graphic* lGraphic = mGraphics[lIndex];
      Read& lRead = mReads[lIndex];
      lSignature.Add(lGraphic);
      const RectTransform* lRect = lGraphic->GetRectTransform();
      if (lRect == nullptr) continue;
      lRead.mColor = lGraphic->EffectiveColor();
      lSignature.Add(lRead.mColor);
      lSignature.Add(lRect->LocalToWorld());
      lSignature.Add(lRect->GetRect());
      if (const auto* lImage = dynamic_cast<const Image*>(lGraphic)) {
        lRead.mImage = lImage;
        lSignature.Add(lImage->FillAmount());
        lSignature.Add(lImage->mFillDirection);
        lSignature.Add(lImage->mPreserveAspect);
        lSignature.Add(lImage->FilledRect());
        lSignature.Add(lImage->mSprite.get());
        lSignature.Add(lImage->IsGreyed());
        const auto* lPlayer = lImage->GetObject().GetComponent<VideoPlayer>();
        lRead.mPlayer = lPlayer;
        if (lPlayer != nullptr && lPlayer->TargetTexture()) {
          const RenderTexture& lTexture = *lPlayer->TargetTexture();
          lSignature.Add(&lTexture);
          lSignature.Add(lTexture.HasContents());
          lSignature.Add(lTexture.Serial());
        }
      } else if (const auto* lText = dynamic_cast<const Text*>(lGraphic)) {
        lRead.mText = lText;
        lSignature.AddText(lText->mText);
        lSignature.Add(lText->mFontSize);
        lSignature.Add(lText->mAlignment);
        lSignature.Add(lText->mBestFit);
      }
    }
    return lSignature.Value();
  }

  void DrawCollected(const Color& aClear) {
    ++mDraws;
    mDrawn = 0;
    if (mBatch) mBatch->ResetCount();
    int lWidth = 0;
    int lHeight = 0;
    SDL_GetRendererOutputSize(mRenderer, &lWidth, &lHeight);
    mWidth = static_cast<float>(lWidth);
    mHeight = static_cast<float>(lHeight);
    // What an opaque fill of the whole target covers is never seen (screens stacked on one another).
    std::size_t lFirst = mGraphics.size();
    while (lFirst > 0 && !CoversTarget(mReads[lFirst - 1])) --lFirst;
    lFirst = lFirst > 0 ? lFirst - 1 : 0;
    mDrawings.clear();
    for (std::size_t lIndex = lFirst; lIndex < mGraphics.size(); ++lIndex) {
      const Read& lRead = mReads[lIndex];
      Drawing lDrawing;
      bool lShows = false;
      if (lRead.mImage != nullptr) {
        lShows = PrepareImage(lRead, lDrawing);
      } else if (lRead.mText != nullptr) {
        lShows = PrepareText(lRead, lDrawing);
      }
      if (lShows) mDrawings.push_back(lDrawing);
    }
    HideCovered();
    // A target that an opaque quad replaces whole needs no clearing first.
    if (!Covered(SDL_Rect{0, 0, lWidth, lHeight})) {
      const SDL_Color lClear = ToSdl(aClear);
      SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(mRenderer, lClear.r, lClear.g, lClear.b, lClear.a);
      SDL_RenderClear(mRenderer);
    }
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    for (const Drawing& lDrawing : mDrawings) {
      if (lDrawing.mHidden) continue;
      Emit(lDrawing);
      ++mDrawn;
    }
    if (mBatch) mBatch->Flush();
    Evict();
  }

  // An image drawn as one opaque colour over every pixel of the target.
  bool CoversTarget(const Read& aRead) const {
    const Image* lImage = aRead.mImage;
    const RectTransform* lRect = lImage != nullptr ? lImage->GetRectTransform() : nullptr;
    if (lRect == nullptr || lImage->mSprite || lImage->FillAmount() < 1.0f || Channel(aRead.mColor.a) != 255) return false;
    const VideoPlayer* lPlayer = aRead.mPlayer;
    if (lPlayer != nullptr && lPlayer->TargetTexture() && lPlayer->TargetTexture()->HasContents()) return false;
    const Rect lLocal = lImage->DrawnRect();
    if (lLocal.Width() == 0.0f || lLocal.Height() == 0.0f) return false;
    const QuadPlace lQuad = PlaceQuad(Placement{lRect->LocalToWorld(), mHeight}, lLocal, false);
    return lQuad.mSquare && lQuad.mTarget.x <= 0.0f && lQuad.mTarget.y <= 0.0f && lQuad.mTarget.x + lQuad.mTarget.w >= mWidth &&
           lQuad.mTarget.y + lQuad.mTarget.h >= mHeight;
  }

  bool PrepareImage(const Read& aRead, Drawing& aDrawing) {
    const Image& lImage = *aRead.mImage;
    const RectTransform* lRect = lImage.GetRectTransform();
    if (lRect == nullptr) return false;
    const Color lColor = aRead.mColor;
    const float lFill = lImage.FillAmount();
    if (lColor.a <= 0.0f || lFill <= 0.0f) return false;
    const AtlasPlace* lPicture = nullptr;
    SDL_BlendMode lBlend = SDL_BLENDMODE_BLEND;
    const VideoPlayer* lPlayer = aRead.mPlayer;
    if (lPlayer != nullptr && lPlayer->TargetTexture() && lPlayer->TargetTexture()->HasContents()) {
      lPicture = VideoTexture(lPlayer->TargetTexture());
      // A video's pictures are opaque: blending them only costs (much, with the software renderer).
      if (lColor.a >= 1.0f) lBlend = SDL_BLENDMODE_NONE;
    } else if (lImage.mSprite) {
      // A greyed picture needs only its greys: its colours are made when it is first shown in them.
      if (lImage.IsGreyed()) lPicture = GreySpriteTexture(lImage.mSprite);
      if (lPicture == nullptr) lPicture = SpriteTexture(lImage.mSprite);
    }
    const Placement lPlace{lRect->LocalToWorld(), mHeight};
    const Rect lLocal = lImage.DrawnRect();
    if (lLocal.Width() == 0.0f || lLocal.Height() == 0.0f) return false;
    const SDL_Color lTint = ToSdl(lColor);
    // A plain opaque colour replaces what is below it whether blended or not; unblended costs less.
    if (lPicture == nullptr && lTint.a == 255) lBlend = SDL_BLENDMODE_NONE;
    aDrawing.mPicture = lPicture;
    aDrawing.mColor = lTint;
    aDrawing.mBlend = lBlend;
    aDrawing.mPlace = lPlace;
    if (lFill < 1.0f && lImage.mFillDirection == FillDirection::RadialClockwise) {
      aDrawing.mSector = lFill;
      aDrawing.mLocal = lLocal;
      aDrawing.mQuad = PlaceQuad(lPlace, lLocal, false);
      if (Outside(aDrawing.mQuad)) return false;
      aDrawing.mQuad.mSquare = false;  // its bounds: the box of its rectangle's corners
      aDrawing.mBounds = BoundsOf(aDrawing.mQuad);
      return true;
    }
    const Rect lFilled = lFill < 1.0f ? lImage.FilledRect() : lLocal;
    UvRect lUv;
    if (lFill < 1.0f) {
      lUv.mU0 = (lFilled.XMin() - lLocal.XMin()) / lLocal.Width();
      lUv.mU1 = (lFilled.XMax() - lLocal.XMin()) / lLocal.Width();
      lUv.mV0 = 1.0f - (lFilled.YMax() - lLocal.YMin()) / lLocal.Height();
      lUv.mV1 = 1.0f - (lFilled.YMin() - lLocal.YMin()) / lLocal.Height();
    }
    aDrawing.mLocal = lFilled;
    aDrawing.mUv = lUv;
    return PrepareQuad(aDrawing, false);
  }

  bool PrepareText(const Read& aRead, Drawing& aDrawing) {
    const Text& lText = *aRead.mText;
    const RectTransform* lRect = lText.GetRectTransform();
    if (lRect == nullptr || lText.mText.empty() || lText.mFontSize <= 0) return false;
    const Color lColor = aRead.mColor;
    if (lColor.a <= 0.0f) return false;
    const glm::mat4 lSpace = lRect->LocalToWorld();
    // Screen pixels per unit of the rectangle's space, along its own axes.
    const float lScaleX = glm::length(glm::vec3(lSpace[0]));
    const float lScaleY = glm::length(glm::vec3(lSpace[1]));
    if (!(lScaleX > 1e-6f) || !(lScaleY > 1e-6f)) return false;
    const Rect lLocal = lRect->GetRect();
    int lPixels = std::clamp(static_cast<int>(std::lround(static_cast<float>(lText.mFontSize) * lScaleY)), 1, kMaxFontPixels);
    const int lWrap = std::max(1, static_cast<int>(std::floor(lLocal.Width() * lScaleX + 1e-3f)));
    if (lText.mBestFit) lPixels = FittingPixels(lText.mText, lPixels, lWrap, static_cast<int>(std::floor(lLocal.Height() * lScaleY + 1e-3f)));
    const int lAlignment = static_cast<int>(lText.mAlignment);
    const int lColumn = lAlignment % 3;  // left, centre, right
    const int lRow = lAlignment / 3;     // upper, middle, lower
    const TextEntry* lEntry = TextTexture(lText.mText, lPixels, lWrap, lColumn, lColor);
    const AtlasPlace* lPicture = lEntry != nullptr ? mAtlas->Find(lEntry->mPicture) : nullptr;
    if (lPicture == nullptr) return false;
    const float lWidth = static_cast<float>(lEntry->mWidth) / lScaleX;
    const float lHeight = static_cast<float>(lEntry->mHeight) / lScaleY;
    const float lX = lColumn == 0 ? lLocal.XMin() : lColumn == 1 ? lLocal.XMin() + (lLocal.Width() - lWidth) * 0.5f : lLocal.XMax() - lWidth;
    const float lY = lRow == 0 ? lLocal.YMax() - lHeight : lRow == 1 ? lLocal.YMin() + (lLocal.Height() - lHeight) * 0.5f : lLocal.YMin();
    const SDL_Color lTint = lEntry->mColoured ? SDL_Color{255, 255, 255, Channel(lColor.a)} : ToSdl(lColor);
    aDrawing.mPicture = lPicture;
    aDrawing.mColor = lTint;
    aDrawing.mPlace = Placement{lSpace, mHeight};
    aDrawing.mLocal = Rect{lX, lY, lWidth, lHeight};
    return PrepareQuad(aDrawing, true);
  }
};

CanvasRenderer::CanvasRenderer(SDL_Renderer* aRenderer, std::filesystem::path aFontFile) : mState(std::make_unique<State>()) {
  mState->mRenderer = aRenderer;
  mState->mFontFile = std::make_unique<FontFile>(std::move(aFontFile));
  mState->mAtlas = std::make_unique<TextureAtlas>(aRenderer, kAtlasPage, kAtlasMaxPage);
  SDL_RendererInfo lInfo{};
  if (SDL_GetRendererInfo(aRenderer, &lInfo) == 0 && (lInfo.flags & SDL_RENDERER_SOFTWARE) == 0) {
    mState->mBatch = std::make_unique<QuadBatch>(
        [aRenderer](SDL_Texture* aTexture, SDL_BlendMode aBlend, const std::vector<SDL_Vertex>& aVertices, const std::vector<int>& aIndices) {
          if (aTexture != nullptr) {
            SDL_SetTextureBlendMode(aTexture, aBlend);
          } else {
            SDL_SetRenderDrawBlendMode(aRenderer, aBlend);
          }
          SDL_RenderGeometry(aRenderer, aTexture, aVertices.data(), static_cast<int>(aVertices.size()), aIndices.data(),
                             static_cast<int>(aIndices.size()));
        });
  }
  if (TTF_Init() == 0) {
    mState->mTtf = true;
  } else {
    Log::Error(std::string("CanvasRenderer: no text: ") + TTF_GetError());
    mState->mFontFailed = true;
  }
  IMG_Init(IMG_INIT_PNG);
}

// Defined here, where State is a complete type, because its deletion needs the full definition.
CanvasRenderer::~CanvasRenderer() = default;

// Counts the images and texts of the last draw really made; a DrawChanges that returned false
// leaves it as it was.
std::size_t CanvasRenderer::DrawnCount() const { return mState->mDrawn; }

std::size_t CanvasRenderer::GeometryCalls() const { return mState->mBatch ? mState->mBatch->Calls() : 0; }

void CanvasRenderer::ForgetTextures() {
  State& lState = *mState;
  if (lState.mBatch) lState.mBatch->Flush();
  lState.mSprites.clear();
  lState.mGreySprites.clear();
  lState.mTexts.clear();
  for (auto& [lKey, lEntry] : lState.mVideos) SDL_DestroyTexture(lEntry.mPlace.mTexture);
  lState.mVideos.clear();
  lState.mAtlas = std::make_unique<TextureAtlas>(lState.mRenderer, kAtlasPage, kAtlasMaxPage);
}

std::size_t CanvasRenderer::TextureCount() const { return mState->mAtlas->TextureCount() + mState->mVideos.size(); }

SDL_Surface* CanvasRenderer::EmojiPicture(const std::string& aEmoji, int aSize) {
  // The emoji keeps its proportions and is centred on a transparent square of aSize; the caller
  // frees it. A 120 by 100 picture asked for at 60 becomes 60 by 50 and is placed 5 pixels down.
  // Null for a size of zero or less, or when the emoji cannot be drawn.
  SDL_Surface* lPicture = mState->EmojiSurface(aEmoji);
  if (lPicture == nullptr || aSize <= 0) {
    SDL_FreeSurface(lPicture);
    return nullptr;
  }
  const double lScale = static_cast<double>(aSize) / std::max(lPicture->w, lPicture->h);
  const int lWidth = std::max(1, static_cast<int>(std::lround(lPicture->w * lScale)));
  const int lHeight = std::max(1, static_cast<int>(std::lround(lPicture->h * lScale)));
  SDL_Surface* lScaled = Scaled(lPicture, lWidth, lHeight);
  SDL_FreeSurface(lPicture);
  SDL_Surface* lSquare = lScaled != nullptr ? SDL_CreateRGBSurfaceWithFormat(0, aSize, aSize, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (lSquare != nullptr) {
    SDL_Rect lTarget{(aSize - lWidth) / 2, (aSize - lHeight) / 2, lWidth, lHeight};
    // Copied with its alpha, for the same reason as the parts in RenderLine.
    SDL_SetSurfaceBlendMode(lScaled, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(lScaled, nullptr, lSquare, &lTarget);
  }
  SDL_FreeSurface(lScaled);
  return lSquare;
}

void CanvasRenderer::Draw(const Engine& aEngine) {
  const RectTransform::ReadingScope lReading;
  State& lState = *mState;
  lState.mDrawnChanges = DrawnChanges::Count();
  SDL_GetRendererOutputSize(lState.mRenderer, &lState.mDrawnWidth, &lState.mDrawnHeight);
  lState.mDrawnClear = mClearColor;
  lState.Collect(aEngine);
  lState.mDrawnSignature = lState.SignatureOf(mClearColor);
  lState.mHasDrawn = true;
  lState.DrawCollected(mClearColor);
}

bool CanvasRenderer::DrawChanges(const Engine& aEngine) {
  State& lState = *mState;
  int lWidth = 0;
  int lHeight = 0;
  SDL_GetRendererOutputSize(lState.mRenderer, &lWidth, &lHeight);
  const bool lStill = lState.mHasDrawn && DrawnChanges::Count() == lState.mDrawnChanges && lWidth == lState.mDrawnWidth &&
                      lHeight == lState.mDrawnHeight && mClearColor == lState.mDrawnClear;
  if (lStill && ++lState.mStillFrames % kSignatureCheckEvery != 0) return false;
  if (lStill) {
    const RectTransform::ReadingScope lReading;
    lState.Collect(aEngine);
    if (lState.SignatureOf(mClearColor) == lState.mDrawnSignature) return false;
    Log::Error("CanvasRenderer.DrawChanges(): the picture changed without a counted change (a drawn field written "
               "without its setter?); drawn again");
  }
  Draw(aEngine);
  return true;
}

}  // namespace platform
