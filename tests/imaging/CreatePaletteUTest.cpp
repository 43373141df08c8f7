#include "imaging/CreatePaletteU.h"
#include "imaging/MinGDIBitmapU.h"
#include "imaging/utils.h"
#include "platform/Messages.h"
#include "platform/Streams.h"
#include "tests/imaging/PictureHelpers.h"
#include "tests/support/FakeSystemValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <utility>

namespace {

TSetOfBitmapsItem& AddFrame(TSetOfBitmaps& frames, int width, int height, const std::function<TColor(int, int)>& color) {
  frames.push_back(std::make_unique<TSetOfBitmapsItem>());
  MakePattern(*frames.back()->Bitmap, width, height, color);
  return *frames.back();
}

TPaletteEntry E(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 0};
}

// The colours of the entries at the indices.
template <typename Entries>
std::vector<TColor> At(const Entries& entries, std::initializer_list<int> indices) {
  std::vector<TColor> colours;
  for (int i : indices) colours.push_back(ColorOf(entries[static_cast<std::size_t>(i)]));
  return colours;
}

TMaxLogPalette Load(const std::string& text) {
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  stream.SetPosition(0);
  TMaxLogPalette palette;
  palette.palNumEntries = 99;
  palette.palPalEntry.fill(E(7, 7, 7));
  LoadPaletteFile(stream, palette);
  return palette;
}

// The decrement passes as they are described: every pass lowers each
// non-zero count by one and stops as soon as at most `wanted` remain.
void ReferenceReduceBins(std::vector<TColorCount>& cells, int wanted) {
  int remaining = 0;
  for (int i = 0; i < kColorCells; ++i) remaining += cells[i].Count > 0 ? 1 : 0;
  while (remaining > wanted) {
    for (int i = 0; i < kColorCells && remaining > wanted; ++i) {
      if (cells[i].Count == 0) continue;
      if (--cells[i].Count == 0) --remaining;
    }
  }
}

TColor Average(TColor a, TColor b) {
  const auto mean = [](int x, int y) { return static_cast<std::uint8_t>(std::nearbyint((x + y) / 2.0)); };
  return RGB(mean(GetRValue(a), GetRValue(b)), mean(GetGValue(a), GetGValue(b)), mean(GetBValue(a), GetBValue(b)));
}

// The adaptive merge as written: every living cell in order, the first
// candidate taken while the best distance is 0, then only closer ones.
void PlainMerge(std::vector<TColorCount>& cells, int wanted) {
  int remaining = 0;
  for (const auto& c : cells) remaining += c.Count > 0;
  while (remaining > wanted) {
    bool merged = false;
    for (std::size_t i = 0; i < cells.size() && remaining > wanted; ++i) {
      if (cells[i].Count <= 0) continue;
      std::int64_t best = 0;
      std::size_t nearest = cells.size();
      for (std::size_t j = 0; j < cells.size(); ++j) {
        if (j == i || cells[j].Count <= 0 || cells[j].Count > cells[i].Count) continue;
        const std::int64_t dr = 30 * (GetRValue(cells[i].Color) - GetRValue(cells[j].Color));
        const std::int64_t dg = 59 * (GetGValue(cells[i].Color) - GetGValue(cells[j].Color));
        const std::int64_t db = 11 * (GetBValue(cells[i].Color) - GetBValue(cells[j].Color));
        const std::int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < best || best == 0) {
          best = distance;
          nearest = j;
        }
      }
      if (nearest == cells.size()) continue;
      if (cells[nearest].Count == cells[i].Count) cells[i].Color = Average(cells[i].Color, cells[nearest].Color);
      cells[nearest].Count = 0;
      --remaining;
      merged = true;
    }
    if (!merged) break;
  }
}

// Records the progress messages sent to a window.
struct ProgressRecorder {
  std::vector<std::pair<long, long>> messages;
  TWindowHandle window{[this](TMessage& m) {
    if (m.Msg == WM_IMAGEPROGRESS) messages.emplace_back(static_cast<long>(m.WParam), static_cast<long>(m.LParam));
  }};
  ProgressRecorder() { PaletteProgressWindow = window.Handle(); }
  ~ProgressRecorder() { PaletteProgressWindow = 0; }
};

struct CancelGuard {
  ~CancelGuard() { CancelFlag = 0; }
};

}  // namespace

// ---- Fixed palettes ----------------------------------------------------------------------

TEST(FixedPalettes, BrowserCubeHasRedOutermostAndBlackAtTheEnd) {
  TSetOfBitmaps frames;
  AddFrame(frames, 4, 4, [](int, int) { return RGB(40, 50, 60); });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkBrowser, frames, 16, nullptr));
  const TBitmap& b = *frames[0]->Bitmap;
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  ASSERT_EQ(b.Palette().Count(), 256);
  EXPECT_EQ(At(b.Palette().Entries(), {0, 1, 6, 36, 251, 252, 255}),
            (std::vector<TColor>{0, RGB(0, 0, 51), RGB(0, 51, 0), RGB(42, 0, 0), RGB(252, 255, 255), 0, 0}));
  EXPECT_EQ(b.Pixel(1, 1), RGB(42, 51, 51));
  // Unknown kinds still make eight-bit frames.
  TSetOfBitmaps other;
  AddFrame(other, 3, 3, [](int, int) { return clRed; });
  ASSERT_TRUE(CreatePaletteForBitmaps(0, other, 256, nullptr));
  EXPECT_EQ(std::pair(other[0]->Bitmap->PixelFormat(), other[0]->Bitmap->Pixel(2, 2)), std::pair(pf8bit, clRed));
}

