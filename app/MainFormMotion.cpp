// The motion and appearance pages of the main window.
#include "app/MainFormMotion.h"
#include "app/MainFormU.h"
#include "app/MainFormMotionPanel.h"
#include "app/MainFormActions.h"
#include "app/MainFormLayout.h"
#include "app/MainFormTree.h"

#include "app/AnimationWindowU.h"
#include "app/core/AppearanceCommands.h"
#include "app/core/PropertyPageRules.h"
#include "controls/Bitmpbtn.h"
#include "controls/My_SpinEdit.h"
#include "controls/TrackBar.h"
#include "controls/UTimelineSlider.h"
#include "imaging/utils.h"
#include "scene/Moving.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "scene/Undo.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

namespace {

// The text put in the first column of the one row whose motion step or appearance interval is
// current in the scene. kNoMarker goes in that column on every other row, so each row holds one of
// the two strings.
constexpr const char* kMarker = "->";
constexpr const char* kNoMarker = " ";

// Creates a line edit without a caption and owned by parent; the form row that holds it supplies
// the caption.
QLineEdit* MakeEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// The range is set here at creation. SetAppearanceStepMaxima later replaces the maximum of the
// step spins with the scene's step count.
TSpinEdit* MakeSpin(QWidget* parent, const char* name, std::int32_t min, std::int32_t max) {
  auto* spin = new TSpinEdit(parent);
  spin->setObjectName(name);
  spin->SetMinValue(min);
  spin->SetMaxValue(max);
  return spin;
}

// Builds a flat list with no root decoration and one column per header label. Widths apply in
// order to the first widths.size() columns; for the motion list, column 0 (the marker) gets 37 and
// "Finish speed" gets 75.
QTreeWidget* MakeList(QWidget* parent, const char* name, const QStringList& columns, const std::vector<int>& widths) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setRootIsDecorated(false);
  list->setColumnCount(static_cast<int>(columns.size()));
  list->setHeaderLabels(columns);
  for (std::size_t i = 0; i < widths.size(); ++i) list->setColumnWidth(static_cast<int>(i), widths[i]);
  return list;
}

// The motion values the page edits, compared so that an unchanged page records nothing.
auto EditedFields(const TMovingStepValues& v) {
  // std::tie builds a tuple of references, so == compares these fields one by one in this order. A
  // field left out of the tie never counts as a change, so an edit that touches only that field
  // would be dropped by ApplyMotionPage.
  return std::tie(v.Kind, v.X1, v.Y1, v.X2, v.Y2, v.StartX, v.StartY, v.SpeedStart, v.SpeedEnd, v.ZoomXStart,
                  v.ZoomXEnd, v.ZoomYStart, v.ZoomYEnd, v.Duration, v.Hide, v.OpacityStart, v.OpacityEnd, v.ShadowOn,
                  v.ShadowBlurStart, v.ShadowBlurEnd, v.ShadowOpacityStart, v.ShadowOpacityEnd, v.ShadowOffsetStartX,
                  v.ShadowOffsetStartY, v.ShadowOffsetEndX, v.ShadowOffsetEndY, v.ShadowColorStart,
                  v.ShadowColorEnd);
}

// Gives -1 when no item is current, otherwise the item's index among the top-level items (the
// lists are flat, so this is its row).
int CurrentRow(const QTreeWidget* list) {
  return list->currentItem() != nullptr ? list->indexOfTopLevelItem(list->currentItem()) : -1;
}

// An out-of-range row, -1 included, is ignored and the current item stays as it was. For example,
// SelectRow(list, count - 1) on an empty list does nothing.
void SelectRow(QTreeWidget* list, int row) {
  if (row >= 0 && row < list->topLevelItemCount()) list->setCurrentItem(list->topLevelItem(row));
}

}  // namespace

// The motion panel is owned through a unique_ptr and shares this area's editor context; its twins
// are created later by CreateMotionTwins.
TMotionArea::TMotionArea(TMainFormContext& editor)
    : TMainFormArea(editor), panel_(std::make_unique<TMotionPanel>(editor)) {}

// Defined in this file, where TMotionPanel's definition is included, because unique_ptr needs the
// complete type to delete it.
TMotionArea::~TMotionArea() = default;

// Order matters: CreateAppearancePage calls SetAppearanceStepMaxima, which sets the maximum of
// NumbOfFixedSteps, and that spin exists only after CreateMotionPage.
void TMotionArea::CreateMotionAndAppearancePages() {
  // The motion edit timer. MovingLineChanged restarts it on each change, and its tick writes the
  // page into the step.
  SetUpTimer(timerRedraw_, 200, [this] { TimerRedrawTimer(); });
  // The scene redraw timer. AppearanceSpinChange restarts it, and its tick recomputes the scene
  // once typing pauses.
  SetUpTimer(timerRedrawScene_, 300, [this] { TimerRedrawSceneTimer(); });
  CreateMotionPage();
  CreateAppearancePage();
}

void TMotionArea::CreateMotionTwins() { panel_->CreateMotionTwins(); }

// Resets the three guards that stop filled-in values from being written back. A guard left set
// would make every later edit on that page be ignored.
void TMotionArea::ClearEntryGuards() {
  fillingMotionPage_ = false;
  fillingAppearancePage_ = false;
  panel_->FillingMotionPanel = false;
}

// Records the sprite and row an edit is made on, so a later tick applies it there even if the
// selection has moved. With no sprite the id is nullopt, which equals no sprite's Id, so
// TimerRedrawTimer drops the edit.
void TMotionArea::BindMotionEditToCurrentRow() {
  TSprite* sprite = CurrentSprite();
  motionEditSpriteId_ = sprite != nullptr ? std::optional<std::int32_t>(sprite->Id) : std::nullopt;
  motionEditRow_ = CurrentRow(MovingList);
}

