/*
 * Keeps a sprite's frames, appearance intervals and motion path, and drives them one animation
 * step at a time. An effect sprite shares its parent's frame and interval lists and has only its
 * own path. Each step, StepMotion settles hiding and moves the path, AdvanceFrame moves through
 * the frames by their durations, NeedsRedraw compares the sprite's current look with the look last
 * painted, and Draw and DrawShadow paint the current frame. Edits record an undo entry through
 * RecordUndo, mostly before the change, with a lambda that writes the state to restore.
 */
#include "scene/Sprite.h"

#include "imaging/JpgImg.h"
#include "imaging/utils.h"
#include "platform/Numeric.h"
#include "platform/Streams.h"
#include "platform/SysUtils.h"
#include "scene/Frame.h"
#include "scene/SceneGlobals.h"
#include "scene/SpriteU.h"
#include "scene/UndoRecorder.h"

#include <algorithm>
#include <limits>

// ---- Life cycle ---------------------------------------------------------------------

TSprite::TSprite(TAnimatedScene* scene)
    : Id(NewObjectId()),
      scene_(scene),
      ownIntervals_(std::make_unique<TIntervalList>()),
      ownFrames_(std::make_unique<TFrameList>()),
      intervals_(ownIntervals_.get()),
      frames_(ownFrames_.get()),
      motion_(std::make_unique<TMoving>(scene)) {
  // The path gets a back-pointer to this sprite; the sprite owns the path through motion_, so the
  // pointer lasts exactly as long as the sprite.
  motion_->Sprite = this;
}

// An effect sprite borrows its parent's interval and frame lists and leaves its own owning
// pointers empty, so the parent must outlive it.
TSprite::TSprite(TSprite* parent)
    : Id(NewObjectId()),
      scene_(parent->scene_),
      parent_(parent),
      intervals_(parent->intervals_),
      frames_(parent->frames_),
      motion_(std::make_unique<TMoving>(parent->scene_)) {
  motion_->Sprite = this;
}

TSprite::~TSprite() {
  // The path first: its effect steps own clones that point at these lists.
  motion_.reset();
  // For an effect sprite both owning pointers are empty, so only its path is released and the
  // parent's lists stay.
  ownFrames_.reset();
  ownIntervals_.reset();
}

TEffectSprite::TEffectSprite(TSprite* parent) : TSprite(parent) {}

TEffectSprite::~TEffectSprite() = default;

// ---- Undo -------------------------------------------------------------------------------

void TSprite::RecordSpriteUndo(const char* caption, std::int32_t objectKind, bool replace, std::int32_t index) {
  // The whole sprite is saved through SaveToStream; replace and index are passed on unchanged.
  RecordUndo(urkSpriteEdit, caption, replace, index, Id, objectKind,
             [this](TStream& stream) { SaveToStream(stream); });
}

void TSprite::RecordIntervalsUndo(const char* caption) {
  // Saves what SaveAppearances writes, in the same layout LoadAppearances reads back.
  RecordUndo(urkSpriteEdit, caption, true, 0, Id, uokIntervals,
             [this](TStream& stream) { SaveAppearances(stream); });
}

void TSprite::RecordFrameRecordUndo(const char* caption, int frameIndex) {
  // The lambda holds a raw pointer to the frame, which is valid only while that frame stays in the
  // list.
  TFrame* frame = &Frame(frameIndex);
  RecordUndo(urkSpriteEdit, caption, true, frameIndex, Id, uokFrame,
             [frame](TStream& stream) { frame->SaveToStream(stream); });
}

void TSprite::RecordAddedFrame(const char* caption, int frameIndex) {
  // Keyed by the new frame's own Id rather than the sprite's, with no saver: only the fact that
  // the frame was added is recorded.
  RecordUndo(urkSpriteEdit, caption, false, frameIndex, Frame(frameIndex).Id, uokAddedFrame, nullptr);
}

// ---- Frames -------------------------------------------------------------------------------

