/*
 * Implements the two editing frames. The selection box paints a dotted frame with handles and uses
 * HitTest to pick a drag state and cursor from the point under the mouse. While the left button is
 * held, DragTo changes the box's bounds step by step. At release the box fires OnMoved and
 * OnResized from flags that Resize sets when the bounds differ from the last recorded ones. The
 * motion path keeps its bounds around its two points, records in Hover what lies under the mouse,
 * and drags a handle or the whole line. A linked box hands each mouse event to its path first, and
 * the path hands a press on nothing to its bottom control; ForwardedEvent marks the receiver's
 * forwardedFrom_ meanwhile, so the event is not handed back.
 */
#include "controls/MyCntrl.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Marks, for its lifetime, that the receiver handles an event the sender
// forwarded, so the receiver does not hand it back.
template <typename Sender>
class ForwardedEvent {
 public:
  // The slot is a reference to the receiver's forwardedFrom_ field. The old value is kept and
  // restored rather than cleared, so a forward made while another forward is being handled leaves
  // the outer mark in place when it ends.
  ForwardedEvent(const Sender*& slot, const Sender* sender) : slot_(slot), previous_(slot) { slot_ = sender; }
  ~ForwardedEvent() { slot_ = previous_; }
  // A copy would restore the same slot a second time, possibly over a mark set after the first
  // restore.
  ForwardedEvent(const ForwardedEvent&) = delete;
  ForwardedEvent& operator=(const ForwardedEvent&) = delete;

 private:
  const Sender*& slot_;
  const Sender* previous_;
};

// Stores a new value; false when it is the old one.
template <typename T>
bool Change(T& field, const T& value) {
  // Equality is tested with the type's operator==, so the setters built on this repaint only on a
  // real change.
  if (field == value) return false;
  field = value;
  return true;
}

// The extent of a path's axis: the distance of its points plus a handle.
int Span(int from, int to, int extra) {
  // The difference is taken in 64 bits, so points of opposite sign at the ends of the int range do
  // not overflow before the conversion back. Example: from 10, to 100, extra 8 gives 98.
  return SaturatingCast<int>(std::abs(static_cast<std::int64_t>(to) - from) + extra);
}

}  // namespace

// =====================================================================================
// TSelectionBox
// =====================================================================================

TSelectionBox::TSelectionBox(QWidget* parent) : TGraphicControl(parent), gliph_(std::make_unique<TBitmap>()) {
  // Paint draws the glyph only when it is larger than 1 x 1, so a new box shows none.
  gliph_->SetSize(1, 1);
  // In place of a hidden one-pixel edit, the box itself takes the keys.
  setFocusPolicy(Qt::StrongFocus);
  SetTransparent(true);
  // With the default Rotateable (inset 17) and BoxShift 3, the box inside these bounds is 105 - 34
  // - 6 = 65 wide.
  SetBounds(0, 0, 105, 105);
  // The cursor at construction stands for "nothing hit": HitTest returns it where no test matches,
  // and MouseDown starts a drag only when the cursor differs from it.
  savedCursor_ = Cursor();
  moved_ = false;
  resized_ = false;
}

TSelectionBox::~TSelectionBox() = default;

// ---- Properties ------------------------------------------------------------------------

// The Box setters place the box: the new value is recorded as the last one,
// so that placing counts as neither a move nor a resize at the next release.
void TSelectionBox::SetBoxLeft(int value) {
  // The last value is set before SetLeft, so the Resize that follows finds no difference. Example:
  // value 100, inset 17, shift 3 gives Left 80.
  lastLeft_ = value - BoxDeltaX() - boxShift_;
  SetLeft(lastLeft_);
}

void TSelectionBox::SetBoxTop(int value) {
  lastTop_ = value - BoxDeltaY() - boxShift_;
  SetTop(lastTop_);
}

void TSelectionBox::SetBoxWidth(int value) {
  // Example: value 65 with inset 17 and shift 3 gives Width 65 + 34 + 6 = 105. The result depends
  // on Rotateable at the time of the call.
  lastWidth_ = value + 2 * BoxDeltaX() + 2 * boxShift_;
  SetWidth(lastWidth_);
  Repaint();
}

