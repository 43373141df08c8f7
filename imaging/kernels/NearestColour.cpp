/*
 * Hands each caller the nearest-colour table of the level it asks for; Plain, any other unlisted
 * level, and builds limited to plain kernels get the plain template's table.
 */
#include "imaging/kernels/NearestColourLoops.h"

namespace kernels {

const TNearestColourKernels& NearestColourKernels(TKernelLevel level) {
#if !defined(GC_KERNELS_PLAIN_ONLY)
  switch (level) {
    case TKernelLevel::Avx512: return avx512::nearestColour;
    case TKernelLevel::Avx2: return avx2::nearestColour;
    case TKernelLevel::Sse2: return sse2::nearestColour;
    default: break;
  }
#else
  (void)level;
#endif
  return TNearestColourLoops<TKernelLevel::Plain>::kTable;
}

}  // namespace kernels
