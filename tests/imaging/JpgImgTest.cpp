/*
 * Tests of the JPEG component, built on small helpers that fill gradient bitmaps, encode them with
 * SaveToStream, load bytes through a memory stream, find marker offsets and patch the size in a
 * frame header. The round-trip tests check marker kinds, pixel formats, palettes, closeness of
 * colours and density passing through the BMP bridge. The damaged-data tests check that each
 * failure raises EJPEGException with the expected text and leaves the earlier picture and bytes in
 * place. The component tests cover re-decoding when options change, clearing, quality clamping,
 * progress reports and file-name loading.
 */
#include "imaging/JpgImg.h"
#include "tests/imaging/PictureHelpers.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 24-bit picture of smooth colour gradients.
void FillGradient(TBitmap& bitmap, int width, int height) {
  // Red rises with x and green with y; blue stays at 128. With width 40, x = 39 gives 39 * 255 /
  // 40 = 248, so 255 is never reached.
  MakePattern(bitmap, width, height, [&](int x, int y) {
    return RGB(static_cast<std::uint8_t>(x * 255 / width), static_cast<std::uint8_t>(y * 255 / height), 128);
  });
}

Bytes Encode(TJPEGImage& image) {
  TMemoryStream out;
  // Writes the JPEG encoding of the current bitmap with the image's current settings.
  image.SaveToStream(out);
  return out.Bytes();
}

Bytes EncodeGradient(int width, int height, int quality = 90, bool progressive = false, bool gray = false) {
  TJPEGImage image;
  FillGradient(image.Bitmap(), width, height);
  image.SetQuality(quality);
  image.SetProgressive(progressive);
  // Grayscale is only turned on, never set to false, so a fresh image keeps its default otherwise.
  if (gray) image.SetGrayScale(true);
  return Encode(image);
}

void LoadBytes(TJPEGImage& image, const Bytes& bytes) {
  TMemoryStream stream;
  // Empty input leaves the stream empty instead of writing a zero-length buffer.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  image.LoadFromMemoryStream(&stream);
}

// Offset of the first marker FF code, or -1.
long FindMarker(const Bytes& bytes, std::uint8_t code) {
  // Stops one byte early so that `bytes[i + 1]` stays in range. Inputs shorter than 2 bytes give
  // -1.
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == code) return static_cast<long>(i);
  return -1;
}

std::string LoadError(TJPEGImage& image, const Bytes& bytes) {
  return ErrorText<EJPEGException>([&] { LoadBytes(image, bytes); });
}

// The JPEG with the size in its start-of-frame header changed.
Bytes WithStatedSize(Bytes jpeg, int width, int height) {
  // Uses the baseline frame (C0) if there is one, otherwise the progressive frame (C2).
  const long baseline = FindMarker(jpeg, 0xC0);
  const auto at = static_cast<std::size_t>(baseline >= 0 ? baseline : FindMarker(jpeg, 0xC2));
  // A frame header holds FF, the code, a 2-byte length, a 1-byte precision, then a big-endian
  // height and width at +5 and +7. For example, 8000 becomes 0x1F then 0x40.
  jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
  jpeg[at + 6] = static_cast<std::uint8_t>(height);
  jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
  jpeg[at + 8] = static_cast<std::uint8_t>(width);
  return jpeg;
}

}  // namespace

// ---- Round trips ------------------------------------------------------------------------------

TEST(JpegRoundTrip, BaselineAndProgressivePicturesComeBackCloseInTwentyFourBits) {
  for (bool progressive : {false, true}) {
    TJPEGImage source;
    FillGradient(source.Bitmap(), 40, 30);
    source.SetQuality(95);
    source.SetProgressive(progressive);
    const Bytes jpeg = Encode(source);
    // The start-of-image marker must open the file.
    EXPECT_EQ(FindMarker(jpeg, 0xD8), 0);
    EXPECT_GE(FindMarker(jpeg, progressive ? 0xC2 : 0xC0), 0) << progressive;  // the kind of frame
    // A baseline encoding must have no progressive frame at all.
    EXPECT_TRUE(progressive || FindMarker(jpeg, 0xC2) < 0);
    TJPEGImage decoded;
    LoadBytes(decoded, jpeg);
    ASSERT_EQ(std::tuple(decoded.Bitmap().Width(), decoded.Bitmap().Height(), decoded.Bitmap().PixelFormat()),
              std::tuple(40, 30, pf24bit));
    int worst = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        worst = std::max(worst, ChannelDistance(decoded.Bitmap().Pixel(x, y), source.Bitmap().Pixel(x, y)));
    // At quality 95, no channel may be off by more than 12.
    EXPECT_LE(worst, 12) << progressive;
  }
}

