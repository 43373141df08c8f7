// The export wizard's pages: names and caption, the page order of each
// format, the interval and size page with its size link and previews, the
// palette, reductions and JPEG pages, and the settings written back.
#include "controls/My_SpinEdit.h"
#include "controls/TrackBar.h"
#include "tests/dialogs/ExportWizardFixture.h"
#include "tests/support/FakeSystemValues.h"
#include "tests/support/RecordingShellServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <filesystem>
#include <utility>

namespace {

// What the bottom bar offers: "P" Previous, "N" Next, "F" Finish; a "*"
// follows the default button, which Enter presses.
std::string Buttons(const TExportFrm& wizard) {
  // The letters are appended in the fixed order Previous, Next, Finish, and hidden buttons are
  // skipped, so "PN*" means Previous and Next are shown and Next is the default.
  std::string shown;
  for (const auto& [button, letter] : {std::pair{wizard.PreviousBtn, "P"}, std::pair{wizard.NextBtn, "N"},
                                       std::pair{wizard.FinishButton, "F"}}) {
    if (button->isHidden()) continue;
    shown += letter;
    if (button->isDefault()) shown += "*";
  }
  return shown;
}

// Pages are identified by the object name of Notebook1's current widget; the names are the ones
// checked in EveryPageAndComponentCarriesItsObjectName.
std::string PageName(const TExportFrm& wizard) {
  return wizard.Notebook1->currentWidget()->objectName().toStdString();
}

}  // namespace

// ---- Names, caption and format ------------------------------------------------------------------

