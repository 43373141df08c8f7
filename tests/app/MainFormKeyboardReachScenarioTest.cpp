// The keyboard reaches what the mouse reaches at 800 x 600; an 11 pt desktop font stays and fits.
#include "app/core/StarterSet.h"
#include "controls/MyCntrl.h"
#include "platform/SysUtils.h"
#include "scene/Sprite.h"
#include "tests/app/MainFormShapesFixture.h"
#include "tests/support/WaitUntil.h"

#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class KeyboardReach : public MainFormTest {
 protected:
  KeyboardReach() { WriteStarterSet(program_.Path()); }
  // Puts back the application font and palette captured in font_ and palette_ when the fixture was
  // built. A test that changes the desktop font, as the eleven-point test does, then leaves
  // nothing behind for the next test.
  ~KeyboardReach() override { QApplication::setFont(font_), QApplication::setPalette(palette_); }

  // Fakes an 800 x 600 screen and stores a normal window at 0,0 of that size before starting, then
  // activates the form so keys reach its focus chain. The size check catches a start-up that
  // ignored the stored geometry.
  TMainForm& StartSmall() {
    system_.screen = {800, 600};
    for (const char* name : {"WindowState", "Left", "Top"}) PutSetting(name, "0");
    PutSetting("Width", "800"), PutSetting("Height", "600");
    TMainForm& form = Start();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.size(), QSize(800, 600));
    return form;
  }
  // Sends the key to the window's focus widget, or to the window itself while nothing inside has
  // focus, as a real key press would travel.
  static void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window, key, modifiers);
  }
  // Tab until the control has the keyboard; of the graphic controls only buttons are stops.
  static bool TabTo(QWidget& window, QWidget& control) {
    // 150 presses is a ceiling, so a Tab chain that never reaches the control ends with false
    // instead of looping forever.
    for (int i = 0; i < 150 && window.focusWidget() != &control; ++i) {
      Press(window, Qt::Key_Tab);
      const auto* graphic = qobject_cast<TGraphicControl*>(window.focusWidget());
      // The message is built only when the expectation fails, so graphic is non-null there. The
      // check is non-fatal, so the walk goes on and still reports whether the control was reached.
      EXPECT_TRUE(graphic == nullptr || qobject_cast<const TBitmapButton*>(graphic) != nullptr)
          << graphic->objectName().toStdString() << " took the keyboard";
    }
    return window.focusWidget() == &control;
  }

  QFont font_ = QApplication::font();
  QPalette palette_ = QApplication::palette();
};

// One parameter row: the command that adds a sprite and the colour button's object name. Buttons
// inside a dialog also give the command that opens it and the dialog's name; for buttons on the
// properties page those two stay null.
struct ColourButtonCase {
  const char *add, *button, *dialogCommand = nullptr, *dialog = nullptr;  // dialogCommand opens dialog
};
// Makes gtest name each case by its button.
void PrintTo(const ColourButtonCase& c, std::ostream* out) { *out << c.button; }

class ColourButtonsByKeyboard : public KeyboardReach, public testing::WithParamInterface<ColourButtonCase> {};

// A new sprite takes the arrows from the tree; Tab reaches its colour button, Space/Enter opens the chooser.
TEST_P(ColourButtonsByKeyboard, ANewSpriteTakesTheArrowsAndTabReachesItsColourButton) {
  const ColourButtonCase& c = GetParam();
  TMainForm& form = StartSmall();
  Press(form, Qt::Key_F6);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == Editor(form).Tree().ShownTree(); }));
  Command(form, c.add)->trigger();
  TAnimationWindow& document = *Editor(form).ActiveAnimationWindow();
  TSelectionBox& box = *document.SpriteSelectionBox;
  // Five Right presses must move both the selection box and the sprite's drawn rectangle by five
  // pixels, one per press, with no click first.
  if (std::string(c.add) != "Scene_Add_Line") {  // a new line shows no box and keeps still
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == &box && box.isVisible(); }));
    TSprite& sprite = document.Scene()->Sprite(document.Scene()->SpriteCount() - 1);
    const int left = box.Left(), drawnLeft = sprite.DrawnRect.Left;
    for (int i = 0; i < 5; ++i) Press(form, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil([&] { return box.Left() == left + 5 && sprite.DrawnRect.Left == drawnLeft + 5; }));
  }
  if (c.dialog == nullptr) {
    auto* button = Child<TBitmapButton>(form, c.button);
    ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); }));
    QWidget* page = Child<QStackedWidget>(form, "Notebook_Properties")->currentWidget();
    // Up to three F6 presses cycle the window's parts until the keyboard lands on the current
    // properties page, where Tab can reach the button.
    for (int i = 0; i < 3 && !page->isAncestorOf(form.focusWidget()); ++i) Press(form, Qt::Key_F6);
    ASSERT_TRUE(TabTo(form, *button));
    // The button is grabbed while it has focus and again after Tab moves on; differing images show
    // that a focus frame was drawn.
    const QImage focused = button->grab().toImage();
    Press(form, Qt::Key_Space);
    ASSERT_TRUE(Child<TColorPicker>(form, "ColorPicker1")->PopupVisible());
    Child<TColorPicker>(form, "ColorPicker1")->ClosePanel();
    Press(form, Qt::Key_Tab);
    EXPECT_NE(button->grab().toImage(), focused) << "no focus frame";
    return;
  }
  // When the dialog opens, Return on its button must make a colour request and keep the dialog
  // open. The dialog is then cancelled, and exactly one request must reach the ui stub.
  forms_.Expect(c.dialog).Do([&](QDialog& dialog) {
    ASSERT_TRUE(TabTo(dialog, *Child<TBitmapButton>(dialog, c.button)));
    Press(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
  }).Answer(mrCancel);
  Command(form, c.dialogCommand)->trigger();
  EXPECT_EQ(ui_.colorRequests.size(), 1u);
}