TFrame* TSprite::AddFrame() {
  // Frames belong to the sprite that owns the list (an effect sprite's parent).
  TSprite* owner = parent_ != nullptr ? parent_ : this;
  frames_->push_back(std::make_unique<TFrame>(owner));
  // Frames are held by unique_ptr, so this pointer survives the vector growing and stays valid
  // until the frame is erased.
  return frames_->back().get();
}

int TSprite::AppendFrame() {
  AddFrame();
  // With three frames before the call, the new frame's index is 3.
  return FrameCount() - 1;
}

void TSprite::DeleteFrame(int index) {
  if (index < 0 || index >= FrameCount()) return;
  TFrame* frame = &Frame(index);
  // Recorded before the erase, because the saver needs the frame's data.
  RecordUndo(urkSpriteEdit, "Delete Frame", false, index, Id, uokFrame,
             [frame](TStream& stream) { frame->SaveToStream(stream); });
  frames_->erase(frames_->begin() + index);
}

// Same as DeleteFrame without the undo entry.
void TSprite::DeleteFrameSilently(int index) {
  if (index < 0 || index >= FrameCount()) return;
  frames_->erase(frames_->begin() + index);
}

void TSprite::MoveFrame(int from, int to) {
  if (from < 0 || from >= FrameCount() || to < 0 || to >= FrameCount() || from == to) return;
  auto frame = std::move((*frames_)[static_cast<std::size_t>(from)]);
  frames_->erase(frames_->begin() + from);
  // The insert happens after the erase, so the frame lands exactly at to: A B C D with from 0 and
  // to 2 gives B C A D.
  frames_->insert(frames_->begin() + to, std::move(frame));
}

int TSprite::GetCurrentFrameIndex() const {
  // An out-of-range index falls back to the last frame; with no frames the result is -1.
  if (FrameIndex >= 0 && FrameIndex < FrameCount()) return FrameIndex;
  return FrameCount() - 1;
}

// Unlike the getter, an out-of-range index falls back to frame 0, not to the last frame.
void TSprite::SetCurrentFrameIndex(int index) { FrameIndex = (index >= 0 && index < FrameCount()) ? index : 0; }

TFrame* TSprite::CurrentFrame() const {
  if (FrameCount() == 0) return nullptr;
  return &Frame(GetCurrentFrameIndex());
}

void TSprite::NextFrameIndex() {
  // Wraps at the end: with three frames, index 2 becomes 3 and then 0.
  FrameIndex = GetCurrentFrameIndex() + 1;
  if (FrameIndex >= FrameCount()) FrameIndex = 0;
}

void TSprite::ReleaseImages() {
  for (auto& frame : *frames_) frame->ReleaseImages();
}

// ---- Intervals ------------------------------------------------------------------------------

TStartAndFinish* TSprite::AddAppearance() {
  // Recorded before the push, so the saved state does not include the new interval.
  RecordIntervalsUndo("Add Appearance");
  intervals_->push_back(std::make_unique<TStartAndFinish>(this));
  return intervals_->back().get();
}

void TSprite::DeleteAppearance(int index) {
  if (index < 0 || index >= IntervalCount()) return;
  RecordIntervalsUndo("Delete Appearance");
  intervals_->erase(intervals_->begin() + index);
}

TStartAndFinish* TSprite::AddInterval(std::int32_t start, std::int32_t end) {
  // Adds no undo entry and does not check that start is at most end.
  intervals_->push_back(std::make_unique<TStartAndFinish>(this));
  TStartAndFinish* interval = intervals_->back().get();
  interval->StartStep = start;
  interval->EndStep = end;
  return interval;
}

void TSprite::SetContinueMoving(std::uint8_t value) {
  // Setting the same value again records no undo entry.
  if (value == continueMoving_) return;
  RecordIntervalsUndo("Sprite's Moving when it appearances");
  continueMoving_ = value;
}

