/*
 * Checks the BMP reader and writer of TBitmap against files that BmpTestFile assembles in memory
 * and feeds in through a read-only memory stream. The read tests cover indexed, 16- and 32-bit,
 * bit-field, OS/2 and run-length variants, and compare whole rows of pixels. The hostile-header
 * tests expect EInvalidGraphic with an exact message, and truncated input must also leave the
 * target bitmap unchanged. The write tests compare saved bytes with a built file and read each
 * written format back. The header probe ReadBmpBitCount reports the stored bit count and leaves
 * the stream position where it was.
 */
#include "platform/BmpFiles.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "tests/support/BmpTestFiles.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Colors = std::vector<TColor>;

// Presents the string's bytes as a stream exactly the string's length, so any read beyond the
// built file is a read past the stream's end.
void Load(TBitmap& bitmap, const std::string& file) {
  TReadOnlyMemoryStream stream(file.data(), static_cast<std::int64_t>(file.size()));
  bitmap.LoadFromStream(stream);
}

// Returns the message of an EInvalidGraphic thrown while loading, or "(no exception)" when the
// load succeeds, as the check on the good file shows.
std::string LoadError(const std::string& file) {
  TBitmap bitmap;
  return ErrorText<EInvalidGraphic>([&] { Load(bitmap, file); });
}

// Collects row y from left to right, with y counted from the top as Pixel counts it, so the rows
// of a bottom-up file come out in reverse of their stored order.
Colors Row(const TBitmap& b, int y) {
  Colors row;
  for (int x = 0; x < b.Width(); ++x) row.push_back(b.Pixel(x, y));
  return row;
}

}  // namespace

// Expected rows are listed top first. In the 1-bit case, width 10 needs 2 bytes per row padded to
// 4, so the eight bytes are two rows; the first stored row is the bottom one, and the most
// significant bit is the leftmost pixel. In the 4-bit case the high nibble of 0x21 is the left
// pixel, giving lime, red, then black from the next nibble.
TEST(BmpReadVariants, OneFourAndEightBitsWithShortTablesBottomUpOrTopDown) {
  const TColor N = clNavy, Y = clYellow;
  struct Case {
    BmpTestFile file;
    TPixelFormat format;
    std::vector<Colors> rows;
  } const cases[] = {
      // Bottom row: pixels 0 and 9; top row: pixel 7.
      {{.width = 10, .bits = 1, .colorsUsed = 2, .table = Quads({N, Y}), .pixels = {'\x80', '\x40', 0, 0, 1, 0, 0, 0}},
       pf1bit, {{N, N, N, N, N, N, N, Y, N, N}, {Y, N, N, N, N, N, N, N, N, Y}}},
      {{.width = 3, .height = 1, .bits = 4, .colorsUsed = 3, .table = Quads({clBlack, clRed, clLime}), .pixels = {'\x21', 0, 0, 0}},
       pf4bit, {{clLime, clRed, clBlack}}},
      // Top-down: the top row comes first.
      {{.height = -2, .bits = 8, .colorsUsed = 2, .table = Quads({clBlack, clWhite}), .pixels = {1, 0, 0, 0, 0, 1, 0, 0}},
       pf8bit, {{clWhite, clBlack}, {clBlack, clWhite}}},
  };
  for (const Case& c : cases) {
    TBitmap b;
    Load(b, c.file.Build());
    ASSERT_EQ(b.PixelFormat(), c.format);
    ASSERT_EQ(b.Height(), static_cast<int>(c.rows.size()));
    for (int y = 0; y < b.Height(); ++y) EXPECT_EQ(Row(b, y), c.rows[y]) << c.file.bits << " row " << y;
    // The palette holds exactly colorsUsed entries, so the 4-bit image has 3 entries rather than
    // 16.
    EXPECT_EQ(b.Palette().Count(), static_cast<int>(c.file.colorsUsed));
    EXPECT_FALSE(b.Modified());
  }
}

