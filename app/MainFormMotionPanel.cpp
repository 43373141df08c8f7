// The motion panel's size, opacity and shadow controls: each start value has
// a finish twin, each opacity spin a track bar. These handlers only keep the
// twins in step and hand every change to the motion page, which writes the
// motion step (MotionPanelChanged).
#include "app/MainFormMotionPanel.h"
#include "app/MainFormU.h"
#include "app/MainFormShapes.h"
#include "app/MainFormLayout.h"

#include "controls/Bitmpbtn.h"
#include "controls/My_SpinEdit.h"
#include "controls/TrackBar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper bound, in percent, for all four size spins. Their lower bound is 1, so a size can never
// reach zero.
constexpr int kMaxSizePercent = 100000;
// Upper bound shared by the start and finish blur spins, whose range is 0 to 60.
constexpr int kMaxShadowBlur = 60;
// Offsets use the symmetric range -50000 to 50000 on both axes, for start and finish alike.
constexpr int kMaxShadowOffset = 50000;

// Sets the range before the value, then fixes the width at 64 pixels so all spins line up in their
// grids.
TSpinEdit* MakeSpin(QWidget* parent, const char* name, int minValue, int maxValue, int value) {
  auto* spin = new TSpinEdit(parent);
  spin->setObjectName(name);
  spin->SetMinValue(minValue);
  spin->SetMaxValue(maxValue);
  spin->SetValue(value);
  spin->setFixedWidth(64);
  return spin;
}

// Every bar runs from 0 to 100 and starts full, with its selection end matching its position.
// OpacityTrackBarChange keeps the selection end on the position after that.
TTrackBar* MakeBar(QWidget* parent, const char* name) {
  auto* bar = new TTrackBar(parent);
  bar->setObjectName(name);
  bar->SetMin(0);
  bar->SetMax(100);
  bar->SetPosition(100);
  bar->SetSelEnd(100);
  bar->setMinimumSize(120, 30);
  return bar;
}

// Returns a zero-margin row whose layout is a QHBoxLayout. Callers add to it through
// panel->layout() and rely on that.
QWidget* MakePanel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  return panel;
}

// A null name leaves the label unnamed; only labels that other code reaches by member get a name.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(text, parent);
  if (name != nullptr) label->setObjectName(name);
  return label;
}

// The group is given an empty QGridLayout here, which GridOf relies on when it casts the layout.
QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* caption) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  new QGridLayout(group);
  return group;
}

// Unchecked static_cast: valid only for widgets built by MakeGroup, whose layout is always a
// QGridLayout.
QGridLayout* GridOf(QWidget* widget) { return static_cast<QGridLayout*>(widget->layout()); }

}  // namespace

