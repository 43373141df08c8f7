// The keyboard reaches what the mouse reaches, through the real main window
// at 800 x 600; the program keeps the desktop's font, and with an 11 pt font
// the properties panel still leaves a new banner its whole width.
#include "app/AnimationWindowU.h"
#include "app/core/StarterSet.h"
#include "controls/Bitmpbtn.h"
#include "controls/ColorPicker.h"
#include "controls/MyCntrl.h"
#include "controls/PopupWindow.h"
#include "platform/SysUtils.h"
#include "scene/Sprite.h"
#include "tests/app/MainFormFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <string>

namespace {

class KeyboardReach : public MainFormTest {
 protected:
  KeyboardReach() { WriteStarterSet(program_.Path()); }
  ~KeyboardReach() override {
    QApplication::setFont(font_);
    QApplication::setPalette(palette_);
  }

  // The window as the user left it, 800 x 600 on a screen of that size.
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
  // A key to the control that has the keyboard in this window.
  static void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = window.focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &window, key, modifiers);
  }
  // Tab until the control has the keyboard; of the graphic controls only buttons are stops.
  static bool TabTo(QWidget& window, QWidget& control) {
    for (int i = 0; i < 150 && window.focusWidget() != &control; ++i) {
      Press(window, Qt::Key_Tab);
      const auto* graphic = qobject_cast<TGraphicControl*>(window.focusWidget());
      EXPECT_TRUE(graphic == nullptr || qobject_cast<const TBitmapButton*>(graphic) != nullptr)
          << graphic->objectName().toStdString() << " took the keyboard";
    }
    return window.focusWidget() == &control;
  }

  QFont font_ = QApplication::font();
  QPalette palette_ = QApplication::palette();
};

struct ColourButtonCase {
  const char* add;     // the command that adds the sprite whose page shows the button
  const char* button;
  const char* dialogCommand = nullptr;  // the command whose dialog holds the button, if any
  const char* dialog = nullptr;
};
void PrintTo(const ColourButtonCase& c, std::ostream* out) { *out << c.button; }

class ColourButtonsByKeyboard : public KeyboardReach, public testing::WithParamInterface<ColourButtonCase> {};

