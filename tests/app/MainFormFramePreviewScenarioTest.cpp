// A user at 800 x 600 works on text frames through the frame page: a plain
// text frame shown after a 3D one shows only its own picture, the pick-up
// tool takes its colour from the 3D view, the panel's caption follows the
// text typed, and the 3D animation tool bar shows all six of its pictures.
#include "tests/app/MainFormTreeFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/WaitUntil.h"

#include "app/MainForm3DTextParts.h"
#include "controls/Image.h"
#include "controls/QelViewHost.h"
#include "scene/Undo.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

class MainFormFramePreviewScenario : public MainFormTreeTest {
 protected:
  TMainForm& StartAt800x600() {
    system_.screen = {1280, 1024};
    for (const auto& [name, value] : {std::pair{"WindowState", 0}, std::pair{"Left", 0}, std::pair{"Top", 0},
                                      std::pair{"Width", 800}, std::pair{"Height", 600}})
      PutSetting(name, std::to_string(value));
    TMainForm& form = Start();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(800, 600));
    Settle();
    return form;
  }
  TAnimatedScene& Scene() { return *Editor(Form()).ActiveAnimationWindow()->Scene(); }
  TText3DArea::T3DTextParts& Parts() { return Editor(Form()).Text3DEditor().Text3D(); }
  QWidget& View() { return *Parts().QelView1Host; }
  TImage& PlainPicture() { return *::Child<TImage>(Form(), "SimpleText_Image"); }
  // The frame of the scene's sprite whose first frame is of a kind.
  TFrame& FrameOfKind(int kind) {
    for (int i = 0; i < Scene().SpriteCount(); ++i)
      if (Scene().Sprite(i).FrameCount() > 0 && Scene().Sprite(i).Frame(0).Kind == kind) return Scene().Sprite(i).Frame(0);
    ADD_FAILURE() << "no frame of kind " << kind;
    return Scene().Sprite(0).Frame(0);
  }
  // The frame's node: the sprite's frame nodes follow its motion and appearance nodes.
  QTreeWidgetItem* NodeOf(const TFrame& frame) {
    QTreeWidgetItem* sprite = Editor(Form()).Tree().TreeNodeOfSprite(frame.Sprite());
    const int frames = sprite->childCount() - frame.Sprite()->FrameCount();
    return sprite->child(frames + frame.Index());
  }
  // Two sprites added by Insert > 3D Text, the second turned into plain text.
  void AddA3DAndAPlainTextFrame() {
    Command(Form(), "Scene_Add_3DText")->trigger();
    Settle();
    Command(Form(), "Scene_Add_3DText")->trigger();
    Settle();
    QAbstractButton* simpleText =
        ::Child<QGroupBox>(Form(), "RadioGroup_3DorSimpleText")->findChildren<QAbstractButton*>().at(1);
    QTest::mouseClick(simpleText, Qt::LeftButton, {}, QPoint(5, simpleText->height() / 2));
    Settle();
    ASSERT_EQ(FrameOfKind(fkText).Kind, fkText);
    ASSERT_EQ(FrameOfKind(fkText3D).Kind, fkText3D);
  }
  void ShowTab(int index) {
    QTabBar* tabs = ::Child<QTabWidget>(Form(), "PageControl_3DText")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
  }
  static TColor ColorAt(const QImage& image, QPoint at) {
    const QRgb rgb = image.pixel(at);
    return static_cast<TColor>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  QString PanelCaption() { return ::Child<QDockWidget>(Form(), "PanelProperties")->windowTitle(); }
};

// After a 3D text was shown, the plain text frame's preview box holds its
// own picture, pixel for pixel, on an empty ground, and nothing else.
TEST_F(MainFormFramePreviewScenario, APlainTextFrameAfterA3DFrameShowsOnlyItsOwnPicture) {
  StartAt800x600();
  AddA3DAndAPlainTextFrame();
  ClickNode(NodeOf(FrameOfKind(fkText3D)));
  ASSERT_TRUE(WaitUntil([&] { return View().isVisible(); }));
  TFrame& plain = FrameOfKind(fkText);
  ClickNode(NodeOf(plain));
  EXPECT_FALSE(View().isVisible());
  EXPECT_FALSE(::Child<QWidget>(Form(), "SelectionBox_3DScene")->isVisible());
  EXPECT_TRUE(PlainPicture().isVisible());

  RestoreFrameImage(plain.Picture);
  const QSize size(plain.Picture.Width(), plain.Picture.Height());
  QWidget* box = ::Child<QScrollArea>(Form(), "ScrollBox_3DText")->viewport();
  ASSERT_TRUE(WaitUntil([&] { return PlainPicture().size() == size && box->height() >= size.height(); }));
  const QImage shot = box->grab().toImage();
  const QRect picture(PlainPicture().mapTo(box, QPoint(0, 0)), size);
  ASSERT_TRUE(shot.rect().contains(picture));
  const TColor ground = ColorAt(shot, QPoint(0, 0));
  int wrong = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QPoint at(x, y);
      const TColor expected = picture.contains(at) ? plain.Picture.Pixel(x - picture.x(), y - picture.y()) : ground;
      wrong += ColorAt(shot, at) != expected;
    }
  EXPECT_EQ(wrong, 0);
  // The box is no taller than the picture and its scroll bar's room need.
  EXPECT_LE(box->height(), size.height() + 2 * 20);
}

