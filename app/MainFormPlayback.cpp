// Playback, stepping, the time line and the scene page of the main window.
#include "app/MainFormPlayback.h"
#include "app/MainFormU.h"
#include "app/MainFormPages.h"
#include "app/MainFormMotion.h"
#include "app/MainFormActions.h"
#include "app/MainForm3DText.h"
#include "app/MainFormGalleries.h"
#include "app/MainFormLayout.h"

#include "app/AnimationWindowU.h"
#include "app/core/PropertyPageRules.h"
#include "controls/MyCntrlDigitalDisplay.h"
#include "controls/My_SpinEdit.h"
#include "controls/UTimelineSlider.h"
#include "dialogs/SetBackgroundU.h"
#include "dialogs/USetStepFrm.h"
#include "imaging/utils.h"
#include "platform/ModalForms.h"
#include "scene/Frame.h"
#include "scene/Moving.h"
#include "scene/SceneGlobals.h"
#include "scene/Sprite.h"
#include "scene/Undo.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a spin edit limited to min..max. Qt's parent ownership deletes it with the parent, and
// the object name lets it be found by name.
TSpinEdit* MakeSpin(QWidget* parent, const char* name, std::int32_t min, std::int32_t max) {
  auto* spin = new TSpinEdit(parent);
  spin->setObjectName(name);
  spin->SetMinValue(min);
  spin->SetMaxValue(max);
  return spin;
}

}  // namespace

TPlaybackArea::TPlaybackArea(TMainFormContext& editor) : TMainFormArea(editor) {}

TPlaybackArea::~TPlaybackArea() = default;

