/*
 * Keeps a frame's picture and the display image derived from it, and draws them into a target.
 * These bitmaps are memory-lean: they are restored before their pixels are used and released
 * afterwards. Draw clips against the scene, resolves the colour key for the target's format, then
 * takes a transparent unscaled, transparent scaled or opaque path. The scaled picture and the
 * shadow mask are each cached, and a cache is reused only while every input, including the source
 * pixels, compares equal. Drawing failures go through DrawingFailed, which shows each distinct
 * message once and records the first one in the scene. Setters that record undo do so only when
 * the value actually changes, and before they change it.
 */
#include "scene/Frame.h"

#include "imaging/OpacityU.h"
#include "imaging/resample.h"
#include "imaging/shadow.h"
#include "platform/Numeric.h"
#include "platform/UiServices.h"
#include "scene/Moving.h"
#include "scene/SceneGlobals.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "scene/UndoRecorder.h"

#include <algorithm>
#include <cstring>
#include <set>

// Only memory-lean bitmaps are restored; any other bitmap is left as it is, and the same holds for
// ReleaseFrameImage.
void RestoreFrameImage(const TBitmap& image) {
  if (const auto* lean = dynamic_cast<const TMinGDIBitmap*>(&image)) lean->RestoreImage();
}

void ReleaseFrameImage(const TBitmap& image) {
  if (const auto* lean = dynamic_cast<const TMinGDIBitmap*>(&image)) lean->SaveAndRelease();
}

// ---- Failure messages ----------------------------------------------------------------

namespace {
// A function-local static, so the set is built on first use and holds every message text already
// shown in this run.
std::set<std::string>& ShownFailures() {
  static std::set<std::string> shown;
  return shown;
}
// ResetShownDrawingFailures does not reset this count, so it only grows, and a caller comparing a
// count from before an operation still sees each box.
int shownCount = 0;
}  // namespace

void ShowDrawingFailure(const std::string& text) {
  // The insert fails for a text already in the set, so a repeated text returns before counting or
  // opening a box. Two "Error 0" failures give one box and a count of one.
  if (!ShownFailures().insert(text).second) return;
  ++shownCount;
  Ui().MessageBox(0, text, "Error", MB_ICONERROR);
}

int ShownDrawingFailureCount() { return shownCount; }

void ResetShownDrawingFailures() { ShownFailures().clear(); }

void TFrame::DrawingFailed(const std::string& text) {
  ShowDrawingFailure(text);
  TAnimatedScene* scene = Scene();
  // Only the first failure text is kept; later failures do not overwrite it until the scene clears
  // it.
  if (scene != nullptr && scene->DrawFailure.empty()) scene->DrawFailure = text;
}

// Computed in double, because the product easily passes the int range. For example, 4000 bytes per
// row times 1000 rows times 600 frames is 2.4e9. A negative count gives 0.
double ImportedFramesBytes(const TBitmap& sample, int count) {
  return static_cast<double>(sample.RowBytes()) * sample.Height() * std::max(count, 0);
}

// A scene size below 1 sets no limit on that axis. The tests run in 64 bits, so negating x or
// adding w cannot overflow.
bool ImageShowsInScene(int x, int y, int w, int h, int sceneWidth, int sceneHeight) {
  if (sceneWidth >= 1 && x >= sceneWidth) return false;
  if (sceneHeight >= 1 && y >= sceneHeight) return false;
  // An image lying entirely to the left is hidden. For example, x=-10 with w=10 is hidden, while
  // w=15 leaves 5 columns showing.
  if (x < 0 && -static_cast<std::int64_t>(x) >= w) return false;
  if (y < 0 && -static_cast<std::int64_t>(y) >= h) return false;
  std::int64_t right = static_cast<std::int64_t>(x) + w;
  std::int64_t bottom = static_cast<std::int64_t>(y) + h;
  if (sceneWidth >= 1) right = std::min<std::int64_t>(right, sceneWidth);
  if (sceneHeight >= 1) bottom = std::min<std::int64_t>(bottom, sceneHeight);
  // The visible extent is the clipped right edge minus the clipped left edge. With a scene width
  // of 100, x=95 and w=20 gives min(115,100)-95=5, so the image shows. A width of 0 or less never
  // shows.
  return right - std::max(x, 0) > 0 && bottom - std::max(y, 0) > 0;
}

