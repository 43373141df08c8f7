#include "imaging/ColorIndexCache.h"
#include "imaging/CreatePaletteU.h"
#include "platform/Graphics.h"
#include "tests/imaging/PaletteTestHelpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace palette_tests;

struct IndexCacheCase {
  const char* name;
  int except;                   // the entry left out of the search, or -1
  std::optional<TColor> fixed;  // a colour given the entry 3 whatever the search finds
  bool coarse = false;          // a palette of few levels: many equal distances, entries twice
  int entries = 200;            // of the distinct palette
};

// 256 entries of the levels 0, 64, 128 and 192 in a scrambled order, each
// colour four times: colours half way between levels lie as near to two
// entries, and to each entry's copies.
TMaxLogPalette CoarsePalette() {
  TMaxLogPalette p = GrayscalePalette();
  p.palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    const int c = (i * 37) % 64;
    p.palPalEntry[static_cast<std::size_t>(i)] = E(64 * (c & 3), 64 * ((c >> 2) & 3), 64 * (c >> 4));
  }
  return p;
}

void PrintTo(const IndexCacheCase& c, std::ostream* os) { *os << c.name; }

class ColorIndexCache : public testing::TestWithParam<IndexCacheCase> {};

TEST_P(ColorIndexCache, GivesTheNearestSearchesAnswerForColoursAllOverTheCube) {
  const IndexCacheCase& c = GetParam();
  const TMaxLogPalette palette = c.coarse ? CoarsePalette() : DistinctPalette(c.entries);
  const TPaletteEntry* entries = palette.palPalEntry.data();
  const int count = palette.palNumEntries;
  TColorIndexCache cache(entries, count, c.except);
  if (c.fixed) cache.Fix(*c.fixed, 3);
  // The search without the left-out entry, its colours then found at the
  // nearest other entry.
  std::vector<TPaletteEntry> others(entries, entries + count);
  if (c.except >= 0) others.erase(others.begin() + c.except);
  const auto expected = [&](TColor color) {
    if (c.fixed && color == *c.fixed) return 3;
    const int found = NearestColorIndex(others.data(), static_cast<int>(others.size()), color);
    return c.except >= 0 && found >= c.except ? found + 1 : found;
  };
  // Every level of a few runs of eight (each colour of some cubes of the
  // table; with the coarse palette, cubes half way between its levels) and
  // levels between, in an order that visits colours again after others, and
  // each colour twice.
  std::vector<int> levels;
  for (int from : c.coarse ? std::vector<int>{0, 32, 96, 248} : std::vector<int>{0, 60, 131, 248})
    for (int i = 0; i < 8; ++i) levels.push_back(from + i);
  for (int level = 20; level < 240; level += 29) levels.push_back(level);
  std::vector<TColor> colours;
  for (int r : levels)
    for (int g : levels)
      for (int b : levels) colours.push_back(RGB(r, g, b));
  std::mt19937 random(7);
  if (c.fixed) colours.push_back(*c.fixed);
  // The last entry's colour and colours next to it: with 256 entries, the
  // last index is found as any other.
  const TColor last = ColorOf(entries[count - 1]);
  for (int step : {0, 1, 2}) colours.push_back(RGB(GetRValue(last), GetGValue(last), GetBValue(last) - step));
  if (!c.coarse && c.except != count - 1) {
    EXPECT_EQ(expected(last), count - 1);
  }
  // A second cache takes the same colours in lists of many sizes (the
  // colours of a list not known yet are searched together), some colours
  // twice in one list.
  TColorIndexCache listed(entries, count, c.except);
  if (c.fixed) listed.Fix(*c.fixed, 3);
  const std::size_t listSizes[] = {1, 5, 16, 17, 40, 300};
  std::vector<std::uint32_t> keys;
  std::vector<std::uint8_t> indices;
  for (int pass = 0; pass < 2; ++pass) {
    std::shuffle(colours.begin(), colours.end(), random);
    for (TColor color : colours) {
      const std::uint8_t pixel[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
      ASSERT_EQ(cache.IndexOf(pixel), expected(color)) << std::hex << color;
    }
    std::size_t from = 0;
    for (std::size_t list = 0; from < colours.size(); ++list) {
      const std::size_t n = std::min(listSizes[list % std::size(listSizes)], colours.size() - from);
      keys.clear();
      for (std::size_t k = 0; k < n; ++k) {
        const TColor color = colours[from + k];
        keys.push_back(GetBValue(color) | (GetGValue(color) << 8) | (GetRValue(color) << 16));
      }
      if (n > 2) keys[n - 1] = keys[n / 2];
      indices.assign(n, 0);
      listed.IndicesOfKeys(keys.data(), n, indices.data());
      for (std::size_t k = 0; k < n; ++k) {
        const TColor color = RGB(keys[k] >> 16, (keys[k] >> 8) & 0xFF, keys[k] & 0xFF);
        ASSERT_EQ(indices[k], expected(color)) << std::hex << color << " in a list of " << std::dec << n;
      }
      from += n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Searches, ColorIndexCache,
    testing::Values(IndexCacheCase{"Plain", -1, std::nullopt}, IndexCacheCase{"EntryLeftOut", 17, std::nullopt},
                    // Entry 101 is the nearest to entry 100: colours found at
                    // the left-out entry's place are given entry 101.
                    IndexCacheCase{"EntryLeftOutBeforeItsNearest", 100, std::nullopt},
                    IndexCacheCase{"ColourFixed", -1, RGB(100, 101, 102)},
                    IndexCacheCase{"CoarsePaletteWithTies", -1, std::nullopt, true},
                    // Entry 5 has copies before and after it.
                    IndexCacheCase{"CoarsePaletteEntryLeftOut", 5, std::nullopt, true},
                    IndexCacheCase{"FullPalette", -1, std::nullopt, false, 256},
                    IndexCacheCase{"FullPaletteEntryLeftOut", 40, std::nullopt, false, 256},
                    // A frame of one colour gets a palette of that colour and the key's entry.
                    IndexCacheCase{"TwoEntriesKeyLeftOut", 1, std::nullopt, false, 2}),
    [](const testing::TestParamInfo<IndexCacheCase>& info) { return std::string(info.param.name); });