void TMotionArea::CreateMotionPage() {
  // ---- Motion page: the list and the kind above the sub-pages ----
  QWidget* motionPage = Layout().PropertyPage(ppMotion);
  auto* top = new QWidget(motionPage);
  auto* topLayout = new QVBoxLayout(top);
  MovingList = MakeList(top, "MovingList",
                        {" ", "Type of motion", "Start pos.", "Finish pos.", "Start speed", "Finish speed"},
                        {37, 90, 60, 65, 68, 75});
  topLayout->addWidget(MovingList);
  auto* kindButtons = new QHBoxLayout;
  // The kind buttons take the Motion_Linear and Motion_Fixed actions as their default actions.
  // Clicking them therefore runs the handlers registered in CreateAppearancePage, and their
  // checked state follows ShowMotionKind.
  Button_Motion_Linear = new QToolButton(top);
  Button_Motion_Linear->setObjectName("Button_Motion_Linear");
  Button_Motion_Linear->setDefaultAction(Commands().Motion_Linear);
  Button_Motion_Fixed = new QToolButton(top);
  Button_Motion_Fixed->setObjectName("Button_Motion_Fixed");
  Button_Motion_Fixed->setDefaultAction(Commands().Motion_Fixed);
  kindButtons->addWidget(Button_Motion_Linear);
  kindButtons->addWidget(Button_Motion_Fixed);
  topLayout->addLayout(kindButtons);

  NotebookTop = new QStackedWidget(top);
  NotebookTop->setObjectName("NotebookTop");
  auto* linearPage = new QWidget(NotebookTop);
  auto* linearForm = new QFormLayout(linearPage);
  FirstX = MakeEdit(linearPage, "FirstX");
  FirstY = MakeEdit(linearPage, "FirstY");
  LastX = MakeEdit(linearPage, "LastX");
  LastY = MakeEdit(linearPage, "LastY");
  linearForm->addRow("Start X:", FirstX);
  linearForm->addRow("Start Y:", FirstY);
  linearForm->addRow("Finish X:", LastX);
  linearForm->addRow("Finish Y:", LastY);
  auto* fixedPage = new QWidget(NotebookTop);
  auto* fixedForm = new QFormLayout(fixedPage);
  FixPosX = MakeEdit(fixedPage, "FixPosX");
  FixPosY = MakeEdit(fixedPage, "FixPosY");
  StayFixForever = new QCheckBox("Forever", fixedPage);
  StayFixForever->setObjectName("StayFixForever");
  Label_Only = new QLabel("Only", fixedPage);
  Label_Only->setObjectName("Label_Only");
  // Shows how many steps a hold lasts, while the step stores one less: 10 shown is stored as
  // Duration 9 (see ApplyMotionPage).
  NumbOfFixedSteps = MakeSpin(fixedPage, "NumbOfFixedSteps", 1, kMaxSceneSteps);
  Label_Frames = new QLabel("steps", fixedPage);
  Label_Frames->setObjectName("Label_Frames");
  fixedForm->addRow("X:", FixPosX);
  fixedForm->addRow("Y:", FixPosY);
  fixedForm->addRow(StayFixForever);
  auto* onlyRow = new QHBoxLayout;
  onlyRow->addWidget(Label_Only);
  onlyRow->addWidget(NumbOfFixedSteps);
  onlyRow->addWidget(Label_Frames);
  fixedForm->addRow(onlyRow);
  NotebookTop->addWidget(linearPage);
  NotebookTop->addWidget(fixedPage);
  topLayout->addWidget(NotebookTop);

  GroupBox_Speed = new QGroupBox(" Speed ", top);
  GroupBox_Speed->setObjectName("GroupBox_Speed");
  auto* speedForm = new QFormLayout(GroupBox_Speed);
  StartSpeedEdit = MakeEdit(GroupBox_Speed, "StartSpeedEdit");
  FinishSpeedEdit = MakeEdit(GroupBox_Speed, "FinishSpeedEdit");
  speedForm->addRow("Start:", StartSpeedEdit);
  speedForm->addRow("Finish:", FinishSpeedEdit);
  topLayout->addWidget(GroupBox_Speed);
  static_cast<QVBoxLayout*>(motionPage->layout())->insertWidget(0, top);

  // ---- Sub-page 0: hiding, below the size twins the motion panel places ----
  QWidget* sizePage = Layout().Notebook_Size_Opacity()->widget(0);
  // Appended to the layout of sub-page 0 of the size and opacity notebook, so that page must
  // already have a layout.
  CheckBoxHiddenFixPos = new QCheckBox("Hidden", sizePage);
  CheckBoxHiddenFixPos->setObjectName("CheckBoxHiddenFixPos");
  sizePage->layout()->addWidget(CheckBoxHiddenFixPos);

  // Every typed change goes through MovingLineChanged, which only restarts the edit timer. A burst
  // of keystrokes is therefore applied once, on the tick.
  for (QLineEdit* edit : {FirstX, FirstY, LastX, LastY, FixPosX, FixPosY, StartSpeedEdit, FinishSpeedEdit})
    ConnectEntry(edit, &QLineEdit::textChanged, [this] { MovingLineChanged(); });
  ConnectEntry(NumbOfFixedSteps, &QLineEdit::textChanged, [this] { MovingLineChanged(); });
  // The size, opacity and shadow twins write the step back through here.
  panel_->MotionPanelChanged = [this] { MovingLineChanged(); };
  // QCheckBox::clicked is emitted for user clicks but not for setChecked, so filling the page by
  // code does not reach MovingLineChanged through this box.
  ConnectEntry(CheckBoxHiddenFixPos, &QCheckBox::clicked, [this] { MovingLineChanged(); });
  ConnectEntry(StayFixForever, &QCheckBox::clicked, [this] { StayFixForeverClick(); });
  // itemClicked comes only from the mouse; code that selects a row with SelectRow calls
  // MovingListClick itself.
  ConnectEntry(MovingList, &QTreeWidget::itemClicked, [this] { MovingListClick(); });
}