void TSprite::SaveAppearances(TStream& stream) const {
  // Layout: an int32 count, the interval records, then the continue-moving byte and
  // AppearanceFlag.
  stream.WriteInt32(IntervalCount());
  for (const auto& interval : *intervals_) interval->SaveToStream(stream);
  stream.WriteByte(continueMoving_);
  stream.WriteByte(AppearanceFlag);
}

void TSprite::LoadAppearances(TStream& stream) {
  // The list is cleared first, so a read that throws midway leaves only the intervals read so far.
  intervals_->clear();
  const std::int32_t count = stream.ReadInt32();
  if (count < 0) throw EReadError("Invalid interval count");
  // The product is taken in 64 bits, so a huge count cannot overflow and is refused before
  // anything is allocated.
  stream.RequireAvailable(static_cast<std::int64_t>(count) * TStartAndFinish::RecordSize());
  for (std::int32_t i = 0; i < count; ++i) {
    intervals_->push_back(std::make_unique<TStartAndFinish>(this));
    intervals_->back()->LoadFromStream(stream);
  }
  continueMoving_ = stream.ReadByte();
  AppearanceFlag = stream.ReadByte();
}

// ---- Adding and changing frames ------------------------------------------------------------------

int TSprite::Add3DText(const T3DTextState& state, const TBitmap& bitmap, bool transparent, TColor color) {
  // The new frame goes to the end of the list, but the current frame is reset to the first one.
  FrameIndex = 0;
  const int index = AppendFrame();
  // Recorded after the append, because the entry refers to the new frame's Id.
  RecordAddedFrame("Add 3D Text", index);
  TFrame& frame = Frame(index);
  frame.SetPicture(bitmap, transparent, color, -1, -1);
  frame.Kind = fkText3D;
  frame.StartState = state;
  return index;
}

int TSprite::AddShape(std::int32_t kind, std::int32_t width, std::int32_t height, const TShapeParams& shape,
                      bool transparent, TColor color) {
  FrameIndex = 0;
  const int index = AppendFrame();
  RecordAddedFrame("Add Shape", index);
  TFrame& frame = Frame(index);
  frame.ImageWidth = width;
  frame.ImageHeight = height;
  frame.Kind = kind;
  frame.Shape = shape;
  frame.SetTransparent(transparent);
  frame.SetTransparentColor(color);
  // Called after kind, size, shape and transparency are set, so the image is built from the new
  // values.
  frame.RebuildImage();
  return index;
}

int TSprite::AddLine(TPoint start, TPoint end, TColor background, std::int32_t width, TColor color,
                     bool transparent) {
  FrameIndex = 0;
  const int index = AppendFrame();
  RecordAddedFrame("Add Line", index);
  TFrame& frame = Frame(index);
  TBitmap picture;
  // The line is drawn into a local bitmap that SetPicture then takes into the frame.
  DrawLineImage(picture, start, end, background, width, color);
  frame.StoreTransparency(transparent, background);
  frame.SetPicture(picture, transparent, background, -1, -1);
  frame.Kind = fkLine;
  // The line's parameters are kept on the frame next to its picture.
  frame.Shape.BorderColor = static_cast<std::int32_t>(color);
  frame.Shape.BorderWidth = width;
  frame.Shape.BackgroundColor = static_cast<std::int32_t>(background);
  frame.LineStart = start;
  frame.LineEnd = end;
  return index;
}

int TSprite::AddPictureFile(const std::string& fileName, bool transparent, TColor color, int first, int count,
                            bool keepSource) {
  // The extension is upper-cased, so ".bmp" and ".Bmp" both match; JPEG is recognised from the
  // whole file name instead.
  const std::string extension = UpperCaseAscii(ExtractFileExt(fileName));
  int result = -1;
  try {
    if (extension == ".BMP") {
      result = AddBmpFile(fileName, transparent, color);
    } else if (extension == ".GIF") {
      result = AddGifFile(fileName, transparent, color, first, count, keepSource);
    } else if (IsJpegFileName(fileName)) {
      result = AddJpegFile(fileName, transparent, color);
    } else if (extension == ".AVI") {
      result = AddAviFile(fileName, transparent, color, first, count, keepSource);
    }
  } catch (const std::exception&) {
    // A file that cannot be read adds nothing more; the frames added so far stay.
  }
  // An unknown extension or a failed read returns -1, and an empty sprite still gets one empty
  // frame so it never ends up frameless.
  if (FrameCount() == 0) AddFrame();
  return result;
}