// Builds pages 0 and 1 of the size/opacity notebook, then the shadow page, and wires the handlers
// last. ConnectTwins dereferences every control member, so it must run after all of them exist.
void TMotionPanel::CreateMotionTwins() {
  // Page 0: the start and finish sizes, below the motion page's own controls.
  QWidget* motionPage = Layout().Notebook_Size_Opacity()->widget(0);
  // One row holding the start and finish size groups side by side.
  auto* sizePanel = MakePanel(motionPage, "Panel_Size");
  StartSuzeGroupBox = MakeGroup(sizePanel, "StartSuzeGroupBox", " Start Size ");
  StartSizeX = MakeSpin(StartSuzeGroupBox, "StartSizeX", 1, kMaxSizePercent, 100);
  StartSizeY = MakeSpin(StartSuzeGroupBox, "StartSizeY", 1, kMaxSizePercent, 100);
  GridOf(StartSuzeGroupBox)->addWidget(MakeLabel(StartSuzeGroupBox, nullptr, "Width:"), 0, 0);
  GridOf(StartSuzeGroupBox)->addWidget(StartSizeX, 0, 1);
  GridOf(StartSuzeGroupBox)->addWidget(MakeLabel(StartSuzeGroupBox, nullptr, "%"), 0, 2);
  GridOf(StartSuzeGroupBox)->addWidget(MakeLabel(StartSuzeGroupBox, nullptr, "Height:"), 1, 0);
  GridOf(StartSuzeGroupBox)->addWidget(StartSizeY, 1, 1);
  GridOf(StartSuzeGroupBox)->addWidget(MakeLabel(StartSuzeGroupBox, nullptr, "%"), 1, 2);
  FinishSizeGroupBox = MakeGroup(sizePanel, "FinishSizeGroupBox", " Finish Size ");
  FinishSizeX = MakeSpin(FinishSizeGroupBox, "FinishSizeX", 1, kMaxSizePercent, 100);
  FinishSizeY = MakeSpin(FinishSizeGroupBox, "FinishSizeY", 1, kMaxSizePercent, 100);
  // The finish labels are kept in a member so FinishEqualsStartButtonClick can grey them together
  // with the finish spins.
  FinishSizeLabels = {MakeLabel(FinishSizeGroupBox, "Label_FinishWidth", "Width:"),
                      MakeLabel(FinishSizeGroupBox, "Label_FinishWidthPercent", "%"),
                      MakeLabel(FinishSizeGroupBox, "Label_FinishHeight", "Height:"),
                      MakeLabel(FinishSizeGroupBox, "Label_FinishHeightPercent", "%")};
  // A checkable "=" button: while it is down, StartTwinChange copies each start size into its
  // finish twin.
  FinishEqualsStartButton = new QToolButton(FinishSizeGroupBox);
  FinishEqualsStartButton->setObjectName("FinishEqualsStartButton");
  FinishEqualsStartButton->setText("=");
  FinishEqualsStartButton->setCheckable(true);
  GridOf(FinishSizeGroupBox)->addWidget(FinishSizeLabels[0], 0, 0);
  GridOf(FinishSizeGroupBox)->addWidget(FinishSizeX, 0, 1);
  GridOf(FinishSizeGroupBox)->addWidget(FinishSizeLabels[1], 0, 2);
  GridOf(FinishSizeGroupBox)->addWidget(FinishSizeLabels[2], 1, 0);
  GridOf(FinishSizeGroupBox)->addWidget(FinishSizeY, 1, 1);
  GridOf(FinishSizeGroupBox)->addWidget(FinishSizeLabels[3], 1, 2);
  // The button spans both rows in column 3, beside the width and height spins.
  GridOf(FinishSizeGroupBox)->addWidget(FinishEqualsStartButton, 0, 3, 2, 1);
  sizePanel->layout()->addWidget(StartSuzeGroupBox);
  sizePanel->layout()->addWidget(FinishSizeGroupBox);
  motionPage->layout()->addWidget(sizePanel);

  // Page 1: opacity.
  QWidget* opacityPage = Layout().Notebook_Size_Opacity()->widget(1);
  // The start row is label, bar, spin. It stays a local, while the finish row is a member.
  auto* opacityRow = MakePanel(opacityPage, "Panel_StartOpacity");
  StartOpacityLabel = MakeLabel(opacityRow, "StartOpacityLabel", "Start:");
  StartOpacity_TrackBar = MakeBar(opacityRow, "StartOpacity_TrackBar");
  Start_Pacity_Edit = MakeSpin(opacityRow, "Start_Pacity_Edit", 0, 100, 100);
  for (QWidget* part : std::initializer_list<QWidget*>{StartOpacityLabel, StartOpacity_TrackBar, Start_Pacity_Edit})
    opacityRow->layout()->addWidget(part);
  Panel_FinishOpacity = MakePanel(opacityPage, "Panel_FinishOpacity");
  FinishOpacity_TrackBar = MakeBar(Panel_FinishOpacity, "FinishOpacity_TrackBar");
  Finish_Pacity_Edit = MakeSpin(Panel_FinishOpacity, "Finish_Pacity_Edit", 0, 100, 100);
  Panel_FinishOpacity->layout()->addWidget(MakeLabel(Panel_FinishOpacity, nullptr, "Finish:"));
  Panel_FinishOpacity->layout()->addWidget(FinishOpacity_TrackBar);
  Panel_FinishOpacity->layout()->addWidget(Finish_Pacity_Edit);
  opacityPage->layout()->addWidget(opacityRow);
  opacityPage->layout()->addWidget(Panel_FinishOpacity);

  // The shadow page is built before ConnectTwins, which wires its spins and buttons too.
  CreateShadowPage();
  ConnectTwins();
}

