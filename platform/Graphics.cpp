/*
 * Holds the pixel formats, palettes and nearest-colour search, the reading and writing of single
 * pixels in packed rows, font size conversion, and the storage side of TBitmap. Each row is padded
 * to a whole number of 32-bit words, and indexed formats store palette indices rather than
 * colours, so every pixel access goes through ReadIndex/WriteIndex or ReadPixel/WritePixel.
 * Mutating TBitmap methods call BeforeAccess(true) first and Changed() last, which sets the
 * modified flag and fires OnChange. Reallocate and TakeImageOf only rebuild the fields and leave
 * both calls to the methods that use them. A pixel buffer may be shared between bitmaps
 * (AssignShared), and TPixelBuffer::Own gives a shared one a private copy.
 */
#include "platform/Graphics.h"

#include "imaging/kernels/NearestColour.h"

#include "platform/Numeric.h"
#include "platform/Streams.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <cstring>

// ---- Formats and palettes -------------------------------------------------------------

int BitsPerPixel(TPixelFormat format) {
  // Only the indexed formats and pf32bit are listed; every other format, pf24bit among them,
  // counts as 24 bits.
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf32bit: return 32;
    default: return 24;
  }
}

// Rounds the row up to whole 32-bit words. For example, width 10 at 24 bits is 240 bits, so
// (240+31)/32 = 8 words and 32 bytes; width 10 at 1 bit is 1 word and 4 bytes.
std::int64_t BytesPerScanline(std::int64_t width, int bitsPerPixel) {
  return ((width * bitsPerPixel + 31) / 32) * 4;
}

// Entries past 256 are dropped, since no indexed format here stores an index above 8 bits.
TPalette::TPalette(std::vector<TPaletteEntry> entries) : entries_(std::move(entries)) {
  if (entries_.size() > 256) entries_.resize(256);
}

