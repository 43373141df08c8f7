#include "imaging/kernels/NearestColourLoops.h"

namespace kernels {

// The search for one colour gains nothing from 512-bit vectors: the AVX2
// one (built in its own file) serves this level.
extern template struct TNearestColourLoops<TKernelLevel::Avx2>;

namespace avx512 {

const TNearestColourKernels nearestColour{TNearestColourLoops<TKernelLevel::Avx2>::DistancesTo,
                                          TNearestColourLoops<TKernelLevel::Avx2>::FirstAt,
                                          TNearestColourLoops<TKernelLevel::Avx512>::NearestOfBlock};

}  // namespace avx512
}  // namespace kernels
