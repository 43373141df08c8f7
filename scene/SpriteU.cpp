/*
 * Implements the scene's interval records and the animated scene itself: the sprite list with its
 * undo records, timed playback, the composition of each step and the building of the background. A
 * timer tick calls NextFrame, which moves every sprite (MotionPass), gathers the places that
 * changed (CollectDirtyRects), widens them so that each sprite lies whole inside one
 * (MergeDirtyRects), then restores the background and repaints sprites in each of them
 * (RedrawRect). The steps share the per-sprite flags ImageDrawn, ShadowDrawn and Hidden, the
 * sprites' painted looks and the scene's BackgroundDrawn flag. Rewind, AdvanceNoDraw and GotoFrame
 * move the same sprites without drawing, and SetBackground must build BackgroundBitmap before a
 * composition copies from it.
 */
#include "scene/SpriteU.h"

#include "imaging/resample.h"
#include "imaging/utils.h"
#include "platform/Numeric.h"
#include "platform/Streams.h"
#include "platform/SystemValues.h"
#include "scene/Frame.h"
#include "scene/Moving.h"
#include "scene/Painters.h"
#include "scene/SceneGlobals.h"
#include "scene/Sounds.h"
#include "scene/Sprite.h"
#include "scene/UndoRecorder.h"

#include <algorithm>

// ---- TStartAndFinish -------------------------------------------------------------------

TStartAndFinish::TStartAndFinish(TSprite* sprite) : Id(NewObjectId()), sprite_(sprite) {}

// Records the owning sprite's whole appearance block as one undo entry; an interval made without a
// sprite records nothing. Both setters call it before they change a value.
void TStartAndFinish::RecordChange(const char* caption) {
  if (sprite_ == nullptr) return;
  TSprite* sprite = sprite_;
  RecordUndo(urkSpriteEdit, caption, true, 0, sprite->Id, uokIntervals,
             [sprite](TStream& stream) { sprite->SaveAppearances(stream); });
}

// A repeated or negative step is ignored. The end is pushed up so the start never passes it: with
// 2..4, SetStart(7) gives 7..7.
void TStartAndFinish::SetStart(std::int32_t step) {
  if (step == StartStep || step < 0) return;
  RecordChange("Change Start Step");
  if (EndStep < step) EndStep = step;
  StartStep = step;
}

// The start is pulled down to a lower end, and an end below 2 is stored as 2 while the start keeps
// the given step: with 3..5, SetEnd(1) gives 1..2.
void TStartAndFinish::SetEnd(std::int32_t step) {
  if (step == EndStep || step < 0) return;
  RecordChange("Change End Step");
  if (step < StartStep) StartStep = step;
  EndStep = step;
  if (step < 2) EndStep = 2;
}

void TStartAndFinish::SaveToStream(TStream& stream) const {
  stream.WriteInt32(StartStep);
  stream.WriteInt32(EndStep);
  // The Id is written only while UndoMode is set, so project records hold just the two steps.
  if (UndoMode != 0) stream.WriteInt32(Id);
}

void TStartAndFinish::LoadFromStream(TStream& stream) {
  StartStep = stream.ReadInt32();
  EndStep = stream.ReadInt32();
  if (UndoMode != 0) Id = stream.ReadInt32();
}

// Must match SaveToStream: two 4-byte steps, plus the 4-byte Id in undo mode.
std::int64_t TStartAndFinish::RecordSize() { return UndoMode != 0 ? 12 : 8; }

// ---- Life cycle and sprites ----------------------------------------------------------------

TAnimatedScene::TAnimatedScene(TSceneOwner* owner) : owner_(owner) {
  // The scene starts at screen size, and its bitmaps at 100 by 100 until SetBackground and
  // NextFrame size them. The timer stays off until Play; each tick composes one step.
  const TSize screen = System().ScreenSize();
  Width = screen.cx;
  Height = screen.cy;
  Randomize();
  timer_.SetEnabled(false);
  timer_.SetInterval(50);
  timer_.SetOnTimer([this] { NextFrame(); });
  BackgroundPicture.SetSize(100, 100);
  BackgroundBitmap.SetSize(100, 100);
  CompositionBitmap.SetPixelFormat(pf24bit);
  CompositionBitmap.SetSize(100, 100);
}