// Picks the entry with the least squared RGB distance. Ties go to the lowest index because only a
// strictly smaller distance replaces the best, and an exact match ends the search. With no entries
// it returns -1. For example, (10,0,0) against black and (20,0,0) gives 100 for both, so index 0
// wins.
int NearestColorIndex(const TPaletteEntry* entries, int count, TColor color) {
  const TColor c = ColorToRGB(color);
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  int best = -1;
  int bestDistance = 0;
  for (int i = 0; i < count; ++i) {
    const int dr = entries[i].peRed - r, dg = entries[i].peGreen - g, db = entries[i].peBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

namespace {

using kernels::kFinderBlock;
using kernels::kQueryBlock;

// The padding of the last block of entries lies farther from every colour
// than any real entry.
constexpr std::int32_t kFarAway = 4096;

// Colours searched one by one rather than as a block.
constexpr std::size_t kSearchedOneByOne = 4;

}  // namespace

// Splits the entries into three channel arrays so the kernels can read them in whole blocks. A
// negative count is treated as an empty palette.
TNearestColorFinder::TNearestColorFinder(const TPaletteEntry* entries, int count) : count_(std::max(0, count)) {
  // Rounds the length up to a multiple of kFinderBlock; if that block were 8, 20 entries would pad
  // to 24. The padding uses kFarAway, which is at least 3841 from any channel value 0..255, so no
  // padding entry can be the least distance.
  const std::size_t padded = (static_cast<std::size_t>(count_) + kFinderBlock - 1) / kFinderBlock * kFinderBlock;
  red_.assign(padded, kFarAway);
  green_.assign(padded, kFarAway);
  blue_.assign(padded, kFarAway);
  for (std::size_t i = 0; i < static_cast<std::size_t>(count_); ++i) {
    red_[i] = entries[i].peRed;
    green_[i] = entries[i].peGreen;
    blue_[i] = entries[i].peBlue;
  }
}

// DistancesTo fills one distance per padded entry and returns the least. FirstAt then takes the
// first index at that distance, which gives the same tie rule as NearestColorIndex.
int TNearestColorFinder::Find(TColor color) const {
  if (count_ == 0) return -1;
  const TColor c = ColorToRGB(color);
  // A palette's 256 entries fit on the stack; longer lists of entries get room of their own.
  std::array<std::int32_t, 256> onStack;
  // Sized zero, with no allocation, while the padded length fits the stack array.
  std::vector<std::int32_t> onHeap(red_.size() > onStack.size() ? red_.size() : 0);
  std::int32_t* distances = onHeap.empty() ? onStack.data() : onHeap.data();
  const kernels::TNearestColourKernels& search = kernels::NearestColourKernels();
  const std::int32_t least = search.DistancesTo(red_.data(), green_.data(), blue_.data(), red_.size(), GetRValue(c),
                                                GetGValue(c), GetBValue(c), distances);
  // The first entry that near, as the linear search takes it.
  return static_cast<int>(search.FirstAt(distances, red_.size(), least));
}

// Works through the colours in groups of kQueryBlock. Only the first `block` results of each group
// are stored, so unused lanes of a last short group may hold stale or zero channels without harm.
// An empty finder gives -1 for every colour.
void TNearestColorFinder::Find(const TColor* colors, std::size_t n, int* found) const {
  if (count_ == 0) {
    std::fill(found, found + n, -1);
    return;
  }
  std::array<std::int32_t, kQueryBlock> r{}, g{}, b{}, nearest{};
  for (std::size_t from = 0; from < n; from += kQueryBlock) {
    const std::size_t block = std::min(kQueryBlock, n - from);
    // A block costs as much for one colour as for sixteen: a few colours
    // are searched one by one.
    if (block <= kSearchedOneByOne) {
      for (std::size_t l = 0; l < block; ++l) found[from + l] = Find(colors[from + l]);
      continue;
    }
    for (std::size_t l = 0; l < block; ++l) {
      const TColor c = ColorToRGB(colors[from + l]);
      r[l] = GetRValue(c), g[l] = GetGValue(c), b[l] = GetBValue(c);
    }
    // The kernel is given the real entry count, not the padded length.
    kernels::NearestColourKernels().NearestOfBlock(red_.data(), green_.data(), blue_.data(),
                                                   static_cast<std::size_t>(count_), r.data(), g.data(), b.data(),
                                                   nearest.data());
    for (std::size_t l = 0; l < block; ++l) found[from + l] = nearest[l];
  }
}

TPalette CreatePalette(const std::vector<TPaletteEntry>& entries) { return TPalette(entries); }
TPalette CopyPalette(const TPalette& palette) { return palette; }

// Returns -1 when the palette has no entries.
int GetNearestPaletteIndex(const TPalette& palette, TColor color) {
  return NearestColorIndex(palette.Entries().data(), palette.Count(), color);
}

// Copies as many entries as exist from start onward and returns that number. For example, a
// 16-entry palette with start 10 and count 10 copies 6. It returns 0 for a negative start, a
// non-positive count or a start past the end.
int GetPaletteEntries(const TPalette& palette, int start, int count, TPaletteEntry* out) {
  if (start < 0 || count <= 0 || start >= palette.Count()) return 0;
  const int n = std::min(count, palette.Count() - start);
  for (int i = 0; i < n; ++i) out[i] = palette.Entry(start + i);
  return n;
}

// Uses the same clamping as GetPaletteEntries and returns how many entries were written.
int SetPaletteEntries(TPalette& palette, int start, int count, const TPaletteEntry* entries) {
  if (start < 0 || count <= 0 || start >= palette.Count()) return 0;
  const int n = std::min(count, palette.Count() - start);
  for (int i = 0; i < n; ++i) palette.SetEntry(start + i, entries[i]);
  return n;
}

namespace {

std::vector<TPaletteEntry> StandardSixteen() {
  const TColor colors[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clSilver,
                             clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
  std::vector<TPaletteEntry> entries;
  for (TColor c : colors) entries.push_back(PaletteEntryOf(c));
  return entries;
}

// 1 bit gives black and white, and 4 bits gives the standard sixteen. Otherwise the sixteen are
// followed by a 6×6×6 cube at levels 0, 51, …, 255 and then 24 greys, for 16+216+24 = 256 entries,
// exactly the palette limit.
TPalette MakeDefaultPalette(int bits) {
  if (bits == 1) return TPalette({PaletteEntryOf(clBlack), PaletteEntryOf(clWhite)});
  std::vector<TPaletteEntry> entries = StandardSixteen();
  if (bits == 4) return TPalette(entries);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        entries.push_back({static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                           static_cast<std::uint8_t>(b * 51), 0});
  for (int i = 1; i <= 24; ++i) {
    // Integer division gives the greys 10, 20, … 244; for instance, 24*255/25 = 244.
    const auto v = static_cast<std::uint8_t>(i * 255 / 25);
    entries.push_back({v, v, v, 0});
  }
  return TPalette(entries);
}

}  // namespace

// Each palette is built once, on first use, and is shared by every caller. Any depth above 4, 24
// and 32 included, returns the 256-entry palette.
const TPalette& DefaultPalette(int bitsPerPixel) {
  static const TPalette one = MakeDefaultPalette(1);
  static const TPalette four = MakeDefaultPalette(4);
  static const TPalette eight = MakeDefaultPalette(8);
  if (bitsPerPixel <= 1) return one;
  if (bitsPerPixel <= 4) return four;
  return eight;
}

// ---- Pixels of a row ----------------------------------------------------------------------

TColor ReadPixel(const std::uint8_t* row, int x, int bitsPerPixel, const TPalette& palette) {
  // Direct-colour pixels are stored blue, green, red. At 32 bits the fourth byte is skipped on
  // read.
  if (bitsPerPixel == 24) return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  if (bitsPerPixel == 32) return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  const int index = ReadIndex(row, x, bitsPerPixel);
  // An index beyond the palette reads as black, as a device would show it.
  return index < palette.Count() ? ColorOf(palette.Entry(index)) : clBlack;
}

// At 1 bit the leftmost pixel is the high bit, so x=10 reads byte 1 shifted right by 5. At 4 bits
// an even x is the high nibble. Any other depth reads one byte per pixel.
int ReadIndex(const std::uint8_t* row, int x, int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
  }
}

// Changes only the bits of pixel x and keeps its neighbours in a shared byte. At 1 bit only the
// low bit of index counts.
void WriteIndex(std::uint8_t* row, int x, int bitsPerPixel, int index) {
  switch (bitsPerPixel) {
    case 1: {
      const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<std::uint8_t>(index & 1 ? row[x >> 3] | mask : row[x >> 3] & ~mask);
      break;
    }
    case 4:
      row[x >> 1] = static_cast<std::uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | (index & 0x0F)
                                                       : (row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
      break;
    default: row[x] = static_cast<std::uint8_t>(index); break;
  }
}

void WritePixel(std::uint8_t* row, int x, int bitsPerPixel, const TPalette& palette, TColor color) {
  const TColor c = ColorToRGB(color);
  if (bitsPerPixel == 24) {
    row[3 * x] = GetBValue(c);
    row[3 * x + 1] = GetGValue(c);
    row[3 * x + 2] = GetRValue(c);
  } else if (bitsPerPixel == 32) {
    row[4 * x] = GetBValue(c);
    row[4 * x + 1] = GetGValue(c);
    row[4 * x + 2] = GetRValue(c);
    // The fourth byte of a 32-bit pixel is always written as 0.
    row[4 * x + 3] = 0;
  } else {
    // An empty palette makes the search return -1, which is clamped to index 0.
    WriteIndex(row, x, bitsPerPixel, std::max(0, GetNearestPaletteIndex(palette, c)));
  }
}

// ---- Fonts ------------------------------------------------------------------------------------

int TFont::Size() const { return -MulDiv(height_, 72, PixelsPerInch); }
// Stores the height as a negative pixel count; for example, 12 points at 96 pixels per inch gives
// -16.
void TFont::SetSize(int points) { height_ = -MulDiv(points, PixelsPerInch, 72); }

// ---- Bitmap -------------------------------------------------------------------------------------

namespace {
// Bitmaps above this many bytes of pixels are refused rather than allocated.
constexpr std::int64_t kMaxPixelBytes = std::int64_t{1} << 31;
}  // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

// New areas take the canvas brush colour once a canvas exists, and white before that.
TColor TBitmap::NewAreaColor() const { return canvas_ ? canvas_->Brush().Color : clWhite; }

// Builds a new buffer of the requested size and format, keeping the old pixels at the top left
// when the format is unchanged. It calls neither BeforeAccess nor Changed. A size over
// kMaxPixelBytes throws before anything is allocated or changed.
void TBitmap::Reallocate(int width, int height, TPixelFormat format, TColor fill) {
  width = std::max(0, width);
  height = std::max(0, height);
  const int bits = BitsPerPixel(format);
  const std::int64_t rowBytes = BytesPerScanline(width, bits);
  if (rowBytes * height > kMaxPixelBytes) throw EOutOfMemory("Out of memory for a bitmap of that size");
  // One row of the new-area colour (its padding zero). The palette index of
  // the colour is looked up once, not per pixel.
  std::vector<std::uint8_t> fillRow(static_cast<std::size_t>(rowBytes), 0);
  if (width > 0 && height > 0) {
    if (bits <= 8) {
      const int index = std::max(0, GetNearestPaletteIndex(palette_, fill));
      for (int x = 0; x < width; ++x) WriteIndex(fillRow.data(), x, bits, index);
    } else {
      // The palette is unused at 24 and 32 bits, so an empty one is passed.
      for (int x = 0; x < width; ++x) WritePixel(fillRow.data(), x, bits, TPalette(), fill);
    }
  }
  // Keep the old content at the top left (same format only; conversions copy
  // pixel by pixel). Each byte is written once: large bitmaps are made often.
  const bool keep = format == format_ && !pixels_.empty();
  // This must run before width_ and format_ are updated at the end, since RowBytes describes the
  // old buffer.
  const std::int64_t oldRowBytes = RowBytes();
  const int rows = keep ? std::min(height, height_) : 0;
  const int columns = std::min(width, width_);
  // For example, keeping 10 columns at 24 bits copies 30 bytes, and the fill row supplies the rest
  // of the row from byte 30 on. Packed formats keep 0 bytes here and copy their indices below.
  const std::size_t kept = bits >= 8 ? static_cast<std::size_t>(columns) * static_cast<std::size_t>(bits / 8) : 0;
  std::vector<std::uint8_t> pixels;
  // Reserving the full size keeps the inserts from reallocating.
  pixels.reserve(static_cast<std::size_t>(rowBytes * height));
  for (int y = 0; y < height; ++y) {
    if (y < rows && kept > 0) {
      const std::uint8_t* old = std::as_const(pixels_).data() + y * oldRowBytes;
      pixels.insert(pixels.end(), old, old + kept);
      pixels.insert(pixels.end(), fillRow.begin() + static_cast<std::ptrdiff_t>(kept), fillRow.end());
    } else {
      pixels.insert(pixels.end(), fillRow.begin(), fillRow.end());
    }
  }
  // A kept packed row can end partway through a byte, so its indices are copied one by one over
  // the filled rows.
  if (keep && bits < 8) {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x)
        WriteIndex(pixels.data() + y * rowBytes, x, bits, ReadIndex(std::as_const(pixels_).data() + y * oldRowBytes, x, bits));
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  format_ = format;
}

void TBitmap::SetSize(int width, int height) {
  BeforeAccess(true);
  width = std::max(0, width);
  height = std::max(0, height);
  // Returns at once when the size is the same and HasImage() holds, so that case neither
  // reallocates nor fires Changed.
  if (width == width_ && height == height_ && HasImage()) return;
  // An indexed bitmap with no palette gets the default first, so the new-area colour has indices
  // to map to.
  if (BitCount() <= 8 && palette_.IsNone()) palette_ = DefaultPalette(BitCount());
  Reallocate(width, height, format_, NewAreaColor());
  Changed();
}

// Sizes the buffer without keeping or filling the pixels, so the caller must write every pixel. It
// keeps the current format, and only each row's padding is zeroed.
void TBitmap::SetSizeForOverwrite(int width, int height) {
  BeforeAccess(true);
  width = std::max(0, width);
  height = std::max(0, height);
  const int bits = BitCount();
  if (bits <= 8 && palette_.IsNone()) palette_ = DefaultPalette(bits);
  const std::int64_t rowBytes = BytesPerScanline(width, bits);
  if (rowBytes * height > kMaxPixelBytes) throw EOutOfMemory("Out of memory for a bitmap of that size");
  const auto bytes = static_cast<std::size_t>(rowBytes * height);
  // Growing past the room there is would copy the old pixels first.
  if (bytes > pixels_.capacity()) pixels_.clear();
  pixels_.resize(bytes);
  width_ = width;
  height_ = height;
  // A row's bytes past its last whole pixel (and the bits of a last partial byte) are zero.
  const auto used = static_cast<std::size_t>((static_cast<std::int64_t>(width) * bits) / 8);
  const auto padding = static_cast<std::size_t>(rowBytes) - used;
  if (padding > 0)
    for (int y = 0; y < height; ++y) std::memset(pixels_.data() + y * rowBytes + used, 0, padding);
  Changed();
}

// Clips the rectangle to the bitmap first. An empty result makes the bitmap 0×0, and a bitmap
// without pixels just takes the new size with new-area colour.
void TBitmap::CropTo(const TRect& r) {
  BeforeAccess(true);
  const TRect part = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width_), std::min(r.Bottom, height_));
  const int width = std::max(part.Width(), 0), height = std::max(part.Height(), 0);
  if (width == 0 || height == 0) {
    SetSize(0, 0);
    return;
  }
  if (pixels_.empty()) {
    SetSize(width, height);
    return;
  }
  const int bits = BitCount();
  const std::int64_t oldRowBytes = RowBytes();
  const std::int64_t rowBytes = BytesPerScanline(width, bits);
  const auto bytes = static_cast<std::size_t>(rowBytes * height);
  if (bits < 8) {
    // Indices packed in bytes: taken one by one into rows of their own.
    std::vector<std::uint8_t> pixels(bytes, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        WriteIndex(pixels.data() + y * rowBytes, x, bits,
                   ReadIndex(std::as_const(pixels_).data() + (y + part.Top) * oldRowBytes, part.Left + x, bits));
    pixels_ = std::move(pixels);
  } else {
    // Each row's kept bytes, then its padding as zeros. In place, every row
    // moves towards the start, never over a row not yet moved.
    const std::size_t pixelBytes = static_cast<std::size_t>(bits / 8);
    const std::size_t kept = static_cast<std::size_t>(width) * pixelBytes;
    const std::size_t padding = static_cast<std::size_t>(rowBytes) - kept;
    const auto copyRows = [&](std::uint8_t* to) {
      for (int y = 0; y < height; ++y, to += rowBytes) {
        // Destination row y starts no later than its source, because rowBytes ≤ oldRowBytes and
        // the source is offset by at least Top rows and Left pixels. memmove covers the overlap
        // inside one row.
        std::memmove(to, std::as_const(pixels_).data() + (y + part.Top) * oldRowBytes + static_cast<std::size_t>(part.Left) * pixelBytes, kept);
        std::memset(to + kept, 0, padding);
      }
    };
    // A buffer shared with a copy of this bitmap is left to the copy.
    if (!pixels_.Shared() && bytes * 2 >= pixels_.capacity()) {
      copyRows(pixels_.data());
      pixels_.resize(bytes);
    } else {
      std::vector<std::uint8_t> pixels(bytes);
      copyRows(pixels.data());
      pixels_ = std::move(pixels);
    }
  }
  width_ = width;
  height_ = height;
  Changed();
}

// Copies the size, format, pixels and palette, sharing the pixel buffer when sharePixels is set,
// and the transparency settings only when asked. It neither calls BeforeAccess on this bitmap nor
// fires Changed; the canvas and paletteModified_ are left as they are.
void TBitmap::TakeImageOf(const TBitmap& source, bool sharePixels, bool withTransparency) {
  source.BeforeAccess(false);
  width_ = source.width_;
  height_ = source.height_;
  format_ = source.format_;
  if (sharePixels) {
    pixels_.Share(source.pixels_);
  } else {
    pixels_ = source.pixels_;
  }
  palette_ = source.palette_;
  if (withTransparency) {
    transparent_ = source.transparent_;
    transparentMode_ = source.transparentMode_;
    transparentColor_ = source.transparentColor_;
  }
}

void TBitmap::CopyImageFrom(const TBitmap& source) {
  BeforeAccess(true);
  // Copying onto itself returns without firing Changed.
  if (&source == this) return;
  TakeImageOf(source, false, false);
  Changed();
}

void TBitmap::CopyImageFrom(const TBitmap& source, const TRect& r) {
  if (&source == this) {
    CropTo(r);
    return;
  }
  source.BeforeAccess(false);
  const TRect part = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, source.width_),
                          std::min(r.Bottom, source.height_));
  const int bits = BitsPerPixel(source.format_);
  // Rows of packed indices cannot start at an arbitrary pixel with a byte copy. For those, and for
  // an empty part, the whole image is copied and then CropTo clips it.
  if (bits < 8 || part.Width() <= 0 || part.Height() <= 0) {
    // Packed indices (and an empty part): the whole, cut.
    CopyImageFrom(source);
    CropTo(r);
    return;
  }
  BeforeAccess(true);
  // Format and palette must be set before SetSizeForOverwrite, which sizes the rows by the current
  // bit count.
  format_ = source.format_;
  palette_ = source.palette_;
  SetSizeForOverwrite(part.Width(), part.Height());
  const std::size_t pixelBytes = static_cast<std::size_t>(bits / 8);
  const std::int64_t sourceRowBytes = source.RowBytes(), rowBytes = RowBytes();
  for (int y = 0; y < part.Height(); ++y)
    std::memcpy(pixels_.data() + y * rowBytes,
                source.pixels_.data() + (part.Top + y) * sourceRowBytes + static_cast<std::size_t>(part.Left) * pixelBytes,
                static_cast<std::size_t>(part.Width()) * pixelBytes);
  Changed();  // again, now that the pixels are there
}

