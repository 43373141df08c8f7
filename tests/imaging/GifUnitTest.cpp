/*
 * Tests the GIF reader, writer and player in TGifFile and TGifSubImage by building files in
 * memory, saving them to byte vectors and loading those bytes back. Helpers in the anonymous
 * namespaces assemble raw GIF bytes and build files whose global tables follow a fixed colour
 * rule. Others add frames from pixel matrices or random data, and describe composed bitmaps as
 * letter strings. Sub-images are addressed from 1 to ImageCount. Most checks compare exact bytes
 * against the GIF89a layout, or pixels after a save and load round trip. Fixed random seeds make
 * every generated file the same on each run, so tests can compare saved bytes with each other.
 */
#include "imaging/GifUnit.h"

#include "imaging/utils.h"
#include "platform/Messages.h"
#include "platform/PictureFormats.h"
#include "platform/Streams.h"
#include "tests/imaging/PictureHelpers.h"
#include "tests/support/BmpTestFiles.h"
#include "tests/support/ErrorText.h"
#include "tests/support/GiflibFrames.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <tuple>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each int becomes one byte by conversion to std::uint8_t, so values above 255 keep only their low
// eight bits; callers split larger numbers into low and high bytes themselves, as GIF stores them
// little-endian.
Bytes Hex(std::initializer_list<int> values) { return Bytes(values.begin(), values.end()); }
// Copies the characters as bytes with no terminating zero, the way GIF signatures and comment text
// are stored.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Joins the parts in the order given, so expected files can be laid out block by block with each
// piece readable on its own.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Writes the whole file through SaveToStream into a memory stream and returns its bytes; any
// EGifException from the writer passes through to the caller.
Bytes Save(TGifFile& gif) {
  TMemoryStream stream;
  gif.SaveToStream(stream);
  return stream.Bytes();
}

// Reads the bytes into the file, reporting progress to the window; returns where reading stopped.
std::int64_t ReadInto(TGifFile& gif, const Bytes& bytes, HWND progress = 0) {
  // The position this stream holds after LoadFromStream tells the tests whether the reader stopped
  // at the trailer or ran to the end of the input.
  TReadOnlyMemoryStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // Set before loading so the progress messages of this load reach the given window; the default
  // passes a zero handle.
  gif.SetProgressWindow(progress);
  gif.LoadFromStream(stream);
  return stream.Position();
}

// If LoadFromStream throws, the exception leaves this function and the partly read file is
// destroyed with the unique_ptr, so tests that need the frames read before an error call ReadInto
// on a TGifFile of their own.
std::unique_ptr<TGifFile> Load(const Bytes& bytes) {
  auto gif = std::make_unique<TGifFile>();
  ReadInto(*gif, bytes);
  return gif;
}

// Hands the load to ErrorText<EGifException>, whose result the tests compare with the exact
// message the reader gives.
std::string LoadError(const Bytes& bytes) { return ErrorText<EGifException>([&] { Load(bytes); }); }

// A 1 x 1 screen of the given width with a two-colour global table, then the rest.
Bytes TinyFile(const Bytes& rest, int width = 1) {
  // GIF89a signature, then the screen descriptor: width as one low byte (so at most 255), height
  // 1, packed 0x80 for a global table whose size field 0 means two entries, background 0, aspect
  // 0, then the entries (0,0,0) and (1,1,1); rest must bring the image blocks and the trailer.
  return Cat({Text("GIF89a"), Hex({width, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 1, 1, 1}), rest});
}

// Advances one byte past each hit, so overlapping matches are all counted; tests use it to check
// that a block is written exactly once.
int Occurrences(const Bytes& haystack, const Bytes& needle) {
  int n = 0;
  for (auto at = haystack.begin(); (at = std::search(at, haystack.end(), needle.begin(), needle.end())) != haystack.end();
       ++at)
    ++n;
  return n;
}

// A file with a global table of the given count whose entry i is (i*3, i*5, i*7).
std::unique_ptr<TGifFile> NewFile(int colors, int screenWidth, int screenHeight) {
  auto gif = std::make_unique<TGifFile>();
  gif->GlobalTable() = TColorTable(colors);
  // Entry values wrap at 256, e.g. entry 52 has green 260 mod 256 = 4; for small tables entry 2 is
  // (6,10,14) and entry 3 is (9,15,21), values later tests expect back as transparent colours.
  for (int i = 0; i < colors; ++i)
    gif->GlobalTable().SetTriple(i, static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i * 5),
                                 static_cast<std::uint8_t>(i * 7));
  // Called once all triples are set so the table's colour values match them; PlaybackFile goes the
  // other way with SetColor followed by ColorsToTriples.
  gif->GlobalTable().TriplesToColors();
  gif->SetScreenWidth(screenWidth);
  gif->SetScreenHeight(screenHeight);
  return gif;
}

TGifSubImage& AddFrame(TGifFile& gif, int colors, int width, int height, const Bytes& pixels, int left = 0,
                       int top = 0) {
  // colors must be a power of two: the TGifSubImage constructor refuses other counts with an
  // EGifException, as the 3-colour check further down shows.
  auto image = std::make_unique<TGifSubImage>(colors, &gif);
  auto matrix = std::make_unique<TByteArray2D>(width, height);
  // An empty pixels leaves the matrix as constructed; otherwise memcpy copies pixels.size() bytes,
  // so callers pass exactly width * height indices in row order.
  if (!pixels.empty()) std::memcpy(matrix->Data(), pixels.data(), pixels.size());
  image->SetPixels(std::move(matrix));
  image->SetLeft(left);
  image->SetTop(top);
  gif.AddSubImage(std::move(image));
  // Sub-images are numbered from 1, so the frame just added is the one at ImageCount.
  return *gif.GetSubImage(gif.ImageCount());
}

Bytes PixelsOf(const TGifSubImage& image) {
  const TByteArray2D* m = image.Pixels();
  // Row-major copy of the frame's matrix; the frame must have pixels, since extension-only frames
  // return a null matrix.
  return Bytes(m->Data(), m->Data() + m->Size());
}

Bytes RandomPixels(std::mt19937& rng, std::size_t count, int colors) {
  Bytes pixels(count);
  // The longest stretch is picked once per call, from 1 to 6; each stretch then repeats one random
  // index 1 to run times, e.g. run 3 gives stretches of 1, 2 or 3 equal pixels, so LZW finds
  // repeats; every index stays below colors.
  const int run = 1 + static_cast<int>(rng() % 6);
  for (std::size_t i = 0; i < count;) {
    const auto c = static_cast<std::uint8_t>(rng() % static_cast<unsigned>(colors));
    for (int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(run)); k > 0 && i < count; --k) pixels[i++] = c;
  }
  return pixels;
}

// A file with most of what the format holds: a global table, a frame with
// delay, transparency and a loop block, a frame with a local table, an
// interlaced frame and a comment after the last image.
Bytes RichFile() {
  // Seed 21 is fixed so every call returns the same bytes, which lets tests compare a reloaded and
  // re-saved file with a fresh copy.
  std::mt19937 rng(21);
  auto gif = NewFile(16, 20, 12);
  // A full-screen 20 x 12 frame of 240 pixels; its delay, transparent index 3 and loop count 0
  // follow.
  auto& first = AddFrame(*gif, 16, 20, 12, RandomPixels(rng, 240, 16));
  first.SetDelay(25);
  first.SetTransparentIndex(3);
  first.SetLoopCount(0);
  auto& second = AddFrame(*gif, 8, 7, 5, RandomPixels(rng, 35, 8), 4, 3);
  // The second frame is 7 x 5 at (4,3) with an 8-entry local table whose entry i is (200 + i, 1,
  // 2).
  second.SetLocalTableFlag(true);
  for (int i = 0; i < 8; ++i) second.LocalTable().SetTriple(i, static_cast<std::uint8_t>(200 + i), 1, 2);
  second.SetDisposal(2);
  auto& third = AddFrame(*gif, 16, 9, 11, RandomPixels(rng, 99, 16), 1, 1);
  third.SetInterlaced(true);
  third.SetDisposal(3);
  // File-level comments are written after the last image and, on loading, become a fourth frame
  // that has extensions but no pixels.
  gif->SetComments({"made by a test", "second line"});
  return Save(*gif);
}