TEST(FixedPalettes, CustomPaletteIsUsedWithFullCount) {
  TMaxLogPalette custom;
  custom.palVersion = 1;
  custom.palNumEntries = 2;
  custom.palPalEntry[0] = E(10, 20, 30);
  custom.palPalEntry[1] = E(200, 0, 0);
  TSetOfBitmaps frames;
  AddFrame(frames, 2, 1, [](int x, int) { return x == 0 ? RGB(12, 22, 28) : RGB(190, 5, 5); });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkCustom, frames, 256, &custom));
  EXPECT_EQ(custom.palVersion, 0x300);
  EXPECT_EQ(custom.palNumEntries, 256);
  EXPECT_EQ(frames[0]->Bitmap->Palette().Count(), 256);
  EXPECT_EQ(std::pair(frames[0]->Bitmap->Pixel(0, 0), frames[0]->Bitmap->Pixel(1, 0)), std::pair(RGB(10, 20, 30), RGB(200, 0, 0)));
}

// ---- Palette files -----------------------------------------------------------------------

TEST(PaletteFile, RunsOfDigitsGiveTheColoursAndLinesWithFewerAreSkipped) {
  const TMaxLogPalette p = Load("10, 20, 30\r\n  10 20 30 40\r\n10,20\r\n\r\nrgb(1;2;3)x\n300 256 999999999999999999999\n");
  ASSERT_EQ(p.palNumEntries, 4);
  // The last line keeps the low 8 bits, however long the run; the rest is cleared.
  EXPECT_EQ(At(p.palPalEntry, {0, 1, 2, 3, 4, 255}),
            (std::vector<TColor>{RGB(10, 20, 30), RGB(10, 20, 30), RGB(1, 2, 3), RGB(44, 0, 255), 0, 0}));
  EXPECT_EQ(Load("").palNumEntries, 0);
  std::string junk(5000, '\0');
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 37);
  EXPECT_LE(Load(junk).palNumEntries, 256);
}

TEST(PaletteFile, AtMost256EntriesAreRead) {
  std::string text;
  for (int i = 0; i < 257; ++i) text += std::to_string(i % 256) + " 1 2\r\n";
  text.replace(text.rfind("0 1 2"), 5, "9 9 9");  // the 257th line
  const TMaxLogPalette p = Load(text);
  EXPECT_EQ(p.palNumEntries, 256);
  EXPECT_EQ(At(p.palPalEntry, {0, 255}), (std::vector<TColor>{RGB(0, 1, 2), RGB(255, 1, 2)}));
}

TEST(PaletteFile, TheWholeStreamIsReadWhereverItStands) {
  TMemoryStream stream;
  stream.WriteBytes("1 2 3\n4 5 6\n");  // left at its end
  TMaxLogPalette palette;
  LoadPaletteFile(stream, palette);
  EXPECT_EQ(std::pair(palette.palNumEntries, palette.palPalEntry[0]), std::pair(std::uint16_t{2}, E(1, 2, 3)));
}

// ---- Counting ----------------------------------------------------------------------------

TEST(ColorCounting, BinsRoundEachChannelToTheNearestEighth) {
  TColorCounts counts;
  counts.SeedBins();
  EXPECT_EQ(counts.Cells()[31 * 1024 + 2 * 32 + 1].Color, RGB(248, 16, 8));
  counts.Add(RGB(255, 12, 4));   // 31.9 -> 31 (at most), 1.5 -> 2, 0.5 -> 0 (halves to even)
  counts.Add(RGB(252, 20, 3));   // 31.5 -> 32 -> 31, 2.5 -> 2, 0.375 -> 0
  EXPECT_EQ(counts.Cells()[31 * 1024 + 2 * 32 + 0].Count, 2);
}

TEST(ColorCounting, FrameIsSampledAtOneHundredSquare) {
  TColorCounts counts;
  counts.ClearList();
  TBitmap frame;
  MakePattern(frame, 468, 60, [](int x, int) { return x < 234 ? clRed : clBlue; });
  counts.CountColors(frame);
  const auto& c = counts.Cells();
  EXPECT_EQ(std::tuple(c[0].Color, c[0].Count, c[1].Color, c[1].Count, c[2].Count), std::tuple(clRed, 5000, clBlue, 5000, 0));
}