// Without compression 3, a 16-bit file is read as 5-5-5, and 16-bit images widen to pf24bit. Read
// little-endian, 0x7C00 fills the five red bits, giving 255, and green at 16 of 31 scales to 132.
// With 5-6-5 masks, 0x07E0 is full green and 0xF81F sets red and blue to 255. A plain 32-bit pixel
// is stored blue first, so bytes 1, 2, 3 read as RGB(3, 2, 1); the version 4 masks put red in the
// low byte instead.
TEST(BmpReadVariants, SixteenAndThirtyTwoBitsPlainAndWithBitFields) {
  struct Case {
    BmpTestFile file;
    Colors row;
    TPixelFormat format;
  } const cases[] = {
      // 5-5-5 by default: red, blue, green 16 of 31.
      {{.width = 3, .height = 1, .bits = 16, .pixels = {0, '\x7C', '\x1F', 0, 0, 2, 0, 0}},
       {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 132, 0)}, pf24bit},
      // Fields after a 40-byte header: pure green in 6 bits, then white.
      {{.height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}, .pixels = {'\xE0', 7, '\x1F', '\xF8'}},
       {RGB(0, 255, 0), RGB(255, 0, 255)}, pf24bit},
      {{.width = 1, .height = 1, .bits = 32, .pixels = {1, 2, 3, '\xFF'}}, {RGB(3, 2, 1)}, pf32bit},
      // Fields in a version 4 header: red in the first byte.
      {{.headerSize = 108, .width = 1, .height = 1, .bits = 32, .compression = 3,
        .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}, .pixels = {10, 20, 30, '\xFF'}},
       {RGB(10, 20, 30)}, pf32bit},
  };
  for (const Case& c : cases) {
    TBitmap b;
    Load(b, c.file.Build());
    EXPECT_EQ(b.PixelFormat(), c.format);
    EXPECT_EQ(Row(b, 0), c.row) << c.file.bits;
  }
}

// Each variant stores the same pixel, blue first, so each must read RGB(3, 2, 1). The 124-byte
// header is followed by three gap bytes that the reader has to skip. The table in a true-colour
// file with a zero pixel offset shows that the reader finds the pixels after the table.
TEST(BmpReadVariants, TwentyFourBitHeadersTablesAndGaps) {
  const std::string pixels = {1, 2, 3, 0};
  const BmpTestFile files[] = {
      {.width = 1, .height = 1, .pixels = pixels},
      {.headerSize = 124, .width = 1, .height = 1, .gap = "\xEE\xEE\xEE", .pixels = pixels},  // version 5
      // An optional table of a true-colour image, and no pixel offset.
      {.width = 1, .height = 1, .colorsUsed = 1, .table = Quads({clRed}), .pixels = pixels, .offsetZero = true},
  };
  for (const BmpTestFile& f : files) {
    TBitmap b;
    Load(b, f.Build());
    EXPECT_EQ(b.Pixel(0, 0), RGB(3, 2, 1)) << f.headerSize;
  }
  TBitmap b;
  // At 24 bits a width of 1 is 3 bytes padded to 4 per row, so the eight bytes are two rows; the
  // first one stored is the bottom row, y 1.
  Load(b, BmpTestFile{.width = 1, .pixels = {1, 2, 3, 0, 4, 5, 6, 0}}.Build());  // rows padded to four bytes
  EXPECT_EQ(b.Pixel(0, 0), RGB(6, 5, 4));
  EXPECT_EQ(b.Pixel(0, 1), RGB(3, 2, 1));
}

// A 12-byte header has three-byte table entries, blue first. Entry 0 is therefore red and entry 1
// blue, so pixels 1 and 0 read blue, red, and the palette keeps only the two entries that fit
// before the pixels.
TEST(BmpReadVariants, OsTwoHeaderWithThreeByteEntries) {
  BmpTestFile f{.headerSize = 12, .height = 1, .bits = 8,
                .table = {0, 0, '\xFF', '\xFF', 0, 0},  // red, blue; the offset says there are only two
                .pixels = {1, 0, 0, 0}};
  TBitmap b;
  Load(b, f.Build());
  EXPECT_EQ(Row(b, 0), (Colors{clBlue, clRed}));
  EXPECT_EQ(b.Palette().Count(), 2);

  // With no table, the same header at 24 bits holds two 3-byte pixels and 2 pad bytes per row;
  // pixel 1 is bytes 4, 5, 6 reversed. Loading into the used bitmap replaces its earlier picture.
  f.bits = 24;
  f.table.clear();
  f.pixels = {1, 2, 3, 4, 5, 6, 0, 0};
  Load(b, f.Build());
  EXPECT_EQ(b.Pixel(1, 0), RGB(6, 5, 4));
}

