#pragma once

#include "imaging/kernels/KernelLevel.h"

#include <cstddef>
#include <cstdint>

// Kernels of the nearest-colour search: squared RGB distances from palette
// entries held as three arrays of int32 (red, green, blue).
namespace kernels {

// Entries are searched in blocks of this many (the arrays are padded to
// whole blocks).
constexpr std::size_t kFinderBlock = 16;
// Colours searched together by NearestOfBlock.
constexpr std::size_t kQueryBlock = 16;
// Colours whose merge distances are worked out together by NearestMergeCandidate.
constexpr std::size_t kMergeBlock = 64;

struct TNearestColourKernels {
  // Every entry's squared distance from (r, g, b) into distances; returns the least.
  std::int32_t (*DistancesTo)(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                              std::size_t n, std::int32_t r, std::int32_t g, std::int32_t b,
                              std::int32_t* distances);
  // The first of n (whole blocks of) distances equal to least; n when none is.
  std::size_t (*FirstAt)(const std::int32_t* distances, std::size_t n, std::int32_t least);
  // For each of kQueryBlock colours (r, g, b), the first of the n entries nearest to it.
  void (*NearestOfBlock)(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue, std::size_t n,
                         const std::int32_t* r, const std::int32_t* g, const std::int32_t* b, std::int32_t* nearest);
  // Of n entries and the cube of colours whose least colour is (r, g, b) and
  // whose side is eight levels: each entry's squared distance to its nearest
  // colour of the cube into nearest; returns the least of the entries'
  // squared distances to their farthest colours of the cube.
  std::int32_t (*CubeDistances)(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                                std::size_t n, std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t* nearest);
  // Of the n colours with their counts, the nearest to colour a whose count is
  // from 1 to a's own (a itself left out), n for none. One is taken when its
  // distance is below the best or while the best is still 0, so the first of
  // equal distances wins and an exact twin gives way to the next. A block of
  // kMergeBlock none of whose candidates is below the best (while the best is
  // not 0) is passed over whole.
  std::size_t (*NearestMergeCandidate)(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                                       const std::int32_t* count, std::size_t n, std::size_t a);
};

// The nearest-colour kernels of a level (those it has none of its own of from
// the level below).
const TNearestColourKernels& NearestColourKernels(TKernelLevel level);
inline const TNearestColourKernels& NearestColourKernels() { return NearestColourKernels(ActiveKernelLevel()); }

}  // namespace kernels
