/*
 * Checks that CreateGifFile turns a list of indexed frames and assembly options into GIF89a bytes.
 * The fixture builds the frames and hands them, with its options, to CreateGifFile. The tests then
 * either split the bytes into blocks with GifBlocks or read them back with ReadGif and inspect
 * each sub-image. They cover block order (loop and comment blocks), per-image attributes clamped
 * to their 16-bit words, the choice of transparent index, local colour tables, and refusals for
 * empty or true-colour input. Frames and options live in the fixture, so a test that builds
 * several times must reset the frames itself.
 */
#include "dialogs/core/GifAssembly.h"

#include "imaging/utils.h"
#include "tests/dialogs/core/ExportTestSupport.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class GifAssembly : public testing::Test {
 protected:
  // CancelFlag is global, so it is zeroed before and after each test; no test then sees a value
  // left by another.
  GifAssembly() { CancelFlag = 0; }
  ~GifAssembly() override { CancelFlag = 0; }

  // Each frame is 8 x 6 with the same four-colour palette and marks one pixel, at column i of row
  // 1, with entry 1, so every frame differs from the others.
  void AddFrames(int count) {
    for (int i = 0; i < count; ++i)
      frames.push_back(IndexedItem(8, 6, {clWhite, clRed, clBlue, clBlack}, {{Point(i, 1), 1}}));
  }
  // A null result is recorded as a failure, but empty bytes are returned so the calling test can
  // still finish its other checks.
  std::vector<std::uint8_t> Build() {
    std::unique_ptr<TGifFile> gif = CreateGifFile(frames, options, nullptr);
    EXPECT_NE(gif, nullptr);
    return gif ? GifBytes(*gif) : std::vector<std::uint8_t>{};
  }

  TSetOfBitmaps frames;
  TGifAssemblyOptions options;
};

}  // namespace

// ---- Structure -----------------------------------------------------------------------------------------

TEST_F(GifAssembly, TheLoopBlockComesFirstOnImageOneOnlyWhenSeveralImagesLoop) {
  // One case per combination of image count and loop count; loopData is compared byte for byte
  // with the loop block's three data bytes.
  struct Case {
    int images, loopCount;
    const char* loopData;  // nullptr: no loop block
  };
  for (const Case& c : {Case{3, 3, "\x01\x03\x00"}, Case{2, -1, "\x01\x00\x00"}, Case{2, 1000, "\x01\xE8\x03"},
                        Case{1, -1, nullptr}, Case{2, 0, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.images) + " images, loop count " + std::to_string(c.loopCount));
    // The fixture's frame list is shared across the cases of this loop, so it is cleared before
    // each case adds its own images.
    frames.clear();
    AddFrames(c.images);
    options.LoopCount = c.loopCount;
    std::string header;
    const auto blocks = GifBlocks(Build(), &header);
    EXPECT_EQ(header, "GIF89a");
    int loopBlocks = 0;
    // Loop blocks are counted rather than looked up, so a second loop block anywhere also fails
    // the case.
    for (const auto& b : blocks) loopBlocks += b.type == '!' && b.label == 0xFF;
    EXPECT_EQ(loopBlocks, c.loopData ? 1 : 0);
    if (c.loopData == nullptr) continue;
    // The loop block is expected first, followed by image one's graphic control block and image
    // descriptor.
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].fixed, "NETSCAPE2.0");
    EXPECT_EQ(blocks[0].data, std::string(c.loopData, 3));
    // Before image 1's graphic control block and image.
    EXPECT_EQ(blocks[1].label, 0xF9);
    EXPECT_EQ(blocks[2].type, ',');
  }
}

