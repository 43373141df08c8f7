/*
 * Edits a colour table in a modal dialog. A square grid of kColumns by kColumns cells draws each
 * entry, and a colour panel with three spin edits shows and changes the selected entry. The table
 * is read from and written to .pal files. On each show, FormShow copies the Palette field into
 * table_, and all edits go to table_. Its count palNumEntries limits which cells can be selected
 * and which are drawn. The editing_ flag tells spin changes made by the user, which write the
 * selected entry, from those the code makes while showing an entry, which must not write back.
 */
#include "dialogs/EditPaletteFormU.h"

#include "controls/DrawGrid.h"
#include "controls/My_SpinEdit.h"
#include "dialogs/core/ColorTable.h"
#include "platform/CodePages.h"
#include "platform/Streams.h"
#include "platform/SystemValues.h"
#include "platform/UiServices.h"
#include "platform/qtui/QtInput.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCellSize = 16;
// Grey of the lines drawn along unselected cells and of the sunken edge of the selected one.
constexpr TColor kCellLineColor = 0x808080;
// File dialog filter pairs, a caption then its pattern, joined by '|'.
const char* const kOpenFilter = "Palette File [*.pal]|*.pal|All Files|*.*";
const char* const kSaveFilter = "Palette File [*.pal]|*.pal|All files|*.*";

// Clamps a spin value to a channel's 0..255: 300 gives 255, -5 gives 0.
int ChannelOf(const TSpinEdit& edit) { return std::clamp(edit.Value(), 0, 255); }

}  // namespace

// ---- TColorPanel ------------------------------------------------------------------------------

TColorPanel::TColorPanel(QWidget* parent) : TGraphicControl(parent) { SetBounds(0, 0, 41, 41); }

// Repaints only on a real change; setting the same colour does nothing.
void TColorPanel::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Repaint();
}

// Fills the panel with its colour, then draws the sunken edge over the outermost pixels.
void TColorPanel::Paint() {
  TCanvas& canvas = Canvas();
  const int w = Width(), h = Height();
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = color_;
  canvas.FillRect(ClientRect());
  // A sunken edge: shadow along the top and left, light along the bottom and right.
  canvas.Pen().Width = 1;
  canvas.Pen().Color = clBtnShadow;
  canvas.MoveTo(0, h - 1);
  canvas.LineTo(0, 0);
  canvas.LineTo(w, 0);
  canvas.Pen().Color = clBtnHighlight;
  canvas.MoveTo(w - 1, 1);
  canvas.LineTo(w - 1, h - 1);
  canvas.LineTo(0, h - 1);
}

// ---- TEditPaletteForm -------------------------------------------------------------------------

TEditPaletteForm::TEditPaletteForm(QWidget* owner) : QDialog(owner) {
  setObjectName("EditPaletteForm");
  setWindowTitle("Colors table");
  CreateComponents();
  FormCreate();
}

TEditPaletteForm::~TEditPaletteForm() = default;

