/*
 * Paints two owner-drawn buttons: TBitmapButton shows a glyph cut from a bitmap strip beside its
 * caption, and TBlackBitButton shows a lamp above its caption. TButtonGlyph builds each state's
 * image only when first drawn and stores it in a TGlyphList. That list is shared through a
 * function-static TGlyphCache keyed by cell size; the cache is created by the first glyph and
 * reset when a glyph's destruction leaves it empty. Captions mark their accelerator with "&", and
 * GrabAccelerator turns that character into an Alt shortcut that event() answers with a click.
 * TBitmapButtons with the same non-zero group index among direct siblings raise each other when
 * one goes down.
 */
#include "controls/Bitmpbtn.h"

#include "platform/CodePages.h"
#include "platform/Fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>

#include "platform/qtui/QtInput.h"

#include <algorithm>

// ---- Captions -------------------------------------------------------------------------------

namespace {

// A caption as drawn: "&" marks the next character as the accelerator (drawn
// underlined), "&&" is a plain "&".
struct ShownCaption {
  std::string text;
  int accelerator = -1;  // index in text, -1 for none
};

// Walks the caption once. An "&" followed by another character is dropped and that character kept;
// only the first non-"&" so marked becomes the accelerator, and a trailing lone "&" stays as text.
// Example: "&&Save &As" gives text "&Save As" with accelerator index 6, the "A".
ShownCaption ShowCaption(const std::string& caption) {
  ShownCaption shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&' && shown.accelerator < 0) shown.accelerator = static_cast<int>(shown.text.size());
    }
    shown.text += caption[i];
  }
  return shown;
}

TSize CaptionExtent(TCanvas& canvas, const std::string& caption) {
  // Measured on the shown text so the "&" markers add no width; an empty caption measures zero,
  // which the layout treats as no caption.
  if (caption.empty()) return {0, 0};
  return canvas.TextExtent(ShowCaption(caption).text);
}

// Writes a single-line caption in the canvas's font and colour, at the
// rectangle's top-left corner or centred in it, with its accelerator underlined.
void DrawCaption(TCanvas& canvas, const TRect& rect, const std::string& caption, bool centred) {
  if (caption.empty()) return;
  const ShownCaption shown = ShowCaption(caption);
  const TSize size = canvas.TextExtent(shown.text);
  int x = rect.Left;
  int y = rect.Top;
  // Integer centring: a 40-pixel caption in a 60-pixel rectangle starts 10 pixels in; a caption
  // wider than the rectangle starts left of it.
  if (centred) {
    x += (rect.Width() - size.cx) / 2;
    y += (rect.Height() - size.cy) / 2;
  }
  canvas.TextOut(x, y, shown.text);
  if (shown.accelerator < 0) return;
  // The underline spans the accelerator character's width, starting at the width of the text
  // before it and lying one pixel below the font's ascent.
  const int start = x + canvas.TextWidth(shown.text.substr(0, static_cast<std::size_t>(shown.accelerator)));
  const int width = canvas.TextWidth(shown.text.substr(static_cast<std::size_t>(shown.accelerator), 1));
  const int underline = y + QFontMetrics(ToQFont(canvas.Font())).ascent() + 1;
  // The caller's pen is saved here and restored at the end, so drawing the underline leaves it
  // unchanged.
  const TPen pen = canvas.Pen();
  canvas.Pen().Color = canvas.Font().Color;
  canvas.Pen().Width = 1;
  canvas.Pen().Style = psSolid;
  canvas.MoveTo(start, underline);
  canvas.LineTo(start + width, underline);
  canvas.Pen() = pen;
}

// Alt plus the caption's accelerator clicks the button (the caption's
// dialog character); returns the new shortcut id.
int GrabAccelerator(QWidget& button, int oldId, const std::string& caption) {
  // The previous shortcut is released first, so after a caption change the old Alt key no longer
  // clicks the button.
  if (oldId != 0) button.releaseShortcut(oldId);
  const QKeySequence key = QKeySequence::mnemonic(AnsiToQString(caption));
  // 0 stands for no shortcut when the caption has no mnemonic; IsAccelerator never matches it.
  return key.isEmpty() ? 0 : button.grabShortcut(key);
}

bool IsAccelerator(QEvent* event, int shortcutId) {
  return event->type() == QEvent::Shortcut && shortcutId != 0 &&
         static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId;
}

}  // namespace

// ---- TGlyphList ------------------------------------------------------------------------------

TGlyphList::TGlyphList(int AWidth, int AHeight) : width_(AWidth), height_(AHeight) {}

// Reuses the lowest freed slot before growing both vectors, so indexes handed out stay stable
// while others are deleted.
int TGlyphList::AllocateIndex() {
  const auto free = std::find(used_.begin(), used_.end(), false);
  const int index = static_cast<int>(free - used_.begin());
  if (free == used_.end()) {
    used_.push_back(false);
    slots_.emplace_back();
  }
  used_[static_cast<std::size_t>(index)] = true;
  ++count_;
  return index;
}