TAnimatedScene::~TAnimatedScene() {
  // The timer goes off before the sprites are freed, so no tick composes a half-destroyed scene.
  timer_.SetEnabled(false);
  sprites_.clear();
}

std::unique_ptr<TSprite> TAnimatedScene::CreateSprite() { return std::make_unique<TSprite>(this); }

TSprite* TAnimatedScene::AddSprite(int& index) {
  // The new sprite's index is returned through the reference, and its default name counts from 1:
  // the third sprite is "Sprite 3". The undo entry carries only its Id, with no data.
  sprites_.push_back(CreateSprite());
  index = SpriteCount() - 1;
  TSprite* sprite = sprites_.back().get();
  sprite->Name = "Sprite " + IntToStr(index + 1);
  RecordUndo(urkSpriteList, "Add Sprite", false, index, sprite->Id, uokAddedSprite, nullptr);
  return sprite;
}

void TAnimatedScene::DeleteSprite(int index) {
  // Out-of-range indexes are ignored. The sprite's full record is handed to the undo recorder
  // before the list frees it.
  if (index < 0 || index >= SpriteCount()) return;
  TSprite* sprite = &Sprite(index);
  RecordUndo(urkSpriteList, "Delete Sprite", false, index, 0, uokSprite,
             [sprite](TStream& stream) { sprite->SaveToStream(stream); });
  sprites_.erase(sprites_.begin() + index);
}

void TAnimatedScene::InsertSprite(int index, std::unique_ptr<TSprite> sprite) {
  // No undo is recorded; an index past the end appends.
  index = std::clamp(index, 0, SpriteCount());
  sprites_.insert(sprites_.begin() + index, std::move(sprite));
}

std::unique_ptr<TSprite> TAnimatedScene::ExtractSprite(int index) {
  // Hands ownership to the caller, or null for a bad index.
  if (index < 0 || index >= SpriteCount()) return nullptr;
  auto sprite = std::move(sprites_[static_cast<std::size_t>(index)]);
  sprites_.erase(sprites_.begin() + index);
  return sprite;
}

void TAnimatedScene::MoveSprite(int from, int to) {
  // The target index counts in the list without the moved sprite: moving 0 to 2 in a list of three
  // puts it last.
  if (from < 0 || from >= SpriteCount() || to < 0 || to >= SpriteCount() || from == to) return;
  auto sprite = ExtractSprite(from);
  sprites_.insert(sprites_.begin() + to, std::move(sprite));
}

void TAnimatedScene::ClearSprites() { sprites_.clear(); }

TSprite* TAnimatedScene::RestoreSpriteFromUndo(TStream& stream, int index, bool replace) {
  // A fresh sprite is read from the record and inserted at the clamped index. With replace, the
  // sprite that sat there, now pushed to index + 1, is erased so the restored one takes its place.
  std::unique_ptr<TSprite> sprite = CreateSprite();
  sprite->LoadFromStream(stream);
  TSprite* restored = sprite.get();
  index = std::clamp(index, 0, SpriteCount());
  InsertSprite(index, std::move(sprite));
  if (replace && index + 1 < SpriteCount()) sprites_.erase(sprites_.begin() + index + 1);
  return restored;
}

// The window handle is 0 when the scene has no owner.
void TAnimatedScene::RefreshOwnerWindow() { OwnerWindow = owner_ != nullptr ? owner_->Handle() : 0; }

// ---- Playback ---------------------------------------------------------------------------------

void TAnimatedScene::SetLoopCount(std::int32_t count) {
  LoopCount = count;
  // LoopsLeft counts passes through all steps: 0 gives one pass, 2 gives three. A negative count
  // gives 1, which NextFrame never lowers, so playback runs until stopped.
  LoopsLeft = count < 0 ? 1 : count + 1;
  LoopsDone = 0;
}

void TAnimatedScene::Play() {
  // Loop counters and the Busy flag are reset, so a composition cut short earlier does not block
  // the timer.
  SetLoopCount(LoopCount);
  Busy = 0;
  timer_.SetEnabled(true);
}

