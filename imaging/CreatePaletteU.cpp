/*
 * Turns a set of export frames into 8-bit frames drawn on a palette: a fixed palette, one reduced
 * from the colour counts of all frames together, or one per frame from its own counts, with each
 * transparent colour found again afterwards. CreatePaletteForBitmaps does this in two passes over
 * frames already held. TPaletteReduction takes frames one at a time: it reduces each at once when
 * no shared count is needed, and otherwise holds them (24-bit ones packed into a byte store) until
 * Finish, HandOnHeld or HandOnHeldOnto. Palette files are read as lines of three decimal numbers.
 */
#include "imaging/CreatePaletteU.h"

#include "imaging/ColorIndexCache.h"
#include "imaging/ColorTbl.h"
#include "imaging/GifDecl.h"
#include "imaging/MinGDIBitmapU.h"
#include "imaging/PackedFrameStore.h"
#include "imaging/utils.h"
#include "platform/Numeric.h"
#include "platform/Streams.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>


// ---- Frame items -------------------------------------------------------------------------

TSetOfBitmapsItem::TSetOfBitmapsItem() : Bitmap(std::make_unique<TMinGDIBitmap>()) {}
TSetOfBitmapsItem::~TSetOfBitmapsItem() = default;

// Taken only for bitmaps taller than 8 rows; for shorter ones, or no bitmap, the value stays as it
// was.
void TSetOfBitmapsItem::SetInterlaced(std::uint8_t value) {
  if (Bitmap && Bitmap->Height() > 8) interlaced_ = value;
}

// ---- Fixed palettes ----------------------------------------------------------------------

namespace {

TPaletteEntry Entry(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 0};
}

TMaxLogPalette FullPalette() {
  TMaxLogPalette p;
  p.palVersion = 0x300;
  p.palNumEntries = 256;
  return p;
}

void Report(const TPaletteProgress& progress, int position, int total) {
  if (progress) progress(position, total);
}

}  // namespace

// No window (0) gives an empty progress, which Report skips; otherwise each report is sent to the
// window as WM_IMAGEPROGRESS with position and total.
TPaletteProgress ProgressToWindow(HWND window) {
  if (window == 0) return {};
  return [window](int position, int total) {
    SendMessage(window, WM_IMAGEPROGRESS, static_cast<WPARAM>(position), static_cast<LPARAM>(total));
  };
}

TMaxLogPalette BrowserPalette() {
  TMaxLogPalette p = FullPalette();  // entries 252-255 stay black
  int i = 0;
  // Seven red levels, 0 to 252 in steps of 42, and six green and blue levels, 0 to 255 in steps of
  // 51: 7 x 6 x 6 = 252 entries, blue varying fastest.
  for (int r = 0; r <= 6; ++r)
    for (int g = 0; g <= 5; ++g)
      for (int b = 0; b <= 5; ++b) p.palPalEntry[i++] = Entry(42 * r, 51 * g, 51 * b);
  return p;
}

TMaxLogPalette StandardVGAPalette() {
  TMaxLogPalette p = FullPalette();  // entries 16-255 stay black
  const TColorTable table(16);
  for (int i = 0; i < 16; ++i) p.palPalEntry[i] = PaletteEntryOf(table.ColorOf(i));
  return p;
}

TMaxLogPalette GrayscalePalette() {
  TMaxLogPalette p = FullPalette();
  for (int i = 0; i < 256; ++i) p.palPalEntry[i] = Entry(i, i, i);
  return p;
}

// ---- Reduction ---------------------------------------------------------------------------

namespace {

// At most this many entries are filled from the counts and the kept colours.
constexpr int kMaxUsedEntries = 255;

// The colours to keep (low 24 bits), each once, in order.
std::vector<TColor> DistinctKeptColors(const std::vector<TColorEntry>& keep) {
  // ColorToRGB gives each entry's plain RGB value; a colour's first occurrence keeps its place,
  // and later repeats are dropped.
  std::vector<TColor> kept;
  for (const TColorEntry& e : keep) {
    const TColor c = ColorToRGB(e.Color) & 0xFFFFFFu;
    if (std::find(kept.begin(), kept.end(), c) == kept.end()) kept.push_back(c);
  }
  return kept;
}

}  // namespace