void TEditPaletteForm::CreateComponents() {
  ColorsGrid = new TDrawGrid(this);
  ColorsGrid->setObjectName("ColorsGrid");
  ColorsGrid->SetColCount(kColumns);
  ColorsGrid->SetRowCount(kColumns);
  ColorsGrid->SetColor(clBtnFace);
  // kColumns cells of kCellSize pixels each way; FormShow derives the cell width and height from
  // this fixed size.
  ColorsGrid->setFixedSize(kColumns * kCellSize, kColumns * kCellSize);

  // ColorsGridClick replaces this text with the selected index when the dialog shows.
  IndexLabel = new QLabel("Index 255", this);
  IndexLabel->setObjectName("IndexLabel");
  CurColor = new TColorPanel(this);
  CurColor->setObjectName("CurColor");
  CurColor->SetCursor(crHandPoint);
  CurColor->SetHint("Click to change color");
  CurColor->setFixedSize(41, 41);

  // Each channel edit accepts 0..255 and starts at 255.
  const auto makeSpin = [this](const char* name) {
    auto* edit = new TSpinEdit(this);
    edit->setObjectName(name);
    edit->SetMinValue(0);
    edit->SetMaxValue(255);
    edit->SetValue(255);
    return edit;
  };
  RedSpinEdit = makeSpin("RedSpinEdit");
  GreenSpinEdit = makeSpin("GreenSpinEdit");
  BlueSpinEdit = makeSpin("BlueSpinEdit");

  SetToAllCheckBox = new QCheckBox("&Set Palette to All Frames", this);
  SetToAllCheckBox->setObjectName("SetToAllCheckBox");
  // Checked by default; SetToAllFrames reports it, and pick mode hides it.
  SetToAllCheckBox->setChecked(true);
  LoadPalBtn = new QPushButton("&Load Palette...", this);
  LoadPalBtn->setObjectName("LoadPalBtn");
  SavePalBtn = new QPushButton("&Save Palette...", this);
  SavePalBtn->setObjectName("SavePalBtn");
  OkBtn = new QPushButton("&Ok", this);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton("&Cancel", this);
  CancelBtn->setObjectName("CancelBtn");

  auto* channels = new QGridLayout;
  int row = 0;
  // One row per channel: the label in column 0 and its edit in column 1.
  for (auto [caption, edit] : {std::pair{"Red:", RedSpinEdit}, {"Green:", GreenSpinEdit}, {"Blue:", BlueSpinEdit}}) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    channels->addWidget(label, row, 0);
    channels->addWidget(edit, row++, 1);
  }
  auto* current = new QHBoxLayout;
  current->addWidget(CurColor);
  current->addWidget(IndexLabel);
  auto* side = new QVBoxLayout;
  side->addLayout(current);
  side->addLayout(channels);
  side->addWidget(SetToAllCheckBox);
  side->addWidget(LoadPalBtn);
  side->addWidget(SavePalBtn);
  side->addStretch();
  side->addWidget(OkBtn);
  side->addWidget(CancelBtn);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ColorsGrid, 0, Qt::AlignTop);
  layout->addLayout(side);

  ColorsGrid->OnDrawCell = [this](QObject* sender, int col, int row, const TRect& rect, TGridDrawState state) {
    ColorsGridDrawCell(sender, col, row, rect, state);
  };
  ColorsGrid->OnSelectCell = [this](QObject* sender, int col, int row, bool& canSelect) {
    ColorsGridSelectCell(sender, col, row, canSelect);
  };
  ColorsGrid->OnClick = [this](QObject* sender) { ColorsGridClick(sender); };
  ColorsGrid->OnDblClick = [this](QObject* sender) { ColorsGridDblClick(sender); };
  CurColor->OnClick = [this](QObject* sender) { CurColorClick(sender); };
  // All three edits share one handler, which rebuilds the colour from all three channels.
  for (TSpinEdit* edit : {RedSpinEdit, GreenSpinEdit, BlueSpinEdit})
    edit->OnChange = [this](QObject* sender) { ColorSpinEditChange(sender); };
  connect(LoadPalBtn, &QPushButton::clicked, this, [this] { LoadPalBtnClick(); });
  connect(SavePalBtn, &QPushButton::clicked, this, [this] { SavePalBtnClick(); });
  // Ok and Cancel only end the dialog; the edited colours stay in table_.
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditPaletteForm::FormCreate() {
  // Starts true, so a spin change made by the user writes into the table.
  editing_ = true;
  // Palette files are first looked for in the program's folder.
  initialDir_ = System().ProgramFolder();
}

// Turns the dialog into a picker: the channels and the colour panel are disabled, and the
// all-frames choice is hidden. Only selecting a cell is left, since CurColorClick returns on a
// disabled panel.
void TEditPaletteForm::UsePickMode() {
  for (TSpinEdit* edit : {RedSpinEdit, GreenSpinEdit, BlueSpinEdit}) edit->setEnabled(false);
  CurColor->setEnabled(false);
  SetToAllCheckBox->hide();
}

void TEditPaletteForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Runs on every show, so each showing starts again from Palette. After sizing the cells,
// ColorsGridClick loads the focused entry into the panel, the spins and the label.
void TEditPaletteForm::FormShow() {
  table_ = ColorTableFromPalette(Palette);
  UpdateCaption();
  // The fixed grid size divided by kColumns gives kCellSize, 16 pixels, per cell.
  ColorsGrid->SetDefaultColWidth(ColorsGrid->Width() / kColumns);
  ColorsGrid->SetDefaultRowHeight(ColorsGrid->Height() / kColumns);
  ColorsGridClick(ColorsGrid);
}

void TEditPaletteForm::UpdateCaption() {
  // The count comes from the table's contents through ColorTableCount and is stored in
  // palNumEntries, which every later bound check uses.
  table_.palNumEntries = static_cast<std::uint16_t>(ColorTableCount(table_));
  ShowColorCount();
}

