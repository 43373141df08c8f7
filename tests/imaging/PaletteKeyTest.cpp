/*
 * Checks that mapping a frame onto a shared palette gives the transparent colour exactly one
 * palette entry, that only keyed pixels take that entry, and that every pixel index lies inside
 * the palette. Each case builds a palette with DistinctPalette and paints a 64 x 8 frame from its
 * colours and from colours off it. It marks keyed pixels either by the frame's transparent colour
 * or by a mask of every third pixel, runs TFrameColorMapper with SetSharedPalette and then Map,
 * and checks the 8-bit result pixel by pixel. The cases cover a palette with room (200 entries)
 * and a full one (256), with the key present once, present twice, or absent.
 */
#include "imaging/FrameColorMapper.h"
#include "imaging/CreatePaletteU.h"
#include "imaging/MinGDIBitmapU.h"
#include "tests/imaging/PaletteTestHelpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace palette_tests;

// ---- The key's entry ----------------------------------------------------------------------------------

namespace {

struct KeyEntryCase {
  const char* name;
  int entries;                 // of the shared palette
  std::optional<TColor> colorKey;  // the frame's transparent colour; none: keyed pixels by a mask
  // Left at -1, the palette stays as DistinctPalette made it; otherwise this entry is overwritten
  // with the colour key, so the key is in the palette twice.
  int keyCopyAt = -1;          // an entry that holds the colour key as well
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const KeyEntryCase& c, std::ostream* os) { *os << c.name; }

class KeyEntry : public testing::TestWithParam<KeyEntryCase> {};

}  // namespace

TEST_P(KeyEntry, OnlyTheKeyedPixelsTakeTheKeysEntryAndItNeverLiesPastTheTable) {
  const KeyEntryCase& c = GetParam();
  TMaxLogPalette palette = DistinctPalette(c.entries);
  // Only dereferences colorKey when keyCopyAt is set, and the one case that sets it also has a
  // key.
  if (c.keyCopyAt >= 0) palette.palPalEntry[static_cast<std::size_t>(c.keyCopyAt)] = PaletteEntryOf(*c.colorKey);
  // 512 pixels: every colour of the palette, the grey an entry past it
  // would have held, colours between, and (with a colour key) the key and
  // colours one level from it, every seventh and the one after.
  const auto colourAt = [&](int x, int y) -> TColor {
    // The pixel number runs from 0 to 511 along 64-pixel rows; for example x = 3, y = 1 gives 67.
    const int i = y * 64 + x;
    if (c.colorKey && i % 7 == 0) return *c.colorKey;
    // Flips one bit of the key's second byte, so the pixel sits one level from the key and must
    // not take the key's entry.
    if (c.colorKey && i % 7 == 1) return *c.colorKey ^ 0x000100u;
    if (i < c.entries) return ColorOf(palette.palPalEntry[static_cast<std::size_t>(i)]);
    // With 256 entries, pixel 256 becomes grey 0, because i % 256 wraps.
    if (i == c.entries) return RGB(static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i % 256),
                                   static_cast<std::uint8_t>(i % 256));
    return RGB(static_cast<std::uint8_t>(i * 53), static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(i * 29));
  };
  TSetOfBitmaps frames;
  TSetOfBitmapsItem& item = AddFrame(frames, 64, 8, colourAt);
  // One pixel in three (0, 3, 6, ...) is keyed; Map gets this mask only in the cases without a
  // colour key.
  std::vector<std::uint8_t> mask(512, 0);
  for (std::size_t i = 0; i < mask.size(); i += 3) mask[i] = 1;
  if (c.colorKey) {
    item.Transparent = 1;
    item.Bitmap->SetTransparentColor(*c.colorKey);
  }
  TFrameColorMapper mapper(TPaletteChoice(pkAdaptive, 256), true);
  mapper.SetSharedPalette(palette);
  mapper.Map(item, c.colorKey ? nullptr : &mask);

  const TMinGDIBitmap& picture = *item.Bitmap;
  ASSERT_EQ(picture.PixelFormat(), pf8bit);
  const std::vector<TPaletteEntry>& entries = picture.Palette().Entries();
  ASSERT_LE(entries.size(), 256u);
  ASSERT_EQ(item.Transparent, 1);
  // Keeps only the low 24 bits, so the comparisons below see the RGB value alone.
  const TColor key = picture.TransparentColor() & 0xFFFFFFu;
  if (c.colorKey) {
    EXPECT_EQ(key, *c.colorKey);
  }
  // Even in FullKeyTwiceInPalette, where the key was in the palette at two places, the result may
  // hold just one entry of that colour.
  const auto keyEntries = std::count_if(entries.begin(), entries.end(), [&](const TPaletteEntry& e) { return ColorOf(e) == key; });
  ASSERT_EQ(keyEntries, 1) << "entries of the transparent colour";
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint8_t index = picture.ScanLine(y)[x];
      ASSERT_LT(index, entries.size());
      // Keyed means painted with the key itself; the one-level-off neighbours and every other
      // colour must land on an entry of a different colour.
      const bool keyed = c.colorKey ? colourAt(x, y) == *c.colorKey : mask[static_cast<std::size_t>(y * 64 + x)] != 0;
      ASSERT_EQ(ColorOf(entries[index]) == key, keyed) << x << "," << y;
    }
}

// The third argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    FullAndRoomyPalettes, KeyEntry,
    testing::Values(KeyEntryCase{"RoomyMask", 200, std::nullopt}, KeyEntryCase{"FullMask", 256, std::nullopt},
                    KeyEntryCase{"FullKeyInPalette", 256, RGB(37, 91, 1)},
                    KeyEntryCase{"FullKeyTwiceInPalette", 256, RGB(37, 91, 1), 200},
                    KeyEntryCase{"FullKeyMissing", 256, RGB(0, 255, 0)},
                    KeyEntryCase{"RoomyKeyMissing", 200, RGB(0, 255, 0)}),
    [](const testing::TestParamInfo<KeyEntryCase>& info) { return std::string(info.param.name); });