TMaxLogPalette PaletteFromCounts(const std::vector<TColorCount>& cells, const std::vector<TColorEntry>& keep) {
  // Entries past those filled keep the grey ramp, which the count of at least 10 can expose: 3
  // filled entries still give a palette of 10 whose entries 3..9 are greys 3..9.
  TMaxLogPalette p = GrayscalePalette();
  int used = 0;
  const auto append = [&](TColor c) { p.palPalEntry[used++] = PaletteEntryOf(c & 0xFFFFFFu); };
  const std::size_t n = std::min<std::size_t>(cells.size(), kColorCells);
  // Cells are taken in cell order, so the bins' palette is sorted by red, then green, then blue.
  // The 255 limit always leaves entry 255 unfilled.
  for (std::size_t i = 0; i < n && used < kMaxUsedEntries; ++i)
    if (cells[i].Count > 0) append(cells[i].Color);

  for (const TColor c : DistinctKeptColors(keep))
    if (used < kMaxUsedEntries) append(c);

  const auto inUse = [&](TColor c) {
    for (int i = 0; i < used; ++i)
      if (ColorOf(p.palPalEntry[i]) == c) return true;
    return false;
  };
  // Black and white are added only when room is left after the counts and the kept colours.
  if (used < kMaxUsedEntries && !inUse(clBlack)) append(clBlack);
  if (used < kMaxUsedEntries && !inUse(clWhite)) append(clWhite);
  p.palNumEntries = static_cast<std::uint16_t>(std::max(used, 10));
  return p;
}

TMaxLogPalette ReducePalette(TColorCounts& counts, int wanted, const std::vector<TColorEntry>& keep,
                             const TPaletteProgress& progress) {
  std::vector<TColorCount>& cells = counts.Cells();
  // A kept colour (a frame's transparent colour) has an entry of its own
  // whatever the reduction does: room is left for it before the colours are
  // reduced, and its own pixels are no colour to merge with another.
  const std::vector<TColor> kept = DistinctKeptColors(keep);
  if (!kept.empty()) {
    // With 256 wanted and one kept colour, 254 are left to the counts, and the kept colour brings
    // the palette to 255. Only list counts have the kept colours zeroed; bins are left as they
    // are.
    wanted = std::min(wanted, kMaxUsedEntries) - static_cast<int>(kept.size());
    if (!counts.IsBins())
      for (TColorCount& cell : cells)
        if (cell.Count > 0 && std::find(kept.begin(), kept.end(), cell.Color & 0xFFFFFFu) != kept.end()) cell.Count = 0;
  }
  // Progress runs over kColorCells: a pass that leaves 300 colours reports 32768 - 300 = 32468.
  // The bins are reduced at once, so they report only once, and only when colours were dropped.
  Report(progress, 0, kColorCells);
  const auto afterPass = [&](int remaining) {
    Report(progress, kColorCells - remaining, kColorCells);
  };
  if (counts.IsBins()) {
    int before = 0;
    // Reads kColorCells cells, so the bins must have been seeded first.
    for (int i = 0; i < kColorCells; ++i) before += cells[i].Count > 0 ? 1 : 0;
    ReduceBinCounts(cells, wanted);
    if (before > std::max(wanted, 0)) afterPass(std::max(wanted, 0));
  } else {
    MergeListCounts(cells, wanted, afterPass);
  }
  TMaxLogPalette palette = PaletteFromCounts(cells, keep);
  Report(progress, 0, 0);
  return palette;
}

// ---- Conversion of the frames ------------------------------------------------------------

TPalette ToPalette(const TMaxLogPalette& p) {
  const int count = std::min<int>(p.palNumEntries, 256);
  return CreatePalette(std::vector<TPaletteEntry>(p.palPalEntry.begin(), p.palPalEntry.begin() + count));
}

// The first pixel of colour (low 24 bits), scanning column by column.
std::optional<TPoint> FindFirstInColumns(const TBitmap& bitmap, TColor color) {
  color &= 0xFFFFFFu;
  const int bits = bitmap.BitCount();
  const TPalette& palette = bitmap.Palette();
  std::optional<TPoint> found;
  // Rows go top down, each scanned only left of the best column so far; a later row wins only with
  // a smaller x, so of equal columns the upper row wins, as a column-by-column scan would find.
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    const int limit = found ? found->X : bitmap.Width();  // only a column further left can win
    for (int x = 0; x < limit; ++x)
      if ((ReadPixel(row, x, bits, palette) & 0xFFFFFFu) == color) {
        found = Point(x, y);
        break;
      }
  }
  return found;
}