void TAnimatedScene::Stop() {
  // CurrentStep is kept, so Play continues where playback stopped, with the loops counted afresh.
  timer_.SetEnabled(false);
  ReleaseFrameCaches();
  SetLoopCount(LoopCount);
}

void TAnimatedScene::ReleaseFrameCaches() {
  for (auto& sprite : sprites_) sprite->ReleaseImages();
}

namespace {

// The clones of the sprite's running effect step (none when it runs no effect step).
const std::vector<std::unique_ptr<TEffectSprite>>* RunningClones(TSprite& sprite) {
  if (!sprite.HasEffectStep()) return nullptr;
  return &sprite.Motion().CurrentStep()->EffectSprites();
}

template <typename Action>
void ForEachClone(TSprite& sprite, Action action) {
  TMoving& path = sprite.Motion();
  for (int i = 0; i < path.StepCount(); ++i)
    for (const auto& clone : path.Step(i).EffectSprites()) action(*clone);
}

// Calls action on every sprite that a step moves: the sprite itself, or the
// clones of its running effect step in its place.
template <typename Action>
void ForEachMoving(const std::vector<std::unique_ptr<TSprite>>& sprites, Action action) {
  for (const auto& sprite : sprites) {
    if (const auto* clones = RunningClones(*sprite)) {
      for (const auto& clone : *clones) action(*clone);
    } else {
      action(*sprite);
    }
  }
}

// R lies in D when the union of the two (as UnionRect makes it) is D: an
// empty R lies in every non-empty D. Worked out inline: every sprite asks it
// of every dirty rectangle.
inline bool LiesIn(const TRect& r, const TRect& d) {
  // With d = (0,0,50,50), r = (10,10,20,20) lies in it, while r = (40,40,60,60) does not, since
  // the union's right edge would be 60.
  if (r.IsEmpty()) return d.IsEmpty() ? d == TRect{} : true;
  if (d.IsEmpty()) return r == d;
  return std::min(r.Left, d.Left) == d.Left && std::min(r.Top, d.Top) == d.Top &&
         std::max(r.Right, d.Right) == d.Right && std::max(r.Bottom, d.Bottom) == d.Bottom;
}

// IntersectRect's answer without the overlap: the merging asks it for every
// pair of rectangles.
inline bool Intersects(const TRect& a, const TRect& b) {
  // Overlap must be positive: (0,0,10,10) and (10,0,20,10) only share an edge, so the answer is
  // false.
  return !a.IsEmpty() && !b.IsEmpty() && std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
         std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

}  // namespace

void TAnimatedScene::ClearSpriteRects() {
  // Clones of effect steps that are not running keep their painted looks here.
  for (auto& sprite : sprites_) {
    if (const auto* clones = RunningClones(*sprite)) {
      for (const auto& clone : *clones) {
        clone->DrawnRect = {};
        clone->ForgetPaintedLook();
      }
    } else {
      sprite->DrawnRect = {};
      sprite->ForgetPaintedLook();
    }
  }
}

void TAnimatedScene::MotionPass(bool repaintOnly) {
  // Drawn flags are cleared before the move, so each sprite can be painted once in the new
  // composition. In a repaint-only composition ordinary sprites take the step without advancing.
  auto step = [](TSprite& sprite, bool advancing) {
    sprite.ImageDrawn = 0;
    sprite.ShadowDrawn = 0;
    sprite.StepMotion(advancing);
  };
  for (auto& sprite : sprites_) {
    if (const auto* clones = RunningClones(*sprite)) {
      // The clones stand for the sprite; its own path stays where it is.
      if (repaintOnly) continue;
      for (const auto& clone : *clones) step(*clone, true);
    } else {
      step(*sprite, !repaintOnly);
    }
  }
}

std::vector<TOutputRect> TAnimatedScene::CollectDirtyRects(bool repaintOnly, bool fullRepaint) {
  // Empty rectangles are dropped by add, so a sprite with nothing on screen adds nothing.
  std::vector<TOutputRect> rects;
  auto add = [&rects](const TRect& r) {
    if (!r.IsEmpty()) rects.push_back({r});
  };
  // What the picture still shows of a sprite that will not be painted again
  // is erased: its last place becomes dirty.
  auto erase = [&add](TSprite& sprite) {
    if (!sprite.OnScreen()) return;
    add(sprite.DrawnRect);
    add(sprite.DrawnShadowRect);
    sprite.ForgetPaintedLook();
  };
  for (auto& sprite : sprites_) {
    const auto* running = RunningClones(*sprite);
    if (!repaintOnly) {
      // Clones of steps that are not running any more are erased from the picture.
      ForEachClone(*sprite, [&](TSprite& clone) {
        if (running == nullptr || std::none_of(running->begin(), running->end(),
                                               [&](const auto& c) { return c.get() == &clone; }))
          erase(clone);
      });
    }
    if (running != nullptr) {
      if (repaintOnly) continue;
      // While the clones stand for the sprite, the sprite's own image is erased; clones add only
      // image rectangles because they draw no shadow.
      erase(*sprite);
      for (const auto& clone : *running) {
        if (clone->Hidden != 0) {
          erase(*clone);
          continue;
        }
        if (clone->NeedsRedraw(false)) {
          add(clone->DrawnRect);
          add(clone->GetRect());
        }
      }
      continue;
    }
    if (!repaintOnly && sprite->Hidden != 0) {
      erase(*sprite);
      continue;
    }
    // Over a freshly painted background a repaint shows every sprite again.
    const bool needsRedraw = sprite->NeedsRedraw(repaintOnly) || (repaintOnly && fullRepaint);
    // Old and new places both become dirty: a sprite moving from (0,0,10,10) to (5,0,15,10) adds
    // both, and merging later unites them to (0,0,15,10).
    if (needsRedraw && sprite->Hidden == 0) {
      add(sprite->DrawnRect);
      add(sprite->GetRect());
      add(sprite->DrawnShadowRect);
      add(sprite->GetShadowRect());
    }
  }
  return rects;
}

void TAnimatedScene::MergeDirtyRects(std::vector<TOutputRect>& rects, bool repaintOnly) {
  // RedrawRect paints a sprite only when its whole rectangle lies inside a dirty one, so the dirty
  // rectangles are widened over every sprite they touch, and overlapping dirty rectangles are
  // joined. The loop repeats until a whole round changes nothing.
  bool merged = true;
  // Grows every dirty rectangle that r touches; a growth counts as a merge,
  // so that whatever the grown rectangle now touches is taken in as well.
  auto grow = [&](const TRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    for (auto& dirty : rects) {
      if (!Intersects(r, dirty.Rect)) continue;
      // Both are non-empty here: their union is the bounding rectangle.
      const TRect u{std::min(r.Left, dirty.Rect.Left), std::min(r.Top, dirty.Rect.Top),
                    std::max(r.Right, dirty.Rect.Right), std::max(r.Bottom, dirty.Rect.Bottom)};
      if (!(u == dirty.Rect)) {
        dirty.Rect = u;
        merged = true;
      }
    }
  };
  // The rectangles the sprites grow the dirty ones by, in drawing order. They
  // stay the same while the dirty rectangles grow, and each costs a motion
  // calculation, so they are worked out once (a position asked for again
  // without advancing comes out the same).
  std::vector<TRect> growers;
  for (auto& sprite : sprites_) {
    if (const auto* clones = RunningClones(*sprite)) {
      if (repaintOnly) continue;
      for (const auto& clone : *clones)
        if (clone->Hidden == 0 && clone->NeedsRedrawAnswer == 0) growers.push_back(clone->GetRect());
      continue;
    }
    if (sprite->Hidden != 0) continue;
    // A repaint-only composition paints sprites where they were last drawn, so their drawn
    // rectangles grow the dirty ones.
    growers.push_back(repaintOnly ? sprite->DrawnRect : sprite->GetRect());
    growers.push_back(repaintOnly ? sprite->DrawnShadowRect : sprite->GetShadowRect());
  }
  while (merged) {
    merged = false;
    for (int pass = 0; pass < 2; ++pass)
      for (const TRect& r : growers) grow(r);
    // Each join erases one rectangle and breaks the inner loop; the outer loop then goes on with
    // the next a, and any join left over is found in the next round.
    for (std::size_t a = 0; a < rects.size(); ++a) {
      for (std::size_t b = 0; b < rects.size(); ++b) {
        if (a == b || !Intersects(rects[a].Rect, rects[b].Rect)) continue;
        TRect u;
        UnionRect(u, rects[a].Rect, rects[b].Rect);
        rects[a].Rect = u;
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
        merged = true;
        break;
      }
    }
  }
}

bool TAnimatedScene::ClipToScene(const TRect& rect, TRect& clipped) const {
  // Rectangles wholly outside the scene give false; others are cut to it: (-5,10,20,30) in a 100
  // by 100 scene becomes (0,10,20,30).
  if (!(rect.Left < Width && rect.Top < Height && rect.Right > 0 && rect.Bottom > 0)) return false;
  clipped = Rect(std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, Width),
                 std::min(rect.Bottom, Height));
  return true;
}