struct ProgressLog {
  std::vector<std::pair<WPARAM, LPARAM>> messages;
  // The handler captures this, so the log must stay where it was built while its window receives
  // messages; only WM_IMAGEPROGRESS messages are kept, as (WParam, LParam) pairs.
  TWindowHandle window{[this](TMessage& m) {
    if (m.Msg == WM_IMAGEPROGRESS) messages.emplace_back(m.WParam, m.LParam);
  }};
};

}  // namespace

// ---- Bytes written ----------------------------------------------------------------------------

TEST(GifWriterBytes, OnePixelTwoColourFileIsByteExact) {
  auto gif = NewFile(2, 1, 1);
  gif->GlobalTable().SetTriple(1, 255, 255, 255);
  // With minimum code size 2 the clear code is 4 and the end code 5, both 3 bits wide; clear,
  // pixel 1 and end packed low bits first give 4 | 1<<3 | 5<<6 = 332 = 0x14C, written as the bytes
  // 0x4C and 0x01.
  AddFrame(*gif, 2, 1, 1, Hex({1}));
  // Expected layout: header, 1 x 1 screen with a two-entry table of black then white, image
  // descriptor 0x2C for a 1 x 1 image at (0,0) with packed 0, minimum code size 2, one 2-byte
  // sub-block, the 0 terminator and the trailer 0x3B.
  EXPECT_EQ(Save(*gif), Cat({Text("GIF89a"), Hex({1, 0, 1, 0, 0x80, 0, 0}), Hex({0, 0, 0, 255, 255, 255}),
                             Hex({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0}), Hex({2}), Hex({2, 0x4C, 1}), Hex({0}),
                             Hex({0x3B})}));
}

TEST(GifWriterBytes, LoopAndGraphicControlBlocks) {
  auto gif = NewFile(2, 1, 1);
  auto& frame = AddFrame(*gif, 2, 1, 1, Hex({0}));
  // Application extension introducer 0x21 0xFF and its 11-byte identifier; the loop sub-block
  // after it is 3 bytes long: 1, then the count low byte first, then the 0 terminator.
  const Bytes netscape = Cat({Hex({0x21, 0xFF, 0x0B}), Text("NETSCAPE2.0")});
  frame.SetLoopCount(0);
  EXPECT_EQ(Occurrences(Save(*gif), Cat({netscape, Hex({3, 1, 0, 0, 0})})), 1);
  frame.SetLoopCount(300);  // replaces the block
  frame.SetDelay(10);       // a new graphic control: disposal 2
  Bytes bytes = Save(*gif);
  EXPECT_EQ(Occurrences(bytes, netscape), 1);
  // 300 = 0x012C, so the count bytes are 0x2C, 1; the identifier still appears once, so the second
  // SetLoopCount changed the block instead of adding another.
  EXPECT_EQ(Occurrences(bytes, Cat({netscape, Hex({3, 1, 0x2C, 1, 0})})), 1);
  // Graphic control 0x21 0xF9 with 4 data bytes: packed 8 is disposal 2 in bits 2 to 4 (2 << 2),
  // delay 10 low byte first, transparent index 0, then the terminator.
  EXPECT_EQ(Occurrences(bytes, Hex({0x21, 0xF9, 4, 8, 10, 0, 0, 0})), 1);
  frame.SetDisposal(1);
  // Disposal 1 gives packed 1 << 2 = 4 while the delay stays 10.
  EXPECT_EQ(Occurrences(Save(*gif), Hex({0x21, 0xF9, 4, 4, 10, 0, 0, 0})), 1);
}

TEST(GifWriterBytes, ScreenPackedByteCarriesResolutionAndTableSize) {
  auto gif = NewFile(256, 3, 4);
  AddFrame(*gif, 256, 1, 1, Hex({0}));
  const Bytes bytes = Save(*gif);
  // Byte 10 is the screen's packed field: 0x80 for the global table, 0x70 for colour resolution 7,
  // 0x07 for size field 7, a table of 2^(7+1) = 256 entries.
  EXPECT_EQ(bytes[10], 0xF7);
  // In order: signature and screen 13, table 256 * 3, image descriptor 10, code size 1, length
  // byte plus data 5, terminator 1, trailer 1; 27 bits of codes round up to the 4 data bytes.
  EXPECT_EQ(bytes.size(), 13u + 768u + 10u + 1u + 5u + 1u + 1u);  // three 9-bit codes in 4 bytes
  gif->GlobalTable().SetCount(3);
  // A global count of 3 is not a power of two, so writing stops with this message.
  EXPECT_EQ(ErrorText<EGifException>([&] { Save(*gif); }), "unexpected number of colors");
  // The minimum code size is log2 of the colour count: 16 colours give 4.
  EXPECT_EQ(TGifSubImage(16, gif.get()).LzwMinCodeSize(), 4);
  EXPECT_EQ(ErrorText<EGifException>([&] { TGifSubImage bad(3, gif.get()); }),
            "Number of colors (3) wrong; must be a power of 2");
}

TEST(GifWriterBytes, LongCommentLinesAreCutAndEmptyLinesLeftOut) {
  auto gif = NewFile(2, 1, 1);
  AddFrame(*gif, 2, 1, 1, Hex({0}));
  // A 300-character line, an empty line and a short line; a sub-block holds at most 255 bytes, so
  // the long line is cut and the empty line writes nothing.
  gif->SetComments({std::string(300, 'x'), "", "ok"});
  const Bytes bytes = Save(*gif);
  // The expected tail: comment introducer 0x21 0xFE, a 255-byte sub-block of x, a 2-byte sub-block
  // holding ok, the 0 terminator and the trailer 0x3B; each line is a sub-block of its own.
  const Bytes tail = Cat({Hex({0x21, 0xFE, 255}), Bytes(255, 'x'), Hex({2}), Text("ok"), Hex({0, 0x3B})});
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
  auto back = Load(bytes);
  ASSERT_EQ(back->ImageCount(), 2);
  // The file comment comes back as a second, pixel-less frame holding the lines as written, the
  // cut line included.
  EXPECT_EQ(*back->GetSubImage(2)->GetComments(), (std::vector<std::string>{std::string(255, 'x'), "ok"}));
}

TEST(GifWriterBytes, CancelledWriteStillEndsWithTheTrailer) {
  auto gif = NewFile(4, 2, 2);
  // Ten 2 x 2 frames; frame i starts with index i % 4, so the third frame written (i = 2) can be
  // told apart from the rest.
  for (int i = 0; i < 10; ++i) AddFrame(*gif, 4, 2, 2, Hex({i % 4, 1, 2, 3}));
  std::vector<std::pair<WPARAM, LPARAM>> messages;
  TWindowHandle canceller([&](TMessage& m) {
    messages.emplace_back(m.WParam, m.LParam);
    // CancelFlag is a global; setting it during the message for frame 2 stops the writer after
    // that frame.
    if (m.WParam == 2) CancelFlag = 1;
  });
  gif->SetProgressWindow(canceller.Handle());
  CancelFlag = 0;
  const Bytes bytes = Save(*gif);
  // Reset again so the global is left clear for the tests that save or load after this one.
  CancelFlag = 0;
  // Each message carries the frame index in WParam and 9 in LParam for these ten frames; none
  // comes after frame 2.
  EXPECT_EQ(messages, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 9}, {1, 9}, {2, 9}}));
  EXPECT_EQ(bytes.back(), 0x3B);
  auto back = Load(bytes);
  // Frames 0 to 2 were written in full and the trailer still closes the file, so it loads with
  // three frames.
  ASSERT_EQ(back->ImageCount(), 3);
  EXPECT_EQ(PixelsOf(*back->GetSubImage(3)), Hex({2, 1, 2, 3}));
}

// ---- Reading ----------------------------------------------------------------------------------------

TEST(GifReaderErrors, UpperCaseVersionsReadAndOthersAreRefused) {
  // A 1 x 1 image with code size 2 and the one-pixel data 0x4C 0x01 worked out in the first writer
  // test, then the trailer.
  Bytes bytes = TinyFile(Hex({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0, 0x3B}));
  // Byte 5 is the last letter of the version: 89A in upper case is still read.
  bytes[5] = 'A';
  EXPECT_EQ(Load(bytes)->ImageCount(), 1);
  bytes[4] = '7';
  bytes[5] = 'a';
  EXPECT_EQ(Load(bytes)->Version(), "87a");
  bytes[4] = '0';
  // Version 80a matches neither known version and is refused with this message.
  EXPECT_EQ(LoadError(bytes), "Gif Version must be 87a or 89a");
  EXPECT_THROW(Load(Text("GIF")), EGifException);
  // 0xF8 after the extension introducer is no label the reader knows; the message gives it in hex
  // after a $ sign.
  EXPECT_EQ(LoadError(TinyFile(Hex({0x21, 0xF8, 0}))), "Unrecognized extension block.\r\nCode = $F8");
}

