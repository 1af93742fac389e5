#pragma once

#include <optional>
#include <vector>

namespace platform {

// A rectangle of a page, in whole pixels from its top left.
struct PackedRect {
  int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
  bool operator==(const PackedRect&) const = default;
};

// Places rectangles on a page of a fixed size in shelves: rows, each as high as the rectangle that
// opened it, filled from the left. A rectangle goes on the lowest shelf that holds it without
// wasting more than a third of the shelf's height, else on a new shelf, else on any shelf that
// holds it. A freed place is used again (neighbouring free places join up; the last shelves are
// given back once empty), so that pictures that come and go do not use the page up.
class ShelfPacker {
public:
  ShelfPacker(int aWidth, int aHeight);

  // Where a rectangle of aWidth × aHeight goes; nothing when the page has no room for it.
  std::optional<PackedRect> Place(int aWidth, int aHeight);
  // Gives back a place that Place returned.
  void Free(const PackedRect& aPlace);
  // The page made larger (never smaller), every place kept where it is.
  void Grow(int aWidth, int aHeight);
  bool Empty() const { return mUsed == 0; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

private:
  struct Slot {
    int mX = 0, mWidth = 0;
    bool mUsed = false;
  };
  struct Shelf {
    int mY = 0, mHeight = 0;
    std::vector<Slot> mSlots;  // left to right, covering the page's width
  };
  std::optional<PackedRect> PlaceOn(Shelf& aShelf, int aWidth, int aHeight);

  int mWidth;
  int mHeight;
  std::vector<Shelf> mShelves;  // top to bottom
  int mUsed = 0;                // places given and not freed
};

}  // namespace platform
