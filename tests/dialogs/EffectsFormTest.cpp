/*
 * Drives TEffectsForm, which builds the frames of a transition or filter effect from a source
 * frame of a sprite, and an optional next frame. The frames are previewed in a player, and after
 * Ok the caller takes them with TakeResults. The fixture builds a scene with one sprite holding
 * two transparent frames of a 20 x 10 picture. Tests set SourceFrame and NextFrame, call
 * PresetEffect, show the form, and then create frames and inspect Results, the preview pixels, the
 * timers and the frames' transparency flags. The ScriptedUiServices member answers the colour
 * chooser and records cursor changes; ScriptedModalRunner drives modal runs; RecordingUndo shows
 * whether anything was recorded as an edit.
 */
#include "dialogs/EffectsFormU.h"

#include "controls/Bitmpbtn.h"
#include "controls/ColorPicker.h"
#include "controls/DrawGrid.h"
#include "controls/Image.h"
#include "controls/MyCntrlDigitalDisplay.h"
#include "controls/MyCntrlMovie.h"
#include "controls/My_SpinEdit.h"
#include "controls/PopupWindow.h"
#include "controls/RadioGroup.h"
#include "controls/TrackBar.h"
#include "controls/mKnob.h"
#include "dialogs/EditPaletteFormU.h"
#include "dialogs/core/EffectSamples.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/FakeSystemValues.h"
#include "tests/support/RecordingShellServices.h"
#include "tests/support/ScriptedModalRunner.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <sys/stat.h>

namespace {

// kKey is passed to SetPicture as the key colour of the transparent frames. Background-colour
// tests expect it as the starting colour.
constexpr TColor kLeft = clRed;
constexpr TColor kRight = clBlue;
constexpr TColor kKey = clLime;

// A 20 x 10 picture: red on the left half, blue on the right, with a 2 x 2
// lime square at its top-left corner (the key colour of transparent frames).
void MakeSourcePicture(TBitmap& picture, TColor left = kLeft, TColor right = kRight) {
  // The key square is filled last, so it covers the red at pixels 0..1 in both directions.
  // Rect(10, 0, 20, 10) covers columns 10..19.
  MakeSolid(picture, 20, 10, left);
  picture.Canvas().Brush().Color = right;
  picture.Canvas().FillRect(Rect(10, 0, 20, 10));
  picture.Canvas().Brush().Color = kKey;
  picture.Canvas().FillRect(Rect(0, 0, 2, 2));
}

// Tests identify notebook pages by the object name of the current page.
std::string StackPage(const QStackedWidget* notebook) {
  return notebook->currentWidget()->objectName().toStdString();
}

// Returns the button texts in button order, so the order of the items is compared as well as their
// text.
std::vector<std::string> Items(const TRadioGroup* group) {
  std::vector<std::string> items;
  for (int i = 0; i < group->Count(); ++i) items.push_back(group->Button(i)->text().toStdString());
  return items;
}

class EffectsFormTest : public testing::Test {
 protected:
  // The 67 set on the scene timer is what the player interval is expected to become once the
  // dialog is shown. The source frame lasts 4 and the next frame lasts 3.
  EffectsFormTest() {
    int index = 0;
    sprite = scene.AddSprite(index);
    scene.Timer().SetInterval(67);
    source = &AddFrame(true, 4);
    next = &AddFrame(true, 3);
    // The records are cleared after the frames are added, so later checks that no undo records
    // exist see only what the dialog itself records.
    undo.records.clear();
  }

  TFrame& AddFrame(bool transparent, int duration, TColor left = kLeft) {
    TBitmap picture;
    MakeSourcePicture(picture, left);
    // The frame is added through the sprite, so it belongs to the scene's sprite.
    TFrame& frame = *sprite->AddFrame();
    frame.SetPicture(picture, transparent, kKey, -1, -1);
    frame.StoreDuration(duration);
    frame.Kind = fkPicture;
    return frame;
  }

  // Opens the dialog on the source frame (and the next one) at an effect.
  void Open(int index, bool withNext = true) {
    // The frames are assigned before the form is shown, because showing the form is what makes
    // them opaque.
    form.SourceFrame = source;
    // Passing false leaves NextFrame null, which stands for a source that is the sprite's last
    // frame.
    form.NextFrame = withNext ? next : nullptr;
    form.PresetEffect(index);
    form.show();
  }

  void Create(int frames) {
    // The count is typed into the spin edit first, so Create reads the new value.
    form.NumberOfFramesSpin->setText(QString::number(frames));
    form.CreateButton->click();
  }

  // Reads the bitmap that the player currently shows.
  TColor PreviewPixel(int x, int y) const { return form.ImageMoving->Bitmap().Pixel(x, y); }

  // The dialog run modally on Wipe: three frames made with Create, then
  // whatever the user does next, then Ok.
  TModalResult RunWipeCreateThenOk(std::function<void(TEffectsForm&)> thenDo = {}) {
    ScriptedModalRunner forms;
    // The runner expects the dialog by its object name. It types 3 into the frame count, runs the
    // lambda, and then presses OkBtn.
    forms.Expect("EffectsForm")
        .Fill("NumberOfFramesSpin", "3")
        .Do([thenDo](QDialog& d) {
          auto& dialog = static_cast<TEffectsForm&>(d);
          dialog.CreateButton->click();
          // thenDo runs after Create, so it sees three Wipe frames.
          if (thenDo) thenDo(dialog);
        })
        .Press("OkBtn");
    form.SourceFrame = source;
    form.NextFrame = next;
    // Index 10 in the effect list is Wipe.
    form.PresetEffect(10);
    return ShowModal(form);
  }

  // Members are destroyed in reverse order, so form goes first, while scene and the frames it
  // points to still exist.
  FakeSystemValues system;
  ScriptedUiServices ui;
  RecordingUndo undo;
  TAnimatedScene scene;
  TSprite* sprite = nullptr;
  TFrame* source = nullptr;
  TFrame* next = nullptr;
  TEffectsForm form;
};

}  // namespace

// ---- The effect list and the controls ---------------------------------------------------------

