/*
 * Exercises TAVIObject, which writes and reads AVI video streams, and TAVIImage, which plays a
 * clip and stores it as a record inside another stream. Clips are written with WriteFrames or
 * built byte by byte with AviTestFile. They are read back through ReadAvi and compared pixel for
 * pixel, against ffmpeg's decoding of stored clips, or against libavcodec's decoding of exports.
 * Other tests script the compressor dialog through ScriptedUiServices, point the registry at a
 * temporary folder to check the remembered choice, and fake the tick count for playback timing.
 * They also check that embedded clip records land in private, uniquely named temporary files, and
 * that handle counts return to their starting value.
 */
#include "imaging/AVIFileU.h"
#include "imaging/JpgImg.h"
#include "tests/imaging/PictureHelpers.h"
#include "tests/support/AviTestFiles.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FakeSystemValues.h"
#include "tests/support/LibavFrames.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Each frame index gets a distinct colour: frame 0 is RGB(0, 200, 90) and frame 2 is RGB(80, 140,
// 90). The channels stay within a byte for the indices used here.
TColor ColorOfFrame(int i) { return RGB(static_cast<std::uint8_t>(40 * i), static_cast<std::uint8_t>(200 - 30 * i), 90); }

// A bitmap filled with one colour, with a white top-left pixel.
std::unique_ptr<TBitmap> SolidBitmap(int width, int height, TColor color, TPixelFormat format = pf24bit) {
  // The white corner pixel lets a read-back show whether rows came back upside down.
  auto b = std::make_unique<TBitmap>();
  MakeFilled(*b, width, height, color, format);
  b->SetPixel(0, 0, clWhite);
  return b;
}

// Writes the bitmaps as frames through TAVIObject, uncompressed.
void WriteFrames(const std::string& path, int rate, const std::vector<std::unique_ptr<TBitmap>>& frames) {
  TAVIObject avi;
  // Marking the options as chosen skips the compressor dialog, so frames are stored uncompressed.
  avi.SetOptionsChosen(true);
  const PAVIFILE file = avi.CreateAVIFile(path, rate);
  ASSERT_NE(file, 0u);
  // The first bitmap fixes the stream's size, so every later frame must match it.
  const PAVISTREAM stream = avi.CreateVideoStream(file, *frames[0]);
  ASSERT_NE(stream, 0u);
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(avi.WriteFrame(file, stream, *frames[i], static_cast<std::int32_t>(i), AVIIF_KEYFRAME));
  avi.ReleaseStream(stream);
  EXPECT_TRUE(avi.CloseAVIFile(file));
}

// Frames of ColorOfFrame(i).
void WriteClip(const std::string& path, int frames, int rate, int width = 6, int height = 4) {
  std::vector<std::unique_ptr<TBitmap>> bitmaps;
  for (int i = 0; i < frames; ++i) bitmaps.push_back(SolidBitmap(width, height, ColorOfFrame(i)));
  WriteFrames(path, rate, bitmaps);
}

// A file opened for reading with its video stream; both closed at the end.
struct ReadAvi {
  // The members are initialised in declaration order, so avi exists before file, and the file is
  // open before its stream is looked up.
  explicit ReadAvi(const std::string& path) : file(avi.OpenAVIFile(path)), stream(avi.OpenVideoStream(file)) {}
  ~ReadAvi() {
    // The stream is closed before its file, and only if a video stream was found.
    if (stream) avi.CloseVideoStream(stream);
    avi.CloseAVIFile(file);
  }
  TAVIObject avi;
  PAVIFILE file;
  PAVISTREAM stream;
};

std::vector<std::string> TemporaryFiles() {
  // Lists the shared temporary folder so that a test can show that no stray file was left there.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(AviTemporaryFolder()))
    names.push_back(entry.path().filename().string());
  return names;
}

const AviTestStream kSound{.type = "auds", .format = PcmFormat(1, 8000, 8)};

}  // namespace

// ---- Writing and reading back -------------------------------------------------------------------------

TEST(AviObjectRoundTrip, FramesRateAndPixelsComeBackInTwentyFourBits) {
  TempDir dir;
  const std::string path = dir.File("clip.avi");
  // The open-handle count is taken first so that, after the reader's scope ends, the test can show
  // every handle was released.
  const int handles = OpenAviHandleCount();
  std::vector<std::unique_ptr<TBitmap>> frames;  // the white pixel shows the top row stays on top
  frames.push_back(SolidBitmap(6, 4, ColorOfFrame(0)));
  // The 8-bit and 32-bit sources must still read back as 24-bit frames with the same pixels.
  frames.push_back(SolidBitmap(6, 4, clRed, pf8bit));
  frames.push_back(SolidBitmap(6, 4, ColorOfFrame(2), pf32bit));
  WriteFrames(path, 12, frames);
  {
    ReadAvi in(path);
    ASSERT_NE(in.stream, 0u);
    EXPECT_EQ(std::tuple(in.avi.AudioStreams(), in.avi.FrameCount(), in.avi.FirstFrame(), in.avi.FrameRate()),
              std::tuple(0, 3, 0, 12));
    for (int i = 0; i < 3; ++i) {
      auto frame = in.avi.GetFrameBitmap(i);
      EXPECT_TRUE(SamePixels(*frame, *frames[static_cast<std::size_t>(i)])) << i;
      EXPECT_EQ(std::pair(frame->PixelFormat(), in.avi.LastFrameHeader().biBitCount), std::pair(pf24bit, std::uint16_t{24}));
    }
    EXPECT_FALSE(in.avi.ErrorFlag());
    // Asking past the last frame sets the error flag and returns a 2 x 2 placeholder, not null.
    auto missing = in.avi.GetFrameBitmap(7);
    EXPECT_TRUE(in.avi.ErrorFlag());
    EXPECT_EQ(std::pair(missing->Width(), missing->Height()), std::pair(2, 2));
  }
  EXPECT_EQ(OpenAviHandleCount(), handles);
}