void TSelectionBox::SetBoxHeight(int value) {
  lastHeight_ = value + 2 * BoxDeltaY() + 2 * boxShift_;
  SetHeight(lastHeight_);
  Repaint();
}

void TSelectionBox::SetCenterPointX(int value) {
  if (Change(centerPointX_, value)) Repaint();
}
void TSelectionBox::SetCenterPointY(int value) {
  if (Change(centerPointY_, value)) Repaint();
}
void TSelectionBox::SetRotateable(bool value) {
  if (Change(rotateable_, value)) Repaint();
}
void TSelectionBox::SetHasProportionalResize(bool value) {
  if (Change(hasProportionalResize_, value)) Repaint();
}
void TSelectionBox::SetHasVertHorResize(bool value) {
  if (Change(hasVertHorResize_, value)) Repaint();
}
void TSelectionBox::SetColorOfHorizontalResizeBox(TColor value) {
  if (Change(colorOfHorizontalResizeBox_, value)) Repaint();
}
void TSelectionBox::SetColorOfRotationPoint(TColor value) {
  if (Change(colorOfRotationPoint_, value)) Repaint();
}
void TSelectionBox::SetColorOfProportionalResizeBox(TColor value) {
  if (Change(colorOfProportionalResizeBox_, value)) Repaint();
}
void TSelectionBox::SetCaption(const std::string& value) {
  if (Change(caption_, value)) Repaint();
}

// The font, the shadow colour and the glyph repaint on every call, unlike the Change-based setters
// above.
void TSelectionBox::SetFont(const TFont& value) {
  font_ = value;
  Repaint();
}

void TSelectionBox::SetShadowColor(TColor value) {
  shadowColor_ = value;
  Repaint();
}

void TSelectionBox::SetGliph(const TBitmap& value) {
  gliph_->Assign(&value);
  Repaint();
}

void TSelectionBox::SetMotionPathVisible(bool value) {
  // Without a linked path the stored visibility is left as it was.
  if (motionPath_ == nullptr) return;
  motionPath_->SetVisible(value);
  motionPathVisible_ = value;
}

// ---- Painting --------------------------------------------------------------------------

const std::string& TSelectionBox::SavedHint() {
  // Captured once: at the first paint, or at the first mouse move of a box
  // that was never painted.
  if (savedHint_ == "-1") savedHint_ = Hint().substr(0, 255);
  // After the first capture the stored copy never changes, so MouseMove can restore the box's own
  // hint after the path has replaced it with one of its handle hints.
  return savedHint_;
}