void TAnimatedScene::CopyArea(TBitmap& destination, const TBitmap& source, const TRect& area) {
  TBitmap& from = const_cast<TBitmap&>(source);
  // Source and destination use the same coordinates for the area, so the pixels keep their place.
  if (PaletteMode != 0) {
    destination.Canvas().CopyRect(area, from.Canvas(), area);
  } else {
    BitBlt(destination.Canvas(), area.Left, area.Top, area.Width(), area.Height(), from.Canvas(), area.Left,
           area.Top, SRCCOPY);
  }
}

void TAnimatedScene::RedrawRect(const TRect& rect, TBitmap& target, bool repaintOnly) {
  // Nothing is drawn while free resources are under ten percent, or for a rectangle without area.
  if (FreeResourcesPct(0) < 10 || rect.Width() < 1 || rect.Height() < 1) return;
  TRect clipped;
  const bool overlaps = ClipToScene(rect, clipped);
  if (overlaps) {
    // The composition takes the background's palette when the background has one, unless only the
    // composition's palette has been changed since; the background's modified flag is then
    // cleared.
    if (PaletteMode != 0 && !BackgroundBitmap.Palette().IsNone() &&
        (!CompositionBitmap.PaletteModified() || BackgroundBitmap.PaletteModified())) {
      CompositionBitmap.SetPalette(BackgroundBitmap.Palette());
      BackgroundBitmap.SetPaletteModified(false);
    }
    // Restores the background under the clipped area before any sprite is painted over it.
    CopyArea(CompositionBitmap, BackgroundBitmap, clipped);
  }
  // Sprites are painted in list order, so later ones cover earlier ones, and each shadow goes down
  // before its image. A sprite whose drawn flag is set is not painted again in a later dirty
  // rectangle of the same composition.
  for (auto& sprite : sprites_) {
    if (const auto* clones = RunningClones(*sprite)) {
      if (repaintOnly) continue;
      // Effect sprites draw no shadow.
      for (const auto& clone : *clones) {
        if (clone->Hidden != 0) continue;
        if (clone->ImageDrawn == 0 && LiesIn(clone->GetRect(), rect)) clone->Draw(CompositionBitmap, false);
        if (clone->RectCommitted == 0 && LiesIn(clone->DrawnRect, rect)) clone->SetRectCommitted(1);
      }
      continue;
    }
    if (sprite->Hidden != 0) continue;
    if (sprite->ShadowDrawn == 0 &&
        LiesIn(repaintOnly ? sprite->DrawnShadowRect : sprite->GetShadowRect(), rect))
      sprite->DrawShadow(CompositionBitmap, repaintOnly);
    if (sprite->ImageDrawn == 0 && LiesIn(repaintOnly ? sprite->DrawnRect : sprite->GetRect(), rect))
      sprite->Draw(CompositionBitmap, repaintOnly);
    // Until the shadow rectangle is committed, the drawn shadow rectangle follows the current one.
    if (sprite->ShadowRectCommitted == 0) sprite->DrawnShadowRect = sprite->GetShadowRect();
    if (sprite->RectCommitted == 0 && LiesIn(sprite->DrawnRect, rect)) sprite->SetRectCommitted(1);
  }
  // With a separate output bitmap, only the redrawn area is copied to it.
  if (overlaps && &target != &CompositionBitmap) CopyArea(target, CompositionBitmap, clipped);
}