// Adds the shadow checkbox, then four groups. Each group has its start controls in row 0 and a
// finish panel beside or below them.
void TMotionPanel::CreateShadowPage() {
  // Page 2: the shadow.
  QWidget* shadowPage = Layout().Notebook_Size_Opacity()->widget(2);
  ShadowEnabledCheckBox = new QCheckBox("Shadow", shadowPage);
  ShadowEnabledCheckBox->setObjectName("ShadowEnabledCheckBox");
  shadowPage->layout()->addWidget(ShadowEnabledCheckBox);

  GroupBox_ShadowBlur = MakeGroup(shadowPage, "GroupBox_ShadowBlur", " Blur ");
  StartBlurLabel = MakeLabel(GroupBox_ShadowBlur, "StartBlurLabel", "Start:");
  // Blur starts at 3 for both start and finish.
  StartShadowBlurEdit = MakeSpin(GroupBox_ShadowBlur, "StartShadowBlurEdit", 0, kMaxShadowBlur, 3);
  Panel_FinishShadowBlur = MakePanel(GroupBox_ShadowBlur, "Panel_FinishShadowBlur");
  FinishShadowBlurEdit = MakeSpin(Panel_FinishShadowBlur, "FinishShadowBlurEdit", 0, kMaxShadowBlur, 3);
  Panel_FinishShadowBlur->layout()->addWidget(MakeLabel(Panel_FinishShadowBlur, nullptr, "Finish:"));
  Panel_FinishShadowBlur->layout()->addWidget(FinishShadowBlurEdit);
  GridOf(GroupBox_ShadowBlur)->addWidget(StartBlurLabel, 0, 0);
  GridOf(GroupBox_ShadowBlur)->addWidget(StartShadowBlurEdit, 0, 1);
  GridOf(GroupBox_ShadowBlur)->addWidget(Panel_FinishShadowBlur, 0, 2);

  GroupBox_ShadowOpacity = MakeGroup(shadowPage, "GroupBox_ShadowOpacity", " Opacity ");
  Label_StartShadowOpacity = MakeLabel(GroupBox_ShadowOpacity, "Label_StartShadowOpacity", "Start:");
  StartShadowOpacityTrackBar = MakeBar(GroupBox_ShadowOpacity, "StartShadowOpacityTrackBar");
  // Shadow opacity spins start at 50, while MakeBar leaves their bars at 100.
  StartShadowOpacityEdit = MakeSpin(GroupBox_ShadowOpacity, "StartShadowOpacityEdit", 0, 100, 50);
  Panel_FinishShadowOpacity = MakePanel(GroupBox_ShadowOpacity, "Panel_FinishShadowOpacity");
  FinishShadowOpacityTrackBar = MakeBar(Panel_FinishShadowOpacity, "FinishShadowOpacityTrackBar");
  FinishShadowOpacityEdit = MakeSpin(Panel_FinishShadowOpacity, "FinishShadowOpacityEdit", 0, 100, 50);
  Panel_FinishShadowOpacity->layout()->addWidget(MakeLabel(Panel_FinishShadowOpacity, nullptr, "Finish:"));
  Panel_FinishShadowOpacity->layout()->addWidget(FinishShadowOpacityTrackBar);
  Panel_FinishShadowOpacity->layout()->addWidget(FinishShadowOpacityEdit);
  GridOf(GroupBox_ShadowOpacity)->addWidget(Label_StartShadowOpacity, 0, 0);
  GridOf(GroupBox_ShadowOpacity)->addWidget(StartShadowOpacityTrackBar, 0, 1);
  GridOf(GroupBox_ShadowOpacity)->addWidget(StartShadowOpacityEdit, 0, 2);
  // The finish panel spans all three columns of row 1, under the start bar and spin.
  GridOf(GroupBox_ShadowOpacity)->addWidget(Panel_FinishShadowOpacity, 1, 0, 1, 3);

  GroupBox_ShadowOffset = MakeGroup(shadowPage, "GroupBox_ShadowOffset", " Offset ");
  Label_StartShadowOffset = MakeLabel(GroupBox_ShadowOffset, "Label_StartShadowOffset", "Start:");
  // Both offset axes start at 3, for start and finish alike.
  StartShadowOffsetXEdit =
      MakeSpin(GroupBox_ShadowOffset, "StartShadowOffsetXEdit", -kMaxShadowOffset, kMaxShadowOffset, 3);
  StartShadowOffsetYEdit =
      MakeSpin(GroupBox_ShadowOffset, "StartShadowOffsetYEdit", -kMaxShadowOffset, kMaxShadowOffset, 3);
  Panel_FinishShadowOffset = MakePanel(GroupBox_ShadowOffset, "Panel_FinishShadowOffset");
  FinishShadowOffsetXEdit =
      MakeSpin(Panel_FinishShadowOffset, "FinishShadowOffsetXEdit", -kMaxShadowOffset, kMaxShadowOffset, 3);
  FinishShadowOffsetYEdit =
      MakeSpin(Panel_FinishShadowOffset, "FinishShadowOffsetYEdit", -kMaxShadowOffset, kMaxShadowOffset, 3);
  Panel_FinishShadowOffset->layout()->addWidget(MakeLabel(Panel_FinishShadowOffset, nullptr, "Finish:"));
  Panel_FinishShadowOffset->layout()->addWidget(FinishShadowOffsetXEdit);
  Panel_FinishShadowOffset->layout()->addWidget(FinishShadowOffsetYEdit);
  GridOf(GroupBox_ShadowOffset)->addWidget(Label_StartShadowOffset, 0, 0);
  GridOf(GroupBox_ShadowOffset)->addWidget(StartShadowOffsetXEdit, 0, 1);
  GridOf(GroupBox_ShadowOffset)->addWidget(StartShadowOffsetYEdit, 0, 2);
  GridOf(GroupBox_ShadowOffset)->addWidget(Panel_FinishShadowOffset, 1, 0, 1, 3);

  GroupBox_ShadowColor = MakeGroup(shadowPage, "GroupBox_ShadowColor", " Color ");
  Label_StartShadowColor = MakeLabel(GroupBox_ShadowColor, "Label_StartShadowColor", "Start:");
  StartShadowColor_Button = new TBitmapButton(GroupBox_ShadowColor);
  StartShadowColor_Button->setObjectName("StartShadowColor_Button");
  StartShadowColor_Button->setFixedSize(40, 22);
  Panel_FinishShadowColor = MakePanel(GroupBox_ShadowColor, "Panel_FinishShadowColor");
  FinishShadowColor_Button = new TBitmapButton(Panel_FinishShadowColor);
  FinishShadowColor_Button->setObjectName("FinishShadowColor_Button");
  FinishShadowColor_Button->setFixedSize(40, 22);
  StartShadowColor_Button->SetButtonColor(clBlack);  // a new step's shadow colour
  FinishShadowColor_Button->SetButtonColor(clBlack);
  // When ticked, the finish colour follows the start colour and its button is disabled.
  ShadowSameColors_CheckBox = new QCheckBox("Same", Panel_FinishShadowColor);
  ShadowSameColors_CheckBox->setObjectName("ShadowSameColors_CheckBox");
  Panel_FinishShadowColor->layout()->addWidget(MakeLabel(Panel_FinishShadowColor, nullptr, "Finish:"));
  Panel_FinishShadowColor->layout()->addWidget(FinishShadowColor_Button);
  Panel_FinishShadowColor->layout()->addWidget(ShadowSameColors_CheckBox);
  GridOf(GroupBox_ShadowColor)->addWidget(Label_StartShadowColor, 0, 0);
  GridOf(GroupBox_ShadowColor)->addWidget(StartShadowColor_Button, 0, 1);
  GridOf(GroupBox_ShadowColor)->addWidget(Panel_FinishShadowColor, 0, 2);
  // The groups go below the shadow checkbox in this order.
  for (QWidget* group : {GroupBox_ShadowBlur, GroupBox_ShadowOpacity, GroupBox_ShadowOffset, GroupBox_ShadowColor})
    shadowPage->layout()->addWidget(group);
}

