#include "imaging/kernels/Resampling.h"

#include "imaging/kernels/ResamplingParts.h"

#include <immintrin.h>

// Processors with 256-bit vectors: the same integers added as the SSE2
// kernels add them, so the same bytes. No standard-library templates here:
// an instance built for AVX2 could stand in for the one other files use.
namespace kernels::avx2 {

namespace {

// The pair of weights at w in all four 32-bit lanes, straight from memory
// (a broadcast load keeps the shuffle unit free for the pixels).
inline __m128i BroadcastPair(const std::int32_t* w) {
  return _mm_castps_si128(_mm_broadcast_ss(reinterpret_cast<const float*>(w)));
}

// Bytes of four pixels p0 .. p3 as the words of two pairs of taps, channel
// by channel: b0 b1 g0 g1 r0 r1 for the first two, b2 b3 g2 g3 r2 r3 for the
// last two (the fourth 32-bit lane stays zero).
inline __m128i FirstTwoTaps(__m128i bytes) {
  return _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1));
}
inline __m128i LastTwoTaps(__m128i bytes) {
  return _mm_shuffle_epi8(bytes, _mm_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1));
}
inline __m256i FirstTwoTaps(__m256i bytes) {
  return _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, 0, -1,
                                                     3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1));
}
inline __m256i LastTwoTaps(__m256i bytes) {
  return _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1, 6,
                                                     -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1));
}

// Four taps at a time (one 16-byte load holds them, read
// 4 bytes past them as the rows' slack allows) and, where the axis has its
// side-by-side table, two target pixels at a time in the two 128-bit halves.
void ResampleRow(const std::uint8_t* padded, const TAxisTaps& columns, int xBegin, int xEnd, std::int16_t* out) {
  const TWorkScale scale(columns.bits);
  const int down = scale.down, up = scale.up;
  const std::int32_t half = scale.half;
  const __m128i downCount = _mm_cvtsi32_si128(down), upCount = _mm_cvtsi32_si128(up);
  // Held apart from columns: the stores below may alias anything, so its members would be read again per pixel.
  const std::int64_t* first = columns.first;
  const std::int64_t lowest = columns.lowest;
  int x = xBegin;
  if (columns.sideBySide != nullptr) {
    const std::int32_t* begin = columns.sideBySideBegin;
    const auto* table = reinterpret_cast<const __m256i*>(columns.sideBySide);
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(kWorkMax), start = _mm256_set1_epi32(half);
    for (; x + 1 < xEnd; x += 2) {
      const std::uint8_t* p = padded + 3 * (first[x] - lowest);
      const std::uint8_t* q = padded + 3 * (first[x + 1] - lowest);
      const __m256i* w = table + begin[x];
      const __m256i* const end = table + begin[x + 1];
      __m256i sum = start, other = zero;
      for (; w + 2 <= end; w += 2, p += 12, q += 12) {
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), 1);
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(FirstTwoTaps(bytes), _mm256_loadu_si256(w)));
        other = _mm256_add_epi32(other, _mm256_madd_epi16(LastTwoTaps(bytes), _mm256_loadu_si256(w + 1)));
      }
      if (w < end) {
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), 1);
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(FirstTwoTaps(bytes), _mm256_loadu_si256(w)));
      }
      sum = _mm256_add_epi32(sum, other);
      const __m256i scaled = _mm256_sll_epi32(_mm256_sra_epi32(sum, downCount), upCount);
      const __m256i clamped = _mm256_min_epi16(_mm256_max_epi16(_mm256_packs_epi32(scaled, zero), zero), top);
      // Pixel x first: its fourth word is the first channel of x + 1, stored next.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * x), _mm256_castsi256_si128(clamped));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * x + 3), _mm256_extracti128_si256(clamped, 1));
    }
  }
  const std::int32_t* pairBegin = columns.pairBegin;
  const std::int32_t* pairs = columns.pairs;
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(kWorkMax), start = _mm_set1_epi32(half);
  for (; x < xEnd; ++x) {
    const std::uint8_t* p = padded + 3 * (first[x] - lowest);
    const std::int32_t* w = pairs + pairBegin[x];
    const std::int32_t* const end = pairs + pairBegin[x + 1];
    __m128i sum = start, other = zero;
    for (; w + 2 <= end; w += 2, p += 12) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(FirstTwoTaps(bytes), BroadcastPair(w)));
      other = _mm_add_epi32(other, _mm_madd_epi16(LastTwoTaps(bytes), BroadcastPair(w + 1)));
    }
    if (w < end) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(FirstTwoTaps(bytes), BroadcastPair(w)));
    }
    sum = _mm_add_epi32(sum, other);
    const __m128i scaled = _mm_sll_epi32(_mm_sra_epi32(sum, downCount), upCount);
    const __m128i clamped = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(scaled, zero), zero), top);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * x), clamped);
  }
}

