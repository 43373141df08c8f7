// Pictures and animations coming into the editor as a user brings them:
// Insert > Image, dropping on a document, the background picture and File
// Open, with JPEG names as people write them and GIFs written by other
// encoders, compared with what giflib shows.
#include "tests/support/WaitUntil.h"
#include "tests/app/MainFormTreeFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/GiflibFrames.h"
#include "tests/support/TestData.h"

#include "controls/My_SpinEdit.h"
#include "platform/SysUtils.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"

#include <cmath>

namespace {

class MainFormImportScenario : public MainFormTreeTest {
 protected:
  // A committed file copied into the data folder under another name.
  std::string CopyOf(const std::string& committed, const std::string& name) {
    return data_.WriteFile(name, TempDir::ReadFile(TestDataPath(committed)));
  }
  TAnimationWindow& Document() { return *Editor(Form()).ActiveAnimationWindow(); }
  TAnimatedScene& Scene() { return *Document().Scene(); }

  // Insert > Image with the files chosen in the picture dialog.
  void InsertImages(const std::vector<std::string>& files) {
    ui_.fileAnswers.push_back(FileDialogResult{files.front(), 1, files});
    Command(Form(), "Scene_Add_Image")->trigger();
    Settle();
  }
  void Drop(const std::string& path, QPoint scenePoint) {
    DropOn(Document(), scenePoint.x(), scenePoint.y(), path);
    Settle();
  }
  std::vector<std::string> MessagesShown() const {
    std::vector<std::string> texts;
    for (const auto& message : ui_.messages) texts.push_back(message.text);
    return texts;
  }
};

TEST_F(MainFormImportScenario, JpegPicturesComeInByEveryPathWhateverTheirNamesSpelling) {
  TMainForm& form = StartShown();
  form.resize(800, 600);
  const std::vector<std::string> names{CopyOf("jpeg/photo-420.jpg", "holiday.jpeg"),
                                       CopyOf("jpeg/photo-420.jpg", "SCAN.JPG"),
                                       CopyOf("jpeg/photo-420.jpg", "camera.Jpe")};
  const TColor middle = [&] {
    TJPEGImage reference;
    reference.SetFileName(names[1]);
    return reference.Bitmap().Pixel(30, 20);
  }();

  // Insert > Image: the dialog lists every spelling, and each file is one frame.
  InsertImages(names);
  ASSERT_EQ(ui_.fileRequests.size(), 1u);
  EXPECT_NE(ui_.fileRequests[0].filter.find("*.jpg;*.jpeg;*.jpe"), std::string::npos) << ui_.fileRequests[0].filter;
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{});
  ASSERT_EQ(Scene().SpriteCount(), 1);
  TSprite& inserted = Scene().Sprite(0);
  ASSERT_EQ(inserted.FrameCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::pair(inserted.Frame(i).ImageWidth, inserted.Frame(i).ImageHeight), std::pair(61, 43)) << names[i];
    EXPECT_EQ(inserted.Frame(i).FileName, names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(inserted.Frame(i).SourceKind, fskJpeg) << names[i];
  }
  EXPECT_EQ(Document().Undo()->Caption(), "Add Sprite");

  // Dropped on the document: a sprite of its own at the drop point.
  Drop(names[2], QPoint(20, 10));
  ASSERT_TRUE(WaitUntil([&] { return Scene().SpriteCount() == 2; }, 5000));
  TSprite& dropped = Scene().Sprite(1);
  ASSERT_EQ(dropped.FrameCount(), 1);
  EXPECT_EQ(dropped.Frame(0).ImageWidth, 61);
  EXPECT_EQ(static_cast<double>(dropped.Motion().Step(0).StartX), 20.0);

  // The background picture, chosen with Open Background Picture.
  ui_.fileAnswers.push_back(FileDialogResult{names[0], 1, {names[0]}});
  Command(form, "Scene_Open_Background")->trigger();
  Settle();
  EXPECT_EQ(Scene().BackgroundFile, names[0]);
  EXPECT_EQ(std::pair(Scene().BackgroundPicture.Width(), Scene().BackgroundPicture.Height()), std::pair(61, 43));
  EXPECT_EQ(Scene().BackgroundPicture.Pixel(30, 20), middle);

  // File Open takes projects and animations: a JPEG by any name is refused
  // as one called .jpg is, and the documents open stay as they are.
  const std::size_t shownBefore = ui_.messages.size();
  OpenThroughCommand(CopyOf("jpeg/photo-420.jpg", "plain.jpg"));
  ASSERT_EQ(ui_.messages.size(), shownBefore + 1);
  const std::string refusal = ui_.messages.back().text;
  for (const std::string& name : names) {
    OpenThroughCommand(name);
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_EQ(ui_.messages.back().text, refusal) << name;
  }
}