TEST(ColorCounting, AFullListOverwritesItsLastCell) {
  TColorCounts counts;
  counts.ClearList();
  for (int i = 0; i < kColorCells; ++i) counts.Add(static_cast<TColor>(i));
  counts.Add(0xABCDEF);
  EXPECT_EQ(counts.Cells()[kColorCells - 1].Color, 0xABCDEFu);
  EXPECT_EQ(counts.Cells()[kColorCells - 1].Count, 1);
  counts.Add(kColorCells - 1);  // no longer in the list: overwrites again
  EXPECT_EQ(counts.Cells()[kColorCells - 1].Color, static_cast<TColor>(kColorCells - 1));
  counts.Add(kColorCells - 1);
  EXPECT_EQ(counts.Cells()[kColorCells - 1].Count, 2);
  counts.Add(5);
  EXPECT_EQ(counts.Cells()[5].Count, 2);
}

TEST(ColorCounting, TheListFindsEachColourAsALinearSearchWouldThroughManyOverwritesAndEmptyings) {
  std::mt19937 random(31);
  TColorCounts counts;
  for (int round = 0; round < 2; ++round) {
    counts.ClearList();  // the second round starts from an emptied index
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
      const int cell = length < kColorCells ? length++ : kColorCells - 1;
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
    const int maxCount = 1 + static_cast<int>(random() % (round % 3 == 0 ? 3 : 40));
    for (int k = 0; k < used; ++k) {
      const int cell = static_cast<int>(random() % kColorCells);
      cells[cell] = {static_cast<TColor>(cell), 1 + static_cast<std::int32_t>(random() % maxCount)};
    }
    const int wanted = static_cast<int>(random() % 70);
    std::vector<TColorCount> expected = cells;
    ReferenceReduceBins(expected, wanted);
    ReduceBinCounts(cells, wanted);
    for (int i = 0; i < kColorCells; ++i)
      ASSERT_EQ(cells[i].Count, expected[i].Count) << "round " << round << " cell " << i << " wanted " << wanted;
  }
}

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
  equal[0] = {RGB(10, 11, 0), 1};
  equal[1] = {RGB(21, 12, 255), 1};
  MergeListCounts(equal, 1);
  EXPECT_EQ(std::tuple(equal[0].Color, equal[0].Count, equal[1].Count), std::tuple(RGB(16, 12, 128), 1, 0));
  // A single colour ends the merging.
  std::vector<TColorCount> single(kColorCells + 1);
  single[7] = {clRed, 4};
  MergeListCounts(single, 0);
  EXPECT_EQ(single[7].Count, 4);
}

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
    const int size = round >= 6 ? 8192 + static_cast<int>(gen() % 4000) : 1100 + static_cast<int>(gen() % 1500);
    std::vector<TColorCount> cells(static_cast<std::size_t>(size));
    for (auto& c : cells) {
      const int centre = static_cast<int>(gen() % 4) * 60;
      const auto v = [&](int spread) {
        const int level = std::clamp(centre + static_cast<int>(gen() % static_cast<unsigned>(spread)), 0, 255);
        return static_cast<std::uint8_t>(level * (levels - 1) / 255 * 255 / (levels - 1));
      };
      c.Color = RGB(v(80), v(40), v(255));
      c.Count = gen() % 5 == 0 ? 1 + static_cast<std::int32_t>(gen() % 30) : 1;
    }
    std::vector<TColorCount> expected = cells;
    const int wanted = round == 5 ? 3 : 40 + static_cast<int>(gen() % 200);
    PlainMerge(expected, wanted);
    MergeListCounts(cells, wanted);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ASSERT_EQ(cells[i].Count, expected[i].Count) << round << " cell " << i;
      ASSERT_EQ(cells[i].Color, expected[i].Color) << round << " cell " << i;
    }
  }
}

TEST(PaletteAssembly, SurvivorsThenKeptColoursThenBlackAndWhiteOverAGreyRamp) {
  std::vector<TColorCount> cells(kColorCells + 1);
  cells[5] = {RGB(1, 2, 3), 9};
  cells[2] = {RGB(200, 0, 0), 1};
  const TMaxLogPalette p = PaletteFromCounts(cells, {{RGB(0, 9, 0)}, {RGB(0, 9, 0) | 0x02000000}, {clBlack}});
  EXPECT_EQ(p.palVersion, 0x300);
  EXPECT_EQ(p.palNumEntries, 10);
  // The kept black is not appended again.
  EXPECT_EQ(At(p.palPalEntry, {0, 1, 2, 3, 4, 5, 9}),
            (std::vector<TColor>{RGB(200, 0, 0), RGB(1, 2, 3), RGB(0, 9, 0), 0, clWhite, RGB(5, 5, 5), RGB(9, 9, 9)}));
}

TEST(PaletteAssembly, AtMost255EntriesAreUsed) {
  std::vector<TColorCount> cells(kColorCells + 1);
  for (int i = 0; i < 300; ++i) cells[i] = {static_cast<TColor>(i + 1), 1};
  const TMaxLogPalette p = PaletteFromCounts(cells, {{0x123456}});
  EXPECT_EQ(p.palNumEntries, 255);
  EXPECT_EQ(ColorOf(p.palPalEntry[254]), 255u);
  EXPECT_EQ(p.palPalEntry[255], E(255, 255, 255));  // the grey ramp's last entry
}

