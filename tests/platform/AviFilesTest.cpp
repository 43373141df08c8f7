/*
 * Tests the AVI file calls from end to end: writing streams and reading them back through frame
 * readers, motion-JPEG compression through a codec that can be swapped, the save-options chooser,
 * decoding of 8-, 16- and 32-bit, top-down and RLE8 frames, PCM audio reads, codecs handled by the
 * codec library, and refusal of malformed, truncated or damaged files and stale handles. Files are
 * made either by the writing calls or byte by byte with AviTestFile, then reopened through
 * OpenedAvi, which takes the file, its first video stream and a frame reader. Pixel helpers turn
 * the packed DIBs the reader returns into $00RRGGBB lists, top row first, so frames can be
 * compared whole.
 */
#include "platform/AviFiles.h"
#include "platform/LibavLibrary.h"
#include "tests/support/AviTestFiles.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Opens a file, its first video stream and a frame reader; releases them all.
struct OpenedAvi {
  // With no wanted format the reader keeps the stream's own depth, as the 8-bit test shows;
  // As24Bits asks for 24 bits.
  explicit OpenedAvi(const std::string& path, const TBitmapInfoHeader* wanted = nullptr) {
    result = AVIFileOpen(&file, path, OF_READ | OF_SHARE_DENY_NONE);
    // On failure every handle stays 0, and the destructor then releases nothing.
    if (result != AVIERR_OK) return;
    // The reader is 0 when the stream's codec cannot be decoded, while the stream itself stays
    // open.
    if (AVIFileGetStream(file, &video, streamtypeVIDEO, 0) == AVIERR_OK) reader = AVIStreamGetFrameOpen(video, wanted);
  }
  // Handles are released in reverse order of opening.
  ~OpenedAvi() {
    if (reader) AVIStreamGetFrameClose(reader);
    if (video) AVIStreamRelease(video);
    if (file) AVIFileRelease(file);
  }
  HRESULT result = AVIERR_OK;
  PAVIFILE file = 0;
  PAVISTREAM video = 0;
  PGETFRAME reader = 0;
};

const TBitmapInfoHeader* As24Bits() {
  // One static header is shared by every caller; only its bit count is set.
  static TBitmapInfoHeader want;
  want.biBitCount = 24;
  return &want;
}

// Pixel (x, y from the top) of a packed 24-bit frame as $00RRGGBB.
std::uint32_t Pixel24(const std::uint8_t* dib, int x, int y) {
  const TBitmapInfoHeader h = LoadDibHeader(dib);
  // The 40-byte header is followed by bottom-up rows, so row y from the top is stored row
  // biHeight-1-y; in a 4 x 3 frame pixel (0,0) sits at 40 + 12 * 2.
  const std::uint8_t* p = dib + 40 + DibRowBytes(h.biWidth, 24) * (h.biHeight - 1 - y) + 3 * x;
  // Each pixel is stored blue, green, red.
  return p[2] << 16 | p[1] << 8 | p[0];
}

using Pixels = std::vector<std::uint32_t>;

// Every pixel of a 24-bit frame, the top row first; none for a missing frame.
Pixels Pixels24(const std::uint8_t* dib) {
  Pixels pixels;
  // A missing frame gives an empty list, so a comparison with real pixels fails instead of
  // crashing.
  if (dib == nullptr) return pixels;
  const TBitmapInfoHeader h = LoadDibHeader(dib);
  for (int y = 0; y < h.biHeight; ++y)
    for (int x = 0; x < h.biWidth; ++x) pixels.push_back(Pixel24(dib, x, y));
  return pixels;
}

// Writes one sample at the position, flagged as a key frame unless other flags are given.
HRESULT Write(PAVISTREAM stream, std::int32_t at, const std::string& rows, std::uint32_t flags = AVIIF_KEYFRAME) {
  return AVIStreamWrite(stream, at, 1, rows.data(), static_cast<std::int32_t>(rows.size()), flags, nullptr, nullptr);
}

HRESULT SetFormat(PAVISTREAM stream, std::int32_t at, const std::string& format) {
  return AVIStreamSetFormat(stream, at, format.data(), static_cast<std::int32_t>(format.size()));
}

// A new file with one video stream of the rate; the test releases both.
struct NewAvi {
  // No format is set here; each test sets its own before writing.
  explicit NewAvi(const std::string& path, std::uint32_t rate = 5) {
    EXPECT_EQ(AVIFileOpen(&file, path, OF_CREATE | OF_WRITE), AVIERR_OK);
    info.fccType = streamtypeVIDEO;
    info.dwRate = rate;
    EXPECT_EQ(AVIFileCreateStream(file, &stream, info), AVIERR_OK);
  }
  TAVIStreamInfo info;
  PAVIFILE file = 0;
  PAVISTREAM stream = 0;
};

// Writes frames of the given colours (each a solid 4 x 3 image) through the calls.
void WriteSolidFrames(const std::string& path, const std::vector<std::uint32_t>& colors, std::uint32_t rate,
                      const TAVICompressOptions* compress = nullptr) {
  PAVIFILE file = 0;
  ASSERT_EQ(AVIFileOpen(&file, path, OF_CREATE | OF_WRITE), AVIERR_OK);
  TAVIStreamInfo info;
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = rate;
  info.rcFrame = Rect(0, 0, 4, 3);
  PAVISTREAM plain = 0;
  ASSERT_EQ(AVIFileCreateStream(file, &plain, info), AVIERR_OK);
  // With options the test writes only through the compressed wrapper and releases the plain handle
  // right after wrapping it.
  PAVISTREAM stream = plain;
  if (compress != nullptr) {
    ASSERT_EQ(AVIMakeCompressedStream(&stream, plain, *compress), AVIERR_OK);
    AVIStreamRelease(plain);
  }
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // The same format is set again before every frame; repeating an identical format is accepted.
    ASSERT_EQ(SetFormat(stream, 0, DibFormat(4, 3, 24)), AVIERR_OK);
    ASSERT_EQ(Write(stream, static_cast<std::int32_t>(i), Rows24(4, 3, [&](int, int) { return colors[i]; })), AVIERR_OK);
  }
  AVIStreamRelease(stream);
  // Releasing the file finishes it and must report success.
  ASSERT_EQ(AVIFileRelease(file), AVIERR_OK);
}