TEST_F(MainFormImportScenario, RunLengthBitmapsOfOtherEncodersComeInWhole) {
  StartShown();
  // ImageMagick codes 8-bit rows past their end (tests/data/bmp/make.sh).
  InsertImages({CopyOf("bmp/rle8.bmp", "palette.bmp"), CopyOf("bmp/plain8.bmp", "plain.BMP")});
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{});
  ASSERT_EQ(Scene().SpriteCount(), 1);
  TSprite& sprite = Scene().Sprite(0);
  ASSERT_EQ(sprite.FrameCount(), 2);
  EXPECT_EQ(std::pair(sprite.Frame(0).ImageWidth, sprite.Frame(0).ImageHeight), std::pair(37, 23));
  int differing = 0;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) differing += sprite.Frame(0).Picture.Pixel(x, y) != sprite.Frame(1).Picture.Pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(MainFormImportScenario, GifsComeInAsOtherViewersShowThem) {
  StartShown();
  const std::string reusedKey = CopyOf("gif/reused-key.gif", "reused-key.gif");
  const std::string trailing = CopyOf("gif/trailing-comment.gif", "trailing.GIF");
  const std::string zeroWide = CopyOf("gif/zero-wide.gif", "zero-wide.gif");

  // Insert > Image: one frame per image, each transparent exactly where
  // giflib's composed frame is, and no frame for the comment at the end.
  InsertImages({reusedKey, trailing});
  ASSERT_EQ(Scene().SpriteCount(), 1);
  TSprite& sprite = Scene().Sprite(0);
  ASSERT_EQ(sprite.FrameCount(), 3 + 2);
  const GiflibAnimation reference = DecodeWithGiflib(reusedKey);
  for (int i = 0; i < 3; ++i) {
    const TFrame& frame = sprite.Frame(i);
    int wrong = 0;
    for (int y = 0; y < reference.height; ++y)
      for (int x = 0; x < reference.width; ++x) {
        const bool transparent = frame.Transparent() && frame.Picture.Pixel(x, y) == frame.TransparentColor();
        wrong += transparent != reference.frames[static_cast<std::size_t>(i)].TransparentAt(reference.width, x, y);
      }
    EXPECT_EQ(wrong, 0) << "frame " << i + 1;
  }
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{});

  // A GIF without a visible image is refused with the usual message and adds nothing.
  InsertImages({zeroWide});
  EXPECT_EQ(MessagesShown().back(), "Cannot read the picture file \"" + zeroWide + "\".");
  EXPECT_EQ(Scene().SpriteCount(), 1);

  // Dropped on the document: the same two frames, not three.
  Drop(trailing, QPoint(4, 4));
  ASSERT_TRUE(WaitUntil([&] { return Scene().SpriteCount() == 2; }, 5000));
  EXPECT_EQ(Scene().Sprite(1).FrameCount(), 2);

  // File Open: the animation lasts as long as the file's 100 hundredths.
  const std::string delays = CopyOf("gif/delays.gif", "delays.gif");
  TAnimationWindow* opened = OpenThroughCommand(delays);
  ASSERT_NE(opened, nullptr);
  TAnimatedScene& imported = *opened->Scene();
  ASSERT_EQ(imported.SpriteCount(), 4);
  const int step = imported.Timer().Interval();
  ASSERT_GT(step, 0);
  EXPECT_LE(std::abs(imported.StepCount * step - 1000), 4 * step / 2) << imported.StepCount << " steps of " << step;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(imported.Sprite(i).Frame(0).Duration(),
              std::max(1, static_cast<int>(std::nearbyint((i + 1) * 100.0 / step))))
        << "image " << i + 1;
    // gifsicle leaves the disposal unspecified: each image stays to the end.
    EXPECT_EQ(imported.Sprite(i).Interval(0).EndStep, imported.StepCount) << "image " << i + 1;
  }

  // ImageMagick's optimised frames leave the screen's margins empty: the
  // scene is the whole 80 x 60 screen, as the scene page shows.
  TAnimationWindow* margins = OpenThroughCommand(CopyOf("gif/optimized-margins.gif", "margins.gif"));
  ASSERT_NE(margins, nullptr);
  EXPECT_EQ(std::pair(margins->Scene()->Width, margins->Scene()->Height), std::pair(80, 60));
  EXPECT_TRUE(WaitUntil([&] { return Child<TSpinEdit>(Form(), "WidthPixels")->Value() == 80; }, 5000));
  EXPECT_EQ(Child<TSpinEdit>(Form(), "HeightPixels")->Value(), 60);
}

TEST_F(MainFormImportScenario, FileOpenPlaysAGifThatEmptiesAreasStepByStepAsGiflibDoes) {
  StartShown();
  TAnimationWindow* opened = OpenThroughCommand(CopyOf("gif/background-clears.gif", "clears.gif"));
  ASSERT_NE(opened, nullptr);
  TAnimatedScene& scene = *opened->Scene();
  const GiflibAnimation reference = DecodeWithGiflib(TestDataPath("gif/background-clears.gif"));
  const std::vector<std::size_t> frameAt = GiflibFrameAtEachStep(reference, scene.Timer().Interval());
  ASSERT_EQ(scene.StepCount, static_cast<int>(frameAt.size()) - 1);
  for (int s = 1; s <= scene.StepCount; ++s) {
    scene.GotoFrame(s + 1);
    scene.BackgroundDrawn = 0;
    scene.NextFrame();
    EXPECT_EQ(PixelsUnlikeGiflib(*scene.OutputBitmap, KeyOf(scene), reference,
                                 reference.frames[frameAt[static_cast<std::size_t>(s)]]),
              0)
        << "step " << s;
  }
}

}  // namespace
