#include "imaging/kernels/NearestColourLoops.h"

namespace kernels {

// The search for one colour and for merge candidates gains nothing from
// 512-bit vectors: the AVX2 ones (built in their own file) serve this level.
extern template struct TNearestColourLoops<TKernelLevel::Avx2>;

namespace avx512 {

const TNearestColourKernels nearestColour{TNearestColourLoops<TKernelLevel::Avx2>::DistancesTo,
                                          TNearestColourLoops<TKernelLevel::Avx2>::FirstAt,
                                          TNearestColourLoops<TKernelLevel::Avx512>::NearestOfBlock,
                                          TNearestColourLoops<TKernelLevel::Avx512>::CubeDistances,
                                          TNearestColourLoops<TKernelLevel::Avx2>::NearestMergeCandidate};

}  // namespace avx512
}  // namespace kernels
