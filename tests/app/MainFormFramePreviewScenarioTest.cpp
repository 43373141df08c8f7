// Text frames on the frame page at 800 x 600: preview, caption, Pick in the 3D view, 3D animation tool bar.
#include "platform/qtui/ScreenCursors.h"
#include "tests/app/MainFormShapesFixture.h"
#include "tests/support/WaitUntil.h"

#include "app/MainForm3DTextParts.h"
#include "controls/Image.h"
#include "controls/QelViewHost.h"
#include "scene/Undo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

// Packs a grabbed pixel into a TColor with red in the lowest byte, green next and blue above, so
// pure red (255, 0, 0) becomes 0x0000FF and compares directly with frame pixels.
TColor ColorAt(const QImage& image, QPoint at) {
  const QRgb rgb = image.pixel(at);
  return static_cast<TColor>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
}

class MainFormFramePreviewScenario : public MainFormShapesTest {
 protected:
  // The frame nodes are taken to be the last FrameCount children of the sprite's node, so the
  // index counts back from the end: with 5 children and 2 frames, frame 1 is child 5 - 2 + 1 = 4.
  QTreeWidgetItem* NodeOf(const TFrame& frame) {
    QTreeWidgetItem* sprite = Editor(Form()).Tree().TreeNodeOfSprite(frame.Sprite());
    return sprite->child(sprite->childCount() - frame.Sprite()->FrameCount() + frame.Index());
  }
  // Selecting everything first makes the keystrokes replace the old text instead of adding to it,
  // and Settle lets the edit's events run before the caller checks the result.
  void Type(const char* edit, const QString& text) {
    auto* line = Child<QLineEdit>(Form(), edit);
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
    Settle();
  }
  QString Caption() { return Child<QDockWidget>(Form(), "PanelProperties")->windowTitle(); }
};

TEST_F(MainFormFramePreviewScenario, TextFramesOnTheFramePage) {
  // The size is applied after the window is shown.
  StartShown().resize(800, 600);
  QWidget& view = *Editor(Form()).Text3DEditor().Text3D().QelView1Host;
  Command(Form(), "Scene_Add_3DText")->trigger();
  Type("EditNewText", "Wide words");
  Editor(Form()).Text3DEditor().Timer_3D_ChangedTimer();
  TFrame& wide = *Editor(Form()).Text3DEditor().Text3DFrame();
  Command(Form(), "Scene_Add_3DText")->trigger();
  Settle();
  // The second choice of the radio group is what turns the new frame into a plain text frame, as
  // the next assertion checks.
  Click(Item(Child<QGroupBox>(Form(), "RadioGroup_3DorSimpleText"), 1));
  TFrame& plain = *Editor(Form()).Tree().CurrentFrame();
  ASSERT_EQ(plain.Kind, fkText);

  // After the 3D text, the plain text's box holds only its picture, on empty ground, and fits it.
  ClickNode(NodeOf(wide));
  ClickNode(NodeOf(plain));
  EXPECT_FALSE(view.isVisible());
  RestoreFrameImage(plain.Picture);
  const QSize size(plain.Picture.Width(), plain.Picture.Height());
  TImage& picture = *Child<TImage>(Form(), "SimpleText_Image");
  QWidget* box = Child<QScrollArea>(Form(), "ScrollBox_3DText")->viewport();
  // The grab below is only meaningful once the picture has its final size and the viewport is tall
  // enough to show all of it.
  ASSERT_TRUE(WaitUntil([&] { return picture.isVisible() && picture.size() == size && box->height() >= size.height(); }));
  const QImage shot = box->grab().toImage();
  const QRect shown(picture.mapTo(box, QPoint(0, 0)), size);
  // Every pixel of the viewport is checked: inside the picture's rectangle it must equal the
  // picture pixel at the same offset, elsewhere the colour of the grab's top-left corner, which
  // stands for the empty ground.
  int wrong = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      wrong += ColorAt(shot, {x, y}) != (shown.contains(x, y) ? plain.Picture.Pixel(x - shown.x(), y - shown.y())
                                                               : ColorAt(shot, {0, 0}));
  EXPECT_EQ(wrong, 0);
  // Fitting means the box is at most 40 pixels taller than the picture.
  EXPECT_LE(box->height(), size.height() + 40);
  Type("TextEdit", "Come");
  EXPECT_EQ(Caption(), "Properties: \"Come\"");
  ClickNode(NodeOf(wide));
  Type("EditNewText", "Wide words!");
  EXPECT_EQ(Caption(), "Properties: \"Wide words!\"");

  // Pick, then a press on the text in the 3D view: that pixel is the transparent colour.
  ASSERT_TRUE(WaitUntil([&] { return view.isVisible(); }));
  const QImage viewShot = view.grab().toImage();
  // Scans the middle row from the left for the first pixel unlike the corner colour, the first ink
  // of the text; with none it stops at the last column.
  QPoint ink(0, viewShot.height() / 2);
  while (ink.x() < viewShot.width() - 1 && ColorAt(viewShot, ink) == ColorAt(viewShot, {0, 0})) ink.rx()++;
  QTest::mouseClick(Child<QWidget>(Form(), "ToolButton_PickUpColor"), Qt::LeftButton, {}, {5, 5});
  const auto argb = [](const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); };
  // Both images are converted to ARGB32 so that only their pixels are compared, not their storage
  // formats.
  EXPECT_EQ(argb(view.cursor().pixmap().toImage()), argb(CursorPicture(crAirDrop)));
  QTest::mousePress(&view, Qt::LeftButton, {}, ink);
  // Checked between press and release, while a zoom would already have started.
  EXPECT_FALSE(Editor(Form()).Text3DEditor().ZoomTimer().Enabled()) << "a pick does not zoom";
  QTest::mouseRelease(&view, Qt::LeftButton, {}, ink);
  EXPECT_TRUE(wide.Transparent() && wide.TransparentColor() == ColorAt(viewShot, ink));
  EXPECT_NE(wide.TransparentColor(), ColorAt(viewShot, {0, 0}));
  EXPECT_FALSE(Editor(Form()).FramePages().PickUpToolOn());
  EXPECT_EQ(Editor(Form()).ActiveAnimationWindow()->Undo()->Caption(), "Change Transparency");

  QTabBar* tabs = Child<QTabWidget>(Form(), "PageControl_3DText")->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(6).center());
  Click(Child<QCheckBox>(Form(), "CheckBoxAnimation"));
  auto* bar = Child<QToolBar>(Form(), "ToolBar_3DAnimation_Controls");
  QWidget* pages = Child<QScrollArea>(Form(), "PropertiesScrollBox")->viewport();
  // Each button of the tool bar must be visible, have an icon and a tooltip, and lie horizontally
  // within the properties viewport.
  for (const char* name : {"Text3D_Animation_First", "Text3D_Animation_Prev", "Text3D_Animation_Play",
                           "Text3D_Animation_Stop", "Text3D_Animation_Next", "Text3D_Animation_Last"}) {
    QWidget* button = bar->widgetForAction(Command(Form(), name));
    ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); })) << name;
    EXPECT_FALSE(Command(Form(), name)->icon().isNull() || Command(Form(), name)->toolTip().isEmpty()) << name;
    const int left = button->mapTo(pages, QPoint(0, 0)).x();
    EXPECT_TRUE(left >= 0 && left + button->width() <= pages->width()) << name;
  }
}

}  // namespace
