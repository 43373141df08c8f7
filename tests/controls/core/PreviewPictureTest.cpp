/*
 * Tests LoadPreviewPicture, which picks a reader by the file's extension and fills a bitmap, a
 * frame count and a colour code. It also tests the helpers that turn those results into label text
 * (PreviewDescription, ColorCountText) and place a picture in a box (PreviewPictureRect). Load
 * seeds the count and code before each call, so a test can see what the loader wrote and what it
 * kept. Project files are built with TAnimatedScene::SaveToStream, and the huge-scene test also
 * changes the global SaveVersion.
 */
#include "controls/core/PreviewPicture.h"

#include "platform/Graphics.h"
#include "scene/SceneGlobals.h"
#include "tests/controls/core/PreviewTestFiles.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

using namespace preview_files;

namespace {

// Holds one call's results: handled is the loader's return value, and frames and code are its
// in-out arguments.
struct Preview {
  bool handled = false;
  std::int32_t frames = -1;
  std::uint8_t code = 0;
  TBitmap picture;
};

// The preview of a file, starting from a frame count and code that the call must replace.
void Load(const std::string& file, Preview& preview, std::uint8_t codeBefore = 0) {
  // Seeding -1 shows whether the loader wrote the count; code starts at codeBefore so a test can
  // see whether it was kept.
  preview.frames = -1;
  preview.code = codeBefore;
  preview.handled = LoadPreviewPicture(file, preview.picture, preview.frames, preview.code);
}

// A picture that a preview must leave untouched.
void MarkPicture(TBitmap& picture) { Solid(picture, 7, 5, clFuchsia); }
// Checks the size and one pixel to detect whether the picture was replaced.
bool IsMarked(const TBitmap& picture) {
  return picture.Width() == 7 && picture.Height() == 5 && picture.Pixel(3, 2) == clFuchsia;
}

class PreviewPictureTest : public testing::Test {
 protected:
  // Resets the format versions that the huge-scene test changes, so later tests write the newest
  // format.
  ~PreviewPictureTest() override {
    SaveVersion = kNewestFormatVersion;
    ReadVersion = kNewestFormatVersion;
  }
  ScriptedUiServices ui;
  TempDir temp;
  Preview preview;
};

}  // namespace

// ---- Pictures ------------------------------------------------------------------------------------------

TEST_F(PreviewPictureTest, ATwelveImageGifGivesTwelveFramesAndCodeThree) {
  // GIF colour code 3 is described as "256".
  Load(Gif(temp, "anim.gif", 12, 320, 200), preview);
  EXPECT_TRUE(preview.handled);
  EXPECT_EQ(preview.frames, 12);
  EXPECT_EQ(preview.code, 3);
  EXPECT_EQ(preview.picture.Width(), 320);
  EXPECT_EQ(preview.picture.Height(), 200);
  // A black pixel comes from the first image after composing.
  EXPECT_EQ(preview.picture.Pixel(10, 10), RGB(0, 0, 0)) << "the first image, composed";
  EXPECT_EQ(PreviewDescription(preview.picture.Width(), preview.picture.Height(), preview.frames, preview.code),
            " (320x200),12 fr.,256 col.");
}

TEST_F(PreviewPictureTest, BitmapsNameTheBitCountTheirHeaderStores) {
  // The seeded code 3 must be replaced. A still picture sets the frame count to 0, and a 24-bit
  // header gives code 6.
  Load(Bmp24(temp, "true.BMP", 30, 20, clBlue), preview, 3);
  EXPECT_TRUE(preview.handled);
  EXPECT_EQ(preview.frames, 0);
  EXPECT_EQ(preview.code, 6);
  EXPECT_EQ(preview.picture.Pixel(0, 0), clBlue);
  EXPECT_EQ(ColorCountText(preview.code), "16 mil.");

  // The code follows the header's 16 bits and gives 5, while the bitmap is 24-bit.
  Load(Bmp16(temp, "high.bmp"), preview);
  EXPECT_EQ(preview.code, 5) << "16 bits, though the picture is widened to 24";
  EXPECT_EQ(preview.picture.PixelFormat(), pf24bit);
  EXPECT_EQ(preview.picture.Pixel(2, 1), clRed);
  EXPECT_EQ(ColorCountText(preview.code), "RGB");
}