// A 2 x 2 video whose frame i is grey i.
AviTestFile SmallVideo(int frames) {
  // Frame i is grey i, e.g. frame 2 is 0x020202, so a wrong frame shows up as a wrong shade.
  AviTestFile f{.streams = {{.format = DibFormat(2, 2, 24)}}};
  for (int i = 0; i < frames; ++i)
    f.chunks.push_back({"00db", Rows24(2, 2, [i](int, int) { return static_cast<std::uint32_t>(i * 0x010101); })});
  return f;
}

}  // namespace

TEST(AviWriting, FramesComeBackWithRateAndIndex) {
  TempDir dir;
  const std::string path = dir.File("out.avi");
  // The open-handle count is the same before and after, so the writing released every handle it
  // took.
  const int before = OpenAviHandleCount();
  WriteSolidFrames(path, {0xFF0000, 0x00FF00, 0x0000FF}, 15);
  EXPECT_EQ(OpenAviHandleCount(), before);

  const std::string bytes = TempDir::ReadFile(path);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size counts everything after its 8-byte chunk header.
  EXPECT_EQ(Get32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 4), "AVI ");
  EXPECT_EQ(bytes.substr(2036, 4), "LIST");
  // The movi list's type is followed directly by the first frame's chunk id.
  EXPECT_EQ(bytes.substr(2044, 8), "movi00db");
  const std::size_t idx = bytes.rfind("idx1");
  ASSERT_NE(idx, std::string::npos);
  // Three frames give three index entries of 16 bytes.
  EXPECT_EQ(Get32(bytes, idx + 4), 3u * 16);
  EXPECT_EQ(bytes.substr(idx + 8, 4), "00db");
  EXPECT_EQ(Get32(bytes, idx + 12), AVIIF_KEYFRAME);
  // The first entry's offset, 4, is counted from the movi list's type.
  EXPECT_EQ(Get32(bytes, idx + 16), 4u);  // from the movi list's type

  OpenedAvi avi(path);
  ASSERT_EQ(avi.result, AVIERR_OK);
  TAVIStreamInfo info;
  ASSERT_EQ(AVIStreamInfo(avi.video, &info), AVIERR_OK);
  EXPECT_EQ(info.dwRate, 15u);
  EXPECT_EQ(info.rcFrame, Rect(0, 0, 4, 3));
  EXPECT_EQ(AVIStreamLength(avi.video), 3);
  const std::uint8_t* frame = AVIStreamGetFrame(avi.reader, 2);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(LoadDibHeader(frame).biBitCount, 24);
  EXPECT_EQ(Pixels24(frame), Pixels(12, 0x0000FF));
  EXPECT_EQ(Pixels24(AVIStreamGetFrame(avi.reader, 0)), Pixels(12, 0xFF0000));
  // Positions past the end or before the start give no frame.
  EXPECT_EQ(AVIStreamGetFrame(avi.reader, 3), nullptr);
  EXPECT_EQ(AVIStreamGetFrame(avi.reader, -1), nullptr);
}

TEST(AviWriting, SkippedFramesAreStoredEmptyAndRepeatTheFrameBefore) {
  TempDir dir;
  NewAvi out(dir.File("gap.avi"));
  ASSERT_EQ(SetFormat(out.stream, 0, DibFormat(2, 2, 24)), AVIERR_OK);
  const std::string red = Rows24(2, 2, [](int, int) { return 0xFF0000u; });
  ASSERT_EQ(Write(out.stream, 0, red), AVIERR_OK);
  // Jumping from 0 to 3 stores empty chunks for 1 and 2, so the length becomes 4 and frame 2
  // repeats the red frame.
  ASSERT_EQ(Write(out.stream, 3, red), AVIERR_OK);
  EXPECT_EQ(Write(out.stream, 1, red, 0), AVIERR_UNSUPPORTED);  // going back is refused
  AVIStreamRelease(out.stream);
  ASSERT_EQ(AVIFileRelease(out.file), AVIERR_OK);

  OpenedAvi avi(dir.File("gap.avi"));
  EXPECT_EQ(AVIStreamLength(avi.video), 4);
  EXPECT_EQ(Pixels24(AVIStreamGetFrame(avi.reader, 2)), Pixels(4, 0xFF0000));
}

TEST(AviWriting, FormatsAndSizesAreChecked) {
  TempDir dir;
  NewAvi out(dir.File("f.avi"));
  PAVISTREAM second = 0;
  // A written file takes only one stream.
  EXPECT_EQ(AVIFileCreateStream(out.file, &second, out.info), AVIERR_UNSUPPORTED);
  const std::string rows = Rows24(2, 2, [](int, int) { return 0u; });
  // Writing before any format is set is refused.
  EXPECT_EQ(Write(out.stream, 0, rows, 0), AVIERR_BADFORMAT);
  const std::string format = DibFormat(2, 2, 24);
  ASSERT_EQ(SetFormat(out.stream, 0, format), AVIERR_OK);
  EXPECT_EQ(SetFormat(out.stream, 0, format), AVIERR_OK);  // the same again
  // Once set, the format can be repeated but not changed, and only at position 0.
  EXPECT_EQ(SetFormat(out.stream, 0, DibFormat(3, 2, 24)), AVIERR_UNSUPPORTED);
  EXPECT_EQ(SetFormat(out.stream, 1, format), AVIERR_UNSUPPORTED);
  {
    NewAvi other(dir.File("g.avi"));
    // A width of 100000 is refused as a bad format.
    EXPECT_EQ(SetFormat(other.stream, 0, DibFormat(100000, 2, 24)), AVIERR_BADFORMAT);
    AVIStreamRelease(other.stream);
    AVIFileRelease(other.file);
  }
  // Two 2 x 2 rows take 16 bytes after padding, so 15 is the wrong size.
  EXPECT_EQ(Write(out.stream, 0, rows.substr(0, 15), 0), AVIERR_BADSIZE);
  EXPECT_EQ(AVIFileRelease(out.file), AVIERR_OK);
  EXPECT_EQ(Write(out.stream, 0, rows, 0), AVIERR_FILEWRITE);  // once the file is finished its streams fail
  AVIStreamRelease(out.stream);
}

