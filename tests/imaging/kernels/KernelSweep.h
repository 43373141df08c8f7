#pragma once

#include "imaging/kernels/KernelLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Tests run once for every kernel level the processor has, each level's
// kernels checked against the plain ones.
class KernelLevels : public ::testing::TestWithParam<TKernelLevel> {};

inline std::string KernelLevelTestName(const ::testing::TestParamInfo<TKernelLevel>& info) {
  return KernelLevelName(info.param);
}

#define GC_SWEEP_KERNEL_LEVELS(suite) \
  INSTANTIATE_TEST_SUITE_P(EveryLevel, suite, ::testing::ValuesIn(AvailableKernelLevels()), KernelLevelTestName)

// Lengths worth sweeping: every one up to just over a few vector widths, and
// some large ones with odd remainders.
inline std::vector<std::size_t> SweptLengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 100; ++n) lengths.push_back(n);
  for (std::size_t n : {127u, 128u, 129u, 255u, 1000u, 4099u, 65537u}) lengths.push_back(n);
  return lengths;
}

// n bytes of which about one in `spread` is random and the others repeat
// the byte before, so that runs and differences both occur.
inline std::vector<std::uint8_t> RunnyBytes(std::mt19937& random, std::size_t n, unsigned spread) {
  std::vector<std::uint8_t> bytes(n);
  std::uint8_t last = 0;
  for (auto& b : bytes) {
    if (random() % spread == 0) last = static_cast<std::uint8_t>(random());
    b = last;
  }
  return bytes;
}
