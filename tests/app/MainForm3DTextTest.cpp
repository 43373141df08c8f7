// The 3D text editor on the real main window: its page and controls, adding
// 3D text, edits that show at once and land in the frame after the pause
// with one undo entry, the animated states, texture, lights, dragging in the
// view and the animation preview.
#include "tests/support/WaitUntil.h"
#include "tests/app/MainFormFixture.h"
#include "tests/app/GalleryChoice.h"
#include "tests/support/FindChild.h"

#include "app/AnimationWindowU.h"
#include "app/MainForm3DTextParts.h"
#include "app/core/GalleryRules.h"
#include "app/core/StarterSet.h"
#include "app/core/Text3DEditorMath.h"
#include "controls/ColorPicker.h"
#include "controls/Image.h"
#include "controls/PopupWindow.h"
#include "controls/MyCntrlDigitalDisplay.h"
#include "controls/My_SpinEdit.h"
#include "controls/QelViewHost.h"
#include "controls/RadioGroup.h"
#include "controls/TrackBar.h"
#include "controls/WPopOutFntCBox.h"
#include "platform/Clipboard.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"
#include "scene/Undo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDockWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <set>

namespace {

class MainForm3DText : public MainFormTest {
 protected:
  // Gives a started main window with one 3D text sprite added and its editor page in view. The
  // notebook pages are switched and the properties dock shown before the check, because isVisible
  // is true only when the panel and all of its ancestors are shown; a hidden dock or a different
  // preview page would fail the expectation even though the panel exists.
  TMainForm& StartWith3DText() {
    TMainForm& form = Start();
    ::Child<QStackedWidget>(form, "Notebook_Properties")->setCurrentIndex(ppFrame);
    ::Child<QStackedWidget>(form, "NotebookFramePreview")->setCurrentIndex(1);
    Command(form, "Scene_Add_3DText")->trigger();
    ::Child<QDockWidget>(form, "PanelProperties")->show();
    EXPECT_TRUE(Child<QWidget>("Panel_3DText")->isVisible());
    return form;
  }
  // The editor's parts that the tests read and drive: the view host that takes mouse events, the
  // shown text, camera, texture, lights, light markers and the colour picker.
  TText3DArea::T3DTextParts& Parts() { return Editor(Form()).Text3DEditor().Text3D(); }
  // Each call asks the editor for its active animation window again, so these accessors follow
  // whichever document is active at the moment; after a new document opens they point at it, not
  // at the first one.
  TAnimatedScene& Scene() { return *Editor(Form()).ActiveAnimationWindow()->Scene(); }
  // Tests that add 3D text work on sprite 0, the only sprite the add command creates in an empty
  // document.
  TSprite& Sprite() { return Scene().Sprite(0); }
  TFrame& Frame(int index = 0) { return Sprite().Frame(index); }
  TWindowUndo& Undo() { return *Editor(Form()).ActiveAnimationWindow()->Undo(); }
  template <typename T>
  T* Child(const char* name) {
    // findChild searches the whole tree below the form and returns one match by object name; the
    // name is streamed into the failure so a missing control is named in the output.
    T* child = Form().findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // Replaces an edit's text by typing.
  static void Type(QLineEdit* edit, const QString& text) {
    // Focus comes first so the key events below reach the edit the way a user's typing would.
    edit->setFocus();
    // Select all and Delete clear the old text, so the typed text replaces it rather than being
    // inserted into it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // keyClicks sends one key per character, so each intermediate value passes through the edit's
    // change handling: typing "Hello" goes through "H", "He" and so on before "Hello".
    QTest::keyClicks(edit, text);
  }
  // A click on a check box's or radio button's box (its left end).
  static void Click(QWidget* button) {
    // x = 6 lands on the indicator at the left end; y is the vertical middle, e.g. 10 for a 20
    // pixel high button.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
  }
  // Tab indexes follow the page's order: 0 Text, 1 Lights, 2 Rotation, 3 Camera, 4 Material, 5
  // Texture, 6 3D Animation.
  void ShowTab(int index) { Child<QTabWidget>("PageControl_3DText")->setCurrentIndex(index); }
  // Calls the pause timer's handler directly, so the test decides when the pause ends instead of
  // waiting for the timer; the tests below show it writes a pending edit as one "Change 3D Text"
  // undo entry and stops the timer.
  void Tick() { Editor(Form()).Text3DEditor().Timer_3D_ChangedTimer(); }
  // The distinct colours of a picture.
  static std::size_t ColorCount(const TBitmap& picture) {
    std::set<TColor> colors;
    // Only every second pixel in each direction is sampled, a quarter of them: a 230 by 80 picture
    // gives 115 × 40 = 4600 samples, enough to tell a rendered picture from a flat fill.
    for (int y = 0; y < picture.Height(); y += 2) {
      for (int x = 0; x < picture.Width(); x += 2) colors.insert(picture.Pixel(x, y));
    }
    return colors.size();
  }
  static bool SamePicture(const TBitmap& a, const TBitmap& b) {
    // Sizes are compared first, so the pixel loop never reads past the smaller picture.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
      }
    }
    return true;
  }
  void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    QWidget* view = Parts().QelView1Host;
    // The event carries both the local point and its global position; building it by hand lets any
    // mix of held buttons be given, such as left and right together, which QTest's mouse helpers
    // do not offer.
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    // sendEvent delivers synchronously, so the view's reaction can be checked right after the
    // call.
    QApplication::sendEvent(view, &event);
  }
};

// ---- The page ----------------------------------------------------------------------------------------

TEST_F(MainForm3DText, PageStartsWithTheDesignsValues) {
  // Only Start, with no 3D text added, so these are the page's values before any frame is loaded.
  Start();
  EXPECT_EQ(Child<QLineEdit>("EditNewText")->text(), "Your Text Here");
  EXPECT_EQ(Child<TWPopOutFntCBox>("FontsList")->FontName(), "Arial");
  auto* depth = Child<QComboBox>("ComboBoxDepth");
  EXPECT_EQ(depth->count(), 40);
  auto* size = Child<QComboBox>("ComboBoxSize");
  // ASSERT, because the item texts at indexes 0 and 69 below need all 70 entries; the list runs 1
  // to 70 and starts on 40.
  ASSERT_EQ(size->count(), 70);
  EXPECT_EQ(size->itemText(0), "1");
  EXPECT_EQ(size->itemText(69), "70");
  EXPECT_EQ(size->currentText(), "40");
  auto* tabs = Child<QTabWidget>("PageControl_3DText");
  // ASSERT, because the loop reads seven tab texts.
  ASSERT_EQ(tabs->count(), 7);
  const QStringList names{"Text", "Lights", "Rotation", "Camera", "Material", "Texture", "3D Animation"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tabs->tabText(i), names[i]);
  // The page lives on frame preview page 1.
  EXPECT_TRUE(::Child<QStackedWidget>(Form(), "NotebookFramePreview")->widget(1)->isAncestorOf(tabs));
  // The 3D view host must exist on the page.
  EXPECT_NE(Child<TQelViewHost>("QelView1"), nullptr);
}

