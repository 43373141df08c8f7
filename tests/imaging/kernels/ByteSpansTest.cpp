/*
 * Checks each kernel level's byte-span kernels against kernels::plain, and then checks the plain
 * ones against hand-worked values. The parameterised tests loop over SweptLengths and build data
 * with RunnyBytes, so that both runs and differences occur. For every input they assert that the
 * level's function returns what the plain function returns for that same input.
 * GC_SWEEP_KERNEL_LEVELS runs them once for each entry of AvailableKernelLevels. The last test
 * checks that SetKernelLevel clamps a requested level to HighestKernelLevel.
 */
#include "imaging/kernels/ByteSpans.h"

#include "KernelSweep.h"

#include <algorithm>

namespace {

using ByteSpanKernels = KernelLevels;

// Two copies of a span, the second changed at up to two places, compared
// from every start within a vector's width.
TEST_P(ByteSpanKernels, FirstAndLastDifferencesAsThePlainOnes) {
  // Gets the table of kernels for the level under test; the expected values always come from the
  // kernels::plain functions.
  const kernels::TByteSpanKernels& tested = kernels::ByteSpanKernels(GetParam());
  std::mt19937 random(7);
  for (std::size_t n : SweptLengths())
    for (std::size_t start : {0u, 1u, 3u, 7u}) {
      // Each buffer holds start extra bytes, so the compared span still has n bytes while its
      // pointer is offset by 0, 1, 3 or 7.
      std::vector<std::uint8_t> a = RunnyBytes(random, n + start, 3), b = a;
      // Makes zero, one or two changes; XOR with a value from 1 to 255 always alters the byte it
      // hits.
      const std::size_t changes = random() % 3;
      // The n > 0 test keeps random() % n from dividing by zero when the span is empty.
      for (std::size_t c = 0; c < changes && n > 0; ++c) b[start + random() % n] ^= static_cast<std::uint8_t>(1 + random() % 255);
      const std::uint8_t* pa = a.data() + start;
      const std::uint8_t* pb = b.data() + start;
      ASSERT_EQ(tested.FirstDifferentByte(pa, pb, n), kernels::plain::FirstDifferentByte(pa, pb, n)) << n << " " << start;
      ASSERT_EQ(tested.LastDifferentByte(pa, pb, n), kernels::plain::LastDifferentByte(pa, pb, n)) << n << " " << start;
    }
}

TEST_P(ByteSpanKernels, LongRunsFoundWhereThePlainOnesFindThem) {
  const kernels::TByteSpanKernels& tested = kernels::ByteSpanKernels(GetParam());
  std::mt19937 random(11);
  for (std::size_t n : SweptLengths())
    for (unsigned spread : {2u, 4u})
      for (std::uint8_t mask : {std::uint8_t{0xFF}, std::uint8_t{0x0F}, std::uint8_t{0x01}}) {
        // Builds 16 bytes more than count, so the buffer runs past the counted span.
        const std::vector<std::uint8_t> pixels = RunnyBytes(random, n + 16, spread);
        const auto count = static_cast<std::int64_t>(n);
        // from is drawn from [0, n), and is 0 for an empty span so that no modulo by zero happens.
        const std::int64_t from = count == 0 ? 0 : static_cast<std::int64_t>(random() % n);
        ASSERT_EQ(tested.NextLongRun(pixels.data(), from, count, mask),
                  kernels::plain::NextLongRun(pixels.data(), from, count, mask))
            << n << " from " << from << " mask " << int{mask};
      }
}

// Pixels of few colours, so that equal and different neighbours both occur,
// compared with themselves one pixel on and with a changed copy.
TEST_P(ByteSpanKernels, PixelComparisonsAsThePlainOnes) {
  const kernels::TByteSpanKernels& tested = kernels::ByteSpanKernels(GetParam());
  std::mt19937 random(13);
  for (std::size_t n : SweptLengths()) {
    // Holds n + 1 pixels of three bytes each, so that a.data() + 3, used as the second row below,
    // still has n whole pixels.
    std::vector<std::uint8_t> a(3 * n + 3);
    // Sets one random channel of each pixel to 0 or 1 and leaves the rest zero, so there are only
    // a few colours and equal neighbours are common.
    for (std::size_t i = 0; i < n + 1; ++i) a[3 * i + random() % 3] = static_cast<std::uint8_t>(random() % 2);
    std::vector<std::uint8_t> b = a;
    // Makes up to three changes to the top bit of bytes within the first n pixels; pixel n stays
    // as in a.
    for (std::size_t c = random() % 4; c > 0 && n > 0; --c) b[random() % (3 * n)] ^= 0x80;
    // Compares a with its changed copy and then with itself shifted by one pixel, which sets
    // neighbouring pixels side by side.
    for (const std::uint8_t* other : {b.data(), a.data() + 3}) {
      ASSERT_EQ(tested.FirstDifferentPixel(a.data(), other, n), kernels::plain::FirstDifferentPixel(a.data(), other, n)) << n;
      ASSERT_EQ(tested.FirstSamePixel(a.data(), other, n), kernels::plain::FirstSamePixel(a.data(), other, n)) << n;
      std::vector<std::int32_t> got(n), expected(n);
      // The output buffers are sized for n places and then cut to the count the call returns.
      got.resize(tested.DifferentPixels(a.data(), other, n, got.data()));
      expected.resize(kernels::plain::DifferentPixels(a.data(), other, n, expected.data()));
      ASSERT_EQ(got, expected) << n;
    }
  }
}

// Tables moving from none to six bytes: up to four are replaced together.
TEST_P(ByteSpanKernels, RemappedBytesAsThePlainOnes) {
  const kernels::TByteSpanKernels& tested = kernels::ByteSpanKernels(GetParam());
  std::mt19937 random(17);
  for (std::size_t n : SweptLengths())
    for (std::size_t movedCount = 0; movedCount <= 6; ++movedCount) {
      std::uint8_t table[256];
      for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
      std::vector<std::uint8_t> moved(movedCount), in(n), got(n), expected(n);
      // Moved values are drawn from 0 to 7, the same range as the input, so the replaced entries
      // really occur in the input; repeats among them are possible.
      for (auto& m : moved) m = static_cast<std::uint8_t>(random() % 8), table[m] = static_cast<std::uint8_t>(random());
      for (auto& v : in) v = static_cast<std::uint8_t>(random() % 8);
      tested.RemapBytes(in.data(), n, table, moved.data(), movedCount, got.data());
      kernels::plain::RemapBytes(in.data(), n, table, moved.data(), movedCount, expected.data());
      ASSERT_EQ(got, expected) << n << " moving " << movedCount;
    }
}

// Instantiates the suite once for each available level, each named by KernelLevelTestName.
GC_SWEEP_KERNEL_LEVELS(ByteSpanKernels);

// Worked values for the plain functions, which every other level is measured against.
TEST(ByteSpanReference, FindsTheDifferencesAndRuns) {
  const std::uint8_t a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::uint8_t b[12];
  std::copy(std::begin(a), std::end(a), b);
  // With no difference at all, both searches return the length, here 12.
  EXPECT_EQ(kernels::plain::FirstDifferentByte(a, b, 12), 12u);
  EXPECT_EQ(kernels::plain::LastDifferentByte(a, b, 12), 12u);
  b[2] = 0, b[9] = 0;
  EXPECT_EQ(kernels::plain::FirstDifferentByte(a, b, 12), 2u);
  // The last search returns the index of the difference (9), not one past it.
  EXPECT_EQ(kernels::plain::LastDifferentByte(a, b, 12), 9u);
  const std::uint8_t pixels[] = {1, 2, 2, 2, 2, 2, 3, 0x13, 0x23, 0x33, 0x43, 0x53};
  // From 0, the five 2s starting at index 1 count as a long run.
  EXPECT_EQ(kernels::plain::NextLongRun(pixels, 0, 12, 0xFF), 1);
  // From 2, only four equal bytes remain under mask 0xFF, which does not count, so the search
  // returns count (12).
  EXPECT_EQ(kernels::plain::NextLongRun(pixels, 2, 12, 0xFF), 12);
  // Under mask 0x0F the bytes 3, 0x13, ... 0x53 all read as 3, so indexes 6 to 11 make a run of
  // six, found at 6.
  EXPECT_EQ(kernels::plain::NextLongRun(pixels, 2, 12, 0x0F), 6);
  // Counts the bytes from the pointer that equal 2 under the mask: the five 2s.
  EXPECT_EQ(kernels::RunLength(pixels + 1, 11, 2, 0xFF), 5);
  // Under mask 0x0F all six remaining bytes match 3.
  EXPECT_EQ(kernels::RunLength(pixels + 6, 6, 3, 0x0F), 6);
  // As pixels: 010203 040506 | 0708 09 0A0B0C, the second the same as b's.
  EXPECT_EQ(kernels::plain::FirstDifferentPixel(a, b, 4), 0u);
  // Pixel 1 (bytes 4, 5, 6) is untouched in b, so it is the first pixel that is the same.
  EXPECT_EQ(kernels::plain::FirstSamePixel(a, b, 4), 1u);
  std::int32_t places[4];
  // Pixel 0 holds changed byte 2 and pixel 3 holds changed byte 9, so two places come back.
  ASSERT_EQ(kernels::plain::DifferentPixels(a, b, 4, places), 2u);
  EXPECT_EQ(places[0], 0);
  EXPECT_EQ(places[1], 3);
}

// Requesting a level above the processor's yields HighestKernelLevel, and a lower one is kept as
// it is.
TEST(KernelChoice, SetLevelIsTheActiveOneAndNoneAboveTheProcessors) {
  const TKernelLevel before = ActiveKernelLevel();
  SetKernelLevel(TKernelLevel::Plain);
  EXPECT_EQ(ActiveKernelLevel(), TKernelLevel::Plain);
  SetKernelLevel(TKernelLevel::Avx512);
  EXPECT_EQ(ActiveKernelLevel(), HighestKernelLevel());
  SetKernelLevel(TKernelLevel::Sse2);
  EXPECT_EQ(ActiveKernelLevel(), std::min(TKernelLevel::Sse2, HighestKernelLevel()));
  EXPECT_EQ(AvailableKernelLevels().back(), HighestKernelLevel());
  SetKernelLevel(before);
}

}  // namespace