void TMotionPanel::ConnectTwins() {
  // The bar is captured so one handler serves all four bars and can find the spin that belongs to
  // each.
  for (TTrackBar* bar :
       {StartOpacity_TrackBar, FinishOpacity_TrackBar, StartShadowOpacityTrackBar, FinishShadowOpacityTrackBar})
    bar->OnChange = Entry([this, bar](QObject*) { OpacityTrackBarChange(bar); });
  // All four opacity spins go through OpacityEditChange. It syncs the bar, then routes starts to
  // StartTwinChange and finishes to FinishTwinChange.
  for (TSpinEdit* edit : {Start_Pacity_Edit, Finish_Pacity_Edit, StartShadowOpacityEdit, FinishShadowOpacityEdit})
    edit->OnChange = Entry([this, edit](QObject*) { OpacityEditChange(edit); });
  // The start opacity spins are not listed here; OpacityEditChange already sends them to
  // StartTwinChange.
  for (TSpinEdit* start : {StartShadowBlurEdit, StartShadowOffsetXEdit, StartShadowOffsetYEdit, StartSizeX, StartSizeY})
    start->OnChange = Entry([this, start](QObject*) { StartTwinChange(start); });
  // Finish spins have nothing to copy, so a change in one only reports.
  for (TSpinEdit* finish :
       {FinishShadowBlurEdit, FinishShadowOffsetXEdit, FinishShadowOffsetYEdit, FinishSizeX, FinishSizeY})
    finish->OnChange = Entry([this](QObject*) { FinishTwinChange(); });
  ConnectEntry(FinishEqualsStartButton, &QToolButton::clicked, [this] { FinishEqualsStartButtonClick(); });
  ConnectEntry(ShadowSameColors_CheckBox, &QCheckBox::clicked, [this] { ShadowSameColors_CheckBoxClick(); });
  ConnectEntry(ShadowEnabledCheckBox, &QCheckBox::clicked, [this] { ShadowEnabledCheckBoxClick(); });
  // After a colour is picked, the finish colour copies it when "Same" is ticked or the finish
  // controls are hidden. Then one change is reported for both.
  StartShadowColor_Button->OnClick = Entry([this](QObject*) {
    Shapes().PickButtonColor(StartShadowColor_Button, [this] {
      if (ShadowSameColors_CheckBox->isChecked() || MotionFinishHidden())
        FinishShadowColor_Button->SetButtonColor(StartShadowColor_Button->ButtonColor());
      FinishTwinChange();
    });
  });
  // A finish colour pick needs no copying and only reports.
  FinishShadowColor_Button->OnClick = Entry([this](QObject*) {
    Shapes().PickButtonColor(FinishShadowColor_Button, [this] { FinishTwinChange(); });
  });
}

