/*
 * Checks, for every kernel level the processor has, that the byte-span, row-blending,
 * nearest-colour and resampling kernels return what the plain level returns. It then checks the
 * plain kernels against simple loops and worked rules, and checks that level selection is clamped.
 * Most checks run through SweepRows, which builds rows of runs and a changed copy for each length
 * from 0 to 100 and for 4099, at the starts 0, 1 and 3. SweepRows hands those rows to a callback
 * together with its random generator. The KernelLevels suite is instantiated with
 * AvailableKernelLevels, so a level the processor lacks is never tested.
 */
#include "imaging/kernels/ByteSpans.h"
#include "imaging/kernels/NearestColour.h"
#include "imaging/kernels/Resampling.h"
#include "imaging/kernels/RowBlending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows of n items of `unit` bytes for every n up to a few vector widths and a
// large one, from unaligned starts: `a` with runs (about one byte in three is
// new), `b` a copy changed at up to three places; one item of slack after both.
template <class Check>
void SweepRows(unsigned seed, std::size_t unit, Check check) {
  // One generator serves the whole sweep and the callbacks draw from it, so each run is fixed by
  // the seed alone.
  std::mt19937 random(seed);
  // The last value of k, 101, stands for the large length 4099.
  for (std::size_t k = 0; k <= 101; ++k)
    for (std::size_t start : {0u, 1u, 3u}) {
      const std::size_t n = k <= 100 ? k : 4099;
      // The buffer gets one item of slack past n, so a check may read item n, as the shifted
      // comparison with a + 3 does.
      Bytes a(start + unit * (n + 1));
      // The first byte stays 0; each later byte is new with a chance of one in three and otherwise
      // repeats the byte before, which makes runs.
      for (std::size_t i = 1; i < a.size(); ++i) a[i] = random() % 3 == 0 ? static_cast<std::uint8_t>(random()) : a[i - 1];
      Bytes b = a;
      // Changes fall only within the first n items, so the slack item is equal in a and b; an
      // empty row gets none, which avoids a modulo by zero.
      for (std::size_t c = n == 0 ? 0 : random() % 4; c > 0; --c) b[start + random() % (unit * n)] ^= 0x40;
      check(n, a.data() + start, b.data() + start, random);
    }
}

// Each test runs once for every kernel level the processor has, against the plain one.
class KernelLevels : public ::testing::TestWithParam<TKernelLevel> {};

// Runs the byte-granular kernels on rows with a unit of 1, then the pixel kernels on rows with a
// unit of 3.
TEST_P(KernelLevels, ByteSpansAsThePlainOnes) {
  const kernels::TByteSpanKernels& tested = kernels::ByteSpanKernels(GetParam());
  namespace plain = kernels::plain;
  SweepRows(7, 1, [&](std::size_t n, std::uint8_t* a, std::uint8_t* b, std::mt19937& random) {
    ASSERT_EQ(tested.FirstDifferentByte(a, b, n), plain::FirstDifferentByte(a, b, n)) << n;
    ASSERT_EQ(tested.LastDifferentByte(a, b, n), plain::LastDifferentByte(a, b, n)) << n;
    // The start of the search is drawn from [0, n), and is 0 for an empty row.
    const auto count = static_cast<std::int64_t>(n), from = n == 0 ? 0 : static_cast<std::int64_t>(random() % n);
    for (std::uint8_t mask : {0xFF, 0x0F, 0x01})
      ASSERT_EQ(tested.NextLongRun(a, from, count, mask), plain::NextLongRun(a, from, count, mask)) << n << " " << +mask;
    // Up to six values (of eight) replaced, so that every byte may be one.
    std::uint8_t table[256], moved[6];
    // The input is copied from row a and cut to values 0 to 7, so moved entries drawn from 0 to 7
    // really occur in it.
    Bytes in(a, a + n), got(n), expected(n);
    for (auto& v : in) v &= 7;
    // The table is reset to the identity for each m, so each pass replaces exactly the m values
    // drawn in it.
    for (std::size_t m = 0; m < 6; ++m) {
      for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
      for (std::size_t k = 0; k < m; ++k) moved[k] = random() % 8, table[moved[k]] = static_cast<std::uint8_t>(random());
      tested.RemapBytes(in.data(), n, table, moved, m, got.data());
      plain::RemapBytes(in.data(), n, table, moved, m, expected.data());
      ASSERT_EQ(got, expected) << n << " moving " << m;
    }
  });
  // As pixels, compared with a changed copy and with themselves one pixel on.
  SweepRows(13, 3, [&](std::size_t n, std::uint8_t* a, std::uint8_t* b, std::mt19937&) {
    // With a + 3 as the second row, pixel i is compared with pixel i + 1, and the last comparison
    // reads the slack item.
    for (const std::uint8_t* other : {b, a + 3}) {
      ASSERT_EQ(tested.FirstDifferentPixel(a, other, n), plain::FirstDifferentPixel(a, other, n)) << n;
      ASSERT_EQ(tested.FirstSamePixel(a, other, n), plain::FirstSamePixel(a, other, n)) << n;
      std::vector<std::int32_t> got(n), expected(n);
      got.resize(tested.DifferentPixels(a, other, n, got.data()));
      expected.resize(plain::DifferentPixels(a, other, n, expected.data()));
      ASSERT_EQ(got, expected) << n;
    }
  });
}