// ---- Life cycle ------------------------------------------------------------------------

TFrame::TFrame(TSprite* sprite) : Id(NewObjectId()), sprite_(sprite) {
  // The 3D objects are made first. The placeholder is then passed to SetPicture as the picture
  // itself, so no copy is made and only the display image and sizes are set. transparent_ is still
  // 0 here, so no colour is picked.
  Objects3D = CreateFrame3DObjects(*this, Scene());
  DrawPlaceholder();
  SetPicture(Picture, transparent_ != 0, transparentColor_, -1, -1);
}

TFrame::~TFrame() = default;

// Draws a 29 by 29 grey square with a one-pixel bevel and a cross of 2-pixel lines. The pen width
// is set back to 1 at the end, so later drawing on this canvas starts from it.
void TFrame::DrawPlaceholder() {
  Picture.SetSize(29, 29);
  TCanvas& canvas = Picture.Canvas();
  canvas.Brush().Color = 0xC0C0C0;
  canvas.Brush().Style = bsSolid;
  canvas.Pen().Color = 0x808080;
  canvas.Pen().Width = 1;
  canvas.Rectangle(0, 0, 29, 29);
  canvas.Pen().Color = clBlack;
  canvas.MoveTo(1, 27);
  canvas.LineTo(1, 1);
  canvas.LineTo(27, 1);
  canvas.Pen().Color = clWhite;
  canvas.MoveTo(1, 27);
  canvas.LineTo(27, 27);
  canvas.LineTo(27, 1);
  canvas.Pen().Color = 0x000080;
  canvas.Pen().Width = 2;
  canvas.MoveTo(4, 4);
  canvas.LineTo(24, 24);
  canvas.MoveTo(24, 4);
  canvas.LineTo(4, 24);
  canvas.Pen().Width = 1;
}

TAnimatedScene* TFrame::Scene() const { return sprite_ != nullptr ? sprite_->Scene() : nullptr; }

// Finds this frame by address with a linear search over the sprite's list.
int TFrame::Index() const {
  if (sprite_ == nullptr) return -1;
  for (int i = 0; i < sprite_->FrameCount(); ++i)
    if (&sprite_->Frame(i) == this) return i;
  return -1;
}

// Per the header, this frame was just appended, so it is last; index < FrameCount()-1 therefore
// never targets this frame itself. Example: four frames with this one at 3 and index 1. Frame 1 is
// deleted, this frame becomes 2, and it is then moved to clamp(1,0,2)=1.
void TFrame::RestoreFromUndo(TStream& stream, int index, bool replace) {
  LoadFromStream(stream, true);
  if (sprite_ == nullptr) return;
  TSprite* sprite = sprite_;
  if (replace && index >= 0 && index < sprite->FrameCount() - 1) sprite->DeleteFrameSilently(index);
  // This frame may be freed no further than here: the sprite owns it.
  sprite->MoveFrame(Index(), std::clamp(index, 0, sprite->FrameCount() - 1));
}

// ---- Picture and display image ----------------------------------------------------------

