/*
 * Collects triangles in one vertex list and one index list, and hands both to the sink once the
 * texture or the blend mode changes, or on Flush. What was added last stays held until then.
 */
#include "platform/desktop/QuadBatch.h"

#include <utility>

namespace platform {

QuadBatch::QuadBatch(Sink aSink) : mSink(std::move(aSink)) {}

void QuadBatch::Use(SDL_Texture* aTexture, SDL_BlendMode aBlend) {
  // With nothing held, a change of texture or blending costs no call.
  if (!mIndices.empty() && (aTexture != mTexture || aBlend != mBlend)) Flush();
  mTexture = aTexture;
  mBlend = aBlend;
}

void QuadBatch::AddQuad(SDL_Texture* aTexture, SDL_BlendMode aBlend, const SDL_Vertex (&aCorners)[4]) {
  Use(aTexture, aBlend);
  // Indices count from the start of the shared list: with 4 vertices held, the next quad gets 4 5
  // 6, 4 6 7.
  const int lFirst = static_cast<int>(mVertices.size());
  mVertices.insert(mVertices.end(), std::begin(aCorners), std::end(aCorners));
  mIndices.insert(mIndices.end(), {lFirst, lFirst + 1, lFirst + 2, lFirst, lFirst + 2, lFirst + 3});
}

void QuadBatch::Add(SDL_Texture* aTexture, SDL_BlendMode aBlend, const std::vector<SDL_Vertex>& aVertices, const std::vector<int>& aIndices) {
  if (aIndices.empty()) return;
  Use(aTexture, aBlend);
  const int lFirst = static_cast<int>(mVertices.size());
  mVertices.insert(mVertices.end(), aVertices.begin(), aVertices.end());
  for (const int lIndex : aIndices) mIndices.push_back(lFirst + lIndex);
}

void QuadBatch::Flush() {
  if (mIndices.empty()) return;
  // The sink gets the lists by reference and they are emptied right after, so it has to use or
  // copy them before it returns.
  mSink(mTexture, mBlend, mVertices, mIndices);
  ++mCalls;
  mVertices.clear();
  mIndices.clear();
}

}  // namespace platform
