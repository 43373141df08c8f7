/*
 * Checks MergeListCounts against PlainMerge, a plain reference version of the adaptive colour
 * merge, on random lists of colour counts. Each test builds a list, merges one copy with each
 * version toward the same target count, and requires every cell's count and colour to match. The
 * first test uses short lists of evenly spread or very coarse colours. The second uses clustered
 * colours and longer lists, up to about twelve thousand cells.
 */
#include "imaging/ColorCounts.h"
#include "tests/imaging/PaletteTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace palette_tests;

namespace {

TColor Average(TColor a, TColor b) {
  // `nearbyint` with the default rounding mode sends halves to the even value: (1 + 2) / 2 = 1.5
  // gives 2, and (2 + 3) / 2 = 2.5 gives 2.
  const auto mean = [](int x, int y) { return static_cast<std::uint8_t>(std::nearbyint((x + y) / 2.0)); };
  return RGB(mean(GetRValue(a), GetRValue(b)), mean(GetGValue(a), GetGValue(b)), mean(GetBValue(a), GetBValue(b)));
}

// The adaptive merge as written: every living cell in order, the first
// candidate taken while the best distance is 0, then only closer ones.
void PlainMerge(std::vector<TColorCount>& cells, int wanted) {
  int remaining = 0;
  // Only cells with a positive count are alive.
  for (const auto& c : cells) remaining += c.Count > 0;
  while (remaining > wanted) {
    bool merged = false;
    for (std::size_t i = 0; i < cells.size() && remaining > wanted; ++i) {
      if (cells[i].Count <= 0) continue;
      std::int64_t best = 0;
      std::size_t nearest = cells.size();
      for (std::size_t j = 0; j < cells.size(); ++j) {
        // Only living cells with a count no larger than cell i's are candidates.
        if (j == i || cells[j].Count <= 0 || cells[j].Count > cells[i].Count) continue;
        // Differences are weighted 30, 59 and 11 before squaring. For example, a red difference of
        // 10 alone gives 300² = 90000.
        const std::int64_t dr = 30 * (GetRValue(cells[i].Color) - GetRValue(cells[j].Color));
        const std::int64_t dg = 59 * (GetGValue(cells[i].Color) - GetGValue(cells[j].Color));
        const std::int64_t db = 11 * (GetBValue(cells[i].Color) - GetBValue(cells[j].Color));
        const std::int64_t distance = dr * dr + dg * dg + db * db;
        // While `best` is 0, each later candidate replaces the current one. So after a twin at
        // distance 0, the next candidate is still taken.
        if (distance < best || best == 0) {
          best = distance;
          nearest = j;
        }
      }
      if (nearest == cells.size()) continue;
      // The nearest cell is emptied. Cell i keeps its own count, and its colour becomes the
      // average only when the counts are equal.
      if (cells[nearest].Count == cells[i].Count) cells[i].Color = Average(cells[i].Color, cells[nearest].Color);
      cells[nearest].Count = 0;
      --remaining;
      merged = true;
    }
    // Stops once a whole pass finds no candidate for any cell, even if `remaining` is still above
    // `wanted`.
    if (!merged) break;
  }
}


}  // namespace

// ---- The search for the nearest colour to merge -------------------------------------------

TEST(AdaptiveReduction, SkippingBlocksOfCandidatesChoosesExactlyAsThePlainSearch) {
  std::mt19937 gen(17);
  for (int round = 0; round < 40; ++round) {
    // Coarse channels make twins and equal distances; few counts make ties.
    const int levels = round % 2 ? 6 : 256;
    const int size = 50 + static_cast<int>(gen() % 700);
    std::vector<TColorCount> cells(static_cast<std::size_t>(size));
    for (auto& c : cells) {
      const auto v = [&] { return static_cast<std::uint8_t>((gen() % levels) * 255 / (levels - 1)); };
      c.Color = RGB(v(), v(), v());
      c.Count = 1 + static_cast<std::int32_t>(gen() % 4);
    }
    std::vector<TColorCount> expected = cells;
    // The target ranges from 0 to 63; with 0, merging goes on until no candidate is left.
    const int wanted = static_cast<int>(gen() % 64);
    PlainMerge(expected, wanted);
    MergeListCounts(cells, wanted);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ASSERT_EQ(cells[i].Count, expected[i].Count) << round << " cell " << i;
      ASSERT_EQ(cells[i].Color, expected[i].Color) << round << " cell " << i;
    }
  }
}

TEST(AdaptiveReduction, TheGridSearchOfLargeListsChoosesExactlyAsThePlainSearch) {
  std::mt19937 gen(23);
  for (int round = 0; round < 8; ++round) {
    // Clusters, twins after averaging, and rare colours far from the rest;
    // the last rounds have as many colours as a scaled picture, which the
    // fine grid searches.
    const int levels = round % 3 == 0 ? 9 : 256;
    // Rounds 6 and 7 use 8192 to 12191 cells; the others use 1100 to 2599.
    const int size = round >= 6 ? 8192 + static_cast<int>(gen() % 4000) : 1100 + static_cast<int>(gen() % 1500);
    std::vector<TColorCount> cells(static_cast<std::size_t>(size));
    for (auto& c : cells) {
      // The cluster centre is 0, 60, 120 or 180. Red, green and blue then spread by up to 80, 40
      // and 255 above it.
      const int centre = static_cast<int>(gen() % 4) * 60;
      const auto v = [&](int spread) {
        const int level = std::clamp(centre + static_cast<int>(gen() % static_cast<unsigned>(spread)), 0, 255);
        // When levels is 9, a value is snapped down to a ninth step: 100 * 8 / 255 = 3, then 3 *
        // 255 / 8 = 95.
        return static_cast<std::uint8_t>(level * (levels - 1) / 255 * 255 / (levels - 1));
      };
      c.Color = RGB(v(80), v(40), v(255));
      // About one cell in five gets a count from 1 to 30; the rest get 1.
      c.Count = gen() % 5 == 0 ? 1 + static_cast<std::int32_t>(gen() % 30) : 1;
    }
    std::vector<TColorCount> expected = cells;
    // Round 5 merges down to only 3 colours.
    const int wanted = round == 5 ? 3 : 40 + static_cast<int>(gen() % 200);
    PlainMerge(expected, wanted);
    MergeListCounts(cells, wanted);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ASSERT_EQ(cells[i].Count, expected[i].Count) << round << " cell " << i;
      ASSERT_EQ(cells[i].Color, expected[i].Color) << round << " cell " << i;
    }
  }
}