TEST(AviObjectWriting, AFrameOfAnotherSizeOrPlaceRaisesTheWriteError) {
  TempDir dir;
  TAVIObject avi;
  avi.SetOptionsChosen(true);
  const PAVIFILE file = avi.CreateAVIFile(dir.File("w.avi"), 10);
  auto small = SolidBitmap(4, 4, clRed);
  auto large = SolidBitmap(5, 4, clRed);
  const PAVISTREAM stream = avi.CreateVideoStream(file, *small);
  EXPECT_TRUE(avi.WriteFrame(file, stream, *small, 0, AVIIF_KEYFRAME));
  // Both a frame of another size and a frame rewritten at an already-used position raise the same
  // write error.
  EXPECT_EQ(ErrorText([&] { avi.WriteFrame(file, stream, *large, 1, AVIIF_KEYFRAME); }),
            "An error occured during writing to AVI file.");
  EXPECT_EQ(ErrorText([&] { avi.WriteFrame(file, stream, *small, 0, AVIIF_KEYFRAME); }),
            "An error occured during writing to AVI file.");
  // A null file or stream makes WriteFrame return false instead of throwing.
  EXPECT_FALSE(avi.WriteFrame(0, stream, *small, 1, 0));
  EXPECT_FALSE(avi.WriteFrame(file, 0, *small, 1, 0));
  avi.ReleaseStream(stream);
  avi.CloseAVIFile(file);
}

TEST(AviObjectWriting, TheCompressorIsAskedForUnlessChosen) {
  ScriptedUiServices ui;
  TempDir dir;
  TAVIObject avi;
  auto bitmap = SolidBitmap(16, 16, RGB(30, 120, 200));
  const PAVIFILE cancelled = avi.CreateAVIFile(dir.File("c.avi"), 10);
  // No answer is scripted, so the dialog counts as cancelled and CreateVideoStream throws. The
  // single recorded request shows the dialog was shown once.
  EXPECT_EQ(ErrorText([&] { avi.CreateVideoStream(cancelled, *bitmap); }), "Video Compression was canceled.");
  EXPECT_EQ(ui.videoCompressionRequests.size(), 1u);
  avi.CloseAVIFile(cancelled);

  // This time the dialog answers Motion JPEG at quality 9000.
  ui.videoCompressionAnswers.push_back(VideoCompression{comptypeMJPG, 9000});
  const std::string path = dir.File("m.avi");
  const PAVIFILE file = avi.CreateAVIFile(path, 10);
  const PAVISTREAM stream = avi.CreateVideoStream(file, *bitmap);
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(avi.CompressOptions().fccHandler, comptypeMJPG);
  for (int i = 0; i < 2; ++i) avi.WriteFrame(file, stream, *bitmap, i, AVIIF_KEYFRAME);
  avi.ReleaseStream(stream);
  EXPECT_TRUE(avi.CloseAVIFile(file));
  // Compressed frame chunks are tagged "00dc" in the file, which shows the compressor was used.
  EXPECT_NE(TempDir::ReadFile(path).find("00dc"), std::string::npos);

  ReadAvi in(path);
  EXPECT_EQ(in.avi.FrameCount(), 2);
  auto frame = in.avi.GetFrameBitmap(1);
  EXPECT_FALSE(in.avi.ErrorFlag());
  // Motion JPEG is lossy, so the centre pixel only has to be within 6 per channel of the source.
  EXPECT_LE(ChannelDistance(frame->Pixel(8, 8), RGB(30, 120, 200)), 6);
}

TEST(AviObjectErrors, AFileThatCannotBeReplacedOrOpenedIsBusyAndNamed) {
  TAVIObject avi;
  // A regular file that not even root may delete.
  EXPECT_EQ(ErrorText([&] { avi.CreateAVIFile("/proc/self/status", 10); }), "Cannot write to the file. Probably file is busy.");
  EXPECT_EQ(ErrorText([&] { avi.OpenAVIFile("/nonexistent/none.avi"); }),
            "Cannot open the file \"/nonexistent/none.avi\". Probably file is busy.");
}

TEST(AviObjectReading, AudioIsCountedAndTheVideoStreamFoundOrNot) {
  TempDir dir;
  // The video stream has rate 30 over scale 2, which gives 15 frames a second. The sound stream
  // sits before the video stream and is counted rather than opened.
  ReadAvi in(dir.WriteFile("av.avi", AviTestFile{.streams = {kSound, {.scale = 2, .rate = 30, .format = DibFormat(2, 2, 24)}},
                                                 .chunks = {{"00wb", "abcd"}, {"01db", Rows24(2, 2, [](int, int) { return 0x00FF00u; })}}}
                                         .Build()));
  ASSERT_NE(in.stream, 0u);
  EXPECT_EQ(std::pair(in.avi.AudioStreams(), in.avi.FrameRate()), std::pair(1, 15));
  EXPECT_EQ(in.avi.GetFrameBitmap(0)->Pixel(1, 1), RGB(0, 255, 0));

  ReadAvi soundOnly(dir.WriteFile("a.avi", AviTestFile{.streams = {kSound}, .chunks = {{"00wb", "abcd"}}}.Build()));
  // A file with only sound has no video stream, so the stream handle stays 0.
  EXPECT_EQ(soundOnly.stream, 0u);
}