TEST_F(EffectsFormTest, TheListHoldsTheTwentyEffectsInTheirOrder) {
  // These names are compared with the list both directly and through EffectListText.
  const std::vector<std::string> expected{"Aperture", "Blend",      "Blind",    "Cross",  "Dissolve",
                                          "Fade",     "Fingers",    "Grow",     "Rotation", "Sweep",
                                          "Wipe",     "Blur",       "Sharpen",  "Dilate", "Erode",
                                          "Invert",   "Brightness", "Contrast", "Emboss", "Gamma Correction"};
  ASSERT_EQ(form.EffectsComboBox->count(), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(form.EffectsComboBox->itemText(i).toStdString(), expected[static_cast<std::size_t>(i)]);
    // EffectListText is numbered from 1, while the combo box is numbered from 0.
    EXPECT_EQ(form.EffectsComboBox->itemText(i).toStdString(), EffectListText(i + 1));
  }
  EXPECT_EQ(form.windowTitle(), "Effect");
}

TEST_F(EffectsFormTest, ControlsHaveTheirRangesDefaultsAndTexts) {
  const auto range = [](TSpinEdit* edit) {
    // Each spin edit is read as a tuple of minimum, maximum and current value.
    return std::tuple(edit->MinValue(), edit->MaxValue(), edit->Value());
  };
  EXPECT_EQ(range(form.NumberOfFramesSpin), std::tuple(1, 100000, 10));
  EXPECT_EQ(range(form.StepsPerFrameEdit), std::tuple(1, 100000, 2));
  EXPECT_EQ(range(form.NumberOfBlindsSpin), std::tuple(1, 200, 10));
  EXPECT_EQ(range(form.NumberOfFingersSpin), std::tuple(1, 200, 10));
  EXPECT_EQ(range(form.StartAngle), std::tuple(0, 360, 0));
  EXPECT_EQ(range(form.FinishAngle), std::tuple(0, 360, 180));
  EXPECT_EQ(range(form.EmbossAngle), std::tuple(0, 360, 135));
  const auto bar = [](TTrackBar* b) { return std::tuple(b->Min(), b->Max(), b->Position()); };
  EXPECT_EQ(bar(form.RadiusTrackBar), std::tuple(0, 100, 0));
  EXPECT_EQ(bar(form.BrightnessTrackBar), std::tuple(-100, 100, 0));
  EXPECT_EQ(bar(form.TrackBar_Emboss), std::tuple(1, 14, 1));
  for (TTrackBar* gamma : {form.TrackBar_Gamma_Red, form.TrackBar_Gamma_Green, form.TrackBar_Gamma_Blue})
    EXPECT_EQ(bar(gamma), std::tuple(-100, 100, 0));
  EXPECT_EQ(form.TransparencyCheckBox->text(), "Background Color is &Transparent");
  EXPECT_TRUE(form.TransparencyCheckBox->isChecked());
  EXPECT_EQ(form.BackgroundColorButton->Caption(), "Background Color...");
  EXPECT_EQ(form.Button_BlendColor->Caption(), "Target Color...");
  EXPECT_EQ(form.Button_EmbossColor->Caption(), "Color...");
  EXPECT_EQ(form.CreateButton->text(), "C&reate");
  EXPECT_EQ(form.AutoCreateCheckBox->text(), "&Auto Create");
  EXPECT_EQ(form.OkBtn->text(), "&Ok");
  EXPECT_TRUE(form.OkBtn->isDefault());
  EXPECT_EQ(form.CancelBtn->text(), "&Cancel");
  EXPECT_EQ(form.HelpBtn->text(), "&Help");
  EXPECT_EQ(form.BackgroundColor1->text(), "Preview Panel Color...");
  EXPECT_EQ(form.CurMovieFrame->Caption(), "000");
}

TEST_F(EffectsFormTest, TheChoiceGroupsHaveTheirItems) {
  const std::vector<std::string> appearance{"Appearance", "Disappearance"};
  EXPECT_EQ(Items(form.ApertureRadioGroup), (std::vector<std::string>{"In", "Out"}));
  EXPECT_EQ(Items(form.BlendRadioGroup), (std::vector<std::string>{"Color", "Next Frame"}));
  EXPECT_EQ(Items(form.BlindRadioGroup), appearance);
  EXPECT_EQ(Items(form.CrossRadioGroup), appearance);
  EXPECT_EQ(Items(form.DissolveRadioGroup), (std::vector<std::string>{"Background Color", "Next Frame"}));
  EXPECT_EQ(Items(form.RadioDirection), (std::vector<std::string>{"&Clockwise", "Counter-Clock&wise"}));
  EXPECT_EQ(Items(form.WipeRadioGroup), (std::vector<std::string>{"To Center", "To Edges"}));
  EXPECT_EQ(Items(form.BlendInOutRadioGroup), (std::vector<std::string>{"Disappearance", "Appearance"}));
  EXPECT_EQ(form.ApertureRadioGroup->title(), "Direction:");
  EXPECT_EQ(form.BlendRadioGroup->title(), "Target:");
  // The direction buttons carry tags 0 to 3 in the order Right, Left, Top, Bottom, and Right
  // starts checked.
  EXPECT_EQ(form.RightBtn->property("tag").toInt(), 0);
  EXPECT_EQ(form.LeftBtn->property("tag").toInt(), 1);
  EXPECT_EQ(form.TopBtn->property("tag").toInt(), 2);
  EXPECT_EQ(form.BottomBtn->property("tag").toInt(), 3);
  EXPECT_TRUE(form.RightBtn->isChecked());
}

TEST_F(EffectsFormTest, TimersStartStoppedAndTheSampleStripPlaysFourFramesASecond) {
  EXPECT_FALSE(form.TimerMoving.Enabled());
  // The player interval is 50 before the form is shown; showing it takes the scene's 67, as a
  // later test checks.
  EXPECT_EQ(form.TimerMoving.Interval(), 50);
  EXPECT_FALSE(form.TimerRedrawStPFr.Enabled());
  EXPECT_EQ(form.TimerRedrawStPFr.Interval(), 300);
  EXPECT_FALSE(form.TimerRedrawNumbOfFr.Enabled());
  EXPECT_EQ(form.TimerRedrawNumbOfFr.Interval(), 300);
  // The sample strip holds six frames and plays at four frames a second.
  EXPECT_EQ(form.EffectMovie->FramesPerSecond(), 4);
  EXPECT_EQ(form.EffectMovie->NumFrames(), 6);
}

// ---- Showing ----------------------------------------------------------------------------------

