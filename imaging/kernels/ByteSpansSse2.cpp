#include "imaging/kernels/ByteSpans.h"

#include <emmintrin.h>

namespace kernels::sse2 {

namespace {

// Bits 0, 3, 6 ... 45: one for each of 16 pixels of 3 bytes.
constexpr std::uint64_t kPixelBits = 0x249249249249ull;

// Of the 16 pixels at a and the 16 at b: bit 3k is set when pixel k is the
// same in both. Reads 48 bytes at each.
std::uint64_t SamePixels16(const std::uint8_t* a, const std::uint8_t* b) {
  const auto part = [&](int at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))};
  };
  const std::uint64_t same = part(0) | part(16) << 16 | part(32) << 32;
  return same & (same >> 1) & (same >> 2) & kPixelBits;
}

// The pixel of the lowest bit of a SamePixels16 mask.
std::size_t PixelOfBit(std::uint64_t bits) { return static_cast<std::size_t>(std::countr_zero(bits)) / 3; }

// Indices moved by this few entries of a remapping are replaced sixteen at
// a time; more go through the table one by one.
constexpr std::size_t kMovedReplacedTogether = 4;

}  // namespace

// Sixteen places are tested at a time: the encoder then pays for each
// string's start only a comparison with the place found.
std::int64_t NextLongRun(const std::uint8_t* pixels, std::int64_t from, std::int64_t count, std::uint8_t mask) {
  static_assert(kLongRun == 5);
  std::int64_t i = from;
  const __m128i masked = _mm_set1_epi8(static_cast<char>(mask));
  const auto at = [&](std::int64_t k) {
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + k)), masked);
  };
  for (; i + 16 + kLongRun - 1 <= count; i += 16) {
    const __m128i p0 = at(i), p1 = at(i + 1), p2 = at(i + 2), p3 = at(i + 3), p4 = at(i + 4);
    const __m128i equal = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(p0, p1), _mm_cmpeq_epi8(p1, p2)),
                                        _mm_and_si128(_mm_cmpeq_epi8(p2, p3), _mm_cmpeq_epi8(p3, p4)));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(equal));
    if (found != 0) return i + std::countr_zero(found);
  }
  return plain::NextLongRun(pixels, i, count, mask);
}

std::size_t FirstDifferentPixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const std::uint64_t differ = ~SamePixels16(a + 3 * i, b + 3 * i) & kPixelBits;
    if (differ != 0) return i + PixelOfBit(differ);
  }
  return i + plain::FirstDifferentPixel(a + 3 * i, b + 3 * i, n - i);
}

std::size_t FirstSamePixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const std::uint64_t same = SamePixels16(a + 3 * i, b + 3 * i);
    if (same != 0) return i + PixelOfBit(same);
  }
  return i + plain::FirstSamePixel(a + 3 * i, b + 3 * i, n - i);
}

std::size_t DifferentPixels(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::int32_t* places) {
  std::size_t found = 0, i = 0;
  for (; i + 16 <= n; i += 16)
    for (std::uint64_t differ = ~SamePixels16(a + 3 * i, b + 3 * i) & kPixelBits; differ != 0; differ &= differ - 1)
      places[found++] = static_cast<std::int32_t>(i + PixelOfBit(differ));
  for (; i < n; ++i)
    if (a[3 * i] != b[3 * i] || a[3 * i + 1] != b[3 * i + 1] || a[3 * i + 2] != b[3 * i + 2])
      places[found++] = static_cast<std::int32_t>(i);
  return found;
}

// Sixteen bytes at a time, each moved one blended in where it is found.
void RemapBytes(const std::uint8_t* in, std::size_t n, const std::uint8_t* table, const std::uint8_t* moved,
                std::size_t movedCount, std::uint8_t* out) {
  std::size_t x = 0;
  if (movedCount <= kMovedReplacedTogether) {
    for (; x + 16 <= n; x += 16) {
      const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      __m128i remapped = indices;
      for (std::size_t k = 0; k < movedCount; ++k) {
        const std::uint8_t from = moved[k];
        const __m128i hit = _mm_cmpeq_epi8(indices, _mm_set1_epi8(static_cast<char>(from)));
        const __m128i to = _mm_set1_epi8(static_cast<char>(table[from]));
        remapped = _mm_or_si128(_mm_andnot_si128(hit, remapped), _mm_and_si128(hit, to));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), remapped);
    }
  }
  for (; x < n; ++x) out[x] = table[in[x]];
}

}  // namespace kernels::sse2
