// The main window's Open, Save and autosave, files dropped on a document or
// on the main window, the Window menu's tiling, and the docking rules of the
// tool bars and the properties panel.
#include "tests/app/MainFormTreeFixture.h"
#include "tests/support/FindChild.h"

#include "platform/SysUtils.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// Adds helpers to MainFormTreeTest for writing test files and for delivering file drops the way
// the window system does.
class MainFormTreeFiles : public MainFormTreeTest {
 protected:
  // A 24-bit BMP file of one colour.
  std::string WriteBmp(const std::string& name, int width, int height) {
    TBitmap picture;
    MakeSolid(picture, width, height, clBlue);
    // data_.File gives a path in the test's data folder. SaveToFile writes the picture there, and
    // the path is returned for dropping or opening.
    const std::string path = data_.File(name);
    picture.SaveToFile(path);
    return path;
  }
  std::string WriteBytes(const std::string& name, const std::string& bytes) {
    return data_.WriteFile(name, bytes);
  }

  // Drops files on a widget at a point of it, as the window system delivers a drop.
  static void Drop(QWidget* target, QPoint at, const std::vector<std::string>& paths) {
    // Both events share the stack-held mime data, which lives until the drop has been handled and
    // Settle has run.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data.setUrls(urls);
    // The enter event goes first, as in a real drag, so whatever the target decides on entry is in
    // place when the drop arrives.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    Settle();
  }
  // The point of a document window over a point of its scene.
  static QPoint OverScene(TAnimationWindow& window, int x, int y) {
    // Scene coordinates are shifted by the animation box's offset within its parent, then mapped
    // to window coordinates. For example, scene (30, 12) with BoxLeft 20 and BoxTop 5 becomes (50,
    // 17) in the parent before mapping.
    QWidget* canvas = window.PanelAnimation->parentWidget();
    return canvas->mapTo(&window, QPoint(window.PanelAnimation->BoxLeft() + x, window.PanelAnimation->BoxTop() + y));
  }
};

// ---- Open and Save -----------------------------------------------------------------------------------

TEST_F(MainFormTreeFiles, OpenAsksForAProjectAndOpensItInANewWindow) {
  TMainForm& form = StartShown();
  TAnimationWindow* untitled = Editor(form).ActiveAnimationWindow();
  const std::string path = WriteThreeSprites("open.GLM");
  TAnimationWindow* opened = OpenThroughCommand(path);
  ASSERT_NE(opened, untitled);
  EXPECT_EQ(opened->windowTitle(), QString("open.GLM"));
  ASSERT_EQ(ui_.fileRequests.size(), 1u);
  // The open dialog's starting folder becomes the opened file's folder, with a slash at the end.
  EXPECT_EQ(Editor(form).SettingsArea().OpenDialog1().initialDir, data_.Path() + "/");
  // There are two sub-windows: the untitled start document and the opened project.
  EXPECT_EQ(Child<QMdiArea>(form, "MdiArea")->subWindowList().size(), 2);

  // Cancelled: nothing opens.
  ui_.fileAnswers.push_back(std::nullopt);
  // The queued nullopt answers the file request as a cancel.
  Command(form, "File_Open")->trigger();
  Settle();
  EXPECT_EQ(Child<QMdiArea>(form, "MdiArea")->subWindowList().size(), 2);
}

TEST_F(MainFormTreeFiles, SaveWritesTheActiveDocument) {
  TMainForm& form = StartShown();
  const std::string path = WriteThreeSprites("save.GLM");
  TAnimationWindow* window = OpenThroughCommand(path);
  ClickNode(Node({"A"}));
  // Moving a sprite marks the document modified, which is what enables Save.
  Command(form, "Sprite_Move_Up")->trigger();
  ASSERT_TRUE(Command(form, "File_Save")->isEnabled());
  Command(form, "File_Save")->trigger();
  Settle();
  EXPECT_FALSE(window->Modified());
  EXPECT_FALSE(Command(form, "File_Save")->isEnabled());
  TAnimatedScene reread;
  // Reloading the file independently shows the move reached the disk: A now sits at index 1.
  reread.LoadFromFile(path);
  ASSERT_EQ(reread.SpriteCount(), 3);
  EXPECT_EQ(reread.Sprite(1).Name, "A");
}

