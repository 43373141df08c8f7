#pragma once

#include "imaging/kernels/KernelLevel.h"

#include <bit>
#include <cstdint>
#include <cstring>

// Kernels over spans of bytes: where two spans first and last differ, how
// long a byte repeats, where a run of equal bytes begins, bytes replaced
// through a table; and over spans of 24-bit pixels (3 bytes each): where two
// first differ or are first the same, which differ.
namespace kernels {

// Runs of at least this many equal pixels count as long (the GIF encoder
// codes them along the table's strings of the run).
constexpr std::int64_t kLongRun = 5;

struct TByteSpanKernels {
  // The first byte in which the n bytes at a and b differ; n when none does.
  std::size_t (*FirstDifferentByte)(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
  // The last byte in which they differ; n when none does.
  std::size_t (*LastDifferentByte)(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
  // Where the first kLongRun pixels equal modulo mask begin, at or after
  // from and ending at count at the latest; count when none do.
  std::int64_t (*NextLongRun)(const std::uint8_t* pixels, std::int64_t from, std::int64_t count, std::uint8_t mask);
  // The first of the n pixels at a and b that differs; n when none does.
  std::size_t (*FirstDifferentPixel)(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
  // The first of the n pixels at a and b that is the same in both; n when none is.
  std::size_t (*FirstSamePixel)(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
  // The places of the n pixels at a and b that differ, in order, into places;
  // returns how many there are.
  std::size_t (*DifferentPixels)(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::int32_t* places);
  // The n bytes at in through table into out, when the table leaves every
  // byte but the movedCount ones listed in moved as it is.
  void (*RemapBytes)(const std::uint8_t* in, std::size_t n, const std::uint8_t* table, const std::uint8_t* moved,
                     std::size_t movedCount, std::uint8_t* out);
};

// The byte-span kernels of a level (those it has none of its own of from the
// level below).
const TByteSpanKernels& ByteSpanKernels(TKernelLevel level);

inline std::size_t FirstDifferentByte(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  return ByteSpanKernels(ActiveKernelLevel()).FirstDifferentByte(a, b, n);
}
inline std::size_t LastDifferentByte(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  return ByteSpanKernels(ActiveKernelLevel()).LastDifferentByte(a, b, n);
}
inline std::int64_t NextLongRun(const std::uint8_t* pixels, std::int64_t from, std::int64_t count, std::uint8_t mask) {
  return ByteSpanKernels(ActiveKernelLevel()).NextLongRun(pixels, from, count, mask);
}
inline std::size_t FirstDifferentPixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  return ByteSpanKernels(ActiveKernelLevel()).FirstDifferentPixel(a, b, n);
}
inline std::size_t FirstSamePixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  return ByteSpanKernels(ActiveKernelLevel()).FirstSamePixel(a, b, n);
}
inline std::size_t DifferentPixels(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::int32_t* places) {
  return ByteSpanKernels(ActiveKernelLevel()).DifferentPixels(a, b, n, places);
}
inline void RemapBytes(const std::uint8_t* in, std::size_t n, const std::uint8_t* table, const std::uint8_t* moved,
                       std::size_t movedCount, std::uint8_t* out) {
  ByteSpanKernels(ActiveKernelLevel()).RemapBytes(in, n, table, moved, movedCount, out);
}

// Whether the kLongRun pixels from i on (below count) are equal modulo mask.
inline bool LongRunAt(const std::uint8_t* pixels, std::int64_t i, std::int64_t count, std::uint8_t mask) {
  if (count - i < kLongRun) return false;
  for (std::int64_t k = 1; k < kLongRun; ++k)
    if (((pixels[i + k] ^ pixels[i]) & mask) != 0) return false;
  return true;
}

// How many of the first limit pixels equal value modulo mask, eight at a
// time. Plain only, inline: the runs it measures are mostly short, and a
// call costs more than wider vectors gain.
inline std::int64_t RunLength(const std::uint8_t* pixels, std::int64_t limit, std::uint8_t value, std::uint8_t mask) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
  const std::uint64_t wanted = kEveryByte * value, masked = kEveryByte * mask;
  std::int64_t n = 0;
  for (; n + 8 <= limit; n += 8) {
    std::uint64_t word;
    std::memcpy(&word, pixels + n, 8);
    const std::uint64_t differing = (word & masked) ^ wanted;
    if (differing != 0) return n + std::countr_zero(differing) / 8;
  }
  while (n < limit && (pixels[n] & mask) == value) ++n;
  return n;
}

namespace plain {
std::size_t FirstDifferentByte(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
std::size_t LastDifferentByte(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
std::int64_t NextLongRun(const std::uint8_t* pixels, std::int64_t from, std::int64_t count, std::uint8_t mask);
std::size_t FirstDifferentPixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
std::size_t FirstSamePixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
std::size_t DifferentPixels(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::int32_t* places);
void RemapBytes(const std::uint8_t* in, std::size_t n, const std::uint8_t* table, const std::uint8_t* moved,
                std::size_t movedCount, std::uint8_t* out);
}  // namespace plain

namespace sse2 {
std::int64_t NextLongRun(const std::uint8_t* pixels, std::int64_t from, std::int64_t count, std::uint8_t mask);
std::size_t FirstDifferentPixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
std::size_t FirstSamePixel(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
std::size_t DifferentPixels(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::int32_t* places);
void RemapBytes(const std::uint8_t* in, std::size_t n, const std::uint8_t* table, const std::uint8_t* moved,
                std::size_t movedCount, std::uint8_t* out);
}  // namespace sse2

}  // namespace kernels