TEST_F(EffectsFormTest, ShowingTakesTheSourceFramesPictureColoursAndDuration) {
  Open(0);
  const TBitmap& native = form.NativeImage->Bitmap();
  ASSERT_EQ(native.Width(), 20);
  ASSERT_EQ(native.Height(), 10);
  // The copy in NativeImage is not transparent, so the key square shows as lime.
  EXPECT_FALSE(native.Transparent());
  EXPECT_EQ(native.Pixel(0, 0), kKey);
  EXPECT_EQ(native.Pixel(15, 5), kRight);
  EXPECT_EQ(form.NativeImage->Width(), 20);
  // Both colour buttons start from the source frame's key colour.
  EXPECT_EQ(form.BackgroundColorButton->ButtonColor(), kKey);
  EXPECT_EQ(form.Button_BlendColor->ButtonColor(), kKey);
  EXPECT_TRUE(form.TransparencyCheckBox->isChecked());
  // Steps per frame starts from the source frame's duration, 4.
  EXPECT_EQ(form.StepsPerFrameEdit->Value(), 4);
  EXPECT_EQ(form.TimerMoving.Interval(), 67) << "the scene's step interval";
  EXPECT_TRUE(form.TimerMoving.Enabled()) << "the player starts";
  EXPECT_TRUE(form.StopBtn->isEnabled());
  EXPECT_EQ(form.EffectKind(), ekAperture);
  EXPECT_EQ(form.windowTitle(), "Aperture");
}

TEST_F(EffectsFormTest, PresetSixteenOpensOnBrightnessWithoutThePlayer) {
  // Index 16 in the list is Brightness.
  Open(16);
  EXPECT_EQ(form.EffectsComboBox->currentText(), "Brightness");
  EXPECT_EQ(form.EffectKind(), ekBrightness);
  EXPECT_EQ(StackPage(form.NotebookAllControls), "Brightness");
  // Filters show no player controls, so the movie notebook is on its Empty page.
  EXPECT_EQ(StackPage(form.NotebookMovieControls), "Empty");
  EXPECT_EQ(form.Label_Brightness_or_Contrast->text(), "Brightness:");
  EXPECT_EQ(form.windowTitle(), "Brightness");
}

TEST_F(EffectsFormTest, PresetFifteenOpensOnInvertWithAnEmptyParameterPage) {
  Open(15);
  EXPECT_EQ(form.EffectsComboBox->currentText(), "Invert");
  EXPECT_EQ(StackPage(form.NotebookAllControls), "Empty");
  EXPECT_EQ(StackPage(form.NotebookMovieControls), "Empty");
}

TEST_F(EffectsFormTest, AnIndexOutsideTheListOpensOnTheFirstEffect) {
  // 42 is past the 20 effects, so the list falls back to index 0.
  Open(42);
  EXPECT_EQ(form.EffectsComboBox->currentIndex(), 0);
  EXPECT_EQ(form.EffectKind(), ekAperture);
}

TEST_F(EffectsFormTest, EachEffectShowsItsOwnPages) {
  Open(0);
  struct Expected {
    int index;
    const char* all;
    const char* controls;
    // An empty direction means the direction notebook is hidden. A null controls entry marks a
    // filter, which has no movie controls at all.
    const char* direction;  // "" when hidden
  };
  const Expected pages[] = {
      {0, "FrameEffect", "Aperture", ""},         {1, "FrameEffect", "Blend", "Blend_Dissolve"},
      {2, "FrameEffect", "Blind", "Direction"},   {3, "FrameEffect", "Cross", ""},
      {4, "FrameEffect", "Dissolve", "Blend_Dissolve"}, {5, "FrameEffect", "Blind", "Direction"},
      {6, "FrameEffect", "Fingers", "Direction"}, {7, "FrameEffect", "Grow", "Direction"},
      {8, "FrameEffect", "Rotation", "Angles"},   {9, "FrameEffect", "Sweep", "Direction"},
      {10, "FrameEffect", "Wipe", ""},            {11, "Blur", nullptr, nullptr},
      {12, "Blur", nullptr, nullptr},             {13, "Blur", nullptr, nullptr},
      {14, "Blur", nullptr, nullptr},             {15, "Empty", nullptr, nullptr},
      {16, "Brightness", nullptr, nullptr},       {17, "Brightness", nullptr, nullptr},
      {18, "Emboss", nullptr, nullptr},           {19, "Gamma", nullptr, nullptr},
  };
  for (const Expected& e : pages) {
    SCOPED_TRACE(e.index);
    form.EffectsComboBox->setCurrentIndex(e.index);
    // In Qt, setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a
    // user's choice would emit it.
    emit form.EffectsComboBox->activated(e.index);
    EXPECT_EQ(StackPage(form.NotebookAllControls), e.all);
    EXPECT_EQ(form.windowTitle().toStdString(), EffectListText(e.index + 1));
    if (e.controls == nullptr) {
      EXPECT_EQ(StackPage(form.NotebookMovieControls), "Empty");
      continue;
    }
    EXPECT_EQ(StackPage(form.NotebookMovieControls), "Default");
    EXPECT_EQ(StackPage(form.NotebookControls), e.controls);
    // The direction notebook is visible exactly when the row names a direction page.
    EXPECT_EQ(form.DirectionNotebook->isVisible(), *e.direction != '\0');
    if (*e.direction != '\0') {
      EXPECT_EQ(StackPage(form.DirectionNotebook), e.direction);
    }
  }
  // Brightness and Contrast share one page, and only the label changes.
  for (int index : {16, 17}) {
    form.EffectsComboBox->setCurrentIndex(index);
    emit form.EffectsComboBox->activated(index);
    EXPECT_EQ(form.Label_Brightness_or_Contrast->text(), index == 16 ? "Brightness:" : "Contrast:");
  }
}

TEST_F(EffectsFormTest, SpinEditsOnPagesShownLaterKeepTheirButtonsAtTheirRightEdge) {
  Open(0);
  // After this resize, Rotation (index 8) opens a page that has not been laid out yet.
  form.resize(900, 600);
  form.EffectsComboBox->setCurrentIndex(8);
  emit form.EffectsComboBox->activated(8);
  for (TSpinEdit* edit : {form.StartAngle, form.FinishAngle, form.NumberOfFramesSpin}) {
    // The right edge of each spin edit's child button must lie within 8 pixels of the edit's right
    // edge.
    const QRect button = edit->findChild<QWidget*>("Button")->geometry();
    EXPECT_LE(button.right(), edit->width()) << edit->objectName().toStdString();
    EXPECT_GE(button.right(), edit->width() - 8) << edit->objectName().toStdString();
  }
}

