/*
 * Checks palette creation for sets of frames from end to end. It covers the fixed browser cube and
 * custom palettes, reading palette text files with LoadPaletteFile, and building palettes from
 * colour counts with PaletteFromCounts. Whole conversions with CreatePaletteForBitmaps are checked
 * for transparency, progress messages, cancelling and released frames. TPaletteReduction, fed one
 * frame at a time, must give the same frames as the whole-list call. Cancel tests set the shared
 * CancelFlag under a CancelGuard, and the released-frames test resets the free-resources cache on
 * both sides, because that state outlives a single call.
 */
#include "imaging/CreatePaletteU.h"
#include "imaging/MinGDIBitmapU.h"
#include "imaging/utils.h"
#include "platform/Messages.h"
#include "platform/Streams.h"
#include "tests/imaging/PictureHelpers.h"
#include "tests/support/FakeSystemValues.h"
#include "tests/imaging/PaletteTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>

using namespace palette_tests;

namespace {

// Runs LoadPaletteFile on the given text held in a memory stream. The palette starts with 99
// entries of grey 7, so a test can see that the loader sets the count itself and overwrites
// entries past the lines it reads.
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


// Records the progress messages sent to a window.
struct ProgressRecorder {
  // Each pair is the WParam and LParam of one progress message, kept in the order they were sent.
  std::vector<std::pair<long, long>> messages;
  // The handler sees every message sent to the window, and only WM_IMAGEPROGRESS is recorded.
  TWindowHandle window{[this](TMessage& m) {
    if (m.Msg == WM_IMAGEPROGRESS) messages.emplace_back(static_cast<long>(m.WParam), static_cast<long>(m.LParam));
  }};
};

}  // namespace

// ---- Fixed palettes ----------------------------------------------------------------------

TEST(FixedPalettes, BrowserCubeHasRedOutermostAndBlackAtTheEnd) {
  TSetOfBitmaps frames;
  AddFrame(frames, 4, 4, [](int, int) { return RGB(40, 50, 60); });
  // A colour count of 16 does not shrink the fixed cube: the palette still has 256 entries.
  ASSERT_TRUE(CreatePaletteForBitmaps(pkBrowser, frames, 16, nullptr));
  const TBitmap& b = *frames[0]->Bitmap;
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  ASSERT_EQ(b.Palette().Count(), 256);
  // One index step changes blue, six change green and 36 change red, so red is the outermost loop
  // of the cube. Entries from 252 on are black.
  EXPECT_EQ(At(b.Palette().Entries(), {0, 1, 6, 36, 251, 252, 255}),
            (std::vector<TColor>{0, RGB(0, 0, 51), RGB(0, 51, 0), RGB(42, 0, 0), RGB(252, 255, 255), 0, 0}));
  // The grey-blue (40, 50, 60) comes out as (42, 51, 51), its nearest colour in the cube.
  EXPECT_EQ(b.Pixel(1, 1), RGB(42, 51, 51));
  // Unknown kinds still make eight-bit frames.
  TSetOfBitmaps other;
  AddFrame(other, 3, 3, [](int, int) { return clRed; });
  // Kind 0 is none of the named kinds, yet the frame is still converted and red survives.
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
  // The custom palette is rewritten in place to version 0x300 and 256 entries. Each pixel goes to
  // the nearer of the two given colours.
  ASSERT_TRUE(CreatePaletteForBitmaps(pkCustom, frames, 256, &custom));
  EXPECT_EQ(custom.palVersion, 0x300);
  EXPECT_EQ(custom.palNumEntries, 256);
  EXPECT_EQ(frames[0]->Bitmap->Palette().Count(), 256);
  EXPECT_EQ(std::pair(frames[0]->Bitmap->Pixel(0, 0), frames[0]->Bitmap->Pixel(1, 0)), std::pair(RGB(10, 20, 30), RGB(200, 0, 0)));
}

// ---- Palette files -----------------------------------------------------------------------