namespace {

// A stand-in codec: "JPEG" bytes are the first pixel's colour and the size.
class FakeJpegCodec {
 public:
  // Installs both sides of a fake codec: the encoder packs "FAKE", the first pixel's three bytes,
  // width, height and two zero bytes into 11 bytes, and the decoder fills every pixel with those
  // three bytes.
  FakeJpegCodec() {
    SetAviJpegCodec(
        [](const std::uint8_t* data, std::size_t size, TAviDecodedFrame& frame) {
          // Anything but an 11-byte chunk starting with "FAKE" fails to decode.
          if (size != 11 || std::memcmp(data, "FAKE", 4) != 0) return false;
          frame.width = data[7];
          frame.height = data[8];
          const std::int64_t row = DibRowBytes(frame.width, 24);
          frame.rows.assign(static_cast<std::size_t>(row * frame.height), 0);
          for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) std::memcpy(frame.rows.data() + y * row + 3 * x, data + 4, 3);
          return true;
        },
        [this](const TAviDecodedFrame& frame, int quality, std::vector<std::uint8_t>& jpeg) {
          // The quality the encoder receives is kept so the test can see how it was scaled.
          lastQuality = quality;
          jpeg = {'F', 'A', 'K', 'E', frame.rows[0], frame.rows[1], frame.rows[2],
                  static_cast<std::uint8_t>(frame.width), static_cast<std::uint8_t>(frame.height), 0, 0};
          return true;
        });
  }
  // The codec is removed again so later tests run without one.
  ~FakeJpegCodec() { SetAviJpegCodec(nullptr, nullptr); }
  int lastQuality = -1;
};

}  // namespace

TEST(AviMotionJpeg, CompressedStreamsStoreDcChunksWithTheMjpgHandler) {
  FakeJpegCodec codec;
  TempDir dir;
  const std::string path = dir.File("mjpg.avi");
  TAVICompressOptions options;
  options.fccHandler = comptypeMJPG;
  options.dwQuality = 8000;
  WriteSolidFrames(path, {0x112233, 0x445566}, 25, &options);
  // A quality of 8000 reaches the encoder as 80.
  EXPECT_EQ(codec.lastQuality, 80);
  const std::string bytes = TempDir::ReadFile(path);
  // Compressed frames are stored as dc chunks instead of db chunks.
  EXPECT_EQ(bytes.substr(2044, 8), "movi00dc");
  // The stream header carries the MJPG handler right after its vids type.
  EXPECT_NE(bytes.find("vidsMJPG"), std::string::npos);

  OpenedAvi avi(path);
  ASSERT_EQ(avi.result, AVIERR_OK);
  // Frame 1 comes back through the fake decoder as a solid 0x445566 image.
  EXPECT_EQ(Pixels24(AVIStreamGetFrame(avi.reader, 1)), Pixels(12, 0x445566));
}

TEST(AviMotionJpeg, WithoutACodecThereIsNoCompressor) {
  SetAviJpegCodec(nullptr, nullptr);
  TempDir dir;
  NewAvi out(dir.File("x.avi"));
  TAVICompressOptions options;
  PAVISTREAM compressed = 0;
  for (std::uint32_t handler : {comptypeMJPG, MakeFourCC('c', 'v', 'i', 'd')}) {
    options.fccHandler = handler;
    // Without an installed codec, MJPG and cvid both report that no compressor exists.
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, out.stream, options), AVIERR_NOCOMPRESSOR);
  }
  options.fccHandler = 0;
  // Handler 0 asks for no compression and is accepted.
  EXPECT_EQ(AVIMakeCompressedStream(&compressed, out.stream, options), AVIERR_OK);
  AVIStreamRelease(compressed);
  AVIStreamRelease(out.stream);
  AVIFileRelease(out.file);
}

TEST(AviSaveOptions, TheChooserAnswersOrCancels) {
  ScriptedUiServices ui;
  // Scripted answers are used in order: the first chooses MJPG at quality 6000, the second
  // cancels.
  ui.videoCompressionAnswers.push_back(VideoCompression{comptypeMJPG, 6000});
  ui.videoCompressionAnswers.push_back(std::nullopt);
  TAVICompressOptions options;
  ASSERT_TRUE(AVISaveOptions(0, options));
  EXPECT_EQ(options.fccHandler, comptypeMJPG);
  EXPECT_EQ(options.dwQuality, 6000u);
  // An accepted choice marks the options as valid.
  EXPECT_NE(options.dwFlags & AVICOMPRESSF_VALID, 0u);
  EXPECT_FALSE(AVISaveOptions(0, options));
  ASSERT_EQ(ui.videoCompressionRequests.size(), 2u);
  // The second request starts from what was chosen the first time.
  EXPECT_EQ(ui.videoCompressionRequests[1], (VideoCompression{comptypeMJPG, 6000}));
}

