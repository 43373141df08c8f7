/*
 * Plain versions of the byte-span and pixel-span kernels, and the table that hands each kernel
 * level its set. The header's inline wrappers look the level up on every call. Several SSE2
 * versions finish their tails by calling these plain ones.
 */
#include "imaging/kernels/ByteSpans.h"

namespace kernels {

namespace plain {

std::size_t FirstDifferentByte(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = 0;
  // Compares eight bytes as one word per step; for n = 10 the words cover bytes 0 to 7, and the
  // byte loop below takes 8 and 9.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    // The lowest byte of a little-endian word is the first.
    if (x != y) return i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return i;
  return n;
}

std::size_t LastDifferentByte(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = n;
  for (; i >= 8; i -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i - 8, 8);
    std::memcpy(&y, b + i - 8, 8);
    // The top set bit of x ^ y marks the last differing byte: a difference only in the word's top
    // byte gives a bit from 56 to 63, that is byte 7, so i - 1.
    if (x != y) return i - 8 + static_cast<std::size_t>(63 - std::countl_zero(x ^ y)) / 8;
  }
  for (; i > 0; --i)
    if (a[i - 1] != b[i - 1]) return i - 1;
  // Returns n, not 0, when nothing differs, as FirstDifferentByte does.
  return n;
}

std::int64_t NextLongRun(const std::uint8_t* pixels, std::int64_t from, std::int64_t count, std::uint8_t mask) {
  // The bound keeps a run from reaching past count.
  for (std::int64_t i = from; i + kLongRun <= count; ++i)
    if (LongRunAt(pixels, i, count, mask)) return i;
  return count;
}

// A pixel differs where its first differing byte is.
std::size_t FirstDifferentPixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  return FirstDifferentByte(a, b, 3 * n) / 3;
}

std::size_t FirstSamePixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i, a += 3, b += 3)
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) return i;
  return n;
}

std::size_t DifferentPixels(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::int32_t* places) {
  std::size_t found = 0;
  // Each search starts just past the last difference found; places needs room for n entries when
  // every pixel differs.
  for (std::size_t i = FirstDifferentPixel(a, b, n); i < n; i += 1 + FirstDifferentPixel(a + 3 * (i + 1), b + 3 * (i + 1), n - i - 1))
    places[found++] = static_cast<std::int32_t>(i);
  return found;
}

void RemapBytes(const std::uint8_t* in, std::size_t n, const std::uint8_t* table, const std::uint8_t*, std::size_t,
                std::uint8_t* out) {
  // The moved list is ignored: every byte goes through the table, which gives the same bytes.
  for (std::size_t x = 0; x < n; ++x) out[x] = table[in[x]];
}

}  // namespace plain

const TByteSpanKernels& ByteSpanKernels(TKernelLevel level) {
  static constexpr TByteSpanKernels kPlain{plain::FirstDifferentByte,  plain::LastDifferentByte, plain::NextLongRun,
                                           plain::FirstDifferentPixel, plain::FirstSamePixel,    plain::DifferentPixels,
                                           plain::RemapBytes};
#if defined(GC_KERNELS_PLAIN_ONLY)
  (void)level;
  return kPlain;
#else
  static constexpr TByteSpanKernels kSse2{plain::FirstDifferentByte, plain::LastDifferentByte, sse2::NextLongRun,
                                          sse2::FirstDifferentPixel,  sse2::FirstSamePixel,     sse2::DifferentPixels,
                                          sse2::RemapBytes};
  // Avx2 and Avx512 get the SSE2 set, since this family has no wider versions.
  return level == TKernelLevel::Plain ? kPlain : kSse2;
#endif
}

}  // namespace kernels