TEST(PaletteFile, RunsOfDigitsGiveTheColoursAndLinesWithFewerAreSkipped) {
  // A line needs three runs of digits, and any other characters separate them. A fourth run is
  // ignored and each run keeps its low 8 bits, so 300 gives 44 and 256 gives 0. The lines "10,20"
  // and the empty one are skipped.
  const TMaxLogPalette p = Load("10, 20, 30\r\n  10 20 30 40\r\n10,20\r\n\r\nrgb(1;2;3)x\n300 256 999999999999999999999\n");
  ASSERT_EQ(p.palNumEntries, 4);
  // The last line keeps the low 8 bits, however long the run; the rest is cleared.
  EXPECT_EQ(At(p.palPalEntry, {0, 1, 2, 3, 4, 255}),
            (std::vector<TColor>{RGB(10, 20, 30), RGB(10, 20, 30), RGB(1, 2, 3), RGB(44, 0, 255), 0, 0}));
  // An empty stream gives no entries. Bytes with no line structure never push the count past 256.
  EXPECT_EQ(Load("").palNumEntries, 0);
  std::string junk(5000, '\0');
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 37);
  EXPECT_LE(Load(junk).palNumEntries, 256);
}

TEST(PaletteFile, AtMost256EntriesAreRead) {
  std::string text;
  // The lines count 0 to 255 in their first value, and the 257th line would start with 0 again.
  for (int i = 0; i < 257; ++i) text += std::to_string(i % 256) + " 1 2\r\n";
  text.replace(text.rfind("0 1 2"), 5, "9 9 9");  // the 257th line
  const TMaxLogPalette p = Load(text);
  EXPECT_EQ(p.palNumEntries, 256);
  // Entry 255 comes from the 256th line, and the 257th line, now 9 9 9, is never read.
  EXPECT_EQ(At(p.palPalEntry, {0, 255}), (std::vector<TColor>{RGB(0, 1, 2), RGB(255, 1, 2)}));
}

TEST(PaletteFile, TheWholeStreamIsReadWhereverItStands) {
  TMemoryStream stream;
  stream.WriteBytes("1 2 3\n4 5 6\n");  // left at its end
  TMaxLogPalette palette;
  LoadPaletteFile(stream, palette);
  // Both lines are read even though the stream was left at its end before the call.
  EXPECT_EQ(std::pair(palette.palNumEntries, palette.palPalEntry[0]), std::pair(std::uint16_t{2}, E(1, 2, 3)));
}

TEST(PaletteAssembly, SurvivorsThenKeptColoursThenBlackAndWhiteOverAGreyRamp) {
  std::vector<TColorCount> cells(kColorCells + 1);
  cells[5] = {RGB(1, 2, 3), 9};
  cells[2] = {RGB(200, 0, 0), 1};
  // The second kept colour is (0, 9, 0) with a high byte set. It gets no entry of its own, and
  // neither does black a second time.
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
  // With 300 non-empty cells, the first 255 fill the palette, leaving no room for the kept colour,
  // black or white.
  const TMaxLogPalette p = PaletteFromCounts(cells, {{0x123456}});
  EXPECT_EQ(p.palNumEntries, 255);
  EXPECT_EQ(ColorOf(p.palPalEntry[254]), 255u);
  EXPECT_EQ(p.palPalEntry[255], E(255, 255, 255));  // the grey ramp's last entry
}

// ---- Whole conversions -------------------------------------------------------------------

TEST(PaletteCreation, OptimizedTwoColourFrameGetsTenEntries) {
  TSetOfBitmaps frames;
  // Count 16 is asked for, but only the two colours, black, white and ramp entries appear.
  AddFrame(frames, 20, 10, [](int x, int) { return x < 10 ? clRed : RGB(0, 0, 200); });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkOptimized, frames, 16, nullptr));
  const TBitmap& b = *frames[0]->Bitmap;
  ASSERT_EQ(b.Palette().Count(), 10);
  // Blue sorts before red, and red's 255 comes back as 248 both in the palette and in the pixels.
  EXPECT_EQ(At(b.Palette().Entries(), {0, 1, 2, 3, 4}),
            (std::vector<TColor>{RGB(0, 0, 200), RGB(248, 0, 0), 0, clWhite, RGB(4, 4, 4)}));
  EXPECT_EQ(std::pair(b.Pixel(0, 0), b.Pixel(19, 9)), std::pair(RGB(248, 0, 0), RGB(0, 0, 200)));
}

