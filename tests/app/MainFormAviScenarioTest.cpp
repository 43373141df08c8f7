// AVI files through the main window as a user meets them: Insert > Image of
// clips in codecs that only the codec library decodes and of clips nobody
// can read, File > Open of one, and an AVI export whose compressor dialog is
// left at what it offers.
#include "tests/app/MainFormPagesFixture.h"

#include "controls/Image.h"
#include "controls/My_SpinEdit.h"
#include "dialogs/FramesIntervalFormU.h"
#include "imaging/AVIFileU.h"
#include "platform/LibavLibrary.h"
#include "tests/support/LibavFrames.h"
#include "tests/support/TestData.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QTest>

namespace {

// Fixture for AVI scenarios on the pages main window. Each test starts from a fresh document, and
// the file-dialog and form answers queued in ui_ and forms_ are used in the order the triggered
// commands ask for them.
class MainFormAviScenario : public MainFormPagesTest {
 protected:
  // Runs one pass of the event queue, so work posted by a triggered command happens before the
  // test checks what it did.
  static void ProcessMessages() { QCoreApplication::processEvents(); }

  // Makes the form active and lets File_New's events run, so the new document exists when the
  // caller looks at it.
  TPagesMainForm& StartWithNewDocument() {
    TPagesMainForm& form = StartPages();
    QApplication::setActiveWindow(&form);
    Command(form, "File_New")->trigger();
    ProcessMessages();
    return form;
  }

  // Insert > Image of the file; when the range is offered, the interval
  // dialog is answered with OK after step ran in it.
  void InsertImage(const std::string& fileName, bool offersRange,
                   const std::function<void(TFramesIntervalForm&)>& step = {}) {
    // The answer is queued before the command, so the file dialog that Scene_Add_Image raises
    // picks this file.
    ui_.fileAnswers.push_back(FileDialogResult{fileName, 1, {fileName}});
    // The shown count is taken before the trigger so the check below can tell that one interval
    // dialog appeared when a range is offered, and none otherwise.
    const std::size_t shown = forms_.shown.size();
    if (offersRange)
      forms_.Expect("FramesIntervalForm").Do([step](QDialog& dialog) {
        if (step) step(static_cast<TFramesIntervalForm&>(dialog));
      });
    Command(*form_, "Scene_Add_Image")->trigger();
    ProcessMessages();
    EXPECT_EQ(forms_.shown.size(), shown + (offersRange ? 1 : 0));
    // Zero remaining means every expected form was shown and answered, so a range dialog that
    // never appeared fails here.
    EXPECT_EQ(forms_.Remaining(), 0u);
  }

  static std::string Clip(const std::string& name) { return TestDataPath("avi/" + name); }
  // Reads the reference frames of width x height from the test data and checks how many there are.
  // For example, cinepak.bgr24 at 32 x 24 must give 4 frames.
  static std::vector<VideoFrame> Decoded(const std::string& name, int width, int height, int frames) {
    std::vector<VideoFrame> decoded = ReadBgr24Frames(TestDataPath("avi/" + name), width, height);
    EXPECT_EQ(static_cast<int>(decoded.size()), frames);
    return decoded;
  }
};

// One document takes three clips. The unknown codec is refused before the dialog and qtrle after
// it, and neither changes the scene, log or modified flag. Only cinepak adds a sprite.
TEST_F(MainFormAviScenario, InsertImageRefusesClipsNobodyReadsAndTakesACinepakClipAsFfmpegShowsIt) {
  TPagesMainForm& form = StartWithNewDocument();
  TAnimationWindow& document = Document();
  ASSERT_FALSE(document.Modified());

  // A codec nobody has: refused before any range is offered.
  const std::string unknown = Clip("unknown.avi");
  InsertImage(unknown, false);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Cannot read the picture file \"" + unknown + "\".");
  EXPECT_EQ(ui_.messages[0].caption, "Error");