void TPlaybackArea::CreatePlaybackAndScenePage() {
  // Both timers debounce edits. The 500 ms one waits for the time line to stop moving before
  // seeking, and the 200 ms one waits for typing in the size boxes to pause before resizing.
  SetUpTimer(setStepTimer_, 500, [this] { SetStepTimerTimer(); });
  SetUpTimer(timerSceneSize_, 200, [this] { TimerSceneSizeTimer(); });
  auto* content = new QWidget(Layout().PropertyPage(ppScene));
  content->setObjectName("ScenePageContent");
  auto* form = new QFormLayout(content);
  WidthPixels = MakeSpin(content, "WidthPixels", 1, 65000);
  HeightPixels = MakeSpin(content, "HeightPixels", 1, 65000);
  // At most kMaxSceneSteps steps, the same upper bound the seeks below clamp against (plus one).
  SpinEditNumberOfFrames = MakeSpin(content, "SpinEditNumberOfFrames", 1, kMaxSceneSteps);
  StepsPerSecSpin = MakeSpin(content, "StepsPerSecSpin", 1, 30);
  StepsPerSecSpin->SetValue(20);
  LoopingComboBox = new QComboBox(content);
  LoopingComboBox->setObjectName("LoopingComboBox");
  LoopingComboBox->setEditable(true);
  // The box is editable, so counts other than these can be typed. LoopingComboBoxChange parses the
  // text with LoopCountFromText and ignores text it cannot parse.
  LoopingComboBox->addItems({"Forever", "0", "1", "2", "3", "4", "5", "10"});
  GifCommentMemo = new QPlainTextEdit(content);
  GifCommentMemo->setObjectName("GifCommentMemo");
  form->addRow("Width:", WidthPixels);
  form->addRow("Height:", HeightPixels);
  form->addRow("Number of steps:", SpinEditNumberOfFrames);
  form->addRow("Steps per second:", StepsPerSecSpin);
  form->addRow("Loops:", LoopingComboBox);
  form->addRow("Comment:", GifCommentMemo);
  Layout().AddToPropertyPage(ppScene, content);

  // Every scene-page handler is skipped while fillingScenePage_ is set, so values written from the
  // scene by LoadScenePage or the Show* methods record no undo entry and start no resize.
  const auto onEdit = [this](TSpinEdit* spin, void (TPlaybackArea::*handler)()) {
    ConnectEntry(spin, &QLineEdit::textChanged, [this, handler] {
      if (!fillingScenePage_) (this->*handler)();
    });
  };
  onEdit(WidthPixels, &TPlaybackArea::SceneSizeChange);
  onEdit(HeightPixels, &TPlaybackArea::SceneSizeChange);
  onEdit(SpinEditNumberOfFrames, &TPlaybackArea::NumbOfStepsSpinChange);
  onEdit(StepsPerSecSpin, &TPlaybackArea::StepsPerSecSpinChange);
  ConnectEntry(LoopingComboBox, &QComboBox::currentTextChanged, [this] {
    if (!fillingScenePage_) LoopingComboBoxChange();
  });
  ConnectEntry(GifCommentMemo, &QPlainTextEdit::textChanged, [this] {
    if (!fillingScenePage_) GifCommentMemoChange();
  });

  // The time line.
  Layout().StepsTrackBar()->OnChange = Entry([this](QObject*) { StepsTrackBarChange(); });
  // OnChange fires while the thumb moves; OnChanged fires when it settles. The mouse and list
  // events below track one bar drag from press to release for a single undo entry.
  Layout().StepsTrackBar()->OnChanged = Entry([this](QObject*) { StepsTrackBarChanged(); });
  Layout().StepsTrackBar()->OnMouseDown = Entry([this](QObject*, TMouseButton, TShiftState, int, int) { StepsTrackBarMouseDown(); });
  Layout().StepsTrackBar()->OnMouseUp = Entry([this](QObject*, TMouseButton, TShiftState, int, int) { StepsTrackBarMouseUp(); });
  Layout().StepsTrackBar()->OnTimelineListChanged = Entry([this](QObject*, int index) { StepsTrackBarTimelineListChanged(index); });
  // Clicking either the current-step or the steps-per-second display opens the same step dialog as
  // View_Set_Step.
  Layout().CurrentStep()->OnClick = Entry([this](QObject*) { View_Set_StepExecute(); });
  Layout().StepPerSecond()->OnClick = Entry([this](QObject*) { View_Set_StepExecute(); });

  Commands().SetCommandHandler(Commands().Movie_Play, [this] { Movie_Play_Execute(); });
  Commands().SetCommandHandler(Commands().Movie_Play_Command, [this] { Movie_Play_CommandExecute(); });
  Commands().SetCommandHandler(Commands().Movie_Stop, [this] { Movie_StopExecute(); });
  // Stop stays disabled until Movie_Play_Execute starts playback, and is disabled again when it
  // stops.
  Commands().EnableCommand(Commands().Movie_Stop, false);
  Commands().SetCommandHandler(Commands().Movie_NextFrame, [this] { Movie_NextFrameExecute(); });
  Commands().SetCommandHandler(Commands().Movie_BackOneStep, [this] { Movie_BackOneStepExecute(); });
  Commands().SetCommandHandler(Commands().Movie_FirstStep, [this] { Movie_FirstStepExecute(); });
  Commands().SetCommandHandler(Commands().Movie_LastStep, [this] { Movie_LastStepExecute(); });
  Commands().SetCommandHandler(Commands().View_Set_Step, [this] { View_Set_StepExecute(); });
  Commands().SetCommandHandler(Commands().View_Custom, [this] { View_CustomExecute(); });
  Commands().SetCommandHandler(Commands().Veiw_400x40, [this] { N400x40pixels1Click(); });
  Commands().SetCommandHandler(Commands().View_400x50, [this] { N400x50pixels2Click(); });
  Commands().SetCommandHandler(Commands().View_468x60, [this] { N486x60pixels1Click(); });
}

// ---- Play and stop ------------------------------------------------------------------------------