// Copies the source into a width_ by height_ 24-bit image; pixels beyond the source's size become
// black. With a mask colour, pixels equal to its RGB value are flagged as background.
int TGlyphList::Store(const TBitmap& Image, std::optional<TColor> MaskColor) {
  const int index = AllocateIndex();
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  slot.image = std::make_unique<TBitmap>();
  slot.image->SetPixelFormat(pf24bit);
  slot.image->SetSize(width_, height_);
  slot.background.clear();
  // An empty background vector means the entry has no mask; Draw relies on that.
  if (MaskColor) slot.background.assign(static_cast<std::size_t>(width_) * height_, false);
  const TColor key = MaskColor ? ColorToRGB(*MaskColor) : 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const TColor c = x < Image.Width() && y < Image.Height() ? Image.Pixel(x, y) : clBlack;
      slot.image->SetPixel(x, y, c);
      if (MaskColor && c == key) slot.background[static_cast<std::size_t>(y) * width_ + x] = true;
    }
  }
  return index;
}

int TGlyphList::Add(const TBitmap& Image) { return Store(Image, std::nullopt); }

int TGlyphList::AddMasked(const TBitmap& Image, TColor MaskColor) { return Store(Image, MaskColor); }

void TGlyphList::Delete(int Index) {
  // Out-of-range or already freed indexes are ignored, so count_ never drops twice for one entry.
  if (Index < 0 || Index >= static_cast<int>(used_.size()) || !used_[static_cast<std::size_t>(Index)]) return;
  used_[static_cast<std::size_t>(Index)] = false;
  --count_;
}

// Draws pixel by pixel: masked pixels take the given background colour, the rest the stored image,
// and only pixels inside the canvas clip are written.
void TGlyphList::Draw(TCanvas& Canvas, int X, int Y, int Index, TColor Background) const {
  if (Index < 0 || Index >= static_cast<int>(used_.size()) || !used_[static_cast<std::size_t>(Index)]) return;
  const Slot& slot = slots_[static_cast<std::size_t>(Index)];
  const TColor background = ColorToRGB(Background);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const bool isBackground = !slot.background.empty() && slot.background[static_cast<std::size_t>(y) * width_ + x];
      if (Canvas.InClip(X + x, Y + y)) Canvas.SetPixel(X + x, Y + y, isBackground ? background : slot.image->Pixel(x, y));
    }
  }
}

// ---- TGlyphCache ------------------------------------------------------------------------------

TGlyphList& TGlyphCache::GetList(int AWidth, int AHeight) {
  // Searches newest first for a list of exactly this cell size and creates one otherwise; the
  // reference stays valid as the vector grows because each list lives behind its own unique_ptr.
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return **it;
  lists_.push_back(std::make_unique<TGlyphList>(AWidth, AHeight));
  return *lists_.back();
}

void TGlyphCache::ReturnList(TGlyphList* List) {
  // Only a list with no entries left is removed; a list still holding other buttons' glyphs stays.
  if (List == nullptr || List->Count() != 0) return;
  std::erase_if(lists_, [List](const std::unique_ptr<TGlyphList>& l) { return l.get() == List; });
}

// ---- TButtonGlyph -----------------------------------------------------------------------------

namespace {

std::unique_ptr<TGlyphCache>& SharedCache() {
  static std::unique_ptr<TGlyphCache> cache;
  return cache;
}

}  // namespace

TGlyphCache* GlyphCache() { return SharedCache().get(); }

TButtonGlyph::TButtonGlyph() {
  // The first glyph creates the shared cache; CreateButtonGlyph creates it again if it was reset
  // meanwhile.
  if (!SharedCache()) SharedCache() = std::make_unique<TGlyphCache>();
  // Editing the glyph bitmap in place drops the cached state images through GlyphChanged.
  original_.OnChange = [this](TBitmap&) { GlyphChanged(); };
}

TButtonGlyph::~TButtonGlyph() {
  // Detached first, so nothing done to the bitmap from here on calls back into GlyphChanged.
  original_.OnChange = nullptr;
  Invalidate();
  // The cache is reset only when this glyph's release left it empty.
  if (SharedCache() && SharedCache()->Empty()) SharedCache().reset();
}

// Deletes each state's entry from the shared list, hands the list back (removed if now empty) and
// resets every index to -1, so the next draw rebuilds the images.
void TButtonGlyph::Invalidate() {
  if (glyphList_ != nullptr) {
    for (int& index : indexes_) {
      glyphList_->Delete(index);
      index = -1;
    }
    if (SharedCache()) SharedCache()->ReturnList(glyphList_);
    glyphList_ = nullptr;
  }
  indexes_.fill(-1);
}