void TAnimatedScene::NextFrame() {
  // A tick does nothing when all loops are done, when a composition is still running, or while the
  // scene is locked.
  if (LoopsLeft == 0 || Busy != 0 || Locked != 0) return;
  Busy = 1;
  const bool repaintOnly = RepaintOnly != 0;
  // A failure must not leave the scene busy for good.
  struct EndOfComposition {
    TAnimatedScene& scene;
    ~EndOfComposition() {
      scene.Busy = 0;
      scene.RepaintOnly = 0;
    }
  } end{*this};
  DrawFailure.clear();

  MotionPass(repaintOnly);
  // BackgroundDrawn is 0 after SetBackground or for a rendering; the whole background is then
  // painted, and CollectDirtyRects is told to count every sprite as needing a repaint.
  if (BackgroundDrawn == 0) {
    // The whole background goes over the picture: every sprite is painted anew.
    for (auto& sprite : sprites_) {
      sprite->ForgetPaintedLook();
      ForEachClone(*sprite, [](TSprite& clone) { clone.ForgetPaintedLook(); });
    }
  }
  std::vector<TOutputRect> rects = CollectDirtyRects(repaintOnly, BackgroundDrawn == 0);
  MergeDirtyRects(rects, repaintOnly);

  RefreshOwnerWindow();
  CompositionBitmap.SetPixelFormat(pf24bit);
  // The composition is sized to the scene on every step, so a change of Width or Height takes
  // effect at the next composition.
  CompositionBitmap.SetSize(Width, Height);
  // Without an output bitmap the composition itself is the picture.
  TBitmap& target = OutputBitmap != nullptr ? *OutputBitmap : CompositionBitmap;
  if (BackgroundDrawn == 0) {
    target.Canvas().Draw(0, 0, BackgroundBitmap);
    if (PaletteMode != 0 && OutputBitmap != nullptr && !OutputBitmap->PaletteModified() &&
        !BackgroundBitmap.Palette().IsNone()) {
      OutputBitmap->SetPalette(BackgroundBitmap.Palette());
      OutputBitmap->SetPaletteModified(true);
    }
  }
  for (const TOutputRect& dirty : rects) RedrawRect(dirty.Rect, target, repaintOnly);
  // From here on only dirty areas are redrawn, until the background is marked undrawn again. The
  // rectangles are kept as the last composition's.
  BackgroundDrawn = 1;
  lastDirtyRects_ = std::move(rects);

  if (!repaintOnly) {
    ForEachMoving(sprites_, [](TSprite& sprite) { sprite.NoteStepShown(); });
    // Steps run from 1 to StepCount: with 20 steps, the step after 20 is 1 again, LoopsDone grows
    // by one, and a finite loop count uses up one pass.
    CurrentStep = CurrentStep + 1;
    if (CurrentStep > StepCount) {
      CurrentStep = 1;
      LoopsDone = LoopsDone + 1;
      if (LoopCount >= 0) LoopsLeft = LoopsLeft - 1;
    }
  }
  if (NotifyWindow != 0) PostMessage(NotifyWindow, WM_STEPCHANGED, 0, 0);
}