TEST_F(EffectsFormTest, FadeIsTheBlindPageWithOneBlindAndNoCount) {
  Open(2);
  form.NumberOfBlindsSpin->setText("7");
  EXPECT_EQ(form.NumberOfBlinds(), 7);
  EXPECT_TRUE(form.NumberOfBlindsSpin->isVisible());
  // Fade (index 5) reuses the Blind page but hides the count and reports one blind.
  form.EffectsComboBox->setCurrentIndex(5);
  emit form.EffectsComboBox->activated(5);
  EXPECT_FALSE(form.NumberOfBlindsSpin->isVisible());
  EXPECT_EQ(form.NumberOfBlinds(), 1);
  EXPECT_EQ(form.Parameters().BlindCount, 1);
  form.EffectsComboBox->setCurrentIndex(2);
  emit form.EffectsComboBox->activated(2);
  // The count of 7 typed on Blind is still there when Blind is chosen again.
  EXPECT_EQ(form.NumberOfBlinds(), 7);
}

TEST_F(EffectsFormTest, BlendAndDissolveOnTheLastFrameHaveNoTargetChoice) {
  // Without a next frame, Blend (index 1) and Dissolve (index 4) cannot target it, so their groups
  // are disabled.
  Open(1, false);
  EXPECT_FALSE(form.BlendRadioGroup->isEnabled());
  form.EffectsComboBox->setCurrentIndex(4);
  emit form.EffectsComboBox->activated(4);
  EXPECT_FALSE(form.DissolveRadioGroup->isEnabled());
}

TEST_F(EffectsFormTest, BlendAndDissolveBeforeAnotherFrameOfferTheNextFrame) {
  Open(4);
  EXPECT_TRUE(form.DissolveRadioGroup->isEnabled());
  EXPECT_TRUE(form.BlendRadioGroup->isEnabled());
}

TEST_F(EffectsFormTest, TheSampleStripIsTheEffectsOwnAndBlackForFilters) {
  Open(7);
  TBitmap grow;
  // The strip shown for Grow (index 7) must match the one built for ekGrow, checked every 5 pixels
  // along row 20.
  MakeEffectSampleStrip(ekGrow, grow);
  const TBitmap& shown = form.EffectMovie->Picture();
  ASSERT_EQ(shown.Width(), grow.Width());
  for (int x = 0; x < grow.Width(); x += 5) ASSERT_EQ(shown.Pixel(x, 20), grow.Pixel(x, 20)) << x;
  EXPECT_TRUE(form.EffectMovie->MovieEnabled());
  // Blur (index 11) is a filter, and its strip is black.
  form.EffectsComboBox->setCurrentIndex(11);
  emit form.EffectsComboBox->activated(11);
  for (int x = 0; x < shown.Width(); x += 5) ASSERT_EQ(form.EffectMovie->Picture().Pixel(x, 20), clBlack);
}

// ---- The frames' transparency while the dialog is open ----------------------------------------

TEST_F(EffectsFormTest, OpenTheFramesAreWholeAndCancelGivesTheirTransparencyBack) {
  Open(1);
  // Showing the dialog makes both frames opaque.
  EXPECT_FALSE(source->Transparent());
  EXPECT_FALSE(next->Transparent());
  form.CancelBtn->click();
  // Cancel gives both frames their flag back, and the key colour is kept.
  EXPECT_TRUE(source->Transparent());
  EXPECT_TRUE(next->Transparent());
  EXPECT_EQ(source->TransparentColor(), kKey);
  EXPECT_TRUE(undo.records.empty()) << "showing frames whole is no edit";
}

TEST_F(EffectsFormTest, OkEscAndTheCloseBoxGiveTheTransparencyBackToo) {
  // The next frame is made opaque before opening, so the test can show that each frame gets back
  // its own earlier flag.
  next->StoreTransparency(false, clWhite);
  Open(0);
  form.OkBtn->click();
  EXPECT_TRUE(source->Transparent());
  EXPECT_FALSE(next->Transparent()) << "each frame gets its own flag back";
  // Showing the form again makes the source opaque again; Esc and close() then each give the flag
  // back.
  form.show();
  EXPECT_FALSE(source->Transparent());
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(source->Transparent());
  form.show();
  form.close();
  EXPECT_TRUE(source->Transparent());
  EXPECT_TRUE(undo.records.empty());
}

TEST_F(EffectsFormTest, ADialogDestroyedWhileOpenStillGivesTheTransparencyBack) {
  {
    // The dialog is destroyed while still shown, without Ok, Cancel or close.
    TEffectsForm open;
    open.SourceFrame = source;
    open.NextFrame = next;
    open.show();
    EXPECT_FALSE(source->Transparent());
  }
  EXPECT_TRUE(source->Transparent());
  EXPECT_TRUE(next->Transparent());
}

TEST_F(EffectsFormTest, AClosedDialogMakesAndPlaysNothingMore) {
  Open(0);
  form.AutoCreateCheckBox->setChecked(true);
  form.NumberOfFramesSpin->setText("3");
  // With Auto Create on, typing a count starts the redraw timer.
  ASSERT_TRUE(form.TimerRedrawNumbOfFr.Enabled());
  form.CancelBtn->click();
  // Cancel stops both the pending auto-create and the player.
  EXPECT_FALSE(form.TimerRedrawNumbOfFr.Enabled());
  EXPECT_FALSE(form.TimerMoving.Enabled());
}

// ---- Making the frames ------------------------------------------------------------------------

TEST_F(EffectsFormTest, CreateMakesTheTransitionsFramesAndShowsTheFirst) {
  Open(0);
  Create(4);
  ASSERT_EQ(form.Results().size(), 4u);
  // The caption shows the 1-based frame number in three digits.
  EXPECT_EQ(form.CurMovieFrame->Caption(), "001");
  EXPECT_EQ(form.ImageMoving->Bitmap().Width(), 20);
  // While the frames are made, the cursor is set to the hourglass and then back to the default.
  EXPECT_EQ(ui.cursors, (std::vector<TCursor>{crHourGlass, crDefault}));
  // Every made frame takes the steps-per-frame value, 4, as its duration.
  for (const auto& frame : form.Results()) EXPECT_EQ(frame->Duration(), 4);
  // Aperture "In", frame 1 of 4 on 20 x 10: the background fills (2, 1, 18, 9) (2.5 and 1.25 round down).
  EXPECT_EQ(PreviewPixel(5, 5), clGray) << "the keyed background shows the preview colour";
  EXPECT_EQ(PreviewPixel(1, 5), kLeft);
  EXPECT_EQ(PreviewPixel(19, 9), kRight);
}