TEST_F(MainForm3DText, BarsHaveTheDesignsRanges) {
  Start();
  const auto range = [this](const char* name, int min, int max) {
    auto* bar = Child<QScrollBar>(name);
    // An ASSERT inside the lambda returns only from the lambda, so a missing bar skips its own two
    // checks and the remaining bars are still checked.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), min) << name;
    EXPECT_EQ(bar->maximum(), max) << name;
  };
  range("ScrollBarTextRotX", -180, 180);
  range("ScrollBarTextRotY", -180, 180);
  range("ScrollBarTextRotZ", -180, 180);
  range("ScrollBarCameraX", -1200, 1200);
  range("ScrollBarCameraY", -1200, 1200);
  range("ScrollBarMaterialShininess", 0, 100);
  range("ScrollBarTextureRotZ", -180, 180);
  range("ScrollBarTextureScaleX", 1, 2000);
  range("ScrollBarTextureScaleY", 1, 2000);
  range("Light_Rot_X", 0, 360);
  range("Light_Rot_Y", 0, 360);
  range("LightX", -1000, 1000);
  range("LightY", -1000, 1000);
  range("LightZ", -1000, 1000);
  // The view angle track bar runs 2 to 90 and starts at 20, the same 20.0 the frame's ViewAngle
  // holds in a later test.
  auto* fov = Child<TTrackBar>("CameraFOVSpin");
  EXPECT_EQ(fov->Min(), 2);
  EXPECT_EQ(fov->Max(), 90);
  EXPECT_EQ(fov->Position(), 20);
  auto* frames = Child<TSpinEdit>("SpinEdit_3D_NumbOfFrames");
  EXPECT_EQ(frames->MinValue(), 1);
  EXPECT_EQ(frames->MaxValue(), 10000);
  EXPECT_EQ(frames->Value(), 15);
  // "&" marks the mnemonic letter, so it is part of the compared text.
  EXPECT_EQ(Child<QCheckBox>("CheckBoxTexture")->text(), "&Texture Enabled");
  EXPECT_EQ(Child<QCheckBox>("CheckBoxAnimation")->text(), "&Animation Enabled");
  EXPECT_EQ(Child<QCheckBox>("CheckBox_3D_Looping")->text(), "&Looping");
  EXPECT_EQ(Child<TRadioGroup>("LightType")->Button(2)->text(), "&Off");
  EXPECT_EQ(Child<TRadioGroup>("RadioGroup_3D_Animation_Changes")->Button(1)->text(), "La&st Position");
}

TEST_F(MainForm3DText, TabsSetTheViewsCursorAndHint) {
  StartWith3DText();
  auto* view = Parts().QelView1Host;
  // The Text tab is shown when the page opens, so its zoom hint is the first tooltip.
  EXPECT_EQ(view->toolTip(),
            "To increase text size - press left mouse button. To shrink text - press right mouse button.");
  ShowTab(2);
  EXPECT_EQ(view->toolTip(),
            "To rotate around X or Y axises - drag with left mouse button. To rotate around Z axis - drag with right "
            "mouse button.");
  ShowTab(3);
  EXPECT_EQ(view->toolTip(), "Drag text to a desired position with left mouse button.");
  ShowTab(4);
  // The Material tab has no drag action, so the view's tooltip is cleared rather than left from
  // the previous tab.
  EXPECT_EQ(view->toolTip(), "");
}

// ---- Adding 3D text --------------------------------------------------------------------------------

TEST_F(MainForm3DText, NewSpriteHoldsARendered3DTextFrameThatOneUndoRemoves) {
  TMainForm& form = StartWith3DText();
  ASSERT_EQ(Scene().SpriteCount(), 1);
  ASSERT_EQ(Sprite().FrameCount(), 1);
  TFrame& frame = Frame();
  EXPECT_EQ(frame.Kind, fkText3D);
  EXPECT_EQ(frame.Picture.Width(), 230);
  EXPECT_EQ(frame.Picture.Height(), 80);
  // More than one colour means the text was rendered into the picture rather than left blank.
  EXPECT_GT(ColorCount(frame.Picture), 1u);
  EXPECT_EQ(frame.StartState.Text, "Text");
  // Without animation both states are equal.
  EXPECT_EQ(frame.EndState, frame.StartState);
  // The editor shows the new frame: camera Z 3.0 as size 67, and loading
  // changes nothing and starts no pause.
  EXPECT_EQ(Child<QLineEdit>("EditNewText")->text(), "Text");
  // The size is derived as 70.001 minus camera Z: 70.001 - 3.0 = 67.001, shown rounded as 67.
  // Reading the size back would give 70.001 - 67 = 3.001, so the state must keep its own 3.0, as
  // checked below.
  EXPECT_EQ(Child<QComboBox>("ComboBoxSize")->currentText(), "67");
  EXPECT_EQ(Child<QComboBox>("ComboBoxDepth")->currentText(), "0.2");
  // Filling the controls from a loaded frame neither arms the pause timer nor marks a change as
  // pending.
  EXPECT_FALSE(Editor(form).Text3DEditor().Timer_3D_Changed().Enabled());
  EXPECT_FALSE(Editor(form).Text3DEditor().Text3DChangePending());
  EXPECT_EQ(frame.StartState.CameraPositionZ, 3.0);
  EXPECT_EQ(frame.StartState.Shininess, 25.0);
  // Adding the sprite is a single undo entry; undoing it leaves no sprites and an empty log.
  EXPECT_EQ(Undo().Caption(), "Add Sprite");
  Undo().Undo();
  EXPECT_EQ(Scene().SpriteCount(), 0);
  EXPECT_TRUE(Undo().Empty());
}

TEST_F(MainForm3DText, FrameAddedToASpriteIsUndoneAlone) {
  TMainForm& form = StartWith3DText();
  // Add3DTextFrameTo returns the new frame's index, 1 for the second frame, and the editor
  // switches to that frame.
  EXPECT_EQ(Editor(form).Text3DEditor().Add3DTextFrameTo(Sprite()), 1);
  ASSERT_EQ(Sprite().FrameCount(), 2);
  EXPECT_GT(ColorCount(Frame(1).Picture), 1u);
  EXPECT_EQ(Editor(form).Text3DEditor().Text3DFrame(), &Frame(1));
  // The new frame gets its own entry above "Add Sprite", so one undo removes the frame and keeps
  // the sprite.
  EXPECT_EQ(Undo().Caption(), "Add Text Frame");
  Undo().Undo();
  EXPECT_EQ(Sprite().FrameCount(), 1);
  EXPECT_EQ(Undo().Caption(), "Add Sprite");
}

TEST_F(MainForm3DText, NewSpriteCommandWithoutADocumentDoesNothing) {
  TMainForm& form = Start();
  Editor(form).ActiveAnimationWindow()->close();
  // processEvents lets the deferred close run before the window is looked up again.
  QApplication::processEvents();
  // If the window is still there after the close, the test has no document-less state to check and
  // skips.
  if (Editor(form).ActiveAnimationWindow() != nullptr) GTEST_SKIP() << "the document stays open";
  // The command handler is called directly, since with no document the menu command may not be
  // reachable.
  Editor(form).Text3DEditor().Scene_Add_3DTextExecute();
  EXPECT_EQ(Editor(form).CurrentScene()->SpriteCount(), 0);
}

// ---- Edits, the pause and undo ---------------------------------------------------------------------

TEST_F(MainForm3DText, TypingGivesOneChangeAfterThePauseAndUndoRestoresStateAndPicture) {
  TMainForm& form = StartWith3DText();
  TBitmap before;
  // before keeps the picture as it was, for the comparisons after the tick and after the undo.
  before.Assign(&Frame().Picture);
  const T3DTextState stateBefore = Frame().StartState;
  Type(Child<QLineEdit>("EditNewText"), "Hello");
  // The view shows it at once, the frame's states hold it, the picture waits.
  EXPECT_EQ(Parts().QelText1.Text(), "Hello");
  EXPECT_EQ(Frame().StartState.Text, "Hello");
  EXPECT_EQ(Frame().EndState.Text, "Hello");
  // The edit reaches the view and both states at once, while the timer is armed and the undo log
  // and picture are still as before: only the pause turns the edit into an undo entry and a new
  // picture.
  EXPECT_TRUE(Editor(form).Text3DEditor().Timer_3D_Changed().Enabled());
  EXPECT_EQ(Undo().Caption(), "Add Sprite");
  EXPECT_TRUE(SamePicture(Frame().Picture, before));

  // One tick ends the pause: the timer stops, one entry is written and the picture is rendered
  // again.
  Tick();
  EXPECT_FALSE(Editor(form).Text3DEditor().Timer_3D_Changed().Enabled());
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
  EXPECT_FALSE(SamePicture(Frame().Picture, before));
  // Values the controls show rounded stay exact.
  EXPECT_EQ(Frame().StartState.Shininess, 25.0);
  EXPECT_EQ(Frame().StartState.CameraPositionZ, 3.0);
  EXPECT_EQ(Frame().StartState.Lights[0].DirectionX, 0.2);
  EXPECT_EQ(Frame().StartState.Lights[0].DirectionZ, 1.0);

  // Undo restores the whole start state, the end state's text and the old picture.
  Undo().Undo();
  EXPECT_EQ(Undo().Caption(), "Add Sprite");
  EXPECT_EQ(Frame().StartState, stateBefore);
  EXPECT_EQ(Frame().EndState.Text, "Text");
  EXPECT_TRUE(SamePicture(Frame().Picture, before));
}

