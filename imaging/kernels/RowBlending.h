#pragma once

#include "imaging/kernels/KernelLevel.h"

#include <cstdint>

// Kernels that blend one row of bytes into another.
namespace kernels {

struct TRowBlendingKernels {
  // t[i] + MulDiv(p[i] - t[i], coverage[i], 255) into t[i] for n bytes,
  // halves away from zero: coverage 0 keeps t and 255 gives p.
  void (*BlendRow)(std::uint8_t* t, const std::uint8_t* p, const std::uint8_t* coverage, int n);
};

// The row-blending kernels of a level (those it has none of its own of from
// the level below).
const TRowBlendingKernels& RowBlendingKernels(TKernelLevel level);

inline void BlendRow(std::uint8_t* t, const std::uint8_t* p, const std::uint8_t* coverage, int n) {
  RowBlendingKernels(ActiveKernelLevel()).BlendRow(t, p, coverage, n);
}

}  // namespace kernels
