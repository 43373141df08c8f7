// The frame pages of rectangles and ellipses (frame preview page 2) and of
// lines (page 3). Each edit restarts its page's 200 ms timer; the tick
// changes the frame the page was filled from, found by its id, so an edit
// never lands on another frame.
#include "app/MainFormShapes.h"
#include "app/MainFormU.h"
#include "app/MainFormLayout.h"

#include "app/core/SizeLimits.h"
#include "controls/Bitmpbtn.h"
#include "controls/My_SpinEdit.h"
#include "controls/mKnob.h"
#include "platform/qtui/QtHints.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Upper bound of the size, bevel, outline and corner spins; the width and height spins run from 1
// to this, the others from 0.
constexpr int kMaxShapeValue = 10000;
// The corner size set when the user picks "R&ounded Rectangle" (picking "&Rectangle" sets 0);
// FillShapePage picks item 1 exactly when CornerSize is above 0, so this value round-trips.
constexpr int kRoundedCornerSize = 20;

// Sets a flag for the time of a scope and gives back its former value.
class TFlagScope {
 public:
  // Restoring the former value rather than false keeps a nested scope (a refresh or a refused size
  // inside a page fill) from clearing a flag that an outer scope still needs.
  explicit TFlagScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = before_; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
  bool before_;
};

// The spin starts at its minimum; a page fill then sets the frame's value.
TSpinEdit* MakeSpin(QWidget* parent, const char* name, int minValue, int maxValue) {
  auto* spin = new TSpinEdit(parent);
  spin->setObjectName(name);
  spin->SetMinValue(minValue);
  spin->SetMaxValue(maxValue);
  spin->SetValue(minValue);
  spin->setFixedWidth(70);
  return spin;
}

// An empty hint leaves the button without one.
TBitmapButton* MakeColorButton(QWidget* parent, const char* name, const std::string& hint) {
  auto* button = new TBitmapButton(parent);
  button->setObjectName(name);
  button->setFixedSize(40, 22);
  if (!hint.empty()) button->SetHint(hint);
  return button;
}

// Every toggle joins a button group; the groups made on the shape page are exclusive, so one
// button per group stays checked.
QToolButton* MakeToggle(QWidget* parent, QButtonGroup* group, const char* name, const char* caption,
                        const std::string& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setCheckable(true);
  button->setAutoRaise(true);
  if (!hint.empty()) ApplyHint(*button, hint);
  group->addButton(button);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* text) { return new QLabel(text, parent); }

// Switching the timer off and on restarts its countdown, so a burst of edits gives one tick after
// the last of them rather than one per edit.
void RestartTimer(TTimer& timer) {
  timer.SetEnabled(false);
  timer.SetEnabled(true);
}

bool IsShapeFrame(const TFrame& frame) { return frame.Kind == fkRectangle || frame.Kind == fkEllipse; }

// The size of the picture a line of this width between the two points gets.
TSize LineImageSize(TPoint start, TPoint end, std::int64_t width) {
  // Each side is the distance between the points plus the width, and at least width + 1. Example:
  // (10,20) to (110,20) with width 5 gives w = max(100 + 5, 6) = 105 and h = max(0 + 5, 6) = 6.
  // The sums are done in 64 bits and clamped to INT32_MAX before narrowing to int.
  const std::int64_t w = std::max<std::int64_t>(std::abs(start.X - end.X) + width, width + 1);
  const std::int64_t h = std::max<std::int64_t>(std::abs(start.Y - end.Y) + width, width + 1);
  return {static_cast<int>(std::min<std::int64_t>(w, INT32_MAX)), static_cast<int>(std::min<std::int64_t>(h, INT32_MAX))};
}

// Shows a refused size; false when the size may not be applied.
bool SizeAccepted(HWND owner, std::int64_t width, std::int64_t height) {
  // RequireSavableImageSize reports a refused size by throwing ESizeRefused; its message goes to a
  // box owned by owner, and the caller rolls its controls back.
  try {
    RequireSavableImageSize(width, height);
    return true;
  } catch (const ESizeRefused& refused) {
    Ui().MessageBox(owner, refused.Message(), "Error", MB_ICONERROR);
    return false;
  }
}

}  // namespace

// ---- Building the pages -------------------------------------------------------------------------

