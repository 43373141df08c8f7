/*
 * Drives a sprite along a path of steps: TMoving owns an ordered list of TMovingStep records, and
 * each step is a bounce inside a rectangle, a straight line, a hold, a series of random points, or
 * an effect whose movement is carried by clone sprites with paths of their own. Editing calls save
 * the whole path for undo before they change it, and SetStep or PrepareStep turns a step's stored
 * values into pixel start points, bounce directions and clones. CalcPosition dispatches on the
 * current step's kind; the per-kind calculators update zoom, opacity, shadow and redraw state on
 * the TMoving and, when advancing, commit the travel and call NextStep once the step ends. Steps
 * and path settings are written and read in record layouts gated by version, and a path read into
 * a scene with a sprite is converted to pixel units.
 */
#include "scene/Moving.h"
#include "scene/RecordReading.h"

#include "platform/Messages.h"
#include "platform/Numeric.h"
#include "platform/Streams.h"
#include "platform/SystemValues.h"
#include "scene/Frame.h"
#include "scene/SceneGlobals.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "scene/Text3DFrame.h"
#include "scene/UndoRecorder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Guards Random against a bound of zero or less, so a rectangle with no width or an EffectDelay of
// 0 simply yields 0.
std::int32_t RandInt(std::int32_t n) { return n <= 0 ? 0 : Random(n); }

double RandReal() { return RandomReal(); }

namespace {

// Multiplies degrees into radians; for example 90 * kDegrees is pi / 2.
constexpr double kDegrees = std::numbers::pi / 180.0;

// The slope of a direction given in degrees; 1.0 when the cosine is exactly 0.
double SlopeOf(double degrees) {
  const double radians = degrees * kDegrees;
  // In double arithmetic the cosine of 90 degrees comes out near 6e-17 rather than exactly 0, so a
  // 90 degree angle normally reaches tan and gives a very large slope; the callers' formulas then
  // put nearly all of the distance on the y axis.
  if (std::cos(radians) == 0.0) return 1.0;
  return std::tan(radians);
}

// Smallest size of one stored step record (the oldest layout).
constexpr std::int64_t kMinStepRecordSize = 4 + 6 * 6 + 4 + 4 * 6 + 4 + 4 + 6;

}  // namespace

// ---- TMovingStep ------------------------------------------------------------------

TMovingStep::TMovingStep(TMoving* path) : path_(path) {}

TMovingStep::~TMovingStep() = default;

// Copies only the stored and editable fields; StartXPx, the bounce directions, RandomStart, the
// random point and the effect sprites are runtime state and stay out, which lets PrepareSteps
// rerun preparation from this snapshot.
TMovingStepValues TMovingStep::Values() const {
  TMovingStepValues v;
  v.Kind = Kind;
  v.X1 = X1;
  v.Y1 = Y1;
  v.X2 = X2;
  v.Y2 = Y2;
  v.StartX = StartX;
  v.StartY = StartY;
  v.Angle = Angle;
  v.SpeedStart = SpeedStart;
  v.SpeedEnd = SpeedEnd;
  v.ZoomXStart = ZoomXStart;
  v.ZoomXEnd = ZoomXEnd;
  v.ZoomYStart = ZoomYStart;
  v.ZoomYEnd = ZoomYEnd;
  v.Duration = Duration;
  v.CloneCount = CloneCount;
  v.Reserved = Reserved;
  v.EffectAngle = EffectAngle;
  v.Hide = Hide;
  v.EffectDelay = EffectDelay;
  v.OpacityStart = OpacityStart;
  v.OpacityEnd = OpacityEnd;
  v.ShadowOn = ShadowOn;
  v.ShadowBlurStart = ShadowBlurStart;
  v.ShadowBlurEnd = ShadowBlurEnd;
  v.ShadowOpacityStart = ShadowOpacityStart;
  v.ShadowOpacityEnd = ShadowOpacityEnd;
  v.ShadowOffsetStartX = ShadowOffsetStartX;
  v.ShadowOffsetStartY = ShadowOffsetStartY;
  v.ShadowOffsetEndX = ShadowOffsetEndX;
  v.ShadowOffsetEndY = ShadowOffsetEndY;
  v.ShadowColorStart = ShadowColorStart;
  v.ShadowColorEnd = ShadowColorEnd;
  return v;
}

// Sets only the stored fields, so pixel starts and directions are stale until PrepareStep runs;
// SetStep does both in that order.
void TMovingStep::SetValues(const TMovingStepValues& v) {
  Kind = v.Kind;
  X1 = v.X1;
  Y1 = v.Y1;
  X2 = v.X2;
  Y2 = v.Y2;
  StartX = v.StartX;
  StartY = v.StartY;
  Angle = v.Angle;
  SpeedStart = v.SpeedStart;
  SpeedEnd = v.SpeedEnd;
  ZoomXStart = v.ZoomXStart;
  ZoomXEnd = v.ZoomXEnd;
  ZoomYStart = v.ZoomYStart;
  ZoomYEnd = v.ZoomYEnd;
  Duration = v.Duration;
  CloneCount = v.CloneCount;
  Reserved = v.Reserved;
  EffectAngle = v.EffectAngle;
  Hide = v.Hide;
  EffectDelay = v.EffectDelay;
  OpacityStart = v.OpacityStart;
  OpacityEnd = v.OpacityEnd;
  ShadowOn = v.ShadowOn;
  ShadowBlurStart = v.ShadowBlurStart;
  ShadowBlurEnd = v.ShadowBlurEnd;
  ShadowOpacityStart = v.ShadowOpacityStart;
  ShadowOpacityEnd = v.ShadowOpacityEnd;
  ShadowOffsetStartX = v.ShadowOffsetStartX;
  ShadowOffsetStartY = v.ShadowOffsetStartY;
  ShadowOffsetEndX = v.ShadowOffsetEndX;
  ShadowOffsetEndY = v.ShadowOffsetEndY;
  ShadowColorStart = v.ShadowColorStart;
  ShadowColorEnd = v.ShadowColorEnd;
}