TEST(AviObjectReading, FrameRatesOfOddStreamHeaders) {
  TempDir dir;
  auto rateOf = [&](std::uint32_t rate, std::uint32_t scale) {
    // Each call rewrites r.avi with one 1 x 1 frame, and the reader is closed before the next
    // call.
    ReadAvi in(dir.WriteFile("r.avi", AviTestFile{.streams = {{.scale = scale, .rate = rate, .format = DibFormat(1, 1, 24)}},
                                                  .chunks = {{"00db", std::string(4, '\0')}}}
                                          .Build()));
    return in.avi.FrameRate();
  };
  EXPECT_EQ(rateOf(25, 0), 20);  // no scale: 20 frames a second
  EXPECT_EQ(rateOf(1, 3), 1);    // never rounded to 0
  EXPECT_EQ(rateOf(0, 1), 1);
  // 30000 / 1001 is about 29.97 and comes out as 30, so the rate is rounded, not truncated.
  EXPECT_EQ(rateOf(30000, 1001), 30);
}

// ---- Frames made in the test ---------------------------------------------------------------------------

TEST(AviObjectReading, Rle8FramesBecomeTrueColourBitmapsInTheirPalettesColours) {
  TempDir dir;
  // A 3 x 1 RLE8 frame with a two-entry palette; the chunk is compared only through the colours it
  // produces.
  ReadAvi in(dir.WriteFile("rle.avi", AviTestFile{.streams = {{.format = DibFormat(3, 1, 8, BI_RLE8, {0x000000, 0x336699})}},
                                                  .chunks = {{"00dc", std::string("\x02\x01\x01\x00\x00\x01", 6)}}}
                                          .Build()));
  auto frame = in.avi.GetFrameBitmap(0);
  EXPECT_FALSE(in.avi.ErrorFlag());
  EXPECT_EQ(frame->PixelFormat(), pf24bit);
  // The decoded frame is true colour with no palette, while LastColorTable keeps the stream's
  // entries.
  EXPECT_TRUE(frame->Palette().IsNone());
  EXPECT_EQ(std::pair(frame->Pixel(0, 0), frame->Pixel(2, 0)), std::pair(RGB(0x33, 0x66, 0x99), RGB(0, 0, 0)));
  EXPECT_EQ(in.avi.LastColorTable(), (std::vector<TPaletteEntry>{{0, 0, 0, 0}, {0x33, 0x66, 0x99, 0}}));
}

TEST(AviObjectReading, PlainEightBitFramesBecomeTrueColourAlsoWhenAClipDrawsThem) {
  TempDir dir;
  // A 2 x 2 frame stored bottom-up: indices 2 1 / 0 3 (3 lies past the table: black).
  const std::string rows("\x00\x03\x00\x00\x02\x01\x00\x00", 8);
  const std::string path = dir.WriteFile(
      "plain8.avi", AviTestFile{.streams = {{.format = DibFormat(2, 2, 8, BI_RGB, {0x0000FF, 0x00FF00, 0x204060})}},
                                .chunks = {{"00dc", rows}, {"00dc", rows}}}
                        .Build());
  {
    ReadAvi in(path);
    auto frame = in.avi.GetFrameBitmap(1);
    EXPECT_FALSE(in.avi.ErrorFlag());
    EXPECT_EQ(frame->PixelFormat(), pf24bit);
    // Bottom-up storage puts the second stored row on top. Index 2 gives 0x204060, 1 gives green,
    // 0 gives blue, and 3, which lies past the table, gives black.
    EXPECT_EQ(frame->Pixel(0, 0), RGB(0x20, 0x40, 0x60));
    EXPECT_EQ(frame->Pixel(1, 0), RGB(0x00, 0xFF, 0x00));
    EXPECT_EQ(frame->Pixel(0, 1), RGB(0x00, 0x00, 0xFF));
    EXPECT_EQ(frame->Pixel(1, 1), RGB(0, 0, 0));
  }
  // TAVIImage must give the same true-colour result when it draws the clip, including when it
  // scales the frame.
  TAVIImage clip;
  ASSERT_TRUE(clip.OpenFile(path));
  TBitmap target;
  ASSERT_TRUE(clip.DrawFrame(0, target));
  EXPECT_EQ(target.PixelFormat(), pf24bit);
  EXPECT_EQ(target.Pixel(1, 0), RGB(0x00, 0xFF, 0x00));
  clip.SetScale(2.0);
  ASSERT_TRUE(clip.DrawFrame(1, target));
  // A scale of 2 doubles the 2 x 2 frame to 4 x 4. Pixel (3, 3) comes from source (1, 1), the
  // black index-3 pixel.
  EXPECT_EQ(std::tuple(target.PixelFormat(), target.Width(), target.Pixel(3, 3)), std::tuple(pf24bit, 4, RGB(0, 0, 0)));
}