// The finish size group's visibility stands for all finish controls. When it is hidden,
// StartTwinChange copies every start value into its twin.
bool TMotionPanel::MotionFinishHidden() const { return FinishSizeGroupBox->isHidden(); }

// Linear search over seven start/finish pairs. A finish spin, or any spin not listed, gives
// nullptr, which OpacityEditChange uses to tell start spins from finish spins. For example,
// FinishSizeX gives nullptr.
TSpinEdit* TMotionPanel::FinishTwinOf(const TSpinEdit* start) const {
  const std::pair<TSpinEdit*, TSpinEdit*> twins[] = {
      {Start_Pacity_Edit, Finish_Pacity_Edit},
      {StartShadowOpacityEdit, FinishShadowOpacityEdit},
      {StartShadowBlurEdit, FinishShadowBlurEdit},
      {StartShadowOffsetXEdit, FinishShadowOffsetXEdit},
      {StartShadowOffsetYEdit, FinishShadowOffsetYEdit},
      {StartSizeX, FinishSizeX},
      {StartSizeY, FinishSizeY},
  };
  for (const auto& [first, second] : twins)
    if (first == start) return second;
  return nullptr;
}

void TMotionPanel::OpacityTrackBarChange(TTrackBar* bar) {
  // Keeps the highlighted part of the bar running from 0 up to the thumb.
  bar->SetSelEnd(bar->Position());
  // Any bar other than the first three maps to the finish shadow opacity spin.
  TSpinEdit* edit = bar == StartOpacity_TrackBar        ? Start_Pacity_Edit
                    : bar == FinishOpacity_TrackBar     ? Finish_Pacity_Edit
                    : bar == StartShadowOpacityTrackBar ? StartShadowOpacityEdit
                                                        : FinishShadowOpacityEdit;
  // The equality check ends the round trip: once the spin holds the bar's value, OpacityEditChange
  // finds the bar already in place and does not move it back.
  if (edit->Value() != bar->Position()) edit->SetValue(bar->Position());
}