int TSprite::AddBmpFile(const std::string& fileName, bool transparent, TColor color) {
  TBitmap picture;
  // The file is loaded before any frame is appended, so a failed load adds no frame.
  picture.LoadFromFile(fileName);
  const int index = AppendFrame();
  // Same entry as RecordAddedFrame, with its own caption.
  RecordUndo(urkSpriteEdit, "Add .BMP picture", false, index, Frame(index).Id, uokAddedFrame, nullptr);
  TFrame& frame = Frame(index);
  frame.SetPicture(picture, transparent, color, -1, -1);
  frame.Kind = fkPicture;
  frame.SetFileName(fileName);
  return index;
}

void TSprite::ChangeText(int index, const std::string& text, const TText2DParams& params, const TBitmap& bitmap,
                         bool transparent, TColor color) {
  if (index < 0 || index >= FrameCount()) return;
  // Recorded before any field changes, so undo restores the old text frame.
  RecordFrameRecordUndo("Change Text", index);
  FrameIndex = 0;
  TFrame& frame = Frame(index);
  frame.SetPicture(bitmap, transparent, color, -1, -1);
  frame.Kind = fkText;
  frame.Text = text;
  frame.TextParams = params;
  // Marks the frame as not 3D-animated, so NeedsRedraw stops rendering 3D sub-frames for it.
  frame.Animation3D = 0;
}

void TSprite::Change3DText(int index, const T3DTextState& state, int selector, const TBitmap& bitmap,
                           bool transparent, TColor color) {
  if (index < 0 || index >= FrameCount()) return;
  RecordFrameRecordUndo("Change 3D Text", index);
  TFrame& frame = Frame(index);
  frame.SetPicture(bitmap, transparent, color, -1, -1);
  frame.Kind = fkText3D;
  // Selector 2, or a frame that is not animated, sets both states; 0 sets the start and 1 the end;
  // any other value changes only picture and kind.
  if (frame.Animation3D == 0 || selector == 2) {
    frame.StartState = state;
    frame.EndState = state;
  } else if (selector == 0) {
    frame.StartState = state;
  } else if (selector == 1) {
    frame.EndState = state;
  }
  // The 3D objects are rebuilt only when the frame has a view.
  if (frame.HasView()) RebuildFrame3DText(frame, *frame.Objects3D);
}

void TSprite::ChangeShape(int index, std::int32_t kind, std::int32_t width, std::int32_t height,
                          const TShapeParams& shape, bool transparent, TColor color) {
  if (index < 0 || index >= FrameCount()) return;
  RecordFrameRecordUndo("Change Shape", index);
  TFrame& frame = Frame(index);
  frame.Kind = kind;
  frame.ImageWidth = width;
  frame.ImageHeight = height;
  frame.Shape = shape;
  // Set before RebuildImage so the rebuilt image uses the new transparency.
  frame.StoreTransparency(transparent, color);
  frame.RebuildImage();
}

void TSprite::ChangeLine(int index, TPoint start, TPoint end, TColor background, std::int32_t width, TColor color,
                         bool transparent, TColor transparentColor) {
  if (index < 0 || index >= FrameCount()) return;
  RecordFrameRecordUndo("Change Line", index);
  TFrame& frame = Frame(index);
  TBitmap picture;
  DrawLineImage(picture, start, end, background, width, color);
  // The transparent colour is passed separately here, whereas AddLine uses the background as its
  // transparent colour.
  frame.SetPicture(picture, transparent, transparentColor, -1, -1);
  frame.Kind = fkLine;
  frame.Shape.BackgroundColor = static_cast<std::int32_t>(background);
  frame.Shape.BorderWidth = width;
  frame.Shape.BorderColor = static_cast<std::int32_t>(color);
  frame.LineStart = start;
  frame.LineEnd = end;
}