TEST(JpegRoundTrip, GrayscaleEncodesOneComponentAndDecodesToGreys) {
  const Bytes jpeg = EncodeGradient(16, 16, 90, false, true);
  const long sof = FindMarker(jpeg, 0xC0);
  ASSERT_GE(sof, 0);
  // After FF C0, 2 length bytes, 1 precision byte and 4 size bytes, offset 9 is the component
  // count.
  EXPECT_EQ(jpeg[static_cast<std::size_t>(sof) + 9], 1);  // number of components

  TJPEGImage decoded;
  // Grayscale decoding gives 8 bits with a grey ramp: entry i is (i, i, i, 0).
  decoded.SetGrayScale(true);
  LoadBytes(decoded, jpeg);
  const TBitmap& b = decoded.Bitmap();
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  ASSERT_EQ(b.Palette().Count(), 256);
  EXPECT_EQ(b.Palette().Entry(77), (TPaletteEntry{77, 77, 77, 0}));
  const TColor c = b.Pixel(5, 5);
  EXPECT_EQ(c, RGB(GetRValue(c), GetRValue(c), GetRValue(c)));
}

TEST(JpegRoundTrip, QuantisedDecodingGivesEightBitsWith256Entries) {
  const Bytes jpeg = EncodeGradient(32, 32);
  TJPEGImage decoded;
  decoded.SetNumOfColors(TNumOfColors::_256);
  LoadBytes(decoded, jpeg);
  EXPECT_EQ(decoded.Bitmap().PixelFormat(), pf8bit);
  EXPECT_EQ(decoded.Bitmap().Palette().Count(), 256);

  // Changing a decoding option decodes the bytes again.
  decoded.SetNumOfColors(TNumOfColors::TrueColor);
  // No new bytes are loaded; the stored JPEG is decoded again with the new option.
  EXPECT_EQ(decoded.Bitmap().PixelFormat(), pf24bit);
  decoded.SetNumOfColors(TNumOfColors::_16);
  ASSERT_EQ(decoded.Bitmap().PixelFormat(), pf8bit);
  // With 16 colours, entries 16 to 255 stay zero-filled.
  for (int i = 16; i < 256; ++i) EXPECT_EQ(decoded.Bitmap().Palette().Entry(i), TPaletteEntry{}) << i;
}

TEST(JpegRoundTrip, EightAndThirtyTwoBitPicturesAreEncodedFromATwentyFourBitCopy) {
  for (TPixelFormat format : {pf8bit, pf32bit}) {
    TJPEGImage source;
    MakeFilled(source.Bitmap(), 16, 16, RGB(200, 10, 10), format);
    TJPEGImage decoded;
    LoadBytes(decoded, Encode(source));
    EXPECT_LE(ChannelDistance(decoded.Bitmap().Pixel(8, 8), source.Bitmap().Pixel(8, 8)), 8) << format;
    // The 24-bit copy is used only for encoding; the source keeps its own format.
    EXPECT_EQ(source.Bitmap().PixelFormat(), format);  // the picture itself is untouched
  }
}

TEST(JpegRoundTrip, DensityTravelsThroughTheBridge) {
  // A BMP with 2835 pixels per metre becomes a JPEG of 28 dots per centimetre.
  TJPEGImage source;
  FillGradient(source.Bitmap(), 4, 4);
  TMemoryStream bmp;
  source.Bitmap().SaveToStream(bmp);
  std::uint8_t* h = bmp.Memory();
  // Offsets 38 and 42 are the horizontal and vertical pixels-per-metre fields of the BMP info
  // header, written little-endian.
  for (int i = 0; i < 4; ++i) h[38 + i] = h[42 + i] = static_cast<std::uint8_t>(2835 >> (8 * i));
  bmp.SetPosition(0);
  TMemoryStream jpeg;
  EncodeBMPToJPEG(bmp, TJPEGEncodeOptions{}, jpeg);
  const Bytes& j = jpeg.Bytes();
  const long app0 = FindMarker(j, 0xE0);
  ASSERT_GE(app0, 0);
  // In the JFIF APP0 segment, after FF E0, the length and "JFIF\0", the 2 version bytes are
  // followed by the unit at +11 and the X density at +12..+13. 2835 / 100 = 28.35, stored as 28.
  EXPECT_EQ(j[static_cast<std::size_t>(app0) + 11], 2);   // unit: dots per centimetre
  EXPECT_EQ(j[static_cast<std::size_t>(app0) + 13], 28);  // X density, low byte
  TMemoryStream back;
  DecodeJPEGToBMP(j.data(), static_cast<std::int64_t>(j.size()), TJPEGDecodeOptions{}, back);
  // Back in the BMP, 28 dots per centimetre becomes 2800 pixels per metre, so the rounding loss of
  // 35 shows.
  EXPECT_EQ(back.Memory()[38] | (back.Memory()[39] << 8), 2800);
}