TEST_F(MainFormTreeFiles, AutosaveSavesOnlyANamedModifiedDocumentWhileNothingElseRuns) {
  TMainForm& form = StartShown();
  // The untitled document, modified: never asks for a name.
  {
    int index = 0;
    Editor(form).ActiveAnimationWindow()->Scene()->AddSprite(index);
  }
  ASSERT_TRUE(Editor(form).ActiveAnimationWindow()->Modified());
  // The tick is called directly. An untitled modified document is neither saved nor asked for a
  // name.
  Editor(form).Files().AutosaveTimerTimer();
  EXPECT_TRUE(ui_.fileRequests.empty());
  EXPECT_TRUE(Editor(form).ActiveAnimationWindow()->Modified());

  const std::string path = WriteThreeSprites("auto.GLM");
  TAnimationWindow* window = OpenThroughCommand(path);
  const std::string saved = TempDir::ReadFile(path);
  // Unmodified: the file stays as it is.
  Editor(form).Files().AutosaveTimerTimer();
  // An unmodified named document is not rewritten; the file bytes stay the same.
  EXPECT_EQ(TempDir::ReadFile(path), saved);

  ClickNode(Node({"A"}));
  Command(form, "Sprite_Move_Up")->trigger();
  // A dialog is up: the tick waits.
  {
    // The modal dialog lives only inside this block. Once it is destroyed it no longer holds back
    // the later ticks.
    QDialog dialog(&form);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    Editor(form).Files().AutosaveTimerTimer();
    EXPECT_TRUE(window->Modified());
  }
  // A long operation shows its progress: the tick waits.
  Editor(form).ShowProgress(0, 10);
  Editor(form).Files().AutosaveTimerTimer();
  EXPECT_TRUE(window->Modified());
  Editor(form).ShowProgress(10, 10);
  // The test also sets ProgressPercent to -1 before the tick that should save; only then does the
  // modified document get saved.
  form.ProgressPercent = -1;
  Editor(form).Files().AutosaveTimerTimer();
  EXPECT_FALSE(window->Modified());
  EXPECT_NE(TempDir::ReadFile(path), saved);
}

// ---- Dropped files ---------------------------------------------------------------------------------------

TEST_F(MainFormTreeFiles, APictureDroppedOnADocumentBecomesASpriteAtTheDropPoint) {
  TMainForm& form = StartShown();
  TAnimationWindow* window = OpenThroughCommand(WriteThreeSprites("drop.GLM"));
  TAnimatedScene& scene = *window->Scene();
  // Two pictures of different widths are dropped. The new frame's width of 8 proves the first file
  // was used.
  const std::string picture = WriteBmp("dropped.bmp", 8, 6);
  const std::string other = WriteBmp("other.bmp", 5, 5);
  Drop(window, OverScene(*window, 30, 12), {picture, other});
  ASSERT_EQ(scene.SpriteCount(), 4);
  TSprite& sprite = scene.Sprite(3);
  // Only the first file is used.
  ASSERT_EQ(sprite.FrameCount(), 1);
  EXPECT_EQ(sprite.Frame(0).ImageWidth, 8);
  ASSERT_EQ(sprite.Motion().StepCount(), 1);
  // The start of the single motion step equals the drop point in scene coordinates.
  EXPECT_EQ(static_cast<double>(sprite.Motion().Step(0).StartX), 30.0);
  EXPECT_EQ(static_cast<double>(sprite.Motion().Step(0).StartY), 12.0);
  // Its node comes first among the sprites; its new frame's node is selected.
  EXPECT_EQ(Captions(Root()), (std::vector<std::string>{"Background", sprite.Name, "C", "B", "A"}));
  EXPECT_EQ(Captions(Root()->child(1)), (std::vector<std::string>{"Pos./Size/Speed", "Opacity", "Shadow", "dropped.bmp"}));
  EXPECT_EQ(Tree().currentItem(), Root()->child(1)->child(3));
  EXPECT_EQ(Editor(form).CurrentFrame(), &sprite.Frame(0));
  EXPECT_EQ(Editor(form).CurrentSprite(), &sprite);
  // The tree-change flag must be cleared again once the drop has been handled.
  EXPECT_FALSE(Editor(form).Tree().TreeChangeRunning());
  // One record takes the whole sprite back.
  EXPECT_EQ(UndoCaptions(*window->Undo()), (std::vector<std::string>{"Add Sprite"}));
  Command(form, "Edit_Undo")->trigger();
  Settle();
  EXPECT_EQ(scene.SpriteCount(), 3);
  EXPECT_EQ(Captions(Root()), (std::vector<std::string>{"Background", "C", "B", "A"}));
}

