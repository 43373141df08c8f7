/*
 * Drives a TEditPaletteForm the way a user would and checks what it shows, what it stores and what
 * it writes to disk. A fixture sets Palette and CurrentColor, shows the form, clicks grid cells at
 * centres computed from a 16-column layout of 16-pixel cells, and reads pixels back from a bitmap
 * the grid paints. The ScriptedUiServices member answers the file and colour choosers from queues
 * that each test fills beforehand, and it records the requests and cursor changes that the tests
 * then compare. The tests cover the caption and selection, how cells are painted, editing, pick
 * mode, keys, and loading and saving .pal text files.
 */
#include "dialogs/EditPaletteFormU.h"

#include "controls/DrawGrid.h"
#include "controls/My_SpinEdit.h"
#include "dialogs/core/ColorTable.h"
#include "platform/Streams.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FakeSystemValues.h"
#include "tests/support/ScriptedModalRunner.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The chooser's answer: one file, the first filter.
FileDialogResult Chosen(const std::string& name) { return FileDialogResult{name, 1, {name}}; }

// Both CellCentre and CellPixel assume this cell size in pixels. If the grid's cells change size,
// every click and pixel read in these tests lands on the wrong cell.
constexpr int kCell = 16;

// The fourth field is always 0. Tests compare these whole against entries stored in the form's
// table.
TPaletteEntry Entry(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 0};
}

// Sixteen distinct colours: entry i is (i * 16, 255 - i * 16, 100).
TPalette SixteenColors() {
  std::vector<TPaletteEntry> entries;
  // For example, entry 5 is (80, 175, 100) and entry 10 is (160, 95, 100); later tests select
  // these by colour. The form is expected to show 17 entries for this palette: these sixteen plus
  // a black one after them.
  for (int i = 0; i < 16; ++i) entries.push_back(Entry(i * 16, 255 - i * 16, 100));
  return CreatePalette(entries);
}

// Cells are numbered row by row, 16 to a row. Index 35 is column 3, row 2, so its centre is
// (3*16+8, 2*16+8) = (56, 40).
QPoint CellCentre(int index) { return QPoint(index % 16 * kCell + kCell / 2, index / 16 * kCell + kCell / 2); }

void ClickCell(TEditPaletteForm& form, int index) {
  QTest::mouseClick(form.ColorsGrid, Qt::LeftButton, {}, CellCentre(index));
}

// system and ui are declared before form, so they are constructed before it and destroyed after
// it.
class EditPaletteForm : public ::testing::Test {
 protected:
  // With the default argument, 0 is passed as the current colour. Palette and CurrentColor are
  // both assigned before show(), and the tests read the caption and the selection only after this
  // returns.
  void Open(const TPalette& palette, TColor current = 0) {
    form.Palette = palette;
    form.CurrentColor = current;
    form.show();
  }
  // The pixel at (x, y) of a cell as the grid paints it.
  TColor CellPixel(int index, int x, int y) {
    // The whole grid is rendered again on each call. Inside a cell, x and y run from 0 to 15,
    // using the same layout as CellCentre.
    const TBitmap& picture = form.ColorsGrid->PaintPicture(clFuchsia);
    return picture.Pixel(index % 16 * kCell + x, index / 16 * kCell + y);
  }

  FakeSystemValues system;
  ScriptedUiServices ui;
  TEditPaletteForm form;
};

}  // namespace

// ---- Showing a palette ------------------------------------------------------------------------

TEST_F(EditPaletteForm, TheCaptionCountsTheColoursAndTheNearestEntryIsSelected) {
  // Before a palette is opened, the caption has no count and the label reads index 255.
  EXPECT_EQ(form.windowTitle(), "Colors table");
  EXPECT_EQ(form.IndexLabel->text(), "Index 255");
  // The current colour (83, 175, 99) is not in the table. The nearest entry is 5, (80, 175, 100),
  // which is off by 3 in red and 1 in blue, so entry 5 is selected.
  Open(SixteenColors(), RGB(5 * 16 + 3, 255 - 5 * 16, 99));
  EXPECT_EQ(form.windowTitle(), "Colors table [17 colors]");
  EXPECT_EQ(form.Table().palNumEntries, 17);
  EXPECT_EQ(form.SelectedIndex(), 5);
  EXPECT_EQ(form.IndexLabel->text(), "Index 5");
  // The spin edits and the panel show the stored entry 5, not the colour that was asked for.
  EXPECT_EQ(form.RedSpinEdit->Value(), 80);
  EXPECT_EQ(form.GreenSpinEdit->Value(), 175);
  EXPECT_EQ(form.BlueSpinEdit->Value(), 100);
  EXPECT_EQ(form.CurColor->Color(), RGB(80, 175, 100));
  EXPECT_EQ(form.SelectedColor(), RGB(80, 175, 100));
}

