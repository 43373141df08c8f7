/*
 * Portable scalar versions of the three resampling kernels, gathered into the plain table, and the
 * dispatch that picks a level's table.
 */
#include "imaging/kernels/Resampling.h"

#include "imaging/kernels/ResamplingParts.h"

#include <algorithm>
#include <cstring>

namespace kernels {

namespace {

// Each target pixel starts from the rounding half and adds two source pixels per 32-bit weight
// pair, then shifts to kWorkBits fraction bits. With bits 14, down is 7 and half is 64. A grey 200
// under weights summing to 16384 gives (3276800 + 64) >> 7 = 25600, that is 200 << 7.
void ResampleRow(const std::uint8_t* padded, const TAxisTaps& columns, int xBegin, int xEnd, std::int16_t* out) {
  const TWorkScale scale(columns.bits);
  for (int x = xBegin; x < xEnd; ++x) {
    // first is absolute, so subtracting lowest turns it into an offset within the padded row.
    const std::uint8_t* p = padded + 3 * (columns.first[x] - columns.lowest);
    const std::int32_t* w = columns.pairs + columns.pairBegin[x];
    std::int32_t sum[3] = {scale.half, scale.half, scale.half};
    for (int m = 0, n = columns.pairBegin[x + 1] - columns.pairBegin[x]; m < n; ++m, p += 6) {
      const std::int32_t w0 = static_cast<std::int16_t>(w[m] & 0xFFFF), w1 = static_cast<std::int16_t>(w[m] >> 16);
      for (int c = 0; c < 3; ++c) sum[c] += w0 * p[c] + w1 * p[3 + c];
    }
    for (int c = 0; c < 3; ++c)
      out[3 * x + c] =
          static_cast<std::int16_t>(std::clamp<std::int32_t>((sum[c] >> scale.down) * (1 << scale.up), 0, kWorkMax));
  }
}

// The shift of bits + kWorkBits removes both the weights' and the work's fraction bits. With bits
// 14 it is 21 and the rounding half is 1 << 20.
void ResampleColumns(const std::int16_t* const* lines, const std::int32_t* w, int pairCount, int bits,
                     std::size_t from, std::size_t count, std::uint8_t* out) {
  const int shift = bits + kWorkBits;
  const std::int32_t half = 1 << (shift - 1);
  for (std::size_t i = from; i < count; ++i) {
    std::int32_t sum = half;
    for (int m = 0; m < pairCount; ++m) {
      const std::int32_t w0 = static_cast<std::int16_t>(w[m] & 0xFFFF), w1 = static_cast<std::int16_t>(w[m] >> 16);
      sum += w0 * lines[2 * m][i] + w1 * lines[2 * m + 1][i];
    }
    out[i] = static_cast<std::uint8_t>(std::clamp(sum >> shift, 0, 255));
  }
}

std::size_t DifferingSpans(const std::uint8_t* a, const std::uint8_t* b, int width, TPixelSpan* spans) {
  // A zero or negative width compares no bytes and yields no spans.
  const std::size_t bytes = 3 * static_cast<std::size_t>(std::max(width, 0));
  TSpanCollector found(spans);
  // Most rows of a step are as they were: one comparison of the whole row settles them.
  if (bytes != 0 && std::memcmp(a, b, bytes) != 0) found.AddBytes(a, b, 0, bytes);
  return found.Count();
}

}  // namespace

namespace plain {
const TResamplingKernels resampling{ResampleRow, ResampleColumns, DifferingSpans, false};
}  // namespace plain

// Checks AVX2 and above first, then SSE2, else plain. Builds with GC_KERNELS_PLAIN_ONLY always get
// plain.
const TResamplingKernels& ResamplingKernels(TKernelLevel level) {
#if !defined(GC_KERNELS_PLAIN_ONLY)
  if (level >= TKernelLevel::Avx2) return avx2::resampling;
  if (level == TKernelLevel::Sse2) return sse2::resampling;
#else
  (void)level;
#endif
  return plain::resampling;
}

}  // namespace kernels