// ---- Whole conversions -------------------------------------------------------------------

TEST(PaletteCreation, OptimizedTwoColourFrameGetsTenEntries) {
  TSetOfBitmaps frames;
  AddFrame(frames, 20, 10, [](int x, int) { return x < 10 ? clRed : RGB(0, 0, 200); });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkOptimized, frames, 16, nullptr));
  const TBitmap& b = *frames[0]->Bitmap;
  ASSERT_EQ(b.Palette().Count(), 10);
  EXPECT_EQ(At(b.Palette().Entries(), {0, 1, 2, 3, 4}),
            (std::vector<TColor>{RGB(0, 0, 200), RGB(248, 0, 0), 0, clWhite, RGB(4, 4, 4)}));
  EXPECT_EQ(std::pair(b.Pixel(0, 0), b.Pixel(19, 9)), std::pair(RGB(248, 0, 0), RGB(0, 0, 200)));
}

TEST(PaletteCreation, SharedTransparentColourIsAddedOnceAndFoundAgain) {
  TSetOfBitmaps frames;
  for (int f = 0; f < 2; ++f) {
    TSetOfBitmapsItem& item = AddFrame(frames, 10, 10, [f](int x, int y) {
      return x == 3 + f && y >= 4 ? RGB(1, 2, 3) : RGB(0, 0, 200);
    });
    item.Transparent = 1;
    item.Bitmap->SetTransparentColor(RGB(1, 2, 3));
  }
  ASSERT_TRUE(CreatePaletteForBitmaps(pkOptimized, frames, 16, nullptr));
  const TPalette& p = frames[0]->Bitmap->Palette();
  ASSERT_EQ(p.Count(), 10);
  EXPECT_EQ(At(p.Entries(), {2, 3}), (std::vector<TColor>{RGB(1, 2, 3), clWhite}));
  for (int f = 0; f < 2; ++f) {
    EXPECT_EQ(std::pair(frames[f]->TransparentX, frames[f]->TransparentY), std::pair(3 + f, 4));
    EXPECT_EQ(frames[f]->Bitmap->TransparentColor(), RGB(1, 2, 3));
    EXPECT_EQ(frames[f]->Bitmap->Pixel(3 + f, 9), RGB(1, 2, 3));
  }
  // A transparent colour missing from the frame changes nothing.
  TSetOfBitmaps other;
  TSetOfBitmapsItem& item = AddFrame(other, 4, 4, [](int, int) { return clRed; });
  item.Transparent = 1;
  item.Bitmap->SetTransparentColor(clLime);
  ASSERT_TRUE(CreatePaletteForBitmaps(pkGrayscale, other, 256, nullptr));
  EXPECT_EQ(std::pair(item.TransparentX, item.TransparentY), std::pair(-1, -1));
}

TEST(PaletteCreation, AdaptivePerFrameGivesEachFrameItsOwnPalette) {
  TSetOfBitmaps frames;
  AddFrame(frames, 8, 8, [](int x, int) { return x < 4 ? RGB(10, 20, 30) : RGB(200, 100, 50); });
  AddFrame(frames, 8, 8, [](int, int y) { return y < 4 ? RGB(7, 7, 70) : RGB(70, 7, 7); });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkAdaptivePerFrame, frames, 16, nullptr));
  EXPECT_EQ(frames[0]->Bitmap->Palette().Entry(0), E(10, 20, 30));
  EXPECT_EQ(frames[1]->Bitmap->Palette().Entry(0), E(7, 7, 70));
  EXPECT_EQ(frames[1]->Bitmap->Pixel(0, 7), RGB(70, 7, 7));
}

TEST(PaletteCreation, AdaptiveReducesManyColoursToTheNumberWanted) {
  TSetOfBitmaps frames;
  AddFrame(frames, 100, 100, [](int x, int y) { return RGB(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 2), 90); });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkAdaptive, frames, 32, nullptr));
  const TPalette& p = frames[0]->Bitmap->Palette();
  EXPECT_EQ(p.Count(), 34);  // 32 colours, then black and white
  EXPECT_EQ(At(p.Entries(), {32, 33}), (std::vector<TColor>{0, clWhite}));
}

TEST(PaletteCreation, ProgressIsReportedToTheRegisteredWindow) {
  ProgressRecorder recorder;
  TSetOfBitmaps frames;
  AddFrame(frames, 4, 4, [](int, int) { return clRed; });
  AddFrame(frames, 4, 4, [](int, int) { return clBlue; });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkOptimized, frames, 1, nullptr));
  const std::vector<std::pair<long, long>> expected = {
      {0, 1}, {0, 1}, {1, 1},                    // counting
      {0, 32768}, {32767, 32768}, {0, 0},        // reduction to one colour
      {0, 1}, {0, 1}, {1, 1}};                   // conversion
  EXPECT_EQ(recorder.messages, expected);
}