void TMotionArea::CreateAppearancePage() {
  QWidget* appearancePage = Layout().PropertyPage(ppAppearance);
  auto* appearance = new QWidget(appearancePage);
  auto* appearanceLayout = new QVBoxLayout(appearance);
  // One row per appearance interval of the current sprite: the marker, then the interval's start
  // step and end step.
  AppearanceList = MakeList(appearance, "AppearanceList", {" ", "Start step", "End step"}, {37, 80, 80});
  appearanceLayout->addWidget(AppearanceList);
  auto* stepsForm = new QFormLayout;
  StartSpin = MakeSpin(appearance, "StartSpin", 1, kMaxSceneSteps);
  FinishSpin = MakeSpin(appearance, "FinishSpin", 1, kMaxSceneSteps);
  // The tracks start at 1, like the spins; SetAppearanceStepMaxima gives all of them the same
  // maximum.
  StartTrack = new TTrackBar(appearance);
  StartTrack->setObjectName("StartTrack");
  StartTrack->SetMin(1);
  FinishTrack = new TTrackBar(appearance);
  FinishTrack->setObjectName("FinishTrack");
  FinishTrack->SetMin(1);
  StartStepMaxLabel = new QLabel(appearance);
  StartStepMaxLabel->setObjectName("StartStepMaxLabel");
  FinishStepMaxLabel = new QLabel(appearance);
  FinishStepMaxLabel->setObjectName("FinishStepMaxLabel");
  stepsForm->addRow("Start step:", StartSpin);
  stepsForm->addRow(StartTrack, StartStepMaxLabel);
  stepsForm->addRow("End step:", FinishSpin);
  stepsForm->addRow(FinishTrack, FinishStepMaxLabel);
  appearanceLayout->addLayout(stepsForm);
  RadioBeginMoving = new QGroupBox(" While hidden ", appearance);
  RadioBeginMoving->setObjectName("RadioBeginMoving");
  auto* radioLayout = new QVBoxLayout(RadioBeginMoving);
  RadioBeginMovingContinue = new QRadioButton("Continue moving", RadioBeginMoving);
  RadioBeginMovingStop = new QRadioButton("Stop moving", RadioBeginMoving);
  radioLayout->addWidget(RadioBeginMovingContinue);
  radioLayout->addWidget(RadioBeginMovingStop);
  appearanceLayout->addWidget(RadioBeginMoving);
  auto* appearanceBox = static_cast<QVBoxLayout*>(appearancePage->layout());
  // Inserted before the last item of the page's layout, which keeps the stretch that closes the
  // page below this content.
  appearanceBox->insertWidget(appearanceBox->count() - 1, appearance);
  // 1000 stays the upper bound for every step control until a call with the scene's step count
  // replaces it.
  SetAppearanceStepMaxima(1000);

  ConnectEntry(AppearanceList, &QTreeWidget::itemClicked, [this] { ShowSelectedAppearance(); });
  ConnectEntry(StartSpin, &QLineEdit::textChanged, [this] { StartSpinChange(); });
  ConnectEntry(FinishSpin, &QLineEdit::textChanged, [this] { FinishSpinChange(); });
  // The track and its spin drive each other: the track sets the spin, the spin's textChanged sets
  // the track. StartTrackChange and FinishTrackChange end this loop by writing only a differing
  // value.
  StartTrack->OnChange = Entry([this](QObject*) { StartTrackChange(); });
  FinishTrack->OnChange = Entry([this](QObject*) { FinishTrackChange(); });
  ConnectEntry(RadioBeginMovingContinue, &QRadioButton::clicked, [this] { RadioBeginMovingClick(); });
  ConnectEntry(RadioBeginMovingStop, &QRadioButton::clicked, [this] { RadioBeginMovingClick(); });

  // The motion commands are registered here, with the appearance ones, so that both pages exist
  // before any handler can run.
  Commands().SetCommandHandler(Commands().Motion_Linear, [this] { Motion_LinearExecute(); });
  Commands().SetCommandHandler(Commands().Motion_Fixed, [this] { Motion_FixedExecute(); });
  Commands().SetCommandHandler(Commands().Motion_AddLinear, [this] { Motion_AddLinearExecute(); });
  Commands().SetCommandHandler(Commands().Motion_AddFixed, [this] { Motion_AddFixedExecute(); });
  Commands().SetCommandHandler(Commands().Motion_Delete, [this] { Motion_DeleteExecute(); });
  Commands().SetCommandHandler(Commands().Motion_Up, [this] { Motion_UpExecute(); });
  Commands().SetCommandHandler(Commands().Motion_Down, [this] { Motion_DownExecute(); });
  Commands().SetCommandHandler(Commands().Appearance_Add, [this] { Appearance_AddExecute(); });
  Commands().SetCommandHandler(Commands().Appearance_Delete, [this] { Appearance_DeleteExecute(); });
}

// Finds the current sprite by address among the current scene's sprites and returns its position,
// used as the tree node index. The result is -1 with no sprite or scene, or when the sprite is not
// in that scene.
int TMotionArea::SpriteIndex() {
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr || CurrentScene() == nullptr) return -1;
  for (int i = 0; i < CurrentScene()->SpriteCount(); ++i)
    if (&CurrentScene()->Sprite(i) == sprite) return i;
  return -1;
}

// ---- The motion list ------------------------------------------------------------------------------

void TMotionArea::ShowMotionRow(TMovingStep& step, int row) {
  // topLevelItem returns null for a row that has no item, so such a row is skipped.
  QTreeWidgetItem* item = MovingList->topLevelItem(row);
  if (item == nullptr) return;
  // Gets the texts for the five data columns; the second argument is true when the step's path has
  // PositionUnits equal to 1.
  const std::array<std::string, 5> texts = MotionRowTexts(step, step.Path()->PositionUnits == 1);
  // A marker that is already set is kept, so marks made by MarkCurrentMotionStep survive a refill.
  // Only a new, blank row gets kNoMarker.
  if (item->text(0).isEmpty()) item->setText(0, kNoMarker);
  for (int i = 0; i < 5; ++i) item->setText(i + 1, QString::fromStdString(texts[static_cast<std::size_t>(i)]));
  RefreshCommandStates();
}

// Reuses existing items, adds missing ones and deletes the surplus from the end, leaving exactly
// one row per step. With 5 rows and 3 steps, rows 0 to 2 are rewritten, then row 4 and row 3 are
// deleted. With no sprite, the list is left as it is.
void TMotionArea::FillMotionList() {
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr) return;
  TMoving& path = sprite->Motion();
  for (int i = 0; i < path.StepCount(); ++i) {
    if (i >= MovingList->topLevelItemCount()) new QTreeWidgetItem(MovingList);
    ShowMotionRow(path.Step(i), i);
  }
  while (MovingList->topLevelItemCount() > path.StepCount())
    delete MovingList->takeTopLevelItem(MovingList->topLevelItemCount() - 1);
}