TEST_F(EditPaletteForm, WithoutAPaletteOneBlackEntryIsShown) {
  // An empty palette still gives one black entry. clRed is not in the table, so the selection
  // falls on entry 0.
  Open(TPalette(), clRed);
  EXPECT_EQ(form.windowTitle(), "Colors table [1 colors]");
  EXPECT_EQ(form.SelectedIndex(), 0);
  // Cell 1 lies past the single entry, so the click leaves the selection where it was.
  ClickCell(form, 1);
  EXPECT_EQ(form.SelectedIndex(), 0);
  EXPECT_EQ(form.SelectedColor(), clBlack);
}

TEST_F(EditPaletteForm, ControlsStartWithTheirDefaults) {
  EXPECT_EQ(form.ColorsGrid->ColCount(), 16);
  EXPECT_EQ(form.ColorsGrid->RowCount(), 16);
  EXPECT_EQ(form.SetToAllCheckBox->text(), "&Set Palette to All Frames");
  EXPECT_TRUE(form.SetToAllCheckBox->isChecked());
  EXPECT_EQ(form.LoadPalBtn->text(), "&Load Palette...");
  EXPECT_EQ(form.SavePalBtn->text(), "&Save Palette...");
  EXPECT_EQ(form.OkBtn->text(), "&Ok");
  EXPECT_TRUE(form.OkBtn->isDefault());
  EXPECT_EQ(form.CancelBtn->text(), "&Cancel");
  EXPECT_EQ(form.CurColor->Hint(), "Click to change color");
  EXPECT_EQ(form.CurColor->Cursor(), crHandPoint);
  // All three spin edits share the range 0..255 and start at 255 before any palette is opened.
  for (TSpinEdit* edit : {form.RedSpinEdit, form.GreenSpinEdit, form.BlueSpinEdit}) {
    EXPECT_EQ(edit->MinValue(), 0);
    EXPECT_EQ(edit->MaxValue(), 255);
    EXPECT_EQ(edit->Value(), 255);
  }
}

// ---- The grid's cells -------------------------------------------------------------------------

TEST_F(EditPaletteForm, CellsBeyondTheCountCannotBeSelectedAndShowTheGridColour) {
  Open(SixteenColors());
  ClickCell(form, 3);
  EXPECT_EQ(form.SelectedIndex(), 3);
  // With 17 entries, only indexes 0..16 can be selected, so a click on 17 changes nothing.
  ClickCell(form, 17);
  EXPECT_EQ(form.SelectedIndex(), 3);
  EXPECT_EQ(form.IndexLabel->text(), "Index 3");
  ClickCell(form, 16);  // the black entry after the sixteen colours counts
  EXPECT_EQ(form.SelectedIndex(), 16);
  // Two corners and the centre of an unused cell all have the button-face colour, so such a cell
  // is painted without grid lines.
  for (QPoint p : {QPoint(0, 0), QPoint(8, 8), QPoint(15, 15)})
    EXPECT_EQ(CellPixel(17, p.x(), p.y()), ColorToRGB(clBtnFace));
}