TEST(AviSaveOptions, OptionsNeverChosenStartAtFullFramesAndTheDefaultQuality) {
  // {handler, quality, flags} given, and where the chooser starts.
  struct Case {
    FOURCC handler;
    std::uint32_t quality, flags;
    VideoCompression start;
  };
  // Without the valid flag the chooser starts at handler 0 and quality 7500 whatever is given;
  // with it, the given handler and quality are used, and a quality above 10000 falls back to 7500.
  const Case cases[] = {{0, 0, 0, {0, 7500}},
                        {comptypeMJPG, 0, 0, {0, 7500}},
                        {comptypeMJPG, 0, AVICOMPRESSF_VALID, {comptypeMJPG, 0}},
                        {comptypeMJPG, 10000, AVICOMPRESSF_VALID, {comptypeMJPG, 10000}},
                        {comptypeMJPG, 10001, AVICOMPRESSF_VALID, {comptypeMJPG, 7500}},
                        {comptypeMJPG, 0xFFFFFFFFu, AVICOMPRESSF_VALID, {comptypeMJPG, 7500}}};
  for (const Case& c : cases) {
    ScriptedUiServices ui;
    TAVICompressOptions options;
    options.fccHandler = c.handler;
    options.dwQuality = c.quality;
    options.dwFlags = c.flags;
    // No answers are scripted, so each chooser call ends cancelled.
    EXPECT_FALSE(AVISaveOptions(0, options));
    ASSERT_EQ(ui.videoCompressionRequests.size(), 1u);
    EXPECT_EQ(ui.videoCompressionRequests[0], c.start) << c.handler << " " << c.quality << " " << c.flags;
  }
}

TEST(AviReadingFrames, EightBitFramesKeepTheirColourTable) {
  TempDir dir;
  // Bottom row first: indices 2 2 2, then the top row 1 0 1; rows padded to 4 bytes.
  const std::string path =
      dir.WriteFile("pal.avi", AviTestFile{.streams = {{.format = DibFormat(3, 2, 8, 0, {0x000000, 0xFF0000, 0x00FF00})}},
                                           .chunks = {{"00db", std::string("\x02\x02\x02\x00\x01\x00\x01\x00", 8)}}}
                                   .Build());
  OpenedAvi avi(path);
  ASSERT_EQ(avi.result, AVIERR_OK);
  const std::uint8_t* frame = AVIStreamGetFrame(avi.reader, 0);
  ASSERT_NE(frame, nullptr);
  const TBitmapInfoHeader h = LoadDibHeader(frame);
  EXPECT_EQ(h.biBitCount, 8);
  // The used-colours count of 3 is kept as stored.
  EXPECT_EQ(h.biClrUsed, 3u);
  // Table entries take 4 bytes each, blue first, so entry 1's red byte is at 40 + 4 + 2.
  EXPECT_EQ(frame[40 + 4 * 1 + 2], 0xFF);  // entry 1 is red
  // Pixel data follows the three-entry table at 40 + 12.
  EXPECT_EQ(frame[40 + 12], 2);            // first stored index: bottom row

  OpenedAvi as24(path, As24Bits());
  // Top row first: red, black, red, then three greens.
  EXPECT_EQ(Pixels24(AVIStreamGetFrame(as24.reader, 0)), (Pixels{0xFF0000, 0, 0xFF0000, 0x00FF00, 0x00FF00, 0x00FF00}));
}

TEST(AviReadingFrames, SixteenAndThirtyTwoBitAndTopDownFrames) {
  TempDir dir;
  // Pure red in 5-5-5, padded row: expanded to 24 bits.
  OpenedAvi a16(dir.WriteFile(
      "16.avi", AviTestFile{.streams = {{.format = DibFormat(1, 1, 16)}}, .chunks = {{"00db", Le16(0x7C00) + Le16(0)}}}.Build()));
  const std::uint8_t* frame = AVIStreamGetFrame(a16.reader, 0);
  ASSERT_NE(frame, nullptr);
  // Sixteen-bit frames come out as 24-bit even though no depth was asked for.
  EXPECT_EQ(LoadDibHeader(frame).biBitCount, 24);
  EXPECT_EQ(Pixel24(frame, 0, 0), 0xFF0000u);

  OpenedAvi a32(dir.WriteFile("32.avi", AviTestFile{.streams = {{.format = DibFormat(2, 1, 32)}},
                                                    .chunks = {{"00db", Le32(0x00123456) + Le32(0x00ABCDEF)}}}
                                            .Build()));
  frame = AVIStreamGetFrame(a32.reader, 0);
  ASSERT_NE(frame, nullptr);
  // Thirty-two-bit frames keep their depth; the second pixel starts 4 bytes after the 40-byte
  // header.
  EXPECT_EQ(LoadDibHeader(frame).biBitCount, 32);
  EXPECT_EQ(Get32(std::string(reinterpret_cast<const char*>(frame) + 44, 4), 0), 0x00ABCDEFu);

  std::string topDown = DibFormat(1, 2, 24);
  // Bytes 8 to 11 of the header are the height, set to -2 to mark top-down rows.
  topDown.replace(8, 4, Le32(static_cast<std::uint32_t>(-2)));
  OpenedAvi td(dir.WriteFile("td.avi", AviTestFile{.streams = {{.format = topDown}},  // top red, bottom green
                                                   .chunks = {{"00db", std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8)}}}
                                           .Build()));
  EXPECT_EQ(Pixels24(AVIStreamGetFrame(td.reader, 0)), (Pixels{0xFF0000, 0x00FF00}));  // turned bottom-up
}

