// The keyboard through the real main window: an inserted sprite takes the
// arrow keys and shows that it has them, F6 and Shift+F6 go round the
// document, the scene tree and the property page, Tab stays inside the
// properties panel, and Window > Properties gives the panel the keyboard.
#include "app/AnimationWindowU.h"
#include "controls/MyCntrl.h"
#include "platform/Colors.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/MainFormFixture.h"
#include "tests/support/FindChild.h"

#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <set>

namespace {

class MainFormKeyboardScenario : public MainFormTest {
 protected:
  TMainForm& StartActive() {
    TMainForm& form = Start();
    form.resize(900, 700);
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }
  // A key as the user presses it: to the control with the keyboard.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
  }
  // Where the keyboard is: "box", "tree", "page", "panel" (elsewhere in the
  // panel), "document" (elsewhere in the document) or "elsewhere".
  std::string KeyboardAt() {
    QWidget* focus = QApplication::focusWidget();
    TAnimationWindow* document = Editor(Form()).ActiveAnimationWindow();
    if (focus == nullptr) return "nowhere";
    if (document != nullptr && focus == document->SpriteSelectionBox) return "box";
    if (focus == Editor(Form()).Tree().ShownTree()) return "tree";
    if (Child<QStackedWidget>(Form(), "Notebook_Properties")->currentWidget()->isAncestorOf(focus)) return "page";
    if (Child<QDockWidget>(Form(), "PanelProperties")->isAncestorOf(focus)) return "panel";
    if (document != nullptr && document->isAncestorOf(focus)) return "document";
    return "elsewhere";
  }
  // Whether the box's inner frame shows the focus colour anywhere along its top.
  static bool ShowsFocusMark(TSelectionBox& box) {
    const QImage image = box.grab().toImage();
    const int inner = box.BoxDeltaX() + 1;
    const TColor mark = ColorToRGB(clHighlight);
    const QColor wanted(GetRValue(mark), GetGValue(mark), GetBValue(mark));
    for (int x = inner; x < image.width() - inner; ++x)
      if (image.pixelColor(x, inner) == wanted) return true;
    return false;
  }
};

TEST_F(MainFormKeyboardScenario, AnInsertedSpriteTakesTheArrowKeysAndF6GoesRoundTheWindowsParts) {
  TMainForm& form = StartActive();
  Command(form, "Scene_Add_Rectangle")->trigger();
  TAnimationWindow& document = *Editor(form).ActiveAnimationWindow();
  TSelectionBox& box = *document.SpriteSelectionBox;
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("box"); }));
  ASSERT_TRUE(WaitUntil([&] { return ShowsFocusMark(box); }));

  // The arrow keys nudge the new sprite at once, without a click first.
  const int left = box.Left();
  Press(Qt::Key_Right);
  ASSERT_TRUE(WaitUntil([&] { return box.Left() == left + 1; }));

  // F6: tree, page, document; Shift+F6 the other way round.
  Press(Qt::Key_F6);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("tree"); }));
  EXPECT_FALSE(ShowsFocusMark(box));
  Press(Qt::Key_F6);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("page"); }));
  Press(Qt::Key_F6);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("box"); }));
  Press(Qt::Key_F6, Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("page"); }));
  Press(Qt::Key_F6, Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("tree"); }));

  // Walking the tree with the keyboard keeps the keyboard in the tree.
  Press(Qt::Key_Up);
  Press(Qt::Key_Down);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("tree"); }));

  // Window > Properties from the canvas gives the panel the keyboard.
  Press(Qt::Key_F6, Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("box"); }));
  Command(form, "Show_Properties_Window")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("tree"); }));
}

TEST_F(MainFormKeyboardScenario, TabGoesRoundThePanelAndNeverIntoAnotherDocument) {
  TMainForm& form = StartActive();
  Command(form, "File_New")->trigger();
  Command(form, "Scene_Add_Ellipse")->trigger();
  TAnimationWindow* document = Editor(form).ActiveAnimationWindow();
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("box"); }));
  Press(Qt::Key_F6);
  Press(Qt::Key_F6);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardAt() == std::string("page"); }));
  const int page = Child<QStackedWidget>(form, "Notebook_Properties")->currentIndex();

  // Round and round, both ways: every stop lies in the panel, the first one
  // comes back, and the document and its page stay.
  for (const Qt::KeyboardModifiers way : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
    QWidget* first = QApplication::focusWidget();
    std::set<QWidget*> seen;
    for (int i = 0; i < 200 && (i == 0 || QApplication::focusWidget() != first); ++i) {
      Press(Qt::Key_Tab, way);
      const std::string at = KeyboardAt();
      ASSERT_TRUE(at == "tree" || at == "page" || at == "panel") << "Tab " << i << " went to the " << at;
      seen.insert(QApplication::focusWidget());
    }
    EXPECT_EQ(QApplication::focusWidget(), first) << "Tab comes round again";
    EXPECT_GT(seen.size(), 2u);
    EXPECT_EQ(Editor(form).ActiveAnimationWindow(), document);
    EXPECT_EQ(Child<QStackedWidget>(form, "Notebook_Properties")->currentIndex(), page);
  }
}

}  // namespace