namespace {

std::string JpegOf(int width, int height, TColor color, bool standardTables = false) {
  TJPEGImage jpeg;
  // The bitmap is assigned into the JPEG and the temporary is freed at the end of the statement.
  jpeg.Bitmap().Assign(SolidBitmap(width, height, color).get());
  jpeg.SetQuality(95);
  // Fast processing keeps the standard Huffman tables, so the frame can still be decoded after
  // WithoutHuffmanTables strips them.
  if (standardTables) jpeg.SetFastProcessing(true);  // no optimised Huffman tables
  TMemoryStream out;
  jpeg.SaveToStream(out);
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

// Removes the Huffman table segments, as many Motion JPEG writers do.
std::string WithoutHuffmanTables(std::string jpeg) {
  // The search restarts from the beginning after each erase, because erasing moves every later
  // byte.
  for (std::size_t at = jpeg.find("\xFF\xC4"); at != std::string::npos; at = jpeg.find("\xFF\xC4")) {
    // The 16-bit big-endian segment length counts its own two bytes, so 2 + length removes the
    // marker and the whole segment.
    const std::size_t length = (static_cast<std::uint8_t>(jpeg[at + 2]) << 8) | static_cast<std::uint8_t>(jpeg[at + 3]);
    jpeg.erase(at, 2 + length);
  }
  return jpeg;
}

}  // namespace

TEST(AviObjectReading, MotionJpegFramesAreDecoded) {
  TempDir dir;
  ReadAvi in(dir.WriteFile(
      "mjpg.avi", AviTestFile{.streams = {{.handler = "MJPG", .format = DibFormat(16, 8, 24, MakeFourCC('M', 'J', 'P', 'G'))}},
                              .chunks = {{"00dc", JpegOf(16, 8, RGB(200, 40, 40))},
                                         {"00dc", WithoutHuffmanTables(JpegOf(16, 8, RGB(40, 40, 200), true))},
                                         {"00dc", "not a jpeg"}}}
                      .Build()));
  ASSERT_EQ(in.avi.FrameCount(), 3);
  const TColor colours[] = {RGB(200, 40, 40), RGB(40, 40, 200)};
  for (int i = 0; i < 2; ++i) {
    auto frame = in.avi.GetFrameBitmap(i);
    EXPECT_FALSE(in.avi.ErrorFlag());
    EXPECT_EQ(frame->Width(), 16);
    EXPECT_LE(ChannelDistance(frame->Pixel(8, 4), colours[i]), 6) << i;
  }
  // The third chunk is not JPEG data, so decoding it sets the error flag.
  in.avi.GetFrameBitmap(2);
  EXPECT_TRUE(in.avi.ErrorFlag());
}

// ---- Files made by ffmpeg ---------------------------------------------------------------------------------

struct FfmpegClip {
  const char* name;
  int width, height, frames, rate;
  // The largest channel difference from ffmpeg's own decoding: 0 where both
  // decode exactly alike, a little for JPEG, whose colour upsampling differs.
  int tolerance;
  // The clip whose ffmpeg decoding holds the frames, when another's does.
  const char* reference = nullptr;
};

void PrintTo(const FfmpegClip& clip, std::ostream* out) { *out << clip.name; }

// Each parameter is one stored clip together with its ffmpeg-decoded reference frames.
class AviFfmpegClips : public ::testing::TestWithParam<FfmpegClip> {};

TEST_P(AviFfmpegClips, CountRateAndEveryFrameMatchFfmpegReadForwardsBackwardsAndAlone) {
  const FfmpegClip& clip = GetParam();
  const std::string base = TestDataPath(std::string("avi/") + clip.name);
  // Clips whose headers start later take their reference frames from the clip they were made from.
  const std::string reference = clip.reference != nullptr ? TestDataPath(std::string("avi/") + clip.reference) : base;
  // The reference file holds the frames as raw BGR24 pixels, as ffmpeg decoded them.
  const std::vector<VideoFrame> expected = ReadBgr24Frames(reference + ".bgr24", clip.width, clip.height);
  ASSERT_EQ(static_cast<int>(expected.size()), clip.frames);
  ReadAvi in(base + ".avi");
  ASSERT_NE(in.stream, 0u);
  EXPECT_EQ(in.avi.FrameCount(), clip.frames);
  EXPECT_EQ(in.avi.FrameRate(), clip.rate);
  std::vector<int> order;
  // Reading forwards and then backwards makes the reader seek back to earlier frames, which codecs
  // with predicted frames depend on.
  for (int i = 0; i < clip.frames; ++i) order.push_back(i);
  for (int i = clip.frames - 1; i >= 0; --i) order.push_back(i);
  for (const int i : order) {
    // The error flag is cleared before each read, so a failure points at the frame just read.
    in.avi.SetErrorFlag(false);
    // FirstFrame is added because clips may start at a frame other than 0.
    const std::unique_ptr<TBitmap> frame = in.avi.GetFrameBitmap(in.avi.FirstFrame() + i);
    ASSERT_FALSE(in.avi.ErrorFlag()) << "frame " << i;
    const int difference = MaxChannelDifference(FrameOf(*frame), expected[static_cast<std::size_t>(i)]);
    // A negative difference from MaxChannelDifference is reported together with the frame's size,
    // which points at mismatched dimensions.
    EXPECT_GE(difference, 0) << "frame " << i << " is " << frame->Width() << " x " << frame->Height();
    EXPECT_LE(difference, clip.tolerance) << "frame " << i;
  }
  in.avi.SetErrorFlag(false);
  in.avi.GetFrameBitmap(clip.frames);
  EXPECT_TRUE(in.avi.ErrorFlag()) << "a frame past the last";
  // As a preview reads it: one frame by a reader of its own.
  for (int i = 0; i < clip.frames; ++i) {
    // A fresh reader per frame checks that a frame decodes correctly without the frames before it
    // having been read.
    ReadAvi alone(base + ".avi");
    const std::unique_ptr<TBitmap> frame = alone.avi.GetFrameBitmap(alone.avi.FirstFrame() + i);
    ASSERT_FALSE(alone.avi.ErrorFlag()) << "frame " << i << " alone";
    EXPECT_LE(MaxChannelDifference(FrameOf(*frame), expected[static_cast<std::size_t>(i)]), clip.tolerance)
        << "frame " << i << " alone";
  }
}

// Tolerance is 0 for every codec except Motion JPEG, which is allowed 3 per channel.
INSTANTIATE_TEST_SUITE_P(EveryCodec, AviFfmpegClips,
                         ::testing::Values(FfmpegClip{"raw8", 32, 24, 4, 5, 0}, FfmpegClip{"raw24", 32, 24, 4, 5, 0},
                                           FfmpegClip{"mjpeg", 32, 24, 4, 5, 3}, FfmpegClip{"cinepak", 32, 24, 4, 5, 0},
                                           FfmpegClip{"msvideo1", 32, 24, 4, 5, 0}, FfmpegClip{"mpeg4", 32, 24, 7, 10, 0},
                                           FfmpegClip{"huffyuv", 31, 23, 4, 5, 0}, FfmpegClip{"zmbv", 32, 24, 6, 12, 0},
                                           FfmpegClip{"mpeg4bframes", 32, 24, 10, 10, 0},
                                           FfmpegClip{"h264bframes", 32, 24, 10, 10, 0},
                                           // Headers that start the stream at frame 3: the same frames from 0.
                                           FfmpegClip{"start3-raw24", 32, 24, 4, 5, 0, "raw24"},
                                           FfmpegClip{"start3-mpeg4", 32, 24, 7, 10, 0, "mpeg4"}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // gtest parameter names may hold only letters, digits and underscores,
                           // so hyphens become underscores.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(AviObjectReading, StreamsThatNoDecoderReadsAreRefusedNotShownBlank) {
  const int handles = OpenAviHandleCount();
  {
    // A codec nobody has: no video stream to open.
    ReadAvi unknown(TestDataPath("avi/unknown.avi"));
    EXPECT_EQ(unknown.stream, 0u);
    // Frames stored under "uncompressed" that are far too short for it.
    ReadAvi shortFrames(TestDataPath("avi/qtrle.avi"));
    ASSERT_NE(shortFrames.stream, 0u);
    // The stream opens, but reading its first frame must fail rather than give a blank picture.
    shortFrames.avi.GetFrameBitmap(0);
    EXPECT_TRUE(shortFrames.avi.ErrorFlag());
  }
  EXPECT_EQ(OpenAviHandleCount(), handles);
}

// ---- Exports read back by another decoder ------------------------------------------------------------------

// A rendered picture: a gradient with figures on it, moving with i.
std::unique_ptr<TBitmap> RenderedFrame(int i) {
  auto b = std::make_unique<TBitmap>();
  MakePattern(*b, 96, 64, [i](int x, int y) {
    // Channels stay within a byte: red reaches at most 2 * 95 + 10 * 2 = 210, green 3 * 63 + 40 =
    // 229, and blue never drops below 160 - 95 = 65.
    return RGB(static_cast<std::uint8_t>(2 * x + 10 * i), static_cast<std::uint8_t>(3 * y + 40), static_cast<std::uint8_t>(160 - x));
  });
  b->Canvas().Brush().Color = RGB(250, 220, 40);
  b->Canvas().Ellipse(10 + 6 * i, 8, 50 + 6 * i, 48);
  b->Canvas().Brush().Color = RGB(30, 60, 200);
  b->Canvas().FillRect(Rect(60, 30 - 4 * i, 90, 56 - 4 * i));
  return b;
}

struct ExportCase {
  const char* name;
  VideoCompression answer;
  // Least PSNR in decibels that both decoders must reach against the rendered frame.
  double leastPsnr;  // infinity: exact
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class AviExportReadBack : public ::testing::TestWithParam<ExportCase> {
 protected:
  TempDir registry_;
  // The registry is pointed at an empty temporary folder, so the test starts from defaults and
  // leaves the user's settings untouched.
  ScopedEnvironment environment_{{{kRegistryFolderVariable, registry_.Path()}}};
};

TEST_P(AviExportReadBack, TheCompressorChosenFromTheDialogsStartReadsBackThroughOursAndLibavcodec) {
  const ExportCase& c = GetParam();
  ScriptedUiServices ui;
  ui.videoCompressionAnswers.push_back(c.answer);
  TempDir dir;
  const std::string path = dir.File("export.avi");
  std::vector<std::unique_ptr<TBitmap>> rendered;
  for (int i = 0; i < 3; ++i) rendered.push_back(RenderedFrame(i));
  {
    TAVIObject avi;
    const PAVIFILE file = avi.CreateAVIFile(path, 12);
    const PAVISTREAM stream = avi.CreateVideoStream(file, *rendered[0]);
    ASSERT_NE(stream, 0u);
    for (int i = 0; i < 3; ++i) avi.WriteFrame(file, stream, *rendered[static_cast<std::size_t>(i)], i, AVIIF_KEYFRAME);
    avi.ReleaseStream(stream);
    ASSERT_TRUE(avi.CloseAVIFile(file));
  }
  // A new registry: the dialog starts at full frames and the default quality.
  ASSERT_EQ(ui.videoCompressionRequests.size(), 1u);
  // The fresh registry makes the dialog start at full frames, handler 0, with quality 7500.
  EXPECT_EQ(ui.videoCompressionRequests[0], (VideoCompression{0, 7500}));

  // libavcodec serves as an independent decoder, so the export must be readable outside this code
  // too.
  const LibavVideo libav = DecodeWithLibav(path);
  ASSERT_EQ(libav.frames.size(), 3u);
  EXPECT_EQ(libav.frameRate, 12);
  ReadAvi ours(path);
  ASSERT_EQ(ours.avi.FrameCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const VideoFrame render = FrameOf(*rendered[static_cast<std::size_t>(i)]);
    const VideoFrame read = FrameOf(*ours.avi.GetFrameBitmap(i));
    // An infinite threshold demands identical pixels, because PSNR is infinite only when the
    // frames match exactly.
    EXPECT_GE(Psnr(read, render), c.leastPsnr) << "our reader, frame " << i;
    EXPECT_GE(Psnr(libav.frames[static_cast<std::size_t>(i)], render), c.leastPsnr) << "libavcodec, frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachCompressor, AviExportReadBack,
    ::testing::Values(ExportCase{"FullFrames", {0, 7500}, std::numeric_limits<double>::infinity()},
                      // Motion JPEG at the quality the dialog started with.
                      ExportCase{"MotionJpegAtTheDefaultQuality", {comptypeMJPG, 7500}, 25.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each helper creates its own UI script, and every instance of this fixture has its own registry
// folder.
class AviCompressorMemory : public ::testing::Test {
 protected:
  // The compressor the next export's dialog starts at.
  VideoCompression NextStart() {
    ScriptedUiServices ui;
    TempDir dir;
    TAVIObject avi;
    auto bitmap = SolidBitmap(8, 8, clRed);
    const PAVIFILE file = avi.CreateAVIFile(dir.File("n.avi"), 10);
    // With no answer scripted, the dialog is cancelled and throws. The request it recorded shows
    // where the dialog started.
    EXPECT_ANY_THROW(avi.CreateVideoStream(file, *bitmap));  // cancelled
    avi.CloseAVIFile(file);
    // A default VideoCompression is returned if the dialog was never shown, which makes the
    // comparison fail.
    return ui.videoCompressionRequests.empty() ? VideoCompression{} : ui.videoCompressionRequests[0];
  }
  void Export(const VideoCompression& answer) {
    ScriptedUiServices ui;
    ui.videoCompressionAnswers.push_back(answer);
    TempDir dir;
    TAVIObject avi;
    auto bitmap = SolidBitmap(8, 8, clRed);
    const PAVIFILE file = avi.CreateAVIFile(dir.File("e.avi"), 10);
    const PAVISTREAM stream = avi.CreateVideoStream(file, *bitmap);
    // The stream is released without any frame written, so only the dialog's choice is saved.
    avi.ReleaseStream(stream);
    avi.CloseAVIFile(file);
  }
  TempDir registry_;
  ScopedEnvironment environment_{{{kRegistryFolderVariable, registry_.Path()}}};
};

TEST_F(AviCompressorMemory, TheNextExportStartsAtTheLastChoiceKeptInTheRegistry) {
  EXPECT_EQ(NextStart(), (VideoCompression{0, 7500}));
  Export({comptypeMJPG, 3000});
  EXPECT_EQ(NextStart(), (VideoCompression{comptypeMJPG, 3000}));
  // A cancelled dialog changes nothing.
  EXPECT_EQ(NextStart(), (VideoCompression{comptypeMJPG, 3000}));
  Export({0, 10000});
  EXPECT_EQ(NextStart(), (VideoCompression{0, 10000}));
  TRegIniFile key("SOFTWARE\\ZorvanSoft\\Glowsmith");
  // Handler 0 is stored as the four-character code "DIB ".
  EXPECT_EQ(key.ReadString("Video Compression", "Compressor", ""), "DIB ");
  EXPECT_EQ(key.ReadInteger("Video Compression", "Quality", -1), 10000);
}

TEST_F(AviCompressorMemory, ValuesTheWriterDoesNotKnowStartAtTheDefaults) {
  TRegIniFile key("SOFTWARE\\ZorvanSoft\\Glowsmith");
  for (const auto& [handler, quality] : std::vector<std::pair<std::string, std::string>>{
           {"XVID", "5000"}, {"MJPG", "10001"}, {"MJPG", "-1"}, {"MJPG", "high"}, {"", "5000"}}) {
    key.WriteString("Video Compression", "Compressor", handler);
    key.WriteString("Video Compression", "Quality", quality);
    EXPECT_EQ(NextStart(), (VideoCompression{0, 7500})) << handler << " " << quality;
  }
}

// ---- Clips ------------------------------------------------------------------------------------------------

// Frames count from 0: past its end a clip wraps to frame 0, its first
// picture, and drawing that picture starts the clip's time.
TEST(AviClipPlayback, WrapsToTheFirstFrameOnceAndSetsLoopedAndTheFirstFrameTakesTheTickCount) {
  FakeSystemValues values;
  TempDir dir;
  WriteClip(dir.File("loop.avi"), 3, 10);
  TAVIImage clip;
  TBitmap target;
  // Before any file is opened, drawing and stepping fail, and opening a path that does not exist
  // returns false.
  EXPECT_FALSE(clip.DrawFrame(1, target));  // nothing is drawn without a stream
  EXPECT_FALSE(clip.NextFrame(target));
  EXPECT_FALSE(clip.OpenFile("/nonexistent/clip.avi"));
  ASSERT_TRUE(clip.OpenFile(dir.File("loop.avi")));
  // The fake clock is given in microseconds, and StartTick reports milliseconds: 4,000,000 micros
  // become 4000.
  values.micros = 4000 * 1000;
  ASSERT_TRUE(clip.DrawFrame(0, target));
  EXPECT_EQ(std::tuple(target.Width(), clip.StartTick()), std::tuple(6, 4000u));
  values.micros = 5000 * 1000;
  EXPECT_TRUE(clip.NextFrame(target));
  values.micros = 6000 * 1000;
  EXPECT_TRUE(clip.NextFrame(target));
  // Steps to frames 1 and 2 leave the start tick at 4000 and the clip not yet looped.
  EXPECT_EQ(std::tuple(clip.CurrentFrame(), clip.Looped(), clip.StartTick()), std::tuple(2, false, 4000u));
  ASSERT_TRUE(clip.NextFrame(target));  // frame 3 = first + count wraps
  // Stepping past frame 2 wraps to frame 0. Drawing frame 0 restarts the clip's time at the
  // current 6000.
  EXPECT_EQ(std::tuple(clip.CurrentFrame(), target.Pixel(3, 2), clip.StartTick()), std::tuple(0, ColorOfFrame(0), 6000u));
  EXPECT_TRUE(clip.TakeLooped());
  // TakeLooped reports a wrap once and then clears it.
  EXPECT_FALSE(clip.TakeLooped());
  // A frame number below the first is clamped to frame 0.
  ASSERT_TRUE(clip.DrawFrame(-5, target));  // below the first frame
  EXPECT_EQ(clip.CurrentFrame(), 0);

  // A one-frame clip wraps to its only frame.
  WriteClip(dir.File("one.avi"), 1, 10);
  ASSERT_TRUE(clip.OpenFile(dir.File("one.avi")));
  ASSERT_TRUE(clip.DrawFrame(0, target));
  // With one frame, every step wraps, so each step reports a loop.
  EXPECT_TRUE(clip.NextFrame(target));
  EXPECT_EQ(clip.CurrentFrame(), 0);
  EXPECT_TRUE(clip.TakeLooped());
}

TEST(AviClipPlayback, ScaledFramesAreStretched) {
  TempDir dir;
  WriteClip(dir.File("scale.avi"), 2, 10, 6, 4);
  TAVIImage clip;
  clip.SetScale(1.5);
  ASSERT_TRUE(clip.OpenFile(dir.File("scale.avi")));
  TBitmap target;
  ASSERT_TRUE(clip.DrawFrame(1, target));
  // A scale of 1.5 stretches 6 x 4 to 9 x 6. Pixel (7, 5) lies far from the white corner and shows
  // frame 1's colour.
  EXPECT_EQ(std::tuple(target.Width(), target.Height(), target.Pixel(7, 5)), std::tuple(9, 6, ColorOfFrame(1)));
}

// ---- The clip record ------------------------------------------------------------------------------------------

namespace {

// A clip record: the stored name, the length and the bytes.
TMemoryStream& Record(TMemoryStream& stream, const std::string& name, std::int32_t length, const std::string& bytes) {
  // The record layout is a one-byte name length with the name, a 32-bit length, then that many
  // bytes of the file.
  stream.WriteShortString(name);
  stream.WriteInt32(length);
  stream.WriteBytes(bytes);
  // The stream is rewound so that LoadFromStream reads the record from its start.
  stream.SetPosition(0);
  return stream;
}

}  // namespace

TEST(AviClipRecord, RoundTripThroughAPrivateTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("movie.avi");
  WriteClip(path, 2, 10);
  const std::string fileBytes = TempDir::ReadFile(path);

  TAVIImage source;
  ASSERT_TRUE(source.OpenFile(path));
  TMemoryStream stream;
  stream.WriteInt32(0x12345678);  // the record sits inside a larger stream
  source.SaveToStream(stream);
  // StreamedSize must equal the bytes SaveToStream wrote, without the four bytes written before
  // the record.
  EXPECT_EQ(stream.Size() - 4, source.StreamedSize());
  stream.WriteInt32(-1);
  const auto& b = stream.Bytes();
  // Byte 4, just after the leading integer, is the stored name's length byte.
  EXPECT_EQ(b[4], path.size());
  EXPECT_EQ(std::string(b.begin() + 5, b.begin() + 5 + static_cast<std::ptrdiff_t>(path.size())), path);

  stream.SetPosition(4);
  TAVIImage copy;
  copy.LoadFromStream(stream);
  // Reading -1 next shows that loading consumed exactly the record and nothing after it.
  EXPECT_EQ(stream.ReadInt32(), -1);  // positioned after the record
  EXPECT_TRUE(copy.Temporary());
  const std::string temp = copy.FileName();
  EXPECT_EQ(temp.rfind(AviTemporaryFolder(), 0), 0u);
  EXPECT_NE(temp.find("(Zorvan_temporary)movie.avi"), std::string::npos);
  EXPECT_EQ(TempDir::ReadFile(temp), fileBytes);
  // The temporary copy must not be readable by other users.
  EXPECT_EQ(std::filesystem::status(temp).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
  TBitmap target;
  ASSERT_TRUE(copy.DrawFrame(1, target));
  EXPECT_EQ(target.Pixel(3, 2), ColorOfFrame(1));
  copy.CloseFile();
  // Closing a temporary clip deletes its file.
  EXPECT_FALSE(FileExists(temp));
}

TEST(AviClipRecord, StoredNamesAreReducedToASafeLastComponentAndNeverShareAFile) {
  TempDir dir;
  // The tick count is the same for every clip, so unique names cannot come from the time.
  FakeSystemValues values;  // the same tick count for every clip
  WriteClip(dir.File("x.avi"), 1, 10);
  const std::string bytes = TempDir::ReadFile(dir.File("x.avi"));
  std::vector<std::unique_ptr<TAVIImage>> clips;
  std::set<std::string> names;
  // Stored names that climb folders, contain drive letters, control characters or colons, consist
  // only of dots, or repeat each other must all become plain, distinct names inside the temporary
  // folder.
  for (const std::string& stored : {std::string("..\\..\\evil/../../etc/passwd"), std::string("C:\\clips\\..\x01" "bad:name.avi"),
                                    std::string(".."), std::string("same.avi"), std::string("same.avi")}) {
    TMemoryStream stream;
    clips.push_back(std::make_unique<TAVIImage>());
    clips.back()->LoadFromStream(Record(stream, stored, static_cast<std::int32_t>(bytes.size()), bytes));
    const std::string name = clips.back()->FileName();
    names.insert(name);
    EXPECT_EQ(name.rfind(AviTemporaryFolder(), 0), 0u) << name;
    const std::string own = name.substr(AviTemporaryFolder().size());
    EXPECT_EQ(own.find_first_of("/\\"), std::string::npos) << own;
    // A leading dot is refused, which rules out names such as "..".
    EXPECT_NE(own.front(), '.');
    EXPECT_TRUE(FileExists(name));
  }
  // A size equal to the clip count shows that even the two identical stored names gave different
  // files.
  EXPECT_EQ(names.size(), clips.size());
}

TEST(AviClipRecord, LengthZeroCreatesNoFileAndLengthsBeyondTheStreamAreRefused) {
  const auto before = TemporaryFiles();
  TMemoryStream stream;
  TAVIImage clip;
  // Length 0 must read no file bytes. The 77 after it is still the next value in the stream, and
  // no temporary file appears.
  clip.LoadFromStream(Record(stream, "gone.avi", 0, Le32(77)));
  EXPECT_EQ(stream.ReadInt32(), 77);
  EXPECT_EQ(clip.VideoStream(), 0u);
  EXPECT_EQ(TemporaryFiles(), before);

  // A negative length and a length of 100 with only 10 bytes present are both refused with
  // EReadError.
  for (std::int32_t length : {-1, 100}) {
    TMemoryStream bad;
    EXPECT_THROW(clip.LoadFromStream(Record(bad, "x.avi", length, std::string(10, 'z'))), EReadError) << length;
  }
  TMemoryStream cut;
  // The name length byte claims 20 characters but only three follow, so the read fails.
  cut.WriteByte(20);
  cut.WriteBytes("abc");
  cut.SetPosition(0);
  EXPECT_THROW(clip.LoadFromStream(cut), EReadError);
}

TEST(AviClipRecord, AVanishedOrTooLargeFileIsStoredWithLengthZero) {
  TempDir dir;
  const std::string path = dir.File("vanish.avi");
  WriteClip(path, 1, 10);
  TAVIImage clip;
  ASSERT_TRUE(clip.OpenFile(path));
  clip.CloseFile();
  // The clip keeps its name after the file is gone, so saving must still write a record.
  DeleteFile(path);
  auto expectEmptyRecord = [&](TAVIImage& image) {
    TMemoryStream stream;
    image.SaveToStream(stream);
    // An empty record is the length byte, the name and a zero length: 1 + path size + 4 bytes.
    EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(1 + path.size() + 4));
    EXPECT_EQ(stream.Size(), image.StreamedSize());
    stream.SetPosition(1 + static_cast<std::int64_t>(path.size()));
    EXPECT_EQ(stream.ReadInt32(), 0);
  };
  expectEmptyRecord(clip);
  // A file beyond a 32-bit length is not embedded.
  WriteClip(path, 1, 10);
  TAVIImage big;
  ASSERT_TRUE(big.OpenFile(path));
  // 0x80000000 is 2^31, one more than the largest signed 32-bit value, so the length cannot be
  // stored.
  std::filesystem::resize_file(path, std::uintmax_t{0x80000000});  // sparse: nothing is written
  expectEmptyRecord(big);
}

TEST(AviClipRecord, NamesAreCutAndTheSizeStillMatchesAndNothingIsStoredWithoutAName) {
  TAVIImage none;
  TMemoryStream empty;
  // A clip that never opened a file writes nothing, and its StreamedSize agrees with that.
  none.SaveToStream(empty);
  EXPECT_EQ(empty.Size(), 0);
  EXPECT_EQ(none.StreamedSize(), 0);

  TempDir dir;
  const std::string folder = dir.File(std::string(120, 'd'));
  std::filesystem::create_directory(folder);
  const std::string deeper = folder + "/" + std::string(120, 'e');
  std::filesystem::create_directory(deeper);
  const std::string path = deeper + "/clip.avi";
  WriteClip(path, 1, 10);
  // Two 120-character folders make the path longer than one length byte can describe.
  ASSERT_GT(path.size(), 255u);
  TAVIImage clip;
  clip.OpenFile(path);
  TMemoryStream stream;
  clip.SaveToStream(stream);
  EXPECT_EQ(stream.Size(), clip.StreamedSize());
  // The stored name is cut to 255 bytes, the most its length byte can hold, and StreamedSize still
  // matches what was written.
  EXPECT_EQ(stream.Bytes()[0], 255);
}

TEST(AviClipSound, FilesWithAudioKeepASoundCopyUntilClosed) {
  TempDir dir;
  const std::string path = dir.WriteFile(
      "sound.avi", AviTestFile{.streams = {{.format = DibFormat(1, 1, 24)}, kSound},
                               .chunks = {{"00db", std::string(4, '\0')}, {"01wb", "sound"}}}
                       .Build());
  TAVIImage clip;
  ASSERT_TRUE(clip.OpenFile(path));
  // A file with a sound stream gets a byte-for-byte copy in the temporary folder when it is
  // opened.
  const std::string copy = clip.SoundCopyName();
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(copy.rfind(AviTemporaryFolder(), 0), 0u);
  EXPECT_NE(copy.find("(Zorvan_temporary).avi"), std::string::npos);
  EXPECT_EQ(TempDir::ReadFile(copy), TempDir::ReadFile(path));
  clip.CloseFile();
  EXPECT_FALSE(FileExists(copy));
  EXPECT_TRUE(clip.SoundCopyName().empty());

  TAVIImage quiet;
  // With the sound flag off, opening the same file makes no sound copy.
  quiet.SetSoundFlag(false);
  ASSERT_TRUE(quiet.OpenFile(path));
  EXPECT_TRUE(quiet.SoundCopyName().empty());
}