  // Frames that cannot be decoded: the range is offered, then the file refused.
  const std::string qtrle = Clip("qtrle.avi");
  InsertImage(qtrle, true);
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[1].text, "Cannot read the picture file \"" + qtrle + "\".");
  EXPECT_EQ(Scene().SpriteCount(), 0);
  EXPECT_TRUE(Log().Empty());
  EXPECT_FALSE(document.Modified());

  // Cinepak: the interval dialog previews the first frame; OK takes all four.
  const std::vector<VideoFrame> expected = Decoded("cinepak.bgr24", 32, 24, 4);
  VideoFrame preview;
  int offered = 0;
  // Reads the offered frame count from the step spin edit, then ticks preview-first so Image1
  // holds the first decoded frame when it is captured.
  InsertImage(Clip("cinepak.avi"), true, [&](TFramesIntervalForm& dialog) {
    offered = dialog.StepSpinEdit->Value();
    dialog.CheckBoxPreviewFirst->click();
    preview = FrameOf(dialog.Image1->Bitmap());
  });
  EXPECT_EQ(offered, 4);
  // A difference of 0 means the preview matches the reference frame pixel for pixel.
  EXPECT_EQ(MaxChannelDifference(preview, expected[0]), 0);
  EXPECT_EQ(ui_.messages.size(), 2u);
  ASSERT_EQ(Scene().SpriteCount(), 1);
  const TSprite& sprite = Scene().Sprite(0);
  ASSERT_EQ(sprite.FrameCount(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(MaxChannelDifference(FrameOf(sprite.Frame(i).DisplayImage), expected[static_cast<std::size_t>(i)]), 0)
        << "frame " << i;
  // A non-empty log and an enabled Undo show the insert was recorded as an undoable change.
  EXPECT_FALSE(Log().Empty());
  EXPECT_TRUE(document.Modified());
  EXPECT_TRUE(Command(form, "Edit_Undo")->isEnabled());
}

TEST_F(MainFormAviScenario, WithoutTheCodecLibrariesACinepakClipIsRefusedLikeOneNobodyReads) {
  TPagesMainForm& form = StartWithNewDocument();
  TAnimationWindow& document = Document();
  const std::string cinepak = Clip("cinepak.avi");
  {
    // Only the avcodec soname is swapped for one that cannot load. The insert after the block
    // relies on the installed names being in use again once without goes out of scope.
    TLibavSonames missing = InstalledLibavSonames();
    missing.avcodec = "libavcodec-missing.so.0";
    const TScopedLibavSonames without(missing);
    // Without the codec, the clip is refused before any range is offered, just like the unknown
    // codec.
    InsertImage(cinepak, false);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Cannot read the picture file \"" + cinepak + "\".");
    EXPECT_EQ(ui_.messages[0].caption, "Error");
    EXPECT_EQ(Scene().SpriteCount(), 0);
    EXPECT_TRUE(Log().Empty());
    EXPECT_FALSE(document.Modified());
    EXPECT_FALSE(Command(form, "Edit_Undo")->isEnabled());
  }
  // Once the libraries are there, the same clip comes in with all its frames.
  InsertImage(cinepak, true);
  // The count stays at 1, so the second insert raised no error.
  EXPECT_EQ(ui_.messages.size(), 1u);
  ASSERT_EQ(Scene().SpriteCount(), 1);
  EXPECT_EQ(Scene().Sprite(0).FrameCount(), 4);
}

