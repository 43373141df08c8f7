// Reading AVI frames, in processor time per frame (best of five passes over
// the clip): the reader's own decoders for uncompressed and Motion JPEG
// frames against libavcodec decoding the same stored frames, for a 640 x 480
// clip of 30 moving frames written by our exporter (uncompressed, and Motion
// JPEG at the compressor dialog's default quality). Each line also gives each
// decoding's signal-to-noise ratio against the rendered frames (99: exact)
// and the largest channel difference between the two decodings, which decide
// whether the reader keeps its own path for these formats.
#include "imaging/AVIFileU.h"
#include "platform/AviCodecs.h"
#include "platform/Graphics.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 30;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Milliseconds of processor time per frame: the best of five passes.
double BestMillisecondsPerFrame(const std::function<void()>& pass) {
  pass();  // warm-up
  double best = 1e30;
  for (int i = 0; i < 5; ++i) {
    const double start = ThreadSeconds();
    pass();
    best = std::min(best, (ThreadSeconds() - start) * 1000.0 / kFrames);
  }
  return best;
}

std::unique_ptr<TBitmap> MovingFrame(int i) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = static_cast<std::uint8_t*>(b->ScanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x / 3 + 4 * i);
      row[3 * x + 1] = static_cast<std::uint8_t>(y / 2);
      row[3 * x + 2] = static_cast<std::uint8_t>((x + y) / 5);
    }
  }
  b->Canvas().Brush().Color = RGB(240, 200, 30);
  b->Canvas().Ellipse(40 + 12 * i, 60, 240 + 12 * i, 260);
  return b;
}

void WriteClip(const std::string& path, FOURCC handler) {
  TAVIObject avi;
  TAVICompressOptions options;
  options.fccHandler = handler;
  options.dwQuality = kAviDefaultQuality;
  options.dwFlags = AVICOMPRESSF_VALID;
  avi.SetCompressOptions(options);
  avi.SetOptionsChosen(true);
  const PAVIFILE file = avi.CreateAVIFile(path, 25);
  const std::unique_ptr<TBitmap> first = MovingFrame(0);
  const PAVISTREAM stream = avi.CreateVideoStream(file, *first);
  for (int i = 0; i < kFrames; ++i) avi.WriteFrame(file, stream, *MovingFrame(i), i, AVIIF_KEYFRAME);
  avi.ReleaseStream(stream);
  avi.CloseAVIFile(file);
}

// The stored frames of an open stream, as the codec library's decoder takes them.
class TStreamFrames : public TAviPacketSource {
 public:
  explicit TStreamFrames(PAVISTREAM stream) : stream_(stream) {}
  std::int64_t PacketCount() const override { return AVIStreamLength(stream_); }
  std::uint32_t PacketSize(std::int64_t index) const override {
    std::int32_t bytes = 0;
    AVIStreamRead(stream_, static_cast<std::int32_t>(index), 1, nullptr, 0, &bytes, nullptr);
    return static_cast<std::uint32_t>(bytes);
  }
  bool KeyFlagsKnown() const override { return false; }
  bool IsKeyPacket(std::int64_t) const override { return true; }
  bool ReadPacket(std::int64_t index, std::vector<std::uint8_t>& bytes) override {
    bytes.resize(PacketSize(index));
    return AVIStreamRead(stream_, static_cast<std::int32_t>(index), 1, bytes.data(),
                         static_cast<std::int32_t>(bytes.size()), nullptr, nullptr) == AVIERR_OK;
  }

 private:
  PAVISTREAM stream_;
};

void Compare(const char* label, const std::string& path) {
  TAVIObject ours;
  const PAVIFILE file = ours.OpenAVIFile(path);
  const PAVISTREAM stream = ours.OpenVideoStream(file);
  std::vector<std::unique_ptr<TBitmap>> own(kFrames);
  const double ownMs = BestMillisecondsPerFrame([&] {
    for (int i = 0; i < kFrames; ++i) own[static_cast<std::size_t>(i)] = ours.GetFrameBitmap(i);
  });

  std::int32_t size = 0;
  AVIStreamReadFormat(stream, 0, nullptr, &size);
  std::vector<std::uint8_t> format(static_cast<std::size_t>(size));
  AVIStreamReadFormat(stream, 0, format.data(), &size);
  TAVIStreamInfo info;
  AVIStreamInfo(stream, &info);
  // Uncompressed DIB rows run bottom-up; the demuxer tells the decoder so.
  if (LoadDibHeader(format.data()).biCompression == BI_RGB) format.insert(format.end(), {'B', 'o', 't', 't', 'o', 'm', 'U', 'p', 0});
  const std::unique_ptr<TAviCodecDecoder> codec = TAviCodecDecoder::Open(format, info.fccHandler);
  TStreamFrames packets(stream);
  std::vector<TAviDecodedFrame> theirs(kFrames);
  double codecMs = -1;
  if (codec) {
    codecMs = BestMillisecondsPerFrame([&] {
      for (int i = 0; i < kFrames; ++i) codec->Decode(i, packets, theirs[static_cast<std::size_t>(i)]);
    });
  }
  int largest = 0;
  double ownSquares = 0;
  double codecSquares = 0;
  for (int i = 0; codec && i < kFrames; ++i) {
    const std::unique_ptr<TBitmap> render = MovingFrame(i);
    const TBitmap& a = *own[static_cast<std::size_t>(i)];
    const TAviDecodedFrame& b = theirs[static_cast<std::size_t>(i)];
    const std::int64_t rowBytes = DibRowBytes(b.width, 24);
    for (int y = 0; y < kHeight && b.width == kWidth && b.height == kHeight; ++y) {
      const auto* rr = static_cast<const std::uint8_t*>(render->ScanLine(y));
      const auto* ra = static_cast<const std::uint8_t*>(a.ScanLine(y));
      const std::uint8_t* rb = b.rows.data() + (kHeight - 1 - y) * rowBytes;
      for (int x = 0; x < 3 * kWidth; ++x) {
        largest = std::max(largest, std::abs(ra[x] - rb[x]));
        ownSquares += (ra[x] - rr[x]) * (ra[x] - rr[x]);
        codecSquares += (rb[x] - rr[x]) * (rb[x] - rr[x]);
      }
    }
  }
  const double samples = 3.0 * kWidth * kHeight * kFrames;
  const auto psnr = [samples](double squares) {
    return squares == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (squares / samples));
  };
  std::printf("%-22s own %7.3f ms/frame %5.1f dB   libavcodec %7.3f ms/frame %5.1f dB   largest difference %d\n",
              label, ownMs, psnr(ownSquares), codecMs, psnr(codecSquares), largest);
  ours.CloseVideoStream(stream);
  ours.CloseAVIFile(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gc_bench_avi_read";
  std::filesystem::create_directories(folder);
  const std::string raw = (folder / "raw.avi").string();
  const std::string mjpeg = (folder / "mjpeg.avi").string();
  WriteClip(raw, 0);
  WriteClip(mjpeg, comptypeMJPG);
  std::printf("AVI frames of %d x %d, %d frames\n", kWidth, kHeight, kFrames);
  Compare("uncompressed 24-bit", raw);
  Compare("Motion JPEG (7500)", mjpeg);
  std::filesystem::remove_all(folder);
  return 0;
}