void TButtonGlyph::GlyphChanged() {
  // The transparent colour is only taken from a non-empty bitmap.
  if (original_.Height() > 0) transparentColor_ = original_.TransparentColor();
  Invalidate();
  if (OnChange) OnChange();
}

void TButtonGlyph::SetGlyph(const TBitmap* Value) {
  Invalidate();
  // Detached during Assign so the assignment does not also run GlyphChanged; OnChange is raised
  // once at the end.
  original_.OnChange = nullptr;
  original_.Assign(Value);
  original_.OnChange = [this](TBitmap&) { GlyphChanged(); };
  if (Value != nullptr && Value->Height() > 0) {
    transparentColor_ = Value->TransparentColor();
    // The number of cells is guessed from the strip: 64x16 gives 4, 80x16 gives 5 and falls back
    // to 1, and 50x16 leaves the count as it was.
    if (Value->Width() % Value->Height() == 0) {
      int glyphs = Value->Width() / Value->Height();
      if (glyphs > 4) glyphs = 1;
      SetNumGlyphs(glyphs);
    }
  }
  if (OnChange) OnChange();
}

void TButtonGlyph::SetNumGlyphs(int Value) {
  // Counts below 1 are ignored and counts above 4 clamped to 4.
  if (Value < 1) return;
  Value = std::min(Value, 4);
  if (Value == numGlyphs_) return;
  Invalidate();
  numGlyphs_ = Value;
  if (OnChange) OnChange();
}

void TButtonGlyph::SetFaceColor(TColor Value) {
  // The face, light and dark colours are baked into the cached images, so only an actual change
  // invalidates them.
  if (Value != faceColor_) Invalidate();
  faceColor_ = Value;
}

void TButtonGlyph::SetLightColor(TColor Value) {
  if (Value != lightColor_) Invalidate();
  lightColor_ = Value;
}

void TButtonGlyph::SetDarkColor(TColor Value) {
  if (Value != darkColor_) Invalidate();
  darkColor_ = Value;
}

TSize TButtonGlyph::GlyphSize() const {
  if (original_.Empty()) return {0, 0};
  // Each cell is the strip's width divided by the cell count: a 64x16 strip of 4 cells gives
  // 16x16.
  return {original_.Width() / numGlyphs_, original_.Height()};
}

// The image of a state: the state's cell with
// its transparent pixels in the face colour; the exclusive state keeps them
// as a mask; a strip of one cell gets an embossed disabled image.
std::unique_ptr<TBitmap> TButtonGlyph::StateImage(TButtonState State) const {
  const TSize cell = GlyphSize();
  int index = static_cast<int>(State);
  // A state without its own cell in the strip uses the first cell.
  if (index >= numGlyphs_) index = 0;
  const int left = index * cell.cx;
  const TColor transparent = ColorToRGB(transparentColor_);
  const TColor face = ColorToRGB(faceColor_);
  auto image = std::make_unique<TBitmap>();
  image->SetPixelFormat(pf24bit);
  image->SetSize(cell.cx, cell.cy);
  auto cellPixel = [&](int x, int y) { return original_.Pixel(left + x, y); };

  // The exclusive image keeps the transparent pixels as they are; CreateButtonGlyph stores it
  // masked, and TGlyphList::Draw fills them with the face colour.
  if (State == bsExclusive) {
    for (int y = 0; y < cell.cy; ++y)
      for (int x = 0; x < cell.cx; ++x) image->SetPixel(x, y, cellPixel(x, y));
    return image;
  }
  // The embossed image is made only for a single-cell strip; otherwise disabled uses its own cell
  // below.
  if (State == bsDisabled && numGlyphs_ == 1) {
    // Embossed: the glyph's shape (every pixel not of its background colour)
    // in the light colour one pixel down and right, then in the dark colour
    // in place, on the face colour; as a brush blitted through a one-bit mask.
    for (int y = 0; y < cell.cy; ++y)
      for (int x = 0; x < cell.cx; ++x) image->SetPixel(x, y, face);
    const TColor light = ColorToRGB(lightColor_);
    const TColor dark = ColorToRGB(darkColor_);
    // Pixels whose shifted position falls outside the cell (last column and row) get no light
    // pixel.
    for (int y = 0; y < cell.cy; ++y)
      for (int x = 0; x < cell.cx; ++x)
        if (cellPixel(x, y) != transparent && x + 1 < cell.cx && y + 1 < cell.cy) image->SetPixel(x + 1, y + 1, light);
    // Drawn after the light pass so the dark shape covers the light one wherever they overlap.
    for (int y = 0; y < cell.cy; ++y)
      for (int x = 0; x < cell.cx; ++x)
        if (cellPixel(x, y) != transparent) image->SetPixel(x, y, dark);
    return image;
  }
  // Up, down, and disabled with a cell of its own (index 1).
  for (int y = 0; y < cell.cy; ++y) {
    for (int x = 0; x < cell.cx; ++x) {
      const TColor c = cellPixel(x, y);
      image->SetPixel(x, y, c == transparent ? face : c);
    }
  }
  return image;
}

