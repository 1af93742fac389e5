// Quads in draw order grouped into geometry calls by texture and blending.
#include <gtest/gtest.h>

#include "platform/desktop/QuadBatch.h"

namespace {

using platform::QuadBatch;

// Stand-ins for textures: the batch only compares them.
SDL_Texture* Texture(int aNumber) { return reinterpret_cast<SDL_Texture*>(static_cast<std::uintptr_t>(aNumber) * 64); }

// One geometry call as the draw function received it. The defaulted comparison lets EXPECT_EQ
// compare two whole lists of calls, order included.
struct Call {
  SDL_Texture* mTexture;
  SDL_BlendMode mBlend;
  std::size_t mTriangles;
  bool operator==(const Call&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. Dividing by
// 64 undoes Texture(), so the number printed is the one used in the case table, and 0 stands for
// the null texture.
void PrintTo(const Call& aCall, std::ostream* aOut) {
  *aOut << "{texture " << reinterpret_cast<std::uintptr_t>(aCall.mTexture) / 64 << ", blend " << aCall.mBlend << ", " << aCall.mTriangles
        << " triangles}";
}

TEST(QuadBatch, QuadsThatFollowOneAnotherWithTheSameTextureAndBlendingAreOneCall) {
  constexpr SDL_BlendMode kBlend = SDL_BLENDMODE_BLEND;
  constexpr SDL_BlendMode kNone = SDL_BLENDMODE_NONE;
  struct Quad {
    int mTexture;  // 0: plain colour
    SDL_BlendMode mBlend;
  };
  struct Case {
    const char* mName;
    std::vector<Quad> mQuads;
    std::vector<Call> mCalls;
  };
  const std::vector<Case> lCases = {
      {"nothing", {}, {}},
      {"one texture", {{1, kBlend}, {1, kBlend}, {1, kBlend}}, {{Texture(1), kBlend, 6}}},
      {"a tile, its picture and two texts, twice: the atlas holds all three",
       {{0, kNone}, {1, kBlend}, {1, kBlend}, {1, kBlend}, {0, kNone}, {1, kBlend}, {1, kBlend}, {1, kBlend}},
       {{nullptr, kNone, 2}, {Texture(1), kBlend, 6}, {nullptr, kNone, 2}, {Texture(1), kBlend, 6}}},
      {"each picture a texture of its own", {{1, kBlend}, {2, kBlend}, {3, kBlend}},
       {{Texture(1), kBlend, 2}, {Texture(2), kBlend, 2}, {Texture(3), kBlend, 2}}},
      {"back to a texture after another: never drawn out of order", {{1, kBlend}, {2, kBlend}, {1, kBlend}},
       {{Texture(1), kBlend, 2}, {Texture(2), kBlend, 2}, {Texture(1), kBlend, 2}}},
      {"opaque fills together", {{0, kNone}, {0, kNone}, {0, kNone}}, {{nullptr, kNone, 6}}},
      {"an opaque fill and a see-through one blend differently", {{0, kNone}, {0, kBlend}, {0, kNone}},
       {{nullptr, kNone, 2}, {nullptr, kBlend, 2}, {nullptr, kNone, 2}}},
      {"a video picture opaque, then faded", {{4, kNone}, {4, kBlend}}, {{Texture(4), kNone, 2}, {Texture(4), kBlend, 2}}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    std::vector<Call> lCalls;
    std::vector<SDL_Vertex> lLastVertices;
    // Stands in for the renderer. Three indices make a triangle, so three quads joined into one
    // call are noted as 6 triangles.
    QuadBatch lBatch([&](SDL_Texture* aTexture, SDL_BlendMode aBlend, const std::vector<SDL_Vertex>& aVertices, const std::vector<int>& aIndices) {
      lCalls.push_back({aTexture, aBlend, aIndices.size() / 3});
      // An index past the end would make the renderer read beyond the vertices. A failed ASSERT
      // leaves the lambda alone, not the test, so the case still goes on to its comparisons.
      for (const int lIndex : aIndices) ASSERT_LT(static_cast<std::size_t>(lIndex), aVertices.size());
      lLastVertices = aVertices;
    });
    float lX = 0.0f;
    for (const Quad& lQuad : lCase.mQuads) {
      // Bottom left, top left, top right, bottom right, with y growing downwards. The last corner
      // lies on the right edge, which the check on the last vertex relies on.
      const SDL_Vertex lCorners[4] = {{{lX, 10.0f}, {255, 255, 255, 255}, {0.0f, 1.0f}},
                                      {{lX, 0.0f}, {255, 255, 255, 255}, {0.0f, 0.0f}},
                                      {{lX + 10.0f, 0.0f}, {255, 255, 255, 255}, {1.0f, 0.0f}},
                                      {{lX + 10.0f, 10.0f}, {255, 255, 255, 255}, {1.0f, 1.0f}}};
      lBatch.AddQuad(lQuad.mTexture == 0 ? nullptr : Texture(lQuad.mTexture), lQuad.mBlend, lCorners);
      lX += 10.0f;
    }
    // The last group has no later quad to end it, so the calls are complete, and worth comparing,
    // once Flush() has run.
    lBatch.Flush();
    EXPECT_EQ(lCalls, lCase.mCalls);
    EXPECT_EQ(lBatch.Calls(), lCase.mCalls.size());
    // With no quads there is no call either, and back() on an empty vector is undefined.
    if (!lCase.mQuads.empty()) {
      // lX has moved on past the last quad and so equals its right edge: 30 after three quads.
      EXPECT_FLOAT_EQ(lLastVertices.back().position.x, lX) << "the last quad is in the last call";
    }
  }
}

TEST(QuadBatch, AFanKeepsItsTrianglesOverItsOwnVertices) {
  std::vector<int> lSeen;
  // A second call would overwrite lSeen, so the count of calls checked at the end is what shows
  // that these indices are the whole batch.
  QuadBatch lBatch([&](SDL_Texture*, SDL_BlendMode, const std::vector<SDL_Vertex>&, const std::vector<int>& aIndices) { lSeen = aIndices; });
  const SDL_Vertex lCorners[4] = {};
  lBatch.AddQuad(nullptr, SDL_BLENDMODE_BLEND, lCorners);
  // The shape numbers its vertices from 0. The quad before it already holds vertices 0 to 3, so in
  // the joined call these indices have to be raised by 4, giving 4, 5, 6, 4, 6, 7.
  lBatch.Add(nullptr, SDL_BLENDMODE_BLEND, std::vector<SDL_Vertex>(4), {0, 1, 2, 0, 2, 3});
  lBatch.Add(nullptr, SDL_BLENDMODE_BLEND, {}, {});  // nothing: no call of its own
  lBatch.Flush();
  EXPECT_EQ(lSeen, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(lBatch.Calls(), 1u);
}

}  // namespace
