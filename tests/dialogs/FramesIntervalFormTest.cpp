// The image interval dialog: the interval's limits, the previews of its first
// and last frame, and the preview window.
#include "dialogs/FramesIntervalFormU.h"

#include "controls/Image.h"
#include "controls/My_SpinEdit.h"
#include "controls/TrackBar.h"
#include "tests/support/AviTestFiles.h"
#include "tests/support/ErrorText.h"
#include "tests/support/ScriptedModalRunner.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// An AVI clip of 8 x 6 frames, frame i filled with the blue level 10 * (i + 1).
std::string WriteClip(const TempDir& dir, int frames) {
  // The clip has one 24-bit 8 x 6 video stream, and each "00db" chunk is one frame.
  AviTestFile f;
  AviTestStream video;
  video.format = DibFormat(8, 6, 24);
  f.streams = {video};
  for (int i = 0; i < frames; ++i)
    f.chunks.push_back({"00db", Rows24(8, 6, [&](int, int) { return static_cast<std::uint32_t>(10 * (i + 1)); })});
  return dir.WriteFile("clip.avi", f.Build());
}

// The level is shifted into bits 16 to 23, the blue byte of a TColor, so frame 2 gives 30 << 16.
TColor BlueOfFrame(int frame) { return static_cast<TColor>((10 * (frame + 1)) << 16); }

class FramesInterval : public testing::Test {
 protected:
  void Open(int frames) {
    // The frame count is set before showing, so the controls are sized for it when the form opens.
    form.SetFrameCount(frames);
    form.show();
  }
  TempDir dir;
  ScriptedModalRunner forms;
  TFramesIntervalForm form;
};

}  // namespace

TEST_F(FramesInterval, OffersEveryFrameFromTheFirstWithItsTexts) {
  Open(100);
  EXPECT_EQ(form.windowTitle(), QString("Images Interval"));
  // For 100 frames the count defaults to all 100, within the range 1 to 100, starting at step 1.
  EXPECT_EQ(form.StepSpinEdit->Value(), 100);
  EXPECT_EQ(form.StepSpinEdit->MinValue(), 1);
  EXPECT_EQ(form.StepSpinEdit->MaxValue(), 100);
  EXPECT_EQ(form.FirstStep->Value(), 1);
  EXPECT_EQ(form.StepTrackBar->Max(), 100);
  EXPECT_EQ(form.StepTrackBar->Position(), 100);
  EXPECT_EQ(form.MaxLabel->text(), QString("100"));
  EXPECT_EQ(form.OkBtn->text(), QString("&Ok"));
  EXPECT_TRUE(form.OkBtn->isDefault());
  EXPECT_EQ(form.CancelBtn->text(), QString("&Cancel"));
  EXPECT_EQ(form.PreviewFirstButton->text(), QString("&First Frame"));
  EXPECT_EQ(form.PreviewLastButton->text(), QString("&Last Frame"));
  EXPECT_EQ(form.CheckBoxPreviewFirst->text(), QString("Preview &First Frame"));
  EXPECT_EQ(form.CheckBoxPreviewLast->text(), QString("Preview &Last Frame"));
  // FirstFrame is zero-based, so first step 1 is frame 0.
  EXPECT_EQ(form.FirstFrame(), 0);
  EXPECT_EQ(form.FrameCount(), 100);
}

TEST_F(FramesInterval, TheCountLimitsTheFirstStepAndARaisedCountPullsItBack) {
  Open(100);
  form.StepSpinEdit->SetValue(30);
  // A count of 30 leaves at most 100 - 30 + 1 = 71 as the first step.
  EXPECT_EQ(form.FirstStep->MaxValue(), 71);
  EXPECT_EQ(form.StepTrackBar->Position(), 30);
  form.FirstStep->SetValue(50);
  // Raising the count to 90 lowers the maximum to 11 and pulls the first step down from 50 to 11.
  form.StepSpinEdit->SetValue(90);
  EXPECT_EQ(form.FirstStep->Value(), 11);
  EXPECT_EQ(form.FirstStep->MaxValue(), 11);
  form.StepTrackBar->SetPosition(40);
  EXPECT_EQ(form.StepSpinEdit->Value(), 40);
  // After the track bar sets the count to 40, the first step stays 11, which is frame 10.
  EXPECT_EQ(form.FirstFrame(), 10);
  EXPECT_EQ(form.FrameCount(), 40);
  // A count typed beyond the video keeps the first step at 1.
  form.StepSpinEdit->setText("150");
  EXPECT_EQ(form.FirstStep->Value(), 1);
  EXPECT_EQ(form.FirstStep->MaxValue(), 1);
}