TEST_F(EffectsFormTest, ThePlayerButtonsStepThroughTheFramesWithWrapping) {
  Open(0);
  Create(4);
  // NextBtn moves from frame 1 to frame 2.
  form.NextBtn->click();
  EXPECT_EQ(form.CurMovieFrame->Caption(), "002");
  EXPECT_EQ(form.PreviewIndex(), 1);
  form.BackBtn->click();
  EXPECT_EQ(form.CurMovieFrame->Caption(), "001");
  // From frame 1, PrevBtn wraps to the last frame, 4, and NextBtn then wraps back to 1.
  form.PrevBtn->click();
  EXPECT_EQ(form.CurMovieFrame->Caption(), "004");
  form.NextBtn->click();
  EXPECT_EQ(form.CurMovieFrame->Caption(), "001");
  // Stop disables both the player timer and the Stop button; Play enables them again.
  form.StopBtn->click();
  EXPECT_FALSE(form.TimerMoving.Enabled());
  EXPECT_FALSE(form.StopBtn->isEnabled());
  form.PlayBtn->click();
  EXPECT_TRUE(form.TimerMoving.Enabled());
  EXPECT_TRUE(form.StopBtn->isEnabled());
}

TEST_F(EffectsFormTest, ThePlayerMovesOnAfterTheFramesDurationInTicks) {
  Open(0);
  Create(3);
  form.StepsPerFrameEdit->setText("3");
  // The timer handler is called directly, once per tick. With 3 steps per frame, the caption
  // changes on every third tick.
  form.TimerMovingTimer();
  form.TimerMovingTimer();
  EXPECT_EQ(form.CurMovieFrame->Caption(), "001");
  form.TimerMovingTimer();
  EXPECT_EQ(form.CurMovieFrame->Caption(), "002");
  // After ticks 4 to 6 the player shows frame 3; after ticks 7 to 9 it wraps to frame 1.
  for (int i = 0; i < 6; ++i) form.TimerMovingTimer();
  EXPECT_EQ(form.CurMovieFrame->Caption(), "001") << "past the last frame the player starts again";
}

TEST_F(EffectsFormTest, WithoutResultsThePreviewIsEmptyAndShowsZeros) {
  Open(0);
  // With no results, Next and a tick leave the caption at 000 and the preview empty.
  form.NextBtnClick();
  form.TimerMovingTimer();
  EXPECT_EQ(form.CurMovieFrame->Caption(), "000");
  EXPECT_EQ(form.ImageMoving->Bitmap().Width(), 0);
}

TEST_F(EffectsFormTest, AutoCreateMakesTheFrames300MsAfterTheLastChange) {
  Open(0);
  // Clicking the box turns Auto Create on, so changing the count starts the 300 ms timer instead
  // of making frames at once.
  form.AutoCreateCheckBox->click();
  form.NumberOfFramesSpin->setText("3");
  EXPECT_TRUE(form.TimerRedrawNumbOfFr.Enabled());
  EXPECT_EQ(form.TimerRedrawNumbOfFr.Interval(), 300);
  EXPECT_TRUE(form.Results().empty());
  // The handler is called directly, as if the timer had fired; it stops the timer and makes the
  // frames.
  form.TimerRedrawNumbOfFrTimer();
  EXPECT_FALSE(form.TimerRedrawNumbOfFr.Enabled());
  EXPECT_EQ(form.Results().size(), 3u);
  // The second click turns Auto Create off.
  form.AutoCreateCheckBox->click();
  form.NumberOfFramesSpin->setText("5");
  form.TimerRedrawNumbOfFrTimer();
  EXPECT_EQ(form.Results().size(), 3u) << "without auto create a change makes nothing";
}

TEST_F(EffectsFormTest, ChangingTheDurationOnlyUpdatesTheDurations) {
  Open(0);
  Create(3);
  const TFrame* first = form.Results().front().get();
  // Create typed a count, which may have started this timer. Stopping it first means the later
  // check shows that a change of duration does not start it.
  form.TimerRedrawNumbOfFr.SetEnabled(false);
  form.StepsPerFrameEdit->setText("9");
  EXPECT_TRUE(form.TimerRedrawStPFr.Enabled());
  EXPECT_FALSE(form.TimerRedrawNumbOfFr.Enabled());
  form.TimerRedrawStPFrTimer();
  EXPECT_FALSE(form.TimerRedrawStPFr.Enabled());
  // The same frame objects remain; only their durations change to 9.
  ASSERT_EQ(form.Results().front().get(), first) << "not made again";
  for (const auto& frame : form.Results()) EXPECT_EQ(frame->Duration(), 9);
}

TEST_F(EffectsFormTest, AFilterMakesOneFrameWithTheSourcesDuration) {
  // Index 15 is Invert, a filter, which makes one frame lasting the source's 4.
  Open(15);
  form.CreateButton->click();
  ASSERT_EQ(form.Results().size(), 1u);
  const TFrame& inverted = *form.Results().front();
  EXPECT_EQ(inverted.Duration(), 4);
  // The right half is blue and becomes yellow; the left half is red and becomes aqua.
  EXPECT_EQ(PreviewPixel(15, 5), ColorToRGB(clYellow)) << "blue inverted";
  EXPECT_EQ(PreviewPixel(5, 5), ColorToRGB(clAqua));
}

TEST_F(EffectsFormTest, AFrameWithoutPixelsMakesNothing) {
  // The frame has no sprite and an empty picture, so its width is 0.
  TFrame empty(nullptr);
  const TBitmap none;
  empty.SetPicture(none, false, clBlack, -1, -1);
  ASSERT_EQ(empty.ImageWidth, 0);
  form.SourceFrame = &empty;
  form.show();
  form.CreateButtonClick();
  EXPECT_TRUE(form.Results().empty());
  EXPECT_EQ(form.CurMovieFrame->Caption(), "000");
  // The body's local frame is destroyed before the fixture's form. Closing the form first means
  // the form gives back the transparency while the frame still exists.
  form.close();  // before the frame goes
}

// ---- Parameters -------------------------------------------------------------------------------