// Run-length rows start at the bottom, so the first coded row is y 2. The absolute run of odd
// length 3 is padded to an even byte count. The delta moves the cursor without painting, and
// pixels that are never written stay index 0, black, as in row 1.
TEST(BmpReadVariants, RunLengthEightAndFourBits) {
  TBitmap b;
  Load(b, BmpTestFile{.width = 6, .height = 3, .bits = 8, .compression = 1, .colorsUsed = 4,
                      .table = Quads({clBlack, clRed, clLime, clBlue}),
                      .pixels = {
                          3, 1,              // bottom row: three red
                          0, 3, 2, 3, 1, 0,  // absolute: lime, blue, red, pad byte
                          0, 0,              // end of line
                          0, 2, 2, 0,        // delta: two right, same row
                          2, 3,              // two blue at x 2, 3
                          0, 0,              // end of line
                          6, 2,              // top row: six lime
                          0, 1,              // end of bitmap
                      }}
              .Build());
  ASSERT_EQ(b.PixelFormat(), pf8bit);
  const TColor K = clBlack, R = clRed, L = clLime, B = clBlue;
  EXPECT_EQ(Row(b, 2), (Colors{R, R, R, L, B, R}));
  EXPECT_EQ(Row(b, 1), (Colors{K, K, B, B, K, K}));
  EXPECT_EQ(Row(b, 0), (Colors{L, L, L, L, L, L}));

  // A run of three alternating red and lime, an absolute run of three (two bytes, padded), the end.
  Load(b, BmpTestFile{.width = 6, .height = 1, .bits = 4, .compression = 2, .colorsUsed = 3,
                      .table = Quads({clBlack, clRed, clLime}), .pixels = {3, '\x12', 0, 3, '\x21', '\x20', 0, 1}}
              .Build());
  ASSERT_EQ(b.PixelFormat(), pf4bit);
  // The absolute bytes are read high nibble first: 0x21 gives lime and red, and 0x20 gives lime
  // with its low nibble unused, completing the row after the run's red, lime, red.
  EXPECT_EQ(Row(b, 0), (Colors{R, L, R, L, R, L}));
}

// Files of another encoder (tests/data/bmp/make.sh says what they hold).
TEST(BmpReadVariants, RunLengthRowsCodedPastTheirEndReadAsThePlainFileDoes) {
  // The run-length file codes its rows past their width, yet every row must match the uncompressed
  // copy, so coded pixels beyond a row's end are not carried into the next row.
  TBitmap coded, plain;
  coded.LoadFromFile(TestDataPath("bmp/rle8.bmp"));
  plain.LoadFromFile(TestDataPath("bmp/plain8.bmp"));
  ASSERT_EQ(std::pair(coded.Width(), coded.Height()), std::pair(37, 23));
  ASSERT_EQ(std::pair(plain.Width(), plain.Height()), std::pair(37, 23));
  for (int y = 0; y < 23; ++y) EXPECT_EQ(Row(coded, y), Row(plain, y)) << "row " << y;
  // As ImageMagick reads them (convert rle8.bmp -format '%[pixel:p{x,y}]' info:), the last column included.
  EXPECT_EQ(coded.Pixel(0, 0), RGB(167, 210, 72));
  EXPECT_EQ(coded.Pixel(36, 0), RGB(208, 161, 211));
  EXPECT_EQ(coded.Pixel(36, 22), RGB(116, 22, 231));
  EXPECT_EQ(coded.Pixel(20, 10), RGB(82, 211, 188));
}

// The reader consumes the pixel bytes and nothing more, so a byte appended after them must be the
// next one the stream yields.
TEST(BmpReadVariants, LeavesTheStreamAfterThePixels) {
  const std::string file = BmpTestFile{.width = 1, .height = 1, .pixels = {1, 2, 3, 0}}.Build() + "\x5A";
  TReadOnlyMemoryStream stream(file.data(), static_cast<std::int64_t>(file.size()));
  TBitmap b;
  b.LoadFromStream(stream);
  EXPECT_EQ(stream.ReadByte(), 0x5A);
}