TEST_F(MainFormTreeFiles, AnUnreadablePictureLeavesNoSpriteNoRecordAndTheTreeWorking) {
  TMainForm& form = StartShown();
  TAnimationWindow* window = OpenThroughCommand(WriteThreeSprites("bad.GLM"));
  TAnimatedScene& scene = *window->Scene();
  // The bytes begin with "BM" but are not a readable picture.
  const std::string broken = WriteBytes("broken.bmp", "BM not a picture");
  // Cursors are cleared so the last recorded cursor comes from this drop alone.
  ui_.cursors.clear();
  Drop(window, OverScene(*window, 5, 5), {broken});
  EXPECT_EQ(scene.SpriteCount(), 3);
  EXPECT_TRUE(window->Undo()->Empty());
  EXPECT_FALSE(window->Modified());
  EXPECT_FALSE(Editor(form).Tree().TreeChangeRunning());
  EXPECT_EQ(Editor(form).CurrentSprite(), nullptr);
  EXPECT_EQ(Tree().currentItem(), Root());
  ASSERT_FALSE(ui_.cursors.empty());
  // Even after the failure, the cursor ends at its default.
  EXPECT_EQ(ui_.cursors.back(), crDefault);
  // The tree still drives the pages, and edits are recorded again.
  ClickNode(Node({"B", "Rectangle"}));
  EXPECT_EQ(Page(), ppFrame);
  EXPECT_EQ(Editor(form).CurrentSprite(), &scene.Sprite(1));
  Command(form, "Sprite_Move_Up")->trigger();
  EXPECT_EQ(UndoCaptions(*window->Undo()), (std::vector<std::string>{"Move Sprite Up"}));
}

TEST_F(MainFormTreeFiles, AProjectDroppedOnTheMainWindowOpensAndAPictureDoesNot) {
  TMainForm& form = StartShown();
  const std::string project = WriteThreeSprites("lower.glm");
  const std::string picture = WriteBmp("ignored.bmp", 4, 4);
  TAnimationWindow* untitled = Editor(form).ActiveAnimationWindow();
  // A picture dropped on the main window opens nothing and does not reach the untitled document.
  Drop(&form, QPoint(100, 100), {picture});
  EXPECT_EQ(Child<QMdiArea>(form, "MdiArea")->subWindowList().size(), 1);
  EXPECT_EQ(untitled->Scene()->SpriteCount(), 0);

  // A lower-case extension opens too; only the first file is used.
  Drop(&form, QPoint(100, 100), {project, picture});
  EXPECT_EQ(Child<QMdiArea>(form, "MdiArea")->subWindowList().size(), 2);
  ASSERT_NE(Editor(form).ActiveAnimationWindow(), untitled);
  EXPECT_EQ(Editor(form).ActiveAnimationWindow()->Scene()->SpriteCount(), 3);
  EXPECT_EQ(Captions(Root()), (std::vector<std::string>{"Background", "C", "B", "A"}));

  // Dropped on a document, a project opens in a window of its own.
  Drop(Editor(form).ActiveAnimationWindow(), QPoint(40, 40), {project});
  EXPECT_EQ(Child<QMdiArea>(form, "MdiArea")->subWindowList().size(), 3);
}

// ---- The Window menu -------------------------------------------------------------------------------------

TEST_F(MainFormTreeFiles, TilingGivesRowsOrColumnsAndCascadeOverlaps) {
  TMainForm& form = StartShown();
  Command(form, "File_New")->trigger();
  Settle();
  const QList<QMdiSubWindow*> windows = Child<QMdiArea>(form, "MdiArea")->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(windows.size(), 2);
  const QSize area = Child<QMdiArea>(form, "MdiArea")->viewport()->size();
  const int h = area.height();
  const int w = area.width();

  // Rows split the height, and the second window takes the remainder. For example, h = 601 gives
  // heights of 300 and 301.
  Command(form, "Window_Tile_Horizontal")->trigger();
  EXPECT_EQ(windows[0]->geometry(), QRect(0, 0, w, h / 2));
  EXPECT_EQ(windows[1]->geometry(), QRect(0, h / 2, w, h - h / 2));

  // Columns: each its half of the width, a canvas wider than that scrolls.
  Command(form, "Window_Tile_Vertical")->trigger();
  EXPECT_EQ(windows[0]->geometry(), QRect(0, 0, w / 2, h));
  EXPECT_EQ(windows[1]->geometry(), QRect(w / 2, 0, w - w / 2, h));

  Command(form, "Window_Cascade")->trigger();
  // For cascade, only the ordering of the top-left corners is checked, so each later window sits
  // further right and further down.
  EXPECT_LT(windows[0]->geometry().topLeft().x(), windows[1]->geometry().topLeft().x());
  EXPECT_LT(windows[0]->geometry().topLeft().y(), windows[1]->geometry().topLeft().y());
}