// The row's first three n bytes hold n target bytes, then n paint bytes, then n coverage bytes.
TEST_P(KernelLevels, BlendedRowsAsThePlainOnes) {
  const kernels::TRowBlendingKernels& tested = kernels::RowBlendingKernels(GetParam());
  // Target, paint and coverage side by side; coverage often at the ends of its range.
  SweepRows(5, 3, [&](std::size_t n, std::uint8_t* row, std::uint8_t*, std::mt19937& random) {
    // About half of the coverage bytes (i >= 2n, pick 0 or 1) become exactly 0 or 255; every other
    // byte is random.
    for (std::size_t i = 0, pick = random() % 4; i < 3 * n; ++i, pick = random() % 4)
      row[i] = static_cast<std::uint8_t>(i >= 2 * n && pick < 2 ? 255 * pick : random());
    // The plain kernel blends a copy of the target, and the tested one blends the row in place;
    // the paint and coverage areas it reads lie after the target and are not written.
    Bytes expected(row, row + n);
    const int w = static_cast<int>(n);
    kernels::RowBlendingKernels(TKernelLevel::Plain).BlendRow(expected.data(), row + n, row + 2 * n, w);
    tested.BlendRow(row, row + n, row + 2 * n, w);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), row)) << n;
  });
}

// Palettes with repeated entries (ties), padded to whole blocks; colours on and off them.
TEST_P(KernelLevels, NearestColoursAsThePlainOnes) {
  // Entries are given as separate red, green and blue arrays of int32.
  const kernels::TNearestColourKernels& tested = kernels::NearestColourKernels(GetParam());
  const kernels::TNearestColourKernels& plain = kernels::NearestColourKernels(TKernelLevel::Plain);
  std::mt19937 random(3);
  for (std::size_t count : {1u, 2u, 15u, 16u, 17u, 33u, 100u, 256u, 300u}) {
    // Rounds count up to a whole number of kFinderBlock entries, the length the kernels that take
    // padded work on.
    const std::size_t padded = (count + kernels::kFinderBlock - 1) / kernels::kFinderBlock * kernels::kFinderBlock;
    std::vector<std::int32_t> rgb[3], counts(count), got(padded), expected(padded);
    std::int32_t q[3][kernels::kQueryBlock];
    // Padding entries are 4096 in every channel, farther from any query in 0 to 255 than any real
    // entry.
    for (auto& c : rgb) c.assign(padded, 4096);
    for (std::size_t i = 0; i < count; ++i) {
      // After the first entry, about one in four copies an earlier entry, giving ties whose order
      // the kernels must keep as the plain one does.
      const std::size_t from = i > 0 && random() % 4 == 0 ? random() % i : i;
      for (auto& c : rgb) c[i] = from == i ? static_cast<std::int32_t>(random() % 256) : c[from];
    }
    const std::int32_t *r = rgb[0].data(), *g = rgb[1].data(), *b = rgb[2].data();
    for (int round = 0; round < 20; ++round) {
      for (std::size_t l = 0; l < kernels::kQueryBlock; ++l) {
        // Half of the queries lie exactly on an entry and half are random colours.
        const bool onEntry = random() % 2 == 0;
        const std::size_t e = random() % count;
        for (int c = 0; c < 3; ++c) q[c][l] = onEntry ? rgb[c][e] : static_cast<std::int32_t>(random() % 256);
      }
      // Only the first kQueryBlock results are compared, one per query.
      plain.NearestOfBlock(r, g, b, count, q[0], q[1], q[2], expected.data());
      tested.NearestOfBlock(r, g, b, count, q[0], q[1], q[2], got.data());
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + kernels::kQueryBlock, expected.begin())) << count;
      // DistancesTo fills the distance of each padded entry from the first query and returns the
      // least; FirstAt then finds the first entry at that least distance.
      const std::int32_t least = plain.DistancesTo(r, g, b, padded, q[0][0], q[1][0], q[2][0], expected.data());
      ASSERT_EQ(tested.DistancesTo(r, g, b, padded, q[0][0], q[1][0], q[2][0], got.data()), least);
      ASSERT_EQ(got, expected);
      ASSERT_EQ(tested.FirstAt(got.data(), padded, least), plain.FirstAt(expected.data(), padded, least));
      // The second query has the low three bits of each channel cleared before it goes to
      // CubeDistances.
      const std::int32_t cr = q[0][1] & 0xF8, cg = q[1][1] & 0xF8, cb = q[2][1] & 0xF8;
      ASSERT_EQ(tested.CubeDistances(r, g, b, count, cr, cg, cb, got.data()),
                plain.CubeDistances(r, g, b, count, cr, cg, cb, expected.data()));
      ASSERT_EQ(got, expected);
      // Counts of 0 to 3: equal, smaller and larger ones, and cells merged away.
      for (auto& c : counts) c = static_cast<std::int32_t>(random() % 4);
      // a is the index of the entry whose merge candidate is searched for, drawn among the real
      // entries.
      const std::size_t a = random() % count;
      ASSERT_EQ(tested.NearestMergeCandidate(r, g, b, counts.data(), count, a),
                plain.NearestMergeCandidate(r, g, b, counts.data(), count, a));
    }
  }
}