void TFrame::SetPicture(const TBitmap& bitmap, bool transparent, TColor color, int x, int y) {
  // Passing the picture itself, as the constructor does, skips the copy and keeps any kept source.
  if (&bitmap != &Picture) {
    Picture.Assign(&bitmap);
    Picture.SetTransparent(false);
    // A new picture replaces whatever source the frame played from.
    DropSource();
  }
  // The display image must be refreshed before the pick, because the pick reads the display
  // image's pixels.
  UpdateDisplayImage();
  if (transparent) PickTransparentColor(color, x, y);
  transparent_ = transparent ? 1 : 0;
  ImageWidth = Picture.Width();
  ImageHeight = Picture.Height();
  Picture.SetModified(true);
  DisplayImage.SetModified(true);
  // Both bitmaps are released only after their sizes were read and the pick was made.
  ReleaseFrameImage(Picture);
  ReleaseFrameImage(DisplayImage);
}

// The first pixel of the colour, searching column by column (x outer, y
// inner, both from 0); nullopt when none has it.
std::optional<TPoint> FindColorColumnwise(const TBitmap& image, TColor color) {
  // Rows are scanned outer, but each later row searches only the columns left of the best hit so
  // far. The result is therefore the smallest x and, for that x, the smallest y. Example: a hit at
  // (5,0), then one at (3,1); later rows search only x below 3, so (3,1) is kept.
  std::optional<TPoint> found;
  for (int y = 0; y < image.Height(); ++y) {
    const int limit = found ? found->X : image.Width();
    for (int x = 0; x < limit; ++x) {
      if ((image.Pixel(x, y) & 0xFFFFFF) == color) {
        found = TPoint{x, y};
        break;
      }
    }
  }
  return found;
}

namespace {

// A mask of the image's size: white where the image shows its key colour
// (when keyed), black where it covers.
void MakeHardShadowMask(TBitmap& image, TBitmap& mask, bool keyed, TColor key) {
  // Converts the caller's image to 24 bits in place, which is why ShadowMaskOf keeps a copy of the
  // image as it came.
  image.SetPixelFormat(pf24bit);
  mask.SetPixelFormat(pf24bit);
  mask.SetSize(image.Width(), image.Height());
  const std::uint8_t kr = GetRValue(key), kg = GetGValue(key), kb = GetBValue(key);
  for (int row = 0; row < image.Height(); ++row) {
    const std::uint8_t* in = image.ScanLine(row);
    std::uint8_t* out = mask.ScanLine(row);
    for (int column = 0; column < image.Width(); ++column, in += 3, out += 3) {
      // 24-bit scan lines hold blue, green, red in that order, so the key's channels are compared
      // in that order.
      const bool clear = keyed && in[0] == kb && in[1] == kg && in[2] == kr;
      const std::uint8_t level = clear ? 255 : 0;
      out[0] = out[1] = out[2] = level;
    }
  }
}

// Whether two pictures draw alike: the same format, size, palette,
// transparency and pixels.
bool SameImage(const TBitmap& a, const TBitmap& b) {
  // Format, size, transparency and palette are compared before any pixels are read.
  if (a.PixelFormat() != b.PixelFormat() || a.Width() != b.Width() || a.Height() != b.Height() ||
      a.Transparent() != b.Transparent() || a.TransparentColor() != b.TransparentColor() ||
      !(a.Palette() == b.Palette()))
    return false;
  if (a.Empty()) return true;
  // Only the pixel bytes of a row are compared, not the row padding. A row 3 pixels wide at 24
  // bits compares (72+7)/8 = 9 bytes, although a padded row may be longer.
  const auto rowBytes = (static_cast<std::size_t>(a.Width()) * static_cast<std::size_t>(a.BitCount()) + 7) / 8;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0) return false;
  return true;
}

// Any negative coordinate is outside, so the pick point (-1,-1) always counts as "no point".
bool InsideImage(const TBitmap& image, TPoint p) {
  return p.X >= 0 && p.Y >= 0 && p.X < image.Width() && p.Y < image.Height();
}

}  // namespace