void TSprite::Set3DTextAnimation(int index, const T3DTextState& start, const T3DTextState& end,
                                 std::int32_t subFrameCount, std::uint8_t loop) {
  if (index < 0 || index >= FrameCount()) return;
  RecordFrameRecordUndo("Change 3D Text", index);
  TFrame& frame = Frame(index);
  frame.StartState = start;
  frame.EndState = end;
  frame.SubFrameCount = subFrameCount;
  frame.Loop = loop;
  // From now on NeedsRedraw renders the next 3D sub-frame on each visible step.
  frame.Animation3D = 1;
}

// ---- Visibility -----------------------------------------------------------------------------------

bool TSprite::CurrentStepHides() {
  const TMovingStep* step = motion_->CurrentStep();
  // Only a hold step with Hide set hides the sprite; no step at all hides nothing.
  return step != nullptr && step->Kind == mskHold && step->Hide != 0;
}

// Puts the path and the frames back to their start; each frame's countdown becomes its duration
// plus one before the next 3D render.
void TSprite::RestartWhileHidden() {
  motion_->RestartSteps();
  RestartFrames();
  for (auto& frame : *frames_) {
    frame->SubFrameCounter = 0;
    frame->Countdown = frame->Duration() + 1;
    frame->RenderNext3D();
  }
}

bool TSprite::OutsideIntervals() const {
  // Without a scene, step 1 is assumed.
  const std::int32_t step = scene_ != nullptr ? scene_->CurrentStep : 1;
  // An empty list never hides the sprite. Bounds are inclusive: with [5,10] and [20,30], step 10
  // shows and step 15 hides.
  return !intervals_->empty() && std::none_of(intervals_->begin(), intervals_->end(), [step](const auto& interval) {
    return interval->StartStep <= step && step <= interval->EndStep;
  });
}

bool TSprite::HiddenByPathOrLoops() {
  if (CurrentStepHides()) return true;
  // An effect sprite counts the loops of its parent's path.
  const TMoving& limitPath = parent_ != nullptr ? parent_->Motion() : *motion_;
  // A negative LoopLimit means no limit; with a limit of 2 the sprite hides once LoopsDone reaches
  // 3.
  return scene_ != nullptr && limitPath.LoopLimit >= 0 && limitPath.LoopLimit < scene_->LoopsDone;
}

bool TSprite::UpdateHidden() {
  const std::int32_t step = scene_ != nullptr ? scene_->CurrentStep : 1;
  bool hidden = OutsideIntervals();
  for (const auto& interval : *intervals_)
    if (interval->StartStep == step)
      for (auto& frame : *frames_) frame->AdvanceSource(1);
  // Taken from the interval test alone, before path and loop hiding are added in.
  restartedWhileHidden_ = hidden && continueMoving_ == 0;
  if (restartedWhileHidden_) RestartWhileHidden();
  if (HiddenByPathOrLoops()) hidden = true;
  // Hidden is only cleared here, never set; Draw and AdvanceNoDraw set it. Either change of
  // visibility marks the path as moved.
  if (Hidden != 0 && !hidden) {
    Hidden = 0;
    motion_->MarkMoved();
  } else if (Hidden == 0 && hidden) {
    motion_->MarkMoved();
  }
  // Unlike the restart flag, this includes hiding by path or loops.
  HiddenNow = hidden ? 1 : 0;
  return hidden;
}

