/*
 * Drives TAnimationPicker, a pop-up that lists the checksummed .glm projects of a folder by their
 * stored previews in a one-column grid and plays the selected one in a panel over its cell. The
 * fixture fakes the screen and the UI services and writes the files into a temporary folder. It
 * either calls Open, which shows and fills the pop-up and returns at once, or Execute, which does
 * not return until the pop-up closes; WhenOpen therefore queues actions to run inside Execute's
 * loop. Tests step playback by calling AnimationTimerTimer by hand: the first tick for a row reads
 * the whole file, and later ticks reuse that scene. Every way of closing sets Result and frees the
 * listed items.
 */
#include "controls/AnimationPickerU.h"

#include "imaging/utils.h"
#include "scene/SceneGlobals.h"
#include "scene/SpriteU.h"
#include "tests/controls/ControlTestHelpers.h"
#include "tests/controls/core/PreviewTestFiles.h"
#include "tests/support/FakeSystemValues.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using namespace preview_files;

namespace {

// Stored previews are JPEG pictures: their colours come back close, not exact.
bool Near(TColor a, TColor b) {
  // A tolerance of 40 per channel absorbs the JPEG loss; both differences are tested, so the order
  // of a and b does not matter.
  const auto close = [](int x, int y) { return x - y < 40 && y - x < 40; };
  return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

class AnimationPickerTest : public testing::Test {
 protected:
  AnimationPickerTest() {
    // The 800 x 800 screen is what the desktop-middle position in
    // OpensAtTheControlsCentreOrInTheMiddleOfTheDesktop is computed from.
    system.screen = {800, 800};
    owner.setGeometry(100, 100, 300, 200);
    ActivateWindow(owner);
    picker.Directory = temp.Path();
  }
  ~AnimationPickerTest() override {
    // Tests can change the global format versions and the free-resources cache; resetting them
    // here keeps one test's settings from reaching the next.
    SaveVersion = kNewestFormatVersion;
    ReadVersion = kNewestFormatVersion;
    ResetFreeResourcesCache();
  }

  // Runs the action once the pop-up is shown and its list filled, from the event loop.
  void WhenOpen(std::function<void()> action) {
    // A zero-delay shot runs only once Execute has entered its loop; the IsOpen check skips the
    // action if the pop-up has already closed.
    QTimer::singleShot(0, &owner, [this, action] {
      if (picker.Form()->IsOpen()) action();
    });
  }
  // Opens the pop-up and fills the list without waiting in Execute.
  void Open() {
    picker.Form()->ShowAt(QPoint(10, 10));
    // Because nothing waits here, tests that use Open must close the pop-up themselves, usually
    // with CancelButtonClick, which also frees the items.
    picker.FormShow();
  }
  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    // Only the file name part is compared, so the expected listings do not depend on the temporary
    // folder's path.
    for (int i = 0; i < picker.ItemCount(); ++i) names.push_back(ExtractFileName(picker.Item(i).FileName()));
    return names;
  }
  void ClickRow(int row) {
    const TRect cell = picker.Grid->CellRect(0, row);
    // The click lands 5 pixels inside the cell's top left, past the 3-pixel grid line, so it hits
    // the cell itself.
    QTest::mouseClick(picker.Grid, Qt::LeftButton, {}, QPoint(cell.Left + 5, cell.Top + 5));
  }

  FakeSystemValues system;
  ScriptedUiServices ui;
  TempDir temp;
  QWidget owner;
  // The picker is declared last, so it is destroyed first, before the owner, the folder and the
  // fakes it uses.
  TAnimationPicker picker{&owner};
};

}  // namespace

// ---- The pop-up ---------------------------------------------------------------------------------------

