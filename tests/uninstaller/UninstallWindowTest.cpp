/*
 * Checks the uninstall window's placement, size, texts, frame, painting and closing. The fixture
 * seeds a product named "Tool" and queues one IDNO message answer. It runs the uninstaller with a
 * window factory that returns null, then builds the window itself. A second fixture fakes an 800 x
 * 600 screen whose work area a panel at the left narrows to 380 pixels, and checks that the window
 * stays reachable.
 */
#include "tests/uninstaller/UninstallerFixture.h"
#include "tests/support/FakeSystemValues.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// A window over an uninstaller that has not run: product name and status set by hand.
class UninstallWindowTest : public UninstallerFixture {
 protected:
  void SetUp() override {
    Seed({{"Name", "Tool"}});
    ui_.messageAnswers = {IDNO};
    // The factory returns null, so the window under test is the one built on the next line.
    uninstaller_.RunUninstaller({"Vendor\\Tool"}, [](const TUninstaller&) { return nullptr; });
    window_ = std::make_unique<TUninstallWindow>(uninstaller_);
    // The paint is sent, not posted, so the picture and text lines exist before any test reads
    // them.
    SendMessage(window_->Handle(), WM_PAINT, 0, 0);
  }

  TUninstaller uninstaller_{store_};
  std::unique_ptr<TUninstallWindow> window_;
};

using ShownLines = std::vector<TUninstallWindow::TextLine>;

}  // namespace

TEST_F(UninstallWindowTest, TheWindowIsCentredWithItsCaptionSizeAndProgressBar) {
  // The offscreen screen is 800 x 800.
  EXPECT_EQ(window_->pos(), QPoint(400 - 224, 400 - 135));
  EXPECT_EQ(window_->size(), QSize(448, 270));
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  EXPECT_EQ(window_->windowTitle(), "Uninstall Tool");
  EXPECT_EQ(window_->objectName(), "Tool");
  EXPECT_TRUE(window_->isVisible());
  QProgressBar* bar = window_->ProgressBar();
  EXPECT_EQ(bar->geometry(), QRect(10, 188, 426, 22));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->property("controlId").toInt(), 5);
}

TEST_F(UninstallWindowTest, TheTextsStandAtTheirPlacesWithoutAStatusLine) {
  // Seven lines sit 20 pixels apart, from y 10 to 130, and no status line follows them.
  EXPECT_EQ(window_->TextLines(), (ShownLines{{{10, 10}, "Uninstall program will remove Tool from your computer."},
                                         {{10, 30}, "Please wait while each of the following components is removed."},
                                         {{10, 50}, "* Shared program files."},
                                         {{10, 70}, "* Folder items."},
                                         {{10, 90}, "* Program folders."},
                                         {{10, 110}, "* Program directories."},
                                         {{10, 130}, "* Program registry entries."}}));
}

TEST_F(UninstallWindowTest, TheFaceIsFramedByTheDefaultPen) {
  const TBitmap& picture = window_->Picture();
  ASSERT_EQ(picture.Width(), 448);
  ASSERT_EQ(picture.Height(), 270);
  // The corners and edge points are black, and the points inside are the face colour, so the frame
  // is one pixel wide.
  for (const auto& [x, y] : {std::pair{0, 0}, {447, 0}, {0, 269}, {447, 269}, {200, 0}, {0, 150}})
    EXPECT_EQ(picture.Pixel(x, y), clBlack) << x << "," << y;
  for (const auto& [x, y] : {std::pair{1, 1}, {446, 268}, {5, 150}, {440, 240}})
    EXPECT_EQ(picture.Pixel(x, y), ColorToRGB(clBtnFace)) << x << "," << y;
}

TEST_F(UninstallWindowTest, PaintingAsksForNoFurtherPaint) {
  // Five rounds let the first queued paint through. The twenty rounds that follow must add none,
  // which shows that painting queues no further paint.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const int painted = window_->PaintCount();
  EXPECT_GE(painted, 1);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(window_->PaintCount(), painted);
  SendMessage(window_->Handle(), WM_PAINT, 0, 0);
  EXPECT_EQ(window_->PaintCount(), painted + 1);  // a paint message paints at once
}

TEST_F(UninstallWindowTest, CloseDestroysTheWindowAndEndsTheMessageLoop) {
  EXPECT_FALSE(window_->Destroyed());
  // A posted close waits in the queue until ProcessMessages runs it.
  PostMessage(window_->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(window_->Destroyed());  // posted: handled by the event loop
  ProcessMessages();
  EXPECT_TRUE(window_->Destroyed());
  EXPECT_FALSE(window_->isVisible());
}

namespace {

// The window on a small screen whose available area a panel at the left narrows.
class UninstallWindowOnASmallScreen : public UninstallerFixture {
 protected:
  UninstallWindowOnASmallScreen() {
    system_.screen = {800, 600};
    // The area starts at x 420 and is 380 wide, narrower than the 448-wide window.
    system_.workArea = Bounds(420, 0, 380, 600);
    Seed({{"Name", "Tool"}});
    ui_.messageAnswers = {IDNO};
    uninstaller_.RunUninstaller({"Vendor\\Tool"}, [](const TUninstaller&) { return nullptr; });
  }

  static QRect Available() { return {420, 0, 380, 600}; }

  FakeSystemValues system_;
  TUninstaller uninstaller_{store_};
};

}  // namespace

TEST_F(UninstallWindowOnASmallScreen, OpensInsideTheAvailableAreaAndComesBackFromWhereItWasLeft) {
  // The area is widened to the whole screen below a 24-pixel strip, before the window is built.
  system_.workArea = Bounds(0, 24, 800, 576);
  auto window = std::make_unique<TUninstallWindow>(uninstaller_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_TRUE(QRect(0, 24, 800, 576).contains(window->frameGeometry()));
  // 400 − 224 = 176 and 300 − 135 = 165, which is centred on the 800 x 600 screen.
  EXPECT_EQ(window->pos(), QPoint(400 - 224, 300 - 135)) << "centred on the screen, where it fits";

  // Left on a larger screen: shown again, it comes back whole.
  window->hide();
  window->move(2000, 1500);
  window->show();
  EXPECT_TRUE(QRect(0, 24, 800, 576).contains(window->frameGeometry()));
  // Shown again from far off screen, the frame's bottom-right corner is pulled in to the area's
  // corner.
  EXPECT_EQ(window->frameGeometry().bottomRight(), QPoint(799, 599));
  EXPECT_EQ(window->size(), QSize(448, 270)) << "a fixed window is never shrunk";
}

TEST_F(UninstallWindowOnASmallScreen, ANarrowAreaKeepsTheTitleBarInReach) {
  auto window = std::make_unique<TUninstallWindow>(uninstaller_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // The window is too wide to centre in the area, so its left edge sits on the area's left edge at
  // 420.
  EXPECT_EQ(window->frameGeometry().topLeft().x(), Available().x()) << "wider than the area: its left edge on the area's";
  EXPECT_GE(window->frameGeometry().top(), Available().top());
  EXPECT_LE(window->frameGeometry().bottom(), Available().bottom());
}