void TMotionArea::MovingListClick() {
  // An edit still waiting for its tick belongs to the row it was made on.
  FlushMotionEdit();
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr || MovingList->topLevelItemCount() == 0 || sprite->Motion().StepCount() == 0) return;
  TMoving& path = sprite->Motion();
  // With no current row, the remembered row is selected again; if it is out of range, row 0 is
  // used.
  if (CurrentRow(MovingList) < 0) {
    if (selectedMotionRow_ < 0 || selectedMotionRow_ >= MovingList->topLevelItemCount()) selectedMotionRow_ = 0;
    SelectRow(MovingList, selectedMotionRow_);
  }
  const int row = CurrentRow(MovingList);
  // A list that has more rows than the path has steps stops here, and no control is filled.
  if (row < 0 || row >= path.StepCount()) return;
  const TMovingStep& step = path.Step(row);
  // Both guards are set, so the textChanged and SetValue signals caused below do not restart the
  // edit timer or write back.
  fillingMotionPage_ = true;
  panel_->FillingMotionPanel = true;
  selectedMotionKind_ = step.Kind;
  if (step.Kind == mskHold) {
    FixPosX->setText(QString::fromStdString(MotionFieldText(step.StartX)));
    FixPosY->setText(QString::fromStdString(MotionFieldText(step.StartY)));
    // A Duration of -1 means the hold lasts forever. The spin then shows a default of 10;
    // otherwise it shows Duration + 1, so Duration 4 appears as 5.
    StayFixForever->setChecked(step.Duration == -1);
    NumbOfFixedSteps->SetValue(step.Duration == -1 ? 10 : step.Duration + 1);
    // Called under the guard, so it only enables the controls and sets the single size mode,
    // without calling MovingLineChanged.
    StayFixForeverClick();
  } else {
    FirstX->setText(QString::fromStdString(MotionFieldText(step.StartX)));
    FirstY->setText(QString::fromStdString(MotionFieldText(step.StartY)));
    LastX->setText(QString::fromStdString(MotionFieldText(step.X2)));
    LastY->setText(QString::fromStdString(MotionFieldText(step.Y2)));
    // A non-hold step always shows both its start and finish controls.
    SetSingleSizeMode(false);
  }
  StartSpeedEdit->setText(QString::fromStdString(MotionFieldText(step.SpeedStart)));
  FinishSpeedEdit->setText(QString::fromStdString(MotionFieldText(step.SpeedEnd)));
  // Zoom factors appear as rounded percentages: 1.5 is shown as 150, 0.333 as 33.
  panel_->StartSizeX->SetValue(static_cast<std::int32_t>(std::lround(step.ZoomXStart * 100)));
  panel_->StartSizeY->SetValue(static_cast<std::int32_t>(std::lround(step.ZoomYStart * 100)));
  panel_->FinishSizeX->SetValue(static_cast<std::int32_t>(std::lround(step.ZoomXEnd * 100)));
  panel_->FinishSizeY->SetValue(static_cast<std::int32_t>(std::lround(step.ZoomYEnd * 100)));
  // The box is checked only when both zoom pairs match, and its click handler is then run to bring
  // the finish controls in line.
  panel_->FinishEqualsStartButton->setChecked(step.ZoomXStart == step.ZoomXEnd && step.ZoomYStart == step.ZoomYEnd);
  panel_->FinishEqualsStartButtonClick();
  CheckBoxHiddenFixPos->setChecked(step.Hide != 0);
  panel_->Start_Pacity_Edit->SetValue(step.OpacityStart);
  panel_->Finish_Pacity_Edit->SetValue(step.OpacityEnd);
  ShowMotionShadow(step);
  ShowMotionKind();
  // Remembered before GoToMotionStep, so RefreshMotionPage can restore this row later.
  selectedMotionRow_ = row;
  // Moves the scene to a frame where this step is current, so the canvas shows the step being
  // edited.
  GoToMotionStep(row);
  panel_->FillingMotionPanel = false;
  fillingMotionPage_ = false;
}

void TMotionArea::ShowMotionKind() {
  // Only a hold step counts as fixed. Line, bounce, random and effect steps all show the linear
  // sub-page and the speed box.
  const bool fixed = selectedMotionKind_ == mskHold;
  NotebookTop->setCurrentIndex(fixed ? 1 : 0);
  GroupBox_Speed->setVisible(!fixed);
  Commands().Motion_Linear->setChecked(!fixed);
  Commands().Motion_Fixed->setChecked(fixed);
}

void TMotionArea::ShowMotionShadow(const TMovingStep& step) {
  // Every shadow control is set from the step. The same-colours box is checked only when the start
  // and end colours are equal.
  panel_->ShadowEnabledCheckBox->setChecked(step.ShadowOn != 0);
  panel_->StartShadowBlurEdit->SetValue(step.ShadowBlurStart);
  panel_->FinishShadowBlurEdit->SetValue(step.ShadowBlurEnd);
  panel_->StartShadowOpacityEdit->SetValue(step.ShadowOpacityStart);
  panel_->FinishShadowOpacityEdit->SetValue(step.ShadowOpacityEnd);
  panel_->StartShadowOffsetXEdit->SetValue(step.ShadowOffsetStartX);
  panel_->StartShadowOffsetYEdit->SetValue(step.ShadowOffsetStartY);
  panel_->FinishShadowOffsetXEdit->SetValue(step.ShadowOffsetEndX);
  panel_->FinishShadowOffsetYEdit->SetValue(step.ShadowOffsetEndY);
  panel_->StartShadowColor_Button->SetButtonColor(step.ShadowColorStart);
  panel_->FinishShadowColor_Button->SetButtonColor(step.ShadowColorEnd);
  panel_->ShadowSameColors_CheckBox->setChecked(step.ShadowColorStart == step.ShadowColorEnd);
  // Enables the shadow's controls as the box says (the panel is being filled: nothing is written).
  panel_->ShadowEnabledCheckBoxClick();
}

// The visibility of the finish controls is the state here: ApplyMotionPage reads
// FinishSizeGroupBox->isHidden() to decide whether end values copy the start values. isHidden
// reflects an explicit hide even while the page itself is not shown.
void TMotionArea::SetSingleSizeMode(bool single) {
  panel_->StartSuzeGroupBox->setTitle(single ? " Size " : " Start Size ");
  for (QWidget* finish : std::initializer_list<QWidget*>{
           panel_->FinishSizeGroupBox, panel_->StartOpacityLabel, panel_->Panel_FinishOpacity,
           panel_->Panel_FinishShadowBlur, panel_->StartBlurLabel, panel_->Panel_FinishShadowOpacity,
           panel_->Label_StartShadowOpacity, panel_->Panel_FinishShadowOffset, panel_->Label_StartShadowOffset,
           panel_->Panel_FinishShadowColor, panel_->Label_StartShadowColor})
    finish->setVisible(!single);
}

void TMotionArea::StayFixForeverClick() {
  // A hold that lasts forever has no step count and one set of values, so the count controls are
  // disabled and the finish controls are hidden.
  const bool staysForever = StayFixForever->isChecked();
  Label_Frames->setEnabled(!staysForever);
  Label_Only->setEnabled(!staysForever);
  NumbOfFixedSteps->setEnabled(!staysForever);
  SetSingleSizeMode(staysForever);
  // A user click restarts the edit timer; while the page is being filled, only the controls
  // change.
  if (!fillingMotionPage_) MovingLineChanged();
}