void TPlaybackArea::ApplyPlaybackResampling(bool playing) {
  if (CurrentScene() == nullptr) return;
  // Two user settings choose the stretching quality: PlayAntiAliasResample applies while playing,
  // AntiAliasResample while stopped.
  const bool resample = playing ? UserSettings().PlayAntiAliasResample : UserSettings().AntiAliasResample;
  CurrentScene()->ResampledStretching = resample ? 1 : 0;
}

void TPlaybackArea::Movie_Play_Execute() {
  if (CurrentScene() == nullptr) return;
  TAnimatedScene& scene = *CurrentScene();
  // The play button's down state decides the action: pressed starts playback, released stops it.
  // The command handlers below set that state first and then call here.
  if (PlayButtonDown()) {
    // The resource warning only informs; playback still starts after it.
    if (QueryFreeResources(0) < 10)
      Ui().MessageBox(Handle(),
                      "Out of system resources. Please close one or more unused applications or run the program "
                      "under Windows NT.",
                      "Error", MB_ICONERROR);
    RequestSceneRecompute();
    ApplyPlaybackResampling(true);
    scene.Play();
    Commands().EnableCommand(Commands().Movie_Stop, true);
    if (ActiveAnimationWindow() != nullptr) ActiveAnimationWindow()->UpdateSelection();
  } else {
    scene.Stop();
    ApplyPlaybackResampling(false);
    RequestSceneRecompute();
    Commands().EnableCommand(Commands().Movie_Stop, false);
  }
  // The steps-per-second display is visible only while playing.
  Layout().StepPerSecond()->SetVisible(PlayButtonDown());
}

void TPlaybackArea::Movie_Play_CommandExecute() {
  SetPlayButtonDown(true);
  // Play and Stop are enabled as opposites, so only one of them is available at a time.
  Commands().EnableCommand(Commands().Movie_Play_Command, false);
  Movie_Play_Execute();
}

void TPlaybackArea::Movie_StopExecute() {
  SetPlayButtonDown(false);
  Commands().EnableCommand(Commands().Movie_Play_Command, true);
  Movie_Play_Execute();
}

// ---- Stepping -------------------------------------------------------------------------------------

namespace {

void PrepareEverySprite(TAnimatedScene& scene) {
  // Each sprite's motion prepares its steps for its own sprite before the scene advances; both the
  // next-step and first-step commands need this before NextFrame.
  for (int i = 0; i < scene.SpriteCount(); ++i) scene.Sprite(i).Motion().PrepareSteps(&scene.Sprite(i));
}

}  // namespace

void TPlaybackArea::Movie_NextFrameExecute() {
  // Does nothing while the next button is held down.
  if (CurrentScene() == nullptr || Commands().NextBtn->isDown()) return;
  CurrentScene()->BackgroundDrawn = 0;
  PrepareEverySprite(*CurrentScene());
  CurrentScene()->NextFrame();
  // Marks the step as taken by hand rather than by playback.
  Motion().SetSteppedByHand(true);
  RequestSceneRecompute();
}

void TPlaybackArea::Movie_BackOneStepExecute() {
  if (CurrentScene() == nullptr) return;
  const TBusyCursor busy;
  // Seeks one step before the current one, then advances. For example, with CurrentStep at 5 it
  // goes to 4 and then calls NextFrame.
  CurrentScene()->GotoFrame(CurrentScene()->CurrentStep - 1);
  CurrentScene()->NextFrame();
  RequestSceneRecompute();
}

void TPlaybackArea::Movie_FirstStepExecute() {
  if (CurrentScene() == nullptr) return;
  {
    // The busy cursor is scoped to this block so it is gone before the selection update below.
    const TBusyCursor busy;
    // It goes to step 1, prepares and draws one step, then returns to step 1, so the scene ends
    // positioned at the first step with its sprites prepared.
    CurrentScene()->GotoFrame(1);
    CurrentScene()->BackgroundDrawn = 0;
    PrepareEverySprite(*CurrentScene());
    CurrentScene()->NextFrame();
    CurrentScene()->GotoFrame(1);
  }
  if (ActiveAnimationWindow() != nullptr) ActiveAnimationWindow()->UpdateSelection();
}