// 32 channels at a time; a last block of 16 goes to the SSE2 kernel.
void ResampleColumns(const std::int16_t* const* lines, const std::int32_t* w, int pairCount, int bits,
                     std::size_t from, std::size_t count, std::uint8_t* out) {
  const int shift = bits + kWorkBits;
  const __m128i shiftCount = _mm_cvtsi32_si128(shift);
  std::size_t i = from;
  for (; i + 32 <= count; i += 32) {
    __m256i s0 = _mm256_set1_epi32(1 << (shift - 1)), s1 = s0, s2 = s0, s3 = s0;
    for (int m = 0; m < pairCount; ++m) {
      const auto* a = reinterpret_cast<const __m256i*>(lines[2 * m] + i);
      const auto* b = reinterpret_cast<const __m256i*>(lines[2 * m + 1] + i);
      const __m256i a0 = _mm256_loadu_si256(a), a1 = _mm256_loadu_si256(a + 1);
      const __m256i b0 = _mm256_loadu_si256(b), b1 = _mm256_loadu_si256(b + 1);
      const __m256i weights = _mm256_set1_epi32(w[m]);
      // Within each 128-bit half, channel k of both lines side by side.
      s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi16(a0, b0), weights));
      s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi16(a0, b0), weights));
      s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi16(a1, b1), weights));
      s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi16(a1, b1), weights));
    }
    // Packing within the halves puts channels 0-7 16-23 8-15 24-31 in order of 8-byte quarters.
    const __m256i first = _mm256_packs_epi32(_mm256_sra_epi32(s0, shiftCount), _mm256_sra_epi32(s1, shiftCount));
    const __m256i second = _mm256_packs_epi32(_mm256_sra_epi32(s2, shiftCount), _mm256_sra_epi32(s3, shiftCount));
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
  }
  if (i < count) sse2::resampling.ResampleColumns(lines, w, pairCount, bits, i, count, out);
}

// Byte k of the result is all ones where a[k] equals b[k], for 32 bytes.
inline __m256i SameBytes(const std::uint8_t* a, const std::uint8_t* b) {
  return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
}

// 64 bytes at a time while they are equal, 32 at a time where they are not.
std::size_t DifferingSpans(const std::uint8_t* a, const std::uint8_t* b, int width, TPixelSpan* spans) {
  const std::size_t bytes = width > 0 ? 3 * static_cast<std::size_t>(width) : 0;
  TSpanCollector found(spans);
  std::size_t at = 0;
  for (; at + 64 <= bytes; at += 64) {
    const __m256i low = SameBytes(a + at, b + at), high = SameBytes(a + at + 32, b + at + 32);
    if (static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(low, high))) == 0xFFFFFFFFu) continue;
    found.AddBits(at, ~static_cast<std::uint32_t>(_mm256_movemask_epi8(low)));
    found.AddBits(at + 32, ~static_cast<std::uint32_t>(_mm256_movemask_epi8(high)));
  }
  for (; at + 32 <= bytes; at += 32)
    found.AddBits(at, ~static_cast<std::uint32_t>(_mm256_movemask_epi8(SameBytes(a + at, b + at))));
  found.AddBytes(a, b, at, bytes);
  return found.Count();
}

}  // namespace

const TResamplingKernels resampling{ResampleRow, ResampleColumns, DifferingSpans, true};

}  // namespace kernels::avx2