// Each case changes one field of a file that loads without error and expects the exact message.
// The order of the checks shows through: width 1000 passes the dimension check and fails only
// because the pixel data is short.
TEST(BmpHostileHeaders, RefusedWithAClearText) {
  const BmpTestFile good{.bits = 8, .colorsUsed = 2, .table = Quads({clBlack, clWhite}), .pixels = std::string(8, '\0')};
  ASSERT_EQ(LoadError(good.Build()), "(no exception)");
  auto with = [&](auto change) {
    BmpTestFile f = good;
    change(f);
    return LoadError(f.Build());
  };
  EXPECT_EQ(with([](BmpTestFile& f) { f.width = -1; }), "Invalid bitmap: bad dimensions");
  EXPECT_EQ(with([](BmpTestFile& f) { f.width = 0x7FFFFFFF; }), "Invalid bitmap: bad dimensions");
  EXPECT_EQ(with([](BmpTestFile& f) { f.height = INT32_MIN; }), "Invalid bitmap: bad dimensions");
  // 60000 by 60000 is 3.6 billion pixels, refused as bad dimensions rather than as pixel data past
  // the end.
  EXPECT_EQ(with([](BmpTestFile& f) { f.width = 60000; f.height = 60000; }), "Invalid bitmap: bad dimensions");
  EXPECT_EQ(with([](BmpTestFile& f) { f.width = 1000; }), "Invalid bitmap: pixel data past the end");
  EXPECT_EQ(with([](BmpTestFile& f) { f.bits = 2; }), "Invalid bitmap: unsupported bit count");
  EXPECT_EQ(with([](BmpTestFile& f) { f.compression = 4; }), "Invalid bitmap: unsupported compression");
  EXPECT_EQ(with([](BmpTestFile& f) { f.compression = 2; }), "Invalid bitmap: run-length compression needs 4 bits per pixel");
  EXPECT_EQ(with([](BmpTestFile& f) { f.compression = 3; }), "Invalid bitmap: bit fields need 16 or 32 bits per pixel");
  EXPECT_EQ(with([](BmpTestFile& f) { f.headerSize = 20; }), "Invalid bitmap: unsupported header");
  std::string hugeHeader = good.Build();
  hugeHeader[17] = '\xFF';  // header size 0xFF000028
  EXPECT_EQ(LoadError(hugeHeader), "Invalid bitmap: header past the end of the file");
  // Index 2 is used with a two-entry table.
  EXPECT_EQ(with([](BmpTestFile& f) { f.pixels[1] = 2; }), "Invalid bitmap: colour index beyond the palette");
  // colorsUsed 0 means the full 256 entries of an 8-bit file, 1024 bytes, which run past the end
  // once the pixels are removed.
  EXPECT_EQ(with([](BmpTestFile& f) { f.colorsUsed = 0; f.offsetZero = true; f.pixels.clear(); }),
            "Invalid bitmap: colour table past the end");
  EXPECT_EQ(with([](BmpTestFile& f) { f.table.clear(); }), "Invalid bitmap: colour table missing");
  std::string file = BmpTestFile{.width = 1, .height = 1, .pixels = {1, 2, 3, 0}}.Build();
  // The pixel offset is bytes 10 to 13 of the file header, little-endian; 20 falls below the 54
  // bytes that the file and info headers take.
  file[10] = 20;
  EXPECT_EQ(LoadError(file), "Invalid bitmap: pixel data inside the header");
  // Clearing byte 10 and setting byte 12 makes the offset far larger than the whole file.
  file[10] = 0;
  file[12] = 1;  // 65536
  EXPECT_EQ(LoadError(file), "Invalid bitmap: pixel data past the end");
}