void TMotionPanel::OpacityEditChange(TSpinEdit* edit) {
  // The mirror of the bar-to-spin mapping; any other spin maps to the finish shadow opacity bar.
  TTrackBar* bar = edit == Start_Pacity_Edit        ? StartOpacity_TrackBar
                   : edit == Finish_Pacity_Edit     ? FinishOpacity_TrackBar
                   : edit == StartShadowOpacityEdit ? StartShadowOpacityTrackBar
                                                    : FinishShadowOpacityTrackBar;
  if (bar->Position() != edit->Value()) bar->SetPosition(edit->Value());
  // Start opacity spins have a twin and may copy into it; finish opacity spins only report.
  if (FinishTwinOf(edit) != nullptr) {
    StartTwinChange(edit);
  } else {
    FinishTwinChange();
  }
}

// Copies a start value into its finish twin when the finish controls are hidden or, for sizes,
// when "=" is down. For example, with the finish hidden, changing start blur from 3 to 5 sets the
// finish blur to 5 and returns. If nothing needs copying, it reports directly.
void TMotionPanel::StartTwinChange(TSpinEdit* start) {
  TSpinEdit* finish = FinishTwinOf(start);
  // Only the two size spins obey the "=" button; blur, offsets and opacity ignore it.
  const bool size = start == StartSizeX || start == StartSizeY;
  const bool copy = MotionFinishHidden() || (size && FinishEqualsStartButton->isChecked());
  if (finish != nullptr && copy && finish->Value() != start->Value()) {
    finish->SetValue(start->Value());  // the finish twin's handler reports the change
    return;
  }
  FinishTwinChange();
}

// The single point where changes are reported. It stays silent while FillingMotionPanel is set, so
// loading a step into the controls never writes it back, and when no MotionPanelChanged callback
// is set.
void TMotionPanel::FinishTwinChange() {
  if (!FillingMotionPanel && MotionPanelChanged) MotionPanelChanged();
}

// While the button is down, the finish size spins and labels are greyed. Pressing it outside a
// fill copies the start sizes into them; releasing it only re-enables them and changes no value.
void TMotionPanel::FinishEqualsStartButtonClick() {
  const bool down = FinishEqualsStartButton->isChecked();
  FinishSizeX->setEnabled(!down);
  FinishSizeY->setEnabled(!down);
  for (QLabel* label : FinishSizeLabels) label->setEnabled(!down);
  // During a fill the finish sizes keep the values being loaded, even if they differ from the
  // start.
  if (FillingMotionPanel || !down) return;
  // Each spin is set only if it differs, so an unchanged axis triggers no extra report.
  if (FinishSizeX->Value() != StartSizeX->Value()) FinishSizeX->SetValue(StartSizeX->Value());
  if (FinishSizeY->Value() != StartSizeY->Value()) FinishSizeY->SetValue(StartSizeY->Value());
}

// The finish colour button is usable only when "Same" is clear and the shadow is on. Ticking
// "Same" copies the start colour, and reports only when the colour actually changes.
void TMotionPanel::ShadowSameColors_CheckBoxClick() {
  const bool same = ShadowSameColors_CheckBox->isChecked();
  FinishShadowColor_Button->SetEnabled(!same && ShadowEnabledCheckBox->isChecked());
  if (FillingMotionPanel || !same) return;
  if (FinishShadowColor_Button->ButtonColor() == StartShadowColor_Button->ButtonColor()) return;
  FinishShadowColor_Button->SetButtonColor(StartShadowColor_Button->ButtonColor());
  FinishTwinChange();
}

// Enables or disables every widget inside the four shadow groups, then reports the change.
void TMotionPanel::ShadowEnabledCheckBoxClick() {
  const bool on = ShadowEnabledCheckBox->isChecked();
  for (QGroupBox* group : {GroupBox_ShadowBlur, GroupBox_ShadowOpacity, GroupBox_ShadowOffset, GroupBox_ShadowColor})
    for (QWidget* control : group->findChildren<QWidget*>()) control->setEnabled(on);
  // The loop above also enabled the finish colour button, so the "Same" rule is applied again
  // afterwards.
  FinishShadowColor_Button->SetEnabled(on && !ShadowSameColors_CheckBox->isChecked());
  FinishTwinChange();
}
