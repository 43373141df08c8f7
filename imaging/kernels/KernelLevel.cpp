/*
 * Settles the kernel level: the processor's highest, unless GC_KERNELS names an available level or
 * SetKernelLevel stores one. The shared atomic holds -1 until the first ActiveKernelLevel call
 * fills it through ChooseLevelAtStart; SetKernelLevel stores overwrite it at any time.
 */
#include "imaging/kernels/KernelLevel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kernels::detail {

std::atomic<int> activeLevel{-1};

namespace {

// The level GC_KERNELS names, or the highest when it names none.
TKernelLevel LevelFromEnvironment() {
  const char* named = std::getenv("GC_KERNELS");
  // A name not available here, such as avx512 on an AVX2 processor, falls through to the highest.
  if (named != nullptr)
    for (TKernelLevel level : AvailableKernelLevels())
      if (std::strcmp(named, KernelLevelName(level)) == 0) return level;
  return HighestKernelLevel();
}

}  // namespace

TKernelLevel ChooseLevelAtStart() {
  // The environment is read once; later changes to GC_KERNELS are not seen.
  static const TKernelLevel chosen = LevelFromEnvironment();
  int unset = -1;
  // A level set before this first look stays.
  activeLevel.compare_exchange_strong(unset, static_cast<int>(chosen), std::memory_order_relaxed);
  return static_cast<TKernelLevel>(activeLevel.load(std::memory_order_relaxed));
}

}  // namespace kernels::detail

TKernelLevel HighestKernelLevel() {
#if defined(__x86_64__) && !defined(GC_KERNELS_PLAIN_ONLY)
  static const TKernelLevel highest = __builtin_cpu_supports("avx512f") ? TKernelLevel::Avx512
                                      : __builtin_cpu_supports("avx2") ? TKernelLevel::Avx2
                                      : __builtin_cpu_supports("sse2") ? TKernelLevel::Sse2
                                                                       : TKernelLevel::Plain;
  return highest;
#else
  return TKernelLevel::Plain;
#endif
}

std::vector<TKernelLevel> AvailableKernelLevels() {
  std::vector<TKernelLevel> levels;
  // Relies on the enum's values running from 0 without gaps.
  for (int level = 0; level <= static_cast<int>(HighestKernelLevel()); ++level)
    levels.push_back(static_cast<TKernelLevel>(level));
  return levels;
}

void SetKernelLevel(TKernelLevel level) {
  // Asking for Avx512 on an AVX2 processor stores Avx2.
  const TKernelLevel allowed = std::min(level, HighestKernelLevel());
  kernels::detail::activeLevel.store(static_cast<int>(allowed), std::memory_order_relaxed);
}

const char* KernelLevelName(TKernelLevel level) {
  switch (level) {
    case TKernelLevel::Sse2: return "sse2";
    case TKernelLevel::Avx2: return "avx2";
    case TKernelLevel::Avx512: return "avx512";
    default: return "plain";
  }
}