TEST_F(MainForm3DText, ATickWithoutEditsRecordsNothing) {
  StartWith3DText();
  Type(Child<QLineEdit>("EditNewText"), "Hi");
  Tick();
  // The second tick has nothing pending and adds no entry; one undo then reaches "Add Sprite",
  // which proves only one entry was written.
  Tick();
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
  Undo().Undo();
  EXPECT_EQ(Undo().Caption(), "Add Sprite");
}

TEST_F(MainForm3DText, SizeSetsTheCameraAndOtherTextIsReplaced) {
  TMainForm& form = StartWith3DText();
  Child<QComboBox>("ComboBoxSize")->setFocus();
  Child<QComboBox>("ComboBoxSize")->lineEdit()->selectAll();
  // Typing "70" goes through "7" and then "70"; the final camera Z is 70.001 - 70 = 0.001.
  QTest::keyClicks(Child<QComboBox>("ComboBoxSize")->lineEdit(), "70");
  // The expected value is computed the same way in double, so DOUBLE_EQ allows the few units of
  // rounding that 70.001 - 70 carries.
  EXPECT_DOUBLE_EQ(Editor(form).Text3DEditor().Text3DEditorState().CameraPositionZ, 70.001 - 70);
  EXPECT_NEAR(Parts().QelCamera1.Position().Z(), 0.001, 1e-6);
  // 71 lies above the list's last entry 70; the box shows 70 again and the frame keeps 70.001 -
  // 70.
  Child<QComboBox>("ComboBoxSize")->setEditText("71");
  EXPECT_EQ(Child<QComboBox>("ComboBoxSize")->currentText(), "70");
  EXPECT_DOUBLE_EQ(Frame().StartState.CameraPositionZ, 70.001 - 70);
}

TEST_F(MainForm3DText, ConversionsOfTheBars) {
  TMainForm& form = StartWith3DText();
  ShowTab(4);
  // Shininess bar value 50 gives the state 64.0, not 50.
  Type(Child<QLineEdit>("EditMaterialShininess"), "50");
  EXPECT_EQ(Child<QScrollBar>("ScrollBarMaterialShininess")->value(), 50);
  EXPECT_EQ(Editor(form).Text3DEditor().Text3DEditorState().Shininess, 64.0);
  ShowTab(5);
  Click(Child<QCheckBox>("CheckBoxTexture"));
  // ASSERT stops the test if the click did not switch the texture on, since the scale checks below
  // follow it.
  ASSERT_TRUE(Child<QCheckBox>("CheckBoxTexture")->isChecked());
  // The scale edit is in hundredths: 250 gives 2.5.
  Type(Child<QLineEdit>("EditTextureScaleX"), "250");
  EXPECT_DOUBLE_EQ(Editor(form).Text3DEditor().Text3DEditorState().TextureScaleX, 2.5);
  ShowTab(3);
  // The camera edit is in hundredths too: -150 gives -1.5.
  Type(Child<QLineEdit>("EditCameraX"), "-150");
  EXPECT_DOUBLE_EQ(Editor(form).Text3DEditor().Text3DEditorState().CameraPositionX, -1.5);
  // Other fields keep their exact values.
  EXPECT_EQ(Frame().StartState.CameraPositionZ, 3.0);
  EXPECT_EQ(Frame().StartState.ViewAngle, 20.0);
}

TEST_F(MainForm3DText, DepthParsesStrictly) {
  TMainForm& form = StartWith3DText();
  for (const char* text : {"abc", "nan", "inf", "1.5x"}) {
    // Each round first sets a valid 1.5 and checks it took, so the next check sees a real change
    // away from 1.5.
    Child<QComboBox>("ComboBoxDepth")->setEditText("1.5");
    EXPECT_DOUBLE_EQ(Editor(form).Text3DEditor().Text3DEditorState().Depth, 1.5);
    Child<QComboBox>("ComboBoxDepth")->setEditText(text);
    // Text that is not a plain number gives the depth 0.1 rather than keeping the previous 1.5,
    // while the box still shows the text as typed.
    EXPECT_DOUBLE_EQ(Editor(form).Text3DEditor().Text3DEditorState().Depth, 0.1) << text;
    EXPECT_EQ(Child<QComboBox>("ComboBoxDepth")->currentText(), text);
  }
}

TEST_F(MainForm3DText, LongTextIsCutTo255Bytes) {
  TMainForm& form = StartWith3DText();
  // 300 'x' characters; each is one byte, so 255 bytes is 255 characters here, in the editor state
  // and the frame alike.
  Child<QLineEdit>("EditNewText")->setText(QString(300, 'x'));
  EXPECT_EQ(Editor(form).Text3DEditor().Text3DEditorState().Text.size(), 255u);
  EXPECT_EQ(Frame().StartState.Text.size(), 255u);
}

// ---- Animated states ----------------------------------------------------------------------------------

TEST_F(MainForm3DText, LastPositionRotationChangesOnlyTheEndStateAndTextBoth) {
  TMainForm& form = StartWith3DText();
  ShowTab(6);
  Click(Child<QCheckBox>("CheckBoxAnimation"));
  // Switching animation on sets Animation3D to 1 and is recorded at once, with no pause.
  EXPECT_EQ(Frame().Animation3D, 1);
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
  // Button 1 is "Last Position": edits of animated fields now go to the end state.
  Click(Child<TRadioGroup>("RadioGroup_3D_Animation_Changes")->Button(1));
  EXPECT_FALSE(Editor(form).Text3DEditor().Timer_3D_Changed().Enabled()) << "switching states records nothing";
  ShowTab(2);
  // Rotation X 30 goes into the end state only; the start state keeps 0.
  Type(Child<QLineEdit>("EditTextRotX"), "30");
  EXPECT_EQ(Child<QScrollBar>("ScrollBarTextRotX")->value(), 30);
  Tick();
  EXPECT_EQ(Frame().EndState.TextRotationX, 30.0);
  EXPECT_EQ(Frame().StartState.TextRotationX, 0.0);
  ShowTab(0);
  // Text goes to both states whichever position is being edited, and the rotations stay as they
  // were.
  Type(Child<QLineEdit>("EditNewText"), "Both");
  Tick();
  EXPECT_EQ(Frame().StartState.Text, "Both");
  EXPECT_EQ(Frame().EndState.Text, "Both");
  EXPECT_EQ(Frame().EndState.TextRotationX, 30.0);
  EXPECT_EQ(Frame().StartState.TextRotationX, 0.0);
  // Back to the first position: its state shows, nothing is recorded.
  Undo().Undo();
  Undo().Undo();
  // The caption is captured rather than written out, so the check only asks that switching
  // positions adds nothing.
  const std::string caption = Undo().Caption();
  Click(Child<TRadioGroup>("RadioGroup_3D_Animation_Changes")->Button(0));
  Click(Child<TRadioGroup>("RadioGroup_3D_Animation_Changes")->Button(1));
  EXPECT_EQ(Undo().Caption(), caption);
  EXPECT_FALSE(Editor(form).Text3DEditor().Timer_3D_Changed().Enabled());
}