// ---- Damaged data ---------------------------------------------------------------------

TEST(JpegDamagedData, NonJpegBytesRaiseTheLibraryMessage) {
  TJPEGImage image;
  FillGradient(image.Bitmap(), 3, 3);
  const Bytes garbage{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0};
  // The message quotes the first two bytes, 'G' and 'I'.
  EXPECT_EQ(LoadError(image, garbage), "Not a JPEG file: starts with 0x47 0x49");
  // The picture and the bytes are as they were.
  EXPECT_EQ(image.Bitmap().Width(), 3);
  // The image had no bytes before, and the failed load stored none.
  EXPECT_EQ(image.JPEGBytes().size(), 0u);
}

TEST(JpegDamagedData, ADamagedBmpIsTheComponentsErrorWithTheBridgesText) {
  // Callers of the component catch EJPEGException alone, whatever part failed.
  TMemoryStream notBmp;
  // Two bytes are too short even for a header, so reading fails before the signature is judged.
  notBmp.WriteBuffer("XM", 2);
  notBmp.SetPosition(0);
  TMemoryStream jpeg;
  EXPECT_EQ(ErrorText<EJPEGException>([&] { EncodeBMPToJPEG(notBmp, TJPEGEncodeOptions{}, jpeg); }),
            "Premature end of input file");
  notBmp.SetSize(0);
  // Long enough for a header, but the file does not start with "BM".
  notBmp.WriteBuffer(std::string(64, 'X').data(), 64);
  notBmp.SetPosition(0);
  EXPECT_EQ(ErrorText<EJPEGException>([&] { EncodeBMPToJPEG(notBmp, TJPEGEncodeOptions{}, jpeg); }),
            "Not a BMP file - does not start with BM");
}

TEST(JpegDamagedData, CorruptJpegRaisesEJPEGException) {
  Bytes jpeg = EncodeGradient(16, 16);
  const long sof = FindMarker(jpeg, 0xC0);
  ASSERT_GE(sof, 0);
  // Offset 4 is the sample precision; 0 is not a valid precision.
  jpeg[static_cast<std::size_t>(sof) + 4] = 0;  // precision 0
  TJPEGImage image;
  EXPECT_THROW(LoadBytes(image, jpeg), EJPEGException);
}

TEST(JpegDamagedData, EveryTruncationFailsAndCutScanDataWarnsKeepingThePicture) {
  const Bytes progressive = EncodeGradient(16, 16, 75, true);
  // Cuts at 1, 14, 27, ... bytes. Every truncated progressive file must fail.
  for (std::size_t cut = 1; cut < progressive.size(); cut += 13) {
    TJPEGImage image;
    EXPECT_THROW(LoadBytes(image, Bytes(progressive.begin(), progressive.begin() + static_cast<std::ptrdiff_t>(cut))),
                 EJPEGException)
        << cut;
  }
  const Bytes jpeg = EncodeGradient(128, 128);
  TJPEGImage image;
  LoadBytes(image, EncodeGradient(5, 5));
  // A baseline picture missing its last 100 bytes of scan data only warns. The warning still
  // refuses the load, and the earlier 5 x 5 picture stays.
  EXPECT_EQ(LoadError(image, Bytes(jpeg.begin(), jpeg.end() - 100)), "There are warnings");
  EXPECT_EQ(image.Bitmap().Width(), 5);
}

TEST(JpegDamagedData, HugeDimensionsAreRefusedBeforeDecoding) {
  TJPEGImage image;
  // 65000 x 65000 is refused from the header alone.
  EXPECT_EQ(LoadError(image, WithStatedSize(EncodeGradient(16, 16), 65000, 65000)), SJpegImageTooLarge);
  // A tiny file claiming 8000 x 8000, within the limit, stops at the first warning.
  EXPECT_EQ(LoadError(image, WithStatedSize(EncodeGradient(16, 16), 8000, 8000)), "There are warnings");
  // The image had no picture before this failed load, and it still has none.
  EXPECT_TRUE(image.Bitmap().Empty());
  // A progressive file is buffered whole, so one far too short for its size is refused before that.
  EXPECT_EQ(LoadError(image, WithStatedSize(EncodeGradient(16, 16, 75, true), 8000, 8000)), SJpegInputEOF);
  // A real progressive file of 256 x 256 at quality 5 still loads without error.
  EXPECT_NO_THROW(LoadBytes(image, EncodeGradient(256, 256, 5, true)));
}