TEST_F(GifAssembly, CommentLinesAreTheLastBlockBeforeTheTrailerKeptWholeOverSubBlocks) {
  AddFrames(2);
  // With no comment lines set, no comment extension may appear in the output.
  for (const auto& b : GifBlocks(Build())) EXPECT_FALSE(b.type == '!' && b.label == 0xFE);
  // 600 characters exceed the 255-byte GIF sub-block limit. With the CR LF that follows each line,
  // 602 bytes split into 255 + 255 + 92, which is why GifCommentBlocks gives three sub-blocks.
  const std::string line(600, 'x');
  options.CommentLines = {line, "end"};
  const auto blocks = GifBlocks(Build());
  ASSERT_GE(blocks.size(), 2u);
  // The comment block is the one just before the trailer, which is the last block.
  const GifBlock& comment = blocks[blocks.size() - 2];
  EXPECT_EQ(comment.type, '!');
  EXPECT_EQ(comment.label, 0xFE);
  // Every line, including the last, is followed by CR LF, and the data is reassembled whole across
  // its sub-blocks.
  EXPECT_EQ(comment.data, line + "\r\nend\r\n");
  EXPECT_EQ(blocks.back().type, ';');
  EXPECT_EQ(GifCommentBlocks({line}).size(), 3u);
}

// ---- Image attributes ------------------------------------------------------------------------------------

TEST_F(GifAssembly, DelayPositionDisposalAndInterlacingReachEachImageWithinTheirWords) {
  // Frame 0 keeps its defaults, so its delay of 10 and its non-interlaced, non-transparent state
  // show the default values.
  AddFrames(3);
  frames[1]->Delay = 37;
  frames[1]->Left = 5;
  frames[1]->Top = 300;
  frames[1]->Disposal = 2;
  // Only frame 1 grows taller; the screen width still equals the common frame width of 8.
  frames[1]->Bitmap->SetSize(8, 12);
  frames[1]->SetInterlaced(1);
  // Out-of-range values are clamped to a 16-bit word: -4 becomes 0, and 70000 becomes 65535 for
  // both Top and Delay.
  frames[2]->Left = -4;
  frames[2]->Top = 70000;
  frames[2]->Delay = 70000;
  auto gif = ReadGif(Build());
  const auto images = GifImages(*gif);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(gif->ScreenWidth(), 8);
  EXPECT_EQ(images[0]->GetDelay(), 10);
  EXPECT_FALSE(images[0]->Interlaced());
  EXPECT_FALSE(images[0]->Transparent());
  EXPECT_EQ(images[1]->GetDelay(), 37);
  EXPECT_EQ(images[1]->Left(), 5);
  EXPECT_EQ(images[1]->Top(), 300);
  EXPECT_EQ(images[1]->Disposal(), 2);
  EXPECT_TRUE(images[1]->Interlaced());
  EXPECT_EQ(images[2]->Left(), 0);
  EXPECT_EQ(images[2]->Top(), 65535);
  EXPECT_EQ(images[2]->GetDelay(), 65535);
}

TEST_F(GifAssembly, TheTransparentIndexIsTheHighestEntryOfTheColour) {
  // Entries 1 and 3 are both red; the frame's red pixels use the highest.
  frames.push_back(IndexedItem(4, 2, {clWhite, clRed, clBlue, clRed}, {{Point(0, 0), 3}, {Point(1, 0), 1}}));
  // The key colour red appears at entries 1 and 3. The written index must be 3, and both red
  // pixels are rewritten to it, as the Data checks show.
  frames[0]->Transparent = 1;
  frames[0]->Bitmap->SetTransparentColor(clRed);
  // A colour missing from the table takes the nearest entry.
  frames.push_back(IndexedItem(4, 2, {clWhite, clBlue}));
  frames[1]->Transparent = 1;
  // RGB(0, 0, 250) is not in the second frame's table, so the nearest entry, blue, becomes its
  // transparent colour.
  frames[1]->Bitmap->SetTransparentColor(RGB(0, 0, 250));
  auto gif = ReadGif(Build());
  TGifSubImage& image = *GifImages(*gif)[0];
  EXPECT_TRUE(image.Transparent());
  EXPECT_EQ(image.TransparentIndex(), 3);
  EXPECT_EQ(image.Pixels()->Data()[0], 3);
  EXPECT_EQ(image.Pixels()->Data()[1], 3);
  EXPECT_EQ(image.GetTransparentColor(), clRed);
  EXPECT_EQ(GifImages(*gif)[1]->GetTransparentColor(), clBlue);
}