// Pick, then a press on the 3D view: the frame's transparent colour is the
// pixel under the press, with undo; the press neither zooms nor leaves the tool on.
TEST_F(MainFormFramePreviewScenario, APickOnThe3DViewKeysThePixelClicked) {
  StartAt800x600();
  // The frame picked from was not the last one rendered: another text was
  // rendered after it.
  Command(Form(), "Scene_Add_3DText")->trigger();
  Settle();
  Type(::Child<QLineEdit>(Form(), "EditNewText"), "Wide words");
  Editor(Form()).Text3DEditor().Timer_3D_ChangedTimer();
  TFrame& frame = FrameOfKind(fkText3D);
  ASSERT_EQ(frame.StartState.Text, "Wide words");
  Command(Form(), "Scene_Add_3DText")->trigger();
  Settle();
  ClickNode(NodeOf(frame));
  ASSERT_TRUE(WaitUntil([&] { return View().isVisible(); }));
  const QImage shot = View().grab().toImage();
  // A pixel of the text itself, not of the ground.
  QPoint ink(-1, -1);
  for (int x = 0; x < shot.width() && ink.x() < 0; ++x)
    if (ColorAt(shot, QPoint(x, shot.height() / 2)) != ColorAt(shot, QPoint(0, 0))) ink = QPoint(x, shot.height() / 2);
  ASSERT_GE(ink.x(), 0);
  ASSERT_FALSE(frame.Transparent());

  QTest::mouseClick(::Child<QToolButton>(Form(), "ToolButton_PickUpColor"), Qt::LeftButton);
  ASSERT_TRUE(Editor(Form()).FramePages().PickUpToolOn());
  EXPECT_EQ(View().cursor().shape(), Qt::BitmapCursor) << "the view shows the pick-up cursor";
  QTest::mousePress(&View(), Qt::LeftButton, {}, ink);
  EXPECT_FALSE(Editor(Form()).Text3DEditor().ZoomTimer().Enabled());
  QTest::mouseRelease(&View(), Qt::LeftButton, {}, ink);
  Settle();
  EXPECT_TRUE(frame.Transparent());
  EXPECT_EQ(frame.TransparentColor(), ColorAt(shot, ink));
  EXPECT_TRUE(::Child<QCheckBox>(Form(), "TransparencyCheckBox")->isChecked());
  EXPECT_FALSE(Editor(Form()).FramePages().PickUpToolOn());
  EXPECT_TRUE(Editor(Form()).ActiveAnimationWindow()->Modified());
  EXPECT_EQ(Editor(Form()).ActiveAnimationWindow()->Undo()->Caption(), "Change Transparency");
}

// Typing a text frame's text renames its node and the panel's caption, for
// plain and for 3D text.
TEST_F(MainFormFramePreviewScenario, ThePanelsCaptionFollowsTheTextTyped) {
  StartAt800x600();
  AddA3DAndAPlainTextFrame();
  const std::pair<int, const char*> edits[] = {{fkText, "TextEdit"}, {fkText3D, "EditNewText"}};
  for (const auto& [kind, edit] : edits) {
    SCOPED_TRACE(edit);
    QTreeWidgetItem* node = NodeOf(FrameOfKind(kind));
    ClickNode(node);
    Type(::Child<QLineEdit>(Form(), edit), QString("Come and see ") + edit);
    const QString caption = QString("\"Come and see ") + edit + "\"";
    EXPECT_EQ(node->text(0), caption);
    EXPECT_EQ(PanelCaption(), "Properties: " + caption);
  }
}

// On the 3D Animation tab, the tool bar shows its six commands as pictures
// with their hints, each whole inside the panel at 800 x 600.
TEST_F(MainFormFramePreviewScenario, TheSix3DAnimationCommandsShowAsPicturesInThePanel) {
  StartAt800x600();
  Command(Form(), "Scene_Add_3DText")->trigger();
  Settle();
  ShowTab(6);
  QTest::mouseClick(::Child<QCheckBox>(Form(), "CheckBoxAnimation"), Qt::LeftButton, {},
                    QPoint(6, ::Child<QCheckBox>(Form(), "CheckBoxAnimation")->height() / 2));
  auto* bar = ::Child<QToolBar>(Form(), "ToolBar_3DAnimation_Controls");
  ASSERT_TRUE(WaitUntil([&] { return bar->isVisible() && bar->width() > 0; }));
  QWidget* pages = ::Child<QScrollArea>(Form(), "PropertiesScrollBox")->viewport();
  const std::pair<const char*, const char*> commands[] = {
      {"Text3D_Animation_First", "Place Animation to First Frame"},
      {"Text3D_Animation_Prev", "Back Animation to One Frame"},
      {"Text3D_Animation_Play", "Play 3D animation"},
      {"Text3D_Animation_Stop", "Stop playing 3D animation"},
      {"Text3D_Animation_Next", "Show Next Frame"},
      {"Text3D_Animation_Last", "Last Frame"}};
  for (const auto& [name, hint] : commands) {
    SCOPED_TRACE(name);
    QAction* command = Command(Form(), name);
    EXPECT_FALSE(command->icon().isNull());
    EXPECT_EQ(command->toolTip().toStdString(), hint);
    QWidget* button = bar->widgetForAction(command);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); }));
    EXPECT_EQ(static_cast<QToolButton*>(button)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    const QRect inPanel(button->mapTo(pages, QPoint(0, 0)), button->size());
    EXPECT_TRUE(pages->rect().contains(inPanel)) << "at " << inPanel.x() << ", width " << inPanel.width();
  }
}

}  // namespace
