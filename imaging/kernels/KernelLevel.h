#pragma once

#include <atomic>
#include <vector>

// The instruction sets the fast inner loops are built for, in order. Each
// family of kernels (a header of this folder) has a plain C++ version, the
// reference, and may have versions for the others; a level without its own
// version of a kernel uses the next lower level's.
//
// A level's file is built with that level's compiler flags, so an inline
// function or template it instantiates may be compiled with instructions
// that another level's processor lacks, and the linker keeps one copy for
// the whole program. Code shared between levels' files is therefore a
// template on the level (NearestColourLoops.h) or in an unnamed namespace
// (ResamplingParts.h), and those files use no standard-library templates
// that are not compiled away.
enum class TKernelLevel { Plain = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3 };

namespace kernels::detail {
// The level in use; -1 until first asked for.
extern std::atomic<int> activeLevel;
TKernelLevel ChooseLevelAtStart();
}  // namespace kernels::detail

// The level the kernels run at: the highest the processor has, or the one
// the environment variable GC_KERNELS names (plain, sse2, avx2, avx512; read once),
// or the one last set.
inline TKernelLevel ActiveKernelLevel() {
  const int level = kernels::detail::activeLevel.load(std::memory_order_relaxed);
  return level >= 0 ? static_cast<TKernelLevel>(level) : kernels::detail::ChooseLevelAtStart();
}

// The highest level this processor runs (and this build has).
TKernelLevel HighestKernelLevel();
// Every level this processor runs, from Plain up.
std::vector<TKernelLevel> AvailableKernelLevels();
// Makes level the one in use; a level above HighestKernelLevel() gives the highest.
void SetKernelLevel(TKernelLevel level);
// "plain", "sse2", "avx2", "avx512".
const char* KernelLevelName(TKernelLevel level);