TEST_F(EffectsFormTest, DirectionButtonsAndGroupsShareTheDirectionValue) {
  Open(2);
  // The buttons and the groups all write one shared direction value, and each click overwrites the
  // previous one.
  form.LeftBtn->click();
  EXPECT_EQ(form.DirectionValue(), edLeft);
  form.ApertureRadioGroup->Button(1)->click();
  EXPECT_EQ(form.DirectionValue(), 5);
  form.CrossRadioGroup->Button(0)->click();
  EXPECT_EQ(form.DirectionValue(), 4);
  form.DissolveRadioGroup->Button(1)->click();
  EXPECT_EQ(form.DirectionValue(), 9);
  // The effects with a direction take the one the buttons show.
  EXPECT_EQ(form.Parameters().Direction, edLeft);
  EXPECT_TRUE(form.Parameters().ApertureOut);
  EXPECT_TRUE(form.Parameters().DissolveToNextFrame);
  // Each of these clicks starts the redraw timer, even with Auto Create off.
  EXPECT_TRUE(form.TimerRedrawNumbOfFr.Enabled());
}

TEST_F(EffectsFormTest, BlendsTargetColourButtonsServeOnlyTheColourTarget) {
  Open(1);
  // Choosing Next Frame disables the target-colour buttons; choosing Color enables them again.
  form.BlendRadioGroup->Button(1)->click();
  EXPECT_EQ(form.DirectionValue(), 9);
  EXPECT_FALSE(form.Button_BlendColor->isEnabled());
  EXPECT_FALSE(form.Button_PeekBlendColor->isEnabled());
  EXPECT_TRUE(form.Parameters().BlendToNextFrame);
  form.BlendRadioGroup->Button(0)->click();
  EXPECT_EQ(form.DirectionValue(), 8);
  EXPECT_TRUE(form.Button_BlendColor->isEnabled());
}

TEST_F(EffectsFormTest, KnobsAndAngleEditsFollowEachOther) {
  Open(8);
  // Each knob and its spin edit update each other in both directions.
  form.Knob_StartAngle->SetPosition(90);
  EXPECT_EQ(form.StartAngle->Value(), 90);
  form.FinishAngle->setText("270");
  EXPECT_EQ(form.Knob_FinishAngle->Position(), 270);
  form.EmbossAngle_Knob->SetPosition(45);
  EXPECT_EQ(form.EmbossAngle->Value(), 45);
  form.EmbossAngle->setText("10");
  EXPECT_EQ(form.EmbossAngle_Knob->Position(), 10);
  const TEffectParameters p = form.Parameters();
  EXPECT_EQ(p.StartAngle, 90);
  EXPECT_EQ(p.FinishAngle, 270);
  EXPECT_EQ(p.EmbossAngle, 10);
}

TEST_F(EffectsFormTest, TrackBarsAndTheirEditsKeepOneValue) {
  Open(16);
  // The track bar's selection runs from the value to 0: -40 gives -40..0, and 25 gives an end of
  // 25.
  form.BrightnessTrackBar->SetPosition(-40);
  EXPECT_EQ(form.BrightnessEdit->Value(), -40);
  EXPECT_EQ(form.BrightnessTrackBar->SelStart(), -40);
  EXPECT_EQ(form.BrightnessTrackBar->SelEnd(), 0);
  form.BrightnessEdit->setText("25");
  EXPECT_EQ(form.BrightnessTrackBar->Position(), 25);
  EXPECT_EQ(form.BrightnessTrackBar->SelEnd(), 25);
  form.RadiusEdit->setText("30");
  EXPECT_EQ(form.RadiusTrackBar->Position(), 30);
  form.TrackBar_Emboss->SetPosition(7);
  EXPECT_EQ(form.Edit_Emboss_Depth->Value(), 7);
  form.Edit_Gamma_Green->setText("-12");
  EXPECT_EQ(form.TrackBar_Gamma_Green->Position(), -12);
  form.TrackBar_Gamma_Blue->SetPosition(60);
  EXPECT_EQ(form.Edit_Gamma_Blue->Value(), 60);
  const TEffectParameters p = form.Parameters();
  EXPECT_EQ(p.Brightness, 25);
  EXPECT_EQ(p.Radius, 30);
  EXPECT_EQ(p.EmbossDepth, 7);
  EXPECT_EQ(p.GammaGreen, -12);
  EXPECT_EQ(p.GammaBlue, 60);
}

TEST_F(EffectsFormTest, ATypedFrameCountBeyondTheRangeIsHeldToIt) {
  Open(0);
  // Typed counts are held to the edit's range of 1..100000 before they reach Parameters.
  form.NumberOfFramesSpin->setText("5000000");
  EXPECT_EQ(form.Parameters().FrameCount, 100000);
  form.NumberOfFramesSpin->setText("0");
  EXPECT_EQ(form.Parameters().FrameCount, 1);
}

// ---- Colours ----------------------------------------------------------------------------------

TEST_F(EffectsFormTest, APickedBackgroundColourKeysTheResults) {
  Open(0);
  // The click turns transparency off; picking a background colour turns it back on.
  form.TransparencyCheckBox->click();  // off
  Create(2);
  form.GetColorButton->click();
  EXPECT_EQ(form.PickMode(), TEffectsForm::pmBackgroundColor);
  EXPECT_EQ(form.NativeImage->Cursor(), crAirDrop);
  // (15, 5) lies in the blue half of the source picture.
  QTest::mouseClick(form.NativeImage, Qt::LeftButton, {}, QPoint(15, 5));
  EXPECT_EQ(form.PickMode(), TEffectsForm::pmNone);
  EXPECT_EQ(form.NativeImage->Cursor(), crDefault);
  EXPECT_EQ(form.BackgroundColorButton->ButtonColor(), kRight);
  EXPECT_TRUE(form.TransparencyCheckBox->isChecked());
  // The frames already made are keyed again with the picked colour, with no new Create.
  for (const auto& frame : form.Results()) {
    EXPECT_TRUE(frame->Transparent());
    EXPECT_EQ(frame->TransparentColor(), kRight);
  }
  // Blue pixels are now keyed, so the preview colour, grey, shows through them.
  EXPECT_EQ(PreviewPixel(19, 9), clGray) << "the blue half is keyed out";
  EXPECT_TRUE(form.TimerRedrawNumbOfFr.Enabled());
}

TEST_F(EffectsFormTest, ThePeekButtonPicksBlendsTargetColour) {
  Open(1);
  form.Button_PeekBlendColor->click();
  EXPECT_EQ(form.PickMode(), TEffectsForm::pmBlendColor);
  // (3, 8) is red, below the key square. Only the blend target changes; the background colour
  // stays as it was.
  QTest::mouseClick(form.NativeImage, Qt::LeftButton, {}, QPoint(3, 8));
  EXPECT_EQ(form.Button_BlendColor->ButtonColor(), kLeft);
  EXPECT_EQ(form.BackgroundColorButton->ButtonColor(), kKey);
  EXPECT_EQ(form.Parameters().BlendColor, kLeft);
}