TEST_F(MainForm3DText, PreviewOfFifteenSubFramesEndsOnTheLast) {
  TMainForm& form = StartWith3DText();
  ShowTab(6);
  // 15 is already the spin's starting value, so it passes through 14 first to make setting 15 an
  // actual change.
  Child<TSpinEdit>("SpinEdit_3D_NumbOfFrames")->SetValue(14);
  Child<TSpinEdit>("SpinEdit_3D_NumbOfFrames")->SetValue(15);
  EXPECT_EQ(Frame().SubFrameCount, 15);
  // Changing the number of sub-frames also switches animation on, without the check box being
  // clicked.
  EXPECT_EQ(Frame().Animation3D, 1);
  Command(form, "Text3D_Animation_First")->trigger();
  // The display counts sub-frames from 1 in three digits: "001" is the first.
  EXPECT_EQ(Child<TDigitalDisplay>("DigitalDisplay_3D_Animation_Frame")->Caption(), "001");
  Command(form, "Text3D_Animation_Play")->trigger();
  EXPECT_TRUE(Editor(form).Text3DEditor().Timer3DAnimation().Enabled());
  EXPECT_TRUE(Command(form, "Text3D_Animation_Stop")->isEnabled());
  // The handler is called at most 20 times, more than the 15 sub-frames, and the loop ends as soon
  // as the timer turns itself off; the bound keeps a timer that never stops from looping forever.
  for (int i = 0; i < 20 && Editor(form).Text3DEditor().Timer3DAnimation().Enabled(); ++i)
    Editor(form).Text3DEditor().Timer3DAnimationTimer();
  EXPECT_FALSE(Editor(form).Text3DEditor().Timer3DAnimation().Enabled());
  // Playing ends on the last sub-frame, 015, with the editor switched to the last position and
  // Stop disabled again.
  EXPECT_EQ(Child<TDigitalDisplay>("DigitalDisplay_3D_Animation_Frame")->Caption(), "015");
  EXPECT_EQ(Child<TRadioGroup>("RadioGroup_3D_Animation_Changes")->ItemIndex(), 1);
  EXPECT_FALSE(Command(form, "Text3D_Animation_Stop")->isEnabled());
}

TEST_F(MainForm3DText, LoopingPreviewNeverGoesPastTheEndState) {
  TMainForm& form = StartWith3DText();
  ShowTab(6);
  Click(Child<QCheckBox>("CheckBox_3D_Looping"));
  Child<TSpinEdit>("SpinEdit_3D_NumbOfFrames")->SetValue(3);
  // The end rotation is set on the frame directly, bypassing the editor and its undo log.
  Frame().EndState.TextRotationX = 90;
  Command(form, "Text3D_Animation_First")->trigger();
  // Seven steps with three sub-frames wrap around at least twice; every shown X rotation must stay
  // between the start's 0 and the end's 90.
  for (int i = 0; i < 7; ++i) {
    Editor(form).Text3DEditor().Timer3DAnimationTimer();
    EXPECT_LE(Parts().QelText1.Rotation().X(), 90.0f);
    EXPECT_GE(Parts().QelText1.Rotation().X(), 0.0f);
  }
  const std::string shown = Child<TDigitalDisplay>("DigitalDisplay_3D_Animation_Frame")->Caption();
  // Whatever step the loop stops on, the display shows one of the three sub-frames.
  EXPECT_TRUE(shown == "001" || shown == "002" || shown == "003") << shown;
}

// ---- Texture -----------------------------------------------------------------------------------------

TEST_F(MainForm3DText, TextureFileBecomesAPowerOfTwoTexture) {
  TMainForm& form = StartWith3DText();
  TBitmap picture;
  picture.SetSize(300, 100);
  picture.Canvas().Brush().Color = 0x0000FF;
  picture.Canvas().FillRect(TRect(0, 0, 300, 100));
  // The picture is saved as a file in the test's data folder, so the texture is loaded from disk.
  const std::string file = data_.File("wood.bmp");
  picture.SaveToFile(file);
  ShowTab(5);
  FileDialogResult chosen;
  chosen.fileName = file;
  chosen.fileNames = {file};
  // The queued answer is handed to the file dialog the command opens, so no dialog waits for a
  // user.
  ui_.fileAnswers.push_back(chosen);
  Command(form, "Texture_Open")->trigger();
  EXPECT_EQ(Child<QLineEdit>("EditTextureFileName")->text().toStdString(), file);
  EXPECT_TRUE(Child<QCheckBox>("CheckBoxTexture")->isChecked());
  // Each side becomes the largest power of two not above it: 300 gives 256 (256 ≤ 300 < 512) and
  // 100 gives 64 (64 ≤ 100 < 128).
  EXPECT_EQ(Parts().QelTexture1.Bitmap().Width(), 256);
  EXPECT_EQ(Parts().QelTexture1.Bitmap().Height(), 64);
  EXPECT_EQ(Frame().StartState.TextureFileName, file);
  EXPECT_EQ(Frame().StartState.TextureOn, 1.0);
  // Larger than its thumbnail: a click shows it in the preview window.
  forms_.Expect("PreviewForm").Answer(mrCancel);
  QTest::mouseClick(Child<TImage>("ImageTexture"), Qt::LeftButton);
  ASSERT_EQ(forms_.shown.size(), 1u);
  EXPECT_EQ(forms_.shown[0].caption.toStdString(), file);
  Tick();
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
  Undo().Undo();
  // One undo takes back the whole texture choice: the texture goes off and the file name is empty.
  EXPECT_EQ(Frame().StartState.TextureOn, 0.0);
  EXPECT_EQ(Frame().StartState.TextureFileName, "");
}

TEST_F(MainForm3DText, PastedTextureHasNoFileNameAndIsCutToPowersOfTwo) {
  TMainForm& form = StartWith3DText();
  TBitmap picture;
  picture.SetSize(70, 33);
  // 70 by 33 gives 64 by 32, by the same largest-power-of-two rule as loaded files.
  Clipboard().SetBitmap(picture);
  ShowTab(5);
  // A name is set first so the test can see that pasting clears it.
  Child<QLineEdit>("EditTextureFileName")->setText("old.bmp");
  Command(form, "Texture_Paste")->trigger();
  EXPECT_EQ(Child<QLineEdit>("EditTextureFileName")->text(), "");
  EXPECT_TRUE(Child<QCheckBox>("CheckBoxTexture")->isChecked());
  EXPECT_EQ(Parts().QelTexture1.Bitmap().Width(), 64);
  EXPECT_EQ(Parts().QelTexture1.Bitmap().Height(), 32);
  EXPECT_EQ(Frame().StartState.TextureFileName, "");
  EXPECT_EQ(Frame().StartState.TextureOn, 1.0);
}

// ---- Font and colours ----------------------------------------------------------------------------------

TEST_F(MainForm3DText, FontDialogSetsFontAndStyleOfBothStates) {
  TMainForm& form = StartWith3DText();
  FontDescription chosen;
  chosen.name = "Courier New";
  chosen.bold = true;
  chosen.charset = 0;
  // The queued font answers the font dialog that the command opens.
  ui_.fontAnswers.push_back(chosen);
  Command(form, "Font_FontDialog")->trigger();
  EXPECT_EQ(Frame().StartState.FontName, "Courier New");
  EXPECT_EQ(Frame().EndState.FontName, "Courier New");
  // The bold choice sets the style bit and the Bold tool button.
  EXPECT_EQ(Frame().StartState.FontStyle & fsBold, fsBold);
  EXPECT_TRUE(Child<QToolButton>("Bold_TextButton")->isChecked());
  EXPECT_EQ(Parts().QelText1.Font().Name, "Courier New");
  Tick();
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
}

