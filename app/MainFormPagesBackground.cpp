// The fill of the scene background page: fill type and colour, the angle of
// the colour flow, the bevel, the outline and the corners. Every control is
// applied through BackgroundParameterChanged, one undo entry per change.
#include "app/MainFormPages.h"
#include "app/MainFormU.h"
#include "app/MainFormLayout.h"
#include "app/MainFormGalleries.h"

#include "app/MainFormPagesParts.h"
#include "controls/My_SpinEdit.h"
#include "controls/mKnob.h"
#include "scene/SpriteU.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Large enough for any banner; the scene stores 32-bit values.
constexpr int kMaxFillValue = 10000;

// Builds a spin box whose range runs from 0 to max and whose width is fixed, with the widget as
// its parent. It serves the angle (max 360) and the bevel, outline and corner sizes (max
// kMaxFillValue).
TSpinEdit* MakeFillSpin(QWidget* parent, const char* name, int max) {
  auto* spin = new TSpinEdit(parent);
  spin->setObjectName(name);
  spin->SetMinValue(0);
  spin->SetMaxValue(max);
  spin->setFixedWidth(80);
  return spin;
}

// Builds a checkable, auto-raised button and adds it to the given group. A QButtonGroup is
// exclusive by default, so checking one button of a pair unchecks the other.
QToolButton* MakeFillToggle(QWidget* parent, QButtonGroup* group, const char* name, const char* caption) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setCheckable(true);
  button->setAutoRaise(true);
  group->addButton(button);
  return button;
}

}  // namespace

// Lays the fill controls out in a group box, adds it to the background property page and then
// connects every control. The last loop also connects Button_BackgroundStartColor and
// Button_BackgroundFinishColor, so those two must already exist when this runs; the lambdas
// capture whatever pointers those fields hold at that moment.
void TFramePagesArea::CreateBackgroundFillControls(QWidget& page) {
  auto* box = new QGroupBox(" Fill ", &page);
  box->setObjectName("GroupBox_BackgroundFill");
  auto* grid = new QGridLayout(box);
  grid->setColumnStretch(3, 1);  // the controls stay beside their labels
  int row = 0;
  // Each call fills one grid row: the label goes in column 0 and the controls in columns 1 and 2.
  // The shared row counter then moves on, so rows appear in call order.
  const auto addRow = [&](const char* label, QWidget* first, QWidget* second = nullptr) {
    grid->addWidget(new QLabel(label, box), row, 0);
    grid->addWidget(first, row, 1);
    if (second != nullptr) grid->addWidget(second, row, 2);
    ++row;
  };

  // The two fill-type buttons share one group, which makes them a choice between VelvetFill 0
  // (Fountain) and 1 (Velveteen).
  auto* fillType = new QButtonGroup(box);
  ScBackFillLinear_Button = MakeFillToggle(box, fillType, "ScBackFillLinear_Button", "Fountain");
  ScBackFillVelvet_Button = MakeFillToggle(box, fillType, "ScBackFillVelvet_Button", "Velveteen");
  addRow("Type:", ScBackFillLinear_Button, ScBackFillVelvet_Button);
  FillBackgroundButton = MakeColorButton(box, "FillBackgroundButton");
  addRow("Color:", FillBackgroundButton);
  ScBackFillAngle = MakeFillSpin(box, "ScBackFillAngle", 360);
  ScBackFillAngle_Knob = new TmKnob(box);
  ScBackFillAngle_Knob->setObjectName("ScBackFillAngle_Knob");
  ScBackFillAngle_Knob->SetMin(0);
  ScBackFillAngle_Knob->SetMax(360);
  ScBackFillAngle_Knob->setFixedSize(40, 40);
  addRow("Angle:", ScBackFillAngle, ScBackFillAngle_Knob);

  // The bevel buttons get a group of their own, so choosing a bevel type leaves the fill type
  // checked as it was.
  auto* bevelType = new QButtonGroup(box);
  ScBackFillBevelSolid_Button = MakeFillToggle(box, bevelType, "ScBackFillBevelSolid_Button", "Solid");
  ScBackFillBevelFountain_Button = MakeFillToggle(box, bevelType, "ScBackFillBevelFountain_Button", "Fountain");
  addRow("Bevel:", ScBackFillBevelSolid_Button, ScBackFillBevelFountain_Button);
  ScBackFillBevelDepth_Edit = MakeFillSpin(box, "ScBackFillBevelDepth_Edit", kMaxFillValue);
  addRow("Bevel width:", ScBackFillBevelDepth_Edit);
  ScBackFillBevelHigh_Button = MakeColorButton(box, "ScBackFillBevelHigh_Button");
  ScBackFillBevelShadow_Button = MakeColorButton(box, "ScBackFillBevelShadow_Button");
  addRow("Bevel colors:", ScBackFillBevelHigh_Button, ScBackFillBevelShadow_Button);
  ScBackFillOutline_Edit = MakeFillSpin(box, "ScBackFillOutline_Edit", kMaxFillValue);
  ScBackFillOutlineColor_Button = MakeColorButton(box, "ScBackFillOutlineColor_Button");
  addRow("Outline:", ScBackFillOutline_Edit, ScBackFillOutlineColor_Button);
  ScBackFillCorner_Edit = MakeFillSpin(box, "ScBackFillCorner_Edit", kMaxFillValue);
  addRow("Corners:", ScBackFillCorner_Edit);
  Layout().AddToPropertyPage(ppBackground, box);

  // While fillingBackgroundPage_ is set, no control writes to the scene, so filling the page with
  // the scene's values records no change.
  const auto changed = [this] {
    if (!fillingBackgroundPage_) Galleries().BackgroundParameterChanged();
  };
  for (QToolButton* toggle : {ScBackFillLinear_Button, ScBackFillVelvet_Button, ScBackFillBevelSolid_Button,
                              ScBackFillBevelFountain_Button})
    ConnectEntry(toggle, &QToolButton::clicked, changed);
  // The sender argument is ignored. Every size spin goes through the same guarded apply.
  for (TSpinEdit* spin : {ScBackFillBevelDepth_Edit, ScBackFillOutline_Edit, ScBackFillCorner_Edit})
    spin->OnChange = Entry([changed](QObject*) { changed(); });
  // The angle and its knob follow each other; the angle applies.
  ScBackFillAngle->OnChange = Entry([this, changed](QObject*) {
    // The comparison stops the two controls from echoing each other. For example, typing 90 while
    // the knob is at 45 moves the knob to 90; the knob's handler then finds the spin already at 90
    // and does nothing more.
    if (ScBackFillAngle_Knob->Position() != ScBackFillAngle->Value())
      ScBackFillAngle_Knob->SetPosition(ScBackFillAngle->Value());
    changed();
  });
  // The knob only writes into the angle spin and never applies anything itself, so a knob turn
  // reaches the scene through the spin's handler.
  ScBackFillAngle_Knob->OnChange = Entry([this](QObject*, int value) {
    if (ScBackFillAngle->Value() != value) ScBackFillAngle->SetValue(value);
  });
  // Each colour button passes itself to the shared click handler, which tells it which field it
  // edits.
  for (QToolButton* button : {Button_BackgroundStartColor, Button_BackgroundFinishColor, FillBackgroundButton,
                              ScBackFillBevelHigh_Button, ScBackFillBevelShadow_Button, ScBackFillOutlineColor_Button})
    ConnectEntry(button, &QToolButton::clicked, [this, button] { BackgroundColorButtonClick(button); });
}