int TButtonGlyph::CreateButtonGlyph(TButtonState State) {
  // Without a third cell the down state uses the up image, and it is cached under the up state's
  // slot.
  if (State == bsDown && numGlyphs_ < 3) State = bsUp;
  const int stateIndex = static_cast<int>(State);
  if (indexes_[static_cast<std::size_t>(stateIndex)] != -1) return indexes_[static_cast<std::size_t>(stateIndex)];
  const TSize cell = GlyphSize();
  // An empty glyph yields -1 and nothing is drawn.
  if (cell.cx <= 0 || cell.cy <= 0) return -1;
  if (glyphList_ == nullptr) {
    if (!SharedCache()) SharedCache() = std::make_unique<TGlyphCache>();
    glyphList_ = &SharedCache()->GetList(cell.cx, cell.cy);
  }
  const std::unique_ptr<TBitmap> image = StateImage(State);
  // Only the exclusive image is stored with a mask; the other states already have their
  // transparent pixels in the face colour.
  const int index = State == bsExclusive ? glyphList_->AddMasked(*image, transparentColor_) : glyphList_->Add(*image);
  indexes_[static_cast<std::size_t>(stateIndex)] = index;
  original_.Dormant();
  return index;
}

// Margin and Spacing of -1 mean automatic. Horizontal example with a 100-pixel client, 16-pixel
// glyph and 40-pixel caption, both -1: Margin = Spacing = (100-56)/3 = 14, glyph at 14, caption at
// 44. With Margin -1 and Spacing 4: Margin = (100-60+1)/2 = 20. With Margin 2 and Spacing -1:
// Spacing = (100-18-40)/2 = 21.
void TButtonGlyph::CalcButtonLayout(TCanvas& Canvas, const TRect& Client, TPoint Offset, const std::string& Caption,
                                    TButtonLayout Layout, int Margin, int Spacing, TPoint& GlyphPos,
                                    TRect& TextBounds) const {
  const TPoint clientSize = Point(Client.Width(), Client.Height());
  const TSize glyph = GlyphSize();
  const TSize text = CaptionExtent(Canvas, Caption);
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  TPoint glyphPos{};
  TPoint textPos{};
  // Glyph and caption are centred across the layout's axis.
  if (horizontal) {
    // The +1 puts an odd leftover pixel before the item: a 16-pixel glyph in 25 pixels sits 5 from
    // the top and 4 from the bottom.
    glyphPos.Y = (clientSize.Y - glyph.cy + 1) / 2;
    textPos.Y = (clientSize.Y - text.cy + 1) / 2;
  } else {
    glyphPos.X = (clientSize.X - glyph.cx + 1) / 2;
    textPos.X = (clientSize.X - text.cx + 1) / 2;
  }
  // Without a caption or a glyph there is nothing to space.
  if (text.cx == 0 || glyph.cx == 0) Spacing = 0;
  // Measured along the layout's axis: widths for glyph left or right, heights for glyph top or
  // bottom.
  const int available = horizontal ? clientSize.X : clientSize.Y;
  const int glyphExtent = horizontal ? glyph.cx : glyph.cy;
  const int textExtent = horizontal ? text.cx : text.cy;
  if (Margin == -1) {
    if (Spacing == -1) {
      Margin = (available - (glyphExtent + textExtent)) / 3;
      Spacing = Margin;
    } else {
      Margin = (available - (glyphExtent + Spacing + textExtent) + 1) / 2;
    }
  } else if (Spacing == -1) {
    Spacing = (available - (Margin + glyphExtent) - textExtent) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      glyphPos.X = Margin;
      textPos.X = glyphPos.X + glyph.cx + Spacing;
      break;
    case blGlyphRight:
      glyphPos.X = clientSize.X - Margin - glyph.cx;
      textPos.X = glyphPos.X - Spacing - text.cx;
      break;
    case blGlyphTop:
      glyphPos.Y = Margin;
      textPos.Y = glyphPos.Y + glyph.cy + Spacing;
      break;
    case blGlyphBottom:
      glyphPos.Y = clientSize.Y - Margin - glyph.cy;
      textPos.Y = glyphPos.Y - Spacing - text.cy;
      break;
  }
  // Positions so far are relative to the client rectangle; the client origin and Offset turn them
  // into canvas coordinates.
  GlyphPos = Point(glyphPos.X + Client.Left + Offset.X, glyphPos.Y + Client.Top + Offset.Y);
  TextBounds = Bounds(textPos.X + Client.Left + Offset.X, textPos.Y + Client.Top + Offset.Y, text.cx, text.cy);
}