// ---- Docking -----------------------------------------------------------------------------------------------

TEST_F(MainFormTreeFiles, TheDockRulesSayWhichBarTakesWhat) {
  TMainForm& form = StartShown();
  // Each DockOver answers whether a bar or area accepts the dragged widget. These rules must agree
  // with the allowedAreas checked below.
  EXPECT_TRUE(Editor(form).Files().CoolBarTopMainDockOver(Child<QToolBar>(form, "ToolBarTimeLine")));
  EXPECT_TRUE(Editor(form).Files().CoolBarTopMainDockOver(Child<QToolBar>(form, "ToolBar_Sprite_Buttons")));
  EXPECT_FALSE(Editor(form).Files().CoolBarTopMainDockOver(Child<QDockWidget>(form, "PanelProperties")));
  EXPECT_TRUE(Editor(form).Files().CoolBarLeftDockOver(Child<QToolBar>(form, "ToolBarMainButtons")));
  EXPECT_FALSE(Editor(form).Files().CoolBarLeftDockOver(Child<QToolBar>(form, "ToolBarTimeLine")));
  EXPECT_FALSE(Editor(form).Files().CoolBarLeftDockOver(Child<QDockWidget>(form, "PanelProperties")));
  EXPECT_TRUE(Editor(form).Files().CoolBarRightDockOver(Child<QDockWidget>(form, "PanelProperties")));
  EXPECT_FALSE(Editor(form).Files().CoolBarRightDockOver(Child<QToolBar>(form, "ToolBarMainButtons")));
  // The bars follow the rules.
  EXPECT_EQ(Child<QToolBar>(form, "ToolBarTimeLine")->allowedAreas(), Qt::TopToolBarArea);
  EXPECT_EQ(Child<QToolBar>(form, "ToolBarMainButtons")->allowedAreas(), Qt::TopToolBarArea | Qt::LeftToolBarArea);
  EXPECT_EQ(Child<QToolBar>(form, "ToolBar_Sprite_Buttons")->allowedAreas(), Qt::TopToolBarArea | Qt::LeftToolBarArea);
  EXPECT_EQ(Child<QDockWidget>(form, "PanelProperties")->allowedAreas(), Qt::RightDockWidgetArea);
}