// The display image is restored because its pixels may be read, both at the point and in the
// colour search.
void TFrame::PickTransparentColor(TColor color, int x, int y) {
  RestoreFrameImage(DisplayImage);
  // System colours are turned into RGB and the top byte is dropped before the colour is used or
  // searched.
  transparentColor_ = ColorToRGB(color) & 0xFFFFFF;
  if (InsideImage(DisplayImage, {x, y})) {
    transparentColor_ = DisplayImage.Pixel(x, y) & 0xFFFFFF;
    PickPoint = {x, y};
  } else {
    // A point outside the image picks by colour; when no pixel has the colour
    // the frame keeps no pick point, so that the colour itself is used.
    const std::optional<TPoint> found = FindColorColumnwise(DisplayImage, transparentColor_);
    PickPoint = found ? *found : TPoint{-1, -1};
  }
  // Clearing the flag makes the next Draw resolve the key again for its target.
  ResolvedColorKnown = 0;
}

void TFrame::UpdateDisplayImage() {
  RestoreFrameImage(DisplayImage);
  // The display image shares the picture's pixels until something draws into
  // it. A palette picture stays in its format and is drawn through a 24-bit
  // copy made for the drawing (DrawableDisplayImage), so that a frame holds its
  // pixels once; other formats become 24 bits here.
  DisplayImage.AssignShared(Picture);
  // Transparency is switched off, because each draw sets the key on the bitmap it actually draws.
  DisplayImage.SetTransparent(false);
  if (DisplayImage.BitCount() > 8) DisplayImage.SetPixelFormat(pf24bit);
  ReleaseFrameImage(DisplayImage);
}

void TFrame::PrepareDisplayImageForDrawing() {
  RestoreFrameImage(DisplayImage);
  DisplayImage.SetPixelFormat(pf24bit);
}

// The copy is thread_local, so the returned reference is overwritten by the next call on the same
// thread. A caller must finish drawing with it before another frame draws.
TBitmap& TFrame::DrawableDisplayImage() {
  if (DisplayImage.BitCount() > 8) return DisplayImage;
  // Made anew for each drawing of a palette picture: the frames of an
  // animation then hold one copy of their pixels between drawings.
  thread_local TBitmap converted;
  converted.Assign(&DisplayImage);
  converted.SetPixelFormat(pf24bit);
  return converted;
}

void TFrame::DrawTextImage() {
  // The picture no longer comes from a kept source, so that source is forgotten first.
  DropSource();
  DrawText2D(Picture, Text, TextParams);
}

void TFrame::RebuildImage() {
  // Only rectangle and ellipse frames are rebuilt; other kinds return with the picture unchanged.
  if (Kind != fkRectangle && Kind != fkEllipse) return;
  DropSource();
  RestoreFrameImage(Picture);
  const TColor background = static_cast<TColor>(Shape.BackgroundColor);
  TCanvas& canvas = Picture.Canvas();
  // Brush and pen both take the background colour, so the fill has no outline of another colour.
  canvas.Brush().Color = background;
  canvas.Brush().Style = bsSolid;
  canvas.Pen().Color = background;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(ImageWidth, ImageHeight);
  canvas.FillRect(Rect(0, 0, Picture.Width(), Picture.Height()));
  DrawShape(Kind, Picture, Shape);
  UpdateDisplayImage();
  // The shape's pixels changed, so the key is picked again by the stored colour, with no point.
  if (transparent_ != 0) PickTransparentColor(transparentColor_, -1, -1);
  ReleaseFrameImage(Picture);
}