void TAnimatedScene::Rewind() {
  // Every sprite and every clone goes back to its path's first step, and every frame's counters
  // are reset as at the start of playback.
  CurrentStep = 1;
  for (auto& sprite : sprites_) {
    sprite->Restart();
    // The clones of effect steps start again with their sprite, so that
    // playing from the start shows them as a jump to any step does.
    ForEachClone(*sprite, [](TSprite& clone) { clone.Restart(); });
    for (int i = 0; i < sprite->FrameCount(); ++i) {
      TFrame& frame = sprite->Frame(i);
      frame.Countdown = frame.Duration() + 1;
      frame.SubFrameCounter = 0;
      frame.AdvanceSource(1);
      frame.RenderNext3D();
    }
  }
}

// Steps wrap from StepCount to 1 here without counting a loop.
void TAnimatedScene::AdvanceNoDraw() {
  // The sprites move exactly as in a composed step: a sprite in an effect
  // step stays where it is and its clones move in its place.
  ForEachMoving(sprites_, [](TSprite& sprite) {
    sprite.ImageDrawn = 0;
    sprite.StepMotion(true);
  });
  ForEachMoving(sprites_, [](TSprite& sprite) {
    // Only sprites that are shown and not yet drawn in this step take the no-draw frame step;
    // every moving sprite then notes whether it was shown.
    if (sprite.Hidden == 0 && sprite.ImageDrawn == 0) sprite.AdvanceNoDraw();
    sprite.NoteStepShown();
  });
  CurrentStep = CurrentStep + 1;
  if (CurrentStep > StepCount) CurrentStep = 1;
}

