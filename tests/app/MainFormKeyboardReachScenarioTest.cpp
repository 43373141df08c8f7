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
#include <QDockWidget>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <string>

namespace {

// The application's font and palette as they were before the test.
class ApplicationLookKept {
 public:
  ~ApplicationLookKept() {
    QApplication::setFont(font_);
    QApplication::setPalette(palette_);
  }

 private:
  QFont font_ = QApplication::font();
  QPalette palette_ = QApplication::palette();
};

class KeyboardReach : public MainFormTest {
 protected:
  KeyboardReach() { WriteStarterSet(program_.Path()); }

  // The window as the user left it, 800 x 600 on a screen of that size.
  TMainForm& StartSmall() {
    system_.screen = {800, 600};
    for (const auto& [name, value] : {std::pair{"WindowState", 0}, std::pair{"Left", 0}, std::pair{"Top", 0},
                                      std::pair{"Width", 800}, std::pair{"Height", 600}})
      PutSetting(name, std::to_string(value));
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
  // Tab until the control has the keyboard; false when it never gets it. Of
  // the graphic controls only buttons are stops on the way.
  static bool TabTo(QWidget& window, QWidget& control) {
    for (int i = 0; i < 150; ++i) {
      if (window.focusWidget() == &control) return true;
      Press(window, Qt::Key_Tab);
      const auto* graphic = qobject_cast<TGraphicControl*>(window.focusWidget());
      EXPECT_TRUE(graphic == nullptr || qobject_cast<const TBitmapButton*>(graphic) != nullptr)
          << graphic->objectName().toStdString() << " took the keyboard";
    }
    return false;
  }
  QDockWidget& Panel() { return *Child<QDockWidget>(Form(), "PanelProperties"); }
  QScrollArea& Pages() { return *Child<QScrollArea>(Form(), "PropertiesScrollBox"); }
  // F6 goes round the window's parts until the keyboard is on the shown page.
  void KeyboardToThePage() {
    QWidget* page = Child<QStackedWidget>(Form(), "Notebook_Properties")->currentWidget();
    for (int i = 0; i < 3 && !page->isAncestorOf(Form().focusWidget()); ++i) Press(Form(), Qt::Key_F6);
    ASSERT_TRUE(page->isAncestorOf(Form().focusWidget()));
  }
  static std::string FirstCaption(const QListWidget& list) { return list.item(0)->text().toStdString(); }
};

TEST_F(KeyboardReach, ANewRectangleTakesTheArrowKeysAlsoWhenTheTreeHadThem) {
  TMainForm& form = StartSmall();
  Press(form, Qt::Key_F6);
  QWidget* tree = Editor(form).Tree().ShownTree();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == tree; }));

  Command(form, "Scene_Add_Rectangle")->trigger();
  TAnimationWindow& document = *Editor(form).ActiveAnimationWindow();
  TSelectionBox& box = *document.SpriteSelectionBox;
  ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == &box && box.isVisible(); }));
  const int left = box.Left();
  TSprite& sprite = document.Scene()->Sprite(document.Scene()->SpriteCount() - 1);
  const int drawnLeft = sprite.DrawnRect.Left;
  for (int i = 0; i < 5; ++i) Press(form, Qt::Key_Right);
  ASSERT_TRUE(WaitUntil([&] { return box.Left() == left + 5 && sprite.DrawnRect.Left == drawnLeft + 5; }))
      << "box at " << box.Left() << ", sprite at " << sprite.DrawnRect.Left;
}

struct ColourButtonCase {
  const char* add;     // the command that adds the sprite whose page shows the button
  const char* button;  // the colour button
  const char* dialogCommand = nullptr;  // the command whose dialog holds the button, if any
  const char* dialog = nullptr;
};

void PrintTo(const ColourButtonCase& c, std::ostream* out) { *out << c.button; }

class ColourButtonsByKeyboard : public KeyboardReach, public testing::WithParamInterface<ColourButtonCase> {};