TEST(PaletteCreation, SharedTransparentColourIsAddedOnceAndFoundAgain) {
  TSetOfBitmaps frames;
  for (int f = 0; f < 2; ++f) {
    TSetOfBitmapsItem& item = AddFrame(frames, 10, 10, [f](int x, int y) {
      // The transparent colour fills column 3 + f from row 4 down, so each frame has it at a
      // different place.
      return x == 3 + f && y >= 4 ? RGB(1, 2, 3) : RGB(0, 0, 200);
    });
    item.Transparent = 1;
    item.Bitmap->SetTransparentColor(RGB(1, 2, 3));
  }
  ASSERT_TRUE(CreatePaletteForBitmaps(pkOptimized, frames, 16, nullptr));
  const TPalette& p = frames[0]->Bitmap->Palette();
  ASSERT_EQ(p.Count(), 10);
  // Both frames share one palette, and the transparent colour has a single entry in it.
  EXPECT_EQ(At(p.Entries(), {2, 3}), (std::vector<TColor>{RGB(1, 2, 3), clWhite}));
  for (int f = 0; f < 2; ++f) {
    // The transparent position is set to the top pixel of each frame's stripe.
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
  // A transparent colour absent from the frame leaves the position at (-1, -1).
  EXPECT_EQ(std::pair(item.TransparentX, item.TransparentY), std::pair(-1, -1));
}

TEST(PaletteCreation, AdaptivePerFrameGivesEachFrameItsOwnPalette) {
  TSetOfBitmaps frames;
  AddFrame(frames, 8, 8, [](int x, int) { return x < 4 ? RGB(10, 20, 30) : RGB(200, 100, 50); });
  AddFrame(frames, 8, 8, [](int, int y) { return y < 4 ? RGB(7, 7, 70) : RGB(70, 7, 7); });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkAdaptivePerFrame, frames, 16, nullptr));
  // Each frame's palette starts with its own first colour, which shows that the palettes are not
  // shared.
  EXPECT_EQ(frames[0]->Bitmap->Palette().Entry(0), E(10, 20, 30));
  EXPECT_EQ(frames[1]->Bitmap->Palette().Entry(0), E(7, 7, 70));
  EXPECT_EQ(frames[1]->Bitmap->Pixel(0, 7), RGB(70, 7, 7));
}

TEST(PaletteCreation, AdaptiveReducesManyColoursToTheNumberWanted) {
  TSetOfBitmaps frames;
  AddFrame(frames, 100, 100, [](int x, int y) { return RGB(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 2), 90); });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkAdaptive, frames, 32, nullptr));
  const TPalette& p = frames[0]->Bitmap->Palette();
  // Thirty-two reduced colours are followed by black and white, giving 34 entries for a count of
  // 32.
  EXPECT_EQ(p.Count(), 34);  // 32 colours, then black and white
  EXPECT_EQ(At(p.Entries(), {32, 33}), (std::vector<TColor>{0, clWhite}));
}

TEST(PaletteCreation, ProgressIsReportedToTheRegisteredWindow) {
  ProgressRecorder recorder;
  TSetOfBitmaps frames;
  AddFrame(frames, 4, 4, [](int, int) { return clRed; });
  AddFrame(frames, 4, 4, [](int, int) { return clBlue; });
  ASSERT_TRUE(CreatePaletteForBitmaps(pkOptimized, frames, 1, nullptr, ProgressToWindow(recorder.window.Handle())));
  // Counting and conversion each end with (1, 1). Reduction runs over 32768 steps and closes with
  // (0, 0).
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
  // The flag is checked after each frame, so the first frame is converted and the second stays
  // 24-bit, but the call reports failure.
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
  // The fake's probe answers 5 for every query, so each SaveAndRelease frees the image.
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
  // The frames are restored for the conversion and released again afterwards, yet their pixels,
  // transparent colour and 8-bit format can still be read.
  ASSERT_TRUE(CreatePaletteForBitmaps(pkAdaptive, frames, 16, nullptr));
  for (int f = 0; f < 3; ++f) {
    const TBitmap& b = *frames[f]->Bitmap;
    EXPECT_FALSE(b.HasImage());
    // Red fills columns 0 to 2, so the transparent position found in each frame is column 0.
    EXPECT_EQ(frames[f]->TransparentX, 0);
    EXPECT_EQ(std::tuple(b.Pixel(5, 5), b.TransparentColor(), b.PixelFormat()),
              std::tuple(RGB(0, 0, static_cast<std::uint8_t>(100 + f)), clRed, pf8bit));
  }
  ResetFreeResourcesCache();
}