void TPlaybackArea::Movie_LastStepExecute() {
  if (CurrentScene() == nullptr) return;
  const TBusyCursor busy;
  // LastStepSeekTarget maps the step count to the step to seek.
  CurrentScene()->GotoFrame(LastStepSeekTarget(CurrentScene()->StepCount));
  RequestSceneRecompute();
}

// ---- The time line ----------------------------------------------------------------------------------

void TPlaybackArea::StepsTrackBarChange() {
  // Turning the timer off and on restarts its 500 ms wait, so a continuous drag seeks only once it
  // pauses. The caption, however, follows every move.
  setStepTimer_.SetEnabled(false);
  setStepTimer_.SetEnabled(true);
  Layout().CurrentStep()->SetCaption(SliderStepText(Layout().StepsTrackBar()->Position()));
}

void TPlaybackArea::SetStepTimerTimer() {
  setStepTimer_.SetEnabled(false);
  // One-shot. The timer turns itself off, and nothing happens if the scene already shows the
  // thumb's step.
  if (CurrentScene() == nullptr || CurrentScene()->CurrentStep == Layout().StepsTrackBar()->Position()) return;
  const TBusyCursor busy;
  // The thumb position is clamped to 1..kMaxSceneSteps+1 before seeking. Movie_NextFrameExecute
  // then prepares the sprites and advances from there.
  CurrentScene()->GotoFrame(std::clamp(Layout().StepsTrackBar()->Position(), 1, kMaxSceneSteps + 1));
  Movie_NextFrameExecute();
}

// The appearance snapshot taken at a press on the time line: recorded only
// when a bar really changed during the drag.
struct TPlaybackArea::TAppearanceDrag {
  // Compared at the list change so the snapshot is only recorded for the sprite that was current
  // at the press.
  std::int32_t SpriteId = 0;
  // The sprite's appearances as they were at the press, in undo-snapshot form.
  TMemoryStream Snapshot;
  // The drag itself records nothing: each step of it would be an entry.
  std::optional<TUndoRecordingPause> Pause;
};

// Defined here, where TAppearanceDrag is complete, so the owning unique_ptr can be declared with
// an incomplete type.
void TPlaybackArea::TAppearanceDragDeleter::operator()(TAppearanceDrag* drag) const { delete drag; }

void TPlaybackArea::StepsTrackBarMouseDown() {
  // Dropping a previous drag also ends its recording pause.
  appearanceDrag_.reset();
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr || ActiveAnimationWindow() == nullptr) return;
  std::unique_ptr<TAppearanceDrag, TAppearanceDragDeleter> drag(new TAppearanceDrag);
  {
    // Written as the undo log writes its snapshots.
    const TUndoModeScope mode(1);
    // SaveVersion is switched to the newest format only for this snapshot. The destructor of
    // restore puts it back even if SaveAppearances throws.
    const std::int32_t saveVersion = SaveVersion;
    SaveVersion = kNewestFormatVersion;
    struct TRestoreVersion {
      std::int32_t version;
      ~TRestoreVersion() { SaveVersion = version; }
    } restore{saveVersion};
    sprite->SaveAppearances(drag->Snapshot);
  }
  drag->SpriteId = sprite->Id;
  // The pause starts only after the snapshot is written, and lasts until the list change, the
  // settle, or the end of the drag.
  drag->Pause.emplace();
  appearanceDrag_ = std::move(drag);
}

// The release reports a changed bar (StepsTrackBarTimelineListChanged) before it reports itself.
void TPlaybackArea::StepsTrackBarMouseUp() { appearanceDrag_.reset(); }

void TPlaybackArea::StepsTrackBarChanged() {
  // A settled thumb ends the pause but keeps the snapshot, so a bar change reported after it can
  // still be recorded.
  if (appearanceDrag_ != nullptr) appearanceDrag_->Pause.reset();
}