TEST_F(PreviewPictureTest, JpegsGiveTheDecodedFormat) {
  for (const char* name : {"photo.jpg", "photo.jpeg", "PHOTO.JPEG", "photo.Jpe"}) {
    // Clears the picture, so the width check below reflects this load and not the previous one.
    preview.picture.Assign(nullptr);
    Load(Jpeg(temp, name, 40, 30, false), preview);
    EXPECT_TRUE(preview.handled) << name;
    EXPECT_EQ(preview.code, 6) << name;
    EXPECT_EQ(ColorCountText(preview.code), "16 mil.");
    EXPECT_EQ(preview.picture.Width(), 40) << name;
  }

  // A greyscale JPEG decodes to code 3, the same as the GIF case.
  Load(Jpeg(temp, "grey.JPG", 40, 30, true), preview);
  EXPECT_EQ(preview.code, 3);
  EXPECT_EQ(ColorCountText(preview.code), "256");
}

TEST_F(PreviewPictureTest, UnknownExtensionsAreNotHandledAndChangeNothing) {
  MarkPicture(preview.picture);
  // Every file holds GIF bytes, so only the extension decides. "photo.jpeg.bak" is judged by its
  // last extension.
  for (const char* name : {"notes.txt", "photo.jpeg.bak", "anim.gif.bak", "noextension"}) {
    Load(temp.WriteFile(name, "GIF89a"), preview, 4);
    EXPECT_FALSE(preview.handled) << name;
    EXPECT_EQ(preview.frames, 0) << "the count is set to 0 first";
    EXPECT_EQ(preview.code, 4);
    EXPECT_TRUE(IsMarked(preview.picture));
  }
}

// Every reader failure here is expected to throw out of LoadPreviewPicture.
TEST_F(PreviewPictureTest, ReaderErrorsPassToTheCallerWithTheHourglassRestored) {
  MarkPicture(preview.picture);
  // Each reader throws on bad data. The cursor still goes hourglass then default, and the marked
  // picture survives.
  for (const char* name : {"broken.bmp", "broken.gif", "broken.jpg"}) {
    ui.cursors.clear();
    const std::string file = temp.WriteFile(name, "not a picture at all");
    EXPECT_ANY_THROW(Load(file, preview)) << name;
    EXPECT_EQ(ui.cursors, (std::vector<TCursor>{crHourGlass, crDefault})) << name;
  }
  EXPECT_TRUE(IsMarked(preview.picture));
}

// ---- Videos --------------------------------------------------------------------------------------------

TEST_F(PreviewPictureTest, AnAviShowsFrameOneWithTheStreamsCountAndBitCount) {
  // The frame count comes from the stream and colour code 3 from its 8-bit format. With several
  // frames the picture is frame index 1, which holds colour index 1 (red).
  Load(Avi8(temp, "clip.avi", 5, 16, 8), preview);
  EXPECT_TRUE(preview.handled);
  EXPECT_EQ(preview.frames, 5);
  EXPECT_EQ(preview.code, 3);
  EXPECT_EQ(preview.picture.Width(), 16);
  EXPECT_EQ(preview.picture.Pixel(0, 0), clRed) << "frame 1 holds colour index 1";
}

TEST_F(PreviewPictureTest, AOneFrameAviShowsItsOnlyFrame) {
  // With a single frame the picture is frame index 0, which is black.
  Load(Avi8(temp, "still.avi", 1, 16, 8), preview);
  EXPECT_EQ(preview.frames, 1);
  EXPECT_EQ(preview.picture.Width(), 16);
  EXPECT_EQ(preview.picture.Pixel(0, 0), clBlack);
}

TEST_F(PreviewPictureTest, AnAviThatCannotBeOpenedIsHandledAndLeavesThePicture) {
  MarkPicture(preview.picture);
  // An AVI that cannot be opened still counts as handled. The count becomes 0, the code and
  // picture are kept, and no message is shown.
  Load(temp.WriteFile("garbage.avi", std::string(300, '\x17')), preview, 6);
  EXPECT_TRUE(preview.handled);
  EXPECT_EQ(preview.frames, 0);
  EXPECT_EQ(preview.code, 6);
  EXPECT_TRUE(IsMarked(preview.picture));
  EXPECT_TRUE(ui.messages.empty());
}

// ---- Projects ------------------------------------------------------------------------------------------