TEST(PaletteCreation, CancelStopsAfterTheCurrentFrame) {
  CancelGuard guard;
  TSetOfBitmaps frames;
  AddFrame(frames, 4, 4, [](int, int) { return clRed; });
  AddFrame(frames, 4, 4, [](int, int) { return clBlue; });
  CancelFlag = 1;
  EXPECT_FALSE(CreatePaletteForBitmaps(pkBrowser, frames, 256, nullptr));
  EXPECT_EQ(frames[0]->Bitmap->PixelFormat(), pf8bit);
  EXPECT_EQ(frames[1]->Bitmap->PixelFormat(), pf24bit);
  TSetOfBitmaps one;
  AddFrame(one, 4, 4, [](int, int) { return clRed; });
  EXPECT_TRUE(CreatePaletteForBitmaps(pkBrowser, one, 256, nullptr));  // the last frame was done
}

TEST(PaletteCreation, ReleasedFramesAreRestoredAndReleasedAgain) {
  FakeSystemValues system;
  system.hasResourceMeter = true;
  system.probe = [](int) { return 5; };  // resources low: every release frees the image
  ResetFreeResourcesCache();
  TSetOfBitmaps frames;
  for (int f = 0; f < 3; ++f) {
    TSetOfBitmapsItem& item = AddFrame(frames, 6, 6, [f](int x, int) { return x < 3 ? clRed : RGB(0, 0, static_cast<std::uint8_t>(100 + f)); });
    item.Transparent = 1;
    item.Bitmap->SetTransparentColor(clRed);
    item.Bitmap->SaveAndRelease();
    ASSERT_FALSE(item.Bitmap->HasImage());
  }
  ASSERT_TRUE(CreatePaletteForBitmaps(pkAdaptive, frames, 16, nullptr));
  for (int f = 0; f < 3; ++f) {
    const TBitmap& b = *frames[f]->Bitmap;
    EXPECT_FALSE(b.HasImage());
    EXPECT_EQ(frames[f]->TransparentX, 0);
    EXPECT_EQ(std::tuple(b.Pixel(5, 5), b.TransparentColor(), b.PixelFormat()),
              std::tuple(RGB(0, 0, static_cast<std::uint8_t>(100 + f)), clRed, pf8bit));
  }
  ResetFreeResourcesCache();
}

// ---- Frames one at a time ------------------------------------------------------------------

namespace {

// Varied frames: gradients, noise, flat areas, some transparent, one of
// another size; seed chooses them.
void AddVariedFrames(TSetOfBitmaps& frames, unsigned seed) {
  std::mt19937 random(seed);
  for (int f = 0; f < 5; ++f) {
    const int w = f == 3 ? 7 : 30, h = f == 3 ? 5 : 20;
    const int shift = static_cast<int>(random() % 50);
    TSetOfBitmapsItem& item = AddFrame(frames, w, h, [&](int x, int y) {
      if (x < 4) return RGB(1, 2, 3);
      if (y < 5) return RGB(static_cast<std::uint8_t>(x * 8 + shift), static_cast<std::uint8_t>(y * 40), 200);
      return RGB(static_cast<std::uint8_t>(random() % 256), static_cast<std::uint8_t>(random() % 8),
                 static_cast<std::uint8_t>(random() % 256));
    });
    if (f % 2 == 1) {
      item.Transparent = 1;
      item.Bitmap->SetTransparentColor(RGB(1, 2, 3));
    }
    item.Delay = 10 + f;
  }
}

std::string PixelsAndPalette(const TBitmap& b) {
  std::string s = std::to_string(b.Width()) + "x" + std::to_string(b.Height()) + ":" + std::to_string(b.PixelFormat());
  for (const TPaletteEntry& e : b.Palette().Entries()) s += "," + std::to_string(ColorOf(e));
  for (int y = 0; y < b.Height(); ++y)
    s.append(reinterpret_cast<const char*>(b.ScanLine(y)), static_cast<std::size_t>(b.RowBytes()));
  return s;
}

}  // namespace

TEST(PaletteReductionOneAtATime, EveryKindGivesWhatTheWholeListConversionGives) {
  for (int kind : {pkBrowser, pkStandardVGA, pkGrayscale, pkOptimized, pkAdaptive, pkCustom, pkOptimizedPerFrame,
                   pkAdaptivePerFrame}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    TMaxLogPalette custom = GrayscalePalette();
    custom.palPalEntry[3] = E(1, 2, 3);
    TSetOfBitmaps expected, given, reduced;
    AddVariedFrames(expected, 5);
    AddVariedFrames(given, 5);
    ASSERT_TRUE(CreatePaletteForBitmaps(kind, expected, 24, &custom));
    TPaletteReduction reduction(kind, 24, &custom);
    EXPECT_EQ(reduction.SharedByAllFrames(), kind == pkOptimized || kind == pkAdaptive);
    for (auto& item : given) reduction.Add(std::move(item));
    if (reduction.SharedByAllFrames()) {
      // Noisy frames are held at about their own size.
      EXPECT_LE(reduction.HeldBytes(), (4 * 30 * 20 + 7 * 5) * 3 * 105 / 100);
    }
    ASSERT_TRUE(reduction.Finish(reduced));
    ASSERT_EQ(reduced.size(), expected.size());
    for (std::size_t f = 0; f < reduced.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const TSetOfBitmapsItem& a = *expected[f];
      const TSetOfBitmapsItem& b = *reduced[f];
      EXPECT_EQ(PixelsAndPalette(*b.Bitmap), PixelsAndPalette(*a.Bitmap));
      EXPECT_EQ(std::tuple(b.Transparent, b.TransparentX, b.TransparentY, b.Bitmap->TransparentColor(), b.Delay),
                std::tuple(a.Transparent, a.TransparentX, a.TransparentY, a.Bitmap->TransparentColor(), a.Delay));
    }
  }
}