TEST_F(MainForm3DText, ChosenColoursGoToMaterialBackgroundAndLight) {
  TMainForm& form = StartWith3DText();
  ShowTab(4);
  // The tab's controls are placed once the page is laid out.
  ASSERT_TRUE(WaitUntil([&] { return !Child<QPushButton>("Button_3DTextColor")->rect().isEmpty(); }));
  QTest::mouseClick(Child<QPushButton>("Button_3DTextColor"), Qt::LeftButton);
  ASSERT_TRUE(Parts().ColorPicker->PopupVisible());
  // The colour is set and the panel closed, as a user picking a colour would; closing applies it
  // to the state and the button.
  Parts().ColorPicker->SetColor(0x00112233);
  Parts().ColorPicker->ClosePanel();
  EXPECT_EQ(StateColor(Frame().StartState.MaterialColor), TColor(0x00112233));
  EXPECT_EQ(ButtonColor(*Child<QPushButton>("LightMaterialColorButton")), TColor(0x00112233));
  QTest::mouseClick(Child<QPushButton>("Button_3DBackground"), Qt::LeftButton);
  Parts().ColorPicker->SetColor(0x00FFFFFF);
  Parts().ColorPicker->ClosePanel();
  EXPECT_EQ(StateColor(Frame().StartState.BackgroundColor), TColor(0x00FFFFFF));
  EXPECT_EQ(Parts().QelView1.BackgroundColor(), TColor(0x00FFFFFF));
  ShowTab(1);
  ASSERT_TRUE(WaitUntil([&] { return !Child<QPushButton>("LightColorButton")->rect().isEmpty(); }));
  QTest::mouseClick(Child<QPushButton>("LightColorButton"), Qt::LeftButton);
  Parts().ColorPicker->SetColor(0x000000FF);
  Parts().ColorPicker->ClosePanel();
  // The three colour choices are made within one pause.
  EXPECT_EQ(StateColor(Frame().StartState.Lights[0].Color), TColor(0x000000FF));
  Tick();
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
  // So one undo takes all three back to the starting colours.
  Undo().Undo();
  EXPECT_EQ(StateColor(Frame().StartState.MaterialColor), TColor(0x00CE6700));
  EXPECT_EQ(StateColor(Frame().StartState.Lights[0].Color), TColor(0x00808000));
  (void)form;
}

// ---- Saving ------------------------------------------------------------------------------------------

TEST_F(MainForm3DText, SavedAndReopenedProjectKeepsBothStates) {
  TMainForm& form = StartWith3DText();
  ShowTab(6);
  Click(Child<QCheckBox>("CheckBoxAnimation"));
  Click(Child<TRadioGroup>("RadioGroup_3D_Animation_Changes")->Button(1));
  ShowTab(2);
  // On the last position, rotation Y -45 goes only into the end state, while "Saved" goes into
  // both.
  Type(Child<QLineEdit>("EditTextRotY"), "-45");
  ShowTab(0);
  Type(Child<QLineEdit>("EditNewText"), "Saved");
  Tick();
  const T3DTextState start = Frame().StartState;
  const T3DTextState end = Frame().EndState;
  // ASSERT that the states differ, so the round trip proves both states are saved separately and
  // not one copied into the other.
  ASSERT_NE(start, end);
  const std::string path = data_.File("saved.GLM");
  FileDialogResult name;
  name.fileName = path;
  name.fileNames = {path};
  // The queued name answers the file dialog that Save opens for a document without a name.
  ui_.fileAnswers.push_back(name);
  TAnimationWindow* window = Editor(form).ActiveAnimationWindow();
  ASSERT_TRUE(window->Save());
  // The project is reopened into the same window and compared field by field with the states taken
  // before saving.
  window->LoadFromFile(path);
  TFrame& reopened = window->Scene()->Sprite(0).Frame(0);
  EXPECT_EQ(reopened.StartState, start);
  EXPECT_EQ(reopened.EndState, end);
  EXPECT_EQ(reopened.Animation3D, 1);
}

// ---- Lights --------------------------------------------------------------------------------------------

TEST_F(MainForm3DText, LightBarsGiveTheDirection) {
  TMainForm& form = StartWith3DText();
  ShowTab(1);
  // Light 1's direction (0.2, 0.2, 1.0) shows as the rounded angles.
  EXPECT_EQ(Child<QScrollBar>("Light_Rot_X")->value(), 158);
  EXPECT_EQ(Child<QScrollBar>("Light_Rot_Y")->value(), 160);
  const auto direction = [&] { return Editor(form).Text3DEditor().Text3DEditorState().Lights[0]; };
  // Both angles at 0 give the direction (0, 0, 1).
  Type(Child<QLineEdit>("LightRotEditX"), "0");
  Type(Child<QLineEdit>("LightRotEditY"), "0");
  EXPECT_NEAR(direction().DirectionX, 0, 1e-9);
  EXPECT_NEAR(direction().DirectionY, 0, 1e-9);
  EXPECT_NEAR(direction().DirectionZ, 1, 1e-9);
  // X at 90 with Y at 0 gives (0, -0.5, 0.5).
  Type(Child<QLineEdit>("LightRotEditX"), "90");
  EXPECT_NEAR(direction().DirectionY, -0.5, 1e-9);
  EXPECT_NEAR(direction().DirectionZ, 0.5, 1e-9);
  Type(Child<QLineEdit>("LightRotEditX"), "0");
  // Y at 90 with X at 0 gives (0.5, 0, 0.5); the bars write the frame's start state too, as the
  // last check shows.
  Type(Child<QLineEdit>("LightRotEditY"), "90");
  EXPECT_NEAR(direction().DirectionX, 0.5, 1e-9);
  EXPECT_NEAR(direction().DirectionY, 0, 1e-9);
  EXPECT_NEAR(direction().DirectionZ, 0.5, 1e-9);
  EXPECT_NEAR(Frame().StartState.Lights[0].DirectionX, 0.5, 1e-9);
}

TEST_F(MainForm3DText, LightSwitchedOffAndBackToDirectIsStoredOn) {
  TMainForm& form = StartWith3DText();
  ShowTab(1);
  // Switching off stores Enabled 0 and hides the light's colour button; isVisibleTo asks about the
  // panel alone, whether or not the window is on screen.
  Click(Child<TRadioGroup>("LightType")->Button(ltOff));
  EXPECT_EQ(Frame().StartState.Lights[0].Enabled, 0);
  EXPECT_FALSE(Child<QPushButton>("LightColorButton")->isVisibleTo(Child<QWidget>("Panel_3DText")));
  // Back on "Direct": both states hold Enabled 1 and Kind 1, the directional kind.
  Click(Child<TRadioGroup>("LightType")->Button(ltDirect));
  EXPECT_EQ(Frame().StartState.Lights[0].Enabled, 1);
  EXPECT_EQ(Frame().StartState.Lights[0].Kind, 1);
  EXPECT_EQ(Frame().EndState.Lights[0].Enabled, 1);
  Tick();
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
  // After the pause the 3D light itself is on.
  EXPECT_TRUE(Parts().Lights[0].Enabled());
  (void)form;
}

TEST_F(MainForm3DText, SecondLightPageShowsItsOwnLight) {
  TMainForm& form = StartWith3DText();
  ShowTab(1);
  // Page 1 of the lights tab bar is the second light, whose type starts as Off.
  Child<QTabBar>("PageControl_Lights")->setCurrentIndex(1);
  EXPECT_EQ(Child<TRadioGroup>("LightType")->ItemIndex(), ltOff);
  // "Omni" stores Kind 0.
  Click(Child<TRadioGroup>("LightType")->Button(ltOmni));
  EXPECT_EQ(Frame().StartState.Lights[1].Enabled, 1);
  EXPECT_EQ(Frame().StartState.Lights[1].Kind, 0);
  // Position edits are in hundredths: -40 gives -0.4.
  Type(Child<QLineEdit>("LightEditX"), "-40");
  EXPECT_DOUBLE_EQ(Frame().StartState.Lights[1].PositionX, -0.4);
  // Light 1 was not touched.
  EXPECT_NEAR(Frame().StartState.Lights[0].DirectionX, 0.2, 1e-12);
  (void)form;
}