void TEditPaletteForm::ShowColorCount() {
  // Focuses the cell of the entry nearest CurrentColor: index 37 gives column 37 % kColumns and
  // row 37 / kColumns. An index outside 0..255 leaves the focus where it was.
  const int nearest = GetNearestPaletteIndex(Palette, CurrentColor);
  if (nearest >= 0 && nearest <= 255) ColorsGrid->FocusCell(nearest % kColumns, nearest / kColumns);
  setWindowTitle(AnsiToQString(ColorTableCaption(table_.palNumEntries)));
}

// Row-major: row r and column c give r * kColumns + c.
int TEditPaletteForm::SelectedIndex() const { return ColorsGrid->Row() * kColumns + ColorsGrid->Col(); }

TColor TEditPaletteForm::SelectedColor() const {
  return ColorOf(table_.palPalEntry[static_cast<std::size_t>(SelectedIndex())]);
}

bool TEditPaletteForm::SetToAllFrames() const { return SetToAllCheckBox->isChecked(); }

TColor TEditPaletteForm::SpinEditColor() const {
  return RGB(ChannelOf(*RedSpinEdit), ChannelOf(*GreenSpinEdit), ChannelOf(*BlueSpinEdit));
}

void TEditPaletteForm::ColorsGridSelectCell(QObject*, int ACol, int ARow, bool& CanSelect) {
  // Cells at or past the count cannot be selected, so the selection stays on used entries.
  CanSelect = ARow * kColumns + ACol < table_.palNumEntries;
}

// Whitens every cell first; a cell past the count is then painted in the grid colour and nothing
// else. A used cell gets either the sunken selected look or a grey line along its bottom and
// right. Its colour then fills the swatch one pixel inside.
void TEditPaletteForm::ColorsGridDrawCell(QObject*, int ACol, int ARow, const TRect& Rect, unsigned State) {
  TCanvas& canvas = ColorsGrid->Canvas();
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = clWhite;
  canvas.FillRect(Rect);
  const int index = ARow * kColumns + ACol;
  if (index >= table_.palNumEntries) {
    canvas.Brush().Color = ColorsGrid->Color();
    canvas.FillRect(Rect);
    return;
  }
  canvas.Pen().Width = 1;
  canvas.Pen().Style = psSolid;
  TRect swatch = Rect;
  if ((State & gdSelected) != 0) {
    // Sunken: inside the grid line, grey along the top and left, then a black frame.
    const int line = ColorsGrid->GridLineWidth();
    const TRect inner{Rect.Left + line, Rect.Top + line, Rect.Right - line, Rect.Bottom - line};
    canvas.Brush().Color = ColorsGrid->FixedColor();
    canvas.FillRect(inner);
    canvas.Pen().Color = kCellLineColor;
    canvas.MoveTo(inner.Left, inner.Bottom - 1);
    canvas.LineTo(inner.Left, inner.Top);
    canvas.LineTo(inner.Right, inner.Top);
    const TRect framed{inner.Left + 1, inner.Top + 1, inner.Right, inner.Bottom};
    canvas.Brush().Color = clBlack;
    canvas.FrameRect(framed);
    swatch = framed;
  } else {
    canvas.Pen().Color = kCellLineColor;
    canvas.MoveTo(Rect.Left, Rect.Bottom - 1);
    canvas.LineTo(Rect.Right - 1, Rect.Bottom - 1);
    canvas.LineTo(Rect.Right - 1, Rect.Top - 1);
  }
  canvas.Brush().Color = ColorOf(table_.palPalEntry[static_cast<std::size_t>(index)]);
  // The one-pixel inset keeps the black frame or the cell lines visible around the colour.
  canvas.FillRect(TRect{swatch.Left + 1, swatch.Top + 1, swatch.Right - 1, swatch.Bottom - 1});
}

void TEditPaletteForm::ColorsGridClick(QObject*) {
  const int index = SelectedIndex();
  const TPaletteEntry& entry = table_.palPalEntry[static_cast<std::size_t>(index)];
  // While editing_ is false, any change event raised by these SetValue calls only updates CurColor
  // and writes nothing into the entry.
  editing_ = false;
  CurColor->SetColor(ColorOf(entry));
  RedSpinEdit->SetValue(entry.peRed);
  GreenSpinEdit->SetValue(entry.peGreen);
  BlueSpinEdit->SetValue(entry.peBlue);
  editing_ = true;
  IndexLabel->setText("Index " + QString::number(index));
}