TEST(GifReaderBlocks, FramesKeepTheirAttributesAndATrailingCommentBecomesAnExtensionOnlyFrame) {
  const Bytes bytes = RichFile();
  auto gif = Load(bytes);
  // Three image frames and the comment frame that follows them.
  ASSERT_EQ(gif->ImageCount(), 4);
  // GetSubImage is 1-based and returns null outside 1 to ImageCount.
  EXPECT_TRUE(gif->GetSubImage(0) == nullptr && gif->GetSubImage(5) == nullptr);
  const TGifSubImage* last = gif->GetSubImage(4);
  EXPECT_EQ(last->Pixels(), nullptr);
  EXPECT_EQ(*last->GetComments(), (std::vector<std::string>{"made by a test", "second line"}));
  EXPECT_EQ(Save(*gif), bytes);  // the comment block still stands before the trailer
  const TGifSubImage& first = *gif->GetSubImage(1);
  EXPECT_EQ(std::tuple(first.GetDelay(), first.Transparent(), first.TransparentIndex()), std::tuple(25, true, 3));
  // Index 3 of the global table is (3*3, 3*5, 3*7) by NewFile's rule.
  EXPECT_EQ(first.GetTransparentColor(), RGB(9, 15, 21));
  const TGifSubImage& second = *gif->GetSubImage(2);
  // Local entry 5 was set to (200 + 5, 1, 2) in RichFile.
  EXPECT_EQ(std::tuple(second.HasLocalTable(), second.LocalTable().Count(), second.LocalTable().ColorOf(5)),
            std::tuple(true, 8, RGB(205, 1, 2)));
  EXPECT_EQ(std::tuple(second.Disposal(), second.Left(), second.Top()), std::tuple(2, 4, 3));
  EXPECT_EQ(std::pair(gif->GetSubImage(3)->Interlaced(), gif->GetSubImage(3)->Disposal()), std::pair(true, 3));
  // Both values match the first frame, 20 x 12, the largest of the three images.
  EXPECT_EQ(std::pair(gif->LargestWidth(), gif->LargestHeight()), std::pair(20, 12));
}

TEST(GifReaderBlocks, ReadingStopsAtTheTrailerAndReportsProgress) {
  const Bytes file = RichFile();
  ProgressLog log;
  TGifFile gif;
  // A second header after the trailer must not be read: the stream stops exactly at the end of
  // RichFile's bytes.
  EXPECT_EQ(ReadInto(gif, Cat({file, Text("GIF89a and anything else")}), log.window.Handle()),
            static_cast<std::int64_t>(file.size()));
  EXPECT_EQ(gif.ImageCount(), 4);
  // BytesRead agrees with the stream position.
  EXPECT_EQ(gif.BytesRead(), static_cast<std::int64_t>(file.size()));
  // Progress follows the position against the stream size, then ends with 1 of 1.
  ASSERT_GE(log.messages.size(), 2u);
  EXPECT_EQ(log.messages.back(), (std::pair<WPARAM, LPARAM>{1, 1}));
  // Every message but the last has LParam equal to the stream size, the file plus the 24 extra
  // characters, not the file's own length.
  for (std::size_t i = 0; i + 1 < log.messages.size(); ++i)
    EXPECT_EQ(log.messages[i].second, static_cast<LPARAM>(file.size() + 24));
}

TEST(GifReaderBlocks, AFormatErrorKeepsEarlierFramesAndStillReportsTheEnd) {
  Bytes bytes = RichFile();
  // Drop the trailer and append an extension with the unknown label 7, then a trailer the reader
  // never reaches.
  bytes.pop_back();
  bytes.insert(bytes.end(), {0x21, 0x07, 0x3B});
  ProgressLog log;
  TGifFile gif;
  EXPECT_THROW(ReadInto(gif, bytes, log.window.Handle()), EGifException);
  // The three image frames read before the error are kept; the comment block just before the bad
  // label does not become a fourth frame.
  EXPECT_EQ(gif.ImageCount(), 3);
  EXPECT_EQ(log.messages.back(), (std::pair<WPARAM, LPARAM>{1, 1}));
  // Reading stopped right after the label byte, one byte before the final 0x3B.
  EXPECT_EQ(gif.BytesRead(), static_cast<std::int64_t>(bytes.size()) - 1);
}

TEST(GifReaderBlocks, ZeroSizeImageKeepsItsCodedData) {
  // A 0 x 5 image: width bytes 0, 0, height 5, then code size 2 and a 3-byte sub-block for no
  // pixels at all.
  const Bytes bytes = TinyFile(Hex({0x2C, 0, 0, 0, 0, 0, 0, 5, 0, 0, 2, 3, 0x11, 0x22, 0x33, 0, 0x3B}));
  auto gif = Load(bytes);
  ASSERT_EQ(gif->ImageCount(), 1);
  EXPECT_EQ(gif->GetSubImage(1)->Pixels()->Size(), 0);
  // The coded bytes are kept as read and written back unchanged, so the whole file round-trips
  // byte for byte.
  EXPECT_EQ(Save(*gif), bytes);
}

TEST(GifReaderBlocks, EmptyDataAndBlocksCutByTheEndOfTheFile) {
  // An image whose data is only the terminator decodes to zeros, and the next image is read.
  auto gif = Load(TinyFile(Hex({0x2C, 0, 0, 0, 0, 3, 0, 1, 0, 0, 2, 0,                 //
                                0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0, 0x3B}), 3));
  // The first image, 3 x 1 on a screen 3 wide, has code size 2 and only the 0 terminator; the
  // second is the one-pixel image of the earlier tests.
  ASSERT_EQ(gif->ImageCount(), 2);
  EXPECT_EQ(PixelsOf(*gif->GetSubImage(1)), Hex({0, 0, 0}));
  // No data bytes were stored for the first image.
  EXPECT_EQ(gif->GetSubImage(1)->LzwData().Count(), 0);
  EXPECT_EQ(PixelsOf(*gif->GetSubImage(2)), Hex({1}));
  // A length past the end of the file keeps the bytes that are there, in a block of their own.
  const Bytes cut = TinyFile(Hex({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 1, 0x4C, 200, 0x01, 0x02}));
  gif = std::make_unique<TGifFile>();
  // Code size 2, a 1-byte block 0x4C, then a length of 200 with only 2 bytes left; the whole input
  // is consumed and no exception is raised.
  EXPECT_EQ(ReadInto(*gif, cut), static_cast<std::int64_t>(cut.size()));
  ASSERT_EQ(gif->ImageCount(), 1);
  const TByteBuffer& data = gif->GetSubImage(1)->LzwData();
  EXPECT_EQ(data.Bytes(), Hex({0x4C, 0x01, 0x02}));
  // The two bytes after the length 200 form a second sub-block of length 2 rather than one of 200.
  EXPECT_EQ(std::tuple(data.SubBlockCount(), data.SubBlockLength(0), data.SubBlockLength(1)), std::tuple(2, 1, 2));
  // 0x4C alone already carries clear and pixel 1 (its low 6 bits are the codes 4 and 1), so the
  // pixel still decodes to 1.
  EXPECT_EQ(PixelsOf(*gif->GetSubImage(1)), Hex({1}));
}

