// Comparison of runs of 24-bit pixels sixteen at a time, shared by the
// packed held frames and the frame colour mapper (private to imaging/).
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bits 0, 3, 6 ... 45: one for each of 16 pixels of 3 bytes.
inline constexpr std::uint64_t kPixelBits = 0x249249249249ull;

// Of the 16 pixels (3 bytes each) at a and the 16 at b: bit 3k is set when
// pixel k is the same in both. Reads 48 bytes at each.
inline std::uint64_t SamePixels16(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t same = 0;
#if defined(__SSE2__)
  const auto part = [&](int at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))};
  };
  same = part(0) | part(16) << 16 | part(32) << 32;
#else
  for (int i = 0; i < 48; ++i)
    if (a[i] == b[i]) same |= std::uint64_t{1} << i;
#endif
  return same & (same >> 1) & (same >> 2) & kPixelBits;
}

// The pixel of the lowest bit of a SamePixels16 mask.
inline int PixelOfBit(std::uint64_t bits) { return std::countr_zero(bits) / 3; }