void TPlaybackArea::StepsTrackBarTimelineListChanged(int index) {
  TSprite* sprite = CurrentSprite();
  if (appearanceDrag_ != nullptr) {
    // Moving the drag out means a drag records at most one entry, and the drag and its snapshot
    // live until this block ends.
    const std::unique_ptr<TAppearanceDrag, TAppearanceDragDeleter> drag = std::move(appearanceDrag_);
    // Recording resumes before AddRecord, so the entry is not swallowed by the drag's own pause.
    drag->Pause.reset();
    if (sprite != nullptr && sprite->Id == drag->SpriteId && ActiveAnimationWindow() != nullptr) {
      // The state before the drag, kept from the press.
      TMemoryStream& snapshot = drag->Snapshot;
      // The entry's data is the press-time snapshot bytes, copied through the captured reference
      // while the drag is still alive.
      ActiveAnimationWindow()->Undo()->AddRecord(
          urkSpriteEdit, "Change Appearance", false, 0, drag->SpriteId, uokIntervals,
          [&snapshot](TStream& stream) { stream.WriteBuffer(snapshot.Memory(), snapshot.Size()); });
    }
  }
  // ShowAppearanceOfBar reports whether anything changed that needs the scene recomputed.
  if (Motion().ShowAppearanceOfBar(index)) RequestSceneRecompute();
}

// ---- The step dialog --------------------------------------------------------------------------------

void TPlaybackArea::View_Set_StepExecute() {
  if (CurrentScene() == nullptr) return;
  // The dialog opens at CurrentStep−1 but never below 1; for example, CurrentStep 1 or 2 both show
  // 1.
  TSetStepFrm form(CurrentScene()->StepCount, std::max(CurrentScene()->CurrentStep - 1, 1), &Window());
  if (ShowModal(form) != mrOk) return;
  const TBusyCursor busy;
  // 64-bit arithmetic keeps the +2 from overflowing. For example, choosing 5 seeks GotoFrame(7),
  // and any result is clamped to 1..kMaxSceneSteps+1.
  const std::int64_t target = static_cast<std::int64_t>(form.StepSpinEdit->Value()) + 2;
  CurrentScene()->GotoFrame(static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 1, kMaxSceneSteps + 1)));
  RequestSceneRecompute();
}

void TPlaybackArea::View_CustomExecute() {
  if (CurrentScene() == nullptr || ActiveAnimationWindow() == nullptr) return;
  TSetBackgroundFrm form(CurrentScene()->Width, CurrentScene()->Height, &Window());
  if (ShowModal(form) != mrOk) return;
  // ApplyCanvasSize checks that the size can be saved and shows its own message when it refuses.
  Galleries().ApplyCanvasSize(form.WidthPixels->Value(), form.HeightPixels->Value());
}

// ---- The scene page -----------------------------------------------------------------------------------

void TPlaybackArea::LoadScenePage() {
  if (CurrentScene() == nullptr) return;
  const TAnimatedScene& scene = *CurrentScene();
  // Set for the whole fill, so the setters' change signals reach no handler.
  fillingScenePage_ = true;
  WidthPixels->SetValue(scene.Width);
  HeightPixels->SetValue(scene.Height);
  SpinEditNumberOfFrames->SetValue(scene.StepCount);
  // The scene stores a timer interval; StepsPerSecondOf turns it back into the count the spin
  // shows.
  StepsPerSecSpin->SetValue(StepsPerSecondOf(CurrentScene()->Timer().Interval()));
  LoopingComboBox->setCurrentText(QString::fromStdString(LoopCountText(scene.LoopCount)));
  QStringList lines;
  for (const std::string& line : CurrentScene()->ReservedSettings.GifComment()) lines << QString::fromStdString(line);
  // An empty comment list gives empty text.
  GifCommentMemo->setPlainText(lines.join('\n'));
  fillingScenePage_ = false;
}