TEST_F(MainFormTreeFiles, ThePropertiesPanelFloatsDocksClosesAndComesBack) {
  TMainForm& form = StartShown();
  ASSERT_NE(Child<QToolButton>(form, "DockPropertiesButton"), nullptr);
  EXPECT_TRUE(Child<QToolButton>(form, "DockPropertiesButton")->isChecked());
  // Clicking the dock button floats the docked panel and unticks the button. Clicking it again
  // docks the panel at the right.
  QTest::mouseClick(Child<QToolButton>(form, "DockPropertiesButton"), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(Child<QDockWidget>(form, "PanelProperties")->isFloating());
  EXPECT_FALSE(Child<QToolButton>(form, "DockPropertiesButton")->isChecked());
  QTest::mouseClick(Child<QToolButton>(form, "DockPropertiesButton"), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(Child<QDockWidget>(form, "PanelProperties")->isFloating());
  EXPECT_EQ(form.dockWidgetArea(Child<QDockWidget>(form, "PanelProperties")), Qt::RightDockWidgetArea);
  EXPECT_TRUE(Child<QToolButton>(form, "DockPropertiesButton")->isChecked());

  QTest::mouseClick(Child<QToolButton>(form, "ToolButton_CloseProperties"), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(Child<QDockWidget>(form, "PanelProperties")->isVisible());
  // A double click on the tree (or the canvas) shows it again.
  Editor(form).Tree().AnimationTreeDblClick();
  EXPECT_TRUE(Child<QDockWidget>(form, "PanelProperties")->isVisible());
  QTest::mouseClick(Child<QToolButton>(form, "ToolButton_CloseProperties"), Qt::LeftButton);
  // No Settle runs between the close click and this trigger. The show command must bring the panel
  // back docked, not floating.
  Command(form, "Show_Properties_Window")->trigger();
  EXPECT_TRUE(Child<QDockWidget>(form, "PanelProperties")->isVisible());
  EXPECT_FALSE(Child<QDockWidget>(form, "PanelProperties")->isFloating());
}

TEST_F(MainFormTreeFiles, TheShowCommandsDockTheToolBarsBack) {
  TMainForm& form = StartShown();
  Child<QToolBar>(form, "ToolBarTimeLine")->hide();
  Child<QToolBar>(form, "ToolBar_Sprite_Buttons")->hide();
  // Moving the sprite bar to the top first shows that its show command returns it to the left,
  // vertical, area.
  form.addToolBar(Qt::TopToolBarArea, Child<QToolBar>(form, "ToolBar_Sprite_Buttons"));
  Command(form, "Show_TimeLine")->trigger();
  Command(form, "Show_Insert_Delete_Buttons")->trigger();
  Command(form, "Show_MainButtons")->trigger();
  EXPECT_TRUE(Child<QToolBar>(form, "ToolBarTimeLine")->isVisible());
  EXPECT_EQ(form.toolBarArea(Child<QToolBar>(form, "ToolBarTimeLine")), Qt::TopToolBarArea);
  EXPECT_TRUE(Child<QToolBar>(form, "ToolBar_Sprite_Buttons")->isVisible());
  EXPECT_EQ(form.toolBarArea(Child<QToolBar>(form, "ToolBar_Sprite_Buttons")), Qt::LeftToolBarArea);
  EXPECT_EQ(Child<QToolBar>(form, "ToolBar_Sprite_Buttons")->orientation(), Qt::Vertical);
  EXPECT_EQ(form.toolBarArea(Child<QToolBar>(form, "ToolBarMainButtons")), Qt::TopToolBarArea);
}

TEST_F(MainFormTreeFiles, DockedBarsKeepTheirLengthAndThePanelTakesTheDraggedWidth) {
  TMainForm& form = StartShown();
  QToolBar* inserts = Child<QToolBar>(form, "ToolBar_Sprite_Buttons");
  // length is the bar's docked length and must cover at least a useful row of buttons.
  const int length = TFilesArea::ToolBarDockedSize(inserts);
  EXPECT_GT(length, 100);
  // At the left: a column of buttons, never shorter than the bar was made.
  EXPECT_EQ(inserts->minimumHeight(), length);
  EXPECT_EQ(inserts->maximumWidth(), inserts->sizeHint().width());
  // Moved to the top: a row, as long as the bar's length.
  form.addToolBar(Qt::TopToolBarArea, inserts);
  // EndDock, called after the move, resets the constraints for the new orientation. The minimum
  // height drops back to 0.
  Editor(form).Files().ToolBarMainButtonsEndDock(inserts);
  EXPECT_EQ(inserts->orientation(), Qt::Horizontal);
  EXPECT_EQ(inserts->minimumWidth(), length);
  EXPECT_EQ(inserts->minimumHeight(), 0);
  EXPECT_EQ(inserts->maximumHeight(), inserts->sizeHint().height());

  // The properties panel takes a dragged width, never less than its minimum.
  int proposed = 10;
  // proposed is changed in place. A proposed width of 10 is raised to the panel's minimum, and a
  // larger value is applied as given once events settle.
  Editor(form).Files().Splitter_PropertiesCanResize(proposed);
  EXPECT_EQ(proposed, Child<QDockWidget>(form, "PanelProperties")->minimumWidth());
  proposed = Child<QDockWidget>(form, "PanelProperties")->minimumWidth() + 40;
  Editor(form).Files().Splitter_PropertiesCanResize(proposed);
  Settle();
  EXPECT_EQ(Child<QDockWidget>(form, "PanelProperties")->width(), proposed);
}

TEST_F(MainFormTreeFiles, ALongCaptionDoesNotWidenThePanel) {
  TMainForm& form = StartShown();
  Settle();
  const int width = Child<QDockWidget>(form, "PanelProperties")->width();
  // Three hundred characters make a caption far wider than the panel. The width must stay as it
  // was, and the full caption is kept in the title label's tooltip.
  Child<QDockWidget>(form, "PanelProperties")->setWindowTitle("Properties: Scene [" + QString(300, 'x') + ".GLM]");
  Settle();
  EXPECT_EQ(Child<QDockWidget>(form, "PanelProperties")->width(), width);
  auto* title = Child<QDockWidget>(form, "PanelProperties")->findChild<QLabel*>("PanelPropertiesTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->toolTip(), Child<QDockWidget>(form, "PanelProperties")->windowTitle());
}

}  // namespace
