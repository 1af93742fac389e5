#pragma once

#include "platform/core/Math.h"

namespace platform {

// An axis-aligned rectangle given by its lower-left corner and its size. Contains() holds for the
// lower and left edges and not for the upper and right ones, so that rectangles laid edge to edge
// never both contain a point.
struct Rect {
  float mX = 0.0f;
  float mY = 0.0f;
  float mWidth = 0.0f;
  float mHeight = 0.0f;

  float XMin() const { return mX; }
  float YMin() const { return mY; }
  float XMax() const { return mX + mWidth; }
  float YMax() const { return mY + mHeight; }
  float Width() const { return mWidth; }
  float Height() const { return mHeight; }
  Vector2 Min() const { return {mX, mY}; }
  Vector2 Max() const { return {mX + mWidth, mY + mHeight}; }
  Vector2 Size() const { return {mWidth, mHeight}; }
  Vector2 Center() const { return {mX + mWidth * 0.5f, mY + mHeight * 0.5f}; }
  bool Contains(Vector2 aPoint) const {
    return aPoint.x >= XMin() && aPoint.x < XMax() && aPoint.y >= YMin() && aPoint.y < YMax();
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
