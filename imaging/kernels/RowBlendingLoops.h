#pragma once

// The loops of the row-blending kernels, written plainly for the compiler
// to vectorise: each level's file instantiates them with its own compiler
// flags. Included only by the RowBlending*.cpp files.

#include "imaging/kernels/RowBlending.h"

namespace kernels {

template <TKernelLevel>
struct TRowBlendingLoops {
  // The part toward p and the part away from it are worked out alike (one
  // of them is 0) in 16 bits: |p - t| * coverage + 127 stays below 65536,
  // and below that n / 255 is ((n * 0x8081) >> 16) >> 7.
  static void BlendRow(std::uint8_t* __restrict t, const std::uint8_t* __restrict p,
                       const std::uint8_t* __restrict coverage, int n) {
    auto div255 = [](std::uint16_t v) {
      return static_cast<std::uint16_t>(static_cast<std::uint16_t>((static_cast<std::uint32_t>(v) * 0x8081u) >> 16) >>
                                        7);
    };
    for (int i = 0; i < n; ++i) {
      const std::uint16_t up = p[i] > t[i] ? static_cast<std::uint16_t>(p[i] - t[i]) : 0;
      const std::uint16_t down = t[i] > p[i] ? static_cast<std::uint16_t>(t[i] - p[i]) : 0;
      const std::uint16_t toward = div255(static_cast<std::uint16_t>(up * coverage[i] + 127));
      const std::uint16_t away = div255(static_cast<std::uint16_t>(down * coverage[i] + 127));
      t[i] = static_cast<std::uint8_t>(t[i] + toward - away);
    }
  }

  static constexpr TRowBlendingKernels kTable{BlendRow};
};

namespace sse2 {
extern const TRowBlendingKernels rowBlending;
}

}  // namespace kernels
