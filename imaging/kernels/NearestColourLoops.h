#pragma once

// The loops of the nearest-colour kernels, written plainly for the compiler
// to vectorise: each level's file instantiates them with its own compiler
// flags (the level argument keeps the instantiations apart). Included only by
// the NearestColour*.cpp files.

#include "imaging/kernels/NearestColour.h"

#include <limits>

namespace kernels {

template <TKernelLevel>
struct TNearestColourLoops {
  static std::int32_t DistancesTo(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                                  std::size_t n, std::int32_t r, std::int32_t g, std::int32_t b,
                                  std::int32_t* distances) {
    std::int32_t least = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t dr = red[i] - r, dg = green[i] - g, db = blue[i] - b;
      const std::int32_t distance = dr * dr + dg * dg + db * db;
      distances[i] = distance;
      least = least < distance ? least : distance;
    }
    return least;
  }

  // A block at a time: one test of the whole block, then the place in it.
  static std::size_t FirstAt(const std::int32_t* distances, std::size_t n, std::int32_t least) {
    for (std::size_t block = 0; block < n; block += kFinderBlock) {
      const std::int32_t* d = distances + block;
      int hit = 0;
      for (std::size_t l = 0; l < kFinderBlock; ++l) hit |= d[l] == least ? 1 : 0;
      if (hit == 0) continue;
      for (std::size_t l = 0;; ++l)
        if (d[l] == least) return block + l;
    }
    return n;
  }

  // The colours fill the vector lanes: one pass over the entries serves them all.
  static void NearestOfBlock(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                             std::size_t n, const std::int32_t* r, const std::int32_t* g, const std::int32_t* b,
                             std::int32_t* nearest) {
    // Local copies stay in vector registers: nothing the loop writes can
    // change what it reads.
    std::int32_t qr[kQueryBlock], qg[kQueryBlock], qb[kQueryBlock], least[kQueryBlock], first[kQueryBlock];
    for (std::size_t l = 0; l < kQueryBlock; ++l) {
      qr[l] = r[l], qg[l] = g[l], qb[l] = b[l];
      least[l] = std::numeric_limits<std::int32_t>::max(), first[l] = 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t er = red[i], eg = green[i], eb = blue[i], at = static_cast<std::int32_t>(i);
      for (std::size_t l = 0; l < kQueryBlock; ++l) {
        const std::int32_t dr = er - qr[l], dg = eg - qg[l], db = eb - qb[l];
        const std::int32_t distance = dr * dr + dg * dg + db * db;
        // Only a nearer entry replaces one found before: ties keep the first.
        const bool nearer = distance < least[l];
        least[l] = nearer ? distance : least[l];
        first[l] = nearer ? at : first[l];
      }
    }
    for (std::size_t l = 0; l < kQueryBlock; ++l) nearest[l] = first[l];
  }

  static constexpr TNearestColourKernels kTable{DistancesTo, FirstAt, NearestOfBlock};
};

namespace sse2 {
extern const TNearestColourKernels nearestColour;
}
namespace avx2 {
extern const TNearestColourKernels nearestColour;
}
namespace avx512 {
extern const TNearestColourKernels nearestColour;
}

}  // namespace kernels
