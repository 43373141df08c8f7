/*
 * Tests colour counting and the two ways of shrinking a colour list. TColorCounts can be used two
 * ways: SeedBins fixes one colour per cell and counts by rounding channels, while ClearList gives
 * a list that takes colours in the order they first appear. ReduceBinCounts is checked cell by
 * cell against a plain decrement model, and MergeListCounts against hand-worked merges.
 */
#include "imaging/ColorCounts.h"
#include "imaging/CreatePaletteU.h"
#include "tests/imaging/PictureHelpers.h"
#include "tests/imaging/PaletteTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace palette_tests;

namespace {

// The decrement passes as they are described: every pass lowers each
// non-zero count by one and stops as soon as at most `wanted` remain.
void ReferenceReduceBins(std::vector<TColorCount>& cells, int wanted) {
  // Counts the non-zero cells so a pass can stop the moment enough of them have reached zero.
  int remaining = 0;
  for (int i = 0; i < kColorCells; ++i) remaining += cells[i].Count > 0 ? 1 : 0;
  while (remaining > wanted) {
    // The inner test stops mid-pass, so later cells keep their count: {1,2,3} with wanted 1 ends
    // as {0,0,2}.
    for (int i = 0; i < kColorCells && remaining > wanted; ++i) {
      if (cells[i].Count == 0) continue;
      if (--cells[i].Count == 0) --remaining;
    }
  }
}

}  // namespace

// ---- Counting ----------------------------------------------------------------------------

TEST(ColorCounting, BinsRoundEachChannelToTheNearestEighth) {
  TColorCounts counts;
  counts.SeedBins();
  // The cell index is r*1024+g*32+b, and its seeded colour is each index times eight: (31,2,1)
  // gives (248,16,8).
  EXPECT_EQ(counts.Cells()[31 * 1024 + 2 * 32 + 1].Color, RGB(248, 16, 8));
  counts.Add(RGB(255, 12, 4));   // 31.9 -> 31 (at most), 1.5 -> 2, 0.5 -> 0 (halves to even)
  counts.Add(RGB(252, 20, 3));   // 31.5 -> 32 -> 31, 2.5 -> 2, 0.375 -> 0
  EXPECT_EQ(counts.Cells()[31 * 1024 + 2 * 32 + 0].Count, 2);
}

TEST(ColorCounting, FrameIsSampledAtOneHundredSquare) {
  TColorCounts counts;
  counts.ClearList();
  TBitmap frame;
  // A 468 by 60 frame, left half red and right half blue; 100 by 100 samples give 10000 hits split
  // evenly.
  MakePattern(frame, 468, 60, [](int x, int) { return x < 234 ? clRed : clBlue; });
  counts.CountColors(frame);
  const auto& c = counts.Cells();
  // Red reaches cell 0 first, and the empty third cell shows that only two colours were recorded.
  EXPECT_EQ(std::tuple(c[0].Color, c[0].Count, c[1].Color, c[1].Count, c[2].Count), std::tuple(clRed, 5000, clBlue, 5000, 0));
}

TEST(ColorCounting, AFullListOverwritesItsLastCell) {
  TColorCounts counts;
  counts.ClearList();
  // Fills every cell with the distinct colours 0 to kColorCells-1.
  for (int i = 0; i < kColorCells; ++i) counts.Add(static_cast<TColor>(i));
  // A colour that is not listed replaces the last cell and starts it at a count of one.
  counts.Add(0xABCDEF);
  EXPECT_EQ(counts.Cells()[kColorCells - 1].Color, 0xABCDEFu);
  EXPECT_EQ(counts.Cells()[kColorCells - 1].Count, 1);
  counts.Add(kColorCells - 1);  // no longer in the list: overwrites again
  EXPECT_EQ(counts.Cells()[kColorCells - 1].Color, static_cast<TColor>(kColorCells - 1));
  counts.Add(kColorCells - 1);
  EXPECT_EQ(counts.Cells()[kColorCells - 1].Count, 2);
  // Colour 5 was never overwritten, so it is still found in its own cell.
  counts.Add(5);
  EXPECT_EQ(counts.Cells()[5].Count, 2);
}

