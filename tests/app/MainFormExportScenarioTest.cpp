// A banner made and exported through the main window as a user does it: a new
// document, a rectangle and a moving picture added by their commands, Ctrl+E
// answered with a GIF walked page by page, then the same scene as an AVI.
#include "tests/app/MainFormPagesFixture.h"
#include "tests/support/FindChild.h"

#include "controls/DrawGrid.h"
#include "controls/RadioGroup.h"
#include "controls/My_SpinEdit.h"
#include "dialogs/ExportFrmU.h"
#include "dialogs/core/ExportSettings.h"
#include "dialogs/core/FrameReduction.h"
#include "imaging/AVIFileU.h"
#include "imaging/GifUnit.h"
#include "imaging/resample.h"
#include "imaging/utils.h"
#include "tests/dialogs/ExportWizardFixture.h"
#include "tests/dialogs/core/ExportTestSupport.h"
#include "tests/support/GiflibFrames.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

constexpr int kSteps = 6;

TColor Halves(int x, int) { return x < 5 ? static_cast<TColor>(0x2040E0) : static_cast<TColor>(0x40C010); }

constexpr TColor kKey = RGB(0, 255, 0);

// Greens one to a few levels from the key, and a grey border.
TColor NearKey(int x, int y) {
  if (x == 0 || y == 0) return RGB(128, 128, 128);
  return RGB(static_cast<std::uint8_t>(x % 3), static_cast<std::uint8_t>(255 - y % 4), static_cast<std::uint8_t>(x % 2));
}

void Click(QAbstractButton* button) {
  if (button->inherits("QCheckBox") || button->inherits("QRadioButton"))
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  else
    QTest::mouseClick(button, Qt::LeftButton);
}

