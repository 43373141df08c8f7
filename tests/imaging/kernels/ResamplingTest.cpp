/*
 * Compares each kernel level's resampling passes with the plain level's on seeded random inputs.
 * These are the horizontal pass of taps over a byte row into 16-bit values, the vertical pass that
 * combines 16-bit work lines into bytes, and the search for pixel spans that differ between two
 * rows. RandomAxis builds the tap tables the horizontal pass reads: for each target position a
 * first source index and a run of packed weight pairs located through pairBegin, optionally with a
 * side-by-side table for neighbouring positions. A last test fixes the plain span search to a
 * worked case.
 */
#include "imaging/kernels/Resampling.h"

#include "KernelSweep.h"

#include <algorithm>

namespace {

using ResamplingKernels = KernelLevels;

// Random weights of an axis of `positions` target pixels over a padded row,
// with the side-by-side table of neighbouring positions when asked for.
struct RandomAxis {
  // first holds each position's first source index. pairBegin holds prefix offsets into pairs,
  // starting at 0, with one more entry than there are positions.
  std::vector<std::int64_t> first;
  std::vector<std::int32_t> pairBegin{0}, pairs, sideBySideBegin{0}, sideBySide;
  kernels::TAxisTaps taps;

  RandomAxis(std::mt19937& random, int positions, int bits, int mostPairs, bool sideBySideTable) {
    // Gives weights from -4096 to 8192 (12289 values shifted down by 4096), so negative lobes and
    // weights above 4096 both occur.
    const auto weight = [&] { return static_cast<std::int32_t>(random() % 12289) - 4096; };
    for (int x = 0; x < positions; ++x) {
      first.push_back(2 + static_cast<std::int64_t>(random() % (static_cast<unsigned>(positions) + 8)));
      const int count = 1 + static_cast<int>(random() % static_cast<unsigned>(mostPairs));
      // Each int32 packs two 16-bit weights, the first in the low half and the second in the high
      // half. For example, -1 and 3 give 0x0003FFFF.
      for (int m = 0; m < count; ++m)
        pairs.push_back(static_cast<std::int32_t>((static_cast<std::uint32_t>(weight()) & 0xFFFF) |
                                                  static_cast<std::uint32_t>(weight()) << 16));
      pairBegin.push_back(static_cast<std::int32_t>(pairs.size()));
    }
    // For positions i and i + 1, row m holds i's pair four times and then i + 1's pair four times.
    // The shorter run is padded with zeros. pairBegin[i + 2] exists because pairBegin has
    // positions + 1 entries.
    for (int i = 0; sideBySideTable && i + 1 < positions; ++i) {
      const int own = pairBegin[i + 1] - pairBegin[i], next = pairBegin[i + 2] - pairBegin[i + 1];
      for (int m = 0; m < std::max(own, next); ++m) {
        const std::int32_t a = m < own ? pairs[pairBegin[i] + m] : 0, b = m < next ? pairs[pairBegin[i + 1] + m] : 0;
        sideBySide.insert(sideBySide.end(), {a, a, a, a, b, b, b, b});
      }
      // With own = 2 and next = 3, this adds 3 rows, which is 24 ints.
      sideBySideBegin.push_back(sideBySideBegin.back() + std::max(own, next));
    }
    taps.bits = bits;
    taps.first = first.data();
    taps.lowest = 2;
    taps.pairBegin = pairBegin.data();
    taps.pairs = pairs.data();
    // With one position there is no neighbour, so the table stays empty even when asked for and
    // the side-by-side pointers are not set.
    if (!sideBySide.empty()) {
      taps.sideBySideBegin = sideBySideBegin.data();
      taps.sideBySide = sideBySide.data();
    }
  }
};

TEST_P(ResamplingKernels, HorizontalPassAsThePlainOne) {
  const kernels::TResamplingKernels& tested = kernels::ResamplingKernels(GetParam());
  const kernels::TResamplingKernels& plain = kernels::ResamplingKernels(TKernelLevel::Plain);
  std::mt19937 random(13);
  for (int positions : {1, 2, 3, 7, 16, 33, 100, 333})
    for (int bits : {5, 7, 12, 14})
      for (bool sideBySide : {false, true}) {
        // The pair count grows with positions % 7. For example, 100 positions allow up to 3 pairs.
        const RandomAxis axis(random, positions, bits, 1 + positions % 7, sideBySide);
        // The row with slack after it for the kernels' wide loads.
        std::vector<std::uint8_t> padded(3 * (2 * static_cast<std::size_t>(positions) + 64));
        for (auto& b : padded) b = static_cast<std::uint8_t>(random());
        // Each position fills three int16 values, and one more word follows the last pixel.
        // Everything starts at -1.
        std::vector<std::int16_t> expected(3 * static_cast<std::size_t>(positions) + 1, -1), got = expected;
        // A start past zero is tried whenever there are more than two positions.
        const int from = positions > 2 ? 1 : 0;
        plain.ResampleRow(padded.data(), axis.taps, from, positions, expected.data());
        tested.ResampleRow(padded.data(), axis.taps, from, positions, got.data());
        // The slack word after the last pixel is the kernels' own.
        ASSERT_TRUE(std::equal(got.begin(), got.end() - 1, expected.begin()))
            << positions << " positions, " << bits << " bits" << (sideBySide ? ", side by side" : "");
      }
}

TEST_P(ResamplingKernels, VerticalPassAsThePlainOne) {
  const kernels::TResamplingKernels& tested = kernels::ResamplingKernels(GetParam());
  const kernels::TResamplingKernels& plain = kernels::ResamplingKernels(TKernelLevel::Plain);
  std::mt19937 random(17);
  for (std::size_t count : {16u, 32u, 48u, 64u, 80u, 1008u, 4096u})
    for (int pairCount : {1, 2, 3, 4})
      for (std::size_t from : {std::size_t{0}, std::size_t{16}}) {
        // A start of 16 needs more than 16 channels.
        if (from >= count) continue;
        std::vector<std::vector<std::int16_t>> work(2 * static_cast<std::size_t>(pairCount), std::vector<std::int16_t>(count));
        std::vector<const std::int16_t*> lines;
        for (auto& line : work) {
          // Work values stay within 0..kWorkMax, the range the vertical pass is given.
          for (auto& v : line) v = static_cast<std::int16_t>(random() % (kernels::kWorkMax + 1));
          lines.push_back(line.data());
        }
        std::vector<std::int32_t> w;
        for (int m = 0; m < pairCount; ++m)
          w.push_back(static_cast<std::int32_t>((random() % 8192) | (random() % 8192) << 16));
        // Both outputs start as 7 and are compared whole, so bytes before from must match as well.
        std::vector<std::uint8_t> expected(count, 7), got(count, 7);
        plain.ResampleColumns(lines.data(), w.data(), pairCount, 12, from, count, expected.data());
        tested.ResampleColumns(lines.data(), w.data(), pairCount, 12, from, count, got.data());
        ASSERT_EQ(got, expected) << count << " channels from " << from << ", " << pairCount << " pairs";
      }
}

TEST_P(ResamplingKernels, DifferingSpansAsThePlainOnes) {
  const kernels::TResamplingKernels& tested = kernels::ResamplingKernels(GetParam());
  const kernels::TResamplingKernels& plain = kernels::ResamplingKernels(TKernelLevel::Plain);
  std::mt19937 random(19);
  for (std::size_t width : SweptLengths())
    for (std::size_t start : {0u, 1u, 2u}) {
      std::vector<std::uint8_t> a = RunnyBytes(random, 3 * width + start, 2), b = a;
      // There are up to five changes, each flipping bit 0x40 of one byte inside the compared
      // pixels.
      const std::size_t changes = width == 0 ? 0 : random() % 6;
      for (std::size_t c = 0; c < changes; ++c) b[start + random() % (3 * width)] ^= 0x40;
      const int w = static_cast<int>(width);
      // MostDifferingSpans gives the room needed for w pixels, and DifferingSpans returns how many
      // spans it wrote.
      std::vector<kernels::TPixelSpan> expected(kernels::MostDifferingSpans(w)), got(expected.size());
      expected.resize(plain.DifferingSpans(a.data() + start, b.data() + start, w, expected.data()));
      got.resize(tested.DifferingSpans(a.data() + start, b.data() + start, w, got.data()));
      ASSERT_EQ(got.size(), expected.size()) << width;
      for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(got[i].first == expected[i].first && got[i].second == expected[i].second) << width << " span " << i;
    }
}

GC_SWEEP_KERNEL_LEVELS(ResamplingKernels);

TEST(ResamplingReference, SpansJoinChangesCloseTogether) {
  std::vector<std::uint8_t> a(3 * 100, 0), b = a;
  // The changes are at pixels 5, 20, 40 and 99. Pixels 20 and 40 are 20 apart and stay separate
  // spans.
  b[3 * 5] = 1, b[3 * 20 + 2] = 1, b[3 * 40] = 1, b[3 * 99 + 1] = 1;
  std::vector<kernels::TPixelSpan> spans(kernels::MostDifferingSpans(100));
  spans.resize(kernels::ResamplingKernels(TKernelLevel::Plain).DifferingSpans(a.data(), b.data(), 100, spans.data()));
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_TRUE(spans[0].first == 5 && spans[0].second == 20);  // 15 pixels apart: joined
  EXPECT_TRUE(spans[1].first == 40 && spans[1].second == 40);
  EXPECT_TRUE(spans[2].first == 99 && spans[2].second == 99);
}

}  // namespace