TRect TButtonGlyph::Draw(TCanvas& Canvas, const TRect& Client, TPoint Offset, const std::string& Caption,
                         TButtonLayout Layout, int Margin, int Spacing, TButtonState State) {
  TPoint glyphPos;
  TRect textBounds;
  CalcButtonLayout(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, glyphPos, textBounds);
  const int index = CreateButtonGlyph(State);
  // Masked pixels of the exclusive image are filled with the face colour.
  if (index >= 0 && glyphList_ != nullptr) glyphList_->Draw(Canvas, glyphPos.X, glyphPos.Y, index, faceColor_);

  // A clear brush lets the caption draw without painting its background.
  Canvas.Brush().Style = bsClear;
  // A disabled caption is embossed: light at the shadow shift, then dark in place.
  if (State == bsDisabled) {
    TRect shadow = textBounds;
    OffsetRect(shadow, textShadowShift_, textShadowShift_);
    Canvas.Font().Color = lightColor_;
    DrawCaption(Canvas, shadow, Caption, false);
    Canvas.Font().Color = darkColor_;
    DrawCaption(Canvas, textBounds, Caption, false);
  } else {
    // The shadow is drawn only with a positive shift, under the caption.
    if (textShadowShift_ > 0) {
      TRect shadow = textBounds;
      OffsetRect(shadow, textShadowShift_, textShadowShift_);
      Canvas.Font().Color = textShadowColor_;
      DrawCaption(Canvas, shadow, Caption, true);
    }
    Canvas.Font().Color = textColor_;
    DrawCaption(Canvas, textBounds, Caption, true);
  }
  Canvas.Brush().Style = bsSolid;
  return textBounds;
}

// ---- TBitmapButton ----------------------------------------------------------------------------

TBitmapButton::TBitmapButton(QWidget* parent) : TGraphicControl(parent) {
  // The button takes focus from Tab only, not from clicks.
  setFocusPolicy(Qt::TabFocus);
  glyph_.OnChange = [this] { Repaint(); };
  CopyColorsToGlyph();
  // Default size 25x25 at its current position.
  SetBounds(Left(), Top(), 25, 25);
}

TBitmapButton::~TBitmapButton() { glyph_.OnChange = nullptr; }

// Pushes every colour to the glyph; the glyph drops its cached images only when face, light or
// dark actually change.
void TBitmapButton::CopyColorsToGlyph() {
  glyph_.SetFaceColor(buttonColor_);
  glyph_.SetLightColor(shadowLight_);
  glyph_.SetDarkColor(shadowDark_);
  glyph_.SetBevelWidth(shadowWidth_);
  glyph_.SetTextColor(textColor_);
  glyph_.SetTextShadowColor(textShadowColor_);
  glyph_.SetTextShadowShift(textShadowShift_);
}

void TBitmapButton::SetGlyph(const TBitmap* Value) { glyph_.SetGlyph(Value); }

void TBitmapButton::SetNumGlyphs(int Value) {
  glyph_.SetNumGlyphs(Value);
  // Repaints even when the count is unchanged and the glyph raises no OnChange.
  Repaint();
}

void TBitmapButton::SetCaption(const std::string& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  // A new caption registers its own accelerator in place of the old one.
  shortcutId_ = GrabAccelerator(*this, shortcutId_, caption_);
  Repaint();
}

void TBitmapButton::SetFont(const TFont& Value) {
  font_ = Value;
  Repaint();
}

void TBitmapButton::SetLayout(TButtonLayout Value) {
  if (Value == layout_) return;
  layout_ = Value;
  Repaint();
}

void TBitmapButton::SetMargin(int Value) {
  // -1 is automatic margin; values below it are rejected.
  if (Value == margin_ || Value < -1) return;
  margin_ = Value;
  Repaint();
}

void TBitmapButton::SetSpacing(int Value) {
  if (Value == spacing_) return;
  spacing_ = Value;
  Repaint();
}

void TBitmapButton::SetButtonColor(TColor Value) {
  buttonColor_ = Value;
  CopyColorsToGlyph();
  Repaint();
}

void TBitmapButton::SetShadowLight(TColor Value) {
  shadowLight_ = Value;
  CopyColorsToGlyph();
  Repaint();
}

void TBitmapButton::SetShadowDark(TColor Value) {
  shadowDark_ = Value;
  CopyColorsToGlyph();
  Repaint();
}

void TBitmapButton::SetShadowWidth(int Value) {
  shadowWidth_ = Value;
  CopyColorsToGlyph();
  Repaint();
}

void TBitmapButton::SetTextColor(TColor Value) {
  textColor_ = Value;
  CopyColorsToGlyph();
  Repaint();
}

