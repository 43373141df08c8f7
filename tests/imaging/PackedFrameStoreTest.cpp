#include "imaging/CreatePaletteU.h"
#include "imaging/MinGDIBitmapU.h"
#include "tests/imaging/PaletteTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace palette_tests;

// ---- Frames held packed until the shared palette is made --------------------------------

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
  TPaletteReduction banded(TPaletteChoice(pkOptimized, 256));
  banded.Add(std::move(given.front()));
  EXPECT_LT(banded.HeldBytes(), 50 * 16);
  TPaletteReduction reduction(TPaletteChoice(pkAdaptive, 256));
  for (std::size_t f = 1; f < given.size(); ++f) reduction.Add(std::move(given[f]));
  banded.GiveBack(back);
  reduction.GiveBack(back);
  ASSERT_EQ(back.size(), before.size());
  for (std::size_t f = 0; f < back.size(); ++f) EXPECT_EQ(PixelsAndPalette(*back[f]->Bitmap), before[f]) << f;
  EXPECT_EQ(back[2]->Bitmap->TransparentColor(), RGB(1, 2, 3));
  EXPECT_EQ(back[2]->Transparent, 1);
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
  TPaletteReduction onto(TPaletteChoice(pkAdaptive, 256)), own(TPaletteChoice(pkAdaptive, 256));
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
