// The main window as a user sees it at 800 x 600, 900 x 700 and 1280 x 1024:
// the properties panel keeps to the width of the 3D text page's Text tab and
// no page widens it, a new banner fits beside it, tiled documents each get
// a place of their own, a page is shown from its top, and the window at rest
// paints and lays out nothing.
#include "app/AnimationWindowU.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/MainFormFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/RepaintCounter.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <string>

namespace {

class MainFormWindowSizes : public MainFormTest, public testing::WithParamInterface<QSize> {
 protected:
  // The window as the user left it at the size of this run, filling a screen of that size.
  TMainForm& StartAtSize() {
    const QSize size = GetParam();
    system_.screen = {size.width(), size.height()};
    for (const auto& [name, value] : {std::pair{"WindowState", 0}, std::pair{"Left", 0}, std::pair{"Top", 0},
                                      std::pair{"Width", size.width()}, std::pair{"Height", size.height()}})
      PutSetting(name, std::to_string(value));
    TMainForm& form = Start();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), size);
    return form;
  }
  QDockWidget& Panel() { return *Child<QDockWidget>(Form(), "PanelProperties"); }
  QScrollArea& Pages() { return *Child<QScrollArea>(Form(), "PropertiesScrollBox"); }
  QMdiArea& Workspace() { return *Child<QMdiArea>(Form(), "MdiArea"); }

  // Every document lies inside the workspace, and no two of them overlap.
  void ExpectEachDocumentInItsOwnPlace(const char* arrangement) {
    const QList<QMdiSubWindow*> windows = Workspace().subWindowList();
    const QRect room = Workspace().viewport()->rect();
    for (int i = 0; i < windows.size(); ++i) {
      EXPECT_TRUE(room.contains(windows[i]->geometry()))
          << arrangement << ": document " << i << " leaves the workspace";
      for (int j = i + 1; j < windows.size(); ++j)
        EXPECT_FALSE(windows[i]->geometry().intersects(windows[j]->geometry()))
            << arrangement << ": documents " << i << " and " << j << " overlap";
    }
  }
};

TEST_P(MainFormWindowSizes, ThePanelKeepsItsWidthAndANewBannerFitsBesideIt) {
  TMainForm& form = StartAtSize();
  const QSize size = GetParam();
  const int width = Panel().width();
  EXPECT_GE(width, 220);
  EXPECT_LE(width, std::min(size.width() / 3, 330)) << "a third of a small window at most";
  EXPECT_EQ(width, Panel().minimumWidth());

  // The first document: a 468 x 60 banner, whole inside the workspace, and
  // without scroll bars where the workspace has the room.
  TAnimationWindow* banner = Editor(form).ActiveAnimationWindow();
  ASSERT_NE(banner, nullptr);
  ASSERT_EQ(banner->Scene()->Width, 468);
  ASSERT_TRUE(WaitUntil([&] { return Workspace().viewport()->rect().contains(banner->geometry()); }));
  if (Workspace().viewport()->width() >= banner->CanvasWindowSize().width()) {
    ASSERT_TRUE(WaitUntil([&] { return !banner->ScrollBoxAnimation->horizontalScrollBar()->isVisible(); }));
    EXPECT_FALSE(banner->ScrollBoxAnimation->verticalScrollBar()->isVisible());
  }

  // A 3D text sprite shows its page: the Text tab whole, its background
  // button inside the panel without a sideways scroll bar.
  Command(form, "Scene_Add_3DText")->trigger();
  auto* pages = Child<QStackedWidget>(form, "Notebook_Properties");
  ASSERT_TRUE(WaitUntil([&] { return pages->currentWidget()->objectName() == QString("Frame"); }));
  auto* background = Child<QPushButton>(form, "Button_3DBackground");
  ASSERT_TRUE(WaitUntil([&] { return background->isVisible(); }));
  const QPoint right = background->mapTo(Pages().viewport(), QPoint(background->width(), 0));
  EXPECT_LE(right.x(), Pages().viewport()->width());
  EXPECT_FALSE(Pages().horizontalScrollBar()->isVisible());

  // No page widens the panel; a page wider than it scrolls inside it.
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    // The page's layout requests are delivered before the panel is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_EQ(Panel().width(), width) << "page " << pages->currentWidget()->objectName().toStdString();
    EXPECT_LE(Pages().widget()->width(), std::max(Pages().viewport()->width(), pages->minimumSizeHint().width()));
  }
}