TEST(PaletteReductionOneAtATime, HeldFramesTakeLittleForRunsAndComeBackAsTheyCame) {
  TSetOfBitmaps given, back;
  // Rows of one colour each, with a few single pixels: runs hold them in a few bytes.
  AddFrame(given, 200, 50, [](int x, int y) { return x == y ? clRed : RGB(static_cast<std::uint8_t>(y * 5), 7, 9); });
  AddVariedFrames(given, 9);
  AddFrame(given, 129, 3, [](int x, int y) { return (x + y) % 2 ? clBlack : clWhite; });  // no run at all
  // Distinct pixels but for one pair of equal ones, at each place of a
  // row's first sixteen-pixel stretches and past the longest stretch.
  AddFrame(given, 300, 44, [](int x, int y) {
    const int pair = y < 40 ? y : 126 + y;
    const int shown = x == pair + 1 ? pair : x;
    return RGB(static_cast<std::uint8_t>(shown & 255), static_cast<std::uint8_t>(shown >> 8), 77);
  });
  std::vector<std::string> before;
  for (const auto& item : given) before.push_back(PixelsAndPalette(*item->Bitmap));
  TPaletteReduction banded(pkOptimized, 256, nullptr);
  banded.Add(std::move(given.front()));
  EXPECT_LT(banded.HeldBytes(), 50 * 16);
  TPaletteReduction reduction(pkAdaptive, 256, nullptr);
  for (std::size_t f = 1; f < given.size(); ++f) reduction.Add(std::move(given[f]));
  banded.GiveBack(back);
  reduction.GiveBack(back);
  ASSERT_EQ(back.size(), before.size());
  for (std::size_t f = 0; f < back.size(); ++f) EXPECT_EQ(PixelsAndPalette(*back[f]->Bitmap), before[f]) << f;
  EXPECT_EQ(back[2]->Bitmap->TransparentColor(), RGB(1, 2, 3));
  EXPECT_EQ(back[2]->Transparent, 1);
}

TEST(PaletteReductionOneAtATime, ACancelStopsAfterTheCurrentFrameAndGivesTheRestBackWhole) {
  CancelGuard guard;
  int messages = 0;
  TWindowHandle window([&](TMessage& m) {
    if (m.Msg != WM_IMAGEPROGRESS) return;
    ++messages;
    if (m.WParam == 1 && m.LParam == 4) CancelFlag = 1;
  });
  PaletteProgressWindow = window.Handle();
  TSetOfBitmaps given, out;
  AddVariedFrames(given, 3);
  const std::string third = PixelsAndPalette(*given[2]->Bitmap);
  TPaletteReduction reduction(pkOptimized, 64, nullptr);
  for (auto& item : given) reduction.Add(std::move(item));
  EXPECT_EQ(messages, 0);  // counting reports nothing while the frames come
  EXPECT_FALSE(reduction.Finish(out));
  PaletteProgressWindow = 0;
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[1]->Bitmap->PixelFormat(), pf8bit);
  EXPECT_EQ(PixelsAndPalette(*out[2]->Bitmap), third);
}

namespace {

// Frames at places on a 150 x 12 picture, with runs of every length from 1
// to past the longest a packed run holds (128), ending anywhere in a row;
// one frame lies partly off the picture.
void AddFramesAtPlaces(TSetOfBitmaps& frames) {
  struct TPlace { int left, top, width, height; };
  const TPlace places[] = {{0, 0, 150, 12}, {3, 2, 140, 9}, {0, 5, 7, 2}, {149, 11, 1, 1}, {140, 4, 20, 3}, {5, 0, 129, 12}};
  int seed = 0;
  for (const TPlace& place : places) {
    ++seed;
    TSetOfBitmapsItem& item = AddFrame(frames, place.width, place.height, [&](int x, int y) {
      // Row y is cut into runs of y * 11 + seed + 1 pixels (cycling up to 140), each of its own colour.
      const int run = (y * 11 + seed) % 140 + 1;
      const int k = x / run;
      return RGB(static_cast<std::uint8_t>(k * 37 + seed), static_cast<std::uint8_t>(y * 19), static_cast<std::uint8_t>(k ^ 0x5A));
    });
    item.Left = place.left;
    item.Top = place.top;
  }
}

// Rows of a 24-bit picture's part as bytes.
std::string PartBytes(const TBitmap& b, const TRect& part) {
  std::string s;
  for (int y = part.Top; y < part.Bottom; ++y)
    s.append(reinterpret_cast<const char*>(b.ScanLine(y)) + 3 * part.Left, 3 * static_cast<std::size_t>(part.Width()));
  return s;
}

}  // namespace

