/*
 * Tests the colour helpers: TColor packing with red in the low byte, the fixed table ColorToRGB
 * uses for system colours, palette entry access bounded by the palette's count, and the
 * nearest-colour search. TNearestColorFinder is checked against the linear NearestColorIndex on
 * random palettes, both one colour at a time and in batches.
 */
#include "platform/Colors.h"
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// Plain colours pass through ColorToRGB unchanged, and clSystemColor | 200, which is outside the
// table, resolves to black instead of failing.
TEST(ColorValues, RedInTheLowByteAndSystemColoursThroughTheFixedTable) {
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(GetRValue(0x563412), 0x12);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
  EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456u);
  EXPECT_EQ(ColorToRGB(clSystemColor | 200), clBlack);
}

// Reads and writes are clipped to the entries that exist. Reading 4 from index 1 of 3 entries
// gives 2, so out[1] is entry 2. A start at or past the count, or below zero, gives 0. Writing 2
// at index 2 writes 1 and does not grow the palette. CreatePalette keeps at most 256 entries.
TEST(PaletteEntries, ReadAndWriteWithinTheCountOfAtMost256) {
  TPalette palette = CreatePalette({PaletteEntryOf(clRed), PaletteEntryOf(clLime), PaletteEntryOf(clBlue)});
  TPaletteEntry out[4] = {};
  EXPECT_EQ(GetPaletteEntries(palette, 1, 4, out), 2);
  EXPECT_EQ(out[1], PaletteEntryOf(clBlue));
  EXPECT_EQ(GetPaletteEntries(palette, 3, 1, out), 0);
  EXPECT_EQ(GetPaletteEntries(palette, -1, 1, out), 0);
  const TPaletteEntry white[2] = {PaletteEntryOf(clWhite), PaletteEntryOf(clWhite)};
  EXPECT_EQ(SetPaletteEntries(palette, 2, 2, white), 1);
  EXPECT_EQ(palette.Entry(2), PaletteEntryOf(clWhite));
  EXPECT_EQ(palette.Count(), 3);
  EXPECT_EQ(CreatePalette(std::vector<TPaletteEntry>(300, PaletteEntryOf(clRed))).Count(), 256);
  EXPECT_EQ(DefaultPalette(8).Entry(15), PaletteEntryOf(clWhite));
}

// Distance decides and ties go to the lower index. RGB(1, 0, 0) is 9 from entry 0 and 1 from the
// duplicates 1 and 2, so 1 wins; RGB(5, 0, 0) is 5 from both 0 and 1, so 0 wins. The count limits
// the search, 0 entries give -1, and clBtnFace becomes RGB(212, 208, 200) before the search,
// nearest the 250 grey.
TEST(NearestColour, LeastDistanceLowestIndexOnTiesWithinTheStatedCount) {
  const std::vector<TPaletteEntry> entries = {{10, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {250, 250, 250, 0}};
  EXPECT_EQ(NearestColorIndex(entries.data(), 4, RGB(1, 0, 0)), 1);
  EXPECT_EQ(NearestColorIndex(entries.data(), 4, RGB(5, 0, 0)), 0);  // tie between 0 and 1
  EXPECT_EQ(NearestColorIndex(entries.data(), 1, clWhite), 0);
  EXPECT_EQ(NearestColorIndex(entries.data(), 0, clWhite), -1);
  EXPECT_EQ(NearestColorIndex(entries.data(), 4, clBtnFace), 3);  // system colours resolve first
  EXPECT_EQ(TNearestColorFinder(TPalette()).Find(clWhite), -1);
  EXPECT_EQ(GetNearestPaletteIndex(TPalette(), clWhite), -1);
}

TEST(NearestColour, TheFinderAgreesWithTheLinearSearchTiesIncluded) {
  // Seed 5 makes every round repeatable.
  std::mt19937 gen(5);
  for (int round = 0; round < 200; ++round) {
    // Few distinct channel values make many equal distances and duplicate entries.
    const int levels = round % 2 == 0 ? 4 : 256;
    std::uniform_int_distribution<int> channel(0, levels - 1);
    const int count = 1 + static_cast<int>(gen() % 256);
    std::vector<TPaletteEntry> entries;
    for (int i = 0; i < count; ++i) {
      // Scales a level to 0..255; with 4 levels the values are 0, 85, 170 and 255.
      const auto v = [&] { return static_cast<std::uint8_t>(channel(gen) * 255 / (levels - 1)); };
      entries.push_back({v(), v(), v(), 0});
    }
    const TNearestColorFinder finder(entries.data(), count);
    std::vector<TColor> colors;
    for (int k = 0; k < 200; ++k) {
      const TColor color = RGB(static_cast<std::uint8_t>(gen()), static_cast<std::uint8_t>(gen()),
                               static_cast<std::uint8_t>(gen()));
      colors.push_back(color);
      ASSERT_EQ(finder.Find(color), NearestColorIndex(entries.data(), count, color)) << round << " " << k;
    }
    // The same colours searched together, a list of each length up to the round's.
    const std::size_t n = static_cast<std::size_t>(round) % colors.size();
    std::vector<int> found(n + 1, -7);
    finder.Find(colors.data(), n, found.data());
    for (std::size_t k = 0; k < n; ++k)
      ASSERT_EQ(found[k], NearestColorIndex(entries.data(), count, colors[k])) << round << " " << k;
    EXPECT_EQ(found[n], -7) << "written past the list";
  }
  // A batch search over an empty palette fills each slot with -1.
  const TColor colors[3] = {clWhite, clBlack, clRed};
  int found[3] = {0, 0, 0};
  TNearestColorFinder(TPalette()).Find(colors, 3, found);
  EXPECT_EQ(std::vector<int>(found, found + 3), std::vector<int>(3, -1));
}