// The record order must match ReadRecord byte for byte; reals go out in the 6-byte Real48 form,
// version 10 and later adds the effect angle, Hide and delay, and version 13 and later adds the Y
// zoom pair plus opacity and shadow.
void TMovingStep::WriteRecord(TStream& s, std::int32_t version) const {
  s.WriteInt32(Kind);
  s.WriteReal48(X1);
  s.WriteReal48(Y1);
  s.WriteReal48(X2);
  s.WriteReal48(Y2);
  s.WriteReal48(StartX);
  s.WriteReal48(StartY);
  s.WriteInt32(Angle);
  s.WriteReal48(SpeedStart);
  s.WriteReal48(SpeedEnd);
  s.WriteReal48(ZoomXStart);
  s.WriteReal48(ZoomXEnd);
  // The Y zoom pair sits between the X zoom pair and Duration, so the position of every later
  // field depends on this version test.
  if (version > 12) {
    s.WriteReal48(ZoomYStart);
    s.WriteReal48(ZoomYEnd);
  }
  s.WriteInt32(Duration);
  s.WriteInt32(CloneCount);
  s.WriteReal48(Reserved);
  if (version > 9) {
    s.WriteInt32(EffectAngle);
    s.WriteByte(Hide);
    s.WriteInt32(EffectDelay);
  }
  if (version > 12) {
    s.WriteInt32(OpacityStart);
    s.WriteInt32(OpacityEnd);
    s.WriteByte(ShadowOn);
    s.WriteInt32(ShadowBlurStart);
    s.WriteInt32(ShadowBlurEnd);
    s.WriteInt32(ShadowOpacityStart);
    s.WriteInt32(ShadowOpacityEnd);
    s.WriteInt32(ShadowOffsetStartX);
    s.WriteInt32(ShadowOffsetStartY);
    s.WriteInt32(ShadowOffsetEndX);
    s.WriteInt32(ShadowOffsetEndY);
    s.WriteInt32(static_cast<std::int32_t>(ShadowColorStart));
    s.WriteInt32(static_cast<std::int32_t>(ShadowColorEnd));
  }
}

// Fields missing from an older record keep whatever this step already held, apart from the Y zoom
// pair, which is filled in below.
void TMovingStep::ReadRecord(TStream& s, std::int32_t version) {
  Kind = s.ReadInt32();
  X1 = s.ReadReal48();
  Y1 = s.ReadReal48();
  X2 = s.ReadReal48();
  Y2 = s.ReadReal48();
  StartX = s.ReadReal48();
  StartY = s.ReadReal48();
  Angle = s.ReadInt32();
  SpeedStart = s.ReadReal48();
  SpeedEnd = s.ReadReal48();
  ZoomXStart = s.ReadReal48();
  ZoomXEnd = s.ReadReal48();
  if (version > 12) {
    ZoomYStart = s.ReadReal48();
    ZoomYEnd = s.ReadReal48();
  } else {
    // A record of version 12 or older has a single zoom pair, and copying it to Y makes the
    // picture scale the same on both axes.
    ZoomYStart = static_cast<double>(ZoomXStart);
    ZoomYEnd = static_cast<double>(ZoomXEnd);
  }
  Duration = s.ReadInt32();
  CloneCount = s.ReadInt32();
  Reserved = s.ReadReal48();
  if (version > 9) {
    EffectAngle = s.ReadInt32();
    Hide = s.ReadByte();
    EffectDelay = s.ReadInt32();
  }
  if (version > 12) {
    OpacityStart = s.ReadInt32();
    OpacityEnd = s.ReadInt32();
    ShadowOn = s.ReadByte();
    ShadowBlurStart = s.ReadInt32();
    ShadowBlurEnd = s.ReadInt32();
    ShadowOpacityStart = s.ReadInt32();
    ShadowOpacityEnd = s.ReadInt32();
    ShadowOffsetStartX = s.ReadInt32();
    ShadowOffsetStartY = s.ReadInt32();
    ShadowOffsetEndX = s.ReadInt32();
    ShadowOffsetEndY = s.ReadInt32();
    ShadowColorStart = static_cast<TColor>(s.ReadInt32());
    ShadowColorEnd = static_cast<TColor>(s.ReadInt32());
  }
}

// The record layout follows the globally set SaveVersion of the save in progress; LoadFromStream
// reads with ReadVersion in the same way.
void TMovingStep::SaveToStream(TStream& stream) const { WriteRecord(stream, SaveVersion); }

void TMovingStep::LoadFromStream(TStream& stream) { ReadRecord(stream, ReadVersion); }

// The step owns its clones through unique_ptr, so clearing the list destroys them together with
// their own paths.
void TMovingStep::ClearEffectSprites() { effectSprites_.clear(); }

void TMovingStep::AddEffectSprite(std::unique_ptr<TEffectSprite> clone) { effectSprites_.push_back(std::move(clone)); }

// ---- TMoving: life cycle and editing ------------------------------------------------

TMoving::TMoving(TAnimatedScene* scene) : Id(NewObjectId()), scene_(scene) {}

TMoving::~TMoving() = default;

// Without a scene the size is 0, so any per-cent position or speed converts to 0 pixels.
int TMoving::SceneWidth() const { return scene_ != nullptr ? scene_->Width : 0; }
int TMoving::SceneHeight() const { return scene_ != nullptr ? scene_->Height : 0; }

// PositionUnits other than 0 means the value is already in pixels; 0 means per cent of the scene
// width, so 25 on a 640 pixel wide scene gives Round(160.0) = 160.
std::int32_t TMoving::PositionXToPixels(double value) const {
  return PositionUnits != 0 ? Round(value) : Round(value * SceneWidth() / 100.0);
}

