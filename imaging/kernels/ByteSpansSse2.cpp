#include "imaging/kernels/ByteSpans.h"

#include <emmintrin.h>

namespace kernels::sse2 {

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

}  // namespace kernels::sse2