TEST_F(EffectsFormTest, APressWithoutPickModePicksNothing) {
  Open(0);
  // Outside pick mode, a press on the picture leaves the background colour as it was.
  QTest::mouseClick(form.NativeImage, Qt::LeftButton, {}, QPoint(15, 5));
  EXPECT_EQ(form.BackgroundColorButton->ButtonColor(), kKey);
}

TEST_F(EffectsFormTest, TheBackgroundColourOfATrueColourPictureComesFromTheColourChooser) {
  Open(0);
  Create(2);
  ui.colorAnswers = {clYellow};
  QTest::mouseClick(form.BackgroundColorButton, Qt::LeftButton, {}, QPoint(5, 5));
  // The chooser starts from the current background colour, the key.
  EXPECT_EQ(ui.colorRequests, std::vector<TColor>{kKey});
  EXPECT_EQ(form.BackgroundColorButton->ButtonColor(), clYellow);
  // The frame already made is keyed again with the new colour.
  EXPECT_EQ(form.Results().front()->TransparentColor(), clYellow);
  // The queue is empty, so this request counts as cancelled.
  QTest::mouseClick(form.BackgroundColorButton, Qt::LeftButton, {}, QPoint(5, 5));  // cancelled
  EXPECT_EQ(form.BackgroundColorButton->ButtonColor(), clYellow);
}

TEST_F(EffectsFormTest, TheBackgroundColourOfAn8BitPictureIsPickedFromItsPalette) {
  TBitmap indexed;
  indexed.SetPixelFormat(pf8bit);
  std::vector<TPaletteEntry> entries(20, PaletteEntryOf(clBlack));
  entries[18] = PaletteEntryOf(clTeal);
  indexed.SetPalette(CreatePalette(entries));
  indexed.SetSize(8, 8);
  // The source picture is replaced with an 8 x 8 8-bit picture before the dialog opens.
  source->SetPicture(indexed, false, clBlack, -1, -1);
  ASSERT_EQ(source->Picture.PixelFormat(), pf8bit);
  ScriptedModalRunner forms;
  bool pickMode = false;
  forms.Expect("EditPaletteForm")
      .Do([&](QDialog& d) {
        auto& palette = static_cast<TEditPaletteForm&>(d);
        // Pick mode is recognised by the disabled edit and panel and by the hidden check box.
        pickMode = !palette.RedSpinEdit->isEnabled() && !palette.CurColor->isEnabled() &&
                   palette.SetToAllCheckBox->isHidden();
        // The point (40, 24) lies in column 2, row 1, which is index 18, the teal entry.
        QTest::mouseClick(palette.ColorsGrid, Qt::LeftButton, {}, QPoint(2 * 16 + 8, 1 * 16 + 8));
      })
      .Press("OkBtn");
  Open(0);
  form.BackgroundColorButtonClick();
  EXPECT_TRUE(pickMode);
  // An indexed picture takes its colour from the palette dialog, and the colour chooser is never
  // asked.
  EXPECT_TRUE(ui.colorRequests.empty());
  EXPECT_EQ(form.BackgroundColorButton->ButtonColor(), clTeal);
}

TEST_F(EffectsFormTest, EmbossColourComesFromTheColourPickerAtTheButton) {
  Open(18);
  form.Button_EmbossColorClick();
  // The popup opens with grey as its colour.
  EXPECT_TRUE(form.ColorPicker1->PopupVisible());
  EXPECT_EQ(form.ColorPicker1->Color(), clGray);
  // The timer is stopped first so the next check shows that closing with no change does not start
  // it.
  form.TimerRedrawNumbOfFr.SetEnabled(false);
  form.ColorPicker1->ClosePanel();  // closed unchanged
  EXPECT_FALSE(form.TimerRedrawNumbOfFr.Enabled());
  form.Button_EmbossColorClick();
  form.ColorPicker1->SetColor(clMaroon);
  form.ColorPicker1->ClosePanel();
  EXPECT_EQ(form.Button_EmbossColor->ButtonColor(), clMaroon);
  EXPECT_EQ(form.Parameters().EmbossColor, clMaroon);
  EXPECT_TRUE(form.TimerRedrawNumbOfFr.Enabled());
}

TEST_F(EffectsFormTest, ThePreviewPanelColourPaintsBehindTheKeyedPixels) {
  Open(0);
  Create(1);
  ui.colorAnswers = {clOlive};
  // The preview colour is set through an action; the chooser starts from grey.
  form.BackgroundColor1->trigger();
  EXPECT_EQ(ui.colorRequests, std::vector<TColor>{clGray});
  EXPECT_EQ(form.PreviewColor(), clOlive);
  // The key square at (0, 0) is keyed, so it shows the new preview colour.
  EXPECT_EQ(PreviewPixel(0, 0), clOlive) << "the key square";
}

// ---- Closing and handing the frames over ------------------------------------------------------

TEST_F(EffectsFormTest, OkHandsTheResultFramesToTheCaller) {
  ASSERT_EQ(RunWipeCreateThenOk(), mrOk);
  EXPECT_EQ(form.EffectKind(), ekWipe);
  // TakeResults moves the frames out, which leaves the dialog's Results empty.
  TFrameList taken = form.TakeResults();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_TRUE(form.Results().empty());
  for (const auto& frame : taken) {
    EXPECT_EQ(frame->Sprite(), nullptr) << "the frames belong to no sprite until the caller inserts them";
    EXPECT_EQ(frame->ImageWidth, 20);
    EXPECT_EQ(frame->Duration(), 4);
  }
  EXPECT_EQ(sprite->FrameCount(), 2) << "the dialog never inserts frames itself";
  EXPECT_TRUE(source->Transparent());
  // Closing with Ok keeps the player's caption on the first frame.
  EXPECT_EQ(form.CurMovieFrame->Caption(), "001");
}

TEST_F(EffectsFormTest, TakenFramesOutliveTheDialog) {
  TFrameList taken;
  {
    TEffectsForm dialog;
    dialog.SourceFrame = source;
    // Index 12 is Sharpen, a filter that needs no next frame.
    dialog.PresetEffect(12);
    dialog.show();
    dialog.CreateButton->click();
    taken = dialog.TakeResults();
    // This second set of results stays with the dialog and is destroyed with it, while the taken
    // frames survive.
    dialog.CreateButtonClick();  // the dialog's own new results go with it
  }
  ASSERT_EQ(taken.size(), 1u);
  // The picture is restored before its width is read, as in the later Invert test.
  RestoreFrameImage(taken.front()->Picture);
  EXPECT_EQ(taken.front()->Picture.Width(), 20);
}