namespace {

std::unique_ptr<TMinGDIBitmap> ReducedCopy(TMinGDIBitmap& old, const TMaxLogPalette* palette) {
  auto fresh = std::make_unique<TMinGDIBitmap>();
  fresh->SetPixelFormat(pf8bit);
  fresh->SetSize(old.Width(), old.Height());
  if (palette != nullptr) fresh->SetPalette(ToPalette(*palette));
  // Every pixel is drawn, the transparent colour too: it is re-found below.
  const TRect all = Rect(0, 0, old.Width(), old.Height());
  // The pixels are mapped onto the palette by CopyRect between the canvases; an empty old bitmap
  // is not drawn from.
  if (!old.Empty()) fresh->Canvas().CopyRect(all, old.Canvas(), all);
  return fresh;
}

}  // namespace

std::optional<TMaxLogPalette> FixedPaletteOf(const TPaletteChoice& choice) {
  // The other kinds give nothing here: their palette comes from counts, or the frame keeps the
  // default.
  switch (choice.Kind()) {
    case pkBrowser1:
    case pkBrowser: return BrowserPalette();
    case pkStandardVGA: return StandardVGAPalette();
    case pkGrayscale: return GrayscalePalette();
    case pkCustom: return choice.Custom();
    default: return std::nullopt;
  }
}

void StartCounting(TColorCounts& counts, const TPaletteChoice& choice) {
  if (choice.CountsInBins()) {
    counts.SeedBins();
  } else {
    counts.ClearList();
  }
}

namespace {

// The frame's own palette (per-frame kinds), from its own colour counts.
TMaxLogPalette OwnPaletteOf(const TPaletteChoice& choice, const TMinGDIBitmap& bitmap, bool transparent,
                            TColorCounts& counts) {
  // The counts are restarted, so they hold only this frame; no progress is reported for it.
  StartCounting(counts, choice);
  counts.CountColors(bitmap);
  std::vector<TColorEntry> keep;
  if (transparent) keep.push_back({bitmap.TransparentColor()});
  return ReducePalette(counts, choice.Colors(), keep, {});
}

}  // namespace

// The frame's transparent colour found again in its reduced bitmap, at the
// first place (column by column) the old bitmap has it.
void RefindTransparentColor(TSetOfBitmapsItem& item, std::optional<TPoint> at, TMinGDIBitmap& fresh) {
  // Without a place (the colour is not in the frame) the fresh bitmap's transparent colour and
  // TransparentX/Y are left unchanged. Otherwise the colour is read back from the fresh bitmap, so
  // it is the palette colour the old one was drawn as.
  if (!at) return;
  fresh.SetTransparentColor(fresh.Pixel(at->X, at->Y));
  item.TransparentX = at->X;
  item.TransparentY = at->Y;
}

// Replaces the frame's bitmap by its reduction to the palette (the default
// palette without one); every pixel is drawn, the transparent colour too.
void ReduceFrame(TSetOfBitmapsItem& item, const TMaxLogPalette* palette) {
  TMinGDIBitmap& old = *item.Bitmap;
  old.RestoreImage();
  std::unique_ptr<TMinGDIBitmap> fresh = ReducedCopy(old, palette);
  // The place is looked for in the old bitmap before the move below frees it.
  if (item.Transparent) RefindTransparentColor(item, FindFirstInColumns(old, old.TransparentColor()), *fresh);
  item.Bitmap = std::move(fresh);  // frees the old bitmap
  item.Bitmap->SetModified(true);
  item.Bitmap->SaveAndRelease();
}