void TMotionArea::MovingLineChanged() {
  // Stopping and starting the timer again resets its countdown. A change made while the page is
  // being filled is ignored.
  if (fillingMotionPage_) return;
  // Bound on every change, so the sprite and row of the latest edit are the ones the tick uses.
  BindMotionEditToCurrentRow();
  timerRedraw_.SetEnabled(false);
  timerRedraw_.SetEnabled(true);
}

void TMotionArea::FlushMotionEdit() {
  // Runs the pending tick at once, so an edit is applied before the selection or the list changes
  // under it. With no pending edit, nothing happens.
  if (timerRedraw_.Enabled()) TimerRedrawTimer();
}

void TMotionArea::TimerRedrawTimer() {
  // Stopped first, so the tick runs only once, also when it is called directly by FlushMotionEdit
  // or a command.
  timerRedraw_.SetEnabled(false);
  // The edit belongs to the sprite and row it was made on.
  TSprite* sprite = CurrentSprite();
  // Drops the edit when the current sprite changed after the edit, or when no edit is bound
  // (nullopt never equals an Id).
  if (sprite == nullptr || motionEditSpriteId_ != sprite->Id) return;
  // Reset so that one binding is applied only once.
  motionEditSpriteId_.reset();
  TMoving& path = sprite->Motion();
  // A tick that comes while the page is being filled clears the guard and applies nothing.
  if (fillingMotionPage_) {
    fillingMotionPage_ = false;
    return;
  }
  if (path.StepCount() == 0) {
    // An edit of an empty motion page makes the sprite's first step.
    const int index = path.AddStep();
    {
      // Undo recording stays paused until the closing brace. The rebuild of the tree and the
      // recompute request come after the pause ends.
      const TUndoRecordingPause pause;
      FillMotionList();
      SelectRow(MovingList, index);
      ApplyMotionPage(path, index, *sprite);
      ShowMotionRow(path.Step(index), index);
    }
    Tree().RebuildAnimationTree();
    RequestSceneRecompute();
  } else if (MovingList->topLevelItemCount() > 0) {
    // Tells MarkCurrentMotionStep to stop moving the selection to the scene's current step, so the
    // row the user is editing stays selected.
    steppedByHand_ = true;
    int row = motionEditRow_;
    // A stale row, for example after a step was deleted elsewhere, falls back to row 0.
    if (row < 0 || row >= path.StepCount() || row >= MovingList->topLevelItemCount()) row = 0;
    ApplyMotionPage(path, row, *sprite);
    ShowMotionRow(path.Step(row), row);
    RequestSceneRecompute();
  }
  // Puts back the controls' visibility for the kind just applied: a hold goes through the forever
  // rule under the guard, any other kind shows both its start and finish controls.
  if (selectedMotionKind_ == mskHold) {
    fillingMotionPage_ = true;
    StayFixForeverClick();
    fillingMotionPage_ = false;
  } else {
    SetSingleSizeMode(false);
  }
}

void TMotionArea::ApplyMotionPage(TMoving& motionPath, int index, TSprite& sprite) {
  // An out-of-range index leaves the path unchanged.
  if (index < 0 || index >= motionPath.StepCount()) return;
  // Bounce, random and effect steps are edited elsewhere: the page changes nothing in them.
  if (selectedMotionKind_ != mskLine && selectedMotionKind_ != mskHold) return;
  // Starts from the stored values, so fields the page does not show, such as a line step's
  // Duration, keep what they were.
  const TMovingStepValues before = motionPath.Step(index).Values();
  TMovingStepValues values = before;
  values.Kind = selectedMotionKind_;
  const auto number = [](const QLineEdit* edit) { return ShortStrToFloat(edit->text().toStdString()); };
  if (selectedMotionKind_ == mskLine) {
    values.StartX = number(FirstX);
    values.StartY = number(FirstY);
    values.X2 = number(LastX);
    values.Y2 = number(LastY);
    // A line's first point is its start. For a hold, all three points are the start: FixPos 100,
    // 50 gives X1 = X2 = StartX = 100 and Y1 = Y2 = StartY = 50.
    values.X1 = values.StartX;
    values.Y1 = values.StartY;
  } else {
    values.StartX = number(FixPosX);
    values.StartY = number(FixPosY);
    values.X1 = values.X2 = values.StartX;
    values.Y1 = values.Y2 = values.StartY;
    // Forever is stored as -1, and otherwise one less than the steps shown: 10 shown becomes
    // Duration 9.
    values.Duration = StayFixForever->isChecked() ? -1 : NumbOfFixedSteps->Value() - 1;
  }
  // Percentages become factors again: 150 becomes 1.5.
  values.ZoomXStart = panel_->StartSizeX->Value() / 100.0;
  values.ZoomYStart = panel_->StartSizeY->Value() / 100.0;
  // Single when the finish size box is hidden (a hold that lasts forever). Every end value then
  // copies its start value, so opacity 80 at the start gives 80 at the end.
  const bool single = panel_->FinishSizeGroupBox->isHidden();
  values.ZoomXEnd = single ? values.ZoomXStart : panel_->FinishSizeX->Value() / 100.0;
  values.ZoomYEnd = single ? values.ZoomYStart : panel_->FinishSizeY->Value() / 100.0;
  values.SpeedStart = number(StartSpeedEdit);
  values.SpeedEnd = number(FinishSpeedEdit);
  values.Hide = CheckBoxHiddenFixPos->isChecked() ? 1 : 0;
  values.OpacityStart = panel_->Start_Pacity_Edit->Value();
  values.OpacityEnd = single ? values.OpacityStart : panel_->Finish_Pacity_Edit->Value();
  // The shadow, with the same single-value rule.
  values.ShadowOn = panel_->ShadowEnabledCheckBox->isChecked() ? 1 : 0;
  values.ShadowBlurStart = panel_->StartShadowBlurEdit->Value();
  values.ShadowOpacityStart = panel_->StartShadowOpacityEdit->Value();
  values.ShadowOffsetStartX = panel_->StartShadowOffsetXEdit->Value();
  values.ShadowOffsetStartY = panel_->StartShadowOffsetYEdit->Value();
  values.ShadowColorStart = panel_->StartShadowColor_Button->ButtonColor();
  values.ShadowBlurEnd = single ? values.ShadowBlurStart : panel_->FinishShadowBlurEdit->Value();
  values.ShadowOpacityEnd = single ? values.ShadowOpacityStart : panel_->FinishShadowOpacityEdit->Value();
  values.ShadowOffsetEndX = single ? values.ShadowOffsetStartX : panel_->FinishShadowOffsetXEdit->Value();
  values.ShadowOffsetEndY = single ? values.ShadowOffsetStartY : panel_->FinishShadowOffsetYEdit->Value();
  values.ShadowColorEnd = single ? values.ShadowColorStart : panel_->FinishShadowColor_Button->ButtonColor();
  // Compare as the step stores them (with the stored precision).
  TMovingStep probe(&motionPath);
  probe.SetValues(values);
  if (EditedFields(probe.Values()) == EditedFields(before)) return;
  // Only a real difference reaches ChangeStep, so an unchanged page leaves the path untouched.
  motionPath.ChangeStep(index, values, &sprite);
}