// ---- Dragging -------------------------------------------------------------------------------------------

TEST_F(MainForm3DText, DragOnTheRotationTabTurnsTheText) {
  TMainForm& form = StartWith3DText();
  ShowTab(2);
  // The drag moves 10 pixels right and 5 down: one degree per pixel, the vertical movement turns X
  // (5) and the horizontal turns Y (10).
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {50, 30});
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {60, 35});
  EXPECT_EQ(Child<QScrollBar>("ScrollBarTextRotX")->value(), 5);
  EXPECT_EQ(Child<QScrollBar>("ScrollBarTextRotY")->value(), 10);
  EXPECT_EQ(Parts().QelText1.Rotation().X(), 5.0f);
  // With left and right held together, no axis is turned.
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, {60, 45});
  EXPECT_EQ(Child<QScrollBar>("ScrollBarTextRotZ")->value(), 0) << "two buttons held turn nothing";
  EXPECT_EQ(Child<QScrollBar>("ScrollBarTextRotX")->value(), 5);
  // Releasing the button writes the rotations into the frame and arms the pause.
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {60, 35});
  EXPECT_EQ(Frame().StartState.TextRotationX, 5.0);
  EXPECT_EQ(Frame().StartState.TextRotationY, 10.0);
  EXPECT_TRUE(Editor(form).Text3DEditor().Timer_3D_Changed().Enabled());
  Tick();
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
}

TEST_F(MainForm3DText, HoldingTheLeftButtonOnTheTextTabGrowsTheText) {
  TMainForm& form = StartWith3DText();
  // Holding the left button on the Text tab starts the zoom timer.
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {50, 30});
  EXPECT_TRUE(Editor(form).Text3DEditor().ZoomTimer().Enabled());
  // One zoom step grows the size from 67 to 68.
  Editor(form).Text3DEditor().ZoomTimerTimer();
  EXPECT_EQ(Child<QComboBox>("ComboBoxSize")->currentText(), "68");
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {50, 30});
  EXPECT_FALSE(Editor(form).Text3DEditor().ZoomTimer().Enabled());
  // Releasing stops the timer; camera Z is 70.001 - 68 = 2.001.
  EXPECT_DOUBLE_EQ(Frame().StartState.CameraPositionZ, 70.001 - 68);
}

TEST_F(MainForm3DText, DragOnTheCameraTabMovesTheCamera) {
  TMainForm& form = StartWith3DText();
  ShowTab(3);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {50, 30});
  // 10 pixels right moves the camera bar to -10, the opposite way; 5 down gives +5.
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {60, 35});
  EXPECT_EQ(Child<QScrollBar>("ScrollBarCameraX")->value(), -10);
  EXPECT_EQ(Child<QScrollBar>("ScrollBarCameraY")->value(), 5);
  EXPECT_EQ(Child<QLineEdit>("EditCameraX")->text(), "-10");
  EXPECT_NEAR(Parts().QelCamera1.Position().X(), -0.1, 1e-6);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {60, 35});
  // Both bars are in hundredths: -10 gives -0.1 and 5 gives 0.05.
  EXPECT_DOUBLE_EQ(Frame().StartState.CameraPositionX, -0.1);
  EXPECT_DOUBLE_EQ(Frame().StartState.CameraPositionY, 0.05);
  (void)form;
}

TEST_F(MainForm3DText, DraggingADirectionalLightTurnsIt) {
  TMainForm& form = StartWith3DText();
  ShowTab(1);
  const T3DLightState before = Frame().StartState.Lights[0];
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {50, 30});
  // A drag of 20 pixels to the right arms the redraw timer instead of turning the light at once.
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {70, 30});
  EXPECT_TRUE(Editor(form).Text3DEditor().TimerLightsRedraw().Enabled());
  // Its handler applies the turn to the editor state and stops the timer.
  Editor(form).Text3DEditor().TimerLightsRedrawTimer();
  EXPECT_FALSE(Editor(form).Text3DEditor().TimerLightsRedraw().Enabled());
  EXPECT_NE(Editor(form).Text3DEditor().Text3DEditorState().Lights[0].DirectionX, before.DirectionX);
  // Nothing is stored while the button is held.
  EXPECT_EQ(Frame().StartState.Lights[0], before);
  // The release writes the editor's direction into the frame, and the light's marker takes the
  // bar's angle.
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {70, 30});
  EXPECT_EQ(Frame().StartState.Lights[0].DirectionX, Editor(form).Text3DEditor().Text3DEditorState().Lights[0].DirectionX);
  EXPECT_EQ(Parts().Markers[0].Rotation.X, Child<QScrollBar>("Light_Rot_X")->value());
}

TEST_F(MainForm3DText, DraggingAPointLightMovesItAndItsMarkers) {
  TMainForm& form = StartWith3DText();
  ShowTab(1);
  Click(Child<TRadioGroup>("LightType")->Button(ltOmni));
  ASSERT_EQ(Frame().StartState.Lights[0].Kind, 0);
  EXPECT_TRUE(Parts().Markers[0].PointShown);
  // The drag below is half the view's height to the right.
  const int height = Parts().QelView1Host->height();
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10});
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {10 + height / 2, 10});
  // The marker moves by (height / 2) / height × 1.7; for a 200 pixel view that is 100 / 200 × 1.7
  // = 0.85.
  EXPECT_NEAR(Parts().Markers[0].Positions[0].X, (height / 2) / double(height) * 1.7, 1e-9);
  // Light 1 stands at (0, 0, -0.5): the marker below it follows.
  EXPECT_NEAR(Parts().Markers[0].Positions[1].Y, -0.1, 1e-9);
  EXPECT_NEAR(Parts().Markers[0].Positions[0].Z, -0.5, 1e-9);
  // The redraw handler puts the marker's position on the bar in hundredths, e.g. 0.85 gives 85.
  Editor(form).Text3DEditor().TimerLightsRedrawTimer();
  EXPECT_EQ(Child<QScrollBar>("LightX")->value(), Round(Parts().Markers[0].Positions[0].X * 100));
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {10 + height / 2, 10});
  // The stored position comes from the bar, so it is the rounded 85 / 100 = 0.85, not the marker's
  // exact value.
  EXPECT_DOUBLE_EQ(Frame().StartState.Lights[0].PositionX, Child<QScrollBar>("LightX")->value() / 100.0);
}

// ---- A pending change belongs to its frame ---------------------------------------------------------------

TEST_F(MainForm3DText, PendingChangeGoesToItsOwnFrame) {
  TMainForm& form = StartWith3DText();
  Editor(form).Text3DEditor().Add3DTextFrameTo(Sprite());
  // The editor goes back to frame 0 before the edit.
  Editor(form).Text3DEditor().Load3DTextFrame(Sprite(), 0);
  Type(Child<QLineEdit>("EditNewText"), "First");
  ASSERT_TRUE(Editor(form).Text3DEditor().Text3DChangePending());
  // Loading another frame writes the pending edit into frame 0 right away, with its own undo
  // entry, and clears the pending state.
  Editor(form).Text3DEditor().Load3DTextFrame(Sprite(), 1);
  EXPECT_FALSE(Editor(form).Text3DEditor().Text3DChangePending());
  EXPECT_EQ(Frame(0).StartState.Text, "First");
  EXPECT_EQ(Frame(1).StartState.Text, "Text");
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
  // The later tick has nothing pending, so frame 1 keeps its text and the edit shows frame 1's
  // "Text".
  Tick();
  EXPECT_EQ(Frame(1).Kind, fkText3D);
  EXPECT_EQ(Child<QLineEdit>("EditNewText")->text(), "Text");
}