// Copies parameters and pictures but not the id, the sprite, the 3D objects or the two caches. A
// cache check compares source pixels, so a stale cache is never reused.
void TFrame::Assign(const TFrame& other) {
  duration_ = other.duration_;
  SavePictures = other.SavePictures;
  PickPoint = other.PickPoint;
  ResolvedColorKnown = 0;
  FileName = other.FileName;
  Picture.Assign(&other.Picture);
  DisplayImage.Assign(&other.DisplayImage);
  Mask.Assign(&other.Mask);
  ImageWidth = other.ImageWidth;
  ImageHeight = other.ImageHeight;
  Kind = other.Kind;
  // A kept source is never shared: this frame's own source is dropped, and it is copied from the
  // other frame only when that frame keeps one.
  SourceKept = 0;
  SourceKind = other.SourceKind;
  gifSource_.reset();
  aviSource_.reset();
  KeptStream.Clear();
  if (other.SourceKept != 0) CopySourceFrom(other);
  SubFrameCounter = other.SubFrameCounter;
  Text = other.Text;
  TextParams = other.TextParams;
  transparent_ = other.transparent_;
  transparentColor_ = other.transparentColor_;
  StartState = other.StartState;
  EndState = other.EndState;
  SubFrameCount = other.SubFrameCount;
  Loop = other.Loop;
  Animation3D = other.Animation3D;
  Countdown = other.Countdown;
  Shape = other.Shape;
  LineStart = other.LineStart;
  LineEnd = other.LineEnd;
}

// ---- Settings that record undo -------------------------------------------------------------

void TFrame::RecordFrameUndo(const char* caption) {
  // The record carries the frame's position and id, and a writer that saves this frame as a whole.
  // Setters call it before changing their field.
  RecordUndo(urkSpriteEdit, caption, false, Index(), Id, uokFrameInPlace,
             [this](TStream& stream) { SaveToStream(stream); });
}

void TFrame::SetDuration(std::int32_t value) {
  // An unchanged value records no undo step; the transparency setters below follow the same rule.
  if (value == duration_) return;
  RecordFrameUndo("Change Duration");
  duration_ = value;
}

// Stores the colour as given, with no masking and no pick point update.
void TFrame::StoreTransparency(bool transparent, TColor color) {
  transparent_ = transparent ? 1 : 0;
  transparentColor_ = color;
  ResolvedColorKnown = 0;
}

void TFrame::SetTransparent(bool value) {
  if ((value ? 1 : 0) == transparent_) return;
  RecordFrameUndo("Change Transparency");
  ResolvedColorKnown = 0;
  transparent_ = value ? 1 : 0;
}

void TFrame::SetTransparentColor(TColor value) {
  if (value == transparentColor_) return;
  RecordFrameUndo("Change Transparent Color");
  ResolvedColorKnown = 0;
  transparentColor_ = value;
}

// ---- 3D text ---------------------------------------------------------------------------------

void TFrame::RenderNext3D() {
  // An animation of fewer than one sub-frame (a stored count of 0 or below)
  // shows its start state as one sub-frame.
  const std::int32_t count = std::max<std::int32_t>(SubFrameCount, 1);
  // A looping animation whose count was lowered below its counter starts
  // again instead of stopping for good.
  if (SubFrameCounter < 0 || (Loop != 0 && SubFrameCounter >= count)) SubFrameCounter = 0;
  // A sub-frame renders only when the countdown has reached the duration, 3D animation is on, the
  // counter is not past the end, the view exists and rendering is available. A non-looping
  // animation stops here once its counter reaches the count.
  if (Countdown < duration_ || Animation3D == 0 || SubFrameCounter >= count || !HasView() ||
      !Frame3DRenderingAvailable())
    return;
  PrepareDisplayImageForDrawing();
  DisplayImage.SetTransparent(false);
  // The countdown restarts from 0 for the next sub-frame.
  Countdown = 0;
  // t spreads the sub-frames evenly from 0 to 1. With a count of 5, the counters 0 to 4 give t =
  // 0, 0.25, 0.5, 0.75 and 1. A count of 1 always gives t = 0.
  const double t = count > 1 ? static_cast<double>(SubFrameCounter) / (count - 1) : 0.0;
  try {
    RenderFrame3DSubFrame(*this, *Objects3D, t);
  } catch (const std::exception&) {
    // A sub-frame that cannot be rendered leaves the previous one shown.
  }
  SubFrameCounter = SubFrameCounter + 1;
  if (SubFrameCounter > count - 1 && Loop != 0) SubFrameCounter = 0;
  // Marks the sprite for a redraw even when rendering failed.
  if (sprite_ != nullptr) sprite_->NeedsRedrawByte = 1;
}