TEST_P(KernelLevels, ResamplingAsThePlainOne) {
  const kernels::TResamplingKernels& tested = kernels::ResamplingKernels(GetParam());
  const kernels::TResamplingKernels& plain = kernels::ResamplingKernels(TKernelLevel::Plain);
  // The horizontal pass, with and without the side-by-side table of neighbouring positions.
  std::mt19937 random(13);
  // Weights run from -4096 to 8192 and are returned as their uint32 bit pattern.
  const auto weight = [&] { return static_cast<std::uint32_t>(static_cast<std::int32_t>(random() % 12289) - 4096); };
  for (int positions : {1, 2, 3, 7, 16, 33, 100, 333})
    for (int bits : {5, 7, 12, 14}) {
      std::vector<std::int64_t> first;
      std::vector<std::int32_t> begin{0}, pairs, sideBegin{0}, side;
      for (int x = 0; x < positions; ++x) {
        // The first source index of each output position, from 2 to positions + 9.
        first.push_back(2 + random() % (positions + 8));
        // Each position gets 1 + random() % (1 + positions % 7) pairs, for example 1 to 4 when
        // positions is 3; each pair packs two 16-bit weights.
        for (int m = 0, count = 1 + random() % (1 + positions % 7); m < count; ++m)
          pairs.push_back((weight() & 0xFFFF) | weight() << 16);
        begin.push_back(static_cast<std::int32_t>(pairs.size()));
      }
      // The side-by-side table takes one group of eight words per step for neighbouring positions
      // i and i + 1: four copies of i's pair, then four of i + 1's, with 0 where the shorter list
      // has ended.
      for (int i = 0; i + 1 < positions; ++i) {
        const int own = begin[i + 1] - begin[i], next = begin[i + 2] - begin[i + 1];
        for (int m = 0; m < std::max(own, next); ++m) {
          const std::int32_t a = m < own ? pairs[begin[i] + m] : 0, b = m < next ? pairs[begin[i + 1] + m] : 0;
          side.insert(side.end(), {a, a, a, a, b, b, b, b});
        }
        // sideBegin counts these groups of eight words, one step per pair of the longer list.
        sideBegin.push_back(sideBegin.back() + std::max(own, next));
      }
      // Random three-byte pixels, 2 * positions + 64 of them.
      Bytes row(3 * (2 * positions + 64));
      for (auto& v : row) v = static_cast<std::uint8_t>(random());
      for (bool sideBySide : {false, true}) {
        // The side table is passed only when sideBySide is set and the table is not empty; with a
        // single position no neighbouring pair exists, so both runs are equal.
        const kernels::TAxisTaps taps{bits, first.data(), 2, begin.data(), pairs.data(),
                                      sideBySide && !side.empty() ? sideBegin.data() : nullptr,
                                      sideBySide && !side.empty() ? side.data() : nullptr};
        // The slack word after the last pixel is the kernels' own.
        std::vector<std::int16_t> got(3 * positions + 1, -1), expected = got;
        plain.ResampleRow(row.data(), taps, positions > 2, positions, expected.data());
        tested.ResampleRow(row.data(), taps, positions > 2, positions, got.data());
        ASSERT_TRUE(std::equal(got.begin(), got.end() - 1, expected.begin())) << positions << " " << bits << sideBySide;
      }
    }
  // The vertical pass over whole blocks of channels.
  for (std::size_t count : {16u, 32u, 48u, 80u, 4096u})
    for (int pairCount : {1, 2, 3, 4}) {
      // Holds 2 * pairCount lines of count values each, and each line pointer points at line m's
      // start.
      std::vector<std::int16_t> work(2 * pairCount * count);
      std::vector<const std::int16_t*> lines;
      std::vector<std::int32_t> w(pairCount);
      // Work values are kept within 0 to kWorkMax.
      for (auto& v : work) v = static_cast<std::int16_t>(random() % (kernels::kWorkMax + 1));
      for (int m = 0; m < 2 * pairCount; ++m) lines.push_back(work.data() + m * count);
      // Each pair packs two weights from 0 to 8191 into its low and high 16 bits.
      for (auto& pair : w) pair = static_cast<std::int32_t>((random() % 8192) | (random() % 8192) << 16);
      // from % count gives 0 when count is 16, so only the larger counts test a start of 16.
      for (std::size_t from : {0u, 16u}) {
        // Both outputs start as 7s, so any byte the kernels leave untouched must also match.
        Bytes got(count, 7), expected(count, 7);
        plain.ResampleColumns(lines.data(), w.data(), pairCount, 12, from % count, count, expected.data());
        tested.ResampleColumns(lines.data(), w.data(), pairCount, 12, from % count, count, got.data());
        ASSERT_EQ(got, expected) << count << " channels from " << from << ", " << pairCount << " pairs";
      }
    }
  // The spans of pixels that differ between two rows.
  SweepRows(19, 3, [&](std::size_t n, std::uint8_t* a, std::uint8_t* b, std::mt19937&) {
    const int width = static_cast<int>(n);
    // Both buffers get MostDifferingSpans(width) spans and are cut to the count each call returns;
    // spans are compared by first and second.
    std::vector<kernels::TPixelSpan> got(kernels::MostDifferingSpans(width)), expected = got;
    got.resize(tested.DifferingSpans(a, b, width, got.data()));
    expected.resize(plain.DifferingSpans(a, b, width, expected.data()));
    const auto same = [](auto x, auto y) { return x.first == y.first && x.second == y.second; };
    ASSERT_TRUE(std::equal(got.begin(), got.end(), expected.begin(), expected.end(), same)) << n;
  });
}