TEST(GifReaderBlocks, DataOfManyBlocksIsReadWholeAndCutAnywhere) {
  // Noise codes to a few hundred kilobytes: thousands of blocks, read in pieces.
  std::mt19937 rng(5);
  // 500 x 400 random indices over 256 colours give LZW little to gain, so the coded data spans
  // thousands of 255-byte sub-blocks.
  auto gif = NewFile(256, 500, 400);
  Bytes noise(500 * 400);
  for (auto& p : noise) p = static_cast<std::uint8_t>(rng());
  AddFrame(*gif, 256, 500, 400, noise);
  // A small frame after the large one shows that reading carries on correctly after that much
  // data.
  AddFrame(*gif, 256, 2, 1, Hex({7, 9}));
  const Bytes bytes = Save(*gif);
  auto back = Load(bytes);
  ASSERT_EQ(back->ImageCount(), 2);
  EXPECT_EQ(PixelsOf(*back->GetSubImage(1)), noise);
  EXPECT_EQ(PixelsOf(*back->GetSubImage(2)), Hex({7, 9}));
  // Re-saving the loaded file reproduces the bytes exactly.
  EXPECT_EQ(Save(*back), bytes);
  // Cut inside blocks, on block boundaries and around the pieces the reader takes.
  const std::size_t dataStart = 13 + 768 + 10 + 1;
  // dataStart = 13 + 768 + 10 + 1 = 792 is the offset of the first sub-block length byte, after
  // signature and screen, the 256-entry table, the image descriptor and the code size.
  for (std::size_t length : {dataStart, dataStart + 1, dataStart + 256, dataStart + 257, dataStart + 65535,
                             dataStart + 65536, dataStart + 65537, dataStart + 65536 + 300,
                             bytes.size() - 20 /* all but the terminator */}) {
    const Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    gif = std::make_unique<TGifFile>();
    EXPECT_EQ(ReadInto(*gif, part), static_cast<std::int64_t>(length));
    // Cut anywhere, the first frame is still kept and the second one is never reached.
    ASSERT_EQ(gif->ImageCount(), 1) << length;
    const TByteBuffer& data = gif->GetSubImage(1)->LzwData();
    // Blocks of 255 bytes after their length byte, the last one cut.
    const auto k = static_cast<std::int64_t>(length - dataStart);
    // Each full sub-block takes 256 input bytes, a length byte and 255 data bytes; a cut block
    // keeps k % 256 - 1 bytes after its length byte. For k = 300: 255 + 43 = 298; for k = 256 or
    // 257: 255; for k = 0 or 1: 0.
    EXPECT_EQ(data.Count(), 255 * (k / 256) + std::max<std::int64_t>(k % 256 - 1, 0)) << length;
    const Bytes pixels = PixelsOf(*gif->GetSubImage(1));
    const auto end = std::mismatch(pixels.begin(), pixels.end(), noise.begin()).first;
    // Each code is at most 12 bits and gives at least one pixel, so count bytes yield at least
    // count * 8 / 12 codes; 2 allows for the clear code and a partly read last code. Pixels after
    // the first mismatch must all be zero.
    EXPECT_GE(end - pixels.begin(), static_cast<std::ptrdiff_t>(data.Count()) * 8 / 12 - 2) << length;
    EXPECT_TRUE(std::all_of(end, pixels.end(), [](std::uint8_t p) { return p == 0; })) << length;
  }
}

// ---- Round trips ------------------------------------------------------------------------------------

TEST(GifRoundTrips, RandomFramesOfManySizesAndColourCounts) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 60; ++round) {
    // 2 << (0..7) gives table sizes from 2 to 256, always a power of two as the frames require.
    const int globalColors = 2 << (rng() % 8);
    auto gif = NewFile(globalColors, 100, 100);
    const int frames = 1 + static_cast<int>(rng() % 4);
    std::vector<Bytes> expected;
    for (int f = 0; f < frames; ++f) {
      // Every tenth round uses frames up to 400 x 300, so larger images with many sub-blocks are
      // covered too.
      const int width = 1 + static_cast<int>(rng() % (round % 10 == 0 ? 400 : 70));
      const int height = 1 + static_cast<int>(rng() % (round % 10 == 0 ? 300 : 70));
      const bool local = rng() % 3 == 0;
      // A local table gets its own power-of-two count; its entries are never set, so the colour
      // check below only compares the frame before and after saving.
      const int colors = local ? 2 << (rng() % 8) : globalColors;
      const Bytes pixels = RandomPixels(rng, static_cast<std::size_t>(width) * height, colors);
      auto& frame = AddFrame(*gif, colors, width, height, pixels, static_cast<int>(rng() % 30),
                             static_cast<int>(rng() % 30));
      frame.SetLocalTableFlag(local);
      frame.SetInterlaced(rng() % 4 == 0);
      if (rng() % 2) frame.SetDelay(static_cast<int>(rng() % 500));
      expected.push_back(pixels);
    }
    const Bytes bytes = Save(*gif);
    auto back = Load(bytes);
    ASSERT_EQ(back->ImageCount(), frames) << round;
    for (int f = 0; f < frames; ++f) {
      const TGifSubImage& a = *gif->GetSubImage(f + 1);
      const TGifSubImage& b = *back->GetSubImage(f + 1);
      ASSERT_EQ(PixelsOf(b), expected[static_cast<std::size_t>(f)]) << round << "/" << f;
      // Left, interlacing and delay must survive the round trip; Top is not compared.
      EXPECT_EQ(std::tuple(b.Left(), b.Interlaced(), b.GetDelay()), std::tuple(a.Left(), a.Interlaced(), a.GetDelay()));
      // The active tables must agree at entry 1 before and after the round trip.
      EXPECT_EQ(b.ActiveTable().ColorOf(1), a.ActiveTable().ColorOf(1));
    }
    // Saving the loaded file gives the same bytes again, so nothing read is lost or added.
    EXPECT_EQ(Save(*back), bytes) << round;
  }
}

TEST(GifRoundTrips, InterlacedFramesOfOneToTenRowsAreStoredInPassOrder) {
  // Row y holds the pixels y and 16 + y, both below 32, so each decoded row names the row it came
  // from.
  auto rowOf = [](int y) { return Hex({y, 16 + y}); };  // two pixels naming their row
  for (int height = 1; height <= 10; ++height) {
    auto gif = NewFile(32, 2, height);
    Bytes pixels, passOrder;
    for (int y = 0; y < height; ++y) pixels = Cat({pixels, rowOf(y)});
    // GIF's four interlace passes for 10 rows give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9;
    // passOrder lays the rows out in the order InterlacedRowOrder gives.
    for (int y : InterlacedRowOrder(height)) passOrder = Cat({passOrder, rowOf(y)});
    AddFrame(*gif, 32, 2, height, pixels).SetInterlaced(true);
    auto back = Load(Save(*gif));
    ASSERT_EQ(back->ImageCount(), 1);
    EXPECT_TRUE(back->GetSubImage(1)->Interlaced());
    EXPECT_EQ(PixelsOf(*back->GetSubImage(1)), pixels) << height;
    const TByteBuffer& data = gif->GetSubImage(1)->LzwData();
    Bytes stored(pixels.size());
    // The data of the frame that was saved, decoded outside the reader with code size 5 for 32
    // colours, holds the rows in pass order, while the loaded pixels are back in row order.
    LzwDecode(data.Bytes().data(), data.Count(), 5, stored.data(), 2 * height);
    EXPECT_EQ(stored, passOrder) << height;
  }
}

// ---- Hostile files ------------------------------------------------------------------------------------

TEST(GifHostileFiles, TruncatedAnywhereEndsQuietlyWithTheFramesBeforeTheCut) {
  const Bytes full = RichFile();
  auto reference = Load(full);
  // Every prefix of RichFile is loaded, from no bytes up to all but the trailer.
  for (std::size_t length = 0; length < full.size(); ++length) {
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
    std::unique_ptr<TGifFile> gif;
    try {
      gif = Load(cut);
    } catch (const EGifException& e) {
      // Only a prefix shorter than the 6-byte signature and version may throw; any longer cut
      // loads whatever frames it reaches.
      ASSERT_LT(length, 6u) << e.Message();
      continue;
    }
    // A cut file never has more frames than the whole one, and each frame with pixels keeps the
    // full frame's width and pixel buffer size; files of at least 13 bytes, signature plus screen
    // descriptor, must also save without throwing.
    ASSERT_LE(gif->ImageCount(), reference->ImageCount()) << length;
    for (int i = 1; i <= gif->ImageCount(); ++i) {
      const TGifSubImage& image = *gif->GetSubImage(i);
      if (image.Pixels() == nullptr) continue;
      ASSERT_EQ(image.Width(), reference->GetSubImage(i)->Width());
      ASSERT_EQ(image.Pixels()->Size(), reference->GetSubImage(i)->Pixels()->Size());
    }
    // Whatever was read can be written again.
    if (length >= 13) Save(*gif);
  }
}

