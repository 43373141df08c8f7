/*
 * Returns the SSE2 row-blending table for any non-plain level, else the plain loops' table.
 */
#include "imaging/kernels/RowBlendingLoops.h"

namespace kernels {

const TRowBlendingKernels& RowBlendingKernels(TKernelLevel level) {
#if !defined(GC_KERNELS_PLAIN_ONLY)
  if (level != TKernelLevel::Plain) return sse2::rowBlending;
#else
  (void)level;
#endif
  return TRowBlendingLoops<TKernelLevel::Plain>::kTable;
}

}  // namespace kernels