bool CreatePaletteForBitmaps(int kind, TSetOfBitmaps& frames, int colors, TMaxLogPalette* custom,
                             const TPaletteProgress& progress) {
  const TPaletteChoice choice(static_cast<TPaletteKind>(kind), colors, custom);
  // The caller's custom palette takes the version and count it is used with.
  if (choice.Custom()) *custom = *choice.Custom();
  std::optional<TMaxLogPalette> shared = FixedPaletteOf(choice);

  // With no frames last is -1: both loops do nothing and true is returned.
  const int last = static_cast<int>(frames.size()) - 1;
  TColorCounts counts;
  if (choice.SharedByAllFrames()) {
    StartCounting(counts, choice);
    Report(progress, 0, last);
    std::vector<TColorEntry> keep;
    // Only one frame's image is restored at a time: each is released once counted. Frames without
    // a bitmap are skipped.
    for (int i = 0; i <= last; ++i) {
      TSetOfBitmapsItem& item = *frames[static_cast<std::size_t>(i)];
      if (!item.Bitmap) continue;
      item.Bitmap->RestoreImage();
      counts.CountColors(*item.Bitmap);
      Report(progress, i, last);
      if (item.Transparent) keep.push_back({item.Bitmap->TransparentColor()});
      item.Bitmap->ReleaseImage();
    }
    shared = ReducePalette(counts, choice.Colors(), keep, progress);
  }

  Report(progress, 0, last);
  for (int i = 0; i <= last; ++i) {
    TSetOfBitmapsItem& item = *frames[static_cast<std::size_t>(i)];
    // The second pass gives such frames an empty bitmap, so each frame leaves with one.
    if (!item.Bitmap) item.Bitmap = std::make_unique<TMinGDIBitmap>();
    std::optional<TMaxLogPalette> own;
    if (choice.PerFrame()) {
      item.Bitmap->RestoreImage();
      own = OwnPaletteOf(choice, *item.Bitmap, item.Transparent != 0, counts);
    }
    ReduceFrame(item, own ? &*own : (shared ? &*shared : nullptr));
    Report(progress, i, last);
    // Cancelling during the last frame still counts as done; otherwise false is returned, with the
    // frames after i left unreduced.
    if (CancelFlag != 0) return i == last;
  }
  return true;
}

// A frame in the order it came: reduced, or held for the shared palette.
struct TPaletteReduction::TEntry {
  std::unique_ptr<TSetOfBitmapsItem> item;
  bool held = false;
  // A held 24-bit frame's pixels; its bitmap is emptied meanwhile. Frames of
  // other formats keep their bitmaps.
  TPackedPixels pixels;
  TColor transparentColor = 0;  // the bitmap's transparent colour when it came

  // The held frame as it came: a 24-bit bitmap again.
  void Unpack() {
    if (pixels.Empty()) return;
    TMinGDIBitmap& bitmap = *item->Bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSizeForOverwrite(pixels.Width(), pixels.Height());
    pixels.UnpackOnto(bitmap, 0, 0);
    pixels.Clear();
  }
};

TPaletteReduction::TPaletteReduction(const TPaletteChoice& choice, TPaletteProgress progress)
    : choice_(choice),
      progress_(std::move(progress)),
      shared_(FixedPaletteOf(choice)),
      store_(std::make_unique<TByteStore>()) {
  // Counts are started only for shared palettes; per-frame kinds restart them in OwnPaletteOf.
  if (choice_.SharedByAllFrames()) StartCounting(counts_, choice_);
}

TPaletteReduction::~TPaletteReduction() = default;

// counted, when given, is counted in place of the frame's own bitmap, which is still the one held
// and reduced. Kinds without a shared count reduce the frame at once.
void TPaletteReduction::Add(std::unique_ptr<TSetOfBitmapsItem> item, const TBitmap* counted) {
  if (!item->Bitmap) item->Bitmap = std::make_unique<TMinGDIBitmap>();
  TMinGDIBitmap& bitmap = *item->Bitmap;
  bitmap.RestoreImage();
  TEntry entry;
  if (!SharedByAllFrames()) {
    std::optional<TMaxLogPalette> own;
    if (choice_.PerFrame()) own = OwnPaletteOf(choice_, bitmap, item->Transparent != 0, counts_);
    ReduceFrame(*item, own ? &*own : (shared_ ? &*shared_ : nullptr));
  } else {
    counts_.CountColors(counted != nullptr ? *counted : bitmap);
    if (item->Transparent) keep_.push_back({bitmap.TransparentColor()});
    entry.held = true;
    // Saved with the entry, as the bitmap may be emptied below.
    entry.transparentColor = bitmap.TransparentColor();
    if (bitmap.PixelFormat() == pf24bit && !bitmap.Empty()) {
      entry.pixels.Pack(bitmap, packing_, *store_);
      bitmap.SetSize(0, 0);
    }
  }
  entry.item = std::move(item);
  entries_.push_back(std::move(entry));
}

