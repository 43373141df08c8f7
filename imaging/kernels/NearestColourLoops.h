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

  static std::int32_t CubeDistances(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                                    std::size_t n, std::int32_t r, std::int32_t g, std::int32_t b,
                                    std::int32_t* nearest) {
    const auto near = [](std::int32_t v, std::int32_t lo) {
      const std::int32_t below = lo - v, above = v - lo - 7;
      const std::int32_t gap = below > 0 ? below : (above > 0 ? above : 0);
      return gap * gap;
    };
    const auto far = [](std::int32_t v, std::int32_t lo) {
      const std::int32_t gap = v - lo > lo + 7 - v ? v - lo : lo + 7 - v;
      return gap * gap;
    };
    std::int32_t least = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < n; ++i) {
      nearest[i] = near(red[i], r) + near(green[i], g) + near(blue[i], b);
      const std::int32_t farthest = far(red[i], r) + far(green[i], g) + far(blue[i], b);
      least = least < farthest ? least : farthest;
    }
    return least;
  }

  static std::size_t NearestMergeCandidate(const std::int32_t* red, const std::int32_t* green,
                                           const std::int32_t* blue, const std::int32_t* count, std::size_t n,
                                           std::size_t a) {
    constexpr std::int32_t kNotCandidate = std::numeric_limits<std::int32_t>::max();  // above any distance
    const std::int32_t mr = red[a], mg = green[a], mb = blue[a], mc = count[a];
    std::int32_t best = 0;
    std::size_t nearest = n;
    std::int32_t distances[kMergeBlock];
    for (std::size_t k0 = 0; k0 < n; k0 += kMergeBlock) {
      const std::size_t m = n - k0 < kMergeBlock ? n - k0 : kMergeBlock;
      const std::int32_t* r = red + k0;
      const std::int32_t* g = green + k0;
      const std::int32_t* b = blue + k0;
      const std::int32_t* c = count + k0;
      for (std::size_t l = 0; l < m; ++l) {
        const std::int32_t dr = mr - r[l], dg = mg - g[l], db = mb - b[l];
        const std::int32_t distance = dr * dr + dg * dg + db * db;  // at most 292,615,650
        // A candidate has a count from 1 to the merging cell's own.
        const bool candidate = static_cast<std::uint32_t>(c[l] - 1) < static_cast<std::uint32_t>(mc);
        distances[l] = candidate ? distance : kNotCandidate;
      }
      std::int32_t smallest = kNotCandidate;
      for (std::size_t l = 0; l < m; ++l) smallest = smallest < distances[l] ? smallest : distances[l];
      if (a >= k0 && a < k0 + m) distances[a - k0] = kNotCandidate;
      if (best != 0 && smallest >= best) continue;
      for (std::size_t l = 0; l < m; ++l) {
        if (distances[l] == kNotCandidate) continue;
        if (distances[l] < best || best == 0) {
          best = distances[l];
          nearest = k0 + l;
        }
      }
    }
    return nearest;
  }

  static constexpr TNearestColourKernels kTable{DistancesTo, FirstAt, NearestOfBlock, CubeDistances,
                                                NearestMergeCandidate};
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