// Held frames unpacked onto a whole picture lay there exactly the pixels
// handing them on in bitmaps of their own gives, and nothing beside them;
// a frame that does not fit keeps its own bitmap.
TEST(PaletteReductionOneAtATime, FramesUnpackedOntoAWholePictureAreTheFramesHandedOnInTheirBitmaps) {
  TSetOfBitmaps given, reference;
  AddFramesAtPlaces(given);
  AddFramesAtPlaces(reference);
  TPaletteReduction onto(pkAdaptive, 256, nullptr), own(pkAdaptive, 256, nullptr);
  for (auto& item : given) onto.Add(std::move(item));
  for (auto& item : reference) own.Add(std::move(item));
  std::vector<std::unique_ptr<TSetOfBitmapsItem>> expected;
  ASSERT_TRUE(own.HandOnHeld([&](std::unique_ptr<TSetOfBitmapsItem> item) { expected.push_back(std::move(item)); }));
  ASSERT_EQ(expected.size(), 6u);

  TBitmap whole, drawn;  // drawn: the reference frames copied onto the same start
  for (TBitmap* b : {&whole, &drawn}) {
    b->SetPixelFormat(pf24bit);
    b->SetSize(150, 12);
  }
  const TRect all = Rect(0, 0, 150, 12);
  std::size_t f = 0;
  ASSERT_TRUE(onto.HandOnHeldOnto(whole, [&](std::unique_ptr<TSetOfBitmapsItem> item, const TRect* unpacked) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const TSetOfBitmapsItem& want = *expected[f++];
    const TRect place = Bounds(want.Left, want.Top, want.Bitmap->Width(), want.Bitmap->Height());
    EXPECT_EQ(std::pair(item->Left, item->Top), std::pair(want.Left, want.Top));
    if (place.Right > all.Right || place.Bottom > all.Bottom) {
      ASSERT_EQ(unpacked, nullptr);
      EXPECT_EQ(PixelsAndPalette(*item->Bitmap), PixelsAndPalette(*want.Bitmap));
    } else {
      ASSERT_NE(unpacked, nullptr);
      EXPECT_EQ(*unpacked, place);
      EXPECT_TRUE(item->Bitmap->Empty());
      for (int y = 0; y < place.Height(); ++y)
        std::memcpy(drawn.ScanLine(place.Top + y) + 3 * place.Left, want.Bitmap->ScanLine(y),
                    3 * static_cast<std::size_t>(place.Width()));
    }
    // Inside the frame its pixels, beside it what the frames before left.
    EXPECT_EQ(PartBytes(whole, all), PartBytes(drawn, all));
  }));
  EXPECT_EQ(f, 6u);
}

// ---- The key's entry ----------------------------------------------------------------------------------

namespace {

// A palette of n distinct colours (blue counts the entries), with two
// entries only one level apart: the entry a full palette gives up for a key.
TMaxLogPalette DistinctPalette(int n) {
  TMaxLogPalette p = GrayscalePalette();
  p.palNumEntries = static_cast<std::uint16_t>(n);
  for (int i = 0; i < n; ++i) p.palPalEntry[static_cast<std::size_t>(i)] = E((i * 37) % 256, (i * 91) % 256, i);
  p.palPalEntry[101] = E(p.palPalEntry[100].peRed, p.palPalEntry[100].peGreen, 101);
  p.palPalEntry[100].peBlue = 100;
  return p;
}

struct KeyEntryCase {
  const char* name;
  int entries;                 // of the shared palette
  std::optional<TColor> colorKey;  // the frame's transparent colour; none: keyed pixels by a mask
  int keyCopyAt = -1;          // an entry that holds the colour key as well
};

void PrintTo(const KeyEntryCase& c, std::ostream* os) { *os << c.name; }

class KeyEntry : public testing::TestWithParam<KeyEntryCase> {};

}  // namespace

