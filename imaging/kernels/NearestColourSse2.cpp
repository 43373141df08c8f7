/*
 * Exposes the SSE2 instantiation of the nearest-colour loops' kernel table.
 */
#include "imaging/kernels/NearestColourLoops.h"

namespace kernels::sse2 {

const TNearestColourKernels nearestColour = TNearestColourLoops<TKernelLevel::Sse2>::kTable;

}  // namespace kernels::sse2