// A held frame left unpacked counts its bitmap's row bytes times height, a packed one its packed
// size; frames already reduced count nothing.
std::int64_t TPaletteReduction::HeldBytes() const {
  std::int64_t bytes = 0;
  for (const TEntry& e : entries_)
    if (e.held) bytes += e.pixels.Empty() ? e.item->Bitmap->RowBytes() * e.item->Bitmap->Height() : e.pixels.Bytes();
  return bytes;
}

// shared_ must be set; Finish makes it before the first call. Frames held unpacked (not 24-bit, or
// empty) take the same ReduceFrame path as the other kinds.
void TPaletteReduction::ReduceHeld(TEntry& entry, TColorIndexCache& indices) {
  TSetOfBitmapsItem& item = *entry.item;
  entry.held = false;
  if (entry.pixels.Empty()) {
    ReduceFrame(item, &*shared_);
    return;
  }
  // The same bitmap ReducedCopy draws.
  const int width = entry.pixels.Width(), height = entry.pixels.Height();
  auto fresh = std::make_unique<TMinGDIBitmap>();
  fresh->SetPixelFormat(pf8bit);
  fresh->SetSize(width, height);
  fresh->SetPalette(ToPalette(*shared_));
  // Each packed pixel's index comes from the cache over the shared palette, so each distinct
  // colour is searched once across all frames.
  entry.pixels.WriteIndices(*fresh, [&](const std::uint8_t* pixel) { return indices.IndexOf(pixel); });
  if (item.Transparent) {
    // The transparent colour's first place, column by column.
    const TColor key = entry.transparentColor & 0xFFFFFFu;
    const std::uint8_t keyBytes[3] = {GetBValue(key), GetGValue(key), GetRValue(key)};
    std::optional<TPoint> at;
    // The same search as FindFirstInColumns, over packed rows whose bytes are blue, green, red.
    entry.pixels.ForEachRow([&](int y, const std::uint8_t* pixels) {
      const int limit = at ? at->X : width;  // only a column further left can win
      for (int x = 0; x < limit; ++x)
        if (std::memcmp(pixels + 3 * x, keyBytes, 3) == 0) {
          at = Point(x, y);
          break;
        }
    });
    RefindTransparentColor(item, at, *fresh);
  }
  entry.pixels.Clear();
  item.Bitmap = std::move(fresh);
  item.Bitmap->SetModified(true);
  item.Bitmap->SaveAndRelease();
}

bool TPaletteReduction::Finish(TSetOfBitmaps& frames) {
  // Entries of kinds without a shared count were reduced in Add and are only given back, in order.
  if (!SharedByAllFrames()) {
    GiveBack(frames);
    return true;
  }
  shared_ = ReducePalette(counts_, choice_.Colors(), keep_, progress_);
  const TPalette palette = ToPalette(*shared_);
  // Built from ToPalette's entries (at most 256, at least 10), with no entry left out.
  TColorIndexCache indices(palette.Entries().data(), palette.Count());
  const int last = static_cast<int>(entries_.size()) - 1;
  Report(progress_, 0, last);
  for (int i = 0; i <= last; ++i) {
    TEntry& entry = entries_[static_cast<std::size_t>(i)];
    ReduceHeld(entry, indices);
    frames.push_back(std::move(entry.item));
    Report(progress_, i, last);
    if (CancelFlag != 0 && i < last) {
      // The done entries, whose items were moved into frames, are erased first so GiveBack hands
      // back only the unreduced rest, unpacked as they came.
      entries_.erase(entries_.begin(), entries_.begin() + i + 1);
      GiveBack(frames);
      return false;
    }
  }
  entries_.clear();
  return true;
}

void TPaletteReduction::GiveBack(TSetOfBitmaps& frames) {
  for (TEntry& entry : entries_) {
    // Reduced entries hold no pixels, so Unpack leaves them as they are.
    entry.Unpack();
    frames.push_back(std::move(entry.item));
  }
  entries_.clear();
}

std::size_t TPaletteReduction::HeldCount() const { return entries_.size(); }

