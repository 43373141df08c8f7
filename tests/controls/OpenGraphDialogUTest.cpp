/*
 * Tests the picture-opening dialog by driving it the way a file chooser would. Select sets
 * FileName and calls DoSelectionChange, and the test then reads the label text and the preview
 * button's enabled state. The Execute tests queue chooser steps and answers in ScriptedUiServices:
 * the steps call the panel's onSelectionChange while the chooser is open, and the requests the
 * dialog sends are recorded for checking. ScriptedModalRunner stands in for the full-size preview
 * form and runs a scripted callback while that form is shown.
 */
#include "controls/OpenGraphDialogU.h"

#include "scene/SceneGlobals.h"
#include "tests/controls/core/PreviewTestFiles.h"
#include "tests/support/ScriptedModalRunner.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

using namespace preview_files;

namespace {

class OpenGraphicDialogTest : public testing::Test {
 protected:
  // Restores the global save and read format versions to the newest, so a change made while
  // writing test files cannot carry into the next test.
  ~OpenGraphicDialogTest() override {
    SaveVersion = kNewestFormatVersion;
    ReadVersion = kNewestFormatVersion;
  }

  // The user moves to a file while the chooser is open.
  void Select(const std::string& file) {
    // Setting FileName alone does not refresh anything; DoSelectionChange reads it and rebuilds
    // the label, the picture and the button state.
    dialog.FileName = file;
    dialog.DoSelectionChange();
  }
  std::string Label() const { return dialog.PictureLabel->text().toStdString(); }
  bool ButtonEnabled() const { return dialog.PreviewButton->isEnabled(); }

  // Declared before dialog, so the scripted services and the temporary directory are constructed
  // before the dialog and destroyed after it.
  ScriptedUiServices ui;
  TempDir temp;
  TOpenGraphicDialog dialog;
};

// Whether the paint box shows anything but its own colour within the rectangle.
bool DrawsWithin(const TBitmap& painted, const TRect& r) {
  // Scans the half-open rectangle [Left, Right) x [Top, Bottom) and stops at the first pixel that
  // differs from the background. It compares against ColorToRGB(clBtnFace) because the painted
  // bitmap holds RGB values, not the system colour constant.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (painted.Pixel(x, y) != ColorToRGB(clBtnFace)) return true;
  return false;
}

}  // namespace

// ---- Construction -------------------------------------------------------------------------------------

TEST_F(OpenGraphicDialogTest, OffersTheSupportedFormatsFilter) {
  // The filter alternates a description and its patterns, separated by bars. The first entry joins
  // every picture pattern, and the last entry accepts any file.
  EXPECT_EQ(dialog.Filter,
            "All Supported Formats|*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.avi|Windows Bitmap (*.bmp)|*.bmp|CompuServe Bitmap "
            "(*.gif)|*.gif|JPEG Bitmap (*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe|Video for Windows (*.avi)|*.avi|All "
            "Files|*.*");
  // Preview is on by default.
  EXPECT_TRUE(dialog.PreviewEnabled());
}