void TSelectionBox::Paint() {
  // The capture is made here so that it happens before any hover can put the path's hint on the
  // box.
  SavedHint();
  // D serves both axes because BoxDeltaY returns BoxDeltaX.
  const int W = Width(), H = Height(), D = BoxDeltaX();
  TCanvas& canvas = Canvas();
  canvas.Pen().Color = clBlack;
  canvas.Pen().Style = psDot;
  canvas.Pen().Width = 1;
  canvas.Brush().Color = clWhite;
  canvas.Brush().Style = bsSolid;
  // The last point repeats the first to close the frame.
  canvas.Polyline({{D, D}, {W - D, D}, {W - D, H - D}, {D, H - D}, {D, D}});
  if (hasFocus()) {
    // Solid, in the selection colours: seen on dark pictures and on light ones.
    canvas.Pen().Style = psSolid;
    // The two solid frames lie 1 and 2 pixels inside the dotted one.
    for (const auto& [inset, color] : {std::pair{1, clHighlight}, std::pair{2, clHighlightText}}) {
      canvas.Pen().Color = color;
      const int l = D + inset, t = D + inset, r = W - D - inset, b = H - D - inset;
      canvas.Polyline({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
    }
  }
  if (gliph_->Width() > 1 && gliph_->Height() > 1) canvas.Draw(D, D, *gliph_);
  if (!caption_.empty()) {
    canvas.Brush().Style = bsClear;
    canvas.Font() = font_;
    canvas.Font().Color = shadowColor_;
    // The shadow is drawn first, one pixel right and down, and the caption in the font's own
    // colour is drawn over it.
    canvas.TextOut(D + 1, D + 1, caption_);
    canvas.Font().Color = font_.Color;
    canvas.TextOut(D, D, caption_);
  }
  // The focus branch may have changed the pen style, so it is reset before the handles are drawn.
  // The handles come last so they lie over the glyph and the caption.
  canvas.Pen().Style = psSolid;
  PaintHandles(W, H, D);
}

void TSelectionBox::focusInEvent(QFocusEvent* event) {
  TGraphicControl::focusInEvent(event);
  // The control is repainted on both focus changes, so the focus frame appears and disappears.
  Invalidate();
}

void TSelectionBox::focusOutEvent(QFocusEvent* event) {
  TGraphicControl::focusOutEvent(event);
  Invalidate();
}

void TSelectionBox::PaintHandles(int W, int H, int D) {
  TCanvas& canvas = Canvas();
  canvas.Brush().Style = bsSolid;
  const int midX = W / 2, midY = H / 2;
  if (hasVertHorResize_) {
    canvas.Brush().Color = colorOfHorizontalResizeBox_;
    // Each edge handle straddles its frame line at the middle of that edge. On a rotateable box
    // 105 high, the left handle spans x 15 to 20 and y 49 to 56.
    canvas.Rectangle(D - 2, midY - 3, D + 3, midY + 4);
    canvas.Rectangle(W - D - 2, midY - 3, W - D + 3, midY + 4);
    canvas.Rectangle(midX - 3, D - 2, midX + 4, D + 3);
    canvas.Rectangle(midX - 3, H - D - 2, midX + 4, H - D + 3);
  }
  if (rotateable_) {
    canvas.Brush().Color = colorOfRotationPoint_;
    // Each knob sits at the control's outer edge, on a stalk to the frame. HitTest has no state
    // for them, so they react to nothing.
    canvas.MoveTo(0, midY);
    canvas.LineTo(D, midY);
    canvas.Ellipse(0, midY - 4, 8, midY + 5);
    canvas.MoveTo(W - D, midY);
    canvas.LineTo(W, midY);
    canvas.Ellipse(W - 8, midY - 4, W, midY + 5);
    canvas.MoveTo(midX, 0);
    canvas.LineTo(midX, D);
    canvas.Ellipse(midX - 4, 0, midX + 5, 8);
    canvas.MoveTo(midX, H);
    canvas.LineTo(midX, H - D);
    canvas.Ellipse(midX - 4, H - 8, midX + 5, H);
  }
  if (hasProportionalResize_) {
    canvas.Brush().Color = colorOfProportionalResizeBox_;
    // The pen stays red after this; Paint sets it to black again at its start.
    canvas.Pen().Color = clRed;
    // Each corner square is centred on a frame corner and reaches 3 pixels to each side.
    for (const TPoint corner : {Point(D, D), Point(W - D, D), Point(W - D, H - D), Point(D, H - D)})
      canvas.Rectangle(corner.X - 3, corner.Y - 3, corner.X + 3, corner.Y + 3);
  }
}

// ---- Bounds ------------------------------------------------------------------------------

void TSelectionBox::Resize() {
  // The inherited handling runs first. The flags then collect any bounds change since the last
  // recorded values; the Box setters update those values beforehand, so their changes are not
  // counted.
  TGraphicControl::Resize();
  if (Left() != lastLeft_ || Top() != lastTop_) {
    moved_ = true;
    lastLeft_ = Left();
    lastTop_ = Top();
  }
  if (Width() != lastWidth_ || Height() != lastHeight_) {
    resized_ = true;
    lastWidth_ = Width();
    lastHeight_ = Height();
  }
}

// ---- Mouse -------------------------------------------------------------------------------

TSelectionBox::Hit TSelectionBox::HitTest(int X, int Y) const {
  // With h = 4, near accepts distances of 0 to 3 pixels.
  const int W = Width(), H = Height(), D = BoxDeltaX(), h = kHandleHalfSize;
  auto near = [h](int a, int b) { return std::abs(a - b) < h; };
  // Each test that matches overrides the earlier ones: the last match wins.
  Hit hit{savedCursor_, sdsNone};
  auto match = [&hit](bool matches, TCursor cursor, int state) {
    if (matches) hit = {cursor, state};
  };
  // The move area is strictly inside the frame, and the handle tests below it win. Example: with D
  // = 17 the point (19, 19) is inside but near the top-left corner, so it yields sdsTopLeft.
  match(D < X && X < W - D && D < Y && Y < H - D && moveable_, crMove, sdsMove);
  match(near(X, D) && near(Y, D) && hasProportionalResize_, crSizeNWSE, sdsTopLeft);
  // The edge tests use W / 2 and H / 2, the same midpoints as PaintHandles.
  match(near(X, W / 2) && near(Y, D) && hasVertHorResize_, crSizeNS, sdsTop);
  match(near(X, W - D) && near(Y, D) && hasProportionalResize_, crSizeNESW, sdsTopRight);
  match(near(X, W - D) && near(Y, H / 2) && hasVertHorResize_, crSizeWE, sdsRight);
  match(near(X, W - D) && near(Y, H - D) && hasProportionalResize_, crSizeNWSE, sdsBottomRight);
  match(near(X, W / 2) && near(Y, H - D) && hasVertHorResize_, crSizeNS, sdsBottom);
  match(near(X, D) && near(Y, H - D) && hasProportionalResize_, crSizeNESW, sdsBottomLeft);
  match(near(X, D) && near(Y, H / 2) && hasVertHorResize_, crSizeWE, sdsLeft);
  return hit;
}

void TSelectionBox::Hover(TShiftState Shift, int X, int Y) {
  const Hit hit = HitTest(X, Y);
  // The cursor is always set, back to the saved one when nothing matched.
  SetCursor(hit.cursor);
  // Where nothing matches the drag state stays; the cursor alone tells that no drag may start.
  if (hit.state != sdsNone) dragState_ = hit.state;
  // OnMouseMove is raised only from here, so it fires on hover but not during a drag.
  TGraphicControl::MouseMove(Shift, X, Y);
}

bool TSelectionBox::HandsToPath() const {
  // A hidden path gets no moves or presses. An event that the path itself forwarded is not sent
  // back to it.
  return motionPath_ != nullptr && motionPath_->Visible() && forwardedFrom_ != motionPath_;
}

bool TSelectionBox::PathTookEvent(bool takeHint) {
  // hoverState_ was just set by the path's own Hover, reached through its MouseMove or MouseDown;
  // 0 means nothing of the path lies under the point.
  if (motionPath_->HoverState() == 0) return false;
  SetCursor(motionPath_->Cursor());
  if (takeHint) SetHint(motionPath_->Hint());
  return true;
}

void TSelectionBox::MouseMove(TShiftState Shift, int X, int Y) {
  // While the box is dragged, its moves are its own.
  if (!dragging_ && HandsToPath()) {
    // While the path handles the event, the mark lets this box recognise a forward coming back
    // from the path and refuse to hand it on again.
    ForwardedEvent<TSelectionBox> forwarded(motionPath_->forwardedFrom_, this);
    // The point is converted from the box's coordinates through both controls' Left and Top.
    // Example: box Left 50, path Left 30 and X 10 give 30 on the path.
    motionPath_->MouseMove(Shift, X + Left() - motionPath_->Left(), Y + Top() - motionPath_->Top());
    if (PathTookEvent(true)) return;
  }
  // Once the path takes nothing, the box shows its own captured hint again.
  SetHint(SavedHint());
  if (dragging_) {
    DragTo(X, Y);  // no OnMouseMove during a drag
    return;
  }
  Hover(Shift, X, Y);
}

void TSelectionBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!dragging_ && HandsToPath()) {
    ForwardedEvent<TSelectionBox> forwarded(motionPath_->forwardedFrom_, this);
    motionPath_->MouseDown(Button, Shift, X + Left() - motionPath_->Left(), Y + Top() - motionPath_->Top());
    if (PathTookEvent(false)) return;
  }
  // Focus is taken before the hit test, so a press anywhere on the box gives it the keys.
  if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
  // The press decides by its own point, not by the last hover: a press handed
  // over by a motion path comes without a hover before it.
  const Hit hit = HitTest(X, Y);
  SetCursor(hit.cursor);
  if (hit.state != sdsNone) dragState_ = hit.state;
  // A differing cursor stands for a matched handle or interior. A match whose cursor equals the
  // saved one starts no drag, and neither does any button other than the left.
  if (Button == mbLeft && Cursor() != savedCursor_) {
    dragging_ = true;
    // The reference is used by the delta drags (move, top, left, top-left). The right and bottom
    // drags read X and Y directly.
    referenceX_ = X;
    referenceY_ = Y;
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSelectionBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Unlike HandsToPath, visibility is not tested here, so a path hidden during a press still gets
  // its release and can end its drag or its forwarded press.
  if (motionPath_ != nullptr && forwardedFrom_ != motionPath_) {
    {
      // The inner block restores the mark before the box goes on with its own handling.
      ForwardedEvent<TSelectionBox> forwarded(motionPath_->forwardedFrom_, this);
      motionPath_->MouseUp(Button, Shift, X + Left() - motionPath_->Left(), Y + Top() - motionPath_->Top());
    }
    // A drag of the box itself always ends at its release.
    if (!dragging_ && PathTookEvent(false)) return;
  }
  // The drag ends before the notifications fire. Each flag is cleared after its event, so a change
  // made by a handler is counted at the next release.
  dragging_ = false;
  if (moved_) Fire(OnMoved, this);
  moved_ = false;
  if (resized_) Fire(OnResized, this);
  resized_ = false;
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSelectionBox::MouseDoubleClick(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDoubleClick(Button, Shift, X, Y);
  if (Button == mbLeft) dragging_ = false;
}

// One drag step. Corner drags keep the ratio of the whole control; a step that
// would make the control smaller than the minimum is dropped as a whole.
void TSelectionBox::DragTo(int X, int Y) {
  const int W = Width(), H = Height(), D = BoxDeltaX();
  // m is the least control size a step may reach. Example: with D = 17, m is 44, and a step must
  // leave both sides above it.
  const int m = 2 * D + kInnerMinimum;
  switch (dragState_) {
    case sdsTopLeft: {
      // A zero height would make the ratio a division by zero.
      if (H == 0) break;
      const int dy = Y - referenceY_;
      // The width change follows from dy and the control's ratio; X is not used. Example: W 105, H
      // 70 and dy 10 give dx 15, so the control becomes 90 x 60. Left and Top move with the drag,
      // so the mouse returns to the reference in local coordinates and the reference stays.
      const int dx = Round(static_cast<double>(W) / H * dy);
      if (W - dx > m && H - dy > m) {
        SetLeft(Left() + dx);
        SetTop(Top() + dy);
        SetWidth(Width() - dx);
        SetHeight(Height() - dy);
      }
      break;
    }
    case sdsTop: {
      const int dy = Y - referenceY_;
      if (H - dy > m) {
        SetTop(Top() + dy);
        SetHeight(Height() - dy);
      }
      break;
    }
    case sdsTopRight: {
      if (W == 0) break;
      // The new width puts the right frame line under the mouse. The height follows by the ratio,
      // and Top rises by the growth so that the bottom stays. Example: W 105, H 70 and X 108 give
      // w 125 and h 83, and Top moves up 13.
      const int w = X + D;
      if (w <= m) break;
      const int h = Round(static_cast<double>(H) / W * w);
      if (h > m) {
        SetTop(Top() - (h - H));
        SetHeight(h);
        SetWidth(w);
      }
      break;
    }
    case sdsRight: {
      const int w = X + D;
      if (w > m) SetWidth(w);
      break;
    }
    case sdsBottomRight: {
      if (W == 0 || H == 0) break;
      // Left and Top stay put, so only the size changes.
      const int w = X + D;
      if (w <= m) break;
      const int h = Round(static_cast<double>(H) / W * w);
      if (h > m) {
        SetHeight(h);
        SetWidth(w);
      }
      break;
    }
    case sdsBottom: {
      // The bottom frame line lands under the mouse.
      const int h = Y + D;
      if (h > m) SetHeight(h);
      break;
    }
    case sdsBottomLeft: {
      if (W == 0 || H == 0) break;
      const int h = Y + D;
      // The width follows the new height by the ratio, and Left moves by the growth so that the
      // right edge stays.
      const int w = Round(static_cast<double>(W) / H * h);
      if (w > m && h > m) {
        SetLeft(Left() - (w - W));
        SetWidth(w);
        SetHeight(h);
      }
      break;
    }
    case sdsLeft: {
      // Left moves by dx, which brings the mouse back to the reference in local coordinates.
      const int dx = X - referenceX_;
      if (W - dx > m) {
        SetLeft(Left() + dx);
        SetWidth(Width() - dx);
      }
      break;
    }
    case sdsMove:
      // A move has no size check. Shifting the control by the delta keeps the reference valid for
      // the next step.
      SetLeft(Left() + X - referenceX_);
      SetTop(Top() + Y - referenceY_);
      break;
    default:
      break;
  }
}

// =====================================================================================
// TMotionPath
// =====================================================================================

TMotionPath::TMotionPath(QWidget* parent) : TGraphicControl(parent) {
  SetTransparent(true);
  // The point setters below compute the final bounds. With the default handle size of 8 they end
  // at Left 6, Top 6, and 98 x 98, with the begin point at the lower left and the end point at the
  // upper right.
  SetBounds(0, 0, 8, 8);
  SetBeginPointX(10);
  SetBeginPointY(100);
  SetEndPointX(100);
  SetEndPointY(10);
  // Hover resets to this cursor when the mouse is over nothing.
  savedCursor_ = Cursor();
  moved_ = false;
}

TMotionPath::~TMotionPath() = default;

// ---- Points and look -------------------------------------------------------------------

void TMotionPath::SetBeginPointX(int value) {
  // An unchanged value returns before any re-bounding. A handle-size change is therefore applied
  // to the bounds only at the next point change.
  if (value == beginPointX_) return;
  beginPointX_ = value;
  // Example: begin 10, end 100 and handle size 8 give Left 6 and Width 98. The handle centres land
  // on the points: 6 + 4 = 10 and 6 + 90 + 4 = 100.
  SetLeft(std::min(value, endPointX_) - circleSize_ / 2);
  SetWidth(Span(value, endPointX_, circleSize_));
}

void TMotionPath::SetBeginPointY(int value) {
  if (value == beginPointY_) return;
  beginPointY_ = value;
  SetTop(std::min(value, endPointY_) - circleSize_ / 2);
  SetHeight(Span(value, endPointY_, circleSize_));
}

void TMotionPath::SetEndPointX(int value) {
  if (value == endPointX_) return;
  endPointX_ = value;
  SetLeft(std::min(beginPointX_, value) - circleSize_ / 2);
  SetWidth(Span(beginPointX_, value, circleSize_));
}

void TMotionPath::SetEndPointY(int value) {
  if (value == endPointY_) return;
  endPointY_ = value;
  SetTop(std::min(beginPointY_, value) - circleSize_ / 2);
  SetHeight(Span(beginPointY_, value, circleSize_));
}

void TMotionPath::SetColorOfBeginPoint(TColor value) {
  if (Change(colorOfBeginPoint_, value)) Repaint();
}
void TMotionPath::SetColorOfEndPoint(TColor value) {
  if (Change(colorOfEndPoint_, value)) Repaint();
}
void TMotionPath::SetColorOfVector(TColor value) {
  if (Change(colorOfVector_, value)) Repaint();
}
void TMotionPath::SetCircleSize(int value) {
  if (Change(circleSize_, value)) Repaint();
}
void TMotionPath::SetCircleType(TCircleType value) {
  if (Change(circleType_, value)) Repaint();
}

// The begin handle sits at the left (top) edge while its point is the smaller
// one, the end handle at the other; on a shared coordinate both sit at 0.
TPoint TMotionPath::BeginHandle() const {
  return {beginPointX_ < endPointX_ ? 0 : (beginPointX_ > endPointX_ ? Width() - circleSize_ : 0),
          beginPointY_ < endPointY_ ? 0 : (beginPointY_ > endPointY_ ? Height() - circleSize_ : 0)};
}

TPoint TMotionPath::EndHandle() const {
  return {beginPointX_ < endPointX_ ? Width() - circleSize_ : 0,
          beginPointY_ < endPointY_ ? Height() - circleSize_ : 0};
}

void TMotionPath::Paint() {
  const int cs = circleSize_;
  const TPoint b = BeginHandle(), e = EndHandle();
  TCanvas& canvas = Canvas();
  canvas.Pen().Color = colorOfVector_;
  canvas.Pen().Style = psDash;
  canvas.Pen().Width = 1;
  // The dashed line joins the centres of the handles; cs / 2 rounds down for odd sizes.
  canvas.MoveTo(b.X + cs / 2, b.Y + cs / 2);
  canvas.LineTo(e.X + cs / 2, e.Y + cs / 2);
  canvas.Pen().Style = psSolid;
  canvas.Pen().Color = clBlack;
  canvas.Brush().Style = bsSolid;
  for (const auto& [corner, color] : {std::pair{b, colorOfBeginPoint_}, std::pair{e, colorOfEndPoint_}}) {
    canvas.Brush().Color = color;
    // Any type other than ctCircle draws a square.
    if (circleType_ == ctCircle) {
      canvas.Ellipse(corner.X, corner.Y, corner.X + cs, corner.Y + cs);
    } else {
      canvas.Rectangle(corner.X, corner.Y, corner.X + cs, corner.Y + cs);
    }
  }
}

void TMotionPath::Resize() {
  TGraphicControl::Resize();
  // Every bounds change sets the flag, including those made by the point setters. MouseUp fires
  // OnMoved for it only when a drag ends.
  moved_ = true;
}

// ---- Mouse -------------------------------------------------------------------------------

bool TMotionPath::OnTheLine(int X, int Y) const {
  const TPoint b = BeginHandle(), e = EndHandle();
  const int W = Width(), H = Height();
  // Distances from the begin handle's side.
  const int rx = e.X > b.X ? X : W - X;
  const int ry = e.Y > b.Y ? Y : H - Y;
  // When the handles share a coordinate, when H is zero, or when the point sits at the begin
  // side's edge, the whole control counts as the line.
  if (ry == 0 || H == 0 || b.X == e.X || b.Y == e.Y) return true;
  const double s = static_cast<double>(rx) / ry;
  const double ratio = static_cast<double>(W) / H;
  // Example: default points, 98 x 98, point (50, 50). This gives rx 50 and ry 48, so s is about
  // 1.04; the ratio 1 lies between 0.94 and 1.15, and the point is on the line.
  return s - 0.1 * s < ratio && ratio < s + 0.1 * s;
}

void TMotionPath::Hover(TShiftState Shift, int X, int Y) {
  // The cursor, state and hint are reset first, so a point over nothing leaves state 0 and an
  // empty hint.
  SetCursor(savedCursor_);
  hoverState_ = 0;
  SetHint("");
  const int cs = circleSize_;
  // The inequalities are strict, so a handle's border pixels do not count.
  auto onHandle = [X, Y, cs](TPoint h) { return h.X < X && X < h.X + cs && h.Y < Y && Y < h.Y + cs; };
  // The begin handle is tested first and wins where the two overlap.
  if (onHandle(BeginHandle())) {
    SetCursor(crCross);
    hoverState_ = 1;
    TGraphicControl::MouseMove(Shift, X, Y);
    SetHint(HintAtBeginPoint);
  } else if (onHandle(EndHandle())) {
    SetCursor(crCross);
    hoverState_ = 2;
    TGraphicControl::MouseMove(Shift, X, Y);
    SetHint(HintAtEndPoint);
  } else if (OnTheLine(X, Y)) {
    SetCursor(crMove);
    hoverState_ = 3;
    TGraphicControl::MouseMove(Shift, X, Y);
  }
}

TPoint TMotionPath::InBottomControl(int X, int Y) const {
  // Both controls' Left and Top are used to convert the point from this path's coordinates.
  return {X + Left() - bottomControl_->Left(), Y + Top() - bottomControl_->Top()};
}

bool TMotionPath::HandsToBottomControl() const {
  return bottomControl_ != nullptr && forwardedFrom_ != bottomControl_;
}

void TMotionPath::ForwardPress(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!HandsToBottomControl()) return;
  const TPoint p = InBottomControl(X, Y);
  // A press outside the bottom control is not forwarded. The test includes the far edges, so p.X
  // equal to Width is accepted.
  if (p.X < 0 || p.X > bottomControl_->Width() || p.Y < 0 || p.Y > bottomControl_->Height()) return;
  ForwardedEvent<TMotionPath> forwarded(bottomControl_->forwardedFrom_, this);
  bottomControl_->MouseDown(Button, Shift, p.X, p.Y);
  // The flag is set only after a forward, and it routes this press's moves and release to the
  // bottom control.
  pressForwarded_ = true;
}

void TMotionPath::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!Visible()) return;
  // A press with another button runs no Hover and starts no drag.
  if (Button != mbLeft) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The state comes from the press point itself, since a forwarded press arrives with no hover
  // before it.
  Hover(Shift, X, Y);
  switch (hoverState_) {
    case 1: Fire(BeginPointClick, this); break;
    case 2: Fire(EndPointClick, this); break;
    case 3: break;
    default: ForwardPress(Button, Shift, X, Y); break;
  }
  // Every left press starts a drag, even on nothing. Such a drag then only forwards moves or does
  // nothing.
  dragging_ = true;
  referenceX_ = X;
  referenceY_ = Y;
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TMotionPath::MouseMove(TShiftState Shift, int X, int Y) {
  if (!Visible()) return;
  if (!dragging_) {
    Hover(Shift, X, Y);
    return;
  }
  // The state chosen at the press holds for the whole drag and is not tested again.
  if (hoverState_ != 0) {
    DragTo(X, Y);
  } else if (pressForwarded_ && HandsToBottomControl()) {
    // A drag that began on nothing stays on nothing; the control below,
    // which took the press, follows the mouse.
    const TPoint p = InBottomControl(X, Y);
    ForwardedEvent<TMotionPath> forwarded(bottomControl_->forwardedFrom_, this);
    bottomControl_->MouseMove(Shift, p.X, p.Y);
  }
}