TEST_F(MainForm3DText, PendingChangeOfAnotherDocumentGoesToItsOwnLog) {
  TMainForm& form = StartWith3DText();
  TAnimationWindow* first = Editor(form).ActiveAnimationWindow();
  // An edit in the first document is left pending.
  Type(Child<QLineEdit>("EditNewText"), "Mine");
  // Opening a new document makes it the active window, so the fixture's accessors now point at the
  // second one; the checks use first and second directly.
  Editor(form).Files().File_NewExecute();
  QApplication::processEvents();
  TAnimationWindow* second = Editor(form).ActiveAnimationWindow();
  ASSERT_NE(second, first);
  // The editor no longer edits: the other document's frames are out of reach.
  EXPECT_EQ(Editor(form).Text3DEditor().Text3DFrame(), nullptr);
  // The tick writes the pending edit into the first document's frame and log and leaves the new
  // document empty.
  Tick();
  EXPECT_EQ(first->Undo()->Caption(), "Change 3D Text");
  EXPECT_TRUE(second->Undo()->Empty());
  EXPECT_EQ(first->Scene()->Sprite(0).Frame(0).StartState.Text, "Mine");
  EXPECT_EQ(second->Scene()->SpriteCount(), 0);
}

TEST_F(MainForm3DText, SkipFlagSwallowsOneTick) {
  TMainForm& form = StartWith3DText();
  Type(Child<QLineEdit>("EditNewText"), "Skip");
  // With the skip flag set, the next tick clears the flag and records nothing.
  Editor(form).Text3DEditor().SetSkipNext3DRender(true);
  Tick();
  EXPECT_FALSE(Editor(form).Text3DEditor().SkipNext3DRender());
  EXPECT_EQ(Undo().Caption(), "Add Sprite");
  // The timer is switched on by hand, so the next tick runs as if the pause had ended again.
  Editor(form).Text3DEditor().Timer_3D_Changed().SetEnabled(true);
  Tick();
  // The edit was still pending after the skipped tick, and this tick records it; undo brings back
  // "Text".
  EXPECT_EQ(Undo().Caption(), "Change 3D Text");
  Undo().Undo();
  EXPECT_EQ(Frame().StartState.Text, "Text");
}

// A new frame holds its text whole: its picture's outer columns are
// background and the text reaches into both quarters next to them.
TEST_F(MainForm3DText, ANewFrameHoldsItsTextWhole) {
  StartWith3DText();
  TBitmap& picture = Frame().Picture;
  RestoreFrameImage(picture);
  ASSERT_EQ(picture.Width(), 230);
  // The top-left pixel is taken as the background colour.
  const TColor background = picture.Pixel(0, 0);
  // Counts the pixels in columns fromX up to but not including toX that differ from the
  // background.
  const auto inked = [&picture, background](int fromX, int toX) {
    int count = 0;
    for (int x = fromX; x < toX; ++x)
      for (int y = 0; y < picture.Height(); ++y) count += picture.Pixel(x, y) != background;
    return count;
  };
  // A margin of some pixels on either side, also for a slightly wider font.
  constexpr int kMargin = 6;
  // For a width of 230: columns 0 to 5 and 224 to 229 must be empty, while 6 to 56 and 172 to 223
  // (230 / 4 = 57, 3 × 230 / 4 = 172) must hold more than 20 inked pixels each.
  EXPECT_EQ(inked(0, kMargin), 0) << "cut at the left";
  EXPECT_EQ(inked(picture.Width() - kMargin, picture.Width()), 0) << "cut at the right";
  EXPECT_GT(inked(kMargin, picture.Width() / 4), 20);
  EXPECT_GT(inked(3 * picture.Width() / 4, picture.Width() - kMargin), 20);
}

// ---- Captions and the wheel ------------------------------------------------------------------------------

// Each bar and list of the page has its caption on its left, on its own row.
TEST_F(MainForm3DText, EveryBarAndListHasItsCaptionOnItsLeft) {
  StartWith3DText();
  // A fixed size gives the layouts room, so the positions compared below do not depend on the
  // screen.
  Form().resize(800, 600);
  struct Captioned {
    int tab;
    const char* control;
    const char* caption;
  };
  const Captioned captioned[] = {
      {0, "ComboBoxDepth", "Depth:"},         {0, "ComboBoxSize", "Size:"},
      {1, "Light_Rot_X", "X:"},               {1, "Light_Rot_Y", "Y:"},
      {2, "ScrollBarTextRotX", "X:"},         {2, "ScrollBarTextRotY", "Y:"},
      {2, "ScrollBarTextRotZ", "Z:"},         {3, "ScrollBarCameraX", "X:"},
      {3, "ScrollBarCameraY", "Y:"},          {3, "CameraFOVSpin", "View angle:"},
      {4, "ScrollBarMaterialShininess", "Shininess:"}, {5, "ScrollBarTextureRotZ", "Rotation:"},
      {5, "ScrollBarTextureScaleX", "Scale X:"}, {5, "ScrollBarTextureScaleY", "Scale Y:"},
  };
  for (const Captioned& c : captioned) {
    SCOPED_TRACE(c.control);
    ShowTab(c.tab);
    QWidget* control = Child<QWidget>(c.control);
    QLabel* caption = nullptr;
    // The caption is the label whose buddy is the control; if several match, the last one found is
    // used.
    for (QLabel* label : Form().findChildren<QLabel*>())
      if (label->buddy() == control) caption = label;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text().toStdString(), c.caption);
    // The tab's controls are placed once the page is laid out.
    ASSERT_TRUE(WaitUntil([&] { return !caption->rect().isEmpty() && !control->rect().isEmpty(); }, 2000));
    // Both rects are mapped into form coordinates, since the label and the control may sit in
    // different parents.
    const QRect label(caption->mapTo(&Form(), QPoint(0, 0)), caption->size());
    const QRect bar(control->mapTo(&Form(), QPoint(0, 0)), control->size());
    // The label ends left of the control, and the control's vertical centre lies within the
    // label's height, so both share a row.
    EXPECT_LE(label.right(), bar.left());
    EXPECT_TRUE(label.top() <= bar.center().y() && bar.center().y() <= label.bottom())
        << "label " << label.top() << "-" << label.bottom() << ", control centre " << bar.center().y();
  }
}

// The wheel over the tabs or over a bar without the focus scrolls the panel
// and neither switches the tab nor moves the bar.
TEST_F(MainForm3DText, TheWheelOverThePageScrollsThePanel) {
  StartWith3DText();
  Form().resize(800, 600);
  // The window is made active so the focus changes below take effect.
  QApplication::setActiveWindow(&Form());
  auto* tabs = Child<QTabWidget>("PageControl_3DText");
  ShowTab(2);
  QScrollArea* panel = nullptr;
  // Walks up from the tab widget to the nearest scroll area, the panel that scrolls the page.
  for (QWidget* w = tabs->parentWidget(); w != nullptr && panel == nullptr; w = w->parentWidget())
    panel = qobject_cast<QScrollArea*>(w);
  ASSERT_NE(panel, nullptr);
  // The panel can only scroll once its content is taller than the 600 pixel window, so the test
  // waits for a scroll range above 0.
  ASSERT_TRUE(WaitUntil([&] { return panel->verticalScrollBar()->maximum() > 0; }, 2000));
  const auto wheelOver = [](QWidget* widget, QPoint at) {
    // A single wheel notch downward: an angle delta of -120 and no pixel delta.
    QWheelEvent wheel(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
  };
  panel->verticalScrollBar()->setValue(0);
  // The wheel over tab 2 keeps tab 2 and scrolls the panel down.
  wheelOver(tabs->tabBar(), tabs->tabBar()->tabRect(2).center());
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_GT(panel->verticalScrollBar()->value(), 0);
  auto* bar = Child<QScrollBar>("ScrollBarTextRotY");
  // The focus goes to the text edit, so the bar below does not have it.
  Child<QLineEdit>("EditNewText")->setFocus();
  const int scrolled = panel->verticalScrollBar()->value();
  // Without the focus the bar keeps 0 and the panel scrolls further, with no edit armed.
  wheelOver(bar, bar->rect().center());
  EXPECT_EQ(bar->value(), 0);
  EXPECT_GT(panel->verticalScrollBar()->value(), scrolled);
  EXPECT_FALSE(Editor(Form()).Text3DEditor().Timer_3D_Changed().Enabled()) << "nothing was edited";
  // A bar with the focus takes the wheel as its own.
  bar->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 2000));
  wheelOver(bar, bar->rect().center());
  EXPECT_NE(bar->value(), 0);
}