// At width 4 with 8-bit runs, a run or absolute block longer than what is left of the row is
// clipped. A delta beyond the image, data after the last row, an index beyond the table and data
// that stops inside a command are all errors. Data that just ends without an end-of-bitmap code is
// accepted.
TEST(BmpHostileHeaders, RunLengthRunsPastTheRowOrImage) {
  BmpTestFile f{.width = 4, .bits = 8, .compression = 1, .colorsUsed = 2, .table = Quads({clBlack, clWhite})};
  auto error = [&](std::string data) {
    f.pixels = data;
    return LoadError(f.Build());
  };
  // Runs past the row's end lose the pixels beyond it, whatever their index.
  for (const std::string& past : {std::string{5, 1}, std::string{2, 1, 3, 1}, std::string{0, 5, 1, 1, 1, 1, 7, 0},
                                  std::string{4, 1, 9, 7, 0, 0}}) {
    EXPECT_EQ(error(past), "(no exception)");
    TBitmap b;
    Load(b, f.Build());
    EXPECT_EQ(Row(b, b.Height() - 1), Colors(4, clWhite)) << "the bottom row";
  }
  EXPECT_EQ(error({0, 2, 5, 0}), "Invalid bitmap: run-length delta past the image");
  EXPECT_EQ(error({0, 2, 0, 3}), "Invalid bitmap: run-length delta past the image");
  // Two end-of-line codes use up the rows, so the run after them has no row to land in.
  EXPECT_EQ(error({0, 0, 0, 0, 1, 1}), "Invalid bitmap: run-length data past the last row");
  EXPECT_EQ(error({1, 7}), "Invalid bitmap: colour index beyond the palette");
  // The absolute count 3 is followed by only two index bytes.
  EXPECT_EQ(error({0, 3, 1, 1}), "Invalid bitmap: run-length data past the end");
  // The escape byte 0 comes without the byte that says which command it is.
  EXPECT_EQ(error({2, 1, 0}), "Invalid bitmap: run-length data past the end");
  EXPECT_EQ(error({2, 1}), "(no exception)");  // data that stops ends the image
  // A run-length file with a negative height is refused before any run is read.
  f.height = -2;
  EXPECT_EQ(error({0, 1}), "Invalid bitmap: top-down run-length image");
  // Run-length files pass the same dimension check as plain ones.
  f.height = 60000;
  f.width = 60000;
  EXPECT_EQ(error({0, 1}), "Invalid bitmap: bad dimensions");
}

// Every prefix of a valid file, from empty to one byte short, must throw. After each throw the 5
// by 5 bitmap must keep its size and its red pixel, so a failed load never touches the target's
// picture.
TEST(BmpHostileHeaders, TruncatedAnywhereIsRefusedAndLeavesTheTarget) {
  for (std::uint32_t bits : {1, 8, 16, 24}) {
    // BytesPerScanline gives the padded row length, so the pixel data is exactly two full rows.
    BmpTestFile f{.width = 3, .bits = bits, .pixels = std::string(static_cast<std::size_t>(BytesPerScanline(3, bits) * 2), '\0')};
    if (bits <= 8) {
      f.colorsUsed = 2;
      f.table = Quads({clBlack, clWhite});
    }
    const std::string file = f.Build();
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
      TBitmap b;
      b.SetSize(5, 5);
      b.SetPixel(1, 1, clRed);
      EXPECT_THROW(Load(b, file.substr(0, cut)), EInvalidGraphic) << bits << " " << cut;
      EXPECT_EQ(b.Width(), 5);
      EXPECT_EQ(b.Pixel(1, 1), clRed);
    }
  }
}

// A 1 by 2 image at 24 bits must save to exactly the built file. The bottom row, pixel (0, 1), is
// written first, blue first, with one pad byte per row, and imageSize is filled with the 8 bytes
// of pixel data.
TEST(BmpWrite, HeadersAndRowsByteForByte) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(1, 2);
  b.SetPixel(0, 0, RGB(1, 2, 3));
  b.SetPixel(0, 1, RGB(4, 5, 6));
  TMemoryStream stream;
  b.SaveToStream(stream);
  const std::string expected = BmpTestFile{.width = 1, .imageSize = 8, .pixels = {6, 5, 4, 0, 3, 2, 1, 0}}.Build();
  EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), expected);
}