TEST_F(FramesInterval, TickingAPreviewShowsTheIntervalsEndFramesAtOnce) {
  form.AVIFileName = WriteClip(dir, 10);
  Open(10);
  form.StepSpinEdit->SetValue(4);
  form.FirstStep->SetValue(3);
  // First step 3 is frame 2, and the last frame is 2 + 4 - 1 = 5; each preview is drawn as soon as
  // it is ticked.
  form.CheckBoxPreviewFirst->click();
  EXPECT_TRUE(form.Image1->Visible());
  // The preview keeps the clip's 8-pixel width.
  EXPECT_EQ(form.Image1->Width(), 8);
  EXPECT_EQ(form.Image1->Bitmap().Canvas().Pixel(0, 0), BlueOfFrame(2));
  form.CheckBoxPreviewLast->click();
  EXPECT_EQ(form.Image2->Bitmap().Canvas().Pixel(0, 0), BlueOfFrame(5));
  EXPECT_EQ(form.LastPreviewFrame(), 5);
  // Unticking a preview hides its image.
  form.CheckBoxPreviewFirst->click();
  EXPECT_FALSE(form.Image1->Visible());
}

TEST_F(FramesInterval, AChangedIntervalIsDrawnWhenTheRedrawTimerFires) {
  form.AVIFileName = WriteClip(dir, 10);
  Open(10);
  form.CheckBoxPreviewFirst->click();
  ASSERT_EQ(form.Image1->Bitmap().Canvas().Pixel(0, 0), BlueOfFrame(0));
  form.StepSpinEdit->SetValue(5);
  form.FirstStep->SetValue(4);
  // Interval changes only start the 500 redraw timer, so the old picture stays until the timer
  // fires.
  EXPECT_TRUE(form.TimerRedraw.Enabled());
  EXPECT_EQ(form.TimerRedraw.Interval(), 500);
  EXPECT_EQ(form.Image1->Bitmap().Canvas().Pixel(0, 0), BlueOfFrame(0));
  form.TimerRedrawTimer();
  EXPECT_FALSE(form.TimerRedraw.Enabled());
  // After the tick the preview shows first step 4, which is frame 3.
  EXPECT_EQ(form.Image1->Bitmap().Canvas().Pixel(0, 0), BlueOfFrame(3));
}

TEST_F(FramesInterval, AFrameThatCannotBeReadIsReportedByItsNumber) {
  form.AVIFileName = WriteClip(dir, 3);
  Open(3);
  TBitmap picture;
  // A frame beyond a 3-frame clip raises an error that gives the frame number as passed.
  EXPECT_EQ(ErrorText([&] { form.ShowPreview(7, picture, false); }), "The frame 7 doesn't exist.");
}

TEST_F(FramesInterval, ThePreviewButtonsShowTheFrameInAPreviewWindow) {
  form.AVIFileName = WriteClip(dir, 6);
  Open(6);
  form.StepSpinEdit->SetValue(3);
  // Count 3 from first step 2 ends at frame 1 + 3 - 1 = 3.
  form.FirstStep->SetValue(2);
  TColor shown = 0;
  forms.Expect("PreviewForm").Do([&](QDialog& preview) {
    shown = preview.findChild<TImage*>("Image")->Bitmap().Canvas().Pixel(0, 0);
  });
  form.PreviewLastButton->click();
  ASSERT_EQ(forms.shown.size(), 1u);
  EXPECT_EQ(forms.shown[0].caption, QString("Preview"));
  EXPECT_EQ(shown, BlueOfFrame(3));
}

TEST_F(FramesInterval, EscClosesTheDialogAsCancel) {
  Open(5);
  QTest::keyClick(&form, Qt::Key_Escape);
  // Escape closes the dialog with the Rejected result.
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(FramesInterval, AClipWhoseHeaderStartsAtFrameThreeIsPreviewedFromItsFirstFrame) {
  Open(4);
  TBitmap shown[2], original[2];
  for (int k = 0; k < 2; ++k) {
    form.AVIFileName = TestDataPath("avi/start3-raw24.avi");
    // Frames 0 and 3 of the clip whose header starts at 3 must match frames 0 and 3 of the clip
    // starting at 0, so frame numbers count from the clip's first frame.
    form.ShowPreview(3 * k, shown[k], false);
    form.AVIFileName = TestDataPath("avi/raw24.avi");  // the same frames, starting at 0
    form.ShowPreview(3 * k, original[k], false);
    // Sizes are checked first, so the pixel loop compares images of the same dimensions.
    ASSERT_EQ(std::pair(shown[k].Width(), shown[k].Height()), std::pair(original[k].Width(), original[k].Height()));
    int differing = 0;
    for (int y = 0; y < shown[k].Height(); ++y)
      for (int x = 0; x < shown[k].Width(); ++x) differing += shown[k].Pixel(x, y) != original[k].Pixel(x, y);
    EXPECT_EQ(differing, 0) << "frame " << 3 * k;
  }
  form.AVIFileName = TestDataPath("avi/start3-raw24.avi");
  // A four-frame clip has no frame 4, whatever its header's start.
  EXPECT_EQ(ErrorText([&] { form.ShowPreview(4, shown[0], false); }), "The frame 4 doesn't exist.");
}
