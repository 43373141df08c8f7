/*
 * Instantiates the row-blending loops' table for the SSE2 level.
 */
#include "imaging/kernels/RowBlendingLoops.h"

namespace kernels::sse2 {

const TRowBlendingKernels rowBlending = TRowBlendingLoops<TKernelLevel::Sse2>::kTable;

}  // namespace kernels::sse2