void TShapesArea::CreateShapePage() {
  // Precondition: frame preview page 2 already has a QVBoxLayout, which the static_cast takes for
  // granted; the grid goes into it.
  QWidget* page = Layout().NotebookFramePreview()->widget(2);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  static_cast<QVBoxLayout*>(page->layout())->addLayout(grid);
  int row = 0;
  // Each row puts a label in column 0, the first control in column 1 and an optional second one in
  // column 2, then moves to the next row.
  const auto addRow = [&](const char* label, QWidget* first, QWidget* second = nullptr) {
    grid->addWidget(MakeLabel(page, label), row, 0);
    grid->addWidget(first, row, 1);
    if (second != nullptr) grid->addWidget(second, row, 2);
    ++row;
  };

  RectWidth_Spin = MakeSpin(page, "RectWidth_Spin", 1, kMaxShapeValue);
  RectHeight_Spin = MakeSpin(page, "RectHeight_Spin", 1, kMaxShapeValue);
  addRow("Width:", RectWidth_Spin);
  addRow("Height:", RectHeight_Spin);

  auto* fillGroup = new QButtonGroup(page);
  fillGroup->setExclusive(true);
  FontainFill_ToolButton = MakeToggle(page, fillGroup, "FontainFill_ToolButton", "Fountain",
                                      "Fountain Fill|Fountain fill causes two colors to flow into each other smoothly");
  VelveteenFeel_ToolButton = MakeToggle(page, fillGroup, "VelveteenFeel_ToolButton", "Velveteen", "");
  addRow("Fill:", FontainFill_ToolButton, VelveteenFeel_ToolButton);

  FillingFrom_Button = MakeColorButton(page, "FillingFrom_Button", "");
  FillingTo_Button = MakeColorButton(page, "FillingTo_Button", "");
  RectangleSameFillColor_CheckBox = new QCheckBox("Same", page);
  RectangleSameFillColor_CheckBox->setObjectName("RectangleSameFillColor_CheckBox");
  addRow("From:", FillingFrom_Button, RectangleSameFillColor_CheckBox);
  addRow("To:", FillingTo_Button);
  FillingBackground_Button = MakeColorButton(page, "FillingBackground_Button", "");
  addRow("Background:", FillingBackground_Button);

  FillingAngle = MakeSpin(page, "FillingAngle", 0, 360);
  FillingAngle_Knob = new TmKnob(page);
  FillingAngle_Knob->setObjectName("FillingAngle_Knob");
  FillingAngle_Knob->SetMin(0);
  FillingAngle_Knob->SetMax(360);
  FillingAngle_Knob->setFixedSize(40, 40);
  addRow("Angle:", FillingAngle, FillingAngle_Knob);

  ToolBar_BevelType = new QWidget(page);
  ToolBar_BevelType->setObjectName("ToolBar_BevelType");
  auto* bevelLayout = new QHBoxLayout(ToolBar_BevelType);
  bevelLayout->setContentsMargins(0, 0, 0, 0);
  auto* bevelGroup = new QButtonGroup(page);
  bevelGroup->setExclusive(true);
  SolidBevel_Button = MakeToggle(ToolBar_BevelType, bevelGroup, "SolidBevel_Button", "Solid", "Solid bevel");
  FountainBevel_Button =
      MakeToggle(ToolBar_BevelType, bevelGroup, "FountainBevel_Button", "Fountain", "Fountain filled bevel");
  bevelLayout->addWidget(SolidBevel_Button);
  bevelLayout->addWidget(FountainBevel_Button);
  addRow("Bevel:", ToolBar_BevelType);
  BevelDepth_Spin = MakeSpin(page, "BevelDepth_Spin", 0, kMaxShapeValue);
  addRow("Bevel width:", BevelDepth_Spin);
  BevelHigh_Button = MakeColorButton(page, "BevelHigh_Button", "");
  BevelShadow_Button = MakeColorButton(page, "BevelShadow_Button", "");
  addRow("Bevel colors:", BevelHigh_Button, BevelShadow_Button);
  OutlineWidth_Spin = MakeSpin(page, "OutlineWidth_Spin", 0, kMaxShapeValue);
  OutlineColor_Button = MakeColorButton(page, "OutlineColor_Button", "");
  addRow("Outline:", OutlineWidth_Spin, OutlineColor_Button);

  ShapeType_Radio = new QGroupBox(" Shape: ", page);
  ShapeType_Radio->setObjectName("ShapeType_Radio");
  auto* typeLayout = new QVBoxLayout(ShapeType_Radio);
  auto* typeGroup = new QButtonGroup(ShapeType_Radio);
  for (const char* caption : {"&Rectangle", "R&ounded Rectangle"}) {
    auto* item = new QRadioButton(caption, ShapeType_Radio);
    // The ids are 0 and 1 in the order added, matching ShapeTypeIndex: 0 is the plain rectangle
    // and 1 the rounded one.
    typeGroup->addButton(item, typeGroup->buttons().size());
    typeLayout->addWidget(item);
  }
  typeGroup->button(0)->setChecked(true);
  grid->addWidget(ShapeType_Radio, row++, 0, 1, 3);
  Panel_WidthRoundedCorners = new QWidget(page);
  Panel_WidthRoundedCorners->setObjectName("Panel_WidthRoundedCorners");
  auto* cornerLayout = new QHBoxLayout(Panel_WidthRoundedCorners);
  cornerLayout->setContentsMargins(0, 0, 0, 0);
  cornerLayout->addWidget(MakeLabel(Panel_WidthRoundedCorners, "Corners:"));
  RoundedCorners_Spin = MakeSpin(Panel_WidthRoundedCorners, "RoundedCorners_Spin", 0, kMaxShapeValue);
  cornerLayout->addWidget(RoundedCorners_Spin);
  grid->addWidget(Panel_WidthRoundedCorners, row++, 0, 1, 3);
  // The corners panel stays hidden until ShapeType_RadioClick finds item 1 selected on a
  // rectangle.
  Panel_WidthRoundedCorners->hide();
  // The controls keep their own size at the top left of a page that is as
  // large as the largest page.
  grid->setColumnStretch(3, 1);
  static_cast<QVBoxLayout*>(page->layout())->addStretch(1);

  // Every size, bevel, outline and corner change only restarts the shape timer; the frame itself
  // changes on the tick.
  for (TSpinEdit* spin : {RectWidth_Spin, RectHeight_Spin, BevelDepth_Spin, OutlineWidth_Spin, RoundedCorners_Spin})
    spin->OnChange = Entry([this](QObject*) { ShapeChange(); });
  FillingAngle->OnChange = Entry([this](QObject*) { FillingAngleChange(); });
  // The knob sets the spin only when they differ, and FillingAngleChange sets the knob only when
  // they differ. Those two checks stop the knob and the spin from echoing each other endlessly.
  FillingAngle_Knob->OnChange = Entry([this](QObject*, int value) {
    if (FillingAngle->Value() != value) FillingAngle->SetValue(value);
  });
  // The fill and bevel style toggles skip the timer: Fill_ToolButtonClick runs the tick at once.
  for (QToolButton* button : {FontainFill_ToolButton, VelveteenFeel_ToolButton, SolidBevel_Button, FountainBevel_Button})
    ConnectEntry(button, &QToolButton::clicked, [this] { Fill_ToolButtonClick(); });
  ConnectEntry(RectangleSameFillColor_CheckBox, &QCheckBox::clicked, [this] { RectangleSameFillColor_CheckBoxClick(); });
  ConnectEntry(typeGroup, &QButtonGroup::idClicked, [this] { ShapeType_RadioClick(); });

  // With "Same" checked, the To colour is copied before ShapeChange, so both colours reach the
  // frame in the same tick.
  FillingFrom_Button->OnClick = Entry([this](QObject*) {
    PickButtonColor(FillingFrom_Button, [this] {
      if (RectangleSameFillColor_CheckBox->isChecked()) FillingTo_Button->SetButtonColor(FillingFrom_Button->ButtonColor());
      ShapeChange();
    });
  });
  for (TBitmapButton* button :
       {FillingTo_Button, FillingBackground_Button, BevelHigh_Button, BevelShadow_Button, OutlineColor_Button})
    button->OnClick = Entry([this, button](QObject*) { PickButtonColor(button, [this] { ShapeChange(); }); });
}