void TSprite::StepMotion(bool advancing) {
  // Hiding is settled before the path moves, so the restart flag is known by the time of the check
  // below.
  UpdateHidden();
  RectCommitted = 0;
  motion_->CalcPosition(advancing);
  // Runs the restart again after CalcPosition, so a sprite hidden outside its intervals stays at
  // the start of its path instead of at the step just calculated.
  if (restartedWhileHidden_) RestartWhileHidden();
  // A sprite that shows again starts its frames afresh, frame 0 for its
  // whole duration as after a rewind, unless it went on moving while hidden.
  // Whether it shows is decided where it is drawn, after the path moved on
  // (a hold that hides may have ended in this very step).
  if (advancing && hiddenAtLastStep_ && continueMoving_ == 0 && FrameCount() > 1 && !OutsideIntervals() &&
      !HiddenByPathOrLoops()) {
    // Frame 0, shown in this step for the first of its steps.
    RestartFrames();
    // Frame 0 has been shown once, so AdvanceFrame counts its remaining steps from 1.
    FrameStepCounter = 1;
    motion_->Changed = 1;
    motion_->NeedsRedraw = 1;
  }
}

// Meant to be called once the step is shown; the next StepMotion reads it to detect the sprite
// showing again.
void TSprite::NoteStepShown() { hiddenAtLastStep_ = Hidden != 0 || HiddenNow != 0; }

// ---- Stepping ---------------------------------------------------------------------------------------

TSpriteLook TSprite::CurrentLook() {
  // Everything NeedsRedraw compares against the last painted look to spot changes the flags
  // missed.
  TSpriteLook look;
  look.hidden = HiddenNow != 0;
  look.rect = GetRect();
  look.shadowRect = GetShadowRect();
  look.zoomX = motion_->ZoomX;
  look.zoomY = motion_->ZoomY;
  look.opacity = motion_->Opacity;
  look.shadowBlur = motion_->ShadowBlur;
  look.shadowOpacity = motion_->ShadowOpacity;
  look.shadowColor = motion_->ShadowColor;
  look.frame = CurrentFrame();
  return look;
}

bool TSprite::NeedsRedraw(bool repaintOnly) {
  // A sprite with no frames never needs a redraw.
  if (FrameCount() == 0) return false;
  // A repaint only reports the flag; it does not advance sources or 3D animation.
  if (repaintOnly) return motion_->NeedsRedraw != 0;
  TFrame& frame = *CurrentFrame();
  if (Hidden == 0) {
    // Sources and 3D animation advance only while the sprite is not hidden, so a hidden sprite's
    // clips pause.
    if (frame.HasSource()) frame.AdvanceSource(-1);
    if (frame.Animation3D != 0) {
      frame.RenderNext3D();
      // A finished animation keeps counting; the count stops at its top
      // rather than wrapping after years of play.
      if (frame.Countdown < std::numeric_limits<std::int32_t>::max()) frame.Countdown = frame.Countdown + 1;
    }
  }
  bool result = motion_->Changed != 0 || frame.ImageChanged != 0 || NeedsRedrawByte != 0;
  // Whatever else changed what the sprite looks like since it was painted
  // (a step change that moved, faded or hid it) needs a repaint as well.
  if (!result) result = !paintedLook_ || *paintedLook_ != CurrentLook();
  if (result) motion_->NeedsRedraw = 1;
  NeedsRedrawAnswer = result ? 1 : 0;
  return result;
}

namespace {

// The steps a frame is shown for: its duration, and one step for a duration below 1.
std::int32_t ShownSteps(const TFrame& frame) { return std::max<std::int32_t>(frame.Duration(), 1); }

}  // namespace