TEST(AviReadingFrames, Rle8DeltaFramesBuildOnTheKeyFrame) {
  TempDir dir;
  // Key frame: bottom row 4 x index 1, top row 4 x index 2.
  const std::string key("\x04\x01\x00\x00\x04\x02\x00\x01", 8);
  // Delta: move 2 right and 1 up to the top row, a run of two pixels of index 3, end.
  const std::string delta("\x00\x02\x02\x01\x02\x03\x00\x01", 8);
  // Another delta: absolute run of three pixels 0 1 2 on the bottom row, padded.
  const std::string literal("\x00\x03\x00\x01\x02\x00\x00\x01", 8);
  OpenedAvi avi(dir.WriteFile(
      "rle.avi", AviTestFile{.streams = {{.format = DibFormat(4, 2, 8, BI_RLE8, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF})}},
                             .chunks = {{"00dc", key}, {"00dc", delta, 0}, {"00dc", literal, 0}}}
                     .Build()),
                As24Bits());
  // One key frame and two deltas, flagged 0 in the index.
  ASSERT_EQ(AVIStreamLength(avi.video), 3);
  // Random access straight to frame 1 decodes from the key frame.
  const std::uint32_t K = 0, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;
  // The delta only touched the top row's right half; the bottom row keeps the key frame's red.
  EXPECT_EQ(Pixels24(AVIStreamGetFrame(avi.reader, 1)), (Pixels{G, G, B, B, R, R, R, R}));
  // The literal run changed the bottom row's first three pixels, and the fourth keeps red.
  EXPECT_EQ(Pixels24(AVIStreamGetFrame(avi.reader, 2)), (Pixels{G, G, B, B, K, R, G, R}));  // the earlier delta stays
  // Going back to the key frame starts afresh.
  EXPECT_EQ(Pixels24(AVIStreamGetFrame(avi.reader, 0)), (Pixels{G, G, G, G, R, R, R, R}));
}

TEST(AviReadingFrames, Rle8RunsOutsideTheImageAreDropped) {
  TempDir dir;
  // A run of 255 pixels, a delta far away, a literal run running off the data.
  OpenedAvi avi(dir.WriteFile("rle2.avi", AviTestFile{.streams = {{.format = DibFormat(2, 2, 8, BI_RLE8, {0, 0xFFFFFF})}},
                                                      .chunks = {{"00dc", std::string("\xFF\x01\x00\x02\xFF\xFF\x00\x09\x01", 9)}}}
                                              .Build()));
  // Only a frame is expected; runs and moves that leave the 2 x 2 image are dropped.
  EXPECT_NE(AVIStreamGetFrame(avi.reader, 0), nullptr);
}

TEST(AviAudio, PcmBytesAreCopiedAcrossChunks) {
  TempDir dir;
  const AviTestFile f{
      .streams = {{.type = "auds", .rate = 8000, .sampleSize = 4, .format = PcmFormat(2, 8000, 16)},  // 4-byte blocks
                  {.format = DibFormat(1, 1, 24)}},
      .chunks = {{"00wb", "ABCDEFGH"}, {"01db", std::string("\x01\x02\x03\x00", 4)}, {"00wb", "IJKLMNOPQRST"}}};
  PAVIFILE file = 0;
  ASSERT_EQ(AVIFileOpen(&file, dir.WriteFile("sound.avi", f.Build()), OF_READ), AVIERR_OK);
  PAVISTREAM first = 0;
  // Type 0 matches any stream type, so index 0 is the first stream, the audio.
  ASSERT_EQ(AVIFileGetStream(file, &first, 0, 0), AVIERR_OK);
  TAVIStreamInfo info;
  AVIStreamInfo(first, &info);
  EXPECT_EQ(info.fccType, streamtypeAUDIO);
  EXPECT_EQ(AVIStreamLength(first), 5);  // 20 bytes in blocks of 4
  std::int32_t formatSize = 0;
  ASSERT_EQ(AVIStreamReadFormat(first, 0, nullptr, &formatSize), AVIERR_OK);
  // The PCM format is 18 bytes long.
  EXPECT_EQ(formatSize, 18);
  char pcm[32] = {};
  std::int32_t bytes = 0;
  std::int32_t samples = 0;
  // Samples 1 to 3 are bytes 4 to 15, taken from both audio chunks and skipping the video chunk
  // between them.
  ASSERT_EQ(AVIStreamRead(first, 1, 3, pcm, sizeof pcm, &bytes, &samples), AVIERR_OK);
  EXPECT_EQ(bytes, 12);
  EXPECT_EQ(samples, 3);
  EXPECT_EQ(std::string(pcm, 12), "EFGHIJKLMNOP");
  // Five samples need 20 bytes but only 8 fit, which gives error 116.
  EXPECT_EQ(AVIStreamRead(first, 0, 5, pcm, 8, &bytes, &samples), MakeAviError(116));  // buffer too small
  // Sample 5 is past the end of five samples.
  EXPECT_EQ(AVIStreamRead(first, 5, 1, pcm, sizeof pcm, &bytes, &samples), AVIERR_NODATA);
  PAVISTREAM second = 0;
  EXPECT_EQ(AVIFileGetStream(file, &second, streamtypeVIDEO, 0), AVIERR_OK);
  EXPECT_EQ(AVIStreamLength(second), 1);
  PAVISTREAM none = 0;
  // There is no second video stream.
  EXPECT_EQ(AVIFileGetStream(file, &none, streamtypeVIDEO, 1), AVIERR_NODATA);
  AVIStreamRelease(second);
  AVIStreamRelease(first);
  AVIFileRelease(file);
}

