/*
 * Checks that each kernel level finds the same nearest palette colours and blends rows to the same
 * bytes as the plain level, by giving both the same seeded random inputs and requiring equal
 * outputs. It then pins the plain kernels to a rounding rule and a tie rule. The parameterised
 * tests take their level from GetParam, and the last test uses only the plain level. Palettes are
 * held as separate red, green and blue arrays padded to whole finder blocks, and queries come in
 * blocks of kQueryBlock lanes.
 */
#include "imaging/kernels/NearestColour.h"
#include "imaging/kernels/RowBlending.h"

#include "KernelSweep.h"

#include <algorithm>

namespace {

using PixelKernels = KernelLevels;

// Palettes of every size up to a few blocks, with repeated entries (ties),
// padded to whole blocks as the finder pads them.
TEST_P(PixelKernels, NearestColoursAsThePlainOnes) {
  const kernels::TNearestColourKernels& tested = kernels::NearestColourKernels(GetParam());
  const kernels::TNearestColourKernels& plain = kernels::NearestColourKernels(TKernelLevel::Plain);
  std::mt19937 random(3);
  for (std::size_t count : {1u, 2u, 15u, 16u, 17u, 33u, 100u, 256u, 300u}) {
    // Rounds count up to a whole number of finder blocks. A count that already fills whole blocks
    // stays as it is, and one entry more adds a full block.
    const std::size_t padded = (count + kernels::kFinderBlock - 1) / kernels::kFinderBlock * kernels::kFinderBlock;
    // Padding entries get 4096 in every channel, far past any 0..255 query channel, so each
    // padding entry lies farther than every real entry in every channel.
    std::vector<std::int32_t> red(padded, 4096), green(padded, 4096), blue(padded, 4096);
    for (std::size_t i = 0; i < count; ++i) {
      // About one entry in four copies an earlier entry, so ties between equal entries are
      // exercised.
      const std::size_t from = i > 0 && random() % 4 == 0 ? random() % i : i;
      red[i] = from == i ? static_cast<std::int32_t>(random() % 256) : red[from];
      green[i] = from == i ? static_cast<std::int32_t>(random() % 256) : green[from];
      blue[i] = from == i ? static_cast<std::int32_t>(random() % 256) : blue[from];
    }
    std::vector<std::int32_t> qr(kernels::kQueryBlock), qg(kernels::kQueryBlock), qb(kernels::kQueryBlock);
    for (int round = 0; round < 20; ++round) {
      for (std::size_t l = 0; l < kernels::kQueryBlock; ++l) {
        // Half the lanes query an entry's exact colour, which gives a zero distance. The rest are
        // random colours.
        const bool onEntry = random() % 2 == 0;
        const std::size_t e = random() % count;
        qr[l] = onEntry ? red[e] : static_cast<std::int32_t>(random() % 256);
        qg[l] = onEntry ? green[e] : static_cast<std::int32_t>(random() % 256);
        qb[l] = onEntry ? blue[e] : static_cast<std::int32_t>(random() % 256);
      }
      std::vector<std::int32_t> expected(kernels::kQueryBlock), got(kernels::kQueryBlock);
      plain.NearestOfBlock(red.data(), green.data(), blue.data(), count, qr.data(), qg.data(), qb.data(), expected.data());
      tested.NearestOfBlock(red.data(), green.data(), blue.data(), count, qr.data(), qg.data(), qb.data(), got.data());
      ASSERT_EQ(got, expected) << count;
      std::vector<std::int32_t> d1(padded), d2(padded);
      const std::int32_t least = plain.DistancesTo(red.data(), green.data(), blue.data(), padded, qr[0], qg[0], qb[0], d1.data());
      ASSERT_EQ(tested.DistancesTo(red.data(), green.data(), blue.data(), padded, qr[0], qg[0], qb[0], d2.data()), least);
      ASSERT_EQ(d2, d1);
      ASSERT_EQ(tested.FirstAt(d2.data(), padded, least), plain.FirstAt(d1.data(), padded, least));
      ASSERT_EQ(static_cast<std::size_t>(tested.FirstAt(d2.data(), padded, least)), static_cast<std::size_t>(expected[0]));
      // Masking with 0xF8 clears the low three bits to give a cube corner, so 203 becomes 200.
      const std::int32_t cr = qr[1] & 0xF8, cg = qg[1] & 0xF8, cb = qb[1] & 0xF8;
      ASSERT_EQ(tested.CubeDistances(red.data(), green.data(), blue.data(), count, cr, cg, cb, d2.data()),
                plain.CubeDistances(red.data(), green.data(), blue.data(), count, cr, cg, cb, d1.data()));
      ASSERT_EQ(d2, d1);
      // Counts of 0 to 3: equal, smaller and larger ones, and cells merged away.
      std::vector<std::int32_t> counts(count);
      // Counts of 0 give cells that take no part in merging, and the repeated small values give
      // equal counts.
      for (auto& c : counts) c = static_cast<std::int32_t>(random() % 4);
      const std::size_t a = random() % count;
      ASSERT_EQ(tested.NearestMergeCandidate(red.data(), green.data(), blue.data(), counts.data(), count, a),
                plain.NearestMergeCandidate(red.data(), green.data(), blue.data(), counts.data(), count, a));
    }
  }
}

// Start offsets of 0, 1 and 5 give the kernels unaligned pointers. The whole buffer is compared,
// so the bytes before start must also come through unchanged.
TEST_P(PixelKernels, BlendedRowsAsThePlainOnes) {
  const kernels::TRowBlendingKernels& tested = kernels::RowBlendingKernels(GetParam());
  std::mt19937 random(5);
  for (std::size_t n : SweptLengths())
    for (std::size_t start : {0u, 1u, 5u}) {
      std::vector<std::uint8_t> target(n + start), paint(n + start), coverage(n + start);
      for (std::size_t i = 0; i < n + start; ++i) {
        target[i] = static_cast<std::uint8_t>(random());
        paint[i] = static_cast<std::uint8_t>(random());
        // The ends of the range and everything between.
        const unsigned pick = random() % 4;
        // Coverage 0 and 255 are the ends where the blend must leave the target alone or take the
        // paint outright.
        coverage[i] = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<std::uint8_t>(random());
      }
      std::vector<std::uint8_t> expected = target;
      kernels::RowBlendingKernels(TKernelLevel::Plain)
          .BlendRow(expected.data() + start, paint.data() + start, coverage.data() + start, static_cast<int>(n));
      tested.BlendRow(target.data() + start, paint.data() + start, coverage.data() + start, static_cast<int>(n));
      ASSERT_EQ(target, expected) << n << " " << start;
    }
}

GC_SWEEP_KERNEL_LEVELS(PixelKernels);

TEST(PixelKernelReference, BlendsAsMulDivAndFindsTheFirstNearest) {
  for (int t = 0; t < 256; t += 15)
    for (int p = 0; p < 256; p += 17)
      for (int c = 0; c < 256; c += 5) {
        std::uint8_t target = static_cast<std::uint8_t>(t);
        const std::uint8_t paint = static_cast<std::uint8_t>(p), coverage = static_cast<std::uint8_t>(c);
        kernels::RowBlendingKernels(TKernelLevel::Plain).BlendRow(&target, &paint, &coverage, 1);
        // MulDiv rounds halves away from zero.
        const int product = (p - t) * c;
        // For t = 30, p = 0 and c = 5, the product is -150, and -((150 + 127) / 255) = -1 (150/255
        // ≈ 0.59 rounds to 1), so the target becomes 29.
        const int rounded = product >= 0 ? (product + 127) / 255 : -((-product + 127) / 255);
        ASSERT_EQ(int{target}, t + rounded) << t << " " << p << " " << c;
      }
  // Only the first two entries are counted, and the other fourteen are padding.
  std::vector<std::int32_t> red(16, 4096), green(16, 4096), blue(16, 4096);
  red[0] = 10, green[0] = 0, blue[0] = 0;
  red[1] = 0, green[1] = 10, blue[1] = 0;  // as far from black as entry 0: the first wins
  // All sixteen query lanes are black, and only lane 0 is checked.
  std::vector<std::int32_t> q(16, 0), nearest(16);
  kernels::NearestColourKernels(TKernelLevel::Plain)
      .NearestOfBlock(red.data(), green.data(), blue.data(), 2, q.data(), q.data(), q.data(), nearest.data());
  EXPECT_EQ(nearest[0], 0);
}

}  // namespace