// ---- The 3D animation gallery ------------------------------------------------------------------------

class MainForm3DTextGallery : public MainForm3DText {
 protected:
  // The starter set is written into the program folder before each test, so the presets folder
  // exists when the tests list and load it.
  MainForm3DTextGallery() { WriteStarterSet(program_.Path()); }

  // The shipped presets, by name.
  std::vector<std::string> ShippedPresets() const {
    std::vector<std::string> names;
    // Each entry is taken with its full path.
    for (const auto& entry : std::filesystem::directory_iterator(program_.Path() + "/" + k3DAnimationPresetsFolder))
      names.push_back(entry.path().string());
    // directory_iterator gives no fixed order, so the names are sorted to make the loop's order
    // the same on each run.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The gallery button clicked with the preset chosen in the pop-up.
  void ChooseFromAnimationGallery(const std::string& fileName) {
    auto* gallery = Child<QToolButton>("AnimationGalleryToolButton");
    // The tab's controls are placed once the page is laid out.
    ASSERT_TRUE(WaitUntil([&] { return !gallery->rect().isEmpty(); }));
    // The answer is armed before the click; ChooseInGalleryWhenOpen queues it on a zero-delay
    // timer owned by the form, so it runs on a later pass of the event loop, once the pop-up has
    // opened. Only the bare file name is passed, since the helper compares ExtractFileName of each
    // entry.
    ChooseInGalleryWhenOpen(*Editor(Form()).Galleries().AnimationPicker1(), Form(), ExtractFileName(fileName));
    QTest::mouseClick(gallery, Qt::LeftButton);
  }
};

// The fields a 3D animation preset may animate.
constexpr double T3DTextState::*kAnimatedFields[] = {
    &T3DTextState::Depth,           &T3DTextState::TextRotationX,   &T3DTextState::TextRotationY,
    &T3DTextState::TextRotationZ,   &T3DTextState::CameraPositionX, &T3DTextState::CameraPositionY,
    &T3DTextState::CameraPositionZ, &T3DTextState::CameraRotationX, &T3DTextState::CameraRotationY,
    &T3DTextState::CameraRotationZ, &T3DTextState::ViewAngle};

// Each shipped preset's values arrive unchanged in both states; showing
// either state and editing the text afterwards keeps them, a spin of 360
// included.
TEST_F(MainForm3DTextGallery, EveryShippedPresetArrivesWholeAndStaysThroughLaterEdits) {
  StartWith3DText();
  const std::vector<std::string> presets = ShippedPresets();
  // The starter set holds at least four presets, so the loop never passes on an empty folder.
  ASSERT_GE(presets.size(), 4u);
  for (const std::string& fileName : presets) {
    SCOPED_TRACE(fileName);
    const std::unique_ptr<TAnimatedScene> preset = LoadGalleryPreset(fileName);
    ASSERT_NE(preset, nullptr);
    const TFrame& p = *PresetFirstFrame(*preset);
    const auto expectPreset = [&p, this](const char* when) {
      SCOPED_TRACE(when);
      for (double T3DTextState::*field : kAnimatedFields) {
        // Only fields the preset really animates are compared; a field with equal start and end
        // values is skipped.
        if (p.StartState.*field == p.EndState.*field) continue;
        EXPECT_EQ(Frame().StartState.*field, p.StartState.*field);
        EXPECT_EQ(Frame().EndState.*field, p.EndState.*field);
      }
    };
    ShowTab(6);
    ASSERT_TRUE(WaitUntil([&] { return !Child<QCheckBox>("CheckBoxAnimation")->rect().isEmpty(); }));
    // The click toggles, so it is made only when the box is off; the box stays on from earlier
    // rounds of the loop.
    if (!Child<QCheckBox>("CheckBoxAnimation")->isChecked()) Click(Child<QCheckBox>("CheckBoxAnimation"));
    ChooseFromAnimationGallery(fileName);
    expectPreset("right after the click");
    // Showing the last position must not change either state.
    Click(Child<TRadioGroup>("RadioGroup_3D_Animation_Changes")->Button(1));
    expectPreset("on the last position");
    // The rotation tab shows the end state's rotation as it is.
    for (const auto& [edit, field] : {std::pair{"EditTextRotX", &T3DTextState::TextRotationX},
                                      std::pair{"EditTextRotY", &T3DTextState::TextRotationY},
                                      std::pair{"EditTextRotZ", &T3DTextState::TextRotationZ}}) {
      // The edit shows the end value rounded, as a whole number: 360 shows as "360" even though
      // the bar shows 0, as the next test checks.
      EXPECT_EQ(Child<QLineEdit>(edit)->text().toStdString(), std::to_string(Round(Frame().EndState.*field)));
    }
    ShowTab(0);
    // A text edit on the last position, and below one on the first, both leave the preset's
    // animated values alone.
    Type(Child<QLineEdit>("EditNewText"), "Last");
    Tick();
    expectPreset("after an edit on the last position");
    Click(Child<TRadioGroup>("RadioGroup_3D_Animation_Changes")->Button(0));
    Type(Child<QLineEdit>("EditNewText"), "First");
    Tick();
    expectPreset("after an edit on the first position");
    // Text typed on the first position also reaches the end state.
    EXPECT_EQ(Frame().EndState.Text, "First");
  }
}

// A rotation beyond half a turn shows as the bar's direction and the edit's
// number; moving the bar turns it on from there, typing sets it whole.
TEST_F(MainForm3DTextGallery, RotationsBeyondHalfATurnKeepTheirTurns) {
  StartWith3DText();
  ShowTab(2);
  Type(Child<QLineEdit>("EditTextRotY"), "360");
  // The bar shows the direction: 360 is a full turn and shows as 0, while the state keeps 360.
  EXPECT_EQ(Child<QScrollBar>("ScrollBarTextRotY")->value(), 0);
  Tick();
  EXPECT_EQ(Frame().StartState.TextRotationY, 360.0);
  // One step as the bar's arrow button gives it.
  Child<QScrollBar>("ScrollBarTextRotY")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // One step turns on from the stored value: the bar goes 0 to 1 and the edit shows 361, not 1.
  EXPECT_EQ(Child<QScrollBar>("ScrollBarTextRotY")->value(), 1);
  EXPECT_EQ(Child<QLineEdit>("EditTextRotY")->text(), "361");
  Tick();
  EXPECT_EQ(Frame().StartState.TextRotationY, 361.0);
  Type(Child<QLineEdit>("EditTextRotY"), "-540");
  // -540 shows on the bar as -180, one and a half turns back, and the state keeps -540.
  EXPECT_EQ(Child<QScrollBar>("ScrollBarTextRotY")->value(), -180);
  Tick();
  EXPECT_EQ(Frame().StartState.TextRotationY, -540.0);
  // Another rotation's edit leaves this one whole.
  Type(Child<QLineEdit>("EditTextRotX"), "20");
  Tick();
  EXPECT_EQ(Frame().StartState.TextRotationX, 20.0);
  EXPECT_EQ(Frame().StartState.TextRotationY, -540.0);
}

}  // namespace