std::int32_t TMoving::PositionYToPixels(double value) const {
  return PositionUnits != 0 ? Round(value) : Round(value * SceneHeight() / 100.0);
}

// Per-cent speeds are measured against the scene width even for vertical motion: 1.5 on a 640 wide
// scene gives 9.6, which rounds to 10 pixels.
double TMoving::SpeedToPixels(double speed) const {
  return SpeedUnits != 0 ? speed : static_cast<double>(Round(speed * SceneWidth() / 100.0));
}

// The snapshot is the whole path taken through SaveToStream, so each editing call has to run this
// before it mutates anything, for undo to restore the earlier state.
void TMoving::RecordPathUndo(const char* caption) const {
  RecordUndo(urkSpriteEdit, caption, true, 0, Id, uokPath, [this](TStream& stream) { SaveToStream(stream); });
}

int TMoving::AddStep() {
  // PostMessage only queues the notice, so the window handles it after the new step has been
  // appended below.
  if (scene_ != nullptr && scene_->NotifyWindow != 0) PostMessage(scene_->NotifyWindow, WM_MOTIONSTEPADDED, 0, 0);
  RecordPathUndo("Add Motion");
  steps_.push_back(std::make_unique<TMovingStep>(this));
  return StepCount() - 1;
}

// Records no undo and posts no notice; MakeClones builds the clone paths through this call.
int TMoving::AddStepWith(const TMovingStepValues& values, TSprite* sprite) {
  steps_.push_back(std::make_unique<TMovingStep>(this));
  SetStep(*steps_.back(), values, sprite);
  return StepCount() - 1;
}

// An index out of range is ignored without any undo record.
void TMoving::ChangeStep(int index, const TMovingStepValues& values, TSprite* sprite) {
  if (index < 0 || index >= StepCount()) return;
  RecordPathUndo("Change Motion");
  SetStep(Step(index), values, sprite);
}

// LastX and LastY follow the step just prepared, so after a run of calls they hold the start of
// the last step prepared.
void TMoving::SetStep(TMovingStep& step, const TMovingStepValues& values, TSprite* sprite) {
  step.SetValues(values);
  PrepareStep(step, sprite);
  LastX = step.StartXPx;
  LastY = step.StartYPx;
}

void TMoving::DeleteStep(int index) {
  if (index < 0 || index >= StepCount()) return;
  RecordPathUndo("Delete Motion");
  steps_.erase(steps_.begin() + index);
}

// Records no undo. The target index refers to the list after removal: moving 0 to 2 in [A,B,C]
// gives [B,C,A], and moving 2 to 0 gives [C,A,B].
void TMoving::MoveStep(int from, int to) {
  if (from < 0 || from >= StepCount() || to < 0 || to >= StepCount() || from == to) return;
  auto step = std::move(steps_[static_cast<std::size_t>(from)]);
  steps_.erase(steps_.begin() + from);
  steps_.insert(steps_.begin() + to, std::move(step));
}

// Only the flag changes and the stored numbers are not converted, so a position of 50 that meant
// 50 per cent becomes 50 pixels.
void TMoving::SetPositionUnits(std::uint8_t value) {
  if (value == PositionUnits) return;
  RecordPathUndo("Change Position Units");
  PositionUnits = value;
}

void TMoving::SetSpeedUnits(std::uint8_t value) {
  if (value == SpeedUnits) return;
  RecordPathUndo("Change Speed Units");
  SpeedUnits = value;
}

// An index left out of range, for example by DeleteStep, falls back to 0; on an empty path this
// returns 0 as well, so callers must test for steps first, as CurrentStep does.
int TMoving::CurrentStepIndex() {
  if (CurrentIndex < 0 || CurrentIndex >= StepCount()) CurrentIndex = 0;
  return CurrentIndex;
}

void TMoving::SetCurrentStepIndex(int index) { CurrentIndex = (index < 0 || index >= StepCount()) ? 0 : index; }

TMovingStep* TMoving::CurrentStep() {
  if (steps_.empty()) return nullptr;
  return &Step(CurrentStepIndex());
}

// Each step is prepared again from its own values, which gives effect steps a fresh set of clones
// with new random starts.
void TMoving::PrepareSteps(TSprite* sprite) {
  for (auto& step : steps_) SetStep(*step, step->Values(), sprite);
  // Shifting LastX away from the start just stored means that a following CalcHold of that step
  // with Hide 0 sees a different position and reports a change.
  LastX += 1;
}

// Only the progress counters are reset; StartXPx values moved by earlier bounces stay as they are.
void TMoving::RestartSteps() {
  CurrentIndex = 0;
  StepCounter = 0;
  Travelled = 0.0;
}

// After the last step the index wraps to 0, so the path repeats from its first step.
void TMoving::NextStep() {
  Travelled = 0.0;
  StepCounter = 0;
  CurrentIndex = CurrentIndex + 1;
  if (CurrentIndex >= StepCount()) CurrentIndex = 0;
}

// ---- Step preparation -----------------------------------------------------------------

void TMoving::PrepareBounceStart(TMovingStep& step) {
  // A StartX of -1 asks for a random start; case 0 puts it on the X1 edge, 1 on X2, 2 on Y1 and 3
  // on Y2, at a random distance along that edge.
  if (step.StartX == -1.0) {
    step.RandomStart = 1;
    const double width = std::abs(step.X2 - step.X1);
    const double height = std::abs(step.Y2 - step.Y1);
    switch (RandInt(4)) {
      case 0:
        step.StartX = static_cast<double>(step.X1);
        step.StartY = step.Y1 + RandReal() * height;
        break;
      case 1:
        step.StartX = static_cast<double>(step.X2);
        step.StartY = step.Y1 + RandReal() * height;
        break;
      case 2:
        step.StartY = static_cast<double>(step.Y1);
        step.StartX = step.X1 + RandReal() * width;
        break;
      default:
        step.StartY = static_cast<double>(step.Y2);
        step.StartX = step.X1 + RandReal() * width;
        break;
    }
  } else {
    step.RandomStart = 0;
  }
  // Each rule overrides the ones before; a start strictly inside keeps the old directions.
  if (step.StartX <= step.X1) step.DirectionX = 1, step.DirectionY = 1;
  if (step.StartX >= step.X2) step.DirectionX = -1, step.DirectionY = 1;
  // For example a start at the corner (X2, Y2) first gets DirectionX -1 from the X2 rule, then
  // DirectionX 1 and DirectionY -1 from this later rule.
  if (step.StartY >= step.Y2) step.DirectionX = 1, step.DirectionY = -1;
  if (step.StartY <= step.Y1) step.DirectionX = 1, step.DirectionY = 1;
}