TEST(GifHostileFiles, RandomlyDamagedFilesFailOnlyWithClearExceptions) {
  const Bytes full = RichFile();
  std::mt19937 rng(77);
  // 1500 damaged copies of the same file, each checked on its own.
  for (int round = 0; round < 1500; ++round) {
    Bytes bytes = full;
    const int damage = 1 + static_cast<int>(rng() % 6);
    // 1 to 6 bytes are overwritten anywhere after the 6-byte signature and version, so the damage
    // lands in the blocks past the header.
    for (int k = 0; k < damage; ++k) bytes[6 + rng() % (bytes.size() - 6)] = static_cast<std::uint8_t>(rng());
    // Only EGifException and ENotEnoughMemory may escape loading or drawing; any other exception
    // fails the test.
    try {
      auto gif = Load(bytes);
      for (int i = 1; i <= gif->ImageCount(); ++i) {
        TGifSubImage& image = *gif->GetSubImage(i);
        if (image.Pixels() == nullptr) continue;
        // The product is taken in 64 bits, since 65535 * 65535 does not fit a 32-bit int.
        ASSERT_EQ(image.Pixels()->Size(), std::int64_t{image.Width()} * image.Height());
      }
      TBitmap target;
      // Five draws, one more than RichFile's four frames, so playback also wraps around.
      for (int i = 0; i < 5; ++i) gif->DrawNextFrame(target);
    } catch (const EGifException&) {
    } catch (const ENotEnoughMemory&) {
    }
  }
}

TEST(GifHostileFiles, FramesFarOffTheScreenDoNotMakeHugeCompositions) {
  auto gif = NewFile(4, 1, 1);
  // A 1 x 1 frame at (60000,60000) on a 1 x 1 screen; composing out to the frame's far corner
  // would need a very large bitmap.
  AddFrame(*gif, 4, 1, 1, Hex({0}), 60000, 60000);
  auto back = Load(Save(*gif));
  TBitmap target;
  // Drawing throws ENotEnoughMemory instead of building that bitmap.
  EXPECT_THROW(back->DrawNextFrame(target), ENotEnoughMemory);
}

TEST(GifHostileFiles, BadCodeSizesAndCodesAreRefused) {
  // Code sizes 0, 1, 10, 12 and 255 are all refused with the same message.
  for (int size : {0, 1, 10, 12, 255})
    EXPECT_EQ(LoadError(TinyFile(Hex({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, size, 2, 0x4C, 1, 0, 0x3B}))), "Bad code Size")
        << size;
  // Clear, 1, then 7 while the next free code is 6 (3-bit codes 4, 1, 7, 5).
  const int packed = 4 | (1 << 3) | (7 << 6) | (5 << 9);
  // Packed low bits first, 4 | 1<<3 | 7<<6 | 5<<9 = 3020 = 0x0BCC, the bytes 0xCC and 0x0B. After
  // clear, codes 4 and 5 are taken and 6 is the next free code, so 7 points past it.
  EXPECT_EQ(LoadError(TinyFile(Hex({0x2C, 0, 0, 0, 0, 4, 0, 1, 0, 0, 2, 2, packed & 0xFF, packed >> 8, 0, 0x3B}), 4)),
            "Bad code");
}

TEST(GifHostileFiles, HugeDimensionsAreRefusedBeforeAllocating) {
  // 65535 x 65535 pixels are 4294836225 bytes, refused by the byte array before any data is read
  // for them.
  EXPECT_EQ(ErrorText<ENotEnoughMemory>(
                [] { Load(TinyFile(Hex({0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x4C, 1, 0, 0x3B}))); }),
            "error in TBigByteArray.create: Not enough contiguous memory available\r\n"
            " requested memory block: 4294836225 bytes");
  // A few bytes cannot stand for a large image: 65535 x 1024 pixels without data are refused,
  Bytes wide = {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x04, 0, 2, 0};
  // Each image claims 65535 x 1024 pixels but brings only code size 2 and a 0 terminator.
  EXPECT_THROW(Load(TinyFile(Cat({wide, wide, Hex({0x3B})}))), ENotEnoughMemory);
  // while a short image of a few megapixels keeps zeros for what is missing.
  const auto shortImage = Load(TinyFile(Hex({0x2C, 0, 0, 0, 0, 0x00, 0x08, 0x00, 0x08, 0, 2, 2, 0x4C, 1, 0, 0x3B})));
  // 2048 x 2048, written as 0x00, 0x08, from data for one pixel: the image keeps its full size and
  // the rest is zero.
  ASSERT_EQ(shortImage->ImageCount(), 1);
  EXPECT_EQ(PixelsOf(*shortImage->GetSubImage(1)).size(), 2048u * 2048u);
}

TEST(GifHostileFiles, InterlacedDataCutShortFillsTheRowsItReaches) {
  std::mt19937 rng(9);
  auto gif = NewFile(256, 16, 16);
  // 256 random indices for a 16 x 16 interlaced frame with 256 colours, so codes start at 9 bits.
  const Bytes pixels = RandomPixels(rng, 256, 256);
  AddFrame(*gif, 256, 16, 16, pixels).SetInterlaced(true);
  Bytes bytes = Save(*gif);
  // Keeps header, table, descriptor, code size, the first length byte and 60 data bytes.
  bytes.resize(13 + 768 + 10 + 1 + 1 + 60);
  auto back = Load(bytes);
  ASSERT_EQ(back->ImageCount(), 1);
  // In pass order: the pixels sent, then zeros from where the data ends.
  const Bytes got = PixelsOf(*back->GetSubImage(1));
  Bytes gotInPasses, sentInPasses;
  // Both pictures are rearranged into pass order, so the decoded part forms one unbroken prefix.
  for (int row : InterlacedRowOrder(16)) {
    gotInPasses.insert(gotInPasses.end(), got.begin() + row * 16, got.begin() + row * 16 + 16);
    sentInPasses.insert(sentInPasses.end(), pixels.begin() + row * 16, pixels.begin() + row * 16 + 16);
  }
  const auto end = std::mismatch(gotInPasses.begin(), gotInPasses.end(), sentInPasses.begin()).first;
  // More than the first row of 16 pixels and fewer than 240 pixels decode from 60 bytes; the rest
  // stays zero.
  EXPECT_GT(end - gotInPasses.begin(), 16);
  EXPECT_LT(end - gotInPasses.begin(), 240);
  EXPECT_TRUE(std::all_of(end, gotInPasses.end(), [](std::uint8_t p) { return p == 0; }));
}

// ---- Frame attributes --------------------------------------------------------------------------------

TEST(GifFrameAttributes, TransparencyByIndexOrNearestColourSetsTheControlBlock) {
  auto gif = NewFile(4, 1, 1);
  auto& frame = AddFrame(*gif, 4, 1, 1, Hex({0}));
  frame.SetTransparent(0);  // a new graphic control: disposal 2
  // Packed 8 has bit 0 clear, so there is no transparent colour yet.
  EXPECT_EQ(std::pair(frame.Extensions()[0]->Packed(), frame.GetTransparentColor()), std::pair(std::uint8_t{8}, kNoTransparentColor));
  frame.SetTransparentIndex(2);
  // SetTransparentIndex sets bit 0, giving packed 9; the colour is global entry 2, (6,10,14).
  EXPECT_EQ(std::pair(frame.Extensions()[0]->Packed(), frame.GetTransparentColor()), std::pair(std::uint8_t{9}, RGB(6, 10, 14)));
  frame.SetTransparent(0);
  // Global entries are (0,0,0), (3,5,7), (6,10,14) and (9,15,21); (8,11,13) is closest to entry 2,
  // off by (2,1,-1), against (1,4,8) for entry 3.
  frame.SetTransparentColor(RGB(8, 11, 13));  // the nearest entry of the global table
  EXPECT_EQ(std::pair(frame.TransparentIndex(), frame.Transparent()), std::pair(2, true));
  auto& other = AddFrame(*gif, 4, 1, 1, Hex({0}));
  other.SetTransparentColor(RGB(3, 5, 7));
  // An exact match picks entry 1; the control's fixed bytes are block size 4, packed 9, delay 0,
  // 0, index 1 and the terminator.
  EXPECT_EQ(other.Extensions()[0]->Fixed(), Hex({4, 9, 0, 0, 1, 0}));
  // The colour of the index comes from the local table when there is one.
  other.SetLocalTableFlag(true);
  other.LocalTable().SetTriple(1, 200, 100, 50);
  EXPECT_EQ(other.GetTransparentColor(), RGB(200, 100, 50));
}