using C = ColourButtonCase;
INSTANTIATE_TEST_SUITE_P(EveryKind, ColourButtonsByKeyboard,
    testing::Values(C{"Scene_Add_Rectangle", "FillingFrom_Button"}, C{"Scene_Add_Ellipse", "OutlineColor_Button"},
                    C{"Scene_Add_Line", "LineColor_Button"},
                    C{"Scene_Add_Rectangle", "ButtonPaperColor", "Effects_CustomRotation", "RotationForm"},
                    C{"Scene_Add_Rectangle", "BackgroundColorButton", "Scene_Rotation_Effect", "EffectsForm"}));

TEST_F(KeyboardReach, TheTemplateSetsAreChosenByKeyboardAndEnterOpensTheFramedTemplate) {
  TMainForm& form = StartSmall();
  forms_.Expect("TemplateForm").Do([&](QDialog& wizard) {
    auto* list = Child<QListWidget>(wizard, "ListView_Thumbnails");
    // Space on the logos label switches the template set. Shift+Tab then Return switches it again
    // instead of accepting, since the dialog stays visible.
    ASSERT_TRUE(TabTo(wizard, *Child<QLabel>(wizard, "LogosLabel")));
    Press(wizard, Qt::Key_Space);
    EXPECT_EQ(list->item(0)->text(), "Blue Sky");
    Press(wizard, Qt::Key_Tab, Qt::ShiftModifier);
    Press(wizard, Qt::Key_Return);
    ASSERT_TRUE(wizard.isVisible());
    EXPECT_EQ(list->item(0)->text(), "Buy Now");
    ASSERT_TRUE(TabTo(wizard, *list));
    // The FocusIn is sent by hand with a Tab reason; the list must then have a current item but no
    // selection, and Return accepts the wizard.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(list, &focusIn);
    ASSERT_TRUE(list->currentItem() != nullptr && list->selectedItems().isEmpty());
    Press(wizard, Qt::Key_Return);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
  });
  Command(form, "File_NewFromTemplate")->trigger();
  TAnimationWindow* opened = Editor(form).ActiveAnimationWindow();
  EXPECT_EQ(opened ? ExtractFileName(opened->KnownAsFile()) : "", "Buy Now.GLM");
}

TEST_F(KeyboardReach, AnElevenPointDesktopFontStaysAndThePanelLeavesANewBannerItsWholeWidth) {
  QApplication::setFont(QFont("DejaVu Sans", 11));
  const QFont desktop = QApplication::font();
  TMainForm& form = StartSmall();
  const QFont windowFont = form.font();
  // At eleven points the properties panel stays at most 300 pixels wide, and the 468-pixel banner
  // fits with neither scroll bar shown.
  EXPECT_LE(Child<QWidget>(form, "PanelProperties")->width(), 300);
  TAnimationWindow* banner = Editor(form).ActiveAnimationWindow();
  ASSERT_EQ(banner->Scene()->Width, 468);
  QScrollArea& area = *banner->ScrollBoxAnimation;
  EXPECT_TRUE(WaitUntil([&] { return !area.horizontalScrollBar()->isVisible() && !area.verticalScrollBar()->isVisible(); }));

  Command(form, "Scene_Add_3DText")->trigger();
  QWidget* pages = Child<QScrollArea>(form, "PropertiesScrollBox")->viewport();
  for (const char* name : {"Button_3DBackground", "ToolButton_InsertSimbol"}) {
    auto* button = Child<QWidget>(form, name);
    ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); })) << name;
    // Each button's right edge, mapped into the properties viewport, must lie within its width, so
    // nothing is clipped at this font.
    EXPECT_LE(button->mapTo(pages, QPoint(button->width(), 0)).x(), pages->width()) << name;
  }

  // Confirming the options dialog and then restarting the form must keep the window font and leave
  // the application font as it was set.
  forms_.Expect("OptionsFrm").Press("OkBtn");
  Command(form, "Tools_Options")->trigger();
  EXPECT_EQ(form.font(), windowFont);
  form.close();
  form_.reset();
  EXPECT_EQ(StartSmall().font(), windowFont);
  EXPECT_EQ(QApplication::font(), desktop);
}

}  // namespace