TEST_F(OpenGraphicDialogTest, ThePreviewAreaHoldsItsPartsAndLaysThemOut) {
  QWidget* panel = dialog.PicturePanel;
  EXPECT_EQ(panel->objectName(), "PicturePanel");
  // This is the panel's size before any layout runs.
  EXPECT_EQ(panel->size(), QSize(169, 200));
  EXPECT_EQ(panel->findChild<QLabel*>("PictureLabel"), dialog.PictureLabel);
  EXPECT_EQ(panel->findChild<QToolButton*>("PreviewButton"), dialog.PreviewButton);
  EXPECT_EQ(panel->findChild<QFrame*>("PaintPanel"), dialog.PaintPanel);
  EXPECT_EQ(panel->findChild<TPaintBox*>("PaintBox"), dialog.PaintBox);
  EXPECT_EQ(dialog.PaintBox->parentWidget(), dialog.PaintPanel);
  EXPECT_EQ(panel->findChild<QCheckBox*>("PreviewBox"), dialog.PreviewBox);

  // DoShow lays out the children with a 6-pixel margin, so the width is 169 - 12 = 157. The paint
  // panel runs from y 29 (6 + 23) to 179 (200 - 6 - 15). The paint box sits 2 pixels inside the
  // frame: 157 - 4 = 153 and 150 - 4 = 146. The button's x is 6 + 157 - 2 - 23 = 138.
  dialog.DoShow();
  EXPECT_EQ(dialog.PictureLabel->geometry(), QRect(6, 6, 157, 23));
  EXPECT_EQ(dialog.PreviewBox->geometry(), QRect(6, 179, 157, 15));
  EXPECT_EQ(dialog.PaintPanel->geometry(), QRect(6, 29, 157, 150));
  EXPECT_EQ(dialog.PaintBox->BoundsRect(), Bounds(2, 2, 153, 146));
  EXPECT_EQ(dialog.PreviewButton->geometry(), QRect(138, 1, 23, 22)) << "at the paint panel's right, 2 in";
  EXPECT_EQ(dialog.PreviewBox->text(), "&Preview");
  EXPECT_TRUE(dialog.PreviewBox->isChecked());
  // The button stays disabled until a picture has been loaded.
  EXPECT_FALSE(ButtonEnabled());
  EXPECT_EQ(dialog.PreviewButton->toolTip(), "Preview");

  // A wider area, as the chooser may give it, keeps the alignment.
  panel->resize(220, 260);
  // The same rules apply at 220 x 260. The width is 220 - 12 = 208, the paint panel height is 260
  // - 29 - 15 - 6 = 210, and the button's x is 6 + 208 - 2 - 23 = 189.
  dialog.PicturePanel->ArrangeChildren();
  EXPECT_EQ(dialog.PaintPanel->geometry(), QRect(6, 29, 208, 210));
  EXPECT_EQ(dialog.PreviewBox->geometry(), QRect(6, 239, 208, 15));
  EXPECT_EQ(dialog.PreviewButton->geometry().topLeft(), QPoint(189, 1));
}

TEST_F(OpenGraphicDialogTest, PreviewEnabledShowsOrHidesTheBoxAndTheButton) {
  // One switch hides or shows both the checkbox and the button.
  dialog.SetPreviewEnabled(false);
  EXPECT_TRUE(dialog.PreviewBox->isHidden());
  EXPECT_TRUE(dialog.PreviewButton->isHidden());
  dialog.SetPreviewEnabled(true);
  EXPECT_FALSE(dialog.PreviewBox->isHidden());
  EXPECT_FALSE(dialog.PreviewButton->isHidden());
}

// ---- Selection changes --------------------------------------------------------------------------------

TEST_F(OpenGraphicDialogTest, AGifIsDescribedBySizeFramesAndColours) {
  // The label is a leading space, the size, the frame count and the colour text; colour code 3 is
  // shown as "256".
  Select(Gif(temp, "anim.gif", 12, 320, 200));
  EXPECT_EQ(Label(), " (320x200),12 fr.,256 col.");
  EXPECT_TRUE(ButtonEnabled());
  EXPECT_EQ(dialog.FrameCount(), 12);
  EXPECT_EQ(dialog.ColorCode(), 3);
}