void TShapesArea::CreateLinePage() {
  // Frame preview page 3 gets the same treatment: its existing QVBoxLayout receives the grid, with
  // the stretch column keeping the controls at the left.
  QWidget* linePage = Layout().NotebookFramePreview()->widget(3);
  auto* lineGrid = new QGridLayout;
  lineGrid->setContentsMargins(0, 0, 0, 0);
  static_cast<QVBoxLayout*>(linePage->layout())->addLayout(lineGrid);
  LineBackgroundColor_Button = MakeColorButton(linePage, "LineBackgroundColor_Button", "");
  LineWidthSpin = MakeSpin(linePage, "LineWidthSpin", 1, kMaxShapeValue);
  ApplyHint(*LineWidthSpin, "|Set the Line Width in Pixels");
  LineColor_Button = MakeColorButton(linePage, "LineColor_Button", "");
  lineGrid->addWidget(MakeLabel(linePage, "Background:"), 0, 0);
  lineGrid->addWidget(LineBackgroundColor_Button, 0, 1);
  lineGrid->addWidget(MakeLabel(linePage, "Width:"), 1, 0);
  lineGrid->addWidget(LineWidthSpin, 1, 1);
  lineGrid->addWidget(MakeLabel(linePage, "Color:"), 2, 0);
  lineGrid->addWidget(LineColor_Button, 2, 1);
  lineGrid->setColumnStretch(2, 1);
  static_cast<QVBoxLayout*>(linePage->layout())->addStretch(1);
  LineWidthSpin->OnChange = Entry([this](QObject*) { LineChange(); });
  for (TBitmapButton* button : {LineBackgroundColor_Button, LineColor_Button})
    button->OnClick = Entry([this, button](QObject*) { PickButtonColor(button, [this] { LineChange(); }); });
}