void TBitmapButton::SetTextShadowColor(TColor Value) {
  textShadowColor_ = Value;
  CopyColorsToGlyph();
  Repaint();
}

void TBitmapButton::SetTextShadowShift(int Value) {
  // Negative shifts are ignored.
  if (Value < 0) return;
  textShadowShift_ = Value;
  CopyColorsToGlyph();
  Repaint();
}

// ---- Groups ----

void TBitmapButton::SetDown(bool Value) {
  // A button outside any group cannot stay down.
  if (groupIndex_ == 0) Value = false;
  if (Value == down_) return;
  // The last down button of a group cannot be raised by itself.
  if (down_ && !allowAllUp_) return;
  down_ = Value;
  state_ = Value ? bsExclusive : bsUp;
  Repaint();
  // Only a button going down notifies its group, which raises the others.
  if (Value) UpdateExclusive();
}

void TBitmapButton::SetGroupIndex(int Value) {
  if (Value == groupIndex_) return;
  groupIndex_ = Value;
  // Notifies the group so the siblings take this button's AllowAllUp.
  UpdateExclusive();
}

void TBitmapButton::SetAllowAllUp(bool Value) {
  if (Value == allowAllUp_) return;
  allowAllUp_ = Value;
  UpdateExclusive();
}

void TBitmapButton::UpdateExclusive() {
  // Nothing to do without a group or a parent.
  if (groupIndex_ == 0 || parentWidget() == nullptr) return;
  // Direct children only, including this button, which ButtonPressed ignores.
  for (TBitmapButton* sibling : parentWidget()->findChildren<TBitmapButton*>(Qt::FindDirectChildrenOnly))
    sibling->ButtonPressed(groupIndex_, this);
}

void TBitmapButton::ButtonPressed(int AGroupIndex, TBitmapButton* Sender) {
  if (AGroupIndex != groupIndex_ || Sender == this || Sender == nullptr) return;
  // Only a button that is down raises the others: setting the group or
  // AllowAllUp of a button that is up leaves the group's down button down.
  if (Sender->Down() && down_) {
    down_ = false;
    state_ = bsUp;
    Repaint();
  }
  // Each group member copies the sender's AllowAllUp, so the group shares one setting.
  allowAllUp_ = Sender->AllowAllUp();
}

// ---- Mouse ----

bool TBitmapButton::Inside(int X, int Y) const { return X >= 0 && X < Width() && Y >= 0 && Y <= Height(); }

void TBitmapButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // Only an enabled button reacts to the left button; one already down keeps its exclusive look
  // while pressed.
  if (Button != mbLeft || !Enabled()) return;
  if (!down_) {
    state_ = bsDown;
    Repaint();
  }
  dragging_ = true;
}

void TBitmapButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!dragging_) return;
  // While dragging, a down button stays exclusive; otherwise the pressed look follows whether the
  // pointer is inside.
  const TButtonState wanted = down_ ? bsExclusive : Inside(X, Y) ? bsDown : bsUp;
  if (wanted == state_) return;
  state_ = wanted;
  Repaint();
}

void TBitmapButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!dragging_) return;
  dragging_ = false;
  // Released outside the button means no click.
  const bool doClick = Inside(X, Y);
  // Ungrouped buttons spring back; grouped ones toggle down on a click; a release outside restores
  // the exclusive look of a down button.
  if (groupIndex_ == 0) {
    state_ = bsUp;
    Repaint();
  } else if (doClick) {
    SetDown(!down_);
    Repaint();
  } else {
    if (down_) state_ = bsExclusive;
    Repaint();
  }
  // Click runs after the state is updated, so handlers see the new Down.
  if (doClick) Click();
}

// The button makes its own clicks (in MouseUp): the base's automatic click
// after a release is left out.
void TBitmapButton::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = MouseButtonOf(event->button());
  // Buttons with no mapping go to QWidget's own handler.
  if (!button) return QWidget::mouseReleaseEvent(event);
  const QPoint p = event->position().toPoint();
  MouseUp(*button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TBitmapButton::DblClick() {
  // A double click is passed on only while the button is down.
  if (down_) TGraphicControl::DblClick();
}

// ---- Keyboard ----

void TBitmapButton::KeyDown(WORD& Key, TShiftState Shift) {
  TGraphicControl::KeyDown(Key, Shift);
  // Space or Enter acts as a click on an enabled button; zeroing Key stops further handling of it.
  if ((Key != VK_SPACE && Key != VK_RETURN) || !Enabled()) return;
  Key = 0;
  // A grouped button toggles before the click, as with the mouse.
  if (groupIndex_ != 0) SetDown(!down_);
  Click();
}

void TBitmapButton::focusInEvent(QFocusEvent* event) {
  TGraphicControl::focusInEvent(event);
  Repaint();
}

void TBitmapButton::focusOutEvent(QFocusEvent* event) {
  TGraphicControl::focusOutEvent(event);
  Repaint();
}

bool TBitmapButton::event(QEvent* event) {
  // An accelerator clicks only an enabled, visible button, but the event is consumed in every
  // case.
  if (IsAccelerator(event, shortcutId_)) {
    if (Enabled() && Visible()) Click();
    return true;
  }
  return TGraphicControl::event(event);
}

void TBitmapButton::changeEvent(QEvent* event) {
  TGraphicControl::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) Repaint();
}