TEST(GifFrameAttributes, NewCommentsAndExtensionListsReplaceTheOldOnes) {
  auto gif = NewFile(4, 1, 1);
  auto& frame = AddFrame(*gif, 4, 1, 1, Hex({0}));
  // An empty list adds no comment extension.
  frame.SetComments({});
  EXPECT_TRUE(frame.Extensions().empty());
  frame.SetComments({"a"});
  // Setting comments again replaces the earlier comment extension instead of adding a second one.
  frame.SetComments({"b", "c"});
  ASSERT_EQ(frame.Extensions().size(), 1u);
  EXPECT_EQ(*frame.GetComments(), (std::vector<std::string>{"b", "c"}));
  gif->SetComments({});  // no lines: no comment frame
  // Two file-level calls still leave a single comment frame after the image.
  gif->SetComments({"file"});
  gif->SetComments({"again"});
  ASSERT_EQ(gif->ImageCount(), 2);
  EXPECT_EQ(*gif->GetSubImage(2)->GetComments(), (std::vector<std::string>{"again"}));
  // Disposal and transparency come from the last graphic control of a new list.
  TExtensionList list;
  // Packed 4 << 2 = 16 is disposal 4 without transparency; (3 << 2) | 1 = 13 is disposal 3 with
  // bit 0 set.
  for (int packed : {4 << 2, (3 << 2) | 1}) {
    list.push_back(std::make_unique<TExtension>(ekGraphicControl));
    list.back()->SetPacked(static_cast<std::uint8_t>(packed));
  }
  frame.SetExtensions(std::move(list));
  EXPECT_EQ(std::pair(frame.Disposal(), frame.Transparent()), std::pair(3, true));
  frame.SetExtensions({});
  // With no graphic control left, disposal and transparency fall back to 0 and false.
  EXPECT_EQ(std::pair(frame.Disposal(), frame.Transparent()), std::pair(0, false));
}

// ---- Bitmaps ------------------------------------------------------------------------------------------

TEST(GifFrameBitmaps, BmpOfThreeByTwoFrame) {
  auto gif = NewFile(8, 3, 2);
  auto& frame = AddFrame(*gif, 8, 3, 2, Hex({1, 2, 3, 4, 5, 6}));
  TMemoryStream stream;
  // Junk written first; the comparison below covers the whole stream, so SaveAsBMP replaces it and
  // leaves the position at 0.
  stream.WriteBuffer("junk", 4);
  frame.SaveAsBMP(stream);
  EXPECT_EQ(stream.Position(), 0);
  // 8 bits with the table's 8 colours among 256 entries; 143 pixels per metre; the bottom row first.
  std::string table;
  // The palette holds the 8 global colours as quads, then zeros up to 256 entries of 4 bytes, 1024
  // bytes in all.
  for (int i = 0; i < 8; ++i) table += Quads({gif->GlobalTable().ColorOf(i)});
  table.resize(1024, '\0');
  // Rows are padded to 4 bytes, 3 pixels plus one 0, with the bottom row (4,5,6) before the top
  // row (1,2,3).
  EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()),
            (BmpTestFile{.width = 3, .bits = 8, .xRes = 143, .yRes = 143, .table = table, .pixels = {4, 5, 6, 0, 1, 2, 3, 0}}
                 .Build()));
  // A frame without pixels writes nothing.
  TGifSubImage holder(gif.get());
  // A frame built with only its parent has no pixels.
  TMemoryStream empty;
  holder.SaveAsBMP(empty);
  EXPECT_EQ(empty.Size(), 0);
  EXPECT_EQ(holder.GetBitmap(), nullptr);
}

namespace {

// An 8-bit bitmap with the given palette and indices.
std::unique_ptr<TBitmap> Bitmap8(const std::vector<TColor>& colors, int width, int height, const Bytes& indices) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf8bit);
  std::vector<TPaletteEntry> entries;
  for (TColor c : colors) entries.push_back(PaletteEntryOf(c));
  bitmap->SetPalette(TPalette(entries));
  bitmap->SetSize(width, height);
  // Copies width bytes into each scan line; indices must hold width * height bytes in row order.
  for (int y = 0; y < height; ++y)
    std::memcpy(bitmap->ScanLine(y), indices.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
  return bitmap;
}

}  // namespace

TEST(GifFramesFromBitmaps, FirstTableBecomesGlobalAndLaterFramesShareIt) {
  TGifFile gif;
  // The first graphic sets the global table, the frame's pixels and the screen size.
  gif.AddGraphic(*Bitmap8({clRed, clLime, clBlue}, 3, 2, Hex({0, 1, 2, 2, 1, 0})));
  ASSERT_EQ(gif.ImageCount(), 1);
  EXPECT_EQ(gif.GlobalTable().Count(), 4);  // three colours and one more, rounded
  // Two bits give the 4 entries.
  EXPECT_EQ(gif.GlobalColorBits(), 2);
  EXPECT_EQ(std::pair(gif.GlobalTable().ColorOf(0), gif.GlobalTable().ColorOf(2)), std::pair(clRed, clBlue));
  EXPECT_EQ(PixelsOf(*gif.GetSubImage(1)), Hex({0, 1, 2, 2, 1, 0}));
  EXPECT_EQ(std::pair(gif.ScreenWidth(), gif.ScreenHeight()), std::pair(3, 2));

  // A 4 x 1 bitmap using only blue and red, colours the global table already holds.
  gif.AddGraphic(*Bitmap8({clBlue, clRed}, 4, 1, Hex({0, 1, 1, 0})));
  ASSERT_EQ(gif.ImageCount(), 2);
  EXPECT_FALSE(gif.GetSubImage(2)->HasLocalTable());
  // The screen widens to the widest graphic, 4.
  EXPECT_EQ(gif.ScreenWidth(), 4);
  // Pixels are mapped into the global table: blue becomes 2 and red 0, so the indices 0, 1, 1, 0
  // are written as 2, 0, 0, 2.
  EXPECT_EQ(PixelsOf(*Load(Save(gif))->GetSubImage(2)), Hex({2, 0, 0, 2}));
  // True-colour graphics are converted first.
  TBitmap graphic;
  // A 2 x 1 picture, red then blue, built by MakePattern; the frame's bitmap afterwards is 8-bit.
  MakePattern(graphic, 2, 1, [](int x, int) { return x == 0 ? clRed : clBlue; });
  gif.AddGraphic(graphic);
  const TBitmap* third = gif.GetSubImage(3)->GetBitmap();
  EXPECT_EQ(std::tuple(third->PixelFormat(), third->Pixel(0, 0), third->Pixel(1, 0)), std::tuple(pf8bit, clRed, clBlue));
}

TEST(GifFramesFromBitmaps, IndicesNeverReachPastTheSharedTable) {
  TGifFile gif;
  gif.AddGraphic(*Bitmap8({clRed, clWhite}, 2, 1, Hex({0, 1})));
  // Two colours rounded up to a 4-entry table.
  ASSERT_EQ(gif.GlobalTable().Count(), 4);
  // 256 palette entries, mostly black, and colours the shared table lacks.
  std::vector<TColor> palette(256, clBlack);
  palette[10] = RGB(250, 10, 10);
  palette[11] = RGB(240, 240, 250);
  // Index 10 is close to red, 11 close to white, and 12 and 200 are black.
  gif.AddGraphic(*Bitmap8(palette, 4, 1, Hex({10, 11, 12, 200})));
  std::vector<TColor> colours;
  for (std::uint8_t index : PixelsOf(*gif.GetSubImage(2))) {
    // Each written index must be a valid entry of the 4-entry global table.
    ASSERT_LT(index, gif.GlobalTable().Count());
    colours.push_back(gif.GlobalTable().ColorOf(index));
  }
  EXPECT_EQ(colours, (std::vector<TColor>{clRed, clWhite, clBlack, clBlack}));
}