TEST_F(AnimationPickerTest, ThePopupHasItsSizePartsAndTexts) {
  TPopupWindow& form = *picker.Form();
  // These are the starting sizes; the 100 x 100 cells hold only until the first file's stored
  // preview sets them.
  EXPECT_EQ(form.size(), QSize(135, 295));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(picker.Panel->geometry(), QRect(0, 0, 135, 295));
  EXPECT_EQ(picker.Grid->BoundsRect(), Bounds(2, 4, 119, 255));
  EXPECT_EQ(picker.Grid->ColCount(), 1);
  EXPECT_EQ(picker.Grid->DefaultColWidth(), 100);
  EXPECT_EQ(picker.Grid->DefaultRowHeight(), 100);
  EXPECT_EQ(picker.Grid->GridLineWidth(), 3);
  EXPECT_EQ(picker.Grid->FixedColor(), clWindow);
  EXPECT_EQ(picker.AnimationPanel->geometry(), QRect(62, 54, 43, 35));
  EXPECT_TRUE(picker.AnimationPanel->isHidden());
  EXPECT_EQ(picker.OkButton->geometry(), QRect(72, 264, 55, 23));
  EXPECT_EQ(picker.OkButton->text(), "&Ok");
  EXPECT_TRUE(picker.OkButton->isDefault());
  EXPECT_EQ(picker.CancelButton->geometry(), QRect(14, 264, 55, 23));
  EXPECT_EQ(picker.CancelButton->text(), "&Cancel");
  EXPECT_FALSE(picker.AnimationTimer.Enabled());
  // The idle interval is 67; a filled listing sets 10, and playing a scene sets the scene's
  // StepTime.
  EXPECT_EQ(picker.AnimationTimer.Interval(), 67);
  EXPECT_EQ(picker.DataExtension, ".glm");
  EXPECT_EQ(picker.Color, clBtnFace);
  EXPECT_EQ(picker.ItemCount(), 0);
}

// With a control, the pop-up's top left goes to the control's centre, (30, 10) inside a 60 x 20
// button; without one it is centred on the 800 x 800 screen.
TEST_F(AnimationPickerTest, OpensAtTheControlsCentreOrInTheMiddleOfTheDesktop) {
  QWidget button(&owner);
  button.setGeometry(20, 10, 60, 20);
  button.show();
  QPoint shownAt;
  WhenOpen([&] {
    shownAt = picker.Form()->pos();
    picker.CancelButtonClick();
  });
  EXPECT_FALSE(picker.Execute(&button));
  EXPECT_EQ(shownAt, button.mapToGlobal(QPoint(30, 10)));

  WhenOpen([&] {
    shownAt = picker.Form()->pos();
    picker.CancelButtonClick();
  });
  EXPECT_FALSE(picker.Execute(nullptr));
  EXPECT_EQ(shownAt, QPoint((800 - 135) / 2, (800 - 295) / 2));
}

// ---- Listing ------------------------------------------------------------------------------------------

TEST_F(AnimationPickerTest, AnEmptyFolderShowsAnEmptyGridAndOkAnswersWithNoFile) {
  // A file of another kind keeps the folder from being empty, so the test shows that such files
  // are not listed.
  temp.WriteFile("readme.txt", "not a project");
  int listed = -1;
  WhenOpen([&] {
    listed = picker.ItemCount();
    QTest::mouseClick(picker.OkButton, Qt::LeftButton);
  });
  // Ok with nothing listed still returns true, but with an empty ChosenFileName, so callers must
  // check the name as well.
  EXPECT_TRUE(picker.Execute(nullptr));
  EXPECT_EQ(listed, 0);
  EXPECT_EQ(picker.ChosenFileName(), "");
}