// ---- Motion commands --------------------------------------------------------------------------------

void TMotionArea::Motion_LinearExecute() {
  // Unlike Motion_FixedExecute, this first selects the sprite's tree node 3. The kind is shown
  // under the guard, then the edit is bound and applied at once, without waiting for the timer.
  Tree().SelectTreeNode(SpriteIndex(), 3);
  selectedMotionKind_ = mskLine;
  fillingMotionPage_ = true;
  ShowMotionKind();
  fillingMotionPage_ = false;
  BindMotionEditToCurrentRow();
  TimerRedrawTimer();
}

// Switches the current row to a hold step at once: the controls are shown under the guard, then
// the timer's tick is run directly.
void TMotionArea::Motion_FixedExecute() {
  selectedMotionKind_ = mskHold;
  fillingMotionPage_ = true;
  ShowMotionKind();
  fillingMotionPage_ = false;
  BindMotionEditToCurrentRow();
  TimerRedrawTimer();
}

// asKind is Motion_LinearExecute or Motion_FixedExecute. A pending edit is flushed first, so it
// goes to the row it was made on before a new row exists.
void TMotionArea::AddMotion(void (TMotionArea::*asKind)()) {
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr) return;
  FlushMotionEdit();
  Tree().SelectTreeNode(SpriteIndex(), 3);
  // Read again, because selecting the tree node can change the current sprite.
  sprite = CurrentSprite();
  if (sprite == nullptr) return;
  const int index = sprite->Motion().AddStep();
  {
    const TUndoRecordingPause pause;
    FillMotionList();
    SelectRow(MovingList, index);
    (this->*asKind)();
  }
  // Only a sprite's first step changes the tree, so the tree is rebuilt only then.
  if (sprite->Motion().StepCount() == 1) Tree().RebuildAnimationTree();
  // Selects the last row and fills the page from it, making the new step the one shown.
  SelectRow(MovingList, MovingList->topLevelItemCount() - 1);
  MovingListClick();
}

void TMotionArea::Motion_AddLinearExecute() { AddMotion(&TMotionArea::Motion_LinearExecute); }

void TMotionArea::Motion_AddFixedExecute() { AddMotion(&TMotionArea::Motion_FixedExecute); }

void TMotionArea::Motion_DeleteExecute() {
  TSprite* sprite = CurrentSprite();
  const int row = CurrentRow(MovingList);
  if (sprite == nullptr || row < 0 || ActiveAnimationWindow() == nullptr) return;
  // The edit timer is stopped, so a pending edit is dropped instead of being written to whichever
  // step moves into this row.
  timerRedraw_.SetEnabled(false);
  sprite->Motion().DeleteStep(row);
  delete MovingList->takeTopLevelItem(row);
  RefreshCommandStates();
  if (MovingList->topLevelItemCount() == 0) {
    Tree().RebuildAnimationTree();
    RequestSceneRecompute();
    return;
  }
  // Selects the same row, or the new last row: deleting row 2 of 3 selects row 1, because min(2,
  // 1) is 1.
  SelectRow(MovingList, std::min(row, MovingList->topLevelItemCount() - 1));
  fillingMotionPage_ = true;
  MovingListClick();
  fillingMotionPage_ = false;
}

// by is +1 or -1. Moving row 0 up gives a target of -1, and moving the last row down goes past the
// step count; either returns without a change.
void TMotionArea::MoveMotionRow(int by, const char* caption) {
  TSprite* sprite = CurrentSprite();
  const int row = CurrentRow(MovingList);
  if (sprite == nullptr || row < 0) return;
  TMoving& path = sprite->Motion();
  const int to = row + by;
  if (to < 0 || to >= path.StepCount() || to >= MovingList->topLevelItemCount()) return;
  FlushMotionEdit();
  fillingMotionPage_ = true;
  // Saves the whole path into the undo record before the move, so undo restores the old order.
  RecordUndo(urkSpriteEdit, caption, false, 0, path.Id, uokPath, [&path](TStream& stream) { path.SaveToStream(stream); });
  path.MoveStep(row, to);
  FillMotionList();
  SelectRow(MovingList, to);
  MovingListClick();
  fillingMotionPage_ = false;
}

void TMotionArea::Motion_DownExecute() { MoveMotionRow(1, "Motion Move Down"); }

void TMotionArea::Motion_UpExecute() { MoveMotionRow(-1, "Motion Move Up"); }

// Undo recording is paused for the whole call. The marked row is the path's current step in the
// scene.
void TMotionArea::MarkCurrentMotionStep() {
  const TUndoRecordingPause pause;
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr || MovingList->topLevelItemCount() == 0) return;
  const int current = sprite->Motion().StepCount() > 0 ? sprite->Motion().CurrentStepIndex() : -1;
  if (current >= 0 && current < MovingList->topLevelItemCount()) {
    QTreeWidgetItem* item = MovingList->topLevelItem(current);
    // An already marked row returns at once, so repeated calls during playback do no work.
    if (item->text(0) == kMarker) return;
    for (int i = 0; i < MovingList->topLevelItemCount(); ++i) MovingList->topLevelItem(i)->setText(0, kNoMarker);
    item->setText(0, kMarker);
    // Until the user edits a step, the selection and the page follow the step the scene is on.
    if (!steppedByHand_) {
      SelectRow(MovingList, current);
      MovingListClick();
    }
    return;
  }
  // With no current step in range, the single marked row loses its mark.
  for (int i = 0; i < MovingList->topLevelItemCount(); ++i)
    if (MovingList->topLevelItem(i)->text(0) == kMarker) {
      MovingList->topLevelItem(i)->setText(0, kNoMarker);
      break;
    }
}