// ---- Painting ----

void TBitmapButton::Paint() {
  // Disabling switches to the disabled state and ends any drag; re-enabling returns to exclusive
  // for a down grouped button, to up otherwise.
  if (Enabled()) {
    if (state_ == bsDisabled) state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  } else {
    state_ = bsDisabled;
    dragging_ = false;
  }
  const bool pressed = state_ == bsDown || state_ == bsExclusive;
  const int w = Width();
  const int h = Height();
  TCanvas& canvas = Canvas();
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = buttonColor_;
  canvas.Pen().Style = psSolid;
  canvas.Pen().Mode = pmCopy;
  canvas.Pen().Width = shadowWidth_;
  // Pressed: dark top-left and light bottom-right; raised: the reverse, with the light lines
  // shortened by the bevel width.
  if (pressed) {
    canvas.Pen().Color = shadowDark_;
    canvas.Polyline({Point(w, 0), Point(0, 0), Point(0, h)});
    canvas.Pen().Color = shadowLight_;
    canvas.Polyline({Point(w - 1, 0), Point(w - 1, h - 1), Point(0, h - 1)});
  } else {
    canvas.Pen().Color = shadowDark_;
    canvas.Polyline({Point(w - 1, 0), Point(w - 1, h - 1), Point(0, h - 1)});
    const int right = w - shadowWidth_;
    const int bottom = h - shadowWidth_;
    canvas.Pen().Color = shadowLight_;
    canvas.Polyline({Point(right, 0), Point(0, 0), Point(0, bottom)});
  }
  canvas.Pen().Color = buttonColor_;
  // The face fills the inside of the bevel.
  canvas.Rectangle(shadowWidth_, shadowWidth_, w - shadowWidth_, h - shadowWidth_);
  canvas.Pen().Width = 1;

  TRect content = Rect(1, 1, w - 2, h - 2);
  // Glyph and caption shift one pixel right and down while pressed so they seem to sink.
  if (pressed) OffsetRect(content, 1, 1);
  canvas.Font() = font_;
  glyph_.Draw(canvas, content, Point(0, 0), caption_, layout_, margin_, spacing_, state_);
  if (hasFocus()) {
    // The focus rectangle sits just inside the bevel.
    const int inset = shadowWidth_ + 1;
    canvas.DrawFocusRect(Rect(inset, inset, w - inset, h - inset));
  }
}

// ---- TBlackBitButton ----------------------------------------------------------------------------

TBlackBitButton::TBlackBitButton(QWidget* parent) : TGraphicControl(parent) { SetBounds(Left(), Top(), 65, 35); }

TBlackBitButton::~TBlackBitButton() = default;

void TBlackBitButton::SetCaption(const std::string& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  shortcutId_ = GrabAccelerator(*this, shortcutId_, caption_);
  Repaint();
}

void TBlackBitButton::SetFont(const TFont& Value) {
  font_ = Value;
  Repaint();
}

void TBlackBitButton::SetDown(bool Value) {
  // Sets down, pressed look and lamp together; SetIsOn changes only the lamp.
  down_ = Value;
  pressed_ = Value;
  isOn_ = Value;
  Repaint();
}

void TBlackBitButton::SetIsOn(bool Value) {
  if (Value == isOn_) return;
  isOn_ = Value;
  Repaint();
}

void TBlackBitButton::SetFixed(bool Value) {
  fixed_ = Value;
  Repaint();
}

void TBlackBitButton::SetBtnColor(TColor Value) {
  btnColor_ = Value;
  Repaint();
}

void TBlackBitButton::SetOnColor(TColor Value) {
  onColor_ = Value;
  Repaint();
}

void TBlackBitButton::SetOffColor(TColor Value) {
  offColor_ = Value;
  Repaint();
}

void TBlackBitButton::SetLightWidth(int Value) {
  lightWidth_ = Value;
  Repaint();
}

void TBlackBitButton::SetLightHeight(int Value) {
  lightHeight_ = Value;
  Repaint();
}

TRect TBlackBitButton::LampRect() const {
  // The lamp is centred across the width, 6 pixels from the top: width 65 and lamp width 20 give
  // 22 to 42; it moves 2 pixels right and down while pressed.
  const int left = Width() / 2 - lightWidth_ / 2;
  TRect lamp = Rect(left, 6, left + lightWidth_, 6 + lightHeight_);
  if (pressed_) OffsetRect(lamp, 2, 2);
  return lamp;
}