TEST_F(AnimationPickerTest, ListsChecksummedFilesOfAnyCaseAndSkipsTheRest) {
  // The bad-checksum file is named so that it would come first; the listing must go past its
  // rejection. The .GLM extension matches in any case, while an unstamped file, another extension
  // and stamped junk are all left out.
  ProjectWithWrongChecksum(temp, "0 first but bad.glm", {});
  Project(temp, "Spin.GLM", {.color = clRed});
  Project(temp, "unstamped.glm", {.stamped = false});
  Project(temp, "zoom.glm", {.color = clBlue});
  Project(temp, "other.gld", {});
  temp.WriteFile("junk.glm", std::string(64, '\x01'));
  StampFileChecksum(temp.File("junk.glm"));
  Open();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Spin.GLM", "zoom.glm"}))
      << "a rejected first file does not end the listing";
  EXPECT_EQ(picker.Grid->RowCount(), 2);
  // Rejected files raise no message.
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(picker.AnimationTimer.Enabled());
  EXPECT_EQ(picker.AnimationTimer.Interval(), 10);
  picker.CancelButtonClick();
  EXPECT_EQ(picker.ItemCount(), 0) << "the items go with the pop-up";
}

TEST_F(AnimationPickerTest, TheFirstFileSetsTheCellsAndTheGridWidth) {
  // The cells take the first file's preview size, 60 x 40, and b's 90 x 90 is ignored; the grid is
  // one cell plus two 3-pixel lines plus a scroll bar wide.
  Project(temp, "a.glm", {.width = 60, .height = 40});
  Project(temp, "b.glm", {.width = 90, .height = 90});
  Open();
  EXPECT_EQ(picker.Grid->DefaultColWidth(), 60);
  EXPECT_EQ(picker.Grid->DefaultRowHeight(), 40);
  EXPECT_EQ(picker.Grid->Width(), 60 + 2 * 3 + TDrawGrid::ScrollBarWidth());
}

TEST_F(AnimationPickerTest, AFirstFileWithoutAStoredPreviewKeepsTheFirstCellSize) {
  // Its preview read stops at the empty preview, before the scene's size.
  Project(temp, "plain.glm", {.width = 70, .height = 30, .storedPreview = false});
  Project(temp, "stored.glm", {.width = 60, .height = 40});
  Open();
  ASSERT_EQ(picker.ItemCount(), 2);
  // The first file has no stored preview, so the cells stay at 100 x 100 even though the second
  // file has one.
  EXPECT_EQ(picker.Grid->DefaultColWidth(), 100);
  EXPECT_EQ(picker.Grid->DefaultRowHeight(), 100);
  picker.CancelButtonClick();
}

// ---- Cells --------------------------------------------------------------------------------------------

TEST_F(AnimationPickerTest, CellsShowTheStoredPreviewsOnTheSelectionColour) {
  Project(temp, "a.glm", {.width = 60, .height = 40, .color = clRed});
  Project(temp, "b.glm", {.width = 60, .height = 40, .color = clLime});
  Open();
  // Row 0's cell covers (0, 0) to (59, 39), and row 1 starts at y 40.
  const TBitmap& painted = picker.Grid->PaintPicture(clBtnFace);
  // Row 0 is selected: its 3-pixel rim shows $00FF8000, the preview fills the inside.
  EXPECT_EQ(painted.Pixel(0, 0), 0x00FF8000u);
  EXPECT_EQ(painted.Pixel(59, 39), 0x00FF8000u);
  // (3, 3) is the first pixel inside the 3-pixel rim.
  EXPECT_TRUE(Near(painted.Pixel(3, 3), clRed)) << "the sprite's picture at the preview's top left";
  // Row 1 is not: its rim has the grid's colour.
  EXPECT_EQ(painted.Pixel(0, 40), ColorToRGB(clWindow));
  EXPECT_TRUE(Near(painted.Pixel(3, 43), clLime));
  picker.CancelButtonClick();
}

// ---- Playback -----------------------------------------------------------------------------------------