void TAnimatedScene::GotoFrame(std::int32_t n) {
  // From step 1, the loop takes n - 2 steps without drawing: GotoFrame(5) takes three, leaving
  // CurrentStep at 4 when there are at least four steps. For n of 2 or less no step is taken.
  Rewind();
  for (std::int32_t i = 2; i < n; ++i) AdvanceNoDraw();
}

void TAnimatedScene::RenderFrameToBitmap(bool keepStretch, TBitmap& bitmap) {
  // A full composition is forced: the background is marked undrawn and every sprite and clone is
  // shown, marked moved and forgotten, so that each one is painted anew.
  BackgroundDrawn = 0;
  auto refresh = [](TSprite& sprite) {
    sprite.Hidden = 0;
    sprite.Motion().MarkMoved();
    sprite.ForgetPaintedLook();
  };
  for (auto& sprite : sprites_) {
    refresh(*sprite);
    ForEachClone(*sprite, refresh);
  }
  NextFrame();
  TBitmap& output = OutputBitmap != nullptr ? *OutputBitmap : CompositionBitmap;
  // A bitmap of another size is resampled unless keepStretch is set; otherwise, or at equal size,
  // it is drawn stretched over the whole bitmap.
  if (!keepStretch && (bitmap.Width() != Width || bitmap.Height() != Height)) {
    ResampleBitmapDefault(output, bitmap, false, 0);
  } else {
    bitmap.Canvas().StretchDraw(Rect(0, 0, bitmap.Width(), bitmap.Height()), output);
  }
}

// ---- Background -------------------------------------------------------------------------------------

void TAnimatedScene::SelectPalette(TBitmap& bitmap) {
  // Prefers the first 8-bit picture frame whose display image has a palette, searching sprites in
  // list order and then their frames; failing that, the first frame whose picture has any palette.
  // The bitmap is marked as palette-modified even when none is found.
  const TFrame* chosen = nullptr;
  for (const auto& sprite : sprites_) {
    for (int i = 0; i < sprite->FrameCount() && chosen == nullptr; ++i) {
      const TFrame& frame = sprite->Frame(i);
      if (frame.Kind == fkPicture && frame.Picture.BitCount() == 8 && !frame.DisplayImage.Palette().IsNone())
        chosen = &frame;
    }
    if (chosen != nullptr) break;
  }
  if (chosen != nullptr) {
    bitmap.SetPalette(chosen->DisplayImage.Palette());
  } else {
    for (const auto& sprite : sprites_) {
      for (int i = 0; i < sprite->FrameCount() && chosen == nullptr; ++i)
        if (!sprite->Frame(i).Picture.Palette().IsNone()) chosen = &sprite->Frame(i);
      if (chosen != nullptr) break;
    }
    if (chosen != nullptr) bitmap.SetPalette(chosen->Picture.Palette());
  }
  bitmap.SetPaletteModified(true);
}