// File_Open of an AVI also passes through the interval dialog, which is accepted untouched. The
// wait polls until the active window is titled after the clip with a .GLM extension.
TEST_F(MainFormAviScenario, FileOpenOfAnMpeg4ClipOpensItsFramesAtItsRate) {
  TPagesMainForm& form = StartWithNewDocument();
  const std::vector<VideoFrame> expected = Decoded("mpeg4.bgr24", 32, 24, 7);
  const std::string path = Clip("mpeg4.avi");
  ui_.fileAnswers.push_back(FileDialogResult{path, 1, {path}});
  forms_.Expect("FramesIntervalForm");
  Command(form, "File_Open")->trigger();
  ASSERT_TRUE(WaitUntil([&] {
    const TAnimationWindow* window = Editor(form).ActiveAnimationWindow();
    return window != nullptr && window->windowTitle() == "mpeg4.GLM";
  }));
  EXPECT_EQ(forms_.Remaining(), 0u);
  EXPECT_TRUE(ui_.messages.empty());
  TAnimatedScene& scene = Scene();
  // An interval of 100 matches a clip played at 10 frames a second (1000 / 10 ms).
  EXPECT_EQ(scene.Timer().Interval(), 100);
  ASSERT_EQ(scene.SpriteCount(), 1);
  ASSERT_EQ(scene.Sprite(0).FrameCount(), 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(MaxChannelDifference(FrameOf(scene.Sprite(0).Frame(i).DisplayImage), expected[static_cast<std::size_t>(i)]),
              0)
        << "frame " << i;
}

// The same cinepak sprite is exported twice. The first round is offered {0, 7500} and the second
// the MJPG choice kept from the first; both rounds answer MJPG at 7500.
TEST_F(MainFormAviScenario, AnAviExportLeftAtTheCompressorDialogsOfferReadsBackCloseToTheRenderAndIsOfferedAgain) {
  TPagesMainForm& form = StartWithNewDocument();
  InsertImage(Clip("cinepak.avi"), true);
  ASSERT_EQ(Scene().SpriteCount(), 1);
  // StepCount 4 makes the export cover the four steps compared below.
  Scene().StepCount = 4;
  TempDir out;

  for (int round = 0; round < 2; ++round) {
    // Only the compressor is switched to Motion JPEG; the quality stays.
    const VideoCompression offered = round == 0 ? VideoCompression{0, 7500} : VideoCompression{comptypeMJPG, 7500};
    ui_.videoCompressionAnswers.push_back(VideoCompression{comptypeMJPG, 7500});
    const std::string name = out.File("clip" + std::to_string(round) + ".avi");
    ui_.fileAnswers.push_back(FileDialogResult{name, 3, {name}});
    // Ctrl+E opens the export form, and FinishButton runs the export with the queued file and
    // compression answers.
    forms_.Expect("ExportFrm").Press("FinishButton");
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(ui_.videoCompressionRequests.size(), static_cast<std::size_t>(round + 1));
    EXPECT_EQ(ui_.videoCompressionRequests[static_cast<std::size_t>(round)], offered);

    // The written file is decoded twice, once by libavcodec and once by the app's own AVI reader,
    // and each frame is compared with a fresh render of the same step.
    const LibavVideo libav = DecodeWithLibav(name);
    EXPECT_EQ(libav.codec, "mjpeg");
    ASSERT_EQ(libav.frames.size(), 4u);
    TAVIObject avi;
    const PAVIFILE file = avi.OpenAVIFile(name);
    const PAVISTREAM stream = avi.OpenVideoStream(file);
    ASSERT_NE(stream, 0u);
    TBitmap shown;
    for (int s = 0; s < 4; ++s) {
      // The render for stream frame s comes from going to step s + 1 and calling NextFrame with
      // BackgroundDrawn reset. It is then copied into shown before comparing.
      Scene().GotoFrame(s + 1);
      Scene().BackgroundDrawn = 0;
      Scene().NextFrame();
      shown.Assign(Scene().OutputBitmap);
      const VideoFrame render = FrameOf(shown);
      // MJPG is lossy, so frames must exceed 25 dB PSNR instead of matching exactly.
      EXPECT_GT(Psnr(FrameOf(*avi.GetFrameBitmap(s)), render), 25.0) << "our reader, frame " << s;
      EXPECT_GT(Psnr(libav.frames[static_cast<std::size_t>(s)], render), 25.0) << "libavcodec, frame " << s;
    }
    avi.CloseVideoStream(stream);
    avi.CloseAVIFile(file);
  }
  // After both rounds the chosen compressor and quality are stored in the settings, which is where
  // the second round's offer of MJPG comes from.
  EXPECT_EQ(Setting("Compressor", "Video Compression"), "MJPG");
  EXPECT_EQ(Setting("Quality", "Video Compression"), "7500");
}

}  // namespace