TEST_F(EditPaletteForm, AnUnselectedCellIsItsColourWithGreyLinesAlongTheBottomAndRight) {
  Open(SixteenColors(), RGB(0, 255, 100));
  // Entry 2 is (2*16, 255 - 2*16, 100).
  const TColor color = RGB(32, 223, 100);  // entry 2
  // The left column (x = 0) is a white line. The bottom row and the right column (y = 15, x = 15)
  // are grey. The colour fills 1..14 in both directions. At (0, 15) the grey bottom line is
  // painted over the white left line.
  EXPECT_EQ(CellPixel(2, 0, 0), clWhite);
  EXPECT_EQ(CellPixel(2, 0, 8), clWhite);
  EXPECT_EQ(CellPixel(2, 1, 1), color);
  EXPECT_EQ(CellPixel(2, 14, 14), color);
  EXPECT_EQ(CellPixel(2, 15, 0), 0x808080);
  EXPECT_EQ(CellPixel(2, 15, 15), 0x808080);
  EXPECT_EQ(CellPixel(2, 0, 15), 0x808080);
}

TEST_F(EditPaletteForm, TheSelectedCellIsSunkenWithABlackFrame) {
  Open(SixteenColors(), RGB(0, 255, 100));
  ASSERT_EQ(form.SelectedIndex(), 0);
  const TColor color = RGB(0, 255, 100);
  // From the outside in, the layers are: white line at 0, grey sunken edge at 1, black frame at 2,
  // and colour from 3 to 13. For the selected cell the outer bottom-right corner is white, not the
  // grey of an unselected cell.
  EXPECT_EQ(CellPixel(0, 0, 0), clWhite);        // the grid line
  EXPECT_EQ(CellPixel(0, 1, 1), 0x808080);       // sunken top-left
  EXPECT_EQ(CellPixel(0, 14, 1), 0x808080);
  EXPECT_EQ(CellPixel(0, 1, 14), 0x808080);
  EXPECT_EQ(CellPixel(0, 2, 2), clBlack);
  EXPECT_EQ(CellPixel(0, 14, 14), clBlack);
  EXPECT_EQ(CellPixel(0, 3, 3), color);
  EXPECT_EQ(CellPixel(0, 13, 13), color);
  EXPECT_EQ(CellPixel(0, 15, 15), clWhite);
}

// ---- Editing ----------------------------------------------------------------------------------

TEST_F(EditPaletteForm, SpinEditsWriteTheSelectedEntryAndItsCellAtOnce) {
  Open(SixteenColors());
  // Entry 4 is (64, 191, 100). Changing the red value to 200 replaces only the red, which gives
  // (200, 191, 100).
  ClickCell(form, 4);
  form.RedSpinEdit->setText("200");
  // The table, the panel and the grid cell all change as soon as the text changes; there is no
  // confirm step.
  EXPECT_EQ(form.Table().palPalEntry[4], Entry(200, 191, 100));
  EXPECT_EQ(form.CurColor->Color(), RGB(200, 191, 100));
  EXPECT_EQ(CellPixel(4, 8, 8), RGB(200, 191, 100));
  EXPECT_EQ(form.Table().palPalEntry[3], Entry(48, 207, 100)) << "other entries stay";
}

TEST_F(EditPaletteForm, AValueTypedBeyond255IsStoredAs255) {
  Open(SixteenColors());
  ClickCell(form, 2);
  // The typed 300 is held to the edit's maximum of 255 before it reaches the table.
  form.BlueSpinEdit->setText("300");
  EXPECT_EQ(form.Table().palPalEntry[2].peBlue, 255);
}

TEST_F(EditPaletteForm, ClickingCellsShowsThemWithoutWritingAnything) {
  Open(SixteenColors());
  const TMaxLogPalette before = form.Table();
  // Cells 7, 2 and 15 are clicked in that order, so the red spin ends on entry 15's red, 15*16 =
  // 240.
  for (int index : {7, 2, 15}) ClickCell(form, index);
  EXPECT_EQ(form.Table().palPalEntry, before.palPalEntry);
  EXPECT_EQ(form.RedSpinEdit->Value(), 240);
}