namespace {

// Values both steps of a clone's path share with the effect step; the
// clones draw no shadow of their own.
TMovingStepValues CloneStepValues(const TMovingStep& effect) {
  TMovingStepValues v = effect.Values();
  // Opacity is fixed at 100 at both ends whatever the effect step uses, and every shadow field is
  // reset from a default-constructed value set.
  v.OpacityStart = 100;
  v.OpacityEnd = 100;
  const TMovingStepValues plain;
  v.ShadowOn = plain.ShadowOn;
  v.ShadowBlurStart = plain.ShadowBlurStart;
  v.ShadowBlurEnd = plain.ShadowBlurEnd;
  v.ShadowOpacityStart = plain.ShadowOpacityStart;
  v.ShadowOpacityEnd = plain.ShadowOpacityEnd;
  v.ShadowOffsetStartX = plain.ShadowOffsetStartX;
  v.ShadowOffsetStartY = plain.ShadowOffsetStartY;
  v.ShadowOffsetEndX = plain.ShadowOffsetEndX;
  v.ShadowOffsetEndY = plain.ShadowOffsetEndY;
  v.ShadowColorStart = plain.ShadowColorStart;
  v.ShadowColorEnd = plain.ShadowColorEnd;
  return v;
}

// The start point of one clone and the signs of its travel along x and y.
struct CloneStart {
  double x, y;
  int dirX, dirY;
};

// The start point and direction signs of one clone of a directional effect.
CloneStart DirectionalStart(const TMovingStep& step, int angle) {
  // For each 45 degree band of the angle the clone starts on one of two edges, chosen by comparing
  // half the angle's distance into the band with the random r; at angle 10, 5 < r picks the X1
  // edge and otherwise the Y2 edge, and at angle 44 the test becomes 22 < r.
  const double x1 = step.X1, y1 = step.Y1, x2 = step.X2, y2 = step.Y2;
  const int r = RandInt(45);
  // Each helper returns a point on one edge of the step rectangle at a random whole-pixel offset;
  // a rectangle with no height or width gives offset 0 because RandInt(0) is 0.
  auto leftEdge = [&] { return std::pair{x1, y1 + RandInt(std::abs(Round(y2 - y1)))}; };
  auto rightEdge = [&] { return std::pair{x2, y1 + RandInt(std::abs(Round(y2 - y1)))}; };
  auto bottomFromLeft = [&] { return std::pair{x1 + RandInt(std::abs(Round(x2 - x1))), y2}; };
  auto bottomFromRight = [&] { return std::pair{x2 - RandInt(std::abs(Round(x2 - x1))), y2}; };
  auto topFromLeft = [&] { return std::pair{x1 + RandInt(std::abs(Round(x2 - x1))), y1}; };
  auto topFromRight = [&] { return std::pair{x2 - RandInt(std::abs(Round(x2 - x1))), y1}; };
  std::pair<double, double> p;
  int dirX, dirY;
  if (angle <= 45) {
    dirX = 1, dirY = -1;
    p = (angle / 2 < r) ? leftEdge() : bottomFromLeft();
  } else if (angle <= 90) {
    dirX = 1, dirY = -1;
    p = ((90 - angle) / 2 < r) ? bottomFromLeft() : leftEdge();
  } else if (angle <= 135) {
    dirX = -1, dirY = -1;
    p = ((angle - 91) / 2 < r) ? bottomFromRight() : rightEdge();
  } else if (angle <= 180) {
    dirX = -1, dirY = -1;
    p = ((180 - angle) / 2 < r) ? rightEdge() : bottomFromRight();
  } else if (angle <= 225) {
    dirX = -1, dirY = 1;
    p = ((angle - 181) / 2 < r) ? rightEdge() : topFromRight();
  } else if (angle <= 270) {
    dirX = -1, dirY = 1;
    p = ((270 - angle) / 2 < r) ? topFromRight() : rightEdge();
  } else if (angle <= 314) {
    dirX = 1, dirY = 1;
    p = ((angle - 271) / 2 < r) ? topFromLeft() : leftEdge();
  } else {
    dirX = 1, dirY = 1;
    p = ((360 - angle) / 2 < r) ? leftEdge() : topFromLeft();
  }
  return {p.first, p.second, dirX, dirY};
}

}  // namespace