// ---- Shape page ---------------------------------------------------------------------------------

int TShapesArea::ShapeTypeIndex() const {
  const auto items = ShapeType_Radio->findChildren<QRadioButton*>();
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return i;
  // -1 when no item is checked.
  return -1;
}

void TShapesArea::SetShapeTypeIndex(int index) {
  const auto items = ShapeType_Radio->findChildren<QRadioButton*>();
  // An index outside the items is ignored and leaves the selection as it was.
  if (index >= 0 && index < items.size()) items[index]->setChecked(true);
}

void TShapesArea::LoadShapePage() {
  TFrame* frame = CurrentFrame();
  // A frame of any other kind leaves the page as it was.
  if (frame != nullptr && IsShapeFrame(*frame)) FillShapePage(*frame);
}

void TShapesArea::FillShapePage(TFrame& frame) {
  // This must run before shapePageFrame_ is rebound. Otherwise a still-pending edit of the
  // previous frame would be read from controls that now show this frame, or would be lost.
  FlushPendingFrameEdits();
  // Setting the controls below fires their change handlers; with the flag on, those handlers only
  // update the display and start no timer.
  const TFlagScope loading(loadingFramePage_);
  shapePageFrame_ = PageFrameOf(frame);
  if (frame.Sprite() != nullptr) frame.Sprite()->SetCurrentFrameIndex(frame.Index());
  const TShapeParams& shape = frame.Shape;
  RectWidth_Spin->SetValue(frame.ImageWidth);
  RectHeight_Spin->SetValue(frame.ImageHeight);
  FontainFill_ToolButton->setChecked(shape.GradientStyle == 0);
  VelveteenFeel_ToolButton->setChecked(shape.GradientStyle == 1);
  FillingFrom_Button->SetButtonColor(static_cast<TColor>(shape.FillColor1));
  FillingTo_Button->SetButtonColor(static_cast<TColor>(shape.FillColor2));
  FillingBackground_Button->SetButtonColor(static_cast<TColor>(shape.BackgroundColor));
  FillingAngle->SetValue(shape.GradientAngle);
  SolidBevel_Button->setChecked(shape.BevelStyle == 0);
  FountainBevel_Button->setChecked(shape.BevelStyle == 1);
  BevelDepth_Spin->SetValue(shape.BevelWidth);
  BevelHigh_Button->SetButtonColor(static_cast<TColor>(shape.BevelColor1));
  BevelShadow_Button->SetButtonColor(static_cast<TColor>(shape.BevelColor2));
  OutlineWidth_Spin->SetValue(shape.BorderWidth);
  OutlineColor_Button->SetButtonColor(static_cast<TColor>(shape.BorderColor));
  RoundedCorners_Spin->SetValue(shape.CornerSize);
  // "Same" is derived from equal colours. Because the page is loading, the click handler only
  // enables or disables the To button and copies nothing.
  RectangleSameFillColor_CheckBox->setChecked(shape.FillColor1 == shape.FillColor2);
  RectangleSameFillColor_CheckBoxClick();
  const bool rectangle = frame.Kind == fkRectangle;
  // Only rectangles offer the shape kind and the bevel types; an ellipse hides both.
  ShapeType_Radio->setVisible(rectangle);
  ToolBar_BevelType->setVisible(rectangle);
  // ShapeType_RadioClick then shows the corners panel for item 1 on a rectangle. Under the loading
  // flag it leaves the corner spin at the frame's value instead of resetting it to 0 or 20.
  SetShapeTypeIndex(shape.CornerSize > 0 ? 1 : 0);
  ShapeType_RadioClick();
}