TEST_F(EffectsFormTest, HelpOpensTheTransitionEffectsTopic) {
  TempDir program;
  system.programFolder = program.Path() + "/";
  // The help page must exist under the program folder's help directory before it is opened.
  mkdir(program.File("help").c_str(), 0700);
  program.WriteFile("help/AddingTransitionEffects.html", "<html/>");
  RecordingShellServices shell;
  Open(0);
  form.HelpBtn->click();
  // The button and F1 each open the topic once.
  QTest::keyClick(&form, Qt::Key_F1);
  EXPECT_EQ(shell.opened, std::vector<std::string>(2, program.Path() + "/help/AddingTransitionEffects.html"));
}

// ---- Frames of one effect only ------------------------------------------------------------------

namespace {

// Another effect chosen as a user does: the list focused and the arrow key
// pressed, which moves one item and reports it as activated.
void ChooseNextEffect(TEffectsForm& form) {
  form.EffectsComboBox->setFocus();
  QTest::keyClick(form.EffectsComboBox, Qt::Key_Down);
}

// Where the Create row is once the dialog has laid out its pages.
QRect CreateRowGeometry(TEffectsForm& form) {
  // Activating the layout makes the positions current before they are mapped into the form's
  // coordinates.
  form.layout()->activate();
  return QRect(form.CreateButton->mapTo(&form, QPoint(0, 0)), form.CreateButton->size())
      .united(QRect(form.AutoCreateCheckBox->mapTo(&form, QPoint(0, 0)), form.AutoCreateCheckBox->size()));
}

}  // namespace

// Through the whole list, each effect after frames of the one before: the old
// frames go, nothing plays, and the Create row stays where it was.
TEST_F(EffectsFormTest, AnotherEffectDropsTheFramesAndKeepsTheCreateRowInPlace) {
  // The form is sized to its hint before it opens, so the size compared inside the loop is fixed
  // from the start.
  form.resize(form.sizeHint());
  Open(0);
  QApplication::setActiveWindow(&form);
  const QRect createRow = CreateRowGeometry(form);
  const QSize dialogSize = form.size();
  for (int index = 0; index < 19; ++index) {
    SCOPED_TRACE(index);
    // Frames are made on every pass, so each change of effect has frames to drop.
    Create(3);
    ASSERT_FALSE(form.Results().empty());
    ChooseNextEffect(form);
    ASSERT_EQ(form.EffectsComboBox->currentIndex(), index + 1);
    // The effect kind is one more than the list index.
    EXPECT_EQ(form.EffectKind(), index + 2);
    EXPECT_TRUE(form.Results().empty());
    EXPECT_EQ(form.CurMovieFrame->Caption(), "000");
    EXPECT_EQ(form.ImageMoving->Bitmap().Width(), 0);
    // A tick after the change still shows nothing, which shows that the player has no frames left.
    form.TimerMovingTimer();
    EXPECT_EQ(form.CurMovieFrame->Caption(), "000");
    // The Create row and the dialog keep their geometry on every page, including the filter pages.
    EXPECT_EQ(CreateRowGeometry(form), createRow);
    EXPECT_EQ(form.size(), dialogSize);
  }
}

TEST_F(EffectsFormTest, WithAutoCreateAnotherEffectMakesItsOwnFramesAfterThePause) {
  // Wipe is the last transition, so each Down press in the loop reaches one filter after another.
  Open(10);
  form.AutoCreateCheckBox->click();
  Create(3);
  ASSERT_EQ(form.Results().size(), 3u);
  QApplication::setActiveWindow(&form);
  for (int kind = ekBlur; kind <= ekGammaCorrection; ++kind) {
    SCOPED_TRACE(kind);
    ChooseNextEffect(form);
    ASSERT_EQ(form.EffectKind(), kind);
    EXPECT_TRUE(form.Results().empty());
    ASSERT_TRUE(form.TimerRedrawNumbOfFr.Enabled());
    // Each filter makes a single frame when the timer fires.
    form.TimerRedrawNumbOfFrTimer();
    EXPECT_EQ(form.Results().size(), 1u);
    EXPECT_EQ(form.CurMovieFrame->Caption(), "001");
  }
}

// Wipe made, Invert chosen and Ok pressed without Create: the caller gets the
// inverted picture, not a frame of the wipe.
TEST_F(EffectsFormTest, OkMakesTheChosenEffectsFramesWhenItHasNone) {
  ASSERT_EQ(RunWipeCreateThenOk([](TEffectsForm& dialog) {
              ASSERT_EQ(dialog.Results().size(), 3u);
              // The combo index is the effect kind minus one.
              dialog.EffectsComboBox->setCurrentIndex(ekInvert - 1);
              emit dialog.EffectsComboBox->activated(ekInvert - 1);
            }),
            mrOk);
  EXPECT_EQ(form.EffectKind(), ekInvert);
  TFrameList taken = form.TakeResults();
  ASSERT_EQ(taken.size(), 1u);
  RestoreFrameImage(taken.front()->Picture);
  // The top byte is masked off, so only the colour part is compared.
  EXPECT_EQ(taken.front()->Picture.Pixel(15, 5) & 0xFFFFFF, 0x0000FFFFu) << "blue inverted is yellow";
  EXPECT_EQ(taken.front()->Picture.Pixel(5, 5) & 0xFFFFFF, 0x00FFFF00u) << "red inverted is aqua";
}

TEST_F(EffectsFormTest, OkWithTheChosenEffectsOwnFramesKeepsThem) {
  const TFrame* made = nullptr;
  ASSERT_EQ(RunWipeCreateThenOk([&made](TEffectsForm& dialog) {
              made = dialog.Results().front().get();
              // With Auto Create off, changing the count leaves the Wipe frames made before.
              dialog.NumberOfFramesSpin->setText("5");  // no Auto Create: the made frames stay
            }),
            mrOk);
  TFrameList taken = form.TakeResults();
  ASSERT_EQ(taken.size(), 3u);
  // Ok hands over the very frame objects that were made inside the dialog.
  EXPECT_EQ(taken.front().get(), made);
}