// Swaps the size, format, pixels and palette, but not the transparency settings or the canvas.
// Both bitmaps fire Changed.
void TBitmap::ExchangeImage(TBitmap& other) {
  BeforeAccess(true);
  if (&other == this) return;
  other.BeforeAccess(true);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(format_, other.format_);
  pixels_.swap(other.pixels_);
  std::swap(palette_, other.palette_);
  Changed();
  other.Changed();
}

TPixelFormat TBitmap::PixelFormat() const {
  BeforeAccess(false);
  return format_;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  BeforeAccess(true);
  // Formats without a layout here become 24 bits.
  if (format == pfDevice || format == pf15bit || format == pf16bit || format == pfCustom) format = pf24bit;
  if (format == format_) return;
  const int oldBits = BitCount();
  const int newBits = BitsPerPixel(format);
  const TPalette oldPalette = palette_;
  // An indexed target gets the default palette when there is none or when the old one has more
  // entries than the new depth can index; for example, 256 entries going to 4 bits is over 16.
  if (newBits <= 8 && (palette_.IsNone() || palette_.Count() > (1 << newBits))) palette_ = DefaultPalette(newBits);
  const TPixelBuffer oldPixels = std::move(pixels_);
  // This still uses the old format, because format_ only changes inside Reallocate.
  const std::int64_t oldRowBytes = RowBytes();
  pixels_.clear();
  // With the old pixels moved out, Reallocate only makes the new buffer.
  Reallocate(width_, height_, format, NewAreaColor());
  if (!oldPixels.empty()) {
    const std::int64_t newRowBytes = RowBytes();
    // Raw indices are copied only between indexed depths with an unchanged palette, and only when
    // widening (checked per pixel below). Every other case maps colour to colour through the
    // palettes.
    const bool sameIndices = oldBits <= 8 && newBits <= 8 && palette_ == oldPalette;
    // A palette image becoming 24 bits (as palette pictures are for drawing):
    // the three bytes of each index are worked out once.
    const bool indexedTo24 = oldBits <= 8 && newBits == 24;
    std::array<std::array<std::uint8_t, 3>, 256> bytesOfIndex{};
    if (indexedTo24) {
      // Builds a table with one entry per possible old index; 2 entries at 1 bit, 256 at 8.
      // Indices past the old palette come out black, through ReadPixel.
      for (int index = 0; index < (1 << oldBits); ++index) {
        const auto code = static_cast<std::uint8_t>(index);
        WritePixel(bytesOfIndex[static_cast<std::size_t>(index)].data(), 0, 24, palette_,
                   ReadPixel(&code, 0, 8, oldPalette));
      }
    }
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* src = oldPixels.data() + y * oldRowBytes;
      std::uint8_t* dst = pixels_.data() + y * newRowBytes;
      if (indexedTo24) {
        for (int x = 0; x < width_; ++x)
          std::memcpy(dst + 3 * static_cast<std::ptrdiff_t>(x),
                      bytesOfIndex[static_cast<std::size_t>(ReadIndex(src, x, oldBits))].data(), 3);
        continue;
      }
      for (int x = 0; x < width_; ++x) {
        if (sameIndices && newBits >= oldBits) {
          WriteIndex(dst, x, newBits, ReadIndex(src, x, oldBits));
        } else {
          WritePixel(dst, x, newBits, palette_, ReadPixel(src, x, oldBits, oldPalette));
        }
      }
    }
  }
  Changed();
}