// With a duration of 3, the counter goes 1 to 2 (false), 2 to 3 (false), then the next frame
// starts at 1 (true): three steps per frame. A duration of 0 gives one step.
bool TSprite::AdvanceFrame() {
  if (FrameCount() == 0) return false;
  PreviousFrameIndex = GetCurrentFrameIndex();
  TFrame& frame = *CurrentFrame();
  // A frame playing a kept source moves on only when its clip wraps, not by counting steps.
  if (frame.PlaysKeptSource()) {
    if (!frame.TakeSourceWrap()) return false;
    NextFrameIndex();
    frame.RestartSourceAfterWrap();
  } else if (FrameStepCounter < ShownSteps(frame)) {
    // The counter holds the steps the frame has been shown: the first
    // calculation after a restart shows frame 0 for the first of its steps.
    FrameStepCounter = FrameStepCounter + 1;
    return false;
  } else {
    NextFrameIndex();
  }
  // The new frame is shown from this step on.
  FrameStepCounter = 1;
  // The new frame's clip starts from its first frame.
  CurrentFrame()->ShowFirstClipFrame();
  return true;
}

void TSprite::RestartFrames() {
  // Zero, so the first AdvanceFrame raises it to 1 while frame 0 is still shown.
  FrameStepCounter = 0;
  FrameIndex = 0;
}

void TSprite::Restart() {
  motion_->RestartSteps();
  motion_->MarkMoved();
  RestartFrames();
  // Clears the memory of being hidden, so the next step does not restart the frames a second time.
  hiddenAtLastStep_ = false;
}

void TSprite::AdvanceNoDraw() {
  // A sprite already hidden is skipped until something clears Hidden.
  if (Hidden != 0 || FrameCount() == 0) return;
  if (UpdateHidden()) {
    Hidden = 1;
    return;
  }
  CurrentRect = GetRect();
  ImageDrawn = 1;
  if (RectCommitted != 0) DrawnRect = CurrentRect;
  // The path's advancing calculation has already moved the frame on for this
  // step, exactly as in playback; advancing it here too would run the frames
  // twice as fast while jumping.
  PreviousFrameIndex = GetCurrentFrameIndex();
}

TRect TSprite::GetRect() {
  // Reads the position without advancing the path.
  const TPoint p = motion_->CalcPosition(false);
  const TFrame* frame = CurrentFrame();
  if (frame == nullptr) return Rect(p.X, p.Y, p.X + 1, p.Y + 1);
  // The size is the image size scaled by the zoom: zoom 1.5 on a width of 40 gives 60.
  return Rect(p.X, p.Y, p.X + Round(motion_->ZoomX * frame->ImageWidth),
              p.Y + Round(motion_->ZoomY * frame->ImageHeight));
}

TRect TSprite::GetShadowRect() {
  // No frames or no steps gives an empty rectangle.
  if (FrameCount() == 0 || motion_->StepCount() == 0) return {};
  TRect r = GetRect();
  const TMovingStep* step = motion_->CurrentStep();
  if (step->ShadowOn == 0) return {};
  const TFrame& frame = *CurrentFrame();
  const int blur = std::max(motion_->ShadowBlur, 0);
  // With offset (5,5) and blur 3, the rectangle moves by (2,2) and then grows by 6 in each
  // direction, covering the blur on both sides.
  OffsetRect(r, motion_->ShadowOffsetX - blur, motion_->ShadowOffsetY - blur);
  r.Right = r.Left + Round(frame.ImageWidth * motion_->ZoomX) + 2 * blur;
  r.Bottom = r.Top + Round(frame.ImageHeight * motion_->ZoomY) + 2 * blur;
  return r;
}

bool TSprite::HasEffectStep() const {
  const TMovingStep* step = motion_->CurrentStep();
  // Step kinds above mskHold are effect steps.
  return step != nullptr && step->Kind > mskHold;
}

void TSprite::SetRectCommitted(std::uint8_t value) {
  RectCommitted = value;
  // Committing copies the current rectangle as drawn only once the image has been drawn.
  if (value != 0 && ImageDrawn != 0) DrawnRect = CurrentRect;
}

void TSprite::SetShadowRectCommitted(std::uint8_t value) {
  ShadowRectCommitted = value;
  if (value != 0 && ShadowDrawn != 0) DrawnShadowRect = CurrentShadowRect;
}

