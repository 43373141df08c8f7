// Events of the pages and of the tree that fail through the real main window:
// a colour button whose chooser cannot be shown, a tree selection that runs
// out of memory. Each failure shows its message in the error box, every guard
// is as it was before the event, and the next edit of a page works.
#include "tests/app/MainFormShapesFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/WaitUntil.h"

#include "app/MainFormMotion.h"
#include "platform/SysUtils.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

class MainFormFailingEventsScenario : public MainFormShapesTest {
 protected:
  TAnimatedScene& OpenThreeSprites() {
    TAnimationWindow* document = OpenThroughCommand(WriteThreeSprites("failing.GLM"));
    EXPECT_NE(document, nullptr);
    return *document->Scene();
  }
  std::string LastUndo() { return UndoCaptions(*Editor(Form()).ActiveAnimationWindow()->Undo()).back(); }
  // The one error box shown since the last look, then none.
  void ExpectErrorShown(const std::string& text) {
    ASSERT_TRUE(WaitUntil([this] { return !ui_.messages.empty(); }));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, text);
    EXPECT_EQ(ui_.messages[0].caption, "Error");
    ui_.messages.clear();
  }
  // The rectangle of sprite B made 44 pixels wide on its shape page.
  void WidenRectangle(TAnimatedScene& scene) {
    ClickNode(Node({"B", "Rectangle"}));
    Type(Child<TSpinEdit>(Form(), "RectWidth_Spin"), "44");
    Editor(Form()).Shapes().TimerRedrawShapeTimer();
    EXPECT_EQ(scene.Sprite(1).Frame(0).ImageWidth, 44);
    EXPECT_EQ(LastUndo(), "Change Shape");
  }
};

TEST_F(MainFormFailingEventsScenario, AFailingColourButtonOnAPageShowsItsMessageAndTheNextEditWorks) {
  TMainForm& form = StartShown();
  TAnimatedScene& scene = OpenThreeSprites();
  ClickNode(Node({"Background"}));
  ASSERT_EQ(Page(), ppBackground);
  const TColor before = scene.StartColor;
  // The chooser fails while the frame pages are being filled.
  ui_.colorChooserSteps.push_back([&form] {
    Editor(form).Shapes().LoadingFramePage() = true;
    throw Exception("Out of system resources");
  });
  QTest::mouseClick(Child<QToolButton>(form, "Button_BackgroundStartColor"), Qt::LeftButton);
  ExpectErrorShown("Out of system resources");
  EXPECT_FALSE(Editor(form).Shapes().LoadingFramePage());
  EXPECT_EQ(scene.StartColor, before);
  EXPECT_FALSE(Editor(form).ActiveAnimationWindow()->Modified());

  // The same button chooses a colour as ever, and the other pages answer.
  ui_.colorAnswers.push_back(clLime);
  QTest::mouseClick(Child<QToolButton>(form, "Button_BackgroundStartColor"), Qt::LeftButton);
  EXPECT_EQ(scene.StartColor, clLime);
  EXPECT_EQ(LastUndo(), "Change Background Properties");
  WidenRectangle(scene);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(MainFormFailingEventsScenario, AFailingTreeSelectionShowsItsMessageAndTheNextEditWorks) {
  TMainForm& form = StartShown();
  TAnimatedScene& scene = OpenThreeSprites();
  ClickNode(Node({"Background"}));
  // Memory runs out as the selection makes B current, with the motion page
  // half filled.
  ui_.cursorSteps.push_back([&form](TCursor cursor) {
    EXPECT_EQ(cursor, crHourGlass);
    Editor(form).Motion().FillingMotionPage() = true;
    throw Exception("Out of memory");
  });
  ClickNode(Node({"B", "Pos./Size/Speed"}));
  ExpectErrorShown("Out of memory");
  EXPECT_FALSE(Editor(form).Tree().TreeChangeRunning());
  EXPECT_FALSE(Editor(form).Motion().FillingMotionPage());

  // The tree selects again and the motion page edits the step.
  ClickNode(Node({"B", "Rectangle"}));
  ClickNode(Node({"B", "Pos./Size/Speed"}));
  ASSERT_EQ(Page(), ppMotion);
  EXPECT_EQ(Editor(form).CurrentSprite(), &scene.Sprite(1));
  QLineEdit* x = Child<QLineEdit>(form, "FixPosX");
  x->selectAll();
  QTest::keyClicks(x, "55");
  Editor(form).Motion().TimerRedrawTimer();
  EXPECT_EQ(double(scene.Sprite(1).Motion().Step(0).StartX), 55.0);
  EXPECT_EQ(LastUndo(), "Change Motion");
  WidenRectangle(scene);
  EXPECT_TRUE(ui_.messages.empty());
}

}  // namespace