void TMotionPath::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The control below finishes a press it took even when this path was hidden meanwhile.
  if (pressForwarded_) {
    pressForwarded_ = false;
    // The flag is cleared even when the release can no longer be handed on.
    if (HandsToBottomControl()) {
      const TPoint p = InBottomControl(X, Y);
      ForwardedEvent<TMotionPath> forwarded(bottomControl_->forwardedFrom_, this);
      bottomControl_->MouseUp(Button, Shift, p.X, p.Y);
    }
  }
  if (!Visible()) {
    dragging_ = false;
    return;
  }
  if (dragging_) {
    dragging_ = false;
    // The flag may stem from any bounds change since the last drag ended, including changes made
    // by code before this press.
    if (moved_) Fire(OnMoved, this);
    moved_ = false;
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TMotionPath::DragTo(int X, int Y) {
  // The deltas are measured from the reference in the path's coordinates before this step
  // re-bounds it.
  const int dx = X - referenceX_, dy = Y - referenceY_;
  switch (hoverState_) {
    case 1:
      // While the begin point is the smaller one, Left follows it by dx, so the mouse's local X
      // returns to the reference. Example: begin 10, end 100, reference 4 and mouse at 9 give dx 5
      // and Left 11, and the mouse is again at local 4.
      SetBeginPointX(beginPointX_ + dx);
      SetBeginPointY(beginPointY_ + dy);
      // The origin follows the dragged point only while it is the smaller one;
      // otherwise the reference moves to the mouse.
      if (beginPointX_ > endPointX_) referenceX_ = X;
      if (beginPointY_ > endPointY_) referenceY_ = Y;
      break;
    case 2:
      SetEndPointX(endPointX_ + dx);
      SetEndPointY(endPointY_ + dy);
      // The end point mirrors the begin point: while the end point is the larger one Left does not
      // move, so the reference has to follow the mouse.
      if (beginPointX_ < endPointX_) referenceX_ = X;
      if (beginPointY_ < endPointY_) referenceY_ = Y;
      break;
    case 3:
      // Both points move by the same delta, so the size stays and Left and Top shift by the delta,
      // which keeps the reference valid.
      SetBeginPointX(beginPointX_ + dx);
      SetBeginPointY(beginPointY_ + dy);
      SetEndPointX(endPointX_ + dx);
      SetEndPointY(endPointY_ + dy);
      break;
    default:
      break;
  }
}