TEST_P(KeyEntry, OnlyTheKeyedPixelsTakeTheKeysEntryAndItNeverLiesPastTheTable) {
  const KeyEntryCase& c = GetParam();
  TMaxLogPalette palette = DistinctPalette(c.entries);
  if (c.keyCopyAt >= 0) palette.palPalEntry[static_cast<std::size_t>(c.keyCopyAt)] = PaletteEntryOf(*c.colorKey);
  // 512 pixels: every colour of the palette, the grey an entry past it
  // would have held, colours between, and (with a colour key) the key and
  // colours one level from it, every seventh and the one after.
  const auto colourAt = [&](int x, int y) -> TColor {
    const int i = y * 64 + x;
    if (c.colorKey && i % 7 == 0) return *c.colorKey;
    if (c.colorKey && i % 7 == 1) return *c.colorKey ^ 0x000100u;
    if (i < c.entries) return ColorOf(palette.palPalEntry[static_cast<std::size_t>(i)]);
    if (i == c.entries) return RGB(static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i % 256),
                                   static_cast<std::uint8_t>(i % 256));
    return RGB(static_cast<std::uint8_t>(i * 53), static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(i * 29));
  };
  TSetOfBitmaps frames;
  TSetOfBitmapsItem& item = AddFrame(frames, 64, 8, colourAt);
  std::vector<std::uint8_t> mask(512, 0);
  for (std::size_t i = 0; i < mask.size(); i += 3) mask[i] = 1;
  if (c.colorKey) {
    item.Transparent = 1;
    item.Bitmap->SetTransparentColor(*c.colorKey);
  }
  TFrameColorMapper mapper(pkAdaptive, 256, nullptr, true);
  mapper.SetSharedPalette(palette);
  mapper.Map(item, c.colorKey ? nullptr : &mask);

  const TMinGDIBitmap& picture = *item.Bitmap;
  ASSERT_EQ(picture.PixelFormat(), pf8bit);
  const std::vector<TPaletteEntry>& entries = picture.Palette().Entries();
  ASSERT_LE(entries.size(), 256u);
  ASSERT_EQ(item.Transparent, 1);
  const TColor key = picture.TransparentColor() & 0xFFFFFFu;
  if (c.colorKey) {
    EXPECT_EQ(key, *c.colorKey);
  }
  const auto keyEntries = std::count_if(entries.begin(), entries.end(), [&](const TPaletteEntry& e) { return ColorOf(e) == key; });
  ASSERT_EQ(keyEntries, 1) << "entries of the transparent colour";
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint8_t index = picture.ScanLine(y)[x];
      ASSERT_LT(index, entries.size());
      const bool keyed = c.colorKey ? colourAt(x, y) == *c.colorKey : mask[static_cast<std::size_t>(y * 64 + x)] != 0;
      ASSERT_EQ(ColorOf(entries[index]) == key, keyed) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    FullAndRoomyPalettes, KeyEntry,
    testing::Values(KeyEntryCase{"RoomyMask", 200, std::nullopt}, KeyEntryCase{"FullMask", 256, std::nullopt},
                    KeyEntryCase{"FullKeyInPalette", 256, RGB(37, 91, 1)},
                    KeyEntryCase{"FullKeyTwiceInPalette", 256, RGB(37, 91, 1), 200},
                    KeyEntryCase{"FullKeyMissing", 256, RGB(0, 255, 0)},
                    KeyEntryCase{"RoomyKeyMissing", 200, RGB(0, 255, 0)}),
    [](const testing::TestParamInfo<KeyEntryCase>& info) { return std::string(info.param.name); });

TEST(FrameMapping, FramesAtPlacesMappedBeforeGetTheIndicesAFreshMappingGives) {
  // Frames that overlap in the animation, whose colours change here and
  // there, with the palette and with a transparent colour in turn.
  const TMaxLogPalette palette = DistinctPalette(200);
  TFrameColorMapper kept(pkAdaptive, 256, nullptr, false);
  kept.SetSharedPalette(palette);
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const auto colourAt = [n](int x, int y) {
      const int changed = (x + 3 * y + n) % 5 == 0 ? n * 40 : 0;
      return RGB(static_cast<std::uint8_t>(x * 7 + changed), static_cast<std::uint8_t>(y * 11), static_cast<std::uint8_t>(x * y));
    };
    TSetOfBitmaps frames;
    for (int k = 0; k < 2; ++k) {
      TSetOfBitmapsItem& item = AddFrame(frames, n == 6 ? 26 : 20, 12, colourAt);
      item.Left = n / 4;
      item.Top = n / 5;
      if (n % 4 == 3) {
        // A colour the frame before had at the same place.
        item.Transparent = 1;
        item.Bitmap->SetTransparentColor(colourAt(0, 0));
      }
    }
    TFrameColorMapper fresh(pkAdaptive, 256, nullptr, false);
    fresh.SetSharedPalette(palette);
    kept.Map(*frames[0], nullptr);
    fresh.Map(*frames[1], nullptr);
    EXPECT_EQ(PixelsAndPalette(*frames[0]->Bitmap), PixelsAndPalette(*frames[1]->Bitmap));
  }
}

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

TEST(FrameItems, InterlacingOnlyAboveEightRows) {
  TSetOfBitmapsItem item;
  MakeFilled(*item.Bitmap, 5, 8, clRed);
  item.SetInterlaced(1);
  EXPECT_EQ(item.Interlaced(), 0);
  MakeFilled(*item.Bitmap, 5, 9, clRed);
  item.SetInterlaced(1);
  EXPECT_EQ(item.Interlaced(), 1);
}