int LargestDifference1(TColor a, TColor b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

void TurnOn(QCheckBox* box) {
  if (!box->isChecked()) Click(box);
}

class MainFormExportScenario : public MainFormPagesTest {
 protected:
  ~MainFormExportScenario() override { CancelFlag = 0; }

  static void ProcessMessages() { QCoreApplication::processEvents(); }

  // What the scene shows at step s.
  static void ShowStep(TAnimatedScene& scene, int s, TBitmap& picture) {
    scene.GotoFrame(s + 1);
    scene.BackgroundDrawn = 0;
    scene.NextFrame();
    picture.Assign(scene.OutputBitmap);
  }

  void AnswerExport(const std::string& name, int filterIndex) {
    const std::string fileName = out_.File(name);
    ui_.fileAnswers.push_back(FileDialogResult{fileName, filterIndex, {fileName}});
  }

  void PressCtrlE() { QTest::keyClick(form_.get(), Qt::Key_E, Qt::ControlModifier); }

  // A new document with a rectangle and a picture moving along a line
  // across it, each added by its command; steps: what each step shows.
  TAnimatedScene& MakeMovingBanner(TPagesMainForm& form, TBitmap (&steps)[kSteps + 1]) {
    TAnimationWindow* first = Editor(form).ActiveAnimationWindow();
    Command(form, "File_New")->trigger();
    ProcessMessages();
    EXPECT_NE(Editor(form).ActiveAnimationWindow(), nullptr);
    EXPECT_NE(Editor(form).ActiveAnimationWindow(), first);
    TAnimatedScene& scene = Scene();
    scene.StepCount = kSteps;

    // A rectangle sprite, then a picture sprite, each by its command.
    Command(form, "Scene_Add_Rectangle")->trigger();
    ProcessMessages();
    EXPECT_EQ(scene.SpriteCount(), 1);
    TSprite* rectangle = &scene.Sprite(0);
    const std::string picture = WriteBmp("halves.bmp", 10, 6, Halves);
    ui_.fileAnswers.push_back(FileDialogResult{picture, 1, {picture}});
    Command(form, "Scene_Add_Image")->trigger();
    ProcessMessages();
    EXPECT_EQ(scene.SpriteCount(), 2);
    TSprite& pictureSprite = &scene.Sprite(0) == rectangle ? scene.Sprite(1) : scene.Sprite(0);
    EXPECT_EQ(pictureSprite.FrameCount(), 1);

    // The picture moves along a line across the banner.
    form.ChooseSprite(&pictureSprite);
    Child<QStackedWidget>(form, "Notebook_Properties")->setCurrentIndex(ppMotion);
    Editor(form).Motion().LoadMotionPage();
    Command(form, "Motion_Linear")->trigger();
    EXPECT_EQ(pictureSprite.Motion().Step(0).Kind, mskLine);
    Child<QLineEdit>(form, "FirstX")->setText("0");
    Child<QLineEdit>(form, "FirstY")->setText("30");
    Child<QLineEdit>(form, "LastX")->setText("200");
    Child<QLineEdit>(form, "LastY")->setText("30");
    Editor(form).Motion().TimerRedrawTimer();

    for (int s = 1; s <= kSteps; ++s) ShowStep(scene, s, steps[s]);
    EXPECT_GT(LargestDifference(steps[1], steps[kSteps]), 100);  // the picture moved
    return scene;
  }

  // Ctrl+E to the GIF file name, the wizard walked with Next: the first
  // page as onFirstPage leaves it, the palette type, every reduction on,
  // then Finish on the frames page once onFramesPage has been there.
  void ExportGifWithEveryReduction(TPagesMainForm& form, const std::string& name, int paletteType,
                                   const std::function<void(TExportFrm&)>& onFirstPage = {},
                                   const std::function<void(TExportFrm&)>& onFramesPage = {}) {
    AnswerExport(name, 1);
    QApplication::setActiveWindow(&form);
    forms_.Expect("ExportFrm")
        .Do([&](QDialog& dialog) {
          auto& wizard = static_cast<TExportFrm&>(dialog);
          ASSERT_EQ(wizard.Notebook1->currentWidget()->objectName(), "Size_Interval");
          if (onFirstPage) onFirstPage(wizard);
          Click(wizard.NextBtn);
          ASSERT_EQ(wizard.Notebook1->currentWidget()->objectName(), "Palette");
          Click(RadioItem(wizard.PaletteRadioGroup, paletteType));
          Click(wizard.NextBtn);
          ASSERT_EQ(wizard.Notebook1->currentWidget()->objectName(), "Frames_Reduction");
          TurnOn(wizard.ShrinkCheckBox);
          TurnOn(wizard.RemovePixelsCheckBox);
          TurnOn(wizard.RemoveFramesCheckBox);
          Click(wizard.NextBtn);
          ASSERT_EQ(wizard.Notebook1->currentWidget()->objectName(), "Frames");
          if (onFramesPage) onFramesPage(wizard);
        })
        .Press("FinishButton");
    PressCtrlE();
    EXPECT_EQ(forms_.Remaining(), 0u);
  }

  TempDir out_;
};

TEST_F(MainFormExportScenario, ABannerMadeWithTheCommandsIsExportedAsTheGifTheSceneShowsAndAsAnAvi) {
  TPagesMainForm& form = StartPages();
  QApplication::setActiveWindow(&form);
  TBitmap steps[kSteps + 1];
  MakeMovingBanner(form, steps);
  ASSERT_FALSE(HasFailure());

  // Ctrl+E, "banner" as a GIF, the wizard walked with Next.
  int firstDelay = -1;
  ExportGifWithEveryReduction(
      form, "banner", ptAdaptive,
      [](TExportFrm& wizard) { EXPECT_EQ(wizard.windowTitle(), "Export to the \"banner.gif\" file"); },
      [&](TExportFrm& wizard) {
        ASSERT_EQ(wizard.FrameList().Count(), kSteps);
        firstDelay = wizard.FrameList().Frame(0).Delay;
        ClickFrame(wizard, 2);
        TypeInto(Child<TSpinEdit>(wizard, "StepsPerFrameEdit"), "37");
      });
  ASSERT_EQ(forms_.shown.size(), 1u);
  EXPECT_EQ(forms_.shown[0].result, mrOk);
  EXPECT_EQ(Editor(form).Files().ExportSettings().PaletteType, ptAdaptive);
  EXPECT_EQ(Editor(form).Files().ExportSettings().ReductionFlags, 7);

  ASSERT_EQ(FolderEntries(out_.Path()), std::vector<std::string>{"banner.gif"});
  const std::string text = TempDir::ReadFile(out_.File("banner.gif"));
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  int loops = 0;
  for (const GifBlock& block : GifBlocks(bytes))
    if (block.type == '!' && block.label == 0xFF && block.fixed == "NETSCAPE2.0") ++loops;
  EXPECT_EQ(loops, 1);
  const auto gif = ReadGif(bytes);
  const std::vector<TGifSubImage*> images = GifImages(*gif);
  ASSERT_EQ(static_cast<int>(images.size()), kSteps);
  ASSERT_NE(firstDelay, 37);
  for (int k = 1; k <= kSteps; ++k) {
    EXPECT_EQ(images[k - 1]->GetDelay(), k == 3 ? 37 : firstDelay) << "image " << k;
    TBitmap shown;
    gif->GetFrameBitmap(k, shown);
    EXPECT_LE(LargestDifference(shown, steps[k]), 8) << "image " << k;
  }

  // The same scene as an AVI.
  ui_.videoCompressionAnswers.push_back(VideoCompression{0, 7500});
  AnswerExport("banner", 3);
  QApplication::setActiveWindow(&form);  // the wizard's window had been the active one
  forms_.Expect("ExportFrm").Press("FinishButton");
  PressCtrlE();
  EXPECT_EQ(ui_.fileRequests.size(), 3u);  // the picture, then one per export
  EXPECT_EQ(forms_.Remaining(), 0u);
  ASSERT_EQ(FolderEntries(out_.Path()), (std::vector<std::string>{"banner.avi", "banner.gif"}));
  TAVIObject avi;
  const PAVIFILE file = avi.OpenAVIFile(out_.File("banner.avi"));
  ASSERT_NE(file, 0u);
  const PAVISTREAM stream = avi.OpenVideoStream(file);
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(avi.FrameCount(), kSteps);
  const std::unique_ptr<TBitmap> frame = avi.GetFrameBitmap(0);
  EXPECT_EQ(LargestDifference(*frame, steps[1]), 0);
  avi.CloseVideoStream(stream);
  avi.CloseAVIFile(file);
}

TEST_F(MainFormExportScenario, ATransparentBannerShowsItsKeyTransparentAndNothingElseInAnotherReader) {
  TPagesMainForm& form = StartPages();
  QApplication::setActiveWindow(&form);
  Command(form, "File_New")->trigger();
  ProcessMessages();
  TAnimatedScene& scene = Scene();
  scene.StepCount = kSteps;
  // The banner's fill is the key colour.
  scene.SetBackground(false, bgmFillAndPicture, "", kKey, kKey, ppNone, nullptr);
  scene.FillColor = kKey;

  // Two pictures, one of greens next to the key, moving across the banner.
  using TColours = TColor (*)(int, int);
  for (const auto& [name, colours, fromY] : {std::tuple<const char*, TColours, int>{"halves.bmp", Halves, 10},
                                             std::tuple<const char*, TColours, int>{"greens.bmp", NearKey, 30}}) {
    const std::string picture = WriteBmp(name, 12, 8, colours);
    ui_.fileAnswers.push_back(FileDialogResult{picture, 1, {picture}});
    Command(form, "Scene_Add_Image")->trigger();
    ProcessMessages();
    TSprite& sprite = scene.Sprite(scene.SpriteCount() - 1);
    form.ChooseSprite(&sprite);
    Child<QStackedWidget>(form, "Notebook_Properties")->setCurrentIndex(ppMotion);
    Editor(form).Motion().LoadMotionPage();
    Command(form, "Motion_Linear")->trigger();
    Child<QLineEdit>(form, "FirstX")->setText("0");
    Child<QLineEdit>(form, "FirstY")->setText(QString::number(fromY));
    Child<QLineEdit>(form, "LastX")->setText("200");
    Child<QLineEdit>(form, "LastY")->setText(QString::number(fromY));
    Editor(form).Motion().TimerRedrawTimer();
  }
  ASSERT_EQ(scene.SpriteCount(), 2);

  // The background made transparent with the key, on the background page.
  Child<QStackedWidget>(form, "Notebook_Properties")->setCurrentIndex(ppBackground);
  ProcessMessages();
  Click(Child<QCheckBox>(form, "BackgroundIsTransparentCheckBox"));
  ui_.colorAnswers.push_back(kKey);
  Click(Child<QPushButton>(form, "TransparentBackColor_Button"));
  ASSERT_EQ(scene.TransparentBackground, 1);
  ASSERT_EQ(scene.TransparentColor, kKey);

  TBitmap steps[kSteps + 1];
  for (int s = 1; s <= kSteps; ++s) ShowStep(scene, s, steps[s]);

  for (int paletteType : {ptStandardVGA, ptDifferentAdaptive}) {
    SCOPED_TRACE("palette type " + std::to_string(paletteType));
    ExportGifWithEveryReduction(form, "keyed", paletteType);
    ASSERT_FALSE(HasFailure());

    const GiflibAnimation file = DecodeWithGiflib(out_.File("keyed.gif"));
    ASSERT_EQ(file.frames.size(), static_cast<std::size_t>(kSteps));
    for (int k = 1; k <= kSteps; ++k) {
      const GiflibFrame& frame = file.frames[static_cast<std::size_t>(k - 1)];
      int keyShown = 0, holes = 0, off = 0;
      for (int y = 0; y < file.height; ++y)
        for (int x = 0; x < file.width; ++x) {
          const TColor wanted = steps[k].Pixel(x, y);
          const std::uint32_t shown = frame.PixelAt(file.width, x, y);
          if (wanted == kKey) {
            keyShown += frame.TransparentAt(file.width, x, y) ? 0 : 1;
          } else if (frame.TransparentAt(file.width, x, y)) {
            ++holes;
          } else {
            const TColor colour = RGB(static_cast<std::uint8_t>(shown >> 16), static_cast<std::uint8_t>(shown >> 8),
                                      static_cast<std::uint8_t>(shown));
            off += paletteType == ptDifferentAdaptive && LargestDifference1(colour, wanted) > 8 ? 1 : 0;
          }
        }
      EXPECT_EQ(keyShown, 0) << "key pixels shown opaque in image " << k;
      EXPECT_EQ(holes, 0) << "opaque pixels shown transparent in image " << k;
      EXPECT_EQ(off, 0) << "pixels off in image " << k;
    }
  }
}

// Enlarged on the wizard's first page, each step of the GIF, as giflib shows
// it, is the step the scene shows scaled whole, in the file's colours: the
// export resamples only what changed from step to step.
TEST_F(MainFormExportScenario, AnEnlargedBannerShowsEachStepScaledWholeInAnotherReader) {
  TPagesMainForm& form = StartPages();
  QApplication::setActiveWindow(&form);
  TBitmap steps[kSteps + 1];
  TAnimatedScene& scene = MakeMovingBanner(form, steps);
  ASSERT_FALSE(HasFailure());
  const int width = 2 * scene.Width, height = 2 * scene.Height;

  ExportGifWithEveryReduction(form, "large", ptAdaptive, [&](TExportFrm& wizard) {
    TypeInto(Child<TSpinEdit>(wizard, "WidthPixels"), QString::number(width));
    TypeInto(Child<TSpinEdit>(wizard, "HeightPixels"), QString::number(height));
  });
  ASSERT_FALSE(HasFailure());

  // The file's colours, from its global colour table.
  const std::string text = TempDir::ReadFile(out_.File("large.gif"));
  ASSERT_GT(text.size(), 13u);
  ASSERT_NE(static_cast<std::uint8_t>(text[10]) & 0x80, 0);
  const std::size_t colours = std::size_t{2} << (static_cast<std::uint8_t>(text[10]) & 7);
  ASSERT_GE(text.size(), 13 + 3 * colours);
  const auto entry = [&](std::size_t i) {
    return RGB(static_cast<std::uint8_t>(text[13 + 3 * i]), static_cast<std::uint8_t>(text[14 + 3 * i]),
               static_cast<std::uint8_t>(text[15 + 3 * i]));
  };
  const auto distance = [](TColor a, TColor b) {
    const int dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
    return dr * dr + dg * dg + db * db;
  };

  const GiflibAnimation file = DecodeWithGiflib(out_.File("large.gif"));
  ASSERT_EQ(std::tuple(file.width, file.height, file.frames.size()), std::tuple(width, height, std::size_t{kSteps}));
  for (int k = 1; k <= kSteps; ++k) {
    TBitmap whole;
    whole.SetPixelFormat(pf24bit);
    whole.SetSize(width, height);
    ResampleBitmapDefault(steps[k], whole, false, 0);
    const GiflibFrame& frame = file.frames[static_cast<std::size_t>(k - 1)];
    // Each pixel shows a colour of the file nearest to the whole step's, or
    // to a colour a level from it in each channel (the steps are resampled
    // as they change, within a level of scaling them whole); the
    // transparent entry stands for no colour. A pixel about as it was is
    // left as the image before showed it.
    const auto LeftAsItWas = [&](int step, int x, int y, TColor wanted) {
      if (step == 1) return false;
      const std::uint32_t before = file.frames[static_cast<std::size_t>(step - 2)].PixelAt(width, x, y);
      if (before != frame.PixelAt(width, x, y)) return false;
      const std::uint8_t shown[3] = {static_cast<std::uint8_t>(before), static_cast<std::uint8_t>(before >> 8),
                                     static_cast<std::uint8_t>(before >> 16)};
      const std::uint8_t want[3] = {GetBValue(wanted), GetGValue(wanted), GetRValue(wanted)};
      return ColorDifference(shown, want) <= kChangedPixelDifference;
    };
    const auto nearestTo = [&](TColor wanted) {
      int nearest = std::numeric_limits<int>::max();
      for (std::size_t i = 0; i < colours; ++i)
        if (static_cast<int>(i) != frame.transparentIndex) nearest = std::min(nearest, distance(entry(i), wanted));
      return nearest;
    };
    const auto showsNearest = [&](TColor shown, TColor wanted) {
      if (distance(shown, wanted) <= nearestTo(wanted)) return true;
      const auto level = [](int v, int d) { return static_cast<std::uint8_t>(std::clamp(v + d, 0, 255)); };
      for (int dr = -1; dr <= 1; ++dr)
        for (int dg = -1; dg <= 1; ++dg)
          for (int db = -1; db <= 1; ++db) {
            const TColor near = RGB(level(GetRValue(wanted), dr), level(GetGValue(wanted), dg), level(GetBValue(wanted), db));
            if (distance(shown, near) <= nearestTo(near)) return true;
          }
      return false;
    };
    int transparent = 0, notNearest = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint32_t shown = frame.PixelAt(width, x, y);
        transparent += frame.TransparentAt(width, x, y) ? 1 : 0;
        const TColor colour = RGB(static_cast<std::uint8_t>(shown >> 16), static_cast<std::uint8_t>(shown >> 8),
                                  static_cast<std::uint8_t>(shown));
        notNearest += showsNearest(colour, whole.Pixel(x, y)) || LeftAsItWas(k, x, y, whole.Pixel(x, y)) ? 0 : 1;
      }
    EXPECT_EQ(transparent, 0) << "image " << k;
    EXPECT_EQ(notNearest, 0) << "image " << k;
  }
}

}  // namespace