// Counts as a modification, so Changed fires here, before the caller writes through the pointer;
// later writes fire nothing. It throws for a row out of range or a bitmap without pixels.
std::uint8_t* TBitmap::ScanLine(int y) {
  BeforeAccess(true);
  if (y < 0 || y >= height_ || pixels_.empty()) throw EInvalidGraphicOperation("Scan line index out of range");
  Changed();
  return pixels_.data() + static_cast<std::int64_t>(y) * RowBytes();
}

// Returns the first row and the stride, and fires Changed once for the whole image.
TBitmap::TScanLines TBitmap::ScanLines() {
  BeforeAccess(true);
  if (height_ <= 0 || pixels_.empty()) throw EInvalidGraphicOperation("Scan line index out of range");
  Changed();
  return {pixels_.data(), RowBytes()};
}

// Read-only access, so it does not fire Changed.
const std::uint8_t* TBitmap::ScanLine(int y) const {
  BeforeAccess(false);
  if (y < 0 || y >= height_ || pixels_.empty()) throw EInvalidGraphicOperation("Scan line index out of range");
  return pixels_.data() + static_cast<std::int64_t>(y) * RowBytes();
}

TColor TBitmap::Pixel(int x, int y) const {
  BeforeAccess(false);
  // Returns the all-ones value, rather than throwing, for a point outside the image.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return 0xFFFFFFFFu;
  return ReadPixel(pixels_.data() + static_cast<std::int64_t>(y) * RowBytes(), x, BitCount(), palette_);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  BeforeAccess(true);
  // Points outside the image are ignored, without firing Changed.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
  WritePixel(pixels_.data() + static_cast<std::int64_t>(y) * RowBytes(), x, BitCount(), palette_, color);
  Changed();
}