TEST_P(MainFormWindowSizes, TiledDocumentsEachGetAPlaceOfTheirOwn) {
  TMainForm& form = StartAtSize();
  Command(form, "File_New")->trigger();
  Command(form, "File_New")->trigger();
  ASSERT_EQ(Workspace().subWindowList().size(), 3);
  for (const char* command : {"Window_Tile_Vertical", "Window_Tile_Horizontal"}) {
    Command(form, command)->trigger();
    ExpectEachDocumentInItsOwnPlace(command);
  }
  // Side by side (in two rows where three columns would be too narrow), the
  // documents share the whole workspace out between them.
  Command(form, "Window_Tile_Vertical")->trigger();
  int area = 0;
  for (QMdiSubWindow* window : Workspace().subWindowList()) area += window->width() * window->height();
  EXPECT_EQ(area, Workspace().viewport()->width() * Workspace().viewport()->height());
}

TEST_P(MainFormWindowSizes, TheWindowAtRestPaintsResizesAndLaysOutNothing) {
  TMainForm& form = StartAtSize();
  RepaintCounter counter(form);
  EXPECT_EQ(counter.CountAfterSettling(400, 500), "") << "after start";
  Command(form, "Scene_Add_3DText")->trigger();
  EXPECT_EQ(counter.CountAfterSettling(600, 500), "") << "on the 3D text page";
  Command(form, "File_New")->trigger();
  Command(form, "Window_Tile_Vertical")->trigger();
  EXPECT_EQ(counter.CountAfterSettling(400, 500), "") << "tiled";
}

// After the 3D text page was scrolled to its end, the page shown next starts
// at its top: the scene's page shows its first controls.
TEST_P(MainFormWindowSizes, APageIsShownFromItsTop) {
  TMainForm& form = StartAtSize();
  Command(form, "Scene_Add_3DText")->trigger();
  auto* pages = Child<QStackedWidget>(form, "Notebook_Properties");
  ASSERT_TRUE(WaitUntil([&] { return pages->currentWidget()->objectName() == QString("Frame"); }));
  QScrollBar& bar = *Pages().verticalScrollBar();
  ASSERT_TRUE(WaitUntil([&] { return bar.maximum() > 0; }));
  bar.setValue(bar.maximum());
  Editor(form).Tree().SelectTreeNode(-1, 2);  // the root: the scene's page
  ASSERT_TRUE(WaitUntil([&] { return pages->currentWidget()->objectName() == QString("Scene"); }));
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(Pages().horizontalScrollBar()->value(), 0);

  // A frame of another kind on the same frame page starts at its top too.
  Editor(form).Tree().SelectTreeNode(0, 2);  // back to the 3D text frame
  ASSERT_TRUE(WaitUntil([&] { return pages->currentWidget()->objectName() == QString("Frame"); }));
  ASSERT_TRUE(WaitUntil([&] { return bar.maximum() > 0; }));
  bar.setValue(bar.maximum());
  Command(form, "Sprite_Add_Rectangle")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return Child<QStackedWidget>(form, "NotebookFramePreview")->currentWidget()->objectName() == QString("ShapePreview"); }));
  EXPECT_EQ(pages->currentWidget()->objectName(), QString("Frame"));
  EXPECT_EQ(bar.value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainFormWindowSizes,
                         testing::Values(QSize(800, 600), QSize(900, 700), QSize(1280, 1024)),
                         [](const testing::TestParamInfo<QSize>& size) {
                           return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
                         });

}  // namespace
