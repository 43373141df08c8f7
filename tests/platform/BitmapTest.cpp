#include "platform/Graphics.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {
TBitmap* Make(TBitmap& b, int w, int h, TPixelFormat f) {
  b.SetPixelFormat(f);
  b.SetSize(w, h);
  return &b;
}
}  // namespace

TEST(BitmapLayout, RowsArePaddedToFourBytes) {
  // {width, bits, bytes per row}
  const int cases[][3] = {{1, 1, 4}, {33, 1, 8}, {3, 4, 4}, {5, 8, 8}, {3, 24, 12}, {5, 24, 16}, {2, 32, 8}};
  for (const auto& c : cases) EXPECT_EQ(BytesPerScanline(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(BitmapLayout, ScanLineAddressesRowsFromTheTopInBgrOrderAndChecksTheIndex) {
  TBitmap b;
  Make(b, 2, 2, pf24bit);
  b.SetPixel(1, 0, RGB(10, 20, 30));
  const std::uint8_t* row = static_cast<const TBitmap&>(b).ScanLine(0);
  EXPECT_EQ(row[3], 30);
  EXPECT_EQ(row[4], 20);
  EXPECT_EQ(row[5], 10);
  EXPECT_EQ(ErrorText<EInvalidGraphicOperation>([&] { b.ScanLine(2); }), "Scan line index out of range");
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(BitmapLayout, ScanLinesAddressEveryRowAsScanLineDoesWithOneChangeNotice) {
  TBitmap b;
  Make(b, 5, 3, pf24bit);
  int notices = 0;
  b.OnChange = [&](TBitmap&) { ++notices; };
  const TBitmap::TScanLines lines = b.ScanLines();
  EXPECT_EQ(std::tuple(notices, lines.stride, lines[2]), std::tuple(1, 16, static_cast<const TBitmap&>(b).ScanLine(2)));
  TBitmap empty;
  EXPECT_EQ(ErrorText<EInvalidGraphicOperation>([&] { empty.ScanLines(); }), "Scan line index out of range");
}

TEST(BitmapPixels, OutsideReadsAllOnesAndPaletteFormatsStoreTheNearestIndex) {
  TBitmap b;
  Make(b, 3, 3, pf24bit);
  EXPECT_EQ(b.Pixel(3, 0), 0xFFFFFFFFu);
  EXPECT_EQ(b.Pixel(-1, 0), 0xFFFFFFFFu);
  b.SetPixel(5, 5, clRed);  // ignored
  EXPECT_EQ(b.Pixel(1, 1), clWhite);

  b.SetPixelFormat(pf8bit);
  b.SetPalette(TPalette({PaletteEntryOf(clBlack), PaletteEntryOf(RGB(200, 0, 0)), PaletteEntryOf(clWhite)}));
  b.SetSize(2, 1);
  b.SetPixel(0, 0, RGB(180, 20, 10));
  EXPECT_EQ(b.ScanLine(0)[0], 1);
  EXPECT_EQ(b.Pixel(0, 0), RGB(200, 0, 0));
}

TEST(BitmapSizing, NewAreaTakesTheBrushColourAndOldContentStays) {
  TBitmap b;
  Make(b, 2, 2, pf24bit);
  b.SetPixel(1, 1, clRed);
  b.Canvas().Brush().Color = clBlue;
  b.SetSize(4, 3);
  EXPECT_EQ(b.Pixel(1, 1), clRed);
  EXPECT_EQ(b.Pixel(0, 0), clWhite);
  EXPECT_EQ(b.Pixel(3, 0), clBlue);
  EXPECT_EQ(b.Pixel(0, 2), clBlue);
  b.SetSize(1, 1);
  EXPECT_EQ(b.Width(), 1);
  EXPECT_EQ(b.Pixel(0, 0), clWhite);
  // Sub-byte pixels survive too.
  b.Canvas().Brush().Color = clWhite;
  Make(b, 9, 2, pf1bit);
  b.SetPixel(8, 1, clWhite);
  b.SetPixel(0, 0, clBlack);
  b.SetSize(17, 3);
  EXPECT_EQ(b.Pixel(8, 1), clWhite);
  EXPECT_EQ(b.Pixel(0, 0), clBlack);
}

TEST(BitmapFormats, ConversionKeepsColoursThePaletteCanHold) {
  TBitmap b;
  Make(b, 3, 1, pf24bit);
  b.SetPixel(0, 0, clRed);
  b.SetPixel(1, 0, clNavy);
  b.SetPixel(2, 0, RGB(51, 102, 153));
  b.SetPixelFormat(pf8bit);
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(b.Pixel(0, 0), clRed);
  EXPECT_EQ(b.Pixel(1, 0), clNavy);
  EXPECT_EQ(b.Pixel(2, 0), RGB(51, 102, 153));  // a cube colour
  b.SetPixelFormat(pf32bit);
  EXPECT_EQ(b.Pixel(1, 0), clNavy);
  b.SetPixelFormat(pf16bit);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(b.Pixel(0, 0), clRed);
}

TEST(BitmapFormats, IndexedTo24BitsShowsEachIndexInItsPaletteColourAndIndicesBeyondItBlack) {
  for (const TPixelFormat format : {pf1bit, pf4bit, pf8bit}) {
    const int bits = BitsPerPixel(format), count = std::min(1 << bits, 200);
    TBitmap b;
    Make(b, 2 * count + 3, 2, format);
    std::vector<TPaletteEntry> entries;
    for (int i = 0; i < count - 1; ++i) entries.push_back(PaletteEntryOf(RGB(i, 255 - i, 3 * i)));
    b.SetPalette(TPalette(entries));  // one entry short: the last index reads black
    for (int x = 0; x < b.Width(); ++x) WriteIndex(b.ScanLine(x % 2), x, bits, x % count);
    TBitmap before;
    before.Assign(&b);
    b.SetPixelFormat(pf24bit);
    for (int p = 0; p < 2 * b.Width(); ++p) ASSERT_EQ(b.Pixel(p / 2, p % 2), before.Pixel(p / 2, p % 2)) << bits << p;
    EXPECT_EQ(b.Pixel(count - 1, (count - 1) % 2), clBlack);
  }
}

TEST(BitmapFormats, IndexedToIndexedKeepsIndicesWithTheSamePalette) {
  TBitmap b;
  b.SetPixelFormat(pf4bit);
  b.SetPalette(TPalette({PaletteEntryOf(clBlack), PaletteEntryOf(clWhite), PaletteEntryOf(clWhite)}));
  b.SetSize(3, 1);
  b.ScanLine(0)[0] = 0x21;  // pixels 2, 1
  b.SetPixelFormat(pf8bit);
  EXPECT_EQ(b.ScanLine(0)[0], 2);
  EXPECT_EQ(b.ScanLine(0)[1], 1);
}

TEST(BitmapCopies, AssignIsDeep) {
  TBitmap a;
  Make(a, 2, 2, pf8bit);
  a.SetPixel(1, 1, clRed);
  a.SetTransparent(true);
  TBitmap b;
  b.Assign(&a);
  a.SetPixel(1, 1, clBlue);
  EXPECT_EQ(b.Pixel(1, 1), clRed);
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.Palette(), a.Palette());
}

namespace {

// A bitmap of the format whose every pixel holds a value of its own (an
// index, or the bytes of a colour), padding left as the bitmap makes it.
void FillWithPattern(TBitmap& b, int w, int h, TPixelFormat f) {
  Make(b, w, h, f);
  const int bits = b.BitCount();
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (bits <= 8) {
        WriteIndex(row, x, bits, (x * 7 + y * 3) & ((1 << bits) - 1));
      } else {
        for (int k = 0; k < bits / 8; ++k) row[x * (bits / 8) + k] = static_cast<std::uint8_t>(x * 13 + y * 5 + k * 101);
      }
    }
  }
}

// The stored value of a pixel: its index, or its bytes.
std::uint32_t StoredValue(const TBitmap& b, int x, int y) {
  const std::uint8_t* row = b.ScanLine(y);
  const int bits = b.BitCount();
  if (bits <= 8) return static_cast<std::uint32_t>(ReadIndex(row, x, bits));
  std::uint32_t v = 0;
  for (int k = 0; k < bits / 8; ++k) v |= std::uint32_t{row[x * (bits / 8) + k]} << (8 * k);
  return v;
}

struct TCropCase {
  TPixelFormat format;
  TRect part;
};

class BitmapCrop : public ::testing::TestWithParam<TCropCase> {};

}  // namespace

// Cropping keeps exactly the pixels of the part that lies on the image, at
// the top left, with zero padding, whether it moves them in place (a large
// part) or into a buffer of their own (a small one); copying the part from
// another bitmap gives the same image.
TEST_P(BitmapCrop, KeepsThePartPixelForPixelWithZeroPadding) {
  const TCropCase c = GetParam();
  const int w = 37, h = 23;
  TBitmap original, cropped;
  FillWithPattern(original, w, h, c.format);
  FillWithPattern(cropped, w, h, c.format);
  cropped.CropTo(c.part);
  // The part copied from the whole into a bitmap of another size and format
  // is the same image, and the bitmap keeps its transparency.
  TBitmap copied;
  Make(copied, 50, 3, c.format == pf24bit ? pf8bit : pf24bit);
  copied.SetTransparentColor(clBlue);
  copied.CopyImageFrom(original, c.part);
  ASSERT_EQ(std::tuple(copied.Width(), copied.Height(), copied.PixelFormat()),
            std::tuple(cropped.Width(), cropped.Height(), cropped.PixelFormat()));
  EXPECT_EQ(copied.Palette(), cropped.Palette());
  EXPECT_EQ(copied.TransparentColor(), clBlue);
  for (int y = 0; y < copied.Height(); ++y)
    for (int x = 0; x < copied.Width(); ++x) ASSERT_EQ(StoredValue(copied, x, y), StoredValue(cropped, x, y)) << x << "," << y;
  const TRect on = Rect(std::max(c.part.Left, 0), std::max(c.part.Top, 0), std::min(c.part.Right, w),
                        std::min(c.part.Bottom, h));
  const int cw = std::max(on.Width(), 0), ch = std::max(on.Height(), 0);
  ASSERT_EQ(cropped.Width(), cw > 0 && ch > 0 ? cw : 0);
  ASSERT_EQ(cropped.Height(), cw > 0 && ch > 0 ? ch : 0);
  EXPECT_EQ(cropped.PixelFormat(), c.format);
  EXPECT_EQ(cropped.Palette(), original.Palette());
  if (cropped.Empty()) return;
  const std::size_t used = (static_cast<std::size_t>(cw) * static_cast<std::size_t>(cropped.BitCount()) + 7) / 8;
  for (int y = 0; y < ch; ++y) {
    for (int x = 0; x < cw; ++x)
      ASSERT_EQ(StoredValue(cropped, x, y), StoredValue(original, on.Left + x, on.Top + y)) << x << "," << y;
    if (cropped.BitCount() < 8) continue;  // a partly used last byte keeps its unused bits as written
    const std::uint8_t* row = static_cast<const TBitmap&>(cropped).ScanLine(y);
    for (std::size_t i = used; i < static_cast<std::size_t>(cropped.RowBytes()); ++i) ASSERT_EQ(row[i], 0) << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FormatsAndParts, BitmapCrop,
    ::testing::ValuesIn([] {
      std::vector<TCropCase> cases;
      const TRect parts[] = {
          Rect(0, 0, 37, 23),    // all of it
          Rect(1, 0, 37, 23),    // one column less: rows move left in place
          Rect(3, 2, 35, 21),    // most of it, in place
          Rect(20, 15, 25, 18),  // a small part, into a buffer of its own
          Rect(-5, -5, 4, 3),    // clipped at the top left
          Rect(30, 20, 50, 40),  // clipped at the bottom right
          Rect(10, 10, 10, 20),  // empty
          Rect(40, 0, 50, 5),    // beside the image
      };
      for (const TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit})
        for (const TRect& r : parts) cases.push_back({f, r});
      return cases;
    }()));

TEST(BitmapCopies, CopyImageFromTakesTheImageAndKeepsTransparency) {
  TBitmap source, target;
  FillWithPattern(source, 9, 4, pf8bit);
  source.SetTransparentColor(clRed);
  Make(target, 30, 30, pf24bit);  // a larger buffer is reused
  target.SetTransparentColor(clBlue);
  target.CopyImageFrom(source);
  ASSERT_EQ(target.Width(), 9);
  ASSERT_EQ(target.Height(), 4);
  EXPECT_EQ(target.PixelFormat(), pf8bit);
  EXPECT_EQ(target.Palette(), source.Palette());
  EXPECT_EQ(target.TransparentColor(), clBlue);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(StoredValue(target, x, y), StoredValue(source, x, y));
  source.SetPixel(0, 0, clWhite);  // a copy, not a share
  EXPECT_NE(target.Pixel(0, 0), source.Pixel(0, 0));
}

// Sizing for a caller that writes every pixel keeps the format and palette,
// zeroes each row's padding (the bytes past its last whole pixel), and keeps
// a buffer that is large enough instead of making another.
TEST(BitmapCopies, SizingForOverwriteZeroesPaddingAndKeepsARoomyBuffer) {
  const int sizes[][2] = {{0, 0}, {1, 1}, {5, 3}, {37, 23}, {8, 40}};
  for (const TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    for (const auto& from : sizes) {
      for (const auto& to : sizes) {
        SCOPED_TRACE(std::to_string(f) + ": " + std::to_string(from[0]) + "x" + std::to_string(from[1]) + " to " +
                     std::to_string(to[0]) + "x" + std::to_string(to[1]));
        TBitmap b;
        FillWithPattern(b, from[0], from[1], f);
        // Every byte set, padding too, so that a padding byte left as it was shows.
        for (int y = 0; y < b.Height(); ++y) std::memset(b.ScanLine(y), 0xA5, static_cast<std::size_t>(b.RowBytes()));
        const TPalette palette = b.Palette();
        const std::uint8_t* before = b.Empty() ? nullptr : static_cast<const TBitmap&>(b).ScanLine(0);
        const std::int64_t bytesBefore = b.RowBytes() * b.Height();
        b.SetSizeForOverwrite(to[0], to[1]);
        ASSERT_EQ(b.Width(), to[0]);
        ASSERT_EQ(b.Height(), to[1]);
        EXPECT_EQ(b.PixelFormat(), f);
        EXPECT_EQ(b.Palette(), palette);
        if (b.Empty()) continue;
        const std::int64_t bytes = b.RowBytes() * b.Height();
        if (bytes <= bytesBefore) {
          EXPECT_EQ(static_cast<const TBitmap&>(b).ScanLine(0), before);
        }
        const auto used = static_cast<std::size_t>(to[0]) * static_cast<std::size_t>(b.BitCount()) / 8;
        for (int y = 0; y < to[1]; ++y) {
          const std::uint8_t* row = static_cast<const TBitmap&>(b).ScanLine(y);
          for (std::size_t i = used; i < static_cast<std::size_t>(b.RowBytes()); ++i) ASSERT_EQ(row[i], 0) << y << " " << i;
        }
      }
    }
  }
}

TEST(BitmapCopies, ExchangeImageSwapsImagesAndKeepsEachOnesTransparency) {
  TBitmap a, b, aCopy, bCopy;
  FillWithPattern(a, 5, 3, pf24bit);
  FillWithPattern(b, 7, 2, pf4bit);
  aCopy.Assign(&a);
  bCopy.Assign(&b);
  a.SetTransparentColor(clRed);
  b.SetTransparentColor(clBlue);
  a.ExchangeImage(b);
  ASSERT_EQ(a.Width(), 7);
  ASSERT_EQ(b.Width(), 5);
  EXPECT_EQ(a.PixelFormat(), pf4bit);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(a.Palette(), bCopy.Palette());
  EXPECT_EQ(a.TransparentColor(), clRed);
  EXPECT_EQ(b.TransparentColor(), clBlue);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(StoredValue(a, x, y), StoredValue(bCopy, x, y));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(StoredValue(b, x, y), StoredValue(aCopy, x, y));
}

TEST(BitmapCopies, ASharedImageIsCopiedByWhicheverSideWritesFirst) {
  const std::function<void(TBitmap&)> edits[] = {
      [](TBitmap& b) { b.ScanLine(1)[0] = 1; },         [](TBitmap& b) { b.SetPixel(2, 2, clBlue); },
      [](TBitmap& b) { b.Canvas().FillRect(Rect(0, 0, 2, 2)); }, [](TBitmap& b) { b.SetSize(3, 2); },
      [](TBitmap& b) { b.SetSizeForOverwrite(4, 4); },  [](TBitmap& b) { b.CropTo(Rect(1, 1, 3, 3)); },
      [](TBitmap& b) { b.SetPixelFormat(pf8bit); },     [](TBitmap& b) { b.FreeImage(); }};
  for (int i = 0; i < 16; ++i) {
    TBitmap original, copy;
    Make(original, 4, 4, pf24bit);
    for (int p = 0; p < 16; ++p) original.SetPixel(p % 4, p / 4, RGB(16 * p, 255 - p, 7));
    copy.AssignShared(original);
    EXPECT_EQ(std::as_const(copy).ScanLine(0), std::as_const(original).ScanLine(0));
    edits[i / 2](i % 2 ? copy : original);
    const TBitmap& kept = i % 2 ? original : copy;
    for (int p = 0; p < 16; ++p) ASSERT_EQ(kept.Pixel(p % 4, p / 4), RGB(16 * p, 255 - p, 7)) << i << " " << p;
  }
}