// ---- Drawing -----------------------------------------------------------------------------------

namespace {

// Draws source onto target at (x, y), leaving out the pixels of the source's
// colour key. A palette target compares the key as it renders it, as the
// drawn colours are those the target can show.
void DrawKeyed(TBitmap& target, int x, int y, TBitmap& source, TColor key) {
  // On a palette target, the source is converted to the target's palette and format. The key is
  // rendered through a one-pixel probe of the same format, so the key matches the colour the
  // converted pixels actually hold. The source itself is left unchanged on this path.
  if (target.BitCount() <= 8) {
    TBitmap converted;
    converted.Assign(&source);
    converted.SetPalette(target.Palette());
    converted.SetPixelFormat(target.PixelFormat());
    TBitmap keyProbe;
    keyProbe.SetPixelFormat(target.PixelFormat());
    keyProbe.SetPalette(target.Palette());
    keyProbe.SetSize(1, 1);
    keyProbe.SetPixel(0, 0, key);
    converted.SetTransparentColor(keyProbe.Pixel(0, 0));
    converted.SetTransparent(true);
    target.Canvas().Draw(x, y, converted);
    return;
  }
  // The source keeps its transparency settings, as a frame's display image
  // does between draws; setting them only when they differ spares
  // memory-lean bitmaps a rewrite of their memory copy.
  if (source.TransparentMode() != tmFixed || source.TransparentColor() != key) source.SetTransparentColor(key);
  if (!source.Transparent()) source.SetTransparent(true);
  target.Canvas().Draw(x, y, source);
}

}  // namespace

// With no pick point, such as (-1,-1), the stored colour is used, masked to 24 bits.
TColor TFrame::SourceKeyColor() {
  if (InsideImage(DisplayImage, PickPoint)) return DisplayImage.Pixel(PickPoint.X, PickPoint.Y) & 0xFFFFFF;
  return transparentColor_ & 0xFFFFFF;
}

void TFrame::ResolveTransparentColor(const TBitmap& target) {
  const TPixelFormat format = target.PixelFormat();
  // The cached key is reused only while the target's pixel format matches the one it was resolved
  // for.
  if (ResolvedColorKnown != 0 && format == resolvedFormat_) return;
  // The colour as the target's pixel format renders it.
  TBitmap work;
  work.SetPixelFormat(format);
  if (target.BitCount() <= 8) work.SetPalette(target.Palette());
  work.SetSize(1, 1);
  // The key is written into a one-pixel bitmap and read back, giving the colour the target format
  // can hold. DrawnTransparentColor then reports that colour, for example for the shadow.
  work.SetPixel(0, 0, SourceKeyColor());
  ResolvedColor = work.Pixel(0, 0) & 0xFFFFFF;
  resolvedFormat_ = format;
  ResolvedColorKnown = 1;
}

void TFrame::DrawTransparentUnscaled(TBitmap& target, TBitmap& image, int x, int y, int opacity) {
  try {
    const TColor key = SourceKeyColor();
    // Full opacity draws with the colour key; lower opacity blends through DrawBitmapOpacity with
    // the same key.
    if (opacity >= 100) {
      DrawKeyed(target, x, y, image, key);
    } else {
      DrawBitmapOpacity(image, key, true, opacity, x, y, target);
    }
  } catch (const std::exception&) {
    DrawingFailed("Cannot wraw transparent non stretched image.");
  }
}