TEST_F(PreviewPictureTest, AProjectWithAStoredPreviewShowsItAndSetsNoCode) {
  // The seeded code 2 survives. The frame count reads 1000 instead of the 20 steps written.
  Load(Project(temp, "stored.glm", {.width = 60, .height = 40, .steps = 20, .storedPreview = true}), preview, 2);
  EXPECT_TRUE(preview.handled);
  EXPECT_EQ(preview.picture.Width(), 60);
  EXPECT_EQ(preview.picture.Height(), 40);
  EXPECT_EQ(preview.code, 2) << "a stored preview sets no colour code";
  EXPECT_EQ(preview.frames, 1000) << "the preview read stops before the step count";
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PreviewPictureTest, AProjectWithoutPreviewIsComposedAndItsFirstFramesGiveTheCode) {
  // A lower-case match also accepts ".GLM", and ".gld" below is read as a project too. Without a
  // stored preview the picture is composed from the scene, and pf8bit first frames give code 3.
  Load(Project(temp, "eight.GLM", {.steps = 20, .storedPreview = false, .firstFrameFormat = pf8bit}), preview);
  EXPECT_TRUE(preview.handled);
  EXPECT_EQ(preview.frames, 20);
  EXPECT_EQ(preview.code, 3);
  EXPECT_EQ(ColorCountText(preview.code), "256");
  EXPECT_EQ(preview.picture.Width(), 60);
  EXPECT_EQ(preview.picture.Pixel(5, 5), clRed) << "the sprite's picture at the top left";

  Load(Project(temp, "true.gld", {.steps = 33, .storedPreview = false, .firstFrameFormat = pf24bit}), preview);
  EXPECT_EQ(preview.frames, 33);
  // 24-bit first frames give code 8, shown as "RGB".
  EXPECT_EQ(preview.code, 8);
  EXPECT_EQ(ColorCountText(preview.code), "RGB");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PreviewPictureTest, AProjectSpriteWithoutFramesDoesNotFailTheColourCheck) {
  TAnimatedScene scene;
  BuildScene(scene, {.storedPreview = false, .firstFrameFormat = pf8bit});
  int index = 0;
  // The added sprite has no frames; the colour check must skip it and still give code 3 from the
  // other frames.
  scene.AddSprite(index);  // no frames
  const std::string file = temp.File("empty-sprite.glm");
  {
    TFileStream out(file, fmCreate);
    scene.SaveToStream(out, 0, 1024);
  }
  Load(file, preview);
  EXPECT_EQ(preview.code, 3);
  EXPECT_EQ(preview.frames, 20);
}

TEST_F(PreviewPictureTest, AnUnreadableProjectIsReportedByTheReaderAndLeavesThePicture) {
  MarkPicture(preview.picture);
  // The project reader reports the error itself, and the call still returns handled. The picture
  // and code are kept, and the count is 0.
  Load(temp.WriteFile("junk.glm", std::string(64, '\x01')), preview, 6);
  EXPECT_TRUE(preview.handled);
  EXPECT_TRUE(IsMarked(preview.picture));
  EXPECT_EQ(preview.code, 6);
  EXPECT_EQ(preview.frames, 0);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().text, "Cannot read data from file.");
}

TEST_F(PreviewPictureTest, AProjectWhoseSpritesCannotBeReadLeavesThePicture) {
  MarkPicture(preview.picture);
  // A readable header with damaged sprite data gives no picture and exactly one message.
  Load(ProjectWithDamagedBody(temp, "cut.glm", {.storedPreview = false}), preview);
  EXPECT_TRUE(preview.handled);
  EXPECT_TRUE(IsMarked(preview.picture)) << "no picture of a background without its sprites";
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot read data from file.");
}