TEST(AviHostileFiles, NotAnAviOrBrokenHeadersAreBadFormatAndMissingFilesOpenErrors) {
  TempDir dir;
  PAVIFILE file = 0;
  // A RIFF file of type WAVE is refused as not an AVI.
  EXPECT_EQ(AVIFileOpen(&file, dir.WriteFile("a", "RIFF\x04\x00\x00\x00WAVE"), OF_READ), AVIERR_BADFORMAT);
  EXPECT_EQ(AVIFileOpen(&file, dir.WriteFile("b", ""), OF_READ), AVIERR_BADFORMAT);
  EXPECT_EQ(AVIFileOpen(&file, dir.File("missing.avi"), OF_READ), AVIERR_FILEOPEN);
  file = 123;
  // Creating in a missing folder fails and clears the handle that was set beforehand.
  EXPECT_EQ(AVIFileOpen(&file, "/nonexistent-folder/x.avi", OF_CREATE | OF_WRITE), AVIERR_FILEOPEN);
  EXPECT_EQ(file, 0u);

  AviTestFile shortHeader = SmallVideo(1);
  shortHeader.streams[0].shortHeader = true;  // 48 bytes: still readable
  EXPECT_EQ(AVIFileOpen(&file, dir.WriteFile("c", shortHeader.Build()), OF_READ), AVIERR_OK);
  AVIFileRelease(file);

  // A strh of 20 bytes; a strf claiming more bytes than its list holds.
  for (auto [chunk, size] : {std::pair{"strh", 20u}, std::pair{"strf", 0x7FFFFFF0u}}) {
    std::string bad = SmallVideo(1).Build();
    // The 4-byte size field follows the 4-byte chunk id.
    bad.replace(bad.find(chunk) + 4, 4, Le32(size));
    EXPECT_EQ(AVIFileOpen(&file, dir.WriteFile("d", bad), OF_READ), AVIERR_BADFORMAT) << chunk;
    // Every refused open leaves the handle 0.
    EXPECT_EQ(file, 0u);
  }
}

TEST(AviHostileFiles, StatedLengthsBeyondTheFramesAreCut) {
  TempDir dir;
  AviTestFile f = SmallVideo(2);
  f.streams[0].length = 0x7FFFFFFF;
  f.streams[0].start = 0xFFFFFFF0u;
  OpenedAvi avi(dir.WriteFile("len.avi", f.Build()));
  ASSERT_EQ(avi.result, AVIERR_OK);
  // A stated length of 0x7FFFFFFF is cut to the two frames really stored.
  EXPECT_EQ(AVIStreamLength(avi.video), 2);
  const std::int32_t start = AVIStreamStart(avi.video);
  EXPECT_GE(start, 0);
  // Whatever start is used, frame start + 1 is the last one that exists.
  EXPECT_NE(AVIStreamGetFrame(avi.reader, start + 1), nullptr);
  EXPECT_EQ(AVIStreamGetFrame(avi.reader, start + 2), nullptr);
}

TEST(AviHostileFiles, IndexesThatPointOutsideOrNowhere) {
  TempDir dir;
  const std::string whole = SmallVideo(3).Build();
  const std::size_t idx = whole.rfind("idx1");
  std::string farAway = whole;
  // Entries are 16 bytes (id, flags, offset, size) after the 8-byte idx1 header, so this changes
  // the second entry's offset.
  farAway.replace(idx + 8 + 16 + 8, 4, Le32(0x7FFFFFF0));  // second entry outside the movi list: skipped
  OpenedAvi a(dir.WriteFile("idx.avi", farAway));
  ASSERT_EQ(a.result, AVIERR_OK);
  // The entry pointing outside the movi list is skipped, leaving two frames.
  EXPECT_EQ(AVIStreamLength(a.video), 2);

  std::string nowhere = whole;  // every entry points nowhere: the movi list is scanned instead
  for (int e = 0; e < 3; ++e) nowhere.replace(idx + 8 + 16 * e + 8, 4, Le32(3));
  OpenedAvi b(dir.WriteFile("scan.avi", nowhere));
  ASSERT_EQ(b.result, AVIERR_OK);
  EXPECT_EQ(AVIStreamLength(b.video), 3);
  // The scan finds all three frames; frame 2 is grey 2.
  EXPECT_EQ(Pixels24(AVIStreamGetFrame(b.reader, 2)), Pixels(4, 0x020202));

  AviTestFile absolute = SmallVideo(2);
  // Offsets counted from the start of the file are accepted as well.
  absolute.absoluteIndex = true;
  OpenedAvi c(dir.WriteFile("abs.avi", absolute.Build()));
  EXPECT_EQ(AVIStreamLength(c.video), 2);
  EXPECT_NE(AVIStreamGetFrame(c.reader, 1), nullptr);
}

TEST(AviHostileFiles, FramesTooShortOrTooLargeFailWithoutCrashing) {
  TempDir dir;
  auto frameOf = [&](const AviTestFile& f) {
    OpenedAvi avi(dir.WriteFile("f.avi", f.Build()));
    return AVIStreamGetFrame(avi.reader, 0) != nullptr;
  };
  AviTestFile f = SmallVideo(1);
  // A 2 x 2 24-bit frame needs 16 bytes; 5 are not enough.
  f.chunks[0].data.resize(5);
  EXPECT_FALSE(frameOf(f));
  f = SmallVideo(1);
  f.streams[0].format = DibFormat(60000, 60000, 24);
  EXPECT_FALSE(frameOf(f));
  // A depth of 7 bits is refused.
  f.streams[0].format = DibFormat(2, 2, 7);
  EXPECT_FALSE(frameOf(f));
  f.streams[0].format = DibFormat(2, 2, 8, 0, {0xFF});
  // Bytes 32 to 35 of the header are the used-colours count.
  f.streams[0].format.replace(32, 4, Le32(100000));  // colours used far beyond the table
  f.chunks[0].data = std::string(8, '\x05');
  EXPECT_TRUE(frameOf(f));  // the table as far as it goes
}

TEST(AviHostileFiles, TruncatedAnywhereNeverCrashes) {
  TempDir dir;
  const std::string whole = SmallVideo(3).Build();
  for (std::size_t cut = 0; cut < whole.size(); cut += 5) {
    // The file is cut every 5 bytes; opening may fail, and when it succeeds every frame is
    // requested, with results ignored, so only not crashing is tested.
    OpenedAvi avi(dir.WriteFile("cut.avi", whole.substr(0, cut)));
    if (avi.result != AVIERR_OK) continue;
    const std::int32_t length = AVIStreamLength(avi.video);
    for (std::int32_t i = 0; i < length; ++i) AVIStreamGetFrame(avi.reader, i);
  }
}