TEST(ColorCounting, TheListFindsEachColourAsALinearSearchWouldThroughManyOverwritesAndEmptyings) {
  std::mt19937 random(31);
  TColorCounts counts;
  for (int round = 0; round < 2; ++round) {
    counts.ClearList();  // the second round starts from an emptied index
    // Mirrors the list, including the spare cell at the end.
    std::vector<TColorCount> expected(kColorCells + 1);
    std::map<TColor, int> cellOf;  // what a linear search of the list finds
    int length = 0;
    for (int sample = 0; sample < 120000; ++sample) {
      // New colours, with repeats of recent and of long-gone ones.
      const TColor color = random() % 3 == 0 ? static_cast<TColor>(random() % 70000) * 97 % 0xFFFFFF
                                             : static_cast<TColor>(sample) * 241 % 0xFFFFFF;
      counts.Add(color);
      if (const auto hit = cellOf.find(color); hit != cellOf.end()) {
        ++expected[static_cast<std::size_t>(hit->second)].Count;
        continue;
      }
      // A new colour takes the next free cell, or the last cell once the list is full.
      const int cell = length < kColorCells ? length++ : kColorCells - 1;
      // Removes the evicted colour from the map, so a later repeat of it counts as new.
      if (cell == kColorCells - 1 && expected[static_cast<std::size_t>(cell)].Count > 0)
        cellOf.erase(expected[static_cast<std::size_t>(cell)].Color);
      expected[static_cast<std::size_t>(cell)] = {color, 1};
      cellOf[color] = cell;
    }
    for (int i = 0; i < kColorCells; ++i) {
      ASSERT_EQ(counts.Cells()[static_cast<std::size_t>(i)].Color, expected[static_cast<std::size_t>(i)].Color) << round << " " << i;
      ASSERT_EQ(counts.Cells()[static_cast<std::size_t>(i)].Count, expected[static_cast<std::size_t>(i)].Count) << round << " " << i;
    }
  }
}

// ---- Reduction ---------------------------------------------------------------------------

TEST(OptimizedReduction, MatchesTheDecrementPassesOnSmallInputs) {
  std::mt19937 random(42);
  for (int round = 0; round < 60; ++round) {
    std::vector<TColorCount> cells(kColorCells + 1);
    const int used = 1 + static_cast<int>(random() % 60);
    // Every third round keeps counts at 3 or below, which gives many ties that zero in the same
    // pass.
    const int maxCount = 1 + static_cast<int>(random() % (round % 3 == 0 ? 3 : 40));
    for (int k = 0; k < used; ++k) {
      // A cell may be drawn twice; the later draw replaces the earlier one.
      const int cell = static_cast<int>(random() % kColorCells);
      cells[cell] = {static_cast<TColor>(cell), 1 + static_cast<std::int32_t>(random() % maxCount)};
    }
    // Wanted may exceed the number of used cells, in which case neither version should change
    // anything.
    const int wanted = static_cast<int>(random() % 70);
    std::vector<TColorCount> expected = cells;
    ReferenceReduceBins(expected, wanted);
    ReduceBinCounts(cells, wanted);
    for (int i = 0; i < kColorCells; ++i)
      ASSERT_EQ(cells[i].Count, expected[i].Count) << "round " << round << " cell " << i << " wanted " << wanted;
  }
}

// Grey (100,100,100) with count 5 absorbs its near neighbour (110,100,100) and keeps its own
// colour and count. Black is far away and stays, and the single pass reports two colours left.
TEST(AdaptiveReduction, MergesTheNearestLessFrequentColourAwayAndEachPassReportsTheColoursLeft) {
  std::vector<TColorCount> cells(kColorCells + 1);
  cells[0] = {RGB(100, 100, 100), 5};
  cells[1] = {RGB(0, 0, 0), 3};
  cells[2] = {RGB(110, 100, 100), 3};
  std::vector<int> passes;
  MergeListCounts(cells, 2, [&](int remaining) { passes.push_back(remaining); });
  EXPECT_EQ(std::tuple(cells[0].Color, cells[0].Count, cells[1].Count, cells[2].Count, passes),
            std::tuple(RGB(100, 100, 100), 5, 3, 0, std::vector<int>{2}));
  // Equal counts average the colours, halves to even; the count is not added.
  std::vector<TColorCount> equal(kColorCells + 1);
  // The channels average to 15.5, 11.5 and 127.5, which round to 16, 12 and 128.
  equal[0] = {RGB(10, 11, 0), 1};
  equal[1] = {RGB(21, 12, 255), 1};
  MergeListCounts(equal, 1);
  EXPECT_EQ(std::tuple(equal[0].Color, equal[0].Count, equal[1].Count), std::tuple(RGB(16, 12, 128), 1, 0));
  // A single colour ends the merging.
  std::vector<TColorCount> single(kColorCells + 1);
  single[7] = {clRed, 4};
  // One colour cannot be merged further, so even with wanted 0 its count stays at 4.
  MergeListCounts(single, 0);
  EXPECT_EQ(single[7].Count, 4);
}