// Each file is 54 bytes of headers, then 8 bytes for the two palette entries at 4 bytes each in an
// indexed format, then five padded rows. So the writer stores only as many table entries as the
// palette holds, and reading back restores format, palette and pixels.
TEST(BmpWrite, EveryWrittenFormatReadsBackWithItsPalette) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    TBitmap a;
    a.SetPixelFormat(f);
    const bool indexed = BitsPerPixel(f) <= 8;
    if (indexed) a.SetPalette(TPalette({PaletteEntryOf(clRed), PaletteEntryOf(clBlue)}));
    a.SetSize(13, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x) a.SetPixel(x, y, (x + y) % 3 == 0 ? clRed : clBlue);
    TMemoryStream stream;
    a.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 54 + (indexed ? 8 : 0) + a.RowBytes() * 5) << f;
    // The stream is rewound so the reader starts at the file header.
    stream.SetPosition(0);
    TBitmap b;
    b.LoadFromStream(stream);
    ASSERT_EQ(b.PixelFormat(), f);
    EXPECT_EQ(b.Palette(), a.Palette());
    for (int y = 0; y < 5; ++y) EXPECT_EQ(Row(b, y), Row(a, y)) << f << " row " << y;
  }
}

// An empty bitmap still writes the 54 header bytes, and loading them over a 2 by 2 bitmap leaves
// it empty rather than keeping the old size.
TEST(BmpWrite, EmptyBitmapRoundTrips) {
  TBitmap a;
  TMemoryStream stream;
  a.SaveToStream(stream);
  EXPECT_EQ(stream.Size(), 54);
  stream.SetPosition(0);
  TBitmap b;
  b.SetSize(2, 2);
  b.LoadFromStream(stream);
  EXPECT_TRUE(b.Empty());
}

// The probe reports the 16 bits stored in the header and restores the stream position, so a load
// can follow from the same place; the load itself widens the 16 bits to pf24bit.
TEST(BmpHeaderProbe, StatesTheStoredBitCountWhichTheReaderWidens) {
  const BmpTestFile sixteen{.width = 1, .height = 1, .bits = 16, .pixels = {'\x1F', '\x00', 0, 0}};
  const std::string bytes = sixteen.Build();
  TReadOnlyMemoryStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  EXPECT_EQ(ReadBmpBitCount(stream), 16);
  EXPECT_EQ(stream.Position(), 0) << "the stream is left where it was";
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit) << "while the picture itself is widened";

  const BmpTestFile os2{.headerSize = 12, .width = 1, .height = 1, .bits = 8, .table = Quads({clRed}),
                        .pixels = {0, 0, 0, 0}};
  const std::string os2Bytes = os2.Build();
  TReadOnlyMemoryStream os2Stream(os2Bytes.data(), static_cast<std::int64_t>(os2Bytes.size()));
  // The 12-byte header keeps its bit count at another offset than the 40-byte one, and the probe
  // reads it there.
  EXPECT_EQ(ReadBmpBitCount(os2Stream), 8);
}

// The refusals tested are too few bytes for the file header, bytes without the BM signature, a
// header whose size runs past the 30 bytes given, and a bit count of 7.
TEST(BmpHeaderProbe, RefusesWhatIsNoReadableHeader) {
  auto probe = [](const std::string& bytes) {
    return ErrorText<EInvalidGraphic>([&] {
      TReadOnlyMemoryStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      ReadBmpBitCount(stream);
    });
  };
  EXPECT_EQ(probe("BM"), "Invalid bitmap: file too short");
  EXPECT_EQ(probe(std::string(40, 'x')), "Invalid bitmap: not a BMP file");
  const std::string whole = BmpTestFile{.bits = 24, .pixels = std::string(16, '\0')}.Build();
  EXPECT_EQ(probe(whole.substr(0, 30)), "Invalid bitmap: header past the end of the file");
  EXPECT_EQ(probe(BmpTestFile{.bits = 7}.Build()), "Invalid bitmap: unsupported bit count");
  // Only that some exception escapes for a path that cannot be opened is checked, not its type or
  // text.
  EXPECT_NE(ErrorText([] { BmpFileBitCount("/nonexistent/picture.bmp"); }), "(no exception)");
}