TEST_F(OpenGraphicDialogTest, BitmapsJpegsAndProjectsNameTheirColours) {
  // Each pair is a generated file and its expected label. Extension matching ignores case
  // (SCAN.JPG, old.Jpe), greyscale JPEGs report 256 colours, and a project's colour text follows
  // its first frames' pixel format.
  const std::pair<std::string, std::string> cases[] = {
      {Bmp24(temp, "true.bmp", 30, 20, clBlue), " (30x20),16 mil. col."},
      {Bmp16(temp, "high.bmp"), " (3x2),RGB col."},
      {Jpeg(temp, "photo.jpg", 40, 30, false), " (40x30),16 mil. col."},
      {Jpeg(temp, "grey.jpg", 40, 30, true), " (40x30),256 col."},
      {Jpeg(temp, "camera.jpeg", 40, 30, false), " (40x30),16 mil. col."},
      {Jpeg(temp, "SCAN.JPG", 40, 30, false), " (40x30),16 mil. col."},
      {Jpeg(temp, "old.Jpe", 40, 30, true), " (40x30),256 col."},
      {Avi8(temp, "clip.avi", 5, 16, 8), " (16x8),5 fr.,256 col."},
      {Project(temp, "eight.glm", {.steps = 20, .storedPreview = false, .firstFrameFormat = pf8bit}),
       " (60x40),20 fr.,256 col."},
      {Project(temp, "true.glm", {.steps = 20, .storedPreview = false, .firstFrameFormat = pf24bit}),
       " (60x40),20 fr.,RGB col."},
      // The stored preview sets no colour code; the code reset before the call shows as "RGB".
      {Project(temp, "stored.glm", {.storedPreview = true}), " (60x40),1000 fr.,RGB col."},
  };
  for (const auto& [file, text] : cases) {
    // Leaves colour code 3 in the dialog, so the stored-preview project would read "256" instead
    // of "RGB" if the code were not reset before each load.
    Select(Gif(temp, "before.gif", 1, 8, 8));  // a code of 3 that must not carry over
    Select(file);
    EXPECT_EQ(Label(), text) << file;
    EXPECT_TRUE(ButtonEnabled()) << file;
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpenGraphicDialogTest, FilesWithoutAPreviewShowTheEmptyStateNotThePreviousPicture) {
  // Covers files that give no picture: an unknown extension, an AVI that cannot be opened, an
  // unreadable project, a truncated GIF, a missing file, and the directory itself.
  const std::string gif = Gif(temp, "anim.gif", 12, 320, 200);
  const std::string unknown = temp.WriteFile("notes.txt", "text");
  const std::string garbageAvi = temp.WriteFile("garbage.avi", std::string(300, '\x17'));
  const std::string unreadableProject = temp.WriteFile("junk.glm", std::string(64, '\x01'));
  const std::string brokenGif = temp.WriteFile("broken.gif", "GIF89a but nothing else");
  for (const std::string& file : {unknown, garbageAvi, unreadableProject, brokenGif, temp.File("missing.gif"),
                                  temp.Path()}) {
    // A good picture is loaded first each time, so a stale label, picture or button state would be
    // caught.
    Select(gif);
    ASSERT_EQ(Label(), " (320x200),12 fr.,256 col.");
    Select(file);
    // "Picture:" is the empty-state label.
    EXPECT_EQ(Label(), "Picture:") << file;
    EXPECT_FALSE(ButtonEnabled()) << file;
    EXPECT_TRUE(dialog.PreviewPicture().Empty()) << file;
  }
  // Only the last recorded message is checked, against the project reader's text.
  EXPECT_EQ(ui.messages.back().text, "Cannot read data from file.") << "the project reader tells the user";
}

TEST_F(OpenGraphicDialogTest, AReaderErrorLeavesTheDialogUsableWithTheNormalCursor) {
  // Drops cursor changes from earlier selections, so only this load's changes are compared.
  ui.cursors.clear();
  Select(temp.WriteFile("broken.bmp", "BM and nothing"));
  EXPECT_EQ(Label(), "Picture:");
  // The hourglass is set before reading, and the default cursor comes back even though the BMP
  // reader failed.
  EXPECT_EQ(ui.cursors, (std::vector<TCursor>{crHourGlass, crDefault}));
  // A good file must still load after the failure.
  Select(Bmp24(temp, "good.bmp", 30, 20, clBlue));
  EXPECT_EQ(Label(), " (30x20),16 mil. col.");
}

TEST_F(OpenGraphicDialogTest, UncheckingPreviewShowsPictureAndNone) {
  Select(Bmp24(temp, "first.bmp", 30, 20, clBlue));
  // The click lands on the checkbox and turns preview off.
  QTest::mouseClick(dialog.PreviewBox, Qt::LeftButton, {}, QPoint(4, 7));
  ASSERT_FALSE(dialog.PreviewBox->isChecked());
  // With preview off, the new file is not loaded.
  Select(Bmp24(temp, "second.bmp", 30, 20, clRed));
  EXPECT_EQ(Label(), "Picture:");
  EXPECT_FALSE(ButtonEnabled());
  // PaintPicture renders the paint box onto a bitmap filled with clBtnFace. The upper band must
  // stay plain, and the middle band must hold text.
  const TBitmap& painted = dialog.PaintBox->PaintPicture(clBtnFace);
  EXPECT_FALSE(DrawsWithin(painted, Rect(0, 0, 153, 50))) << "no picture";
  EXPECT_TRUE(DrawsWithin(painted, Rect(40, 60, 113, 86))) << "the text \"(None)\" in the middle";
}

// ---- Painting -----------------------------------------------------------------------------------------

TEST_F(OpenGraphicDialogTest, ASmallPictureIsDrawnUnscaledInTheMiddle) {
  // The dialog is shown first so the paint box has its 153 x 146 size.
  dialog.DoShow();
  Select(Bmp24(temp, "small.bmp", 53, 40, clBlue));
  const TBitmap& painted = dialog.PaintBox->PaintPicture(clBtnFace);
  // (153 - 53) div 2 = 50 and (146 - 40) div 2 = 53.
  EXPECT_EQ(painted.Pixel(50, 53), clBlue);
  // The last blue pixel is at 50 + 53 - 1 = 102 and 53 + 40 - 1 = 92.
  EXPECT_EQ(painted.Pixel(102, 92), clBlue);
  // These three checks probe just left of the picture, just right of it, and just below it.
  EXPECT_EQ(painted.Pixel(49, 53), ColorToRGB(clBtnFace));
  EXPECT_EQ(painted.Pixel(103, 92), ColorToRGB(clBtnFace));
  EXPECT_EQ(painted.Pixel(50, 93), ColorToRGB(clBtnFace));
}

TEST_F(OpenGraphicDialogTest, ALargePictureIsScaledIntoTheBoxFromItsTopLeft) {
  dialog.DoShow();
  // The scale is 153 / 306 = 0.5, so the height becomes 100 x 0.5 = 50.
  Select(Bmp24(temp, "large.bmp", 306, 100, clRed));
  const TBitmap& painted = dialog.PaintBox->PaintPicture(clBtnFace);
  // 306 x 100 into 153 x 146: 153 x 50 at (0, 0).
  EXPECT_EQ(painted.Pixel(0, 0), clRed);
  // Row 49 is the last picture row, and row 50 is background.
  EXPECT_EQ(painted.Pixel(152, 49), clRed);
  EXPECT_EQ(painted.Pixel(152, 50), ColorToRGB(clBtnFace));

  // Scaling by width gives 155 x 153 / 160 = 148.2, taller than 146. Scaling by height gives 160 x
  // 146 / 155 = 150.7, rounded to 151, so the last column is 150 and the last row is 145.
  Select(Bmp24(temp, "square.bmp", 160, 155, clLime));
  const TBitmap& square = dialog.PaintBox->PaintPicture(clBtnFace);
  // Wider than tall, yet the height limits: 153 x 148 would pass the bottom,
  // 151 x 146 fits.
  EXPECT_EQ(square.Pixel(150, 145), clLime) << "the height fills the box";
  EXPECT_EQ(square.Pixel(151, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(square.Pixel(0, 145), clLime);
}

// ---- The full-size preview ----------------------------------------------------------------------------

TEST_F(OpenGraphicDialogTest, ThePreviewButtonShowsThePictureAtItsSizeAndEscClosesIt) {
  // Intercepts the modal PreviewForm and runs the callback while it is shown, instead of waiting
  // for a user.
  ScriptedModalRunner forms;
  Select(Bmp24(temp, "picture.bmp", 90, 60, clNavy));
  bool checked = false;
  forms.Expect("PreviewForm").Do([&](QDialog& form) {
    auto& preview = static_cast<TPreviewForm&>(form);
    EXPECT_EQ(form.windowTitle(), "Preview");
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    // The image sits at (6, 6) at its own 90 x 60 size, so the form is 6 + 90 + 6 = 102 by 6 + 60
    // + 6 = 72.
    EXPECT_EQ(form.size(), QSize(102, 72)) << "the panel's inside is the picture plus 10 each way";
    EXPECT_EQ(preview.Panel->objectName(), "Panel");
    EXPECT_EQ(preview.Image->objectName(), "Image");
    EXPECT_EQ(preview.Image->geometry(), QRect(6, 6, 90, 60));
    EXPECT_TRUE(preview.Image->Stretch());
    EXPECT_EQ(preview.Image->PaintPicture(clBtnFace).Pixel(89, 59), clNavy);
    // On the scripted 800 x 800 screen this gives (349, 364).
    EXPECT_EQ(form.pos(), QPoint((800 - 102) / 2, (800 - 72) / 2)) << "centred on the screen";
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    checked = true;
  });
  QTest::mouseClick(dialog.PreviewButton, Qt::LeftButton);
  // Proves the callback actually ran; a form that was never shown would leave checked false.
  EXPECT_TRUE(checked);
  ASSERT_EQ(forms.shown.size(), 1u);
}

TEST_F(OpenGraphicDialogTest, ADoubleClickOnThePictureShowsItToo) {
  ScriptedModalRunner forms;
  // There is only one scripted answer, so a form shown by the first double-click would use it up.
  forms.Expect("PreviewForm").Answer(mrCancel);
  dialog.PaintBox->MouseDoubleClick(mbLeft, {}, 10, 10);
  EXPECT_TRUE(forms.shown.empty()) << "no picture, nothing to show";
  Select(Bmp24(temp, "picture.bmp", 20, 10, clNavy));
  dialog.PaintBox->MouseDoubleClick(mbLeft, {}, 10, 10);
  EXPECT_EQ(forms.shown.size(), 1u);
  // Zero remaining shows that the second double-click consumed the expectation.
  EXPECT_EQ(forms.Remaining(), 0u);
}

// ---- Execute ------------------------------------------------------------------------------------------

TEST_F(OpenGraphicDialogTest, ExecuteRunsAPreviewChooserAndReturnsTheChosenFile) {
  const std::string gif = Gif(temp, "anim.gif", 12, 320, 200);
  const std::string bmp = Bmp24(temp, "true.bmp", 30, 20, clBlue);
  std::vector<std::string> seen;
  // Runs while the chooser is open. It records the label, then moves to the BMP and then to the
  // GIF through the panel callback.
  ui.fileChooserSteps.push_back([&](const FileDialogRequest& request) {
    seen.push_back(Label());
    request.panel->onSelectionChange(bmp);
    seen.push_back(Label());
    request.panel->onSelectionChange(gif);
    seen.push_back(Label());
  });
  // This queued result is what the chooser returns; its file and filter index are copied into the
  // dialog.
  ui.fileAnswers.push_back(FileDialogResult{.fileName = gif, .filterIndex = 3, .fileNames = {}});
  dialog.Title = "Open Picture";
  dialog.InitialDir = temp.Path() + "/";
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, gif);
  EXPECT_EQ(dialog.Files(), std::vector<std::string>{gif});
  EXPECT_EQ(dialog.FilterIndex, 3);
  // The first entry is empty because Execute clears the label before the chooser opens.
  EXPECT_EQ(seen, (std::vector<std::string>{"", " (30x20),16 mil. col.", " (320x200),12 fr.,256 col."}));

  ASSERT_EQ(ui.fileRequests.size(), 1u);
  const FileDialogRequest& request = ui.fileRequests[0];
  EXPECT_EQ(request.title, "Open Picture");
  EXPECT_EQ(request.filter, SPictureDialogFilter);
  EXPECT_EQ(request.initialDir, temp.Path() + "/");
  // Multiple selection is off unless Options asks for it.
  EXPECT_FALSE(request.allowMultiSelect);
  ASSERT_NE(request.panel, nullptr);
  // The dialog's own PicturePanel is handed to the chooser as its extra panel.
  EXPECT_EQ(request.panel->widget, dialog.PicturePanel);
}

TEST_F(OpenGraphicDialogTest, ACancelledChooserKeepsTheFileNameAndANewRunStartsEmpty) {
  const std::string gif = Gif(temp, "anim.gif", 2, 20, 20);
  // No answer is queued, and the chooser is cancelled here.
  dialog.FileName = "start.gif";
  ui.fileChooserSteps.push_back([&](const FileDialogRequest& request) { request.panel->onSelectionChange(gif); });
  EXPECT_FALSE(dialog.Execute());
  // A file moved to during a cancelled run does not become FileName.
  EXPECT_EQ(dialog.FileName, "start.gif");

  bool emptyAtShow = false;
  ui.fileChooserSteps.push_back(
      [&](const FileDialogRequest&) { emptyAtShow = Label().empty() && dialog.PreviewPicture().Empty() && !ButtonEnabled(); });
  dialog.Options = ofAllowMultiSelect;
  // The answer has no single file name, only a list of two names.
  ui.fileAnswers.push_back(FileDialogResult{.fileName = {}, .filterIndex = 1, .fileNames = {gif, gif + "2"}});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(emptyAtShow);
  EXPECT_TRUE(ui.fileRequests.back().allowMultiSelect);
  EXPECT_EQ(dialog.Files(), (std::vector<std::string>{gif, gif + "2"}));
  // FileName takes the first of the chosen files.
  EXPECT_EQ(dialog.FileName, gif);
}
