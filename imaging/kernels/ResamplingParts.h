#pragma once

// Small pieces the Resampling*.cpp files share. Each of those files is built
// for its own instruction set, so the pieces are in an unnamed namespace:
// every file keeps its own copy, and none of them stands in for another's.

#include "imaging/kernels/Resampling.h"

#include <bit>

namespace kernels {
namespace {

// Collects the spans of differing pixels, joining those close together.
class TSpanCollector {
 public:
  explicit TSpanCollector(TPixelSpan* spans) : spans_(spans) {}
  // Adds the pixels holding bytes firstByte .. lastByte (met from left to
  // right), joined with the last span when it is close enough.
  void Add(std::size_t firstByte, std::size_t lastByte) {
    const int first = static_cast<int>(firstByte / 3), last = static_cast<int>(lastByte / 3);
    if (count_ > 0 && first - spans_[count_ - 1].second <= kJoinedGap) {
      if (last > spans_[count_ - 1].second) spans_[count_ - 1].second = last;
    } else {
      spans_[count_++] = TPixelSpan{first, last};
    }
  }
  // Adds the bytes at + i of a block whose bit i of differ is set (none when 0).
  void AddBits(std::size_t at, std::uint32_t differ) {
    if (differ != 0)
      Add(at + static_cast<std::size_t>(std::countr_zero(differ)), at + static_cast<std::size_t>(std::bit_width(differ)) - 1);
  }
  // The bytes from at to bytes, one at a time.
  void AddBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t bytes) {
    for (; at < bytes; ++at)
      if (a[at] != b[at]) Add(at, at);
  }
  std::size_t Count() const { return count_; }

 private:
  TPixelSpan* spans_;
  std::size_t count_ = 0;
};

// From the weights' fraction bits to the work's, rounding to nearest (a
// filter weighted with fewer bits than the work has is shifted up).
struct TWorkScale {
  explicit TWorkScale(int bits)
      : down(bits > kWorkBits ? bits - kWorkBits : 0), up(kWorkBits > bits ? kWorkBits - bits : 0),
        half(down > 0 ? 1 << (down - 1) : 0) {}
  int down, up;
  std::int32_t half;
};

}  // namespace
}  // namespace kernels