TBitmap& TFrame::ScaledPictureOf(const TBitmap& image, int w, int h, TColor key, bool resampled) {
  // The cache is reused only when the size, key, resample mode and source pixels all match.
  if (scaledPicture_ && scaledPicture_->width == w && scaledPicture_->height == h && scaledPicture_->key == key &&
      scaledPicture_->resampled == resampled && SameImage(scaledPicture_->source, image))
    return scaledPicture_->picture;
  // The old cache is freed before the new one is built, so at most one scaled copy is held at any
  // time.
  scaledPicture_.reset();
  auto made = std::make_unique<TScaledPictureCache>();
  made->source.Assign(&image);
  made->width = w;
  made->height = h;
  made->key = key;
  made->resampled = resampled;
  TBitmap& work = made->picture;
  work.SetPixelFormat(pf24bit);
  work.Canvas().Brush().Color = key;
  work.SetSize(w, h);
  if (resampled) {
    ResampleBitmapDefault(image, work, true, key);
  } else {
    work.Canvas().StretchDraw(Rect(0, 0, w, h), image);
  }
  scaledPicture_ = std::move(made);
  return scaledPicture_->picture;
}

void TFrame::DrawTransparentScaled(TBitmap& target, const TBitmap& image, int x, int y, int w, int h, int opacity) {
  try {
    const TColor key = SourceKeyColor();
    TAnimatedScene* scene = Scene();
    // Without a scene, the picture is stretched, not resampled.
    TBitmap& work = ScaledPictureOf(image, w, h, key, scene != nullptr && scene->ResampledStretching != 0);
    if (opacity >= 100) {
      DrawKeyed(target, x, y, work, key);
    } else {
      DrawBitmapOpacity(work, key, true, opacity, x, y, target);
    }
  } catch (const std::exception&) {
    DrawingFailed("Cannot draw stretched transparent image.");
  }
}

void TFrame::DrawOpaque(TBitmap& target, TBitmap& image, int x, int y, int w, int h, int opacity, bool zoomed) {
  // DrawKeyed leaves a key set on the bitmap it draws, so it is switched off here before an opaque
  // draw.
  if (image.Transparent()) image.SetTransparent(false);
  if (zoomed) {
    try {
      TAnimatedScene* scene = Scene();
      const bool resampled = scene != nullptr && scene->ResampledStretching != 0;
      // A plain stretch at full opacity draws straight into the target. Resampling or blending
      // first needs a w by h 24-bit intermediate.
      if (!resampled && opacity >= 100) {
        target.Canvas().StretchDraw(Rect(x, y, x + w, y + h), image);
        return;
      }
      TBitmap work;
      work.SetPixelFormat(pf24bit);
      work.SetSize(w, h);
      if (resampled) {
        ResampleBitmapDefault(image, work, false, 0xFFFFFF);
      } else {
        work.Canvas().StretchDraw(Rect(0, 0, w, h), image);
      }
      if (opacity >= 100) {
        target.Canvas().Draw(x, y, work);
      } else {
        DrawBitmapOpacity(work, 0, false, opacity, x, y, target);
      }
    } catch (const std::exception&) {
      DrawingFailed("Cannot draw streatched non transparent image.");
    }
    return;
  }
  try {
    if (opacity >= 100) {
      target.Canvas().Draw(x, y, image);
    } else {
      DrawBitmapOpacity(image, 0, false, opacity, x, y, target);
    }
  } catch (const std::exception&) {
    DrawingFailed("Cannot draw non transparent non stretched image.");
  }
}

void TFrame::DrawImage(TBitmap& target, int x, int y, int w, int h, int opacity) {
  TBitmap& image = DrawableDisplayImage();
  if (transparent_ != 0) {
    // A transparent frame draws unscaled when the size equals its stored image size. An opaque
    // frame compares against the drawable image's own size instead.
    if (w == ImageWidth && h == ImageHeight) {
      DrawTransparentUnscaled(target, image, x, y, opacity);
    } else {
      DrawTransparentScaled(target, image, x, y, w, h, opacity);
    }
  } else {
    const bool zoomed = w != image.Width() || h != image.Height();
    DrawOpaque(target, image, x, y, w, h, opacity, zoomed);
  }
}