// ---- Drawing ------------------------------------------------------------------------------------------

void TSprite::PaintImage(TBitmap& target, TPoint position) {
  TFrame* frame = CurrentFrame();
  if (frame == nullptr) return;
  const int w = scene_ != nullptr ? scene_->Width : 0;
  const int h = scene_ != nullptr ? scene_->Height : 0;
  // Without a scene, the scene size is passed as 0 by 0.
  frame->Draw(target, position.X, motion_->ZoomX, motion_->ZoomY, position.Y, w, h, motion_->Opacity);
}

void TSprite::PaintShadow(TBitmap& target, TPoint position) {
  TFrame* frame = CurrentFrame();
  if (frame == nullptr) return;
  const int w = Round(motion_->ZoomX * frame->ImageWidth);
  const int h = Round(motion_->ZoomY * frame->ImageHeight);
  if (w <= 0 || h <= 0) return;
  const int sceneWidth = scene_ != nullptr ? scene_->Width : 0;
  const int sceneHeight = scene_ != nullptr ? scene_->Height : 0;
  // The frame on its own transparent colour, at its zoomed size: the shape
  // that casts the shadow.
  TBitmap image;
  image.SetPixelFormat(pf24bit);
  image.Canvas().Brush().Color = frame->SourceKeyColor();
  image.SetSize(w, h);
  // Drawn at the origin at opacity 100, so the shadow's shape does not fade with the sprite's
  // opacity.
  frame->Draw(image, 0, motion_->ZoomX, motion_->ZoomY, 0, sceneWidth, sceneHeight, 100);
  frame->DrawShadow(target, image, *motion_, position.X, position.Y, sceneWidth, sceneHeight);
}

void TSprite::Draw(TBitmap& target, bool repaintOnly) {
  CurrentRect = GetRect();
  // The rectangle is refreshed even for a hidden sprite.
  if (Hidden != 0) return;
  if (UpdateHidden()) {
    Hidden = 1;
    // Forgetting the painted look makes NeedsRedraw report a change when the sprite shows again.
    paintedLook_.reset();
    return;
  }
  // A repaint draws at the last committed position, not at the freshly calculated one.
  const TPoint position = repaintOnly ? DrawnRect.TopLeft() : CurrentRect.TopLeft();
  ImageDrawn = 1;
  if (RectCommitted != 0) DrawnRect = CurrentRect;
  if (FrameCount() == 0 || CurrentStepHides()) return;
  try {
    PaintImage(target, position);
    // Cleared only when painting succeeds, so a failed paint is retried.
    NeedsRedrawByte = 0;
  } catch (const std::exception& e) {
    // The sprite does not appear in this step.
    NoteDrawFailure(e);
  }
  // Only a full draw records the painted look; a repaint leaves it as it was.
  if (!repaintOnly) paintedLook_ = CurrentLook();
}

void TSprite::DrawShadow(TBitmap& target, bool repaintOnly) {
  CurrentShadowRect = GetShadowRect();
  // Unlike Draw, this does not set Hidden itself.
  if (UpdateHidden()) return;
  const TPoint position = repaintOnly ? DrawnShadowRect.TopLeft() : CurrentShadowRect.TopLeft();
  ShadowDrawn = 1;
  if (ShadowRectCommitted != 0) DrawnShadowRect = CurrentShadowRect;
  if (FrameCount() == 0 || motion_->StepCount() == 0) return;
  const TMovingStep* step = motion_->CurrentStep();
  if (step->ShadowOn == 0 || CurrentStepHides()) return;
  try {
    PaintShadow(target, position);
  } catch (const std::exception& e) {
    // The shadow does not appear in this step.
    NoteDrawFailure(e);
  }
}

void TSprite::NoteDrawFailure(const std::exception& failure) {
  // Only the first failure is kept, until something empties DrawFailure.
  if (scene_ != nullptr && scene_->DrawFailure.empty()) scene_->DrawFailure = failure.what();
}
