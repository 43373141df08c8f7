/*
 * SSE2 versions of the resampling kernels, registered as the sse2 table. The horizontal kernel
 * works one target pixel at a time, multiplying paired taps with madd. The vertical one does
 * sixteen channels per step in four 32-bit accumulators; the AVX2 column kernel hands its last
 * 16-channel block to it. The span finder compares the whole row before scanning it in 16-byte
 * blocks.
 */
#include "imaging/kernels/Resampling.h"

#include "imaging/kernels/ResamplingParts.h"

#include <cstring>
#include <emmintrin.h>

namespace kernels::sse2 {

namespace {

// A pixel's three channels at a time, the pairs of taps multiplied and added by madd.
void ResampleRow(const std::uint8_t* padded, const TAxisTaps& columns, int xBegin, int xEnd, std::int16_t* out) {
  // Same rounding and scaling as the plain kernel, so the work words agree with it.
  const TWorkScale scale(columns.bits);
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(kWorkMax);
  const __m128i downCount = _mm_cvtsi32_si128(scale.down), upCount = _mm_cvtsi32_si128(scale.up);
  for (int x = xBegin; x < xEnd; ++x) {
    const std::uint8_t* p = padded + 3 * (columns.first[x] - columns.lowest);
    const std::int32_t* w = columns.pairs + columns.pairBegin[x];
    __m128i sum = _mm_set1_epi32(scale.half);
    // Each pair covers two source pixels, hence p moves 6 bytes per step.
    for (int m = 0, n = columns.pairBegin[x + 1] - columns.pairBegin[x]; m < n; ++m, p += 6) {
      // Bytes b0 g0 r0 b1 g1 r1 as words, paired channel by channel: b0 b1 g0 g1 r0 r1.
      const __m128i words = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
      // Shifting by 6 bytes moves pixel 1's words under pixel 0's, so the interleave pairs each
      // channel of the two taps. The fourth lane pairs spare bytes and only reaches the word
      // stored after the pixel.
      const __m128i pairs = _mm_unpacklo_epi16(words, _mm_srli_si128(words, 6));
      // The broadcast puts the first tap's weight against the even word of every lane, so each
      // 32-bit lane gains w0 * tap0 + w1 * tap1 for one channel.
      sum = _mm_add_epi32(sum, _mm_madd_epi16(pairs, _mm_set1_epi32(w[m])));
    }
    const __m128i scaled = _mm_sll_epi32(_mm_sra_epi32(sum, downCount), upCount);
    // The signed pack saturates to 16 bits before the clamp to 0 .. kWorkMax.
    const __m128i clamped = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(scaled, zero), zero), top);
    // Writes four words. The fourth is pixel x + 1's first channel, overwritten on the next step,
    // or the slack word after the last pixel.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * x), clamped);
  }
}

// Sixteen channels at a time.
void ResampleColumns(const std::int16_t* const* lines, const std::int32_t* w, int pairCount, int bits,
                     std::size_t from, std::size_t count, std::uint8_t* out) {
  const int shift = bits + kWorkBits;
  const std::int32_t half = 1 << (shift - 1);
  const __m128i shiftCount = _mm_cvtsi32_si128(shift);
  // Steps of 16 assume count - from is a multiple of 16.
  for (std::size_t i = from; i < count; i += 16) {
    __m128i s0 = _mm_set1_epi32(half), s1 = s0, s2 = s0, s3 = s0;
    for (int m = 0; m < pairCount; ++m) {
      const auto* a = reinterpret_cast<const __m128i*>(lines[2 * m] + i);
      const auto* b = reinterpret_cast<const __m128i*>(lines[2 * m + 1] + i);
      const __m128i a0 = _mm_loadu_si128(a), a1 = _mm_loadu_si128(a + 1);
      const __m128i b0 = _mm_loadu_si128(b), b1 = _mm_loadu_si128(b + 1);
      const __m128i weights = _mm_set1_epi32(w[m]);
      // Channel k of both lines side by side: a0 b0 a1 b1 ...
      s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(a0, b0), weights));
      // s0 .. s3 hold channels 0-3, 4-7, 8-11 and 12-15 of the block.
      s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(a0, b0), weights));
      s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi16(a1, b1), weights));
      s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi16(a1, b1), weights));
    }
    // The arithmetic shift keeps negative sums negative. packs then packus saturate them to 0 ..
    // 255, the same clamp the plain kernel applies.
    const __m128i first = _mm_packs_epi32(_mm_sra_epi32(s0, shiftCount), _mm_sra_epi32(s1, shiftCount));
    const __m128i second = _mm_packs_epi32(_mm_sra_epi32(s2, shiftCount), _mm_sra_epi32(s3, shiftCount));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(first, second));
  }
}

// Sixteen bytes at a time, after one comparison of the whole row.
std::size_t DifferingSpans(const std::uint8_t* a, const std::uint8_t* b, int width, TPixelSpan* spans) {
  const std::size_t bytes = width > 0 ? 3 * static_cast<std::size_t>(width) : 0;
  TSpanCollector found(spans);
  // An equal row returns before any block is scanned. Count() would be 0 here anyway.
  if (bytes == 0 || std::memcmp(a, b, bytes) == 0) return 0;
  std::size_t at = 0;
  for (; at + 16 <= bytes; at += 16) {
    const auto same = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)))));
    // Differing bytes are the 0 bits of the mask. One span from the lowest to the highest
    // differing byte gives what byte-by-byte adding would. A block touches at most six pixels, all
    // within kJoinedGap, so they would be joined anyway. Example: bits 4 and 10 give bytes 4 ..
    // 10, pixels 1 .. 3.
    found.AddBits(at, ~same & 0xFFFFu);
  }
  // A tail shorter than 16 bytes is compared one byte at a time.
  found.AddBytes(a, b, at, bytes);
  return found.Count();
}

}  // namespace

// This ResampleRow never reads the side-by-side table.
const TResamplingKernels resampling{ResampleRow, ResampleColumns, DifferingSpans, false};

}  // namespace kernels::sse2