bool TBlackBitButton::Inside(int X, int Y) const { return X >= 0 && X < Width() && Y >= 0 && Y <= Height(); }

void TBlackBitButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // A fixed button toggles down on the press itself; a non-fixed one shows pressed until release.
  if (fixed_) {
    SetDown(!down_);
  } else if (!down_) {
    pressed_ = true;
    Repaint();
  }
  dragging_ = true;
}

void TBlackBitButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!dragging_ || fixed_) return;
  // For a non-fixed button the pressed look follows the pointer, but never while down.
  const bool wanted = Inside(X, Y) && !down_;
  if (wanted == pressed_) return;
  pressed_ = wanted;
  Repaint();
}

void TBlackBitButton::Click() {
  // The lamp takes the pressed state before the click handlers run.
  isOn_ = pressed_;
  TGraphicControl::Click();
}

void TBlackBitButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  dragging_ = false;
  // A fixed button keeps its pressed look after release; a non-fixed one springs back, and the
  // lamp follows either way.
  if (!fixed_) pressed_ = false;
  isOn_ = pressed_;
  Repaint();
}

bool TBlackBitButton::event(QEvent* event) {
  // As in TBitmapButton, the Alt accelerator clicks only when enabled and visible.
  if (IsAccelerator(event, shortcutId_)) {
    if (Enabled() && Visible()) Click();
    return true;
  }
  return TGraphicControl::event(event);
}

void TBlackBitButton::changeEvent(QEvent* event) {
  TGraphicControl::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) Repaint();
}

void TBlackBitButton::Paint() {
  const int w = Width();
  const int h = Height();
  TCanvas& canvas = Canvas();
  canvas.Pen().Width = 1;
  canvas.Pen().Style = psSolid;
  canvas.Pen().Mode = pmCopy;
  canvas.Brush().Style = bsSolid;

  canvas.Pen().Color = clWindowFrame;
  canvas.Brush().Color = btnColor_;
  canvas.Rectangle(0, 0, w, h);

  // Raised: highlight top-left and a two-pixel shadow bottom-right; pressed: shadow top-left with
  // one shadow line bottom-right.
  canvas.Pen().Color = pressed_ ? clBtnShadow : clBtnHighlight;
  canvas.Polyline({Point(1, h - 2), Point(1, 1), Point(w - 1, 1)});
  if (pressed_) {
    canvas.Polyline({Point(2, h - 2), Point(2, 2), Point(w - 1, 2)});
  } else {
    canvas.Polyline({Point(2, h - 3), Point(2, 2), Point(w - 2, 2)});
  }
  canvas.Pen().Color = clBtnShadow;
  canvas.Polyline({Point(w - 2, 2), Point(w - 2, h - 2), Point(1, h - 2)});
  if (!pressed_) canvas.Polyline({Point(w - 3, 3), Point(w - 3, h - 3), Point(2, h - 3)});

  const TRect lamp = LampRect();
  // The lamp looks sunken: shadow on its top-left edges, highlight on its bottom-right.
  canvas.Pen().Color = clBtnShadow;
  canvas.Polyline({Point(lamp.Left, lamp.Bottom), Point(lamp.Left, lamp.Top), Point(lamp.Right + 1, lamp.Top)});
  canvas.Pen().Color = clBtnHighlight;
  canvas.Polyline({Point(lamp.Left, lamp.Bottom), Point(lamp.Right, lamp.Bottom), Point(lamp.Right, lamp.Top)});
  // A disabled button's lamp shows the button-face colour, neither on nor off.
  canvas.Brush().Color = !Enabled() ? clBtnFace : isOn_ ? onColor_ : offColor_;
  canvas.FillRect(Rect(lamp.Left + 1, lamp.Top + 1, lamp.Right, lamp.Bottom));

  // The caption fills the width below the lamp (both moved when pressed).
  TRect text = Rect(0, lamp.Bottom, w, h);
  // Pressed, the caption area moves 2 pixels right and down along with the lamp.
  if (pressed_) text = Rect(2, lamp.Bottom, w + 2, h + 2);
  canvas.Font() = font_;
  canvas.Brush().Style = bsClear;
  // A disabled caption gets a highlight copy one pixel down and right, then is drawn in the shadow
  // colour.
  if (!Enabled()) {
    TRect shadow = text;
    OffsetRect(shadow, 1, 1);
    canvas.Font().Color = clBtnHighlight;
    DrawCaption(canvas, shadow, caption_, true);
    canvas.Font().Color = clBtnShadow;
  }
  DrawCaption(canvas, text, caption_, true);
  canvas.Brush().Style = bsSolid;
}