TEST_F(EditPaletteForm, TheCurrentColourPanelAndADoubleClickAskForANewColour) {
  Open(SixteenColors());
  ClickCell(form, 1);
  // Each request to the colour chooser takes the next answer from this queue.
  ui.colorAnswers = {RGB(1, 2, 3), RGB(7, 8, 9)};
  QTest::mouseClick(form.CurColor, Qt::LeftButton, {}, QPoint(10, 10));
  // The chooser is started from entry 1's stored colour, (16, 239, 100).
  ASSERT_EQ(ui.colorRequests, std::vector<TColor>{RGB(16, 239, 100)});
  EXPECT_EQ(form.Table().palPalEntry[1], Entry(1, 2, 3));
  EXPECT_EQ(form.GreenSpinEdit->Value(), 2);
  // A double click on a cell asks the chooser as well, and takes the second queued answer.
  QTest::mouseDClick(form.ColorsGrid, Qt::LeftButton, {}, CellCentre(1));
  EXPECT_EQ(form.Table().palPalEntry[1], Entry(7, 8, 9));
  EXPECT_EQ(ui.colorRequests.size(), 2u);
  // The queue is now empty, so this request counts as cancelled and the entry keeps (7, 8, 9).
  QTest::mouseClick(form.CurColor, Qt::LeftButton, {}, QPoint(10, 10));  // cancelled
  EXPECT_EQ(form.Table().palPalEntry[1], Entry(7, 8, 9));
}

// ---- Pick mode --------------------------------------------------------------------------------

TEST_F(EditPaletteForm, PickModeOnlyMovesTheSelectionAndShowsTheColour) {
  // Pick mode is set before the palette is given and the form is shown.
  form.UsePickMode();
  // (160, 95, 100) is exactly entry 10, so entry 10 is selected.
  Open(SixteenColors(), RGB(160, 95, 100));
  EXPECT_FALSE(form.RedSpinEdit->isEnabled());
  EXPECT_FALSE(form.CurColor->isEnabled());
  EXPECT_TRUE(form.SetToAllCheckBox->isHidden());
  EXPECT_EQ(form.SelectedIndex(), 10);
  const TMaxLogPalette before = form.Table();
  ClickCell(form, 35);  // beyond the count
  ClickCell(form, 12);
  // In pick mode a double click moves the selection only; it does not ask the chooser.
  QTest::mouseDClick(form.ColorsGrid, Qt::LeftButton, {}, CellCentre(12));
  EXPECT_TRUE(ui.colorRequests.empty());
  EXPECT_EQ(form.SelectedIndex(), 12);
  EXPECT_EQ(form.IndexLabel->text(), "Index 12");
  // Entry 12 is (192, 63, 100).
  EXPECT_EQ(form.CurColor->Color(), RGB(192, 63, 100));
  EXPECT_EQ(form.Table().palPalEntry, before.palPalEntry);
}

TEST_F(EditPaletteForm, APickingCallerReadsTheChosenEntryAfterOk) {
  ScriptedModalRunner forms;
  // The palette has 40 entries, so index 35 lies inside the count and can be selected.
  std::vector<TPaletteEntry> entries(40, Entry(9, 9, 9));
  entries[35] = Entry(1, 2, 3);
  form.Palette = CreatePalette(entries);
  form.UsePickMode();
  // The runner waits for the dialog by its object name, runs the click inside the modal loop, and
  // then presses OkBtn.
  forms.Expect("EditPaletteForm").Do([](QDialog& d) {
    // Column 3, row 2 gives index 35.
    ClickCell(static_cast<TEditPaletteForm&>(d), 2 * 16 + 3);
  }).Press("OkBtn");
  ASSERT_EQ(ShowModal(form), mrOk);
  // The selection and its colour can still be read after the modal run ends with Ok.
  EXPECT_EQ(form.SelectedIndex(), 35);
  EXPECT_EQ(form.SelectedColor(), RGB(1, 2, 3));
}

// ---- Keys -------------------------------------------------------------------------------------

