// Decoding straight into a bitmap, checked against libjpeg-turbo decoding
// the same bytes itself and against the picture the BMP bridge gives.
#include "imaging/JpgImg.h"
#include "platform/Streams.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <jpeglib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file into bytes. The extra parentheses around the first iterator keep the line
// from being parsed as a function declaration. A file that cannot be opened gives an empty vector.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A decoded picture as plain samples. `samples` holds width * height * 3 bytes, and a pixel at (x,
// y) starts at (y * width + x) * 3.
struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint8_t> samples;  // R, G, B per pixel, rows top first
};

// `pub` comes first so that the `jpeg_error_mgr` pointer libjpeg keeps in `cinfo->err` can be cast
// back to the whole struct in JumpOut.
struct JumpingError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Takes the place of libjpeg's default `error_exit`, which would end the process. It jumps back to
// the `setjmp` in DecodeWithLibjpeg with the value 1.
[[noreturn]] void JumpOut(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JumpingError*>(cinfo->err)->jump, 1); }

// libjpeg-turbo's own decoding of the bytes to RGB, with its defaults.
bool DecodeWithLibjpeg(const Bytes& jpeg, Rgb& out) {
  jpeg_decompress_struct cinfo;
  JumpingError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JumpOut;
  // A nonzero return means a libjpeg error jumped back here. The struct is destroyed and the
  // caller gets false instead of a picture.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // This must be set after `jpeg_read_header` and before `jpeg_start_decompress`. Because of it,
  // grayscale input such as gray.jpg also comes out as three equal channels per pixel.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  // For example, a 61 x 43 picture needs 61 * 43 * 3 = 7869 bytes.
  out.samples.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Each call decodes one row, written where `output_scanline` says that row belongs.
    JSAMPROW row = out.samples.data() + static_cast<std::size_t>(cinfo.output_scanline) * out.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Pixels of the bitmap that differ from libjpeg-turbo's, and the first one.
std::string DifferencesFrom(const TBitmap& ours, const Rgb& theirs) {
  // Counts every differing pixel but records only the first position, so the message stays short.
  // An empty string means the pictures match. Only the reference's area is scanned, so callers
  // check the sizes first.
  int count = 0;
  std::string first;
  for (int y = 0; y < theirs.height; ++y)
    for (int x = 0; x < theirs.width; ++x) {
      const std::uint8_t* p = &theirs.samples[(static_cast<std::size_t>(y) * theirs.width + x) * 3];
      if (ours.Pixel(x, y) == RGB(p[0], p[1], p[2])) continue;
      if (count++ == 0) first = " first at (" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  return count == 0 ? "" : std::to_string(count) + " pixels differ" + first;
}

// Each name becomes one parameter of the suite and is read from the jpeg folder of the test data.
const char* const kCommittedJpegs[] = {"photo-420.jpg", "photo-444-progressive.jpg", "photo-411.jpg", "gray.jpg"};

class JpegFilesOfAnotherEncoder : public testing::TestWithParam<const char*> {
 protected:
  // The file is read again when each test's fixture is built, so every test gets its own copy of
  // the bytes.
  Bytes bytes = ReadFile(TestDataPath(std::string("jpeg/") + GetParam()));
};

TEST_P(JpegFilesOfAnotherEncoder, TheLoadedPictureHasLibjpegTurbosPixels) {
  Rgb reference;
  ASSERT_TRUE(DecodeWithLibjpeg(bytes, reference));
  TJPEGImage image;
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  image.LoadFromMemoryStream(&stream);
  // Checked with ASSERT so that DifferencesFrom never reads a pixel outside a smaller bitmap.
  ASSERT_EQ(std::pair(image.Bitmap().Width(), image.Bitmap().Height()), std::pair(reference.width, reference.height));
  EXPECT_EQ(DifferencesFrom(image.Bitmap(), reference), "");
}

// Every decoding option gives the picture the BMP bridge's file loads as:
// the same format, colour table and pixels.
TEST_P(JpegFilesOfAnotherEncoder, EveryOptionGivesThePictureOfTheBmpBridge) {
  // Seven option sets; element 0 keeps every default.
  std::vector<TJPEGDecodeOptions> sweep(7);
  sweep[1].grayScale = true;
  sweep[2].numOfColors = TNumOfColors::_256;
  sweep[3].numOfColors = TNumOfColors::_16;
  sweep[3].dither = TDither::Ordered;
  sweep[4].fastProcessing = true;
  sweep[5].noSmooth = true;
  sweep[5].dctMethod = TDCTMethod::FloatingPoint;
  sweep[6].numOfColors = TNumOfColors::_256;
  sweep[6].onePass = true;
  sweep[6].dither = TDither::None;
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    TMemoryStream bmp;
    // The bridge path: decode to a BMP stream, rewind it, and load that BMP into a bitmap. It is
    // compared with the bitmap decoded directly from the same bytes.
    DecodeJPEGToBMP(bytes.data(), static_cast<std::int64_t>(bytes.size()), sweep[i], bmp);
    bmp.SetPosition(0);
    TBitmap bridged;
    bridged.LoadFromStream(bmp);
    const std::unique_ptr<TBitmap> direct =
        DecodeJPEGToBitmap(bytes.data(), static_cast<std::int64_t>(bytes.size()), sweep[i]);
    // Width, height and format must match before the rows are compared, because each row is
    // compared over the direct bitmap's RowBytes.
    ASSERT_EQ(std::tuple(direct->Width(), direct->Height(), direct->PixelFormat()),
              std::tuple(bridged.Width(), bridged.Height(), bridged.PixelFormat()))
        << "options " << i;
    EXPECT_EQ(direct->Palette().Entries(), bridged.Palette().Entries()) << "options " << i;
    int differing = 0;
    for (int y = 0; y < bridged.Height(); ++y)
      differing += !std::equal(direct->ScanLine(y), direct->ScanLine(y) + direct->RowBytes(), bridged.ScanLine(y));
    EXPECT_EQ(differing, 0) << "rows differ with options " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, JpegFilesOfAnotherEncoder, testing::ValuesIn(kCommittedJpegs));

TEST(JpegLoading, AFailedLoadKeepsThePictureAndItsBytes) {
  const Bytes good = ReadFile(TestDataPath("jpeg/photo-420.jpg"));
  TJPEGImage image;
  int changes = 0;
  // Counts change notifications from the bitmap. Only the successful load may fire one.
  image.Bitmap().OnChange = [&](TBitmap&) { ++changes; };
  TMemoryStream stream;
  stream.WriteBuffer(good.data(), static_cast<std::int64_t>(good.size()));
  image.LoadFromMemoryStream(&stream);
  EXPECT_EQ(changes, 1) << "the picture reports its change";
  const TColor before = image.Bitmap().Pixel(30, 20);
  // Cut in the middle of the scan: libjpeg warns, and the load is refused.
  TMemoryStream cut;
  cut.WriteBuffer(good.data(), static_cast<std::int64_t>(good.size() / 2));
  EXPECT_EQ(ErrorText<EJPEGException>([&] { image.LoadFromMemoryStream(&cut); }), "There are warnings");
  // 61 x 43 is the size of photo-420.jpg.
  EXPECT_EQ(std::pair(image.Bitmap().Width(), image.Bitmap().Height()), std::pair(61, 43));
  EXPECT_EQ(image.Bitmap().Pixel(30, 20), before);
  // The stored JPEG bytes are still the full good file, not the cut one.
  EXPECT_EQ(image.JPEGBytes(), good);
  EXPECT_EQ(changes, 1);
}

TEST(JpegNames, JpgJpegAndJpeInAnyLetterCaseAreJpegFiles) {
  // The extension after the last dot decides, in any letter case; a name with no dot is rejected.
  for (const char* name : {"a.jpg", "a.JPG", "a.jpeg", "b/c.JPEG", "a.Jpe", "a.jPe", "a.b.Jpeg"})
    EXPECT_TRUE(IsJpegFileName(name)) << name;
  for (const char* name : {"a.jp", "a.jpgx", "jpeg", "a.jpeg.gif", "a.png", "a.jfif.bmp", ""})
    EXPECT_FALSE(IsJpegFileName(name)) << name;
}

}  // namespace