TEST(JpegDamagedData, ProgressiveFilesWithThousandsOfScansAreRefused) {
  Bytes jpeg = EncodeGradient(8, 8, 75, true);
  // Repeat the first scan (its header and its coded data) 1,100 times.
  const long sos = FindMarker(jpeg, 0xDA);
  ASSERT_GE(sos, 0);
  auto end = static_cast<std::size_t>(sos) + 2;
  // Scan data ends at the next marker: FF followed by a byte that is neither 00 (stuffing) nor
  // D0..D7 (restart). This example finds the end of the first scan.
  while (end + 1 < jpeg.size() &&
         !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7)))
    ++end;
  const Bytes scan(jpeg.begin() + sos, jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  // Each copy goes at the same place, right after the original scan, so the file gets 1101 scans.
  for (int i = 0; i < 1100; ++i) jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(end), scan.begin(), scan.end());
  TJPEGImage image;
  EXPECT_EQ(LoadError(image, jpeg), SJpegTooManyScans);
}

// ---- The component ------------------------------------------------------------------------------------

TEST(JpegComponent, OptionsKeepAPictureWithoutBytesAndEmptyBytesClearIt) {
  TJPEGImage image;
  FillGradient(image.Bitmap(), 4, 4);
  image.SetGrayScale(true);
  image.SetNumOfColors(TNumOfColors::_256);
  // With no stored bytes, changing options keeps the bitmap as it is.
  EXPECT_EQ(image.Bitmap().Width(), 4);
  LoadBytes(image, EncodeGradient(6, 6));
  EXPECT_EQ(image.Bitmap().Width(), 6);
  // A null stream clears both the picture and the stored bytes.
  image.LoadFromMemoryStream(nullptr);
  EXPECT_TRUE(image.Bitmap().Empty());
  EXPECT_EQ(image.JPEGBytes().size(), 0u);
  TMemoryStream out;
  image.SaveToStream(out);  // an empty picture writes nothing
  EXPECT_EQ(out.Size(), 0);
  image.SetQuality(250);
  // Quality is clamped, so 250 becomes 100.
  EXPECT_EQ(image.Quality(), 100);
}

TEST(JpegComponent, ProgressFiresAtMultiplesOfTheStepOnly) {
  const Bytes jpeg = EncodeGradient(20, 200);
  TJPEGImage image;
  std::vector<int> reports;
  image.OnProgress = [&](TCustomJPEGImage& sender) { reports.push_back(sender.Progress()); };
  EXPECT_EQ(image.ProgressStep(), 10);
  LoadBytes(image, jpeg);
  ASSERT_FALSE(reports.empty());
  // `adjacent_find` with `greater_equal` finds the first pair where the earlier value is not
  // smaller. Finding none means the reports rise strictly.
  EXPECT_EQ(std::adjacent_find(reports.begin(), reports.end(), std::greater_equal<>()), reports.end());  // rising
  for (int percent : reports) EXPECT_EQ(percent % 10, 0) << percent;
  // The first report is above 0, and the last is exactly 100.
  EXPECT_EQ(std::pair(reports.front() > 0, reports.back()), std::pair(true, 100));
  reports.clear();
  // A step of 0 turns the reports off.
  image.SetProgressStep(0);
  LoadBytes(image, jpeg);
  EXPECT_TRUE(reports.empty());
}

TEST(JpegComponent, FilesAreWrittenAndTheNameIsStoredOnlyAfterASuccessfulLoad) {
  TempDir dir;
  TJPEGImage source;
  FillGradient(source.Bitmap(), 7, 5);
  source.SaveToFile(dir.File("good.jpg"));
  const std::string good = dir.File("good.jpg");
  const std::string bad = dir.WriteFile("bad.jpg", "not a jpeg at all");
  const std::string written = TempDir::ReadFile(good);
  const Bytes jpeg(written.begin(), written.end());

  TJPEGImage image;
  // Setting a name loads that file.
  image.SetFileName(good);
  EXPECT_EQ(image.FileName(), good);
  EXPECT_EQ(image.Bitmap().Width(), 7);

  // A missing file raises the stream's open error, not EJPEGException.
  EXPECT_THROW(image.SetFileName(dir.File("missing.jpg")), EFOpenError);
  EXPECT_THROW(image.SetFileName(bad), EJPEGException);
  // After both failures, the name, the bytes and the picture are all from the good file.
  EXPECT_EQ(image.FileName(), good);
  EXPECT_EQ(image.JPEGBytes(), jpeg);
  EXPECT_EQ(image.Bitmap().Width(), 7);

  image.SetFileName("");
  EXPECT_EQ(image.FileName(), "");
  EXPECT_TRUE(image.Bitmap().Empty());
}