void TShapesArea::RefreshShapePage() {
  // The canvas resized the shape: the size spins show its new size; other
  // pending edits of the page stay pending.
  TFrame* frame = FrameOfPage(shapePageFrame_);
  // The bound frame may be gone or no longer a shape; the page then stays as it is.
  if (frame == nullptr || !IsShapeFrame(*frame)) return;
  const TFlagScope loading(loadingFramePage_);
  RectWidth_Spin->SetValue(frame->ImageWidth);
  RectHeight_Spin->SetValue(frame->ImageHeight);
}

void TShapesArea::ShapeChange() {
  if (!loadingFramePage_) RestartTimer(timerRedrawShape_);
}

// Runs for typed angles and for knob moves alike; the knob follows only when it differs, which
// ends the knob–spin loop.
void TShapesArea::FillingAngleChange() {
  ShapeChange();
  if (FillingAngle_Knob->Position() != FillingAngle->Value()) FillingAngle_Knob->SetPosition(FillingAngle->Value());
}

void TShapesArea::RectangleSameFillColor_CheckBoxClick() {
  const bool same = RectangleSameFillColor_CheckBox->isChecked();
  // The To button is disabled while "Same" is checked, including during a fill.
  FillingTo_Button->SetEnabled(!same);
  if (loadingFramePage_ || !same) return;
  FillingTo_Button->SetButtonColor(FillingFrom_Button->ButtonColor());
  ShapeChange();
}

void TShapesArea::ShapeType_RadioClick() {
  const int item = ShapeTypeIndex();
  // isHidden reads the group's own hidden state, so the panel is decided correctly even while the
  // page itself is not shown.
  Panel_WidthRoundedCorners->setVisible(item == 1 && !ShapeType_Radio->isHidden());
  if (loadingFramePage_) return;
  // Example: choosing "R&ounded Rectangle" sets the corners to 20 and restarts the timer; choosing
  // "&Rectangle" sets them to 0.
  RoundedCorners_Spin->SetValue(item == 1 ? kRoundedCornerSize : 0);
  ShapeChange();
}

void TShapesArea::Fill_ToolButtonClick() {
  if (loadingFramePage_) return;
  // The tick is run directly, so the style change lands at once, together with any other edit
  // still pending on the page.
  TimerRedrawShapeTimer();
}

void TShapesArea::TimerRedrawShapeTimer() {
  // Switching the timer off first means that a direct call from Fill_ToolButtonClick also drops
  // the timer's pending tick, so the same edit is not applied twice.
  timerRedrawShape_.SetEnabled(false);
  if (loadingFramePage_) return;
  TFrame* frame = FrameOfPage(shapePageFrame_);
  // The edit is dropped when the bound frame is gone, has no sprite or is no longer a rectangle or
  // ellipse.
  if (frame == nullptr || frame->Sprite() == nullptr || !IsShapeFrame(*frame)) return;
  // All parameters are read from the controls, so one tick applies every pending edit of the page.
  TShapeParams shape;
  shape.GradientStyle = VelveteenFeel_ToolButton->isChecked() ? 1 : 0;
  shape.FillColor1 = static_cast<std::int32_t>(FillingFrom_Button->ButtonColor());
  shape.FillColor2 = static_cast<std::int32_t>(FillingTo_Button->ButtonColor());
  shape.BackgroundColor = static_cast<std::int32_t>(FillingBackground_Button->ButtonColor());
  shape.GradientAngle = FillingAngle->Value();
  shape.BevelStyle = FountainBevel_Button->isChecked() ? 1 : 0;
  shape.BevelWidth = BevelDepth_Spin->Value();
  shape.BevelColor1 = static_cast<std::int32_t>(BevelHigh_Button->ButtonColor());
  shape.BevelColor2 = static_cast<std::int32_t>(BevelShadow_Button->ButtonColor());
  shape.BorderWidth = OutlineWidth_Spin->Value();
  shape.BorderColor = static_cast<std::int32_t>(OutlineColor_Button->ButtonColor());
  shape.CornerSize = RoundedCorners_Spin->Value();
  const int width = RectWidth_Spin->Value();
  const int height = RectHeight_Spin->Value();
  // Nothing differs from the frame, so no change is made and no undo record is written.
  if (width == frame->ImageWidth && height == frame->ImageHeight && shape == frame->Shape) return;
  // A refused size puts the spins back to the frame's size; the flag keeps that from restarting
  // the timer. The tick's other edits are not applied now, but they stay in the controls for the
  // next tick.
  if (!SizeAccepted(Handle(), width, height)) {
    const TFlagScope loading(loadingFramePage_);
    RectWidth_Spin->SetValue(frame->ImageWidth);
    RectHeight_Spin->SetValue(frame->ImageHeight);
    return;
  }
  // The change and its undo records go to the frame's own document, which need not be the active
  // one. The frame's transparency settings are passed on unchanged.
  ChangePageFrame(shapePageFrame_, [&] {
    frame->Sprite()->ChangeShape(frame->Index(), frame->Kind, width, height, shape, frame->Transparent(),
                                 frame->TransparentColor());
  });
}

