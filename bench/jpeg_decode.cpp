// JPEG loading speed, side by side in one process on the same bytes: our
// picture loading (TJPEGImage::LoadFromMemoryStream: the bytes kept, the
// rows decoded into a new bitmap that takes the picture's place) against
// libjpeg-turbo decoding the bytes to RGB rows in a buffer of its own. The
// goal is at least 0.9 times libjpeg-turbo's speed.
//
// Usage: bench_jpeg_decode [file.jpg ...]. Without files, a 1165 x 859
// photograph-like picture (smooth shapes, edges and fine noise) is encoded
// at quality 90 with 2 x 2 chroma sampling, and again progressive; then
// small pictures, where the set-up of each decode weighs most: 90 pixels
// wide, and 100 x 75 at 4:4:4, 4:2:0 and in grey.
// Times are medians of interleaved runs in processor time of the thread
// (page faults included), in milliseconds, so that other programs on the
// machine disturb them little.
#include "imaging/JpgImg.h"
#include "platform/Streams.h"

#include <jpeglib.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows of a picture with the look of a photograph: gradients, soft blobs,
// hard edges and grain, so that every block carries detail.
std::vector<std::uint8_t> PhotoLikeRgb(int width, int height) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const double grain = static_cast<double>((seed >> 24) & 31) - 16;
      const double blob = 60 * std::sin(x * 0.013) * std::cos(y * 0.021) + 40 * std::sin((x + y) * 0.05);
      const bool edge = ((x / 97) + (y / 61)) % 3 == 0;
      const double r = 120 + blob + grain + (edge ? 50 : 0) + x * 60.0 / width;
      const double g = 110 + 0.7 * blob + grain - (edge ? 30 : 0) + y * 50.0 / height;
      const double b = 90 - 0.5 * blob + grain + (x ^ y) % 23;
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
      p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
      p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
    }
  return rgb;
}

struct TEncoding {
  bool progressive = false;
  int chromaStep = 2;  // 1: 4:4:4, 2: 4:2:0
  bool grey = false;
  int quality = 90;
};

Bytes EncodeWithLibjpeg(const std::vector<std::uint8_t>& rgb, int width, int height, const TEncoding& encoding) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, encoding.quality, TRUE);
  if (encoding.grey)
    jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  else
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = encoding.chromaStep;
  if (encoding.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<std::uint8_t*>(rgb.data()) + static_cast<std::size_t>(cinfo.next_scanline) * width * 3;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes bytes(out, out + size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return bytes;
}

// libjpeg-turbo on its own: the bytes to RGB rows in a new buffer.
std::size_t DecodeWithLibjpeg(const Bytes& jpeg) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const std::size_t rowBytes = static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components;
  std::unique_ptr<std::uint8_t[]> rgb(new std::uint8_t[rowBytes * cinfo.output_height]);
  JSAMPROW rows[16];
  while (cinfo.output_scanline < cinfo.output_height) {
    for (int i = 0; i < 16; ++i)
      rows[i] = rgb.get() + std::min<std::size_t>(cinfo.output_scanline + i, cinfo.output_height - 1) * rowBytes;
    jpeg_read_scanlines(&cinfo, rows, 16);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return rgb[0];
}

std::size_t LoadWithOurs(const Bytes& jpeg, TJPEGImage& image) {
  TMemoryStream stream;
  stream.WriteBuffer(jpeg.data(), static_cast<std::int64_t>(jpeg.size()));
  image.LoadFromMemoryStream(&stream);
  return static_cast<std::size_t>(image.Bitmap().Width());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

template <class Work>
double Milliseconds(Work&& work) {
  const double start = ThreadMilliseconds();
  work();
  return ThreadMilliseconds() - start;
}

void Compare(const std::string& name, const Bytes& jpeg) {
  constexpr int kRuns = 101;
  TJPEGImage image;
  std::vector<double> ours, theirs;
  std::size_t sink = 0;
  sink += LoadWithOurs(jpeg, image) + DecodeWithLibjpeg(jpeg);  // warm-up
  for (int i = 0; i < kRuns; ++i) {
    ours.push_back(Milliseconds([&] { sink += LoadWithOurs(jpeg, image); }));
    theirs.push_back(Milliseconds([&] { sink += DecodeWithLibjpeg(jpeg); }));
  }
  const double a = Median(ours), b = Median(theirs);
  std::printf("%-28s %5d x %-5d %8zu bytes   ours %8.3f ms   libjpeg-turbo %8.3f ms   speed %.2fx%s\n",
              name.c_str(), image.Bitmap().Width(), image.Bitmap().Height(), jpeg.size(), a, b, b / a,
              sink == 0 ? " " : "");
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("JPEG loading, median of 101 interleaved runs in thread processor time (speed = libjpeg-turbo time / ours; goal >= 0.90)\n");
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Compare(argv[i], bytes);
    }
    return 0;
  }
  const int width = 1165, height = 859;
  const std::vector<std::uint8_t> rgb = PhotoLikeRgb(width, height);
  Compare("photograph, baseline 4:2:0", EncodeWithLibjpeg(rgb, width, height, {}));
  Compare("photograph, progressive", EncodeWithLibjpeg(rgb, width, height, {.progressive = true}));
  Compare("small, 90 wide, 4:2:0", EncodeWithLibjpeg(PhotoLikeRgb(90, 120), 90, 120, {.quality = 75}));
  const std::vector<std::uint8_t> small = PhotoLikeRgb(100, 75);
  Compare("small, 4:4:4", EncodeWithLibjpeg(small, 100, 75, {.chromaStep = 1}));
  Compare("small, 4:2:0", EncodeWithLibjpeg(small, 100, 75, {}));
  Compare("small, grey", EncodeWithLibjpeg(small, 100, 75, {.grey = true}));
  return 0;
}