// Names each instantiated test with KernelLevelName of its level.
INSTANTIATE_TEST_SUITE_P(EveryLevel, KernelLevels, ::testing::ValuesIn(AvailableKernelLevels()),
                         [](const auto& info) { return KernelLevelName(info.param); });

// A fault in a plain kernel would be every level's expectation: the obvious loops.
TEST(PlainKernels, AsTheObviousLoops) {
  // Works over the rows as 3n bytes for the byte searches and as n pixels for the pixel ones.
  SweepRows(23, 3, [](std::size_t n, std::uint8_t* a, std::uint8_t* b, std::mt19937&) {
    // first walks forward past equal bytes and last walks back past them; last reaching 0 means no
    // byte differs.
    std::size_t first = 0, last = 3 * n;
    while (first < 3 * n && a[first] == b[first]) ++first;
    while (last > 0 && a[last - 1] == b[last - 1]) --last;
    ASSERT_EQ(kernels::plain::FirstDifferentByte(a, b, 3 * n), first);
    // When nothing differs, LastDifferentByte returns the length; otherwise it returns the index
    // of the last difference.
    ASSERT_EQ(kernels::plain::LastDifferentByte(a, b, 3 * n), last == 0 ? 3 * n : last - 1);
    std::vector<std::int32_t> places(n), expected;
    for (std::size_t i = 0; i < n; ++i)
      if (std::memcmp(a + 3 * i, b + 3 * i, 3) != 0) expected.push_back(static_cast<std::int32_t>(i));
    places.resize(kernels::plain::DifferentPixels(a, b, n, places.data()));
    ASSERT_EQ(places, expected);
    // FirstDifferentPixel returns n when no pixel differs.
    ASSERT_EQ(kernels::plain::FirstDifferentPixel(a, b, n), expected.empty() ? n : std::size_t(expected[0]));
  });
  // Blending is MulDiv: halves rounded away from zero.
  for (int i = 0; i < 1 << 24; i += 997) {
    // i packs the target in its low byte, the paint in the next and the coverage above; the stride
    // of 997 spreads samples over all 2^24 combinations.
    const int t = i & 255, p = i >> 8 & 255, c = i >> 16;
    std::uint8_t target = t, paint = p, coverage = c;
    kernels::RowBlendingKernels(TKernelLevel::Plain).BlendRow(&target, &paint, &coverage, 1);
    // Expected value: t + (p - t) * c / 255, rounded half away from zero; for example t = 0, p =
    // 1, c = 128 gives (128 + 127) / 255 = 1, and c = 127 gives 254 / 255 = 0.
    const int product = (p - t) * c, rounded = (std::abs(product) + 127) / 255;
    ASSERT_EQ(target, t + (product < 0 ? -rounded : rounded)) << t << " " << p << " " << c;
  }
  // Of two entries as near as each other, the first is the nearest.
  const std::int32_t red[16] = {10}, green[16] = {0, 10}, none[16] = {};
  // Entries (10, 0, 0) and (0, 10, 0) lie equally far from a black query.
  std::int32_t nearest[16];
  // Two entries and a block of black queries; the first query must pick entry 0.
  kernels::NearestColourKernels(TKernelLevel::Plain).NearestOfBlock(red, green, none, 2, none, none, none, nearest);
  EXPECT_EQ(nearest[0], 0);
}

// Requesting Sse2 keeps Sse2 unless the processor's highest level is lower, and requesting Avx512
// yields HighestKernelLevel.
TEST(KernelChoice, SetLevelIsTheActiveOneAndNoneAboveTheProcessors) {
  const TKernelLevel before = ActiveKernelLevel();
  SetKernelLevel(TKernelLevel::Sse2);
  EXPECT_EQ(ActiveKernelLevel(), std::min(TKernelLevel::Sse2, HighestKernelLevel()));
  SetKernelLevel(TKernelLevel::Avx512);
  EXPECT_EQ(ActiveKernelLevel(), HighestKernelLevel());
  EXPECT_EQ(AvailableKernelLevels().back(), HighestKernelLevel());
  SetKernelLevel(before);
}

}  // namespace