// ---- Line page ----------------------------------------------------------------------------------

void TShapesArea::LoadLinePage() {
  TFrame* frame = CurrentFrame();
  // Only line frames fill the page.
  if (frame != nullptr && frame->Kind == fkLine) FillLinePage(*frame);
}

void TShapesArea::FillLinePage(TFrame& frame) {
  // The pending edit of the previous frame is applied before the page is rebound, as on the shape
  // page.
  FlushPendingFrameEdits();
  const TFlagScope loading(loadingFramePage_);
  linePageFrame_ = PageFrameOf(frame);
  if (frame.Sprite() != nullptr) frame.Sprite()->SetCurrentFrameIndex(frame.Index());
  // A line keeps its background, width and colour in the Shape fields BackgroundColor, BorderWidth
  // and BorderColor.
  LineBackgroundColor_Button->SetButtonColor(static_cast<TColor>(frame.Shape.BackgroundColor));
  LineWidthSpin->SetValue(frame.Shape.BorderWidth);
  LineColor_Button->SetButtonColor(static_cast<TColor>(frame.Shape.BorderColor));
}

void TShapesArea::LineChange() {
  if (!loadingFramePage_) RestartTimer(timerRedrawLine_);
}

void TShapesArea::TimerRedrawLineTimer() {
  timerRedrawLine_.SetEnabled(false);
  if (loadingFramePage_) return;
  TFrame* frame = FrameOfPage(linePageFrame_);
  // The edit is dropped when the bound frame is gone, has no sprite or is no longer a line.
  if (frame == nullptr || frame->Sprite() == nullptr || frame->Kind != fkLine) return;
  const TColor color = LineColor_Button->ButtonColor();
  TColor background = LineBackgroundColor_Button->ButtonColor();
  TColor transparentColor = frame->TransparentColor();
  // A background of the line's own colour would hide the line: it becomes
  // black (white behind a black line) and is what turns transparent.
  if (background == color) {
    // Example: a red line on red gets a black background, and a black line on black gets white.
    // The background button is updated under the flag so that no new tick starts, and the new
    // background becomes the transparent colour.
    background = color != clBlack ? clBlack : clWhite;
    const TFlagScope loading(loadingFramePage_);
    LineBackgroundColor_Button->SetButtonColor(background);
    transparentColor = background;
  }
  const int width = LineWidthSpin->Value();
  // Nothing differs from the frame, so no change is made and no undo record is written.
  if (static_cast<std::int32_t>(background) == frame->Shape.BackgroundColor && width == frame->Shape.BorderWidth &&
      static_cast<std::int32_t>(color) == frame->Shape.BorderColor && transparentColor == frame->TransparentColor())
    return;
  // The picture size follows from the endpoints and the new width, and it is checked before
  // anything changes.
  const TSize size = LineImageSize(frame->LineStart, frame->LineEnd, width);
  // A refused width is put back. The tick's colour edits are not applied either, and they stay on
  // the buttons.
  if (!SizeAccepted(Handle(), size.cx, size.cy)) {
    const TFlagScope loading(loadingFramePage_);
    LineWidthSpin->SetValue(frame->Shape.BorderWidth);
    return;
  }
  // As with shapes, the change is recorded in the frame's own document, keeping its endpoints and
  // transparency.
  ChangePageFrame(linePageFrame_, [&] {
    frame->Sprite()->ChangeLine(frame->Index(), frame->LineStart, frame->LineEnd, background, width, color,
                                frame->Transparent(), transparentColor);
  });
}