// The loader takes scenes of up to 2^26 pixels from a file of a few hundred
// bytes, with the preview marker (the newest format) or without (version
// 14). A preview read draws no background, and a scene above 2^22 pixels is
// not composed: the preview stays as it was.
TEST_F(PreviewPictureTest, AHugeSceneWithoutStoredPreviewIsNotDrawnAndShowsTheEmptyPreview) {
  // 2048 x 2048 is exactly 2^22 and is composed; 2049 x 2048 is one column over the limit, and
  // 8192 x 8192 is 2^26. Each size is written in the newest format and in version 14.
  for (const std::int32_t version : {kNewestFormatVersion, 14}) {
    for (const auto& [width, height, composed] : {std::tuple{2048, 2048, true}, std::tuple{2049, 2048, false},
                                                 std::tuple{8192, 8192, false}}) {
      const std::string what = std::to_string(version) + ": " + std::to_string(width);
      TAnimatedScene scene;
      scene.Width = width;
      scene.Height = height;
      scene.StepCount = 5;
      // No stored preview is written, so loading must fall back to composing.
      scene.WritePreview = 0;
      const std::string file = temp.File("huge.glm");
      {
        TFileStream out(file, fmCreate);
        SaveVersion = version;
        scene.SaveToStream(out, 0, 1024);
      }
      // Confirms the file holds no pixel data, only the scene's dimensions.
      ASSERT_LT(TempDir::ReadFile(file).size(), 1000u);
      TAnimatedScene gallery;
      const int backgroundWidth = gallery.BackgroundBitmap.Width();
      // Compares against a freshly built scene's background width to show the preview read left
      // the background alone.
      ASSERT_TRUE(ReadProject(gallery, file, true));
      EXPECT_EQ(gallery.BackgroundBitmap.Width(), backgroundWidth) << what << ": the background was not drawn";

      MarkPicture(preview.picture);
      Load(file, preview);
      EXPECT_TRUE(preview.handled);
      // A composed scene gives a picture at its own size and its step count. Otherwise the marked
      // picture stays and the count is 0.
      if (composed) {
        EXPECT_EQ(preview.picture.Width(), width) << what;
        EXPECT_EQ(preview.picture.Height(), height) << what;
        EXPECT_EQ(preview.frames, 5) << what;
      } else {
        EXPECT_TRUE(IsMarked(preview.picture)) << what;
        EXPECT_EQ(preview.frames, 0) << what;
      }
    }
  }
  EXPECT_TRUE(ui.messages.empty());
}

// ---- Description and placement -------------------------------------------------------------------------

TEST(PreviewDescriptionText, NamesSizeFramesAndColours) {
  // A frame count of 0 drops the frames part, and code 1 reads "2".
  EXPECT_EQ(PreviewDescription(320, 200, 12, 3), " (320x200),12 fr.,256 col.");
  EXPECT_EQ(PreviewDescription(30, 20, 0, 6), " (30x20),16 mil. col.");
  EXPECT_EQ(PreviewDescription(1, 1, 1, 1), " (1x1),1 fr.,2 col.");
  // Codes 1 to 4, 6 and 7 have names; 0, 5, 8 and any larger value, such as 200, fall back to
  // "RGB".
  const std::pair<std::uint8_t, const char*> codes[] = {{0, "RGB"}, {1, "2"},       {2, "16"},        {3, "256"},
                                                        {4, "32K"}, {5, "RGB"},     {6, "16 mil."},   {7, "4.3 bil."},
                                                        {8, "RGB"}, {200, "RGB"}};
  for (const auto& [code, text] : codes) EXPECT_EQ(ColorCountText(code), text) << int{code};
}

TEST(PreviewPlacement, AFittingPictureIsCentredUnscaled) {
  // (153 - 53) / 2 = 50 and (141 - 41) / 2 = 50, giving (50, 50, 103, 91). A picture exactly the
  // box's size fills it.
  EXPECT_EQ(PreviewPictureRect(53, 41, Rect(0, 0, 153, 141)), Rect(50, 50, 103, 91));
  EXPECT_EQ(PreviewPictureRect(153, 141, Rect(0, 0, 153, 141)), Rect(0, 0, 153, 141));
}

// The result is rounded to the nearest pixel. 320 x 200 gives 200 x 153 / 320 = 95.6, so 96; 100 x
// 300 gives 100 x 141 / 300 = 47. For 200 x 190, width scaling would give 145.35 rows, over 141,
// so height scaling gives 200 x 141 / 190 = 148.4, so 148.
TEST(PreviewPlacement, ALargerPictureIsScaledToFitAtTheTopLeft) {
  // Wide: the width fills the box.
  EXPECT_EQ(PreviewPictureRect(320, 200, Rect(0, 0, 153, 141)), Rect(0, 0, 153, 96));
  // Tall: the height fills the box.
  EXPECT_EQ(PreviewPictureRect(100, 300, Rect(0, 0, 153, 141)), Rect(0, 0, 47, 141));
  // Nearly square but wider than tall: scaling by the width would pass the bottom.
  EXPECT_EQ(PreviewPictureRect(200, 190, Rect(0, 0, 153, 141)), Rect(0, 0, 148, 141));
}