// The new sprite takes the arrow keys, also when the tree had them. On a
// page, Tab reaches the colour button, which shows the focus, and Space opens
// the colour picker; in a dialog, Enter opens the colour chooser and leaves the dialog open.
TEST_P(ColourButtonsByKeyboard, ANewSpriteTakesTheArrowsAndTabReachesItsColourButton) {
  const ColourButtonCase& c = GetParam();
  TMainForm& form = StartSmall();
  Press(form, Qt::Key_F6);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == Editor(form).Tree().ShownTree(); }));
  Command(form, c.add)->trigger();
  TAnimationWindow& document = *Editor(form).ActiveAnimationWindow();
  TSelectionBox& box = *document.SpriteSelectionBox;
  if (std::string(c.add) != "Scene_Add_Line") {  // a new line shows no box and keeps still
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == &box && box.isVisible(); }));
    const int left = box.Left();
    TSprite& sprite = document.Scene()->Sprite(document.Scene()->SpriteCount() - 1);
    const int drawnLeft = sprite.DrawnRect.Left;
    for (int i = 0; i < 5; ++i) Press(form, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil([&] { return box.Left() == left + 5 && sprite.DrawnRect.Left == drawnLeft + 5; }));
  }
  if (c.dialog == nullptr) {
    auto* button = Child<TBitmapButton>(form, c.button);
    ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); }));
    // F6 goes round the window's parts until the keyboard is on the shown page.
    QWidget* page = Child<QStackedWidget>(form, "Notebook_Properties")->currentWidget();
    for (int i = 0; i < 3 && !page->isAncestorOf(form.focusWidget()); ++i) Press(form, Qt::Key_F6);
    ASSERT_TRUE(TabTo(form, *button));
    const QImage focused = button->grab().toImage();
    Press(form, Qt::Key_Space);
    auto* picker = Child<TColorPicker>(form, "ColorPicker1");
    ASSERT_TRUE(picker->PopupVisible());
    picker->ClosePanel();
    Press(form, Qt::Key_Tab);
    EXPECT_NE(button->grab().toImage(), focused) << "the focus frame shows only while the button has the keyboard";
    return;
  }
  forms_.Expect(c.dialog)
      .Do([&](QDialog& dialog) {
        ASSERT_TRUE(TabTo(dialog, *Child<TBitmapButton>(dialog, c.button)));
        Press(dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
      })
      .Answer(mrCancel);
  Command(form, c.dialogCommand)->trigger();
  EXPECT_EQ(ui_.colorRequests.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ColourButtonsByKeyboard,
    testing::Values(ColourButtonCase{"Scene_Add_Rectangle", "FillingFrom_Button"},
                    ColourButtonCase{"Scene_Add_Ellipse", "OutlineColor_Button"},
                    ColourButtonCase{"Scene_Add_Line", "LineColor_Button"},
                    ColourButtonCase{"Scene_Add_Rectangle", "ButtonPaperColor", "Effects_CustomRotation",
                                     "RotationForm"},
                    ColourButtonCase{"Scene_Add_Rectangle", "BackgroundColorButton", "Scene_Rotation_Effect",
                                     "EffectsForm"}));

// Tab and Space or Enter choose a set; Enter opens the template that the
// list frames when the keyboard came into it.
TEST_F(KeyboardReach, TheTemplateSetsAreChosenByKeyboardAndEnterOpensTheFramedTemplate) {
  TMainForm& form = StartSmall();
  forms_.Expect("TemplateForm").Do([&](QDialog& wizard) {
    auto* list = Child<QListWidget>(wizard, "ListView_Thumbnails");
    ASSERT_TRUE(TabTo(wizard, *Child<QLabel>(wizard, "LogosLabel")));
    Press(wizard, Qt::Key_Space);
    EXPECT_EQ(list->item(0)->text(), "Blue Sky");
    Press(wizard, Qt::Key_Tab, Qt::ShiftModifier);
    Press(wizard, Qt::Key_Return);
    ASSERT_TRUE(wizard.isVisible());
    EXPECT_EQ(list->item(0)->text(), "Buy Now");
    ASSERT_TRUE(TabTo(wizard, *list));
    // As the window system tells the active dialog: the list frames its first template and selects none.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(list, &focusIn);
    ASSERT_TRUE(list->currentItem() != nullptr && list->selectedItems().isEmpty());
    Press(wizard, Qt::Key_Return);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
  });
  Command(form, "File_NewFromTemplate")->trigger();
  TAnimationWindow* document = Editor(form).ActiveAnimationWindow();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(ExtractFileName(document->KnownAsFile()), "Buy Now.GLM");
}

// A desktop font of 11 pt: the panel leaves a new banner its whole width, and
// neither Options > Ok nor the next start changes the font.
TEST_F(KeyboardReach, AnElevenPointDesktopFontStaysAndThePanelLeavesANewBannerItsWholeWidth) {
  QFont large("DejaVu Sans");
  large.setPointSize(11);
  QApplication::setFont(large);
  const QFont desktop = QApplication::font();
  TMainForm& form = StartSmall();
  const QFont windowFont = form.font();
  EXPECT_LE(Child<QWidget>(form, "PanelProperties")->width(), 300);
  TAnimationWindow* banner = Editor(form).ActiveAnimationWindow();
  ASSERT_EQ(banner->Scene()->Width, 468);
  ASSERT_TRUE(WaitUntil([&] { return !banner->ScrollBoxAnimation->horizontalScrollBar()->isVisible(); }));
  EXPECT_FALSE(banner->ScrollBoxAnimation->verticalScrollBar()->isVisible());

  // The 3D text page's widest tab fits, its font row wrapped.
  Command(form, "Scene_Add_3DText")->trigger();
  QWidget* pages = Child<QScrollArea>(form, "PropertiesScrollBox")->viewport();
  for (const char* name : {"Button_3DBackground", "ToolButton_InsertSimbol"}) {
    auto* button = Child<QWidget>(form, name);
    ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); })) << name;
    EXPECT_LE(button->mapTo(pages, QPoint(button->width(), 0)).x(), pages->width()) << name;
  }

  forms_.Expect("OptionsFrm").Press("OkBtn");
  Command(form, "Tools_Options")->trigger();
  EXPECT_EQ(form.font(), windowFont);
  form.close();
  form_.reset();
  EXPECT_EQ(StartSmall().font(), windowFont);
  EXPECT_EQ(QApplication::font(), desktop);
}

}  // namespace