// On a page: Tab reaches the button, which shows the focus; Space opens the
// colour picker. In a dialog, Enter opens the colour chooser and leaves the
// dialog open.
TEST_P(ColourButtonsByKeyboard, TabReachesTheButtonAndSpaceOrEnterOpensItsPicker) {
  const ColourButtonCase& c = GetParam();
  TMainForm& form = StartSmall();
  Command(form, c.add)->trigger();
  if (c.dialog == nullptr) {
    auto* button = Child<TBitmapButton>(form, c.button);
    ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); }));
    KeyboardToThePage();
    ASSERT_TRUE(TabTo(form, *button));
    const QImage focused = button->grab().toImage();
    Press(form, Qt::Key_Space);
    auto* picker = Child<TColorPicker>(form, "ColorPicker1");
    ASSERT_TRUE(picker->PopupVisible());
    picker->ClosePanel();
    Press(form, Qt::Key_Tab);
    EXPECT_NE(form.focusWidget(), button);
    EXPECT_NE(button->grab().toImage(), focused) << "the focus frame shows only while the button has the keyboard";
    return;
  }
  bool reached = false;
  forms_.Expect(c.dialog)
      .Do([&](QDialog& dialog) {
        auto* button = Child<TBitmapButton>(dialog, c.button);
        ASSERT_TRUE(button->isVisible());
        reached = TabTo(dialog, *button);
        if (!reached) return;
        Press(dialog, Qt::Key_Return);
        EXPECT_EQ(ui_.colorRequests.size(), 1u);
        EXPECT_TRUE(dialog.isVisible());
      })
      .Answer(mrCancel);
  Command(form, c.dialogCommand)->trigger();
  EXPECT_TRUE(reached);
  EXPECT_EQ(forms_.Remaining(), 0u);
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
  std::string framed;
  forms_.Expect("TemplateForm").Do([&](QDialog& wizard) {
    auto* list = Child<QListWidget>(wizard, "ListView_Thumbnails");
    ASSERT_TRUE(TabTo(wizard, *Child<QLabel>(wizard, "LogosLabel")));
    Press(wizard, Qt::Key_Space);
    EXPECT_EQ(FirstCaption(*list), "Blue Sky");
    Press(wizard, Qt::Key_Tab, Qt::ShiftModifier);
    Press(wizard, Qt::Key_Return);
    ASSERT_TRUE(wizard.isVisible());
    EXPECT_EQ(FirstCaption(*list), "Buy Now");
    ASSERT_TRUE(TabTo(wizard, *list));
    // What the window system delivers to the active dialog: the list frames
    // its first template and selects none.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(list, &focusIn);
    ASSERT_NE(list->currentItem(), nullptr);
    ASSERT_TRUE(list->selectedItems().isEmpty());
    framed = list->currentItem()->text().toStdString();
    Press(wizard, Qt::Key_Return);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
  });
  Command(form, "File_NewFromTemplate")->trigger();
  TAnimationWindow* document = Editor(form).ActiveAnimationWindow();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(framed, "Buy Now");
  EXPECT_EQ(ExtractFileName(document->KnownAsFile()), framed + ".GLM");
}

TEST_F(KeyboardReach, OptionsOkAndTheNextStartKeepTheDesktopsFont) {
  const ApplicationLookKept kept;
  QApplication::setFont(QFont("DejaVu Sans", 10));
  const QFont desktop = QApplication::font();
  TMainForm& form = StartSmall();
  const QFont windowFont = form.font();
  forms_.Expect("OptionsFrm").Press("OkBtn");
  Command(form, "Tools_Options")->trigger();
  EXPECT_EQ(QApplication::font(), desktop);
  EXPECT_EQ(form.font(), windowFont);

  form.close();
  form_.reset();
  TMainForm& again = StartSmall();
  EXPECT_EQ(QApplication::font(), desktop);
  EXPECT_EQ(again.font(), windowFont);
}

TEST_F(KeyboardReach, WithAnElevenPointFontThePanelLeavesANewBannerItsWholeWidth) {
  const ApplicationLookKept kept;
  QFont large = QApplication::font();
  large.setPointSize(11);
  QApplication::setFont(large);
  TMainForm& form = StartSmall();
  EXPECT_LE(Panel().width(), 300);

  TAnimationWindow* banner = Editor(form).ActiveAnimationWindow();
  ASSERT_NE(banner, nullptr);
  ASSERT_EQ(banner->Scene()->Width, 468);
  ASSERT_TRUE(WaitUntil([&] { return !banner->ScrollBoxAnimation->horizontalScrollBar()->isVisible(); }));
  EXPECT_FALSE(banner->ScrollBoxAnimation->verticalScrollBar()->isVisible());

  // The 3D text page's widest tab fits, its font row wrapped: the background
  // and Insert Symbol buttons lie inside the panel.
  Command(form, "Scene_Add_3DText")->trigger();
  for (const char* name : {"Button_3DBackground", "ToolButton_InsertSimbol"}) {
    auto* button = Child<QWidget>(form, name);
    ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); })) << name;
    const QPoint right = button->mapTo(Pages().viewport(), QPoint(button->width(), 0));
    EXPECT_LE(right.x(), Pages().viewport()->width()) << name;
  }
  EXPECT_FALSE(Pages().horizontalScrollBar()->isVisible());
}

}  // namespace