TEST_F(EditPaletteForm, EscCancelsAndEnterConfirms) {
  Open(SixteenColors());
  // Esc rejects the dialog and hides it.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(form.isVisible());
  form.show();
  // Return accepts the dialog through OkBtn, which is the default button.
  QTest::keyClick(&form, Qt::Key_Return);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// ---- Palette files ----------------------------------------------------------------------------

TEST_F(EditPaletteForm, TheFileChoosersStartInTheProgramFolderWithThePaletteFilters) {
  system.programFolder = "/opt/gleamcraft/";
  // A new form is built after programFolder is set, and its choosers are used instead of those of
  // the fixture's form.
  TEditPaletteForm fresh;
  fresh.show();
  fresh.LoadPalBtn->click();
  fresh.SavePalBtn->click();
  ASSERT_EQ(ui.fileRequests.size(), 2u);
  // The filter strings are compared exactly, character for character, for both the load chooser
  // and the save chooser.
  EXPECT_EQ(ui.fileRequests[0].filter, "Palette File [*.pal]|*.pal|All Files|*.*");
  EXPECT_EQ(ui.fileRequests[0].initialDir, "/opt/gleamcraft/");
  EXPECT_EQ(ui.fileRequests[1].filter, "Palette File [*.pal]|*.pal|All files|*.*");
  EXPECT_EQ(ui.fileRequests[1].defaultExt, "pal");
  EXPECT_EQ(ui.fileRequests[1].initialDir, "/opt/gleamcraft/");
}

TEST_F(EditPaletteForm, SavingWritesTheColoursInUseAsLines) {
  TempDir dir;
  Open(CreatePalette({Entry(1, 2, 3), Entry(255, 128, 0), Entry(9, 9, 9)}));
  ui.fileAnswers.push_back(Chosen(dir.File("saved.pal")));
  form.SavePalBtn->click();
  // Three colours go in, and four lines come out: the black entry added after them is in use too.
  // Each line is "r g b" separated by spaces and ends in CR LF.
  EXPECT_EQ(TempDir::ReadFile(dir.File("saved.pal")), "1 2 3\r\n255 128 0\r\n9 9 9\r\n0 0 0\r\n");
  // During the save the cursor is set to the hourglass and then back to the default.
  EXPECT_EQ(ui.cursors, (std::vector<TCursor>{crHourGlass, crDefault}));
}

TEST_F(EditPaletteForm, LoadingReplacesTheTableAndKeepsTheSelectionOnAColourInUse) {
  TempDir dir;
  Open(SixteenColors());
  ClickCell(form, 10);
  // The third line has only two numbers and is skipped. The second line shows that commas are
  // accepted as separators.
  ui.fileAnswers.push_back(Chosen(dir.WriteFile("two.pal", "10 20 30\r\n40,50,60\r\n1 2\r\n")));
  form.LoadPalBtn->click();
  // A loaded file gets no extra black entry, so the count is exactly the two colour lines.
  EXPECT_EQ(form.windowTitle(), "Colors table [2 colors]");
  EXPECT_EQ(form.Table().palPalEntry[1], Entry(40, 50, 60));
  // Entries past the new count are set to zero. Entry 10, which was selected, is now out of range,
  // so the selection moves to entry 0.
  EXPECT_EQ(form.Table().palPalEntry[10], Entry(0, 0, 0));
  EXPECT_EQ(form.SelectedIndex(), 0);
  EXPECT_EQ(form.RedSpinEdit->Value(), 10);
  EXPECT_EQ(CellPixel(10, 8, 8), ColorToRGB(clBtnFace));
  // An edit now goes to a colour that is saved.
  form.GreenSpinEdit->setText("99");
  // Entry 0 (10, 20, 30) takes the new green value, 99.
  EXPECT_EQ(form.Table().palPalEntry[0], Entry(10, 99, 30));
}

// A JASC palette: its header lines have fewer than three numbers.
TEST_F(EditPaletteForm, AFileLoadsWithExactlyTheColoursItHolds) {
  TempDir dir;
  Open(SixteenColors());
  // The three header lines are skipped, and the eight colour lines that follow become entries 0 to
  // 7.
  const std::string jasc = "JASC-PAL\r\n0100\r\n8\r\n255 0 0\r\n0 255 0\r\n0 0 255\r\n255 255 0\r\n"
                           "0 255 255\r\n255 0 255\r\n128 128 128\r\n255 255 255\r\n";
  for (const auto& [name, text, count] :
       {std::tuple("eight.pal", jasc, 8), std::tuple("black-last.pal", std::string("9 9 9\n0 0 0\n0 0 0\n"), 3)}) {
    ui.fileAnswers.push_back(Chosen(dir.WriteFile(name, text)));
    form.LoadPalBtn->click();
    EXPECT_EQ(form.windowTitle().toStdString(), "Colors table [" + std::to_string(count) + " colors]") << name;
    EXPECT_EQ(form.Table().palNumEntries, count) << name;
    bool selectable = true;
    // The grid's select handler is called directly for the cell just after the last colour. For a
    // count of 8 that is (8, 0); for a count of 3 it is (3, 0).
    form.ColorsGridSelectCell(nullptr, count % 16, count / 16, selectable);
    EXPECT_FALSE(selectable) << "the cell after the file's last colour, " << name;
  }
  // Entry 7 was loaded from the eight-colour file and is zeroed by the three-colour load. Entry 1
  // is the black that the file itself holds.
  EXPECT_EQ(form.Table().palPalEntry[7], Entry(0, 0, 0));
  EXPECT_EQ(form.Table().palPalEntry[1], Entry(0, 0, 0));
  ui.fileAnswers.push_back(Chosen(dir.File("kept.pal")));
  form.SavePalBtn->click();
  // Saving writes back the three loaded lines and adds no black entry.
  EXPECT_EQ(TempDir::ReadFile(dir.File("kept.pal")), "9 9 9\r\n0 0 0\r\n0 0 0\r\n");
}

TEST_F(EditPaletteForm, AnEditedTableSavedAndLoadedComesBackTheSame) {
  TempDir dir;
  Open(SixteenColors());
  ClickCell(form, 6);
  // Entry 6 is edited before saving, so the round trip carries a changed value.
  form.RedSpinEdit->setText("7");
  ui.fileAnswers.push_back(Chosen(dir.File("edited.pal")));
  form.SavePalBtn->click();
  // The second form is never given a palette; its table comes only from the file.
  TEditPaletteForm other;
  other.show();
  ui.fileAnswers.push_back(Chosen(dir.File("edited.pal")));
  other.LoadPalBtn->click();
  // The saved table has 17 entries, so 17 lines are written and 17 are read back.
  EXPECT_EQ(other.Table().palNumEntries, form.Table().palNumEntries);
  EXPECT_EQ(other.Table().palPalEntry, form.Table().palPalEntry);
}

TEST_F(EditPaletteForm, AFileThatCannotBeOpenedChangesNothing) {
  TempDir dir;
  Open(SixteenColors());
  const TMaxLogPalette before = form.Table();
  const std::string missing = dir.File("missing.pal");
  ui.fileAnswers.push_back(Chosen(missing));
  // LoadPalBtnClick is called directly, and ErrorText runs the call and returns the error message
  // it produces.
  EXPECT_EQ(ErrorText([&] { form.LoadPalBtnClick(); }), "Cannot open file " + missing);
  EXPECT_EQ(form.Table().palPalEntry, before.palPalEntry);
  EXPECT_EQ(form.windowTitle(), "Colors table [17 colors]");
  // The cursor is set back to the default even when the load fails.
  EXPECT_EQ(ui.cursors.back(), crDefault);
  // No answer is queued, so the chooser reports a cancel and the table stays as it was.
  form.LoadPalBtnClick();  // the chooser cancelled
  EXPECT_EQ(form.Table().palPalEntry, before.palPalEntry);
}

TEST_F(EditPaletteForm, HostileFilesGiveAtMost256ColoursAndASelectableEntry) {
  TempDir dir;
  Open(SixteenColors());
  std::string junk;
  // The loop produces 200000 bytes of varying values, most of which are not text.
  for (int i = 0; i < 200000; ++i) junk += static_cast<char>((i * 7919) % 251);
  ui.fileAnswers.push_back(Chosen(dir.WriteFile("junk.pal", junk)));
  form.LoadPalBtn->click();
  // However the bytes are parsed, the table holds at most 256 entries and the selection is inside
  // the count.
  EXPECT_LE(form.Table().palNumEntries, 256);
  EXPECT_LT(form.SelectedIndex(), form.Table().palNumEntries);
  ui.fileAnswers.push_back(Chosen(dir.WriteFile("empty.pal", "")));
  form.LoadPalBtn->click();
  // An empty file gives a single entry, and that entry is selected.
  EXPECT_EQ(form.windowTitle(), "Colors table [1 colors]");
  EXPECT_EQ(form.SelectedIndex(), 0);
}