TEST_F(GifAssembly, ATransparentBlackUsesTheIndexItsPixelsHaveInThePaddedTable) {
  // Three colours: the written table is padded with black, and black pixels
  // take the highest black entry (3), not the frame palette's entry 1.
  frames.push_back(IndexedItem(4, 2, {clWhite, clBlack, clRed}, {{Point(0, 0), 1}, {Point(1, 1), 2}}));
  // The three-entry palette is written padded to four entries, and the pad is black. Black pixels
  // are moved to entry 3 and the transparent index follows them, while the non-black pixel at (1,
  // 0) must not share index 3.
  frames[0]->Transparent = 1;
  frames[0]->Bitmap->SetTransparentColor(clBlack);
  auto gif = ReadGif(Build());
  TGifSubImage& image = *GifImages(*gif)[0];
  EXPECT_EQ(image.TransparentIndex(), 3);
  EXPECT_EQ(image.Pixels()->Data()[0], 3);
  EXPECT_NE(image.Pixels()->Data()[1], 3);
  EXPECT_EQ(image.GetTransparentColor(), clBlack);
}

TEST_F(GifAssembly, AnImageWithoutPixelsOfItsKeyTakesAnEntryNoPixelCarries) {
  // The key (0, 250, 0) has no pixel and no entry in the written tables;
  // the nearest entry (lime) would make the lime pixels transparent.
  for (int k = 0; k < 2; ++k) {
    // Each of the two frames has a key colour that no pixel uses and that lies close to lime.
    // Per-frame adaptive palettes then leave no entry for the key, and taking the nearest entry
    // would hide the lime pixel.
    frames.push_back(IndexedItem(4, 2, {clWhite, clLime, RGB(0, 250, 0)}, {{Point(k, 1), 1}}));
    frames.back()->Transparent = 1;
    frames.back()->Bitmap->SetTransparentColor(RGB(0, 250, 0));
  }
  options.Palette = TPaletteChoice(pkAdaptivePerFrame, 256);
  auto gif = ReadGif(Build());
  for (TGifSubImage* image : GifImages(*gif)) {
    const TByteArray2D& pixels = *image->Pixels();
    // No pixel may carry the transparent index, yet the stored transparent colour still reads back
    // as the key.
    EXPECT_EQ(std::count(pixels.Data(), pixels.Data() + pixels.Size(), image->TransparentIndex()), 0);
    EXPECT_EQ(image->GetTransparentColor(), RGB(0, 250, 0));
  }
}

TEST_F(GifAssembly, LocalColourTablesGiveEachImageItsOwn) {
  frames.push_back(IndexedItem(4, 4, {clWhite, clRed}, {{Point(0, 0), 1}}));
  frames.push_back(IndexedItem(4, 4, {clBlack, clLime}, {{Point(1, 1), 1}}));
  // Adaptive per-frame palettes make every image carry its own local colour table instead of a
  // global one.
  options.Palette = TPaletteChoice(pkAdaptivePerFrame, 256);
  auto gif = ReadGif(Build());
  const auto images = GifImages(*gif);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_TRUE(images[0]->HasLocalTable());
  EXPECT_TRUE(images[1]->HasLocalTable());
  // Pixel data is row-major with width 4, so index 5 is (1, 1): the lime pixel of frame 1.
  EXPECT_EQ(images[1]->LocalTable().ColorOf(images[1]->Pixels()->Data()[5]), clLime);
}

// ---- Refusals --------------------------------------------------------------------------------

TEST_F(GifAssembly, AnEmptyListGivesNothingSilentlyAndATrueColourFrameIsRefusedWithANote) {
  // The scripted UI service captures message boxes, so the test can count the notes shown.
  ScriptedUiServices ui;
  // An empty frame list yields null without any message.
  EXPECT_EQ(CreateGifFile(frames, options, nullptr), nullptr);
  EXPECT_TRUE(ui.messages.empty());
  AddFrames(1);
  // A solid true-colour frame next to an indexed one makes the whole list refused, with exactly
  // one informational note.
  frames.push_back(SolidItem(8, 6, clRed));
  EXPECT_EQ(CreateGifFile(frames, options, nullptr), nullptr);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "All images must be converted to 256 colors before saving as GIF.");
  EXPECT_EQ(ui.messages[0].caption, "Information");
  EXPECT_EQ(ui.messages[0].flags, static_cast<unsigned>(MB_ICONINFORMATION));
}