// ---- Codecs of the codec library ------------------------------------------------------------------------

// The stored frames and the format of the first video stream of a file.
struct StoredVideo {
  std::string format;
  std::vector<std::string> frames;
};

StoredVideo StoredVideoOf(const std::string& path) {
  StoredVideo video;
  OpenedAvi avi(path);
  std::int32_t size = 0;
  // The format's size is asked for first, then the format is read into a buffer of that size.
  AVIStreamReadFormat(avi.video, 0, nullptr, &size);
  video.format.resize(static_cast<std::size_t>(size));
  AVIStreamReadFormat(avi.video, 0, video.format.data(), &size);
  for (std::int32_t i = 0; i < AVIStreamLength(avi.video); ++i) {
    std::int32_t bytes = 0;
    // A read with no buffer gives the frame's size in bytes.
    AVIStreamRead(avi.video, i, 1, nullptr, 0, &bytes, nullptr);
    std::string frame(static_cast<std::size_t>(bytes), '\0');
    AVIStreamRead(avi.video, i, 1, frame.data(), bytes, nullptr, nullptr);
    video.frames.push_back(frame);
  }
  return video;
}

// A file of the stored frames in the order given (-1: an empty chunk); the
// index flags every keyEvery-th stored frame as a key frame (none for 0).
AviTestFile Rebuilt(const StoredVideo& video, const std::vector<int>& order, int keyEvery = 1) {
  AviTestFile f{.streams = {{.format = video.format}}};
  for (const int i : order) {
    // An empty chunk is never a key frame; e.g. keyEvery 3 with order {0, 1, -1, -1, 2, 3} flags
    // stored frames 0 and 3.
    const bool key = keyEvery > 0 && i >= 0 && i % keyEvery == 0;
    f.chunks.push_back({"00dc", i < 0 ? "" : video.frames[static_cast<std::size_t>(i)], key ? AVIIF_KEYFRAME : 0});
  }
  return f;
}

TEST(AviCodecStreams, CodecsTheReaderDoesNotDecodeItselfComeThroughTheCodecLibrary) {
  for (const char* name : {"cinepak", "msvideo1", "mpeg4", "huffyuv", "zmbv"}) {
    OpenedAvi avi(TestDataPath(std::string("avi/") + name + ".avi"));
    // Each file must have a reader, or its codec is not handled.
    ASSERT_NE(avi.reader, 0u) << name;
    const std::int32_t length = AVIStreamLength(avi.video);
    EXPECT_GE(length, 4) << name;
    // Frames are taken from the last to the first, so each one is reached by random access.
    for (std::int32_t i = length - 1; i >= 0; --i) {
      const std::uint8_t* dib = AVIStreamGetFrame(avi.reader, i);
      ASSERT_NE(dib, nullptr) << name << " " << i;
      const TBitmapInfoHeader h = LoadDibHeader(dib);
      EXPECT_EQ(h.biBitCount, 24);
      EXPECT_EQ(h.biCompression, BI_RGB);
      // The huffyuv file is 31 x 23; every other file is 32 x 24.
      EXPECT_EQ(std::pair(h.biWidth, h.biHeight), name == std::string("huffyuv") ? std::pair(31, 23) : std::pair(32, 24));
    }
  }
  OpenedAvi unknown(TestDataPath("avi/unknown.avi"));
  EXPECT_EQ(unknown.result, AVIERR_OK);
  EXPECT_NE(unknown.video, 0u);
  // A stream whose codec nobody knows opens, but gives no reader.
  EXPECT_EQ(unknown.reader, 0u);
}

TEST(AviCodecStreams, WithoutTheCodecLibrariesTheirStreamsAreRefusedAndTheReadersOwnStillDecode) {
  TempDir dir;
  const std::string own = dir.WriteFile("own.avi", AviTestFile{.streams = {{.format = DibFormat(4, 2, 24)}},
                                                               .chunks = {{"00db", Rows24(4, 2, [](int, int) { return 0x123456u; })}}}
                                                       .Build());
  {
    TLibavSonames missing = InstalledLibavSonames();
    // Only the swscale library name is changed, to one that does not exist.
    missing.swscale = "libswscale-missing.so.0";
    const TScopedLibavSonames without(missing);
    for (const char* name : {"cinepak", "msvideo1", "mpeg4", "huffyuv", "zmbv", "h264bframes"}) {
      OpenedAvi avi(TestDataPath(std::string("avi/") + name + ".avi"));
      EXPECT_EQ(avi.result, AVIERR_OK) << name;
      EXPECT_NE(avi.video, 0u) << name;
      // Files are still opened and their streams found, but no reader is made for codec-library
      // streams.
      EXPECT_EQ(avi.reader, 0u) << name;
    }
    OpenedAvi ownAvi(own);
    ASSERT_NE(ownAvi.reader, 0u);
    const std::uint8_t* dib = AVIStreamGetFrame(ownAvi.reader, 0);
    ASSERT_NE(dib, nullptr);
    // The reader's own 24-bit decoding works without the library.
    EXPECT_EQ(Pixel24(dib, 3, 1), 0x123456u);
  }
  // Once the scoped names are gone the library loads again and cinepak decodes.
  OpenedAvi cinepak(TestDataPath("avi/cinepak.avi"));
  ASSERT_NE(cinepak.reader, 0u);
  EXPECT_NE(AVIStreamGetFrame(cinepak.reader, 0), nullptr);
}