TEST_F(AnimationPickerTest, TheSelectedRowPlaysInPlaceAndTheFileIsReadInFullOnce) {
  // Twenty steps give the played file several frames; b's name holds non-ASCII bytes, so the test
  // can check how it is converted for the hint and the tool tip.
  Project(temp, "a.glm", {.width = 60, .height = 40, .steps = 20, .color = clRed});
  Project(temp, "b \xC3\xA9t\xC3\xA9.glm", {.width = 60, .height = 40, .color = clLime});
  Open();
  // The listing reads only the previews; the first tick reads the whole file.
  EXPECT_FALSE(picker.Item(0).FullyLoaded());
  picker.AnimationTimerTimer();
  ASSERT_TRUE(picker.Item(0).FullyLoaded());
  EXPECT_EQ(picker.Item(0).Scene().SpriteCount(), 1);
  // The scene's address is kept so a later check can show that reselecting the row does not read
  // the file again.
  const TAnimatedScene* firstRead = &picker.Item(0).Scene();
  EXPECT_FALSE(picker.AnimationPanel->isHidden());
  // The grid is at (2, 4) and the 3-pixel line insets the 60 x 40 cell to 54 x 34.
  EXPECT_EQ(picker.AnimationPanel->geometry(), QRect(2 + 3, 4 + 3, 54, 34)) << "over the cell, inset by the lines";
  EXPECT_EQ(picker.AnimationTimer.Interval(), picker.Item(0).Scene().StepTime);
  EXPECT_EQ(picker.AnimationImage->Hint(), "a");
  EXPECT_EQ(picker.AnimationImage->Bitmap().Pixel(5, 5), clRed) << "the composed step";

  ClickRow(1);
  EXPECT_EQ(picker.Grid->Row(), 1);
  // A new selection goes back to the short interval until its next tick loads the file.
  EXPECT_EQ(picker.AnimationTimer.Interval(), 10);
  picker.AnimationTimerTimer();
  EXPECT_EQ(picker.AnimationImage->Hint(), "b \xE9t\xE9") << "the name in the model's code page";
  EXPECT_EQ(picker.AnimationImage->toolTip(), QString::fromUtf8("b \xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(picker.AnimationPanel->geometry().top(), 4 + 40 + 3);
  ClickRow(0);
  picker.AnimationTimerTimer();
  EXPECT_EQ(&picker.Item(0).Scene(), firstRead) << "a later selection plays the scene read before";
  picker.CancelButtonClick();
}

TEST_F(AnimationPickerTest, TheSelectedRowsPlaybackHidesWhileItIsScrolledAway) {
  for (char c = 'a'; c <= 'h'; ++c) Project(temp, std::string(1, c) + ".glm", {.width = 60, .height = 40});
  Open();
  ASSERT_EQ(picker.ItemCount(), 8);
  picker.AnimationTimerTimer();
  EXPECT_FALSE(picker.AnimationPanel->isHidden());
  // Scrolling the selected row out of view hides the panel on the next tick, and scrolling back
  // shows it again.
  picker.Grid->SetTopRow(2);
  picker.AnimationTimerTimer();
  EXPECT_TRUE(picker.AnimationPanel->isHidden());
  picker.Grid->SetTopRow(0);
  picker.AnimationTimerTimer();
  EXPECT_FALSE(picker.AnimationPanel->isHidden());
  picker.CancelButtonClick();
}

// A file whose stored preview reads but whose body is damaged is still listed. After one tick it
// counts as fully loaded with the same scene, so later ticks do not try it again, and no message
// appears.
TEST_F(AnimationPickerTest, ADamagedBodyIsReadSilentlyAndNotTriedAgain) {
  ProjectWithDamagedBody(temp, "damaged.glm", {.storedPreview = true});
  Open();
  ASSERT_EQ(ListedNames(), std::vector<std::string>{"damaged.glm"}) << "its stored preview is intact";
  picker.AnimationTimerTimer();
  EXPECT_TRUE(picker.Item(0).FullyLoaded());
  const TAnimatedScene* scene = &picker.Item(0).Scene();
  picker.AnimationTimerTimer();
  EXPECT_EQ(&picker.Item(0).Scene(), scene);
  EXPECT_TRUE(ui.messages.empty());
  picker.CancelButtonClick();
}

TEST_F(AnimationPickerTest, AClosingDuringAReadFreesTheItemsOnlyWhenTheTickReturns) {
  Project(temp, "a.glm", {});
  Open();
  // The full read asks for the free resources once per sprite; the close
  // comes from there, as a deactivation delivered during the read would.
  system.hasResourceMeter = true;
  ResetFreeResourcesCache();
  int closesDuringRead = 0;
  // The probe closes the pop-up from inside the read; the items must survive until the tick
  // returns.
  system.probe = [&](int) {
    if (picker.Form()->IsOpen()) {
      picker.CancelButtonClick();
      ++closesDuringRead;
    }
    return 100;
  };
  picker.AnimationTimerTimer();
  // Only one close happens, because later probes find the pop-up already shut.
  EXPECT_EQ(closesDuringRead, 1);
  // After the tick, Result is Cancel's 2, the items are freed, the timer is stopped and nothing is
  // composed.
  EXPECT_EQ(picker.Result(), 2);
  EXPECT_EQ(picker.ItemCount(), 0);
  EXPECT_FALSE(picker.AnimationTimer.Enabled());
  EXPECT_TRUE(picker.AnimationPanel->isHidden()) << "nothing was composed after the close";
}

// ---- Closing ------------------------------------------------------------------------------------------

TEST_F(AnimationPickerTest, OkClosesOnce) {
  Project(temp, "a.glm", {});
  Open();
  picker.OkButtonClick();
  EXPECT_EQ(picker.Result(), 1);
  EXPECT_EQ(picker.ChosenFileName(), temp.File("a.glm"));
  // A second Ok or a Cancel after closing changes neither Result nor the chosen file.
  picker.OkButtonClick();
  picker.CancelButtonClick();
  EXPECT_EQ(picker.Result(), 1) << "the closed pop-up takes no second answer";
}

TEST_F(AnimationPickerTest, EscCancels) {
  Project(temp, "a.glm", {});
  // Esc closes with Cancel's result 2 and no chosen file.
  WhenOpen([&] { QTest::keyClick(picker.Form(), Qt::Key_Escape); });
  EXPECT_FALSE(picker.Execute(nullptr));
  EXPECT_EQ(picker.Result(), 2);
  EXPECT_EQ(picker.ChosenFileName(), "");
}

TEST_F(AnimationPickerTest, TheLossOfActivationCancels) {
  Project(temp, "a.glm", {});
  QWidget other;
  other.setGeometry(500, 500, 50, 50);
  WhenOpen([&] {
    // Pending events are processed first so the pop-up has become active before another window
    // takes the activation.
    QCoreApplication::processEvents();
    ActivateWindow(other);
  });
  EXPECT_FALSE(picker.Execute(nullptr));
  EXPECT_FALSE(picker.Form()->isVisible());
  // Losing activation also frees the items.
  EXPECT_EQ(picker.ItemCount(), 0);
}

TEST_F(AnimationPickerTest, EnterChoosesAndADoubleClickOnTheAnimationToo) {
  Project(temp, "a.glm", {});
  Project(temp, "b.glm", {});
  WhenOpen([&] {
    // Enter takes the selected row, here b, rather than the first one.
    picker.Grid->SetRow(1);
    QTest::keyClick(picker.Form(), Qt::Key_Return);
  });
  EXPECT_TRUE(picker.Execute(nullptr));
  EXPECT_EQ(picker.ChosenFileName(), temp.File("b.glm"));

  WhenOpen([&] {
    // Reopening selects row 0; one tick puts the animation panel up, so there is something to
    // double-click.
    picker.AnimationTimerTimer();
    QTest::mouseDClick(picker.AnimationImage, Qt::LeftButton, {}, QPoint(5, 5));
  });
  EXPECT_TRUE(picker.Execute(nullptr));
  EXPECT_EQ(picker.ChosenFileName(), temp.File("a.glm"));
}

// ---- The whole run ------------------------------------------------------------------------------------

TEST_F(AnimationPickerTest, AScriptedRunOverAFolderOfEveryKindReturnsTheSelectedFile) {
  // The folder mixes pictures, video junk and projects; only the checksummed projects are listed,
  // and the damaged one shows through its stored preview.
  Bmp24(temp, "true.bmp", 30, 20, clBlue);
  Bmp16(temp, "high.bmp");
  Gif(temp, "anim.gif", 12, 320, 200);
  temp.WriteFile("garbage.avi", std::string(300, '\x17'));
  Project(temp, "a stored.glm", {.width = 60, .height = 40, .storedPreview = true, .color = clRed});
  Project(temp, "b plain.GLM", {.width = 60, .height = 40, .storedPreview = false, .color = clLime});
  ProjectWithWrongChecksum(temp, "c wrong checksum.glm", {});
  ProjectWithDamagedBody(temp, "d damaged.glm", {.width = 60, .height = 40, .storedPreview = true});

  std::vector<std::string> listed;
  WhenOpen([&] {
    listed = ListedNames();
    // The wrong-checksum file is not listed, so row 2 is the damaged file.
    ClickRow(2);
    picker.AnimationTimerTimer();  // the damaged file's first playback
    ClickRow(1);
    picker.AnimationTimerTimer();
    QTest::mouseClick(picker.OkButton, Qt::LeftButton);
  });
  ASSERT_TRUE(picker.Execute(nullptr));
  EXPECT_EQ(listed, (std::vector<std::string>{"a stored.glm", "b plain.GLM", "d damaged.glm"}));
  EXPECT_EQ(picker.ChosenFileName(), temp.File("b plain.GLM"));
  EXPECT_TRUE(ui.messages.empty());
  // The items are freed once Execute returns.
  EXPECT_EQ(picker.ItemCount(), 0);

  // A second Execute on the same picker must still open and cancel.
  WhenOpen([&] { QTest::keyClick(picker.Form(), Qt::Key_Escape); });
  EXPECT_FALSE(picker.Execute(nullptr));
}

// After one showing closed by Esc, the second showing must still close when activation moves
// elsewhere.
TEST_F(AnimationPickerTest, ASecondShowingClosesOnTheLossOfActivationToo) {
  Project(temp, "a.glm", {});
  WhenOpen([&] { QTest::keyClick(picker.Form(), Qt::Key_Escape); });
  EXPECT_FALSE(picker.Execute(nullptr));
  QWidget other;
  other.setGeometry(500, 500, 50, 50);
  WhenOpen([&] { ActivateWindow(other); });
  EXPECT_FALSE(picker.Execute(nullptr));
  EXPECT_FALSE(picker.Form()->isVisible());
}

// ---- Whole thumbnails on the screen --------------------------------------------------------------------

struct WholeThumbnailsCase {
  // The preview width and height of each file, and how many files there are.
  int cellWidth, cellHeight, files;
  TSize screen;
  int rows;           // thumbnails shown whole
  int panel = 0;      // the height of a panel along the screen's bottom
};

class AnimationPickerSizeTest : public AnimationPickerTest,
                                public testing::WithParamInterface<WholeThumbnailsCase> {};

// Opened at a button near the screen's bottom right corner, the pop-up shows
// its rows of thumbnails whole, is as wide as a thumbnail and its scroll bar
// need, and lies on the screen.
TEST_P(AnimationPickerSizeTest, ThePopupHoldsWholeThumbnailsOnTheScreen) {
  const WholeThumbnailsCase c = GetParam();
  system.screen = c.screen;
  // The work area is the screen less the bottom panel; the owner sits near its bottom right, so
  // the pop-up must be moved to fit.
  const QRect screen(0, 0, c.screen.cx, c.screen.cy - c.panel);
  system.workArea = Bounds(screen.x(), screen.y(), screen.width(), screen.height());
  owner.setGeometry(c.screen.cx - 120, screen.height() - 60, 100, 40);
  QWidget button(&owner);
  button.setGeometry(70, 20, 20, 10);
  button.show();
  for (int i = 0; i < c.files; ++i)
    Project(temp, "preset" + std::to_string(i) + ".glm", {.width = c.cellWidth, .height = c.cellHeight});
  QRect popup, grid, ok, cancel;
  QSize cell;
  int wholeRows = 0, partRows = 0;
  WhenOpen([&] {
    cell = QSize(picker.Grid->DefaultColWidth(), picker.Grid->DefaultRowHeight());
    for (int row = 0; row < picker.ItemCount(); ++row) {
      const TRect shown = picker.Grid->CellRect(0, row);
      if (shown.IsEmpty()) continue;
      // A visible cell counts as whole when its rect has the full cell size and as partial
      // otherwise; an empty rect is a row scrolled out of view.
      ++(shown.Bottom - shown.Top == cell.height() && shown.Right - shown.Left == cell.width() ? wholeRows : partRows);
    }
    popup = picker.Form()->geometry();
    grid = picker.Grid->geometry();
    ok = picker.OkButton->geometry();
    cancel = picker.CancelButton->geometry();
    picker.CancelButtonClick();
  });
  picker.Execute(&button);
  const int line = 3;
  EXPECT_EQ(wholeRows, c.rows);
  EXPECT_EQ(partRows, 0) << "no thumbnail is cut";
  // A stored preview is at most 400 pixels wide.
  EXPECT_EQ(cell.width(), std::min(c.cellWidth, 400));
  // The thumbnail lies inside its cell, inset by the grid lines.
  EXPECT_EQ(grid.height(), c.rows * cell.height());
  // The grid's width is the cell, plus two 3-pixel lines, plus the scroll bar.
  EXPECT_EQ(grid.width(), cell.width() + 2 * line + TDrawGrid::ScrollBarWidth());
  // The pop-up is at least 135 wide; otherwise it is the grid plus a 2-pixel left margin and a
  // 14-pixel right margin.
  EXPECT_EQ(popup.width(), std::max(135, 2 + grid.width() + 14));
  // QRect's bottom is inclusive, hence the + 1: the buttons sit 5 pixels below the grid, and the
  // pop-up ends 8 pixels below them.
  EXPECT_EQ(ok.top(), grid.bottom() + 1 + 5);
  EXPECT_EQ(cancel.top(), ok.top());
  EXPECT_EQ(popup.height(), ok.bottom() + 1 + 8);
  // Only a pop-up short enough to fit is required to lie wholly inside the work area.
  if (popup.height() <= screen.height()) {
    EXPECT_TRUE(screen.contains(popup)) << popup.x() << "," << popup.y() << " " << popup.width() << "x" << popup.height();
  }
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndScreens, AnimationPickerSizeTest,
    testing::Values(WholeThumbnailsCase{230, 80, 4, {800, 600}, 3},   // the 3D text presets' size
                    WholeThumbnailsCase{230, 80, 2, {800, 600}, 2},   // no empty rows below the files
                    WholeThumbnailsCase{100, 100, 5, {1366, 768}, 2},
                    WholeThumbnailsCase{468, 60, 7, {800, 600}, 5},   // a banner wider than the first pop-up, its preview 400 x 51
                    WholeThumbnailsCase{60, 40, 8, {800, 200}, 4},    // a low screen takes fewer rows
                    WholeThumbnailsCase{60, 40, 8, {800, 240}, 4, 40},  // so does a panel along the bottom
                    WholeThumbnailsCase{60, 300, 3, {800, 800}, 1},   // taller than the first grid: one row
                    WholeThumbnailsCase{60, 40, 1, {800, 800}, 1}));
