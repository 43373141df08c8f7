// How far two pictures are apart, channel by channel.
#pragma once

#include "platform/Graphics.h"

#include <algorithm>
#include <cstdlib>

// The largest difference of one channel between two pictures of one size
// (1000 for pictures of different sizes).
inline int LargestDifference(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 1000;
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const TColor p = a.Pixel(x, y), q = b.Pixel(x, y);
      largest = std::max({largest, std::abs(GetRValue(p) - GetRValue(q)), std::abs(GetGValue(p) - GetGValue(q)),
                          std::abs(GetBValue(p) - GetBValue(q))});
    }
  return largest;
}