void TEditPaletteForm::ColorsGridDblClick(QObject* Sender) { CurColorClick(Sender); }

// Always shows the spins' colour in CurColor. Only with editing_ set does it write the clamped
// channels into the selected entry and repaint the grid.
void TEditPaletteForm::ColorSpinEditChange(QObject*) {
  const TColor color = SpinEditColor();
  CurColor->SetColor(color);
  if (!editing_) return;
  TPaletteEntry& entry = table_.palPalEntry[static_cast<std::size_t>(SelectedIndex())];
  entry.peRed = GetRValue(color);
  entry.peGreen = GetGValue(color);
  entry.peBlue = GetBValue(color);
  ColorsGrid->Repaint();
}

void TEditPaletteForm::CurColorClick(QObject*) {
  if (!CurColor->isEnabled()) return;
  const std::optional<TColor> chosen = Ui().ChooseColor(CurColor->Color());
  if (!chosen) return;
  // Turns a system colour into plain channels before they are split.
  const TColor color = ColorToRGB(*chosen);
  editing_ = false;
  RedSpinEdit->SetValue(GetRValue(color));
  GreenSpinEdit->SetValue(GetGValue(color));
  BlueSpinEdit->SetValue(GetBValue(color));
  editing_ = true;
  // This one explicit call writes the colour into the entry once, after all three spins hold it.
  ColorSpinEditChange(CurColor);
}

void TEditPaletteForm::ReadPaletteText(TStream& stream, TMaxLogPalette& palette) {
  ReadColorTableText(stream, palette);
}

void TEditPaletteForm::LoadPalBtnClick() {
  FileDialogRequest request;
  request.filter = kOpenFilter;
  request.initialDir = initialDir_;
  const std::optional<FileDialogResult> chosen = Ui().ChooseOpenFile(request);
  if (!chosen) return;
  TBusyCursor busy;
  // The table changes only when the whole file was read.
  TMaxLogPalette loaded = table_;
  {
    // The stream closes at the end of this block, before the table is replaced.
    TFileStream file(chosen->fileName, fmOpenRead | fmShareDenyNone);
    ReadPaletteText(file, loaded);
  }
  // A file holds exactly its colours: a last colour equal to the empty
  // entries after it is one of them, not a run to count once. A file
  // without a colour line leaves one black entry to select.
  table_ = loaded;
  table_.palNumEntries = std::max<std::uint16_t>(table_.palNumEntries, 1);
  // ShowColorCount, not UpdateCaption, so the count read from the file stays and is not recomputed
  // from the colours.
  ShowColorCount();
  // Runs after the count has changed, so the selection and the controls match the loaded table.
  SelectUsedEntry();
  ColorsGrid->Repaint();
}

void TEditPaletteForm::SelectUsedEntry() {
  // A selection left beyond the new count would take edits that are never
  // saved, and the spin edits would show another palette's colour.
  if (SelectedIndex() >= table_.palNumEntries) ColorsGrid->FocusCell(0, 0);
  // Loads the selected entry into the panel, the spins and the label.
  ColorsGridClick(ColorsGrid);
}

void TEditPaletteForm::SavePalBtnClick() {
  FileDialogRequest request;
  request.filter = kSaveFilter;
  request.initialDir = initialDir_;
  // A name typed without an extension gets .pal.
  request.defaultExt = "pal";
  const std::optional<FileDialogResult> chosen = Ui().ChooseSaveFile(request);
  if (!chosen) return;
  TBusyCursor busy;
  // Passes the current count along with the table.
  SaveColorTableFile(chosen->fileName, table_, table_.palNumEntries);
}

// Esc (27) rejects and Enter accepts; the key is set to 0 so that keyPressEvent knows it was
// handled.
void TEditPaletteForm::FormKeyPress(char& Key) {
  if (Key == 27) {
    Key = 0;
    reject();
  } else if (Key == '\r') {
    Key = 0;
    accept();
  }
}

// Keys that give a character go through FormKeyPress first. One it consumed, set to 0, stops here,
// and every other key goes on to QDialog's own handling.
void TEditPaletteForm::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<char> typed = KeyPressCharOf(*event)) {
    char key = *typed;
    FormKeyPress(key);
    if (key == 0) return;
  }
  QDialog::keyPressEvent(event);
}
