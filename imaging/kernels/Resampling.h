#pragma once

#include "imaging/kernels/KernelLevel.h"

#include <cstddef>
#include <cstdint>

// Kernels of the two resampling passes and of finding where two rows of
// 3-byte pixels differ. Weights come in pairs of 16-bit words, one 32-bit
// int per pair (low word for the first tap).
namespace kernels {

// The work image between the passes keeps this many fraction bits per
// channel (in 16-bit words, clamped to 0 .. 255 like a byte).
constexpr int kWorkBits = 7;
constexpr std::int16_t kWorkMax = 255 << kWorkBits;

// Two changes this close together (in pixels) make one span.
constexpr int kJoinedGap = 16;

// The weights of an axis as the horizontal pass reads them.
struct TAxisTaps {
  int bits = 0;                                  // fraction bits of the weights
  const std::int64_t* first = nullptr;           // per position, its first source pixel (unfolded)
  std::int64_t lowest = 0;                       // the source pixel at the padded row's start
  const std::int32_t* pairBegin = nullptr;       // per position, its first pair (one more than positions)
  const std::int32_t* pairs = nullptr;
  // Positions i and i + 1 side by side (see the resampler), or null.
  const std::int32_t* sideBySideBegin = nullptr;
  const std::int32_t* sideBySide = nullptr;
};

// Pixels first .. second, inclusive.
struct TPixelSpan {
  int first = 0, second = 0;
};

// The most spans DifferingSpans gives for rows of width pixels.
constexpr std::size_t MostDifferingSpans(int width) {
  return width <= 0 ? 0 : static_cast<std::size_t>(width) / (kJoinedGap + 1) + 1;
}

struct TResamplingKernels {
  // One row of the horizontal pass, target columns xBegin .. xEnd - 1 from
  // the padded source row: out (the whole work row) receives their pixels of
  // three work words, and one word of slack after them.
  void (*ResampleRow)(const std::uint8_t* padded, const TAxisTaps& columns, int xBegin, int xEnd, std::int16_t* out);
  // One target row from the work rows of its window (2 * pairCount lines),
  // channels from .. count - 1 (count a multiple of 16; the lines and out
  // have that many).
  void (*ResampleColumns)(const std::int16_t* const* lines, const std::int32_t* w, int pairCount, int bits,
                          std::size_t from, std::size_t count, std::uint8_t* out);
  // The spans of pixels in which two rows of width 3-byte pixels differ, in
  // order, changes closer than kJoinedGap joined, into spans (room for
  // MostDifferingSpans(width)); returns how many.
  std::size_t (*DifferingSpans)(const std::uint8_t* a, const std::uint8_t* b, int width, TPixelSpan* spans);
  // Whether ResampleRow is faster with the side-by-side table.
  bool readsSideBySide;
};

// The resampling kernels of a level (those it has none of its own of from
// the level below).
const TResamplingKernels& ResamplingKernels(TKernelLevel level);
inline const TResamplingKernels& ResamplingKernels() { return ResamplingKernels(ActiveKernelLevel()); }

namespace plain {
extern const TResamplingKernels resampling;
}
namespace sse2 {
extern const TResamplingKernels resampling;
}
namespace avx2 {
extern const TResamplingKernels resampling;
}

}  // namespace kernels