void TMotionArea::GoToMotionStep(int step) {
  TSprite* sprite = CurrentSprite();
  if (ActiveAnimationWindow() == nullptr || CurrentScene() == nullptr || sprite == nullptr || PlayButtonDown())
    return;
  TAnimatedScene& scene = *CurrentScene();
  TMoving& path = sprite->Motion();
  if (path.StepCount() == 0 || scene.StepCount <= 8) return;
  const std::int32_t limit = SeekStepLimit(scene.StepCount);
  if (sprite->IntervalCount() == 0) {
    // A sprite without an appearance interval starts from frame 4. Otherwise it starts one step
    // before its first interval, clamped to 1..limit+1: a StartStep of 0 gives -1, which is raised
    // to 1.
    scene.GotoFrame(4);
  } else {
    const std::int64_t start = static_cast<std::int64_t>(sprite->Interval(0).StartStep) - 1;
    scene.GotoFrame(static_cast<std::int32_t>(std::clamp<std::int64_t>(start, 1, limit + 1)));
  }
  // a is the step the walk starts from, used to notice when the walk comes back round. Below step
  // 2 the scene is advanced once and 1 is used instead.
  std::int32_t a = scene.CurrentStep - 1;
  if (scene.CurrentStep < 2) {
    scene.AdvanceNoDraw();
    a = 1;
  }
  // Walks at most once round the scene.
  for (std::int32_t walked = 0; walked <= limit; ++walked) {
    // Stops at the first frame where the wanted step is current and the sprite is visible, or when
    // the walk returns to a. The loop runs at most limit + 1 times.
    if (path.CurrentStepIndex() == step && sprite->Hidden == 0) break;
    scene.AdvanceNoDraw();
    if (scene.CurrentStep == a) break;
  }
  // When the walk stopped somewhere other than a, the scene is set to CurrentStep + 1. A recompute
  // is requested unless the edit timer is running, because its tick requests one when it applies
  // an edit.
  if (scene.CurrentStep != a) {
    scene.GotoFrame(scene.CurrentStep + 1);
    if (!timerRedraw_.Enabled()) RequestSceneRecompute();
  }
}

bool TMotionArea::FinishEqualsStart() const {
  // False until the motion panel's twins have been created.
  return panel_->FinishEqualsStartButton != nullptr && panel_->FinishEqualsStartButton->isChecked();
}

// Refills the list and restores the remembered row without flushing a pending edit. The guard
// keeps the filling from being taken as an edit.
void TMotionArea::RefreshMotionPage() {
  FillMotionList();
  SelectRow(MovingList, selectedMotionRow_);
  fillingMotionPage_ = true;
  MovingListClick();
  fillingMotionPage_ = false;
}

void TMotionArea::LoadMotionPage() {
  // A pending edit is applied, if it belongs to the current sprite, before the list is refilled
  // for a new selection.
  FlushMotionEdit();
  FillMotionList();
  MovingListClick();
}

// ---- The appearance page ------------------------------------------------------------------------------

void TMotionArea::LoadAppearancePage() {
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr) return;
  // The radio pair is set under the guard, so RadioBeginMovingClick writes nothing back to the
  // sprite.
  fillingAppearancePage_ = true;
  RadioBeginMovingContinue->setChecked(sprite->ContinueMoving() != 0);
  RadioBeginMovingStop->setChecked(sprite->ContinueMoving() == 0);
  fillingAppearancePage_ = false;
  FillAppearanceList();
  ShowSelectedAppearance();
}

void TMotionArea::ShowAppearanceRow(TStartAndFinish& interval, int row) {
  // Shows the interval's stored start and end steps. A row without an item is skipped, and a
  // marker already in place is kept.
  QTreeWidgetItem* item = AppearanceList->topLevelItem(row);
  if (item == nullptr) return;
  if (item->text(0).isEmpty()) item->setText(0, kNoMarker);
  item->setText(1, QString::number(interval.StartStep));
  item->setText(2, QString::number(interval.EndStep));
  RefreshCommandStates();
}

// Keeps exactly one row per interval: existing rows are reused, missing ones are added and surplus
// rows are deleted from the end.
void TMotionArea::FillAppearanceList() {
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr) return;
  for (int i = 0; i < sprite->IntervalCount(); ++i) {
    if (i >= AppearanceList->topLevelItemCount()) new QTreeWidgetItem(AppearanceList);
    ShowAppearanceRow(sprite->Interval(i), i);
  }
  while (AppearanceList->topLevelItemCount() > sprite->IntervalCount())
    delete AppearanceList->takeTopLevelItem(AppearanceList->topLevelItemCount() - 1);
}

void TMotionArea::ShowSelectedAppearance() {
  TSprite* sprite = CurrentSprite();
  // The time line slider is given the current sprite first, also when it is null.
  Layout().StepsTrackBar()->SetTimeLineCollection(sprite);
  if (sprite == nullptr || AppearanceList->topLevelItemCount() == 0) return;
  int row = CurrentRow(AppearanceList);
  // A missing or stale selection falls back to the first interval.
  if (row < 0 || row >= sprite->IntervalCount()) {
    row = 0;
    SelectRow(AppearanceList, row);
  }
  // The spins' textChanged still moves the tracks, but under the guard no interval is changed and
  // the scene redraw timer is not restarted.
  fillingAppearancePage_ = true;
  StartSpin->SetValue(sprite->Interval(row).StartStep);
  FinishSpin->SetValue(sprite->Interval(row).EndStep);
  fillingAppearancePage_ = false;
}

void TMotionArea::Appearance_AddExecute() {
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr || CurrentScene() == nullptr) return;
  AddAppearanceFromCurrentStep(*sprite, *CurrentScene());
  FillAppearanceList();
  // Selects the list's last row and shows it in the spins.
  SelectRow(AppearanceList, sprite->IntervalCount() - 1);
  ShowSelectedAppearance();
  if (sprite->IntervalCount() == 1) {
    // Read before the rebuild, because it is needed to select node 4 of the same sprite again
    // afterwards.
    const int index = SpriteIndex();
    Tree().RebuildAnimationTree();
    Tree().SelectTreeNode(index, 4);
  }
  RequestSceneRecompute();
}