const TPalette& TBitmap::Palette() const {
  BeforeAccess(false);
  return palette_;
}

// Replaces the palette without remapping the stored indices, so the same indices now show the new
// palette's colours.
void TBitmap::SetPalette(const TPalette& palette) {
  BeforeAccess(true);
  palette_ = palette;
  paletteModified_ = true;
  Changed();
}

void TBitmap::SetTransparent(bool transparent) {
  BeforeAccess(true);
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  BeforeAccess(false);
  if (transparentMode_ == tmFixed) return transparentColor_;
  if (Empty()) return clDefault;
  // In automatic mode the colour is the first pixel of the last row.
  return Pixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  BeforeAccess(true);
  transparentColor_ = color;
  // Setting clDefault returns the bitmap to automatic mode.
  transparentMode_ = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == transparentMode_) return;
  if (mode == tmAuto) {
    transparentColor_ = clDefault;
  } else {
    // This runs while the mode is still the old one, so fixed mode freezes the colour the
    // automatic rule gives now.
    transparentColor_ = TransparentColor();
  }
  transparentMode_ = mode;
  Changed();
}

TCanvas& TBitmap::Canvas() {
  BeforeAccess(true);
  // The canvas is created on first use and owned by the bitmap.
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
  return *canvas_;
}

void TBitmap::Assign(const TBitmap* source) {
  BeforeAccess(true);
  if (source == this) return;
  // A null source clears the pixels, size and palette but keeps the format and transparency
  // settings.
  if (source == nullptr) {
    pixels_.clear();
    width_ = height_ = 0;
    palette_ = TPalette();
  } else {
    TakeImageOf(*source, false, true);
  }
  Changed();
}

void TPixelBuffer::Own() {
  // A buffer held by more than one bitmap is replaced by a private copy of its bytes.
  if (Shared()) bytes_ = std::make_shared<std::vector<std::uint8_t>>(*bytes_);
}

// Shares the source's pixel buffer instead of copying it, along with its transparency settings.
void TBitmap::AssignShared(const TBitmap& source) {
  BeforeAccess(true);
  if (&source == this) return;
  TakeImageOf(source, true, true);
  Changed();
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  // Opens the file for reading and denies other writers while it loads.
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TBitmap::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// Marking as modified goes through Changed, so OnChange fires; clearing the flag fires nothing.
void TBitmap::SetModified(bool modified) {
  if (modified) {
    Changed();
  } else {
    modified_ = false;
  }
}

// Releases the pixel memory but keeps width_ and height_, and fires no Changed. Pixel access
// afterwards sees an empty buffer.
void TBitmap::FreeImage() {
  pixels_.clear();
  pixels_.shrink_to_fit();
}

// Every change notification passes through here; OnChange is called only when it is set.
void TBitmap::Changed() {
  modified_ = true;
  if (OnChange) OnChange(*this);
}