// The knob takes its position from the spin's value rather than from scene.FillAngle, so the two
// controls always show the same number once the page is loaded.
void TFramePagesArea::LoadBackgroundFillControls(const TAnimatedScene& scene) {
  ScBackFillLinear_Button->setChecked(scene.VelvetFill == 0);
  ScBackFillVelvet_Button->setChecked(scene.VelvetFill == 1);
  SetButtonColor(FillBackgroundButton, scene.FillColor);
  ScBackFillAngle->SetValue(scene.FillAngle);
  ScBackFillAngle_Knob->SetPosition(ScBackFillAngle->Value());
  ScBackFillBevelSolid_Button->setChecked(scene.FountainBevel == 0);
  ScBackFillBevelFountain_Button->setChecked(scene.FountainBevel == 1);
  ScBackFillBevelDepth_Edit->SetValue(scene.BevelDepth);
  SetButtonColor(ScBackFillBevelHigh_Button, scene.BevelHighlight);
  SetButtonColor(ScBackFillBevelShadow_Button, scene.BevelShadow);
  ScBackFillOutline_Edit->SetValue(scene.OutlineWidth);
  SetButtonColor(ScBackFillOutlineColor_Button, scene.OutlineColor);
  ScBackFillCorner_Edit->SetValue(scene.CornerRadius);
}

// Reads back both gradient colours and every fill control. The two type fields change only when
// one of their buttons is checked.
void TFramePagesArea::StoreBackgroundFillControls(TAnimatedScene& scene) const {
  scene.StartColor = ButtonColor(Button_BackgroundStartColor);
  scene.FinishColor = ButtonColor(Button_BackgroundFinishColor);
  // A type neither button shows (a value from a newer file) is kept.
  if (ScBackFillLinear_Button->isChecked()) scene.VelvetFill = 0;
  if (ScBackFillVelvet_Button->isChecked()) scene.VelvetFill = 1;
  scene.FillColor = ButtonColor(FillBackgroundButton);
  scene.FillAngle = ScBackFillAngle->Value();
  if (ScBackFillBevelSolid_Button->isChecked()) scene.FountainBevel = 0;
  if (ScBackFillBevelFountain_Button->isChecked()) scene.FountainBevel = 1;
  scene.BevelDepth = ScBackFillBevelDepth_Edit->Value();
  scene.BevelHighlight = ButtonColor(ScBackFillBevelHigh_Button);
  scene.BevelShadow = ButtonColor(ScBackFillBevelShadow_Button);
  scene.OutlineWidth = ScBackFillOutline_Edit->Value();
  scene.OutlineColor = ButtonColor(ScBackFillOutlineColor_Button);
  scene.CornerRadius = ScBackFillCorner_Edit->Value();
}

// Nothing happens when there is no scene or animation window, when the chooser is cancelled, or
// when the same colour is picked again. In those cases no change is applied.
void TFramePagesArea::BackgroundColorButtonClick(QToolButton* button) {
  if (CurrentScene() == nullptr || ActiveAnimationWindow() == nullptr) return;
  const std::optional<TColor> chosen = Ui().ChooseColor(ButtonColor(button));
  if (!chosen || *chosen == ButtonColor(button)) return;
  SetButtonColor(button, *chosen);
  // With "same colours" ticked, a new start colour is copied to the finish button as well. Both
  // ends are then applied by the single call that follows.
  if (button == Button_BackgroundStartColor && SameColorsCheckBox->isChecked())
    SetButtonColor(Button_BackgroundFinishColor, *chosen);
  Galleries().BackgroundParameterChanged();
}