namespace {

// Each caller makes this call before changing the scene, so the entry's settings are the ones
// before the change.
void RecordSceneSettings(TAnimationWindow& window, TAnimatedScene& scene, const char* caption) {
  window.Undo()->AddRecord(urkSceneSettings, caption, false, 0, 0, uokSceneSettings,
                           [&scene](TStream& stream) { scene.SaveSettings(stream); });
}

}  // namespace

void TPlaybackArea::NumbOfStepsSpinChange() {
  if (CurrentScene() == nullptr || ActiveAnimationWindow() == nullptr) return;
  const std::int32_t steps = SpinEditNumberOfFrames->Value();
  // An unchanged count adds no undo entry, but the appearance step maxima are still updated below.
  if (steps != CurrentScene()->StepCount) {
    RecordSceneSettings(*ActiveAnimationWindow(), *CurrentScene(), "Change Number of Steps");
    CurrentScene()->StepCount = steps;
    RefreshCommandStates();
  }
  Motion().SetAppearanceStepMaxima(CurrentScene()->StepCount);
}

void TPlaybackArea::StepsPerSecSpinChange() {
  if (CurrentScene() == nullptr || ActiveAnimationWindow() == nullptr) return;
  // StepIntervalOf turns steps per second into a timer interval. An equal interval returns before
  // any undo entry is made.
  const std::int32_t interval = StepIntervalOf(StepsPerSecSpin->Value());
  if (interval == CurrentScene()->Timer().Interval()) return;
  RecordSceneSettings(*ActiveAnimationWindow(), *CurrentScene(), "Change Steps per Second");
  CurrentScene()->Timer().SetInterval(interval);
  CurrentScene()->StepTime = interval;
  // The 3D text timer runs per frame: for example, a frame duration of 3 with an interval of 50
  // sets 150.
  if (TFrame* frame = CurrentFrame()) Text3DEditor().Timer3DAnimation().SetInterval(frame->Duration() * interval);
  RefreshCommandStates();
}

void TPlaybackArea::LoopingComboBoxChange() {
  if (CurrentScene() == nullptr || ActiveAnimationWindow() == nullptr) return;
  const std::optional<std::int32_t> loops = LoopCountFromText(LoopingComboBox->currentText().toStdString());
  // Text that does not parse, or a count equal to the scene's, changes nothing and records
  // nothing.
  if (!loops || *loops == CurrentScene()->LoopCount) return;
  RecordSceneSettings(*ActiveAnimationWindow(), *CurrentScene(), "Change Number of Loops");
  CurrentScene()->SetLoopCount(*loops);
  RefreshCommandStates();
}

void TPlaybackArea::GifCommentMemoChange() {
  // Skipped while picture frames are being added.
  if (CurrentScene() == nullptr || ActiveAnimationWindow() == nullptr || FramePages().AddingPictureFrames()) return;
  std::vector<std::string> lines;
  for (const QString& line : GifCommentMemo->toPlainText().split('\n')) lines.push_back(line.toStdString());
  // Qt splits an empty text into one empty line; clearing it makes an empty box match an empty
  // comment.
  if (GifCommentMemo->toPlainText().isEmpty()) lines.clear();
  std::vector<std::string>& comment = CurrentScene()->ReservedSettings.GifComment();
  if (lines == comment) return;
  // Recorded before the assignment, so the entry holds the old comment. RecordGifCommentChange
  // merges a burst of typing into one entry.
  Galleries().RecordGifCommentChange();
  comment = std::move(lines);
}

void TPlaybackArea::SceneSizeChange() {
  if (ActiveAnimationWindow() == nullptr) return;
  // Remembers which scene the size was typed for, so the timer can drop it if another document
  // becomes active.
  sceneSizeScene_ = ActiveAnimationWindow()->Scene();
  timerSceneSize_.SetEnabled(false);
  timerSceneSize_.SetEnabled(true);
}