// The step's old clones are destroyed first, so preparing it twice never stacks clones; an
// EffectAngle outside 0 to 360 on a directional step is replaced by 270 and stored in the step.
void TMoving::MakeClones(TMovingStep& step, TSprite* sprite) {
  step.ClearEffectSprites();
  if (step.Kind == mskDirectional && (step.EffectAngle < 0 || step.EffectAngle > 360)) step.EffectAngle = 270;
  int othersClones = 0;
  for (const auto& other : steps_) othersClones += static_cast<int>(other->EffectSprites().size());
  // The cap counts clones held by the other steps only, since this step's list was just cleared:
  // if others hold k clones, at most kMaxClonesPerPath - k are made, and none once k reaches the
  // cap.
  const int count = std::min(step.CloneCount, kMaxClonesPerPath - othersClones);
  for (int i = 0; i < count; ++i) {
    auto clone = std::make_unique<TEffectSprite>(sprite);
    // Each clone gets a two-step path in the effect step's units: a hidden hold that lasts a
    // random delay, then its own motion.
    TMoving& path = clone->Motion();
    path.PositionUnits = PositionUnits;
    path.SpeedUnits = SpeedUnits;

    TMovingStepValues wait = CloneStepValues(step);
    TMovingStepValues move = wait;
    wait.Kind = mskHold;
    wait.Hide = 1;
    // A random-points clone takes the effect step's rectangle, duration and Hide, so it jumps
    // about the same area.
    if (step.Kind == mskRandomPoints) {
      move.Kind = mskRandomPoints;
      move.Duration = step.Duration;
      move.Hide = step.Hide;
    } else if (step.Kind == mskDirectional) {
      // The line runs from the edge start for the length d of the rectangle's diagonal: a 300 by
      // 400 rectangle gives d = 500, and at 45 degrees, where the slope is about 1, each axis
      // moves Round(500 / sqrt(2)) = 354 pixels.
      const CloneStart start = DirectionalStart(step, step.EffectAngle);
      const std::int32_t a = std::abs(Round(step.Y2 - step.Y1));
      const std::int32_t b = std::abs(Round(step.X2 - step.X1));
      const double d = Round(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
      const double slope = SlopeOf(step.EffectAngle);
      // The square roots make both offsets positive, so the signs come only from dirX and dirY; a
      // slope of 0 skips the y formula, which would otherwise divide by zero.
      const double endX = start.x + Round(std::sqrt(d * d / (slope * slope + 1)) * start.dirX);
      const double endY =
          slope == 0 ? start.y : start.y + Round(std::sqrt(d * d / (1 / (slope * slope) + 1)) * start.dirY);
      move.Kind = mskLine;
      move.Hide = step.Hide;
      move.X1 = start.x, move.Y1 = start.y, move.X2 = endX, move.Y2 = endY;
      move.StartX = start.x, move.StartY = start.y;
      // The hidden wait step gets the same rectangle and start, so the clone waits where its line
      // begins.
      wait.X1 = move.X1, wait.Y1 = move.Y1, wait.X2 = move.X2, wait.Y2 = move.Y2;
      wait.StartX = start.x, wait.StartY = start.y;
    } else {  // burst
      // A burst clone travels in a straight line from the rectangle's centre to a random point on
      // one of its four edges.
      const double x1 = step.X1, y1 = step.Y1, x2 = step.X2, y2 = step.Y2;
      const double cx = x1 + Round(std::abs(x2 - x1) / 2);
      const double cy = y1 + Round(std::abs(y2 - y1) / 2);
      const int edge = RandInt(4);
      double px, py;
      if (edge <= 1) {
        px = edge == 0 ? x1 : x2;
        py = y1 + RandReal() * std::abs(y2 - y1);
        move.X1 = cx, move.X2 = px;
        // One axis is sorted and CalcLine derives the direction from Y1 against the start: a
        // centre y of 100 and an edge y of 40 give Y1 40, Y2 100, DirectionY -1 and dy 60, so y
        // falls from 100 to 40.
        move.Y1 = std::min(cy, py), move.Y2 = std::max(cy, py);
      } else {
        py = edge == 2 ? y1 : y2;
        px = x1 + RandReal() * std::abs(x2 - x1);
        move.Y1 = cy, move.Y2 = py;
        move.X1 = std::min(cx, px), move.X2 = std::max(cx, px);
      }
      move.Kind = mskLine;
      move.Hide = step.Hide;
      move.StartX = cx, move.StartY = cy;
      wait.X1 = move.X1, wait.Y1 = move.Y1, wait.X2 = move.X2, wait.Y2 = move.Y2;
      wait.StartX = cx, wait.StartY = cy;
    }
    // With an EffectDelay of 0 every clone starts moving without any wait.
    wait.Duration = RandInt(step.EffectDelay);
    // The clones' steps get no sprite, so that they make no clones of their own.
    path.AddStepWith(wait, nullptr);
    // Step 0 is the wait and step 1 the move; NextStep wraps back to 0, so each clone waits again
    // before every repeat.
    path.AddStepWith(move, nullptr);
    step.AddEffectSprite(std::move(clone));
  }
}

void TMoving::PrepareStep(TMovingStep& step, TSprite* sprite) {
  // The bounce start is settled before the pixel conversion below, because it can replace the
  // StartX of -1 with a real edge point.
  if (step.Kind == mskBounce) PrepareBounceStart(step);
  // Clones are made only when a sprite is passed and the kind lies in the enum range from
  // mskRandomPoints to mskBurst.
  if (step.Kind >= mskRandomPoints && step.Kind <= mskBurst && sprite != nullptr) MakeClones(step, sprite);
  step.StartXPx = PositionXToPixels(step.StartX);
  step.StartYPx = PositionYToPixels(step.StartY);
  // Until CalcRandom draws a point of its own, the random point is the step's start.
  step.RandomPointX = step.StartXPx;
  step.RandomPointY = step.StartYPx;
}

// ---- Position calculation ---------------------------------------------------------------

TPoint TMoving::CalcBounce(TMovingStep& step, const PixelRect& r, bool advancing) {
  // The interpolation fraction t is the distance travelled divided by the rectangle's diagonal, so
  // speed, zoom and opacity blend across one diagonal's travel; a rectangle of zero size returns
  // its corner and changes no state.
  const double dx = r.x2 - r.x1, dy = r.y2 - r.y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return {r.x1, r.y1};
  const double t = Travelled / length;
  const double speed = step.SpeedStart + (step.SpeedEnd - step.SpeedStart) * t;
  ZoomX = step.ZoomXStart + (step.ZoomXEnd - step.ZoomXStart) * t;
  ZoomY = step.ZoomYStart + (step.ZoomYEnd - step.ZoomYStart) * t;
  Opacity = step.OpacityStart + static_cast<double>(step.OpacityEnd - step.OpacityStart) * t;
  const double m = Travelled + SpeedToPixels(speed);
  const double slope = SlopeOf(step.Angle);
  // The point lies m pixels from the start along the step's Angle, with signs from the bounce
  // directions; at Angle 0 the slope is 0, so x moves by m and y stays at the start.
  std::int32_t x = Round(std::sqrt(m * m / (slope * slope + 1)) * step.DirectionX) + step.StartXPx;
  std::int32_t y = slope == 0 ? step.StartYPx
                              : Round(std::sqrt(m * m / (1 / (slope * slope) + 1)) * step.DirectionY) + step.StartYPx;
  Changed = 1;
  // Only an advancing call clamps to the rectangle, flips directions and commits the travel; a
  // preview returns the point unclamped.
  if (advancing) {
    bool bounced = false;
    if (x < r.x1) x = r.x1, step.DirectionX = -step.DirectionX, bounced = true;
    if (x > r.x2) x = r.x2, step.DirectionX = -step.DirectionX, bounced = true;
    if (y > r.y2) y = r.y2, step.DirectionY = -step.DirectionY, bounced = true;
    if (y < r.y1) y = r.y1, step.DirectionY = -step.DirectionY, bounced = true;
    LastX = x;
    LastY = y;
    Travelled = m;
    if (bounced) {
      // A bounce ends the step through NextStep; the step then keeps the wall point as its new
      // start, so the next time it runs it leaves that wall in the flipped direction.
      NextStep();
      step.StartXPx = x;
      step.StartYPx = y;
    }
  }
  return {x, y};
}

TPoint TMoving::CalcLine(TMovingStep& step, const PixelRect& r, bool advancing) {
  // Directions come from which side of the start the first corner lies on; dx and dy keep their
  // signs as well.
  step.DirectionX = r.x1 < step.StartXPx ? -1 : 1;
  step.DirectionY = r.y1 < step.StartYPx ? -1 : 1;
  const double dx = r.x2 - r.x1, dy = r.y2 - r.y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  std::int32_t x, y;
  double m = 0;
  if (length != 0) {
    const double t = Travelled / length;
    const double speed = step.SpeedStart + (step.SpeedEnd - step.SpeedStart) * t;
    ZoomX = step.ZoomXStart + (step.ZoomXEnd - step.ZoomXStart) * t;
    ZoomY = step.ZoomYStart + (step.ZoomYEnd - step.ZoomYStart) * t;
    Opacity = step.OpacityStart + static_cast<double>(step.OpacityEnd - step.OpacityStart) * t;
    auto along = [&](std::int32_t start, std::int32_t end) {
      return Round(Travelled * (static_cast<double>(end) - start) / length) + start;
    };
    ShadowBlur = along(step.ShadowBlurStart, step.ShadowBlurEnd);
    ShadowOffsetX = along(step.ShadowOffsetStartX, step.ShadowOffsetEndX);
    ShadowOffsetY = along(step.ShadowOffsetStartY, step.ShadowOffsetEndY);
    ShadowOpacity = along(step.ShadowOpacityStart, step.ShadowOpacityEnd);
    ShadowColor = InterpolateColor(step.ShadowColorStart, step.ShadowColorEnd, static_cast<double>(TReal6(t)));
    // The travelled distance is capped at the segment length, so the last position lands exactly
    // on the end: with length 100 and speed 30 the calls give 30, 60, 90 and 100, and the fourth
    // advancing call ends the step.
    m = std::min(static_cast<double>(Travelled) + SpeedToPixels(speed), length);
    x = Round(m / length * dx) * step.DirectionX + step.StartXPx;
    y = Round(m / length * dy) * step.DirectionY + step.StartYPx;
  } else {
    // A segment of length 0 shows its point once and ends at the first advancing calculation.
    x = r.x1;
    // ZoomX and ZoomY are not set here and keep what the previous calculation left.
    y = r.y1;
    Opacity = static_cast<double>(step.OpacityStart);
    ShadowBlur = step.ShadowBlurStart;
    ShadowOffsetX = step.ShadowOffsetStartX;
    ShadowOffsetY = step.ShadowOffsetStartY;
    ShadowOpacity = step.ShadowOpacityStart;
    ShadowColor = step.ShadowColorStart;
  }
  Changed = 1;
  if (advancing) {
    Travelled = m;
    LastX = x;
    LastY = y;
    if (length <= m) NextStep();
  }
  // The flag makes a following random-points step draw a fresh point.
  NewRandomPoint = 1;
  return {x, y};
}

TPoint TMoving::CalcHold(TMovingStep& step, bool advancing) {
  // The fraction is the number of advancing calls made in this step divided by Duration; a
  // Duration below 1, or a zoom that does not change, uses the start zoom.
  const std::int32_t counter = StepCounter;
  const std::int32_t duration = step.Duration;
  const bool zoomSteady = step.ZoomXStart == step.ZoomXEnd && step.ZoomYStart == step.ZoomYEnd;
  if (duration < 1 || zoomSteady) {
    ZoomX = static_cast<double>(step.ZoomXStart);
    ZoomY = static_cast<double>(step.ZoomYStart);
  } else {
    const double f = static_cast<double>(counter) / duration;
    ZoomX = step.ZoomXStart + (step.ZoomXEnd - step.ZoomXStart) * f;
    ZoomY = step.ZoomYStart + (step.ZoomYEnd - step.ZoomYStart) * f;
    Changed = 1;
  }
  if (duration > 0) {
    const double f = static_cast<double>(counter) / duration;
    auto blend = [&](std::int32_t start, std::int32_t end) {
      if (start != end) Changed = 1;
      return start + Round((static_cast<double>(end) - start) * f);
    };
    if (step.OpacityStart != step.OpacityEnd) Changed = 1;
    Opacity = step.OpacityStart + (static_cast<double>(step.OpacityEnd) - step.OpacityStart) * f;
    ShadowBlur = blend(step.ShadowBlurStart, step.ShadowBlurEnd);
    ShadowOpacity = blend(step.ShadowOpacityStart, step.ShadowOpacityEnd);
    ShadowOffsetX = blend(step.ShadowOffsetStartX, step.ShadowOffsetEndX);
    ShadowOffsetY = blend(step.ShadowOffsetStartY, step.ShadowOffsetEndY);
    if (step.ShadowColorStart != step.ShadowColorEnd) Changed = 1;
    ShadowColor = InterpolateColor(step.ShadowColorStart, step.ShadowColorEnd, static_cast<double>(TReal6(f)));
  } else {
    Opacity = static_cast<double>(step.OpacityStart);
    ShadowBlur = step.ShadowBlurStart;
    ShadowOpacity = step.ShadowOpacityStart;
    ShadowOffsetX = step.ShadowOffsetStartX;
    ShadowOffsetY = step.ShadowOffsetStartY;
    ShadowColor = step.ShadowColorStart;
  }
  const TPoint position{step.StartXPx, step.StartYPx};
  if (step.Hide == 0 && (position.X != LastX || position.Y != LastY)) Changed = 1;
  // The first call of a timed hold always reports a change.
  if (duration != 0 && counter == 0) Changed = 1;
  if (advancing) {
    LastX = position.X;
    LastY = position.Y;
    StepCounter = StepCounter + 1;
    // Duration -1 holds for ever. Duration 3 shows counters 0 to 3 and ends on the fourth
    // advancing call; Duration 1 ends after its first call through the extra test, and 0 or any
    // other negative value ends after one call.
    if ((duration < StepCounter && duration != -1) || duration == 1) NextStep();
  }
  NewRandomPoint = 1;
  return position;
}

TPoint TMoving::CalcRandom(TMovingStep& step, const PixelRect& r, bool advancing) {
  // Zoom and opacity stay at the start values; random points do not interpolate.
  ZoomX = static_cast<double>(step.ZoomXStart);
  ZoomY = static_cast<double>(step.ZoomYStart);
  Opacity = static_cast<double>(step.OpacityStart);
  auto drawPoint = [&] {
    step.RandomPointX = RandInt(r.x2 - r.x1) + r.x1;
    step.RandomPointY = RandInt(r.y2 - r.y1) + r.y1;
  };
  if (NewRandomPoint != 0) {
    drawPoint();
    NewRandomPoint = 0;
    Changed = 1;
  }
  const TPoint position{step.RandomPointX, step.RandomPointY};
  const std::int32_t duration = step.Duration;
  // A change is reported on the first call of the step and on the call at which the step is about
  // to end.
  if ((duration < StepCounter + 1 && duration != -1) || StepCounter == 0) Changed = 1;
  if (advancing) {
    LastX = position.X;
    LastY = position.Y;
    StepCounter = StepCounter + 1;
    // Drawing a new point at the end means that when this step comes round again with no line or
    // hold in between, it shows a different point.
    if (duration < StepCounter && duration != -1) {
      drawPoint();
      NextStep();
    }
  }
  return position;
}

TPoint TMoving::ApplySprite(TPoint point, bool advancing) {
  // With no sprite or no frames the path point is returned unchanged and the zoom is left alone.
  if (Sprite == nullptr || Sprite->FrameCount() == 0) return point;
  const TFrame& frame = *Sprite->CurrentFrame();
  const int w = frame.ImageWidth;
  const int h = frame.ImageHeight;
  const double sceneWidth = SceneWidth();
  const double sceneHeight = SceneHeight();
  // A picture without area cannot be fitted; it keeps the zoom of the step.
  if (FitToScene != 0 && w > 0 && h > 0) {
    if (KeepAspect != 0) {
      // Keeping the aspect uses the smaller factor: on an 800 by 600 scene an image of 400 by 200
      // gives 2 from the width, and an image of 200 by 300 gives 600 / 300 = 2 from the height.
      const double factor = sceneHeight >= sceneWidth / w * h ? sceneWidth / w : sceneHeight / h;
      ZoomX = factor;
      ZoomY = factor;
    } else {
      ZoomX = sceneWidth / w;
      ZoomY = sceneHeight / h;
    }
  }
  std::int32_t hx = HotSpotX, hy = HotSpotY;
  // A per-cent hot spot is measured on the zoomed picture: 50 on a 200 pixel wide image at zoom 2
  // gives 200 pixels.
  if (HotSpotInPercent != 0) {
    hx = Round(ZoomX * w * HotSpotX / 100.0);
    hy = Round(ZoomY * h * HotSpotY / 100.0);
  }
  // Subtracting the hot spot puts that point of the picture, not its corner, on the path position.
  point.X -= hx;
  point.Y -= hy;
  // Only the advancing calculation moves the frames on, so only it sees a
  // frame change.
  if (advancing && Sprite->FrameCount() > 1 && Sprite->AdvanceFrame()) Changed = 1;
  return point;
}

TPoint TMoving::CalcPosition(bool advancing) {
  // Changed starts at 0 and only the calculators and ApplySprite set it, so each call reports
  // changes made by this call alone.
  Changed = 0;
  TPoint point{0, 0};
  if (steps_.empty()) {
    // An empty path sits at 0,0 and reports a change only if the last position was elsewhere.
    if (LastX != 0 || LastY != 0) Changed = 1;
    if (advancing) LastX = 0, LastY = 0;
  } else {
    TMovingStep& step = Step(CurrentStepIndex());
    // The pixel rectangle is recomputed on every call from the current units and scene size, and
    // is stored on the step.
    PixelRect r{PositionXToPixels(step.X1), PositionYToPixels(step.Y1), PositionXToPixels(step.X2),
                PositionYToPixels(step.Y2)};
    step.X1Px = r.x1, step.Y1Px = r.y1, step.X2Px = r.x2, step.Y2Px = r.y2;
    switch (step.Kind) {
      case mskBounce:
        point = CalcBounce(step, r, advancing);
        break;
      case mskLine:
        point = CalcLine(step, r, advancing);
        break;
      case mskHold:
        point = CalcHold(step, advancing);
        break;
      case mskRandomPoints:
        point = CalcRandom(step, r, advancing);
        break;
      // Effect steps return 0,0, to which ApplySprite then applies the hot spot.
      default:  // effect steps: the clones stand for the sprite
        break;
    }
  }
  point = ApplySprite(point, advancing);
  // An advancing call clears the redraw flag before it may set it again; a preview can only set
  // it, so a change it reports lasts until the next advancing call.
  if (advancing) NeedsRedraw = 0;
  if (Changed != 0) NeedsRedraw = 1;
  return point;
}

// ---- Records ------------------------------------------------------------------------------

void TMoving::WriteRecord(TStream& s, std::int32_t version, bool withId) const {
  // The layout is the step count, each step record, LoopLimit, then the unit, hot spot and fit
  // fields by version; the id comes last and only when withId is true.
  s.WriteInt32(StepCount());
  for (const auto& step : steps_) step->WriteRecord(s, version);
  s.WriteInt32(LoopLimit);
  if (version > 1) {
    s.WriteByte(PositionUnits);
    s.WriteByte(SpeedUnits);
  }
  if (version > 5) {
    s.WriteByte(HotSpotInPercent);
    s.WriteInt32(HotSpotX);
    s.WriteInt32(HotSpotY);
    s.WriteByte(FitToScene);
  }
  if (version > 6) s.WriteByte(KeepAspect);
  if (withId) s.WriteInt32(Id);
}

void TMoving::ReadRecord(TStream& s, TSprite* sprite, std::int32_t version, bool withId) {
  steps_.clear();
  const std::int32_t count = s.ReadInt32();
  // A negative count is refused; the check that follows needs count times the 82 bytes of the
  // oldest step layout (4 + 36 + 4 + 24 + 4 + 4 + 6), so 1000 steps need 82000 bytes.
  if (count < 0) throw EReadError("Invalid motion step count");
  // Every step record takes at least the oldest layout's bytes.
  s.RequireAvailable(static_cast<std::int64_t>(count) * kMinStepRecordSize);
  for (std::int32_t i = 0; i < count; ++i) {
    steps_.push_back(std::make_unique<TMovingStep>(this));
    TMovingStep& step = *steps_.back();
    step.ReadRecord(s, version);
    // Paths come from files, the clipboard and undo snapshots alike: values
    // beyond any scene are refused before the step is worked with.
    RequirePlausibleStep(step);
    // Steps are prepared as they are read, while the path still has the units it held before this
    // read; the unit fields come after the step records in the stream.
    PrepareStep(step, sprite);
    LastX = step.StartXPx;
    LastY = step.StartYPx;
  }
  LoopLimit = s.ReadInt32();
  if (version > 1) {
    PositionUnits = s.ReadByte();
    SpeedUnits = s.ReadByte();
  }
  if (version > 5) {
    HotSpotInPercent = s.ReadByte();
    HotSpotX = s.ReadInt32();
    HotSpotY = s.ReadInt32();
    FitToScene = s.ReadByte();
  }
  if (version > 6) KeepAspect = s.ReadByte();
  if (withId) Id = s.ReadInt32();
  RequirePlausiblePath(*this);
  // A read with no scene or no sprite keeps the stored units; otherwise the path is switched to
  // pixels of this scene.
  if (scene_ != nullptr && sprite != nullptr) ConvertToPixels();
}

// A loaded path always works in pixels of the scene it was loaded into.
void TMoving::ConvertToPixels() {
  // For example, with per-cent positions on a 640 by 480 scene an X1 of 25 becomes 160 and a speed
  // of 2 becomes Round(12.8) = 13.
  const double w = SceneWidth(), h = SceneHeight();
  for (auto& step : steps_) {
    if (PositionUnits == 0) {
      step->X1 = Round(step->X1 * w / 100.0);
      step->X2 = Round(step->X2 * w / 100.0);
      step->StartX = Round(step->StartX * w / 100.0);
      step->Y1 = Round(step->Y1 * h / 100.0);
      step->Y2 = Round(step->Y2 * h / 100.0);
      step->StartY = Round(step->StartY * h / 100.0);
    }
    if (SpeedUnits == 0) {
      step->SpeedStart = Round(step->SpeedStart * w / 100.0);
      step->SpeedEnd = Round(step->SpeedEnd * w / 100.0);
    }
  }
  // A hot spot given against per-cent positions does not carry over to pixels.
  if (PositionUnits == 0) HotSpotX = 0, HotSpotY = 0;
  // With both flags at 1, a second call changes nothing.
  PositionUnits = 1;
  SpeedUnits = 1;
}

// The id is written only in undo mode, so undo snapshots restore it and ordinary saves leave it
// out.
void TMoving::SaveToStream(TStream& stream) const { WriteRecord(stream, SaveVersion, UndoMode != 0); }

void TMoving::LoadFromStream(TStream& stream, TSprite* sprite) {
  // A null sprite leaves the current Sprite in place but still reaches ReadRecord as null, so that
  // read makes no clones and does no pixel conversion.
  Sprite = sprite != nullptr ? sprite : Sprite;
  ReadRecord(stream, sprite, ReadVersion, UndoMode != 0);
}

void TMoving::CopyFrom(const TMoving& other) {
  // The copy goes through the newest record layout whatever format a save
  // or read in progress uses, and never carries the id.
  TMemoryStream buffer;
  // Reading back through ReadRecord prepares the steps with this path's Sprite, so the copy builds
  // clones of its own rather than sharing those of the other path.
  other.WriteRecord(buffer, kNewestFormatVersion, false);
  buffer.SetPosition(0);
  ReadRecord(buffer, Sprite, kNewestFormatVersion, false);
}