void TFrame::Draw(TBitmap& target, int x, double zoomX, double zoomY, int y, int sceneWidth, int sceneHeight,
                  double opacity) {
  // Opacity is rounded and clamped, so 150 gives 100 and -3 gives 0. A zoom of 0.5 on a 30-pixel
  // width gives w=15.
  const int percent = EnsureRange(Round(opacity), 0, 100);
  const int w = Round(zoomX * ImageWidth);
  const int h = Round(zoomY * ImageHeight);
  if (!ImageShowsInScene(x, y, w, h, sceneWidth, sceneHeight)) return;
  TAnimatedScene* scene = Scene();
  // Both early returns happen before the display image is restored, so nothing is restored for a
  // frame that is not painted.
  if (scene != nullptr && scene->SkipPainting != 0) return;
  try {
    RestoreFrameImage(DisplayImage);
    // Resolving before drawing updates DrawnTransparentColor for this target.
    if (transparent_ != 0) ResolveTransparentColor(target);
    try {
      DrawImage(target, x, y, w, h, percent);
    } catch (const std::exception&) {
      DrawingFailed("Error 0");
    }
  } catch (const std::exception&) {
    DrawingFailed("Error 00");
  }
  // The display image is released on every path past the early returns, because every failure is
  // caught above.
  ReleaseFrameImage(DisplayImage);
}

// A cached mask is reused only when keyed, key, blur and the source pixels all match. DrawShadow
// passes a key masked to 24 bits.
const TBitmap& TFrame::ShadowMaskOf(TBitmap& image, bool keyed, TColor key, int blur) {
  if (shadowMask_ && shadowMask_->keyed == keyed && shadowMask_->key == key && shadowMask_->blur == blur &&
      SameImage(shadowMask_->image, image))
    return shadowMask_->mask;
  shadowMask_.reset();
  auto made = std::make_unique<TShadowMaskCache>();
  // The picture as it came: making the hard mask converts it.
  made->image.Assign(&image);
  made->keyed = keyed;
  made->key = key;
  made->blur = blur;
  if (blur <= 0) {
    MakeHardShadowMask(image, made->mask, keyed, key);
  } else {
    // A blurred mask is made by MakeShadowMask, then converted to 24 bits like the hard mask.
    MakeShadowMask(image, made->mask, keyed, key, clWhite, clBlack, blur);
    made->mask.SetPixelFormat(pf24bit);
  }
  shadowMask_ = std::move(made);
  return shadowMask_->mask;
}

void TFrame::DrawShadow(TBitmap& target, TBitmap& image, const TMoving& motion, int x, int y, int sceneWidth,
                        int sceneHeight) {
  // A negative blur draws as none; the mask grows by the blur on every side.
  const int blur = std::max(motion.ShadowBlur, 0);
  // Example: a zoom of 1 on a 40-pixel width with a blur of 3 gives w=46.
  const int w = Round(motion.ZoomX * ImageWidth) + 2 * blur;
  const int h = Round(motion.ZoomY * ImageHeight) + 2 * blur;
  if (!ImageShowsInScene(x, y, w, h, sceneWidth, sceneHeight)) return;
  TAnimatedScene* scene = Scene();
  if (scene != nullptr && scene->SkipPainting != 0) return;
  try {
    // After a Draw of this frame, this is the colour resolved for that target; before any Draw it
    // is the stored colour. The key only masks pixels when the frame is transparent.
    const TColor key = DrawnTransparentColor() & 0xFFFFFF;
    const TBitmap& mask = ShadowMaskOf(image, transparent_ != 0, key, blur);
    DrawColorThroughMask(motion.ShadowColor, motion.ShadowOpacity, mask, x, y, target);
  } catch (const std::exception&) {
    DrawingFailed("Cannot draw shadow");
  }
}