TEST(GifFramesFromBitmaps, APaletteInAnotherOrderShowsEachPixelInItsOwnColour) {
  const std::vector<TColor> shared = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia, clNavy, clOlive};
  // The second frame's palette turns the first `moved` entries round (each
  // index becomes the next one's entry): a few moved indices, and more.
  for (const int moved : {2, 3, 4, 6, 8}) {
    SCOPED_TRACE("moved " + std::to_string(moved));
    TGifFile gif;
    gif.AddGraphic(*Bitmap8(shared, 8, 1, Hex({0, 1, 2, 3, 4, 5, 6, 7})));
    std::vector<TColor> turned = shared;
    // Left rotation of the first moved entries: for moved 3, turned begins lime, blue, red, and
    // the entries from yellow on stay where they were.
    std::rotate(turned.begin(), turned.begin() + 1, turned.begin() + moved);
    constexpr int kWidth = 37, kHeight = 3;  // two stretches of sixteen and a few more
    Bytes indices;
    // (i * 7 + row) % 8 reaches all eight indices and shifts the pattern by one on each new row.
    for (int i = 0; i < kWidth * kHeight; ++i) indices.push_back(static_cast<std::uint8_t>((i * 7 + i / kWidth) % 8));
    gif.AddGraphic(*Bitmap8(turned, kWidth, kHeight, indices));
    const Bytes written = PixelsOf(*gif.GetSubImage(2));
    ASSERT_EQ(written.size(), indices.size());
    // Each written index must show, through the global table, the colour the bitmap showed there.
    for (std::size_t i = 0; i < indices.size(); ++i)
      ASSERT_EQ(gif.GlobalTable().ColorOf(written[i]), turned[indices[i]]) << "pixel " << i;
    // giflib, a reader we did not write, shows the file's second frame alike.
    const GiflibAnimation file = DecodeWithGiflib(Save(gif));
    ASSERT_EQ(file.frames.size(), 2u);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const TColor wanted = turned[indices[static_cast<std::size_t>(y * kWidth + x)]];
        const std::uint32_t shown = file.frames[1].PixelAt(file.width, x, y);
        // Compared as alpha 0xFF with red, green and blue in the lower three bytes, a fully opaque
        // pixel of the wanted colour.
        ASSERT_EQ(shown, 0xFF000000u | (GetRValue(wanted) << 16) | (GetGValue(wanted) << 8) | GetBValue(wanted))
            << x << "," << y;
      }
  }
}

TEST(GifFramesFromBitmaps, DifferentPalettesGiveEachFrameItsOwnTable) {
  TGifFile gif;
  // Each later graphic gets its own local table instead of being mapped into the global one.
  gif.SetDifferentPalettes(true);
  gif.AddGraphic(*Bitmap8({clRed, clLime, clBlue}, 3, 1, Hex({2, 2, 0})));
  gif.AddGraphic(*Bitmap8({clYellow, clAqua}, 2, 2, Hex({1, 0, 0, 1})));
  ASSERT_EQ(gif.ImageCount(), 2);
  // Colours in the order the pixels show them.
  EXPECT_EQ(std::pair(gif.GlobalTable().ColorOf(0), gif.GlobalTable().ColorOf(1)), std::pair(clBlue, clRed));
  EXPECT_EQ(PixelsOf(*gif.GetSubImage(1)), Hex({0, 0, 1}));
  const TGifSubImage& second = *gif.GetSubImage(2);
  ASSERT_TRUE(second.HasLocalTable());
  // Two colours in a local table of 4 entries.
  EXPECT_EQ(second.LocalTable().Count(), 4);
  EXPECT_EQ(std::pair(second.LocalTable().ColorOf(0), second.LocalTable().ColorOf(1)), std::pair(clAqua, clYellow));
  // Index 1 (aqua) shows first, then index 0 (yellow), so aqua becomes 0 and yellow 1.
  EXPECT_EQ(PixelsOf(second), Hex({0, 1, 1, 0}));
  // The local table survives saving: pixel (1,0) of the reloaded second frame is yellow.
  EXPECT_EQ(Load(Save(gif))->GetSubImage(2)->GetBitmap()->Pixel(1, 0), clYellow);
}

// ---- Playback -------------------------------------------------------------------------------------------

namespace {

// A 4 x 4 screen; global table: 0 red, 1 green, 2 blue, 3 green again.
// A file whose screen no image fits in: frames are composed at the images' extent.
std::unique_ptr<TGifFile> PlaybackFile() {
  // A 1 x 1 screen, smaller than the test frames, with a 4-entry table.
  auto gif = NewFile(4, 1, 1);
  for (int i = 0; i < 4; ++i) gif->GlobalTable().SetColor(i, i == 0 ? clRed : i == 2 ? clBlue : clLime);
  // Colours were set as TColor values, so the triples written to the file are derived from them
  // here.
  gif->GlobalTable().ColorsToTriples();
  return gif;
}

// The picture as letters, rows separated by '/': R red, G green, B blue, W white, ? anything else.
std::string Picture(const TBitmap& b) {
  std::string s;
  for (int y = 0; y < b.Height(); ++y) {
    if (y > 0) s += '/';
    for (int x = 0; x < b.Width(); ++x) {
      const TColor c = b.Pixel(x, y);
      // Only exact matches get a letter, so any colour a draw changes slightly shows as ?.
      s += c == clRed ? 'R' : c == clLime ? 'G' : c == clBlue ? 'B' : c == clWhite ? 'W' : '?';
    }
  }
  return s;
}

}  // namespace

TEST(GifPlayback, FileWithoutImagesDrawsNothing) {
  TGifFile gif;
  TBitmap target;
  target.SetSize(2, 2);
  // With no images, both calls leave the target untouched at 2 x 2.
  gif.DrawNextFrame(target);
  gif.GetFrameBitmap(1, target);
  EXPECT_EQ(target.Width(), 2);
  // No loop has happened.
  EXPECT_FALSE(gif.TakeLooped());
}

TEST(GifPlayback, FramesAreComposedOnTheLogicalScreenUnlessItIsTooLargeToCompose) {
  // Only the 3 x 2 screen holds the 2 x 1 frame; 1 x 1 is smaller than the image, 65535 x 65535
  // too large and 2 x 0 empty, so those compose at the image's own 2 x 1 extent.
  for (const auto& [screen, expected] : {std::pair{TSize{3, 2}, "RR?/???"}, std::pair{TSize{1, 1}, "RR"},
                                         std::pair{TSize{65535, 65535}, "RR"}, std::pair{TSize{2, 0}, "RR"}}) {
    auto gif = PlaybackFile();
    gif->SetScreenWidth(screen.cx);
    gif->SetScreenHeight(screen.cy);
    AddFrame(*gif, 4, 2, 1, Hex({0, 0}));
    TBitmap target;
    // A colour is returned only when some pixel of the composition is reached by no image.
    const std::optional<TColor> hole = gif->GetFrameBitmapWithHoles(1, target);
    // Holes are where no image reaches, in a colour no image shows.
    std::string picture = Picture(target);
    // The hole colour may be white, so W reads as a hole whenever there is one.
    if (hole) std::replace(picture.begin(), picture.end(), 'W', '?');
    EXPECT_EQ(picture, expected) << screen.cx << " x " << screen.cy;
    EXPECT_EQ(hole.has_value(), screen.cx == 3) << screen.cx << " x " << screen.cy;
  }
}

TEST(GifPlayback, TransparencyComesFromTheIndexNotTheColour) {
  auto gif = PlaybackFile();
  AddFrame(*gif, 4, 2, 1, Hex({0, 0}));
  // Indices 1 and 3 show the same green, but only index 3 is transparent.
  AddFrame(*gif, 4, 2, 1, Hex({1, 3})).SetTransparentIndex(3);  // 1 and 3 are both green
  TBitmap target;
  gif->GetFrameBitmap(2, target);
  // The first pixel shows the second frame's green; the second lets the first frame's red through.
  EXPECT_EQ(Picture(target), "GR");
}

TEST(GifPlayback, FirstFrameFillsWithItsTransparentColourOrWhite) {
  auto gif = PlaybackFile();
  AddFrame(*gif, 4, 1, 1, Hex({0}));
  // The second frame at (2,1) makes the composition 3 x 2 on a 1 x 1 screen.
  AddFrame(*gif, 4, 1, 1, Hex({1}), 2, 1);
  TBitmap target;
  gif->DrawNextFrame(target);
  EXPECT_EQ(Picture(target), "RWW/WWW");  // covers left + width of the second frame
  gif->GetSubImage(1)->SetTransparentIndex(2);
  // Rewinds so the next draw is frame 1 again, now with transparent index 2 (blue).
  gif->SetFrameCounter(1);
  gif->DrawNextFrame(target);
  // The background is now the first frame's transparent colour, blue, instead of white.
  EXPECT_EQ(Picture(target), "RBB/BBB");
}

