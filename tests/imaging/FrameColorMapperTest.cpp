#include "imaging/FrameColorMapper.h"
#include "imaging/CreatePaletteU.h"
#include "imaging/MinGDIBitmapU.h"
#include "tests/imaging/PaletteTestHelpers.h"

#include <gtest/gtest.h>

using namespace palette_tests;

TEST(FrameMapping, FramesAtPlacesMappedBeforeGetTheIndicesAFreshMappingGives) {
  // Frames that overlap in the animation, whose colours change here and
  // there, with the palette and with a transparent colour in turn.
  const TMaxLogPalette palette = DistinctPalette(200);
  TFrameColorMapper kept(TPaletteChoice(pkAdaptive, 256), false);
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
    TFrameColorMapper fresh(TPaletteChoice(pkAdaptive, 256), false);
    fresh.SetSharedPalette(palette);
    kept.Map(*frames[0], nullptr);
    fresh.Map(*frames[1], nullptr);
    EXPECT_EQ(PixelsAndPalette(*frames[0]->Bitmap), PixelsAndPalette(*frames[1]->Bitmap));
  }
}