TEST_F(ExportWizardTest, TheCaptionNamesTheFileAndItsExtensionChoosesTheFormat) {
  // Each case gives the file name the wizard is opened with, the caption it must show and the
  // format chosen from the extension.
  struct Case {
    const char* name;
    const char* caption;
    TExportFormat format;
  };
  // A name without an extension gets ".gif" added in the caption, while an unknown extension such
  // as ".xyz" is kept but still exports as GIF; ".BMP" shows that the extension is matched
  // regardless of case.
  for (const Case& c : {Case{"banner.gif", "Export to the \"banner.gif\" file", efGif},
                        Case{"banner", "Export to the \"banner.gif\" file", efGif},
                        Case{"banner.xyz", "Export to the \"banner.xyz\" file", efGif},
                        Case{"shots.BMP", "Export to the \"shots.BMP\" file", efBmp},
                        Case{"shots.jpg", "Export to the \"shots.jpg\" file", efJpg},
                        Case{"movie.avi", "Export to the \"movie.avi\" file", efAvi}}) {
    // Each case opens a fresh wizard, so no format or caption carries over from the previous one.
    auto wizard = OpenWizard(dir.File(c.name));
    EXPECT_EQ(wizard->objectName(), "ExportFrm");
    EXPECT_EQ(wizard->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(wizard->Format(), c.format) << c.name;
  }
  // The main window's "Export" dialog types give the extension.
  EXPECT_EQ(ExportFileNameOfFormat("/a.b/banner.png", 1), "/a.b/banner.gif");
  EXPECT_EQ(ExportFileNameOfFormat("/a.b/banner", 2), "/a.b/banner.bmp");
  EXPECT_EQ(ExportFileNameOfFormat("banner.gif", 3), "banner.avi");
  EXPECT_EQ(ExportFileNameOfFormat("banner.gif", 4), "banner.jpg");
  EXPECT_EQ(ExportFileNameOfFormat("banner.gif", 0), "banner.gif");
}

TEST_F(ExportWizardTest, EveryPageAndComponentCarriesItsObjectName) {
  auto wizard = OpenWizard(dir.File("banner.gif"));
  // Notebook1 holds these five pages in this order; the page flow tests below rely on these names.
  const std::vector<std::string> pages = {"Size_Interval", "Palette", "Frames_Reduction", "Frames", "JPEG"};
  ASSERT_EQ(wizard->Notebook1->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(wizard->Notebook1->widget(i)->objectName().toStdString(), pages[i]);
  // NotebookProgress switches the bottom area between the navigation buttons (page 0) and the
  // progress display (page 1).
  EXPECT_EQ(wizard->NotebookProgress->widget(0)->objectName(), "Buttons");
  EXPECT_EQ(wizard->NotebookProgress->widget(1)->objectName(), "Progress");
  // findChild searches all of the wizard's descendants, so each name only has to exist somewhere
  // in the tree.
  for (const char* name :
       {"PreviousBtn", "NextBtn", "FinishButton", "CloseBtn", "HelpBtn", "Gauge1", "ProgressLabel",
        "WholeAnimationCheckBox", "FirstStep", "StepSpinEdit", "StepTrackBar", "MaxLabel", "PreviewFirstButton",
        "PreviewLastButton", "WidthPixels", "HeightPixels", "PercentOfStretch", "PercentOfHeight", "MaintainRatio",
        "TypeOfResizeRadio", "ColorsSpinEdit", "LabelNumbOfColors", "PaletteRadioGroup", "LoadPalBtn",
        "ShrinkCheckBox", "RemovePixelsCheckBox", "RemoveFramesCheckBox", "GIF_PicturesGrid", "AddImage_ToolButton",
        "UpBtn", "DownBtn", "DelFrame", "EditPaletteButton", "TransparencyCheckBox", "ImageColorPanel",
        "PickUpTransparentColorButton", "ButtonSetAlColor", "StepsPerFrameEdit", "ButtonSetAllDuration",
        "XPosSpinEdit", "YPosSpinEdit", "SetXCoordinateButton", "SetYCoordinateButton", "RestoreMethodComboBox",
        "SetToAllRestoreButton", "InterlacedCheckBox", "SetAllInterlacedButton", "ImageMoving", "BordersBox",
        "CurMovieFrame", "BackBtn", "PrevBtn", "PlayBtn", "StopBtn", "NextFrameBtn", "ColorLabel", "Color_Panel",
        "GIFFileSizeLabel", "ChangedSizedLabel", "TimeOptimizedLabel", "RecalculateSizeButton", "QualitySpin",
        "QualityTrackBar", "CalculateSizeCheckBox", "JPEGSizeLabel", "JPGTimeLabel", "PreviewJPGImage",
        "Panel_PreviewJPG"})
    EXPECT_NE(wizard->findChild<QObject*>(name), nullptr) << name;
  EXPECT_EQ(wizard->CloseBtn->text(), "&Cancel");
  EXPECT_EQ(wizard->HelpBtn->text(), "&Help");
  EXPECT_EQ(wizard->PreviousBtn->text(), "Previous");
  EXPECT_EQ(wizard->NextBtn->text(), "Next");
  EXPECT_EQ(wizard->FinishButton->text(), "Finish");
  EXPECT_EQ(wizard->PreviewFirstButton->text(), "&First Frame");
  EXPECT_EQ(wizard->PreviewLastButton->text(), "&Last Frame");
  EXPECT_EQ(wizard->TypeOfResizeRadio->title(), " Re&sample Process: ");
  // RadioItem picks a group's button by index; index 1 of the resample group is Stretch/Truncate
  // and index 7 of the palette group is the last palette type.
  EXPECT_EQ(RadioItem(wizard->TypeOfResizeRadio, 1)->text(), "Stretch/&Truncate");
  EXPECT_EQ(wizard->PaletteRadioGroup->title(), " Palette type ");
  EXPECT_EQ(RadioItem(wizard->PaletteRadioGroup, 7)->text(), "Different Ada&ptive palettes");
  EXPECT_EQ(wizard->UpBtn->toolTip(), "Move Up");
  EXPECT_EQ(wizard->AddImage_ToolButton->toolTip(), "Insert Image");
  EXPECT_EQ(wizard->AddImage_ToolButton->statusTip(), "Insert an Image as new frame");
  // Each timer has a fixed interval, and none of them runs until something on a page starts it.
  EXPECT_EQ(wizard->HideProgressTimer.Interval(), 3000);
  EXPECT_EQ(wizard->TimerMoving.Interval(), 50);
  EXPECT_EQ(wizard->CalculateTimer.Interval(), 500);
  EXPECT_FALSE(wizard->HideProgressTimer.Enabled());
  EXPECT_FALSE(wizard->TimerMoving.Enabled());
  EXPECT_FALSE(wizard->CalculateTimer.Enabled());
}

// ---- Page order ----------------------------------------------------------------------------------

TEST_F(ExportWizardTest, AGifGoesThroughPaletteReductionsAndFramesAndBackOnePageAtATime) {
  auto wizard = OpenWizard(dir.File("banner.gif"));
  EXPECT_EQ(PageName(*wizard), "Size_Interval");
  // On the first page only Next is shown, and it is the default.
  EXPECT_EQ(Buttons(*wizard), "N*");
  Click(wizard->NextBtn);
  EXPECT_EQ(PageName(*wizard), "Palette");
  EXPECT_EQ(Buttons(*wizard), "PN*");
  // Enter moves on exactly as a click on Next does, because Next is the default button.
  QTest::keyClick(&*wizard, Qt::Key_Return);  // Enter presses the default button
  EXPECT_EQ(PageName(*wizard), "Frames_Reduction");
  EXPECT_EQ(Buttons(*wizard), "PN*");
  Click(wizard->NextBtn);
  EXPECT_EQ(PageName(*wizard), "Frames");
  // Frames is the last GIF page, so Next gives way to Finish, which becomes the default.
  EXPECT_EQ(Buttons(*wizard), "PF*");
  // With the whole animation ticked by default, the frame list holds one frame per step.
  EXPECT_EQ(wizard->FrameList().Count(), kSteps);
  // Reaching Frames recomputes the scene exactly once, as counted by the fixture.
  EXPECT_EQ(recomputes, 1);  // the scene was put back and recomputed
  Click(wizard->PreviousBtn);
  EXPECT_EQ(PageName(*wizard), "Frames_Reduction");
  Click(wizard->PreviousBtn);
  // Two more clicks lead back through Palette to Size_Interval, so each Previous goes back one
  // page.
  Click(wizard->PreviousBtn);
  EXPECT_EQ(PageName(*wizard), "Size_Interval");
  EXPECT_EQ(Buttons(*wizard), "N*");
  // Going back never closes the wizard.
  EXPECT_TRUE(wizard->isVisible());
}

TEST_F(ExportWizardTest, AJpegSeriesGoesFromTheIntervalToTheQualityPageAndBmpAndAviFinishOnTheFirst) {
  auto jpeg = OpenWizard(dir.File("shots.jpg"));
  // From the interval page a JPEG export jumps straight to the JPEG page and skips Palette,
  // Frames_Reduction and Frames.
  Click(jpeg->NextBtn);
  EXPECT_EQ(PageName(*jpeg), "JPEG");
  EXPECT_EQ(Buttons(*jpeg), "PF*");
  // A JPEG export opens with one frame selected (see
  // BmpAndWholeAnimationJpegExportsStartWithOneFrame), so the list holds one frame.
  EXPECT_EQ(jpeg->FrameList().Count(), 1);  // frames are made when the first page is left
  // Entering the JPEG page starts the size estimate timer.
  EXPECT_TRUE(jpeg->CalculateTimer.Enabled());
  Click(jpeg->PreviousBtn);
  EXPECT_EQ(PageName(*jpeg), "Size_Interval");
  EXPECT_EQ(Buttons(*jpeg), "N*");
  // BMP and AVI have only the first page, so Finish is the only button shown and is the default.
  for (const char* name : {"shots.bmp", "movie.avi"}) {
    auto wizard = OpenWizard(dir.File(name));
    EXPECT_EQ(PageName(*wizard), "Size_Interval") << name;
    EXPECT_EQ(Buttons(*wizard), "F*") << name;
  }
}

// ---- Interval -------------------------------------------------------------------------------------

TEST_F(ExportWizardTest, AnIntervalIsChosenWhenWholeAnimationIsOffAndEveryChoiceIsKept) {
  auto wizard = OpenWizard(dir.File("banner.gif"));
  // While the whole animation is ticked, the count is every step and the interval controls are
  // disabled.
  EXPECT_TRUE(wizard->WholeAnimationCheckBox->isChecked());
  EXPECT_EQ(wizard->StepSpinEdit->Value(), kSteps);
  EXPECT_EQ(wizard->MaxLabel->text().toStdString(), std::to_string(kSteps));
  EXPECT_FALSE(wizard->FirstStep->isEnabled());
  EXPECT_FALSE(wizard->StepTrackBar->isEnabled());
  // Unticking enables the interval controls and writes WholeAnimation 0 into the settings straight
  // away.
  Click(wizard->WholeAnimationCheckBox);
  EXPECT_TRUE(wizard->FirstStep->isEnabled());
  EXPECT_TRUE(wizard->StepSpinEdit->isEnabled());
  EXPECT_EQ(settings.WholeAnimation, 0);
  // The typed count moves both the track bar's position and its selection end, and it is saved as
  // NumberOfFrames.
  TypeInto(wizard->StepSpinEdit, "3");
  EXPECT_EQ(wizard->StepTrackBar->Position(), 3);
  EXPECT_EQ(wizard->StepTrackBar->SelEnd(), 3);
  EXPECT_EQ(settings.NumberOfFrames, 3);
  wizard->StepTrackBar->setFocus();
  // The link works both ways: Right moves the track bar from 3 to 4, and the spin edit and the
  // settings follow.
  QTest::keyClick(wizard->StepTrackBar, Qt::Key_Right);
  EXPECT_EQ(wizard->StepSpinEdit->Value(), 4);
  EXPECT_EQ(settings.NumberOfFrames, 4);
  TypeInto(wizard->FirstStep, "2");
  EXPECT_EQ(settings.FirstStep, 2);
  // The index of the resample radio button is saved as ResampleKind.
  Click(RadioItem(wizard->TypeOfResizeRadio, 1));
  EXPECT_EQ(settings.ResampleKind, 1);

  // The next wizard opens with the choices made.
  wizard.reset();
  auto again = OpenWizard(dir.File("banner.gif"));
  EXPECT_FALSE(again->WholeAnimationCheckBox->isChecked());
  EXPECT_EQ(again->StepSpinEdit->Value(), 4);
  EXPECT_EQ(again->FirstStep->Value(), 2);
  EXPECT_TRUE(RadioItem(again->TypeOfResizeRadio, 1)->isChecked());
  // Ticking the whole animation again resets the count to kSteps and the first step to 1 instead
  // of keeping 4 and 2.
  Click(again->WholeAnimationCheckBox);
  EXPECT_EQ(again->StepSpinEdit->Value(), kSteps);
  EXPECT_EQ(again->FirstStep->Value(), 1);
}

TEST_F(ExportWizardTest, BmpAndWholeAnimationJpegExportsStartWithOneFrame) {
  // A BMP export opens unticked with one frame and an editable count, whatever the stored setting.
  auto bmp = OpenWizard(dir.File("shots.bmp"));
  EXPECT_FALSE(bmp->WholeAnimationCheckBox->isChecked());
  EXPECT_EQ(bmp->StepSpinEdit->Value(), 1);
  EXPECT_TRUE(bmp->StepSpinEdit->isEnabled());
  bmp.reset();
  // Even with WholeAnimation stored as 1, a JPEG export opens unticked with one frame and writes
  // NumberOfFrames 1 back.
  settings.WholeAnimation = 1;
  auto jpeg = OpenWizard(dir.File("shots.jpg"));
  EXPECT_FALSE(jpeg->WholeAnimationCheckBox->isChecked());
  EXPECT_EQ(jpeg->StepSpinEdit->Value(), 1);
  EXPECT_EQ(settings.NumberOfFrames, 1);
}

TEST_F(ExportWizardTest, ThePreviewsShowTheFirstAndTheLastStepOfTheIntervalAtTheChosenSize) {
  TBitmap step3, step5;
  // step3 and step5 are the reference images for the two ends of the interval chosen below.
  ShowStep(3, step3);
  ShowStep(5, step5);
  auto wizard = OpenWizard(dir.File("banner.gif"));
  Click(wizard->WholeAnimationCheckBox);
  TypeInto(wizard->FirstStep, "3");
  // With first step 3 and count 3, the interval runs from step 3 to step 3 + 3 - 1 = 5.
  TypeInto(wizard->StepSpinEdit, "3");
  TBitmap shown[2];
  int index = 0;
  // Two PreviewForm expectations are queued; index puts the first shown image in shown[0] (First
  // Frame) and the second in shown[1] (Last Frame).
  for (int i = 0; i < 2; ++i)
    forms.Expect("PreviewForm").Do([&](QDialog& form) {
      EXPECT_EQ(form.windowTitle(), "Preview");
      auto* image = form.findChild<TImage*>("Image");
      ASSERT_NE(image, nullptr);
      shown[index++].Assign(&image->Bitmap());
    });
  Click(wizard->PreviewFirstButton);
  Click(wizard->PreviewLastButton);
  ASSERT_EQ(index, 2);
  // At 100 % the previews must equal the reference steps pixel for pixel.
  for (int x = 0; x < kSceneWidth; ++x)
    for (int y = 0; y < kSceneHeight; ++y) {
      ASSERT_EQ(shown[0].Pixel(x, y), step3.Pixel(x, y)) << x << "," << y;
      ASSERT_EQ(shown[1].Pixel(x, y), step5.Pixel(x, y)) << x << "," << y;
    }
  // At half the size the preview is half as large.
  TypeInto(wizard->PercentOfStretch, "50");
  forms.Expect("PreviewForm").Do([&](QDialog& form) {
    const TBitmap& picture = form.findChild<TImage*>("Image")->Bitmap();
    EXPECT_EQ(picture.Width(), kSceneWidth / 2);
    EXPECT_EQ(picture.Height(), kSceneHeight / 2);
  });
  Click(wizard->PreviewFirstButton);
  // Remaining() of 0 shows that every queued PreviewForm was actually opened.
  EXPECT_EQ(forms.Remaining(), 0u);
}

// ---- The size link ---------------------------------------------------------------------------------

TEST_F(ExportWizardTest, TheSizeFollowsThePerCentAndMaintainingTheRatioLinksBothSides) {
  // A 468 x 60 scene gives numbers that divide evenly at 50 % and 25 %.
  scene.Width = 468;
  scene.Height = 60;
  auto wizard = OpenWizard(dir.File("banner.gif"));
  EXPECT_EQ(wizard->WidthPixels->Value(), 468);
  EXPECT_EQ(wizard->HeightPixels->Value(), 60);
  EXPECT_EQ(wizard->PercentOfStretch->Value(), 100);
  EXPECT_TRUE(wizard->MaintainRatio->isChecked());
  // With the ratio kept, 50 % gives 468 * 50 / 100 = 234 by 60 * 50 / 100 = 30, and the height's
  // percentage follows.
  TypeInto(wizard->PercentOfStretch, "50");
  EXPECT_EQ(wizard->WidthPixels->Value(), 234);
  EXPECT_EQ(wizard->PercentOfHeight->Value(), 50);
  EXPECT_EQ(wizard->HeightPixels->Value(), 30);
  // A width typed digit by digit is never rewritten on the way ("2" is below 1 %).
  TypeInto(wizard->WidthPixels, "117");
  EXPECT_EQ(wizard->WidthPixels->Value(), 117);
  // 117 / 468 is exactly 25 %, so the height becomes 60 * 25 / 100 = 15.
  EXPECT_EQ(wizard->PercentOfStretch->Value(), 25);
  EXPECT_EQ(wizard->PercentOfHeight->Value(), 25);
  EXPECT_EQ(wizard->HeightPixels->Value(), 15);
  // Unticked, each side keeps its own per cent.
  Click(wizard->MaintainRatio);
  // Unlinked, 10 % of 468 is 46.8, which is rounded to 47, while the height keeps 25 % and 15
  // pixels.
  TypeInto(wizard->PercentOfStretch, "10");
  EXPECT_EQ(wizard->WidthPixels->Value(), 47);
  EXPECT_EQ(wizard->PercentOfHeight->Value(), 25);
  EXPECT_EQ(wizard->HeightPixels->Value(), 15);
  // Ticking it again changes nothing until the next change.
  Click(wizard->MaintainRatio);
  // Re-ticking does not realign the sides: width stays at 10 % and height at 25 % until one of
  // them changes.
  EXPECT_EQ(wizard->HeightPixels->Value(), 15);
  TypeInto(wizard->PercentOfHeight, "20");
  // 20 % of 60 is 12; linked, the width follows at 20 % of 468 = 93.6, rounded to 94.
  EXPECT_EQ(wizard->HeightPixels->Value(), 12);
  EXPECT_EQ(wizard->PercentOfStretch->Value(), 20);
  EXPECT_EQ(wizard->WidthPixels->Value(), 94);
  // 100 % is exactly the scene's size, whatever the rounding of the others.
  TypeInto(wizard->PercentOfStretch, "100");
  // 100 % gives back 468 and 60 exactly, with no error left over from the earlier rounding.
  EXPECT_EQ(wizard->WidthPixels->Value(), 468);
  EXPECT_EQ(wizard->HeightPixels->Value(), 60);
  // The frames are made at the size shown.
  TypeInto(wizard->HeightPixels, "30");
  // Setting 30 pixels of height is 50 %, so the linked width becomes 234.
  EXPECT_EQ(wizard->WidthPixels->Value(), 234);
  EXPECT_EQ(wizard->PercentOfStretch->Value(), 50);
}

// ---- Palette, reductions, JPEG ----------------------------------------------------------------------

TEST_F(ExportWizardTest, ThePaletteTypeDecidesTheColourCountShownAndTheLoadButton) {
  auto wizard = OpenWizard(dir.File("banner.gif"));
  Click(wizard->NextBtn);
  // The default adaptive type shows the colour spin edit, hides the fixed count label and disables
  // loading a palette.
  EXPECT_TRUE(RadioItem(wizard->PaletteRadioGroup, ptAdaptive)->isChecked());
  EXPECT_FALSE(wizard->ColorsSpinEdit->isHidden());
  EXPECT_TRUE(wizard->LabelNumbOfColors->isHidden());
  EXPECT_FALSE(wizard->LoadPalBtn->isEnabled());
  struct Case {
    int type;
    bool spin;
    const char* label;
  };
  // Types with a fixed colour count show the label (16 for standard VGA, 256 for browser,
  // grayscale and custom); the optimized and both "different" types show the spin edit instead.
  for (const Case& c : {Case{ptBrowser, false, "256"}, Case{ptOptimized, true, ""}, Case{ptStandardVGA, false, "16"},
                        Case{ptGrayscale, false, "256"}, Case{ptCustom, false, "256"},
                        Case{ptDifferentOptimized, true, ""}, Case{ptDifferentAdaptive, true, ""}}) {
    Click(RadioItem(wizard->PaletteRadioGroup, c.type));
    EXPECT_EQ(settings.PaletteType, c.type);
    EXPECT_EQ(!wizard->ColorsSpinEdit->isHidden(), c.spin) << c.type;
    EXPECT_EQ(!wizard->LabelNumbOfColors->isHidden(), !c.spin) << c.type;
    if (!c.spin) {
      EXPECT_EQ(wizard->LabelNumbOfColors->text().toStdString(), c.label);
    }
    // Loading a palette is enabled only for the custom type.
    EXPECT_EQ(wizard->LoadPalBtn->isEnabled(), c.type == ptCustom) << c.type;
  }
  // A count typed into the spin edit is saved as NumberOfColors.
  TypeInto(wizard->ColorsSpinEdit, "64");
  EXPECT_EQ(settings.NumberOfColors, 64);
}

TEST_F(ExportWizardTest, ACustomPaletteIsLoadedFromAPaletteFileForThePaletteEngine) {
  FakeSystemValues system;
  // The program folder is set to the temporary directory, so the first file request starts there.
  system.programFolder = dir.Path() + "/";
  std::filesystem::create_directory(dir.File("palettes"));
  // The palette file lists one "red green blue" triple per line.
  const std::string file = dir.WriteFile("palettes/warm.pal", "255 0 0\n0 0 255\n");
  auto wizard = OpenWizard(dir.File("banner.gif"));
  Click(wizard->NextBtn);
  Click(RadioItem(wizard->PaletteRadioGroup, ptCustom));
  ASSERT_TRUE(wizard->LoadPalBtn->isEnabled());
  // The colour-table editor, where the program has it, shows the palette and is confirmed.
  forms.Expect("EditPaletteForm").Answer(mrOk);
  ui.fileAnswers.push_back(FileDialogResult{file, 1, {}});
  Click(wizard->LoadPalBtn);
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  // The filter alternates descriptions and patterns, separated by "|".
  EXPECT_EQ(ui.fileRequests[0].filter, "Palette File [*.pal]|*.pal|All Files|*.*");
  EXPECT_EQ(ui.fileRequests[0].initialDir, dir.Path() + "/");
  const TMaxLogPalette& custom = wizard->Engine().CustomPalette;
  EXPECT_EQ(custom.palVersion, 0x300);
  // Although the file lists two colours, the loaded palette has version 0x300 and 256 entries,
  // with the file's colours at the start.
  EXPECT_EQ(custom.palNumEntries, 256);
  EXPECT_EQ(ColorOf(custom.palPalEntry[0]), static_cast<TColor>(clRed));
  EXPECT_EQ(ColorOf(custom.palPalEntry[1]), static_cast<TColor>(clBlue));
  // It reopens in the folder of the file chosen; a cancelled choice keeps the palette.
  Click(wizard->LoadPalBtn);
  ASSERT_EQ(ui.fileRequests.size(), 2u);
  EXPECT_EQ(ui.fileRequests[1].initialDir, dir.File("palettes") + "/");
  EXPECT_EQ(ColorOf(wizard->Engine().CustomPalette.palPalEntry[1]), static_cast<TColor>(clBlue));
}

TEST_F(ExportWizardTest, TheReductionBoxesKeepTheirFlags) {
  auto wizard = OpenWizard(dir.File("banner.gif"));
  // Shrink and remove frames start ticked and remove pixels unticked.
  EXPECT_TRUE(wizard->ShrinkCheckBox->isChecked());
  EXPECT_FALSE(wizard->RemovePixelsCheckBox->isChecked());
  EXPECT_TRUE(wizard->RemoveFramesCheckBox->isChecked());
  Click(wizard->NextBtn);
  Click(wizard->NextBtn);
  Click(wizard->RemovePixelsCheckBox);
  // With all three ticked the flags are 7; with only remove pixels left they are 2, so shrink and
  // remove frames together account for 5.
  EXPECT_EQ(settings.ReductionFlags, 7);
  Click(wizard->ShrinkCheckBox);
  Click(wizard->RemoveFramesCheckBox);
  EXPECT_EQ(settings.ReductionFlags, 2);
}

TEST_F(ExportWizardTest, TheJpegEstimateFollowsTheLastQualityChangeAfterItsTimer) {
  auto wizard = OpenWizard(dir.File("shots.jpg"));
  Click(wizard->NextBtn);
  // The spin edit and the track bar both start at quality factor 25.
  EXPECT_EQ(wizard->QualitySpin->Value(), 25);
  EXPECT_EQ(wizard->QualityTrackBar->Position(), 25);
  // Calling the timer handler directly stands in for the tick; it stops the timer and fills in the
  // estimate.
  wizard->CalculateTimerTimer();
  EXPECT_FALSE(wizard->CalculateTimer.Enabled());
  // The engine is asked for the same estimate, so the label can be compared with its SizeText.
  const std::optional<TJpegEstimate> at25 = wizard->Engine().CalculateJpegSize();
  ASSERT_TRUE(at25);
  EXPECT_EQ(wizard->JPEGSizeLabel->text().toStdString(), at25->SizeText);
  EXPECT_EQ(wizard->JPGTimeLabel->text().toStdString(), " less than 1 second");
  // The JPEG preview is made at the scene's full width.
  EXPECT_EQ(wizard->PreviewJPGImage->Bitmap().Width(), kSceneWidth);
  EXPECT_EQ(wizard->PreviewJPGImage->Width(), kSceneWidth);

  // A new factor is saved and mirrored on the track bar, but it only restarts the timer; the label
  // still shows the factor 25 estimate.
  TypeInto(wizard->QualitySpin, "1");
  EXPECT_EQ(settings.JpegFactor, 1);
  EXPECT_EQ(wizard->QualityTrackBar->Position(), 1);
  EXPECT_TRUE(wizard->CalculateTimer.Enabled());
  EXPECT_EQ(wizard->JPEGSizeLabel->text().toStdString(), at25->SizeText);  // not before the tick
  wizard->CalculateTimerTimer();
  const std::optional<TJpegEstimate> at1 = wizard->Engine().CalculateJpegSize();
  // Factor 1 gives a larger file than factor 25.
  EXPECT_GT(at1->Bytes, at25->Bytes);  // quality 100
  EXPECT_EQ(wizard->JPEGSizeLabel->text().toStdString(), at1->SizeText);
  wizard->QualityTrackBar->setFocus();
  // End moves the track bar to its maximum, 76, and the spin edit and the settings follow.
  QTest::keyClick(wizard->QualityTrackBar, Qt::Key_End);
  EXPECT_EQ(wizard->QualitySpin->Value(), 76);
  EXPECT_EQ(settings.JpegFactor, 76);

  // Unticking the estimate hides the size panel, the time panel and the preview.
  Click(wizard->CalculateSizeCheckBox);
  EXPECT_TRUE(wizard->JPEGSizePanel->isHidden());
  EXPECT_TRUE(wizard->JPGTimePanel->isHidden());
  EXPECT_TRUE(wizard->PreviewJPGImage->isHidden());
  // The timer is stopped by hand so that the next assertion shows re-ticking starts it again.
  wizard->CalculateTimer.SetEnabled(false);
  Click(wizard->CalculateSizeCheckBox);
  EXPECT_FALSE(wizard->JPEGSizePanel->isHidden());
  EXPECT_TRUE(wizard->CalculateTimer.Enabled());
}

// ---- Help -----------------------------------------------------------------------------------------------

TEST_F(ExportWizardTest, F1AndTheHelpButtonOpenTheExportTopicBesideTheProgram) {
  FakeSystemValues system;
  system.programFolder = dir.Path() + "/";
  RecordingShellServices shell;
  auto wizard = OpenWizard(dir.File("banner.gif"));
  // F1 opens nothing while the help page does not exist.
  QTest::keyClick(wizard.get(), Qt::Key_F1);
  EXPECT_TRUE(shell.opened.empty());  // no page there
  std::filesystem::create_directory(dir.File("help"));
  // The topic is looked for under help/ in the program folder.
  dir.WriteFile("help/Exporttheanimation.html", "<html></html>");
  QTest::keyClick(wizard.get(), Qt::Key_F1);
  Click(wizard->HelpBtn);
  // F1 and the Help button each open the topic once, which gives two identical entries.
  EXPECT_EQ(shell.opened, (std::vector<std::string>{dir.Path() + "/help/Exporttheanimation.html",
                                                     dir.Path() + "/help/Exporttheanimation.html"}));
  // Opening help leaves the wizard open.
  EXPECT_TRUE(wizard->isVisible());
}
