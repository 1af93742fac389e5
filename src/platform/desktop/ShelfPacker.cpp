/*
 * Keeps each shelf as a row of slots that cover the page's width without gaps. Place splits a free
 * slot in two, and Free joins a freed slot with its free neighbours, so two free slots do not stay
 * side by side. Shelves follow one another from the top without gaps, which is why just the empty
 * ones at the end can be given back.
 */
#include "platform/desktop/ShelfPacker.h"

#include <algorithm>

namespace platform {

ShelfPacker::ShelfPacker(int aWidth, int aHeight) : mWidth(aWidth), mHeight(aHeight) {}

std::optional<PackedRect> ShelfPacker::PlaceOn(Shelf& aShelf, int aWidth, int aHeight) {
  if (aShelf.mHeight < aHeight) return std::nullopt;
  for (std::size_t lIndex = 0; lIndex < aShelf.mSlots.size(); ++lIndex) {
    Slot& lSlot = aShelf.mSlots[lIndex];
    if (lSlot.mUsed || lSlot.mWidth < aWidth) continue;
    const PackedRect lPlace{lSlot.mX, aShelf.mY, aWidth, aHeight};
    if (lSlot.mWidth > aWidth) {
      // A free slot of 100 at x 0 that takes a width of 30 becomes a used slot 0..30 and a free
      // one of 70 at x 30. The old slot is changed before the insert, which may move the slots and
      // leave lSlot dangling.
      const Slot lRest{lSlot.mX + aWidth, lSlot.mWidth - aWidth, false};
      lSlot.mWidth = aWidth;
      lSlot.mUsed = true;
      aShelf.mSlots.insert(aShelf.mSlots.begin() + static_cast<std::ptrdiff_t>(lIndex) + 1, lRest);
    } else {
      lSlot.mUsed = true;
    }
    ++mUsed;
    return lPlace;
  }
  return std::nullopt;
}

std::optional<PackedRect> ShelfPacker::Place(int aWidth, int aHeight) {
  if (aWidth <= 0 || aHeight <= 0 || aWidth > mWidth || aHeight > mHeight) return std::nullopt;
  for (Shelf& lShelf : mShelves) {
    // A rectangle 20 high still takes a shelf of 30 (60 against 60) but passes over one of 31 (62
    // against 60).
    if (lShelf.mHeight * 2 > aHeight * 3) continue;  // a third or more of the shelf would stay empty
    if (auto lPlace = PlaceOn(lShelf, aWidth, aHeight)) return lPlace;
  }
  const int lTop = mShelves.empty() ? 0 : mShelves.back().mY + mShelves.back().mHeight;
  if (lTop + aHeight <= mHeight) {
    mShelves.push_back(Shelf{lTop, aHeight, {Slot{0, mWidth, false}}});
    return PlaceOn(mShelves.back(), aWidth, aHeight);
  }
  // No height is left for a new shelf, so the shelves passed over as too high get their turn.
  for (Shelf& lShelf : mShelves) {
    if (auto lPlace = PlaceOn(lShelf, aWidth, aHeight)) return lPlace;
  }
  return std::nullopt;
}

void ShelfPacker::Grow(int aWidth, int aHeight) {
  if (aWidth > mWidth) {
    for (Shelf& lShelf : mShelves) {
      // A free last slot is widened instead of followed by a second free one, which would split
      // the room for a wide rectangle.
      if (!lShelf.mSlots.back().mUsed) {
        lShelf.mSlots.back().mWidth += aWidth - mWidth;
      } else {
        lShelf.mSlots.push_back(Slot{mWidth, aWidth - mWidth, false});
      }
    }
    mWidth = aWidth;
  }
  mHeight = std::max(mHeight, aHeight);
}

void ShelfPacker::Free(const PackedRect& aPlace) {
  for (Shelf& lShelf : mShelves) {
    // Shelves have a height above zero, so no two share a top: mY finds the shelf and mX the slot
    // on it.
    if (lShelf.mY != aPlace.mY) continue;
    auto& lSlots = lShelf.mSlots;
    for (std::size_t lIndex = 0; lIndex < lSlots.size(); ++lIndex) {
      if (lSlots[lIndex].mX != aPlace.mX || !lSlots[lIndex].mUsed) continue;
      lSlots[lIndex].mUsed = false;
      --mUsed;
      // The right neighbour is joined first: erasing it leaves lIndex valid for the join to the
      // left.
      if (lIndex + 1 < lSlots.size() && !lSlots[lIndex + 1].mUsed) {
        lSlots[lIndex].mWidth += lSlots[lIndex + 1].mWidth;
        lSlots.erase(lSlots.begin() + static_cast<std::ptrdiff_t>(lIndex) + 1);
      }
      if (lIndex > 0 && !lSlots[lIndex - 1].mUsed) {
        lSlots[lIndex - 1].mWidth += lSlots[lIndex].mWidth;
        lSlots.erase(lSlots.begin() + static_cast<std::ptrdiff_t>(lIndex));
      }
      break;
    }
    break;
  }
  while (!mShelves.empty() && mShelves.back().mSlots.size() == 1 && !mShelves.back().mSlots.front().mUsed) mShelves.pop_back();
}

}  // namespace platform