TMaxLogPalette TPaletteReduction::MakeSharedPalette() {
  // Unlike Finish, no frame is reduced: the held frames are handed on as they came.
  shared_ = ReducePalette(counts_, choice_.Colors(), keep_, progress_);
  return *shared_;
}

bool TPaletteReduction::HandOnHeld(const std::function<void(std::unique_ptr<TSetOfBitmapsItem>)>& take) {
  return HandOn(nullptr, [&](std::unique_ptr<TSetOfBitmapsItem> item, const TRect*) { take(std::move(item)); });
}

bool TPaletteReduction::HandOnHeldOnto(
    TBitmap& whole, const std::function<void(std::unique_ptr<TSetOfBitmapsItem>, const TRect*)>& take) {
  return HandOn(&whole, take);
}

bool TPaletteReduction::HandOn(TBitmap* whole,
                               const std::function<void(std::unique_ptr<TSetOfBitmapsItem>, const TRect*)>& take) {
  std::size_t next = 0;
  for (; next < entries_.size(); ++next) {
    if (CancelFlag != 0) break;
    TEntry& entry = entries_[next];
    // The bytes of the frames handed on before are not read again.
    store_->ReleaseBlocksBefore(entry.pixels.Data());
    entry.held = false;
    TSetOfBitmapsItem& item = *entry.item;
    const TPackedPixels& pixels = entry.pixels;
    // A packed frame is unpacked straight onto whole at its Left and Top, and the rect it covers
    // is passed on; otherwise, or when that fails, its own bitmap is restored and the rect is
    // null.
    if (whole != nullptr && !pixels.Empty() && pixels.UnpackOnto(*whole, item.Left, item.Top)) {
      const TRect onto = Bounds(item.Left, item.Top, pixels.Width(), pixels.Height());
      entry.pixels.Clear();
      take(std::move(entry.item), &onto);
    } else {
      entry.Unpack();
      take(std::move(entry.item), nullptr);
    }
  }
  // On cancel only the frames handed on are erased; false means frames are still held.
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(next));
  return entries_.empty();
}

// ---- Palette files -----------------------------------------------------------------------

namespace {

// A palette file is a few kilobytes; more than this is not read.
constexpr std::int64_t kMaxPaletteFileBytes = std::int64_t{16} << 20;

std::string ReadAtMost(TStream& stream, std::int64_t limit) {
  std::string bytes;
  char chunk[65536];
  // Reads in 64 KiB chunks up to the limit, stopping at the first read that returns 0 or less.
  while (static_cast<std::int64_t>(bytes.size()) < limit) {
    const std::int64_t want = std::min<std::int64_t>(sizeof chunk, limit - static_cast<std::int64_t>(bytes.size()));
    const std::int64_t got = stream.Read(chunk, want);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return bytes;
}

// The first three runs of decimal digits of a line, each kept modulo 256.
bool ParsePaletteLine(const std::string& line, std::uint8_t (&values)[3]) {
  int runs = 0;
  std::size_t i = 0;
  while (runs < 3) {
    while (i < line.size() && !std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size()) return false;
    unsigned value = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
      value = (value * 10 + static_cast<unsigned>(line[i++] - '0')) & 0xFFu;
    values[runs++] = static_cast<std::uint8_t>(value);
  }
  return true;
}

}  // namespace

void LoadPaletteFile(TStream& stream, TMaxLogPalette& palette) {
  stream.SetPosition(0);  // the whole stream, wherever it stood
  const std::string bytes = ReadAtMost(stream, kMaxPaletteFileBytes);
  palette.palNumEntries = 0;
  // Only red, green and blue are zeroed; the flags stay as they were.
  for (TPaletteEntry& e : palette.palPalEntry) e.peRed = e.peGreen = e.peBlue = 0;
  const auto* buffer = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto size = static_cast<std::int64_t>(bytes.size());
  std::int64_t position = 0;
  while (position < size && palette.palNumEntries < 256) {
    const std::string line = ReadBufLine(buffer, position, size);
    std::uint8_t rgb[3];
    // A line without three numbers (a header, a count with one number) is skipped and adds no
    // entry.
    if (!ParsePaletteLine(line, rgb)) continue;
    TPaletteEntry& e = palette.palPalEntry[palette.palNumEntries++];
    e.peRed = rgb[0];
    e.peGreen = rgb[1];
    e.peBlue = rgb[2];
  }
}