void TPlaybackArea::TimerSceneSizeTimer() {
  timerSceneSize_.SetEnabled(false);
  const TAnimatedScene* typedFor = sceneSizeScene_;
  // Cleared before any check, so each typed size is applied at most once.
  sceneSizeScene_ = nullptr;
  TAnimationWindow* window = ActiveAnimationWindow();
  // If a different document is active when the timer fires, the typed size is discarded.
  if (window == nullptr || window->Scene() != typedFor) return;
  const int width = WidthPixels->Value();
  const int height = HeightPixels->Value();
  // An unchanged size does nothing.
  if (width == typedFor->Width && height == typedFor->Height) return;
  // Checked before the canvas takes the size: a refused size allocates nothing.
  if (!Galleries().ApplyCanvasSize(width, height)) ShowSceneSize(typedFor->Width, typedFor->Height);
}

// The size typed for the document that stops being the active one is
// applied to it first; a closing document gets none. A bar drag of the time
// line ends with the document: its pause gives recording back to the
// document's log while that log still exists.
void TPlaybackArea::FinishDocumentEdits(bool documentCloses) {
  // Ending the drag here also ends its pause while the document's undo log still exists.
  appearanceDrag_.reset();
  // Nothing further to do unless a typed size is still waiting.
  if (!timerSceneSize_.Enabled()) return;
  if (documentCloses) {
    timerSceneSize_.SetEnabled(false);
    sceneSizeScene_ = nullptr;
  } else {
    // Applies the waiting size at once, before the active document changes.
    TimerSceneSizeTimer();
  }
}

void TPlaybackArea::ResizeActiveAnimation(int width, int height) {
  if (ActiveAnimationWindow() == nullptr) return;
  // Unlike ApplyCanvasSize, this goes straight to SetCanvasSize without the savable-size check or
  // its message.
  ActiveAnimationWindow()->SetCanvasSize(width, height);
}

// Each of these three handlers passes its own fixed width and height.
void TPlaybackArea::N400x40pixels1Click() { ResizeActiveAnimation(88, 62); }

void TPlaybackArea::N400x50pixels2Click() { ResizeActiveAnimation(125, 125); }

void TPlaybackArea::N486x60pixels1Click() { ResizeActiveAnimation(468, 60); }

void TPlaybackArea::ShowStepCount(int steps) {
  // The flag is saved and restored rather than cleared, so a call made during LoadScenePage does
  // not end that fill early.
  const bool filling = fillingScenePage_;
  fillingScenePage_ = true;
  SpinEditNumberOfFrames->SetValue(steps);
  fillingScenePage_ = filling;
  // Called directly, because the guarded step handler does not run for this value.
  Motion().SetAppearanceStepMaxima(steps);
}

void TPlaybackArea::ShowLoopCount(int loops) {
  // Same save-and-restore of the flag, so showing the count changes no scene setting.
  const bool filling = fillingScenePage_;
  fillingScenePage_ = true;
  LoopingComboBox->setCurrentText(QString::fromStdString(LoopCountText(loops)));
  fillingScenePage_ = filling;
}

void TPlaybackArea::ShowSceneSize(int width, int height) {
  // The size boxes are filled quietly, so no resize timer starts. TimerSceneSizeTimer uses this to
  // show the old size after a refused one.
  const bool filling = fillingScenePage_;
  fillingScenePage_ = true;
  WidthPixels->SetValue(width);
  HeightPixels->SetValue(height);
  fillingScenePage_ = filling;
}

// ---- What the document windows ask of this area, through the main window -----------------------------

void TMainForm::Movie_FirstStepExecute() { Playback().Movie_FirstStepExecute(); }

// These forwarders let document windows reach the playback area through the main window.
void TMainForm::ShowStepCount(int steps) { Playback().ShowStepCount(steps); }

void TMainForm::ShowLoopCount(int loops) { Playback().ShowLoopCount(loops); }

void TMainForm::ShowSceneSize(int width, int height) { Playback().ShowSceneSize(width, height); }