void TMotionArea::Appearance_DeleteExecute() {
  TSprite* sprite = CurrentSprite();
  const int row = CurrentRow(AppearanceList);
  if (sprite == nullptr || row < 0 || row >= sprite->IntervalCount() || ActiveAnimationWindow() == nullptr) return;
  // The sprite, the list row, the slider and the document window's selection are all updated here;
  // no scene recompute is requested.
  sprite->DeleteAppearance(row);
  delete AppearanceList->takeTopLevelItem(row);
  RefreshCommandStates();
  Layout().StepsTrackBar()->SetTimeLineCollection(sprite);
  Layout().StepsTrackBar()->Repaint();
  ActiveAnimationWindow()->UpdateSelection();
}

void TMotionArea::StartSpinChange() { AppearanceSpinChange(*StartSpin, *StartTrack, true); }

void TMotionArea::FinishSpinChange() { AppearanceSpinChange(*FinishSpin, *FinishTrack, false); }

// The track follows its spin; the interval takes the value and the scene is
// redrawn after a pause in typing (not while the page is being filled).
void TMotionArea::AppearanceSpinChange(TSpinEdit& spin, TTrackBar& track, bool start) {
  if (CurrentSprite() == nullptr) return;
  // The track follows the spin at once; the interval and the row take the value in
  // ApplyAppearanceInterval.
  track.SetPosition(spin.Value());
  ApplyAppearanceInterval(start);
  Layout().StepsTrackBar()->Repaint();
  if (!fillingAppearancePage_) {
    // Restarting the timer delays the scene redraw until 300 after the last change.
    timerRedrawScene_.SetEnabled(false);
    timerRedrawScene_.SetEnabled(true);
  }
}

void TMotionArea::StartTrackChange() {
  // Writes only a value that differs, which ends the spin-to-track-to-spin loop after one round.
  if (StartSpin->Value() != StartTrack->Position()) StartSpin->SetValue(StartTrack->Position());
}

void TMotionArea::FinishTrackChange() {
  if (FinishSpin->Value() != FinishTrack->Position()) FinishSpin->SetValue(FinishTrack->Position());
}

void TMotionArea::ApplyAppearanceInterval(bool start) {
  TSprite* sprite = CurrentSprite();
  const int row = CurrentRow(AppearanceList);
  // Nothing changes while the page is being filled, or when no valid row is selected.
  if (sprite == nullptr || fillingAppearancePage_ || row < 0 || row >= sprite->IntervalCount()) return;
  TStartAndFinish& interval = sprite->Interval(row);
  if (start) {
    interval.SetStart(StartSpin->Value());
  } else {
    interval.SetEnd(FinishSpin->Value());
  }
  // The row shows the interval's values as stored after SetStart or SetEnd, not the spin's text.
  ShowAppearanceRow(interval, row);
}

void TMotionArea::RadioBeginMovingClick() {
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr || fillingAppearancePage_) return;
  // Stored as 1 for continue moving and 0 for stop moving. Nothing is written while the page is
  // being filled.
  sprite->SetContinueMoving(RadioBeginMovingContinue->isChecked() ? 1 : 0);
}

void TMotionArea::MarkCurrentAppearance() {
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr || CurrentScene() == nullptr || AppearanceList->topLevelItemCount() == 0) return;
  const std::int32_t step = CurrentScene()->CurrentStep;
  for (int i = 0; i < sprite->IntervalCount() && i < AppearanceList->topLevelItemCount(); ++i) {
    const TStartAndFinish& interval = sprite->Interval(i);
    // Both ends count: step 12 lies in an interval from 10 to 20, and so do steps 10 and 20. When
    // intervals overlap, the first one in the list is marked.
    if (interval.StartStep <= step && step <= interval.EndStep) {
      QTreeWidgetItem* item = AppearanceList->topLevelItem(i);
      if (item->text(0) == kMarker) return;
      for (int j = 0; j < AppearanceList->topLevelItemCount(); ++j)
        AppearanceList->topLevelItem(j)->setText(0, kNoMarker);
      item->setText(0, kMarker);
      return;
    }
  }
  for (int i = 0; i < AppearanceList->topLevelItemCount(); ++i)
    if (AppearanceList->topLevelItem(i)->text(0) == kMarker) {
      AppearanceList->topLevelItem(i)->setText(0, kNoMarker);
      break;
    }
}

void TMotionArea::SetAppearanceStepMaxima(int steps) {
  // Does nothing before the appearance page exists. It also sets the fixed hold's step count,
  // whose spin is on the motion page.
  if (StartSpin == nullptr) return;
  NumbOfFixedSteps->SetMaxValue(steps);
  StartTrack->SetMax(steps);
  FinishTrack->SetMax(steps);
  StartSpin->SetMaxValue(steps);
  FinishSpin->SetMaxValue(steps);
  StartStepMaxLabel->setText(QString::number(steps));
  FinishStepMaxLabel->setText(QString::number(steps));
}

void TMotionArea::RememberSelectedMotionRow() {
  QTreeWidgetItem* row = MovingList != nullptr ? MovingList->currentItem() : nullptr;
  // Falls back to row 0 when the list does not exist or no row is current.
  selectedMotionRow_ = row != nullptr ? std::max(0, MovingList->indexOfTopLevelItem(row)) : 0;
}

bool TMotionArea::ShowAppearanceOfBar(int index) {
  TSprite* sprite = CurrentSprite();
  // Returns false and changes nothing when the index is out of range for the sprite's intervals or
  // for the list's rows. The bar index is used as the interval's row.
  if (sprite == nullptr || index < 0 || index >= sprite->IntervalCount() || AppearanceList == nullptr ||
      index >= AppearanceList->topLevelItemCount())
    return false;
  AppearanceList->setCurrentItem(AppearanceList->topLevelItem(index));
  ShowSelectedAppearance();
  return true;
}

void TMotionArea::TimerRedrawSceneTimer() {
  // Stopped first, so each restart of the timer leads to one recompute.
  timerRedrawScene_.SetEnabled(false);
  Editor().WMRecomputeScene();
}

// ---- What the document windows ask of this area, through the main window -----------------------------

bool TMainForm::MotionTimerRunning() const { return motion_->MotionTimerRunning(); }

// False while the motion panel's twins have not been created.
bool TMainForm::FinishEqualsStart() const { return motion_->FinishEqualsStart(); }

// Only flushes a pending edit, which applies it if it belongs to the current sprite. The page
// itself is not refilled here.
void TMainForm::PrepareMotionPageReload() { Motion().FlushMotionEdit(); }

// Refills the motion page from the current sprite and restores the remembered row.
void TMainForm::RefreshMotionPage() { Motion().RefreshMotionPage(); }