TEST(AviCodecStreams, EmptyChunksRepeatTheFrameBeforeAndFramesWithoutKeyFlagsDecodeFromTheStart) {
  TempDir dir;
  const StoredVideo video = StoredVideoOf(TestDataPath("avi/mpeg4.avi"));
  // The mpeg4 test file holds seven stored frames.
  ASSERT_EQ(video.frames.size(), 7u);
  OpenedAvi original(TestDataPath("avi/mpeg4.avi"));
  std::vector<Pixels> frames;
  // The frames as decoded from the unchanged file are the reference for the rebuilt ones.
  for (std::int32_t i = 0; i < 7; ++i) frames.push_back(Pixels24(AVIStreamGetFrame(original.reader, i)));

  // The file has a key frame every 3 frames.
  OpenedAvi gaps(dir.WriteFile("gaps.avi", Rebuilt(video, {0, 1, -1, -1, 2, 3}, 3).Build()));
  // The empty chunks at 2 and 3 repeat stored frame 1, so display i shows reference frame
  // shown[i].
  const int shown[] = {0, 1, 1, 1, 2, 3};
  for (std::int32_t i = 5; i >= 0; --i) EXPECT_EQ(Pixels24(AVIStreamGetFrame(gaps.reader, i)), frames[shown[i]]) << i;

  // An index that flags no key frame at all.
  OpenedAvi noKeys(dir.WriteFile("nokeys.avi", Rebuilt(video, {0, 1, 2, 3, 4, 5, 6}, 0).Build()));
  // With no key flags, frames asked for out of order still match, decoded from the start.
  for (const std::int32_t i : {5, 2, 6, 0, 4}) EXPECT_EQ(Pixels24(AVIStreamGetFrame(noKeys.reader, i)), frames[i]) << i;
}

TEST(AviHostileFiles, CodecStreamsOfImpossibleSizesOrDamagedFramesFailWithoutCrashing) {
  TempDir dir;
  auto readerFor = [&](std::int32_t width, std::int32_t height, const std::string& data) {
    // A cvid stream with the given size and one chunk; the pair reports whether a reader exists
    // and whether frame 0 decodes.
    AviTestFile f{.streams = {{.format = DibFormat(width, height, 24, MakeFourCC('c', 'v', 'i', 'd'))}},
                  .chunks = {{"00dc", data}}};
    OpenedAvi avi(dir.WriteFile("c.avi", f.Build()));
    return std::pair(avi.reader != 0, avi.reader != 0 && AVIStreamGetFrame(avi.reader, 0) != nullptr);
  };
  EXPECT_EQ(readerFor(65536, 2, "x"), std::pair(false, false));
  EXPECT_EQ(readerFor(2, -65536, "x"), std::pair(false, false));
  // 8192 x 8192 is exactly 2^26 pixels and is accepted below, one more column is not.
  EXPECT_EQ(readerFor(8193, 8192, "x"), std::pair(false, false));  // past 2^26 pixels
  EXPECT_EQ(readerFor(0, 8, "x"), std::pair(false, false));
  EXPECT_EQ(readerFor(8192, 8192, std::string(64, '\x11')), std::pair(true, false));
  // The reader exists, but an empty chunk decodes to nothing.
  EXPECT_EQ(readerFor(16, 16, ""), std::pair(true, false));

  // Every stored frame cut short or with bytes changed, and then the codec
  // data after the format's header changed too.
  for (const char* name : {"cinepak", "msvideo1", "mpeg4", "huffyuv", "zmbv", "mpeg4bframes", "h264bframes"}) {
    const StoredVideo video = StoredVideoOf(TestDataPath(std::string("avi/") + name + ".avi"));
    for (std::size_t damage = 0; damage < 7; ++damage) {
      StoredVideo damaged = video;
      for (std::string& frame : damaged.frames) {
        // Damage 0, 1 and 2 cut every frame to none, a third or two thirds; damage 3 to 6 flip
        // bytes from index damage every 7 * damage bytes, e.g. 3, 24, 45 for damage 3.
        if (damage < 3) frame.resize(frame.size() * damage / 3);
        for (std::size_t at = damage; damage >= 3 && at < frame.size(); at += 7 * damage) frame[at] ^= '\x5A';
      }
      // Damage 6 also changes the codec data after the format's 40-byte header.
      for (std::size_t at = 40; damage == 6 && at < damaged.format.size(); at += 3) damaged.format[at] ^= '\x33';
      OpenedAvi avi(dir.WriteFile("d.avi", Rebuilt(damaged, {0, 1, 2, 3}, 3).Build()));
      // Damaged codec data may leave no decoder at all: then there is no reader.
      if (damage < 6) {
        ASSERT_NE(avi.reader, 0u) << name;
      }
      // Results are ignored; with no reader these calls get handle 0, which gives no frame.
      for (const std::int32_t i : {3, 0, 1, 2}) AVIStreamGetFrame(avi.reader, i);
    }
  }
}

TEST(AviHandles, StaleHandlesAreRefused) {
  EXPECT_EQ(AVIFileRelease(987654), AVIERR_BADHANDLE);
  EXPECT_EQ(AVIStreamRelease(987654), AVIERR_BADHANDLE);
  // A stale handle gives length -1 rather than an error code.
  EXPECT_EQ(AVIStreamLength(987654), -1);
  EXPECT_EQ(AVIStreamGetFrame(987654, 0), nullptr);
  EXPECT_EQ(AVIStreamGetFrameClose(987654), AVIERR_BADHANDLE);
  PAVISTREAM s = 0;
  EXPECT_EQ(AVIFileGetStream(987654, &s, 0, 0), AVIERR_BADHANDLE);
}

TEST(AviDibHelpers, ColourCountsFollowTheDibRules) {
  // {bits, colours used, count}: the used count within what the depth holds, or all of it.
  const int cases[][3] = {{8, 0, 256}, {8, 17, 17}, {8, 5000, 256}, {4, 0, 16}, {4, 100, 16}, {24, 100, 0}};
  TBitmapInfoHeader h;
  for (const auto& c : cases) {
    h.biBitCount = static_cast<std::uint16_t>(c[0]);
    h.biClrUsed = static_cast<std::uint32_t>(c[1]);
    EXPECT_EQ(DibColorCount(h), c[2]) << c[0] << " " << c[1];
  }
}
