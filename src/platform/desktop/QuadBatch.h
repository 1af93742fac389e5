#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

// Triangles that follow one another in draw order with the same texture (or none) and the same
// blend mode, handed on together as one geometry call. A GPU renderer pays for each call (its
// state is set and checked again), so a frame costs one call for each change of texture or
// blending instead of one a quad; the order, and so the picture, stays as it was.
class QuadBatch {
public:
  // One geometry call: the texture (null: plain colours), its blending, the vertices and the
  // triangles (three indices each) over them.
  using Sink = std::function<void(SDL_Texture* aTexture, SDL_BlendMode aBlend, const std::vector<SDL_Vertex>& aVertices,
                                  const std::vector<int>& aIndices)>;

  explicit QuadBatch(Sink aSink);

  // A quad from its four corners in turn around it (two triangles: 0 1 2, 0 2 3).
  void AddQuad(SDL_Texture* aTexture, SDL_BlendMode aBlend, const SDL_Vertex (&aCorners)[4]);
  // Triangles over aVertices (aIndices into them, three a triangle).
  void Add(SDL_Texture* aTexture, SDL_BlendMode aBlend, const std::vector<SDL_Vertex>& aVertices, const std::vector<int>& aIndices);
  // Hands on what is held; drawing that does not go through the batch (and the end of a frame)
  // comes after this.
  void Flush();
  // Geometry calls handed on since the last ResetCount.
  std::size_t Calls() const { return mCalls; }
  void ResetCount() { mCalls = 0; }

private:
  void Use(SDL_Texture* aTexture, SDL_BlendMode aBlend);

  Sink mSink;
  SDL_Texture* mTexture = nullptr;
  SDL_BlendMode mBlend = SDL_BLENDMODE_NONE;
  std::vector<SDL_Vertex> mVertices;
  std::vector<int> mIndices;
  std::size_t mCalls = 0;
};

}  // namespace platform