// ---- Frames one at a time ------------------------------------------------------------------

TEST(PaletteReductionOneAtATime, EveryKindGivesWhatTheWholeListConversionGives) {
  for (TPaletteKind kind : {pkBrowser, pkStandardVGA, pkGrayscale, pkOptimized, pkAdaptive, pkCustom, pkOptimizedPerFrame,
                   pkAdaptivePerFrame}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    // Entry 3 of the custom palette differs from the grey ramp, so a custom palette that was
    // ignored would show.
    TMaxLogPalette custom = GrayscalePalette();
    custom.palPalEntry[3] = E(1, 2, 3);
    TSetOfBitmaps expected, given, reduced;
    AddVariedFrames(expected, 5);
    AddVariedFrames(given, 5);
    ASSERT_TRUE(CreatePaletteForBitmaps(kind, expected, 24, &custom));
    TPaletteReduction reduction(TPaletteChoice(kind, 24, &custom));
    // Only the optimized and adaptive kinds share one palette across frames. The other kinds can
    // convert each frame as it arrives.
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
      // Pixels and palette, transparency and delay must all equal what the whole-list call gave
      // for the same frames.
      EXPECT_EQ(PixelsAndPalette(*b.Bitmap), PixelsAndPalette(*a.Bitmap));
      EXPECT_EQ(std::tuple(b.Transparent, b.TransparentX, b.TransparentY, b.Bitmap->TransparentColor(), b.Delay),
                std::tuple(a.Transparent, a.TransparentX, a.TransparentY, a.Bitmap->TransparentColor(), a.Delay));
    }
  }
}

TEST(PaletteReductionOneAtATime, ACancelStopsAfterTheCurrentFrameAndGivesTheRestBackWhole) {
  CancelGuard guard;
  int messages = 0;
  TWindowHandle window([&](TMessage& m) {
    if (m.Msg != WM_IMAGEPROGRESS) return;
    ++messages;
    // The cancel is raised from inside the progress message that reports (1, 4), so it arrives
    // partway through the work.
    if (m.WParam == 1 && m.LParam == 4) CancelFlag = 1;
  });
  TSetOfBitmaps given, out;
  AddVariedFrames(given, 3);
  const std::string third = PixelsAndPalette(*given[2]->Bitmap);
  TPaletteReduction reduction(TPaletteChoice(pkOptimized, 64), ProgressToWindow(window.Handle()));
  for (auto& item : given) reduction.Add(std::move(item));
  EXPECT_EQ(messages, 0);  // counting reports nothing while the frames come
  EXPECT_FALSE(reduction.Finish(out));
  // The frame being converted at the cancel comes back as 8-bit, and the frames after it come back
  // as given, pixels and palette alike.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[1]->Bitmap->PixelFormat(), pf8bit);
  EXPECT_EQ(PixelsAndPalette(*out[2]->Bitmap), third);
}

TEST(FrameItems, InterlacingOnlyAboveEightRows) {
  TSetOfBitmapsItem item;
  MakeFilled(*item.Bitmap, 5, 8, clRed);
  // At eight rows the interlace request is dropped. With nine rows it holds.
  item.SetInterlaced(1);
  EXPECT_EQ(item.Interlaced(), 0);
  MakeFilled(*item.Bitmap, 5, 9, clRed);
  item.SetInterlaced(1);
  EXPECT_EQ(item.Interlaced(), 1);
}
