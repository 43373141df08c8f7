#include "imaging/kernels/NearestColourLoops.h"

namespace kernels {

// Built here, with this file's flags; the AVX-512 level uses it too.
template struct TNearestColourLoops<TKernelLevel::Avx2>;

namespace avx2 {

const TNearestColourKernels nearestColour = TNearestColourLoops<TKernelLevel::Avx2>::kTable;

}  // namespace avx2
}  // namespace kernels