void TAnimatedScene::DrawBackgroundPicture() {
  const int pw = BackgroundPicture.Width();
  const int ph = BackgroundPicture.Height();
  // A picture without area can be neither placed nor tiled.
  if (pw <= 0 || ph <= 0) return;
  TCanvas& canvas = BackgroundBitmap.Canvas();
  switch (PicturePlacement) {
    case ppCentered: {
      const int x = pw < Width ? Width / 2 - pw / 2 : 0;
      const int y = ph < Height ? Height / 2 - ph / 2 : 0;
      canvas.Draw(x, y, BackgroundPicture);
      break;
    }
    case ppTiled:
      // Counts run to Width / pw inclusive, so the last tile may reach past the edge: 800 wide
      // with 300-wide tiles draws columns at 0, 300 and 600.
      for (int i = 0; i <= Width / pw; ++i)
        for (int j = 0; j <= Height / ph; ++j) canvas.Draw(i * pw, j * ph, BackgroundPicture);
      break;
    case ppStretched:
      if (ResampledStretching != 0) {
        ResampleBitmapDefault(BackgroundPicture, BackgroundBitmap, false, 0);
      } else {
        canvas.StretchDraw(Rect(0, 0, Width, Height), BackgroundPicture);
      }
      break;
    default:
      break;
  }
}

void TAnimatedScene::SetBackground(bool keepSettings, std::int32_t mode, const std::string& fileName,
                                   TColor startColor, TColor finishColor, std::int32_t placement,
                                   const TBitmap* picture) {
  // Every sprite's path prepares its steps first; BackgroundDrawn 0 makes the next composition
  // paint the whole new background.
  for (auto& sprite : sprites_) sprite->Motion().PrepareSteps(sprite.get());
  BackgroundDrawn = 0;
  // With keepSettings the stored mode, file, colours and placement are reused and the picture file
  // is not loaded again.
  if (!keepSettings) {
    BackgroundMode = mode;
    BackgroundFile = fileName;
    StartColor = startColor;
    FinishColor = finishColor;
    PicturePlacement = placement;
  }
  RefreshOwnerWindow();
  BackgroundBitmap.SetSize(Width, Height);
  if (PaletteMode != 0 && (BackgroundFile.empty() || BackgroundMode == bgmDesktop)) SelectPalette(BackgroundBitmap);
  TCanvas& canvas = BackgroundBitmap.Canvas();
  if (BackgroundMode == bgmDesktop) {
    const TColor desktop = System().DesktopColor();
    canvas.Brush().Color = desktop;
    canvas.Brush().Style = bsSolid;
    canvas.Pen().Color = desktop;
    canvas.Pen().Width = 1;
    canvas.Pen().Style = psSolid;
    canvas.Rectangle(0, 0, Width, Height);
  } else if (BackgroundMode == bgmFillAndPicture) {
    if (!keepSettings && !fileName.empty()) LoadBackgroundPicture(fileName);
    // A picture passed in replaces the one loaded from the file.
    if (picture != nullptr) BackgroundPicture.Assign(picture);
    canvas.Brush().Color = FillColor;
    canvas.Brush().Style = bsSolid;
    canvas.Pen().Color = FillColor;
    canvas.Pen().Width = 1;
    canvas.Pen().Style = psSolid;
    canvas.Rectangle(0, 0, Width, Height);
    TShapeParams shape;
    shape.GradientStyle = VelvetFill;
    shape.FillColor1 = static_cast<std::int32_t>(StartColor);
    shape.FillColor2 = static_cast<std::int32_t>(FinishColor);
    shape.GradientAngle = FillAngle;
    shape.BevelStyle = FountainBevel;
    shape.BevelWidth = BevelDepth;
    shape.BevelColor1 = static_cast<std::int32_t>(BevelHighlight);
    shape.BevelColor2 = static_cast<std::int32_t>(BevelShadow);
    shape.BorderWidth = OutlineWidth;
    shape.BorderColor = static_cast<std::int32_t>(OutlineColor);
    shape.CornerSize = CornerRadius;
    // The gradient rectangle covers the solid fill; the picture, when there is one, is drawn on
    // top of both.
    DrawShape(fkRectangle, BackgroundBitmap, shape);
    if (!BackgroundFile.empty() || picture != nullptr) {
      if (PaletteMode != 0 && !BackgroundPicture.Palette().IsNone())
        BackgroundBitmap.SetPalette(BackgroundPicture.Palette());
      DrawBackgroundPicture();
    }
  }
  // In palette mode both bitmaps are marked palette-modified, so the palette checks in RedrawRect
  // and NextFrame see the new background.
  if (PaletteMode != 0) {
    BackgroundBitmap.SetPaletteModified(true);
    CompositionBitmap.SetPaletteModified(true);
  }
}