TEST(GifPlayback, DisposalTwoClearsAndThreeRestoresWhatWasUnderTheFrame) {
  auto gif = PlaybackFile();
  AddFrame(*gif, 4, 4, 4, Bytes(16, 0));
  // Green 2 x 2 at (1,1), cleared after it has been shown.
  AddFrame(*gif, 4, 2, 2, Bytes(4, 1), 1, 1).SetDisposal(2);
  AddFrame(*gif, 4, 1, 1, Hex({2}));
  TBitmap target;
  gif->GetFrameBitmap(2, target);
  // Frame 2 as shown: green over red.
  EXPECT_EQ(Picture(target), "RRRR/RGGR/RGGR/RRRR");
  gif->GetFrameBitmap(3, target);
  // Before frame 3 draws, frame 2's area is cleared to white, the background when there is no
  // transparent index.
  EXPECT_EQ(Picture(target), "BRRR/RWWR/RWWR/RRRR");

  gif = PlaybackFile();
  AddFrame(*gif, 4, 4, 4, Bytes(16, 0));
  AddFrame(*gif, 4, 4, 1, Bytes(4, 2), 0, 2);                 // a blue row, kept
  AddFrame(*gif, 4, 2, 2, Bytes(4, 1), 1, 1).SetDisposal(3);  // green, then taken away
  AddFrame(*gif, 4, 1, 1, Hex({2}));
  gif->GetFrameBitmap(3, target);
  // Frame 3 covers part of the blue row.
  EXPECT_EQ(Picture(target), "RRRR/RGGR/BGGB/RRRR");
  gif->GetFrameBitmap(4, target);
  // Disposal 3 puts back the red and blue that lay under the green area; frame 4 then adds blue at
  // (0,0).
  EXPECT_EQ(Picture(target), "BRRR/RRRR/BBBB/RRRR");
}

// Files of another encoder (tests/data/gif/make.sh says what they hold).
TEST(GifPlayback, EmptiedAreasAreHolesAndHolesGetAColourNoVisiblePixelHas) {
  const TColor magenta = RGB(255, 0, 255), grey = RGB(128, 128, 128);
  TGifFile disposed;
  disposed.LoadFromFile(TestDataPath("gif/dispose-opaque.gif"));
  TBitmap target;
  // The opaque red block is removed to the background: the first image's
  // transparent colour, the canvas colour, whatever the block was.
  disposed.GetFrameBitmap(3, target);
  // Plain GetFrameBitmap paints the emptied area in the background colour, magenta here.
  EXPECT_EQ(target.Pixel(7, 4), magenta);
  // With holes, magenta is returned as the hole colour, as no visible pixel uses it.
  EXPECT_EQ(disposed.GetFrameBitmapWithHoles(3, target), std::optional<TColor>(magenta));
  EXPECT_EQ(std::tuple(target.Pixel(7, 4), target.Pixel(2, 2), target.Pixel(1, 6)),
            std::tuple(magenta, clBlue, clLime));

  TGifFile reused;
  reused.LoadFromFile(TestDataPath("gif/reused-key.gif"));
  const std::optional<TColor> key = reused.GetFrameBitmapWithHoles(2, target);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(*key, RGB(129, 128, 128)) << "the nearest colour above grey that no pixel shows";
  EXPECT_EQ(std::tuple(target.Pixel(0, 0), target.Pixel(6, 3), target.Pixel(4, 0)), std::tuple(*key, grey, clBlue));

  TGifFile opaque;
  opaque.LoadFromFile(TestDataPath("gif/delays.gif"));
  EXPECT_EQ(opaque.GetFrameBitmapWithHoles(4, target), std::nullopt);
  EXPECT_EQ(target.Pixel(5, 3), clYellow);
}

TEST(GifPlayback, FramesComeInOrderAndWrapWithTheLoopedFlagAndFrameBitmapsAreTheFrameAskedFor) {
  auto gif = PlaybackFile();
  // Three 1 x 1 frames showing red, green and blue.
  for (int i = 0; i < 3; ++i) AddFrame(*gif, 4, 1, 1, Hex({i}));
  TBitmap target;
  for (int call = 0; call < 4; ++call) {
    gif->DrawNextFrame(target);
    // The fourth call wraps around to frame 1.
    EXPECT_EQ(Picture(target), std::string(1, "RGBR"[call])) << call;
    // Composed frames are 24-bit bitmaps without transparency.
    EXPECT_EQ(std::tuple(gif->LastComposedFrame(), target.PixelFormat(), target.Transparent()),
              std::tuple(call % 3 + 1, pf24bit, false));
    // TakeLooped is true only after the call that wrapped.
    EXPECT_EQ(gif->TakeLooped(), call == 3);
  }
  // Frames may be asked for in any order and more than once.
  for (auto [frame, expected] : {std::pair{2, "G"}, {2, "G"}, {3, "B"}, {1, "R"}}) {
    gif->GetFrameBitmap(frame, target);
    EXPECT_EQ(Picture(target), expected) << frame;
  }
  // The GetFrameBitmap calls do not leave the playback counter at the frame last asked for, 1.
  EXPECT_EQ(gif->FrameCounter(), 2);
  EXPECT_EQ(gif->GetBitmap()->Pixel(0, 0), clRed);
  EXPECT_FALSE(gif->TakeLooped());
}

// ---- Picture format and files ---------------------------------------------------------------------------

TEST(GifPlayback, ImagesOfZeroWidthOrHeightDoNotWidenTheComposition) {
  auto gif = PlaybackFile();
  AddFrame(*gif, 4, 2, 2, Hex({0, 1, 2, 0}));
  AddFrame(*gif, 4, 0, 774, Bytes{}, 65535, 0);  // zero width, far right
  AddFrame(*gif, 4, 3000, 0, Bytes{}, 0, 60000);  // zero height, far down
  AddFrame(*gif, 4, 1, 1, Hex({2}), 1, 1).SetDisposal(2);
  auto back = Load(Save(*gif));
  ASSERT_EQ(back->ImageCount(), 4);
  // A left of 65535 and a height of 774 with zero width survive the round trip.
  ASSERT_EQ(back->GetSubImage(2)->Left(), 65535);
  ASSERT_EQ(back->GetSubImage(2)->Height(), 774);
  TBitmap target;
  for (int frame = 1; frame <= 4; ++frame) {
    back->DrawNextFrame(target);
    // The images of zero width or height add nothing to the 2 x 2 composition in any frame.
    EXPECT_EQ(target.Width(), 2) << frame;
    EXPECT_EQ(target.Height(), 2) << frame;
  }
  // After frame 4 the blue pixel at (1,1) is still shown; its disposal 2 takes effect only before
  // the next frame.
  EXPECT_EQ(Picture(target), "RG/BB");
  back->GetFrameBitmap(2, target);
  EXPECT_EQ(Picture(target), "RG/BR");  // the empty images draw nothing
}

TEST(GifFiles, RegisteredAsPictureFormatAndSavedAndLoadedThroughFiles) {
  // Looked up with an upper-case extension.
  const TPictureFormat* format = FindFileFormat(".GIF");
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->Description, "GIF-Format");
  TempDir dir;
  auto gif = PlaybackFile();
  AddFrame(*gif, 4, 2, 1, Hex({2, 1}));
  gif->SaveToFile(dir.File("a.gif"));
  TBitmap bitmap;
  // LoadPictureFile picks the GIF format from the name and gives the composed picture, blue then
  // green for indices 2, 1.
  ASSERT_TRUE(LoadPictureFile(dir.File("a.gif"), bitmap));
  EXPECT_EQ(Picture(bitmap), "BG");
  // An unknown extension loads nothing.
  EXPECT_FALSE(LoadPictureFile(dir.File("a.xyz"), bitmap));
  TGifBitmap gifBitmap;
  // 19 bytes starting with BM, not a GIF signature.
  TReadOnlyMemoryStream other("BM not a gif at all", 19);
  EXPECT_THROW(gifBitmap.LoadFromStream(other), EGifException);
  TGifFile back;
  back.LoadFromFile(dir.File("a.gif"));
  // Loading from the file and saving again gives the same bytes as saving the original.
  EXPECT_EQ(Save(back), Save(*gif));
  // A directory that does not exist makes the file write throw EStreamError.
  EXPECT_THROW(gif->SaveToFile(dir.File("missing/b.gif")), EStreamError);
}
