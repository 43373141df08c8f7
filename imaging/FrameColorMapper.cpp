#include "imaging/FrameColorMapper.h"

#include "imaging/ColorIndexCache.h"
#include "imaging/GifDecl.h"
#include "imaging/MinGDIBitmapU.h"
#include "imaging/PaletteKey.h"
#include "imaging/kernels/ByteSpans.h"
#include "imaging/utils.h"

#include <algorithm>
#include <cstring>

namespace {

// The first pixel (column by column) whose flag is set; flags hold one byte per pixel, rows of width.
std::optional<TPoint> FirstFlaggedInColumns(const std::vector<std::uint8_t>& flags, int width, int height) {
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (flags[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0)
        return Point(x, y);
  return std::nullopt;
}

// The LZW code size of a picture with count colours.
int CodeSizeOf(int count) {
  int bits = 2;
  while ((1 << bits) < count && bits < 8) ++bits;
  return bits;
}

std::int64_t CodedBytes(const std::vector<std::uint8_t>& indices, int codeSize) {
  TByteBuffer coded;
  LzwEncode(indices.data(), static_cast<std::int64_t>(indices.size()), codeSize, coded);
  return coded.Count();
}

}  // namespace

// A palette ready for mapping: its entries, the key's entry (or none) and
// the search that never finds the key's entry. With a colour key, pixels of
// exactly that colour, and no others, take the key's entry.
struct TFrameColorMapper::TTarget {
  TMaxLogPalette palette;
  int keyIndex = -1;
  std::optional<TColor> colorKey;
  std::unique_ptr<TColorIndexCache> indices;
};

std::unique_ptr<TFrameColorMapper::TTarget> TFrameColorMapper::TargetOf(TMaxLogPalette palette, bool withKey,
                                                                        bool keyFromSpare,
                                                                        std::optional<TColor> colorKey) const {
  auto target = std::make_unique<TTarget>();
  int count = EntryCount(palette);
  if (colorKey) {
    // A transparent picture's colour: its entry (the palette's own when it
    // has the colour) is kept for its pixels alone.
    target->colorKey = *colorKey & 0xFFFFFFu;
    target->keyIndex = LastEntryOf(palette, count, *target->colorKey);
    if (target->keyIndex < 0) target->keyIndex = ReserveKeyEntry(palette, count, keyFromSpare);
    palette.palPalEntry[static_cast<std::size_t>(target->keyIndex)] = PaletteEntryOf(*target->colorKey);
    MakeKeyUnique(palette, count, target->keyIndex, *target->colorKey);
    target->indices = std::make_unique<TColorIndexCache>(palette.palPalEntry.data(), count, target->keyIndex);
    target->indices->Fix(*target->colorKey, static_cast<std::uint8_t>(target->keyIndex));
  } else if (withKey) {
    target->keyIndex = ReserveKeyEntry(palette, count, keyFromSpare);
    // The search sees the entry as it was, so that it is never found.
    target->indices = std::make_unique<TColorIndexCache>(palette.palPalEntry.data(), count, target->keyIndex);
    palette.palPalEntry[static_cast<std::size_t>(target->keyIndex)] = PaletteEntryOf(FreeKeyColor(palette, count));
  } else {
    target->indices = std::make_unique<TColorIndexCache>(palette.palPalEntry.data(), count);
  }
  target->palette = palette;
  return target;
}

TFrameColorMapper::TFrameColorMapper(const TPaletteChoice& choice, bool keying)
    : choice_(choice), keying_(keying), shared_(FixedPaletteOf(choice)) {
  if (shared_) {
    sharedBase_ = shared_;
    sharedTarget_ = TargetOf(*shared_, keying_, true);
    lastWanted_ = 0xFFFFFFFFu;
    shared_ = sharedTarget_->palette;
  }
}

TFrameColorMapper::~TFrameColorMapper() = default;

namespace {

// The pixel's three bytes as a key (blue, green, red from the lowest), in
// one little-endian load but for the row's last pixel, whose fourth byte
// may lie past the row.
std::uint32_t PixelKey(const std::uint8_t* p, bool last) {
  static_assert(std::endian::native == std::endian::little);
  if (last) return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
  std::uint32_t key;
  std::memcpy(&key, p, 4);
  return key & 0xFFFFFFu;
}

// The keys of a row's pixels in order, a new one only where the colour
// differs from the one before. Without a branch on whether it differs: half
// the pixels of a smooth picture repeat their neighbour, in no pattern a
// processor could predict.
class TDistinctKeys {
 public:
  explicit TDistinctKeys(std::uint32_t* keys) : keys_(keys) {}
  // Takes the next pixel's key; returns its place among the keys.
  int Add(std::uint32_t key) {
    keys_[count_] = key;
    count_ += key != last_ ? 1 : 0;
    last_ = key;
    return count_ - 1;
  }
  int Count() const { return count_; }

 private:
  std::uint32_t* keys_;
  int count_ = 0;
  std::uint32_t last_ = 0xFFFFFFFFu;  // no key: keys have 24 bits
};

// The pixels of a row that differ from the colours last mapped at their
// places, and the distinct colours among them to look up.
struct TRowChanges {
  std::vector<std::int32_t> places;   // x of each changed pixel
  std::vector<std::int32_t> lookups;  // for each changed pixel, its entry in keys
  std::vector<std::uint32_t> keys;
  std::vector<std::uint8_t> indices;  // the index of each key
  void Reserve(int width) {
    const auto n = static_cast<std::size_t>(width);
    if (places.size() >= n) return;
    places.resize(n);
    lookups.resize(n);
    keys.resize(n);
    indices.resize(n);
  }
};

// Gathers the changed pixels of the row (and copies their colours to the
// places), a new key for each that differs from the one before it.
int GatherChanges(const std::uint8_t* row, int width, std::uint8_t* placedColors, TRowChanges& changes,
                  int& keyCount) {
  TDistinctKeys keys(changes.keys.data());
  std::int32_t* places = changes.places.data();
  std::int32_t* lookups = changes.lookups.data();
  const int changed =
      static_cast<int>(kernels::DifferentPixels(row, placedColors, static_cast<std::size_t>(width), places));
  for (int k = 0; k < changed; ++k) {
    const int x = places[k];
    lookups[k] = keys.Add(PixelKey(row + 3 * static_cast<std::size_t>(x), x + 1 == width));
  }
  // The places take the row's colours from its first change to its last
  // (those between are the same already).
  if (changed != 0) {
    const std::size_t from = 3 * static_cast<std::size_t>(places[0]);
    const std::size_t to = 3 * static_cast<std::size_t>(places[changed - 1] + 1);
    std::memcpy(placedColors + from, row + from, to - from);
  }
  keyCount = keys.Count();
  return changed;
}

// A row of 24-bit pixels to indices; a pixel of the colour of the one
// before it takes its index. The row's colours are looked up together.
void MapRow(const std::uint8_t* row, int width, TColorIndexCache& cache, std::uint8_t* out, TRowChanges& work) {
  work.Reserve(width);
  TDistinctKeys keys(work.keys.data());
  std::int32_t* lookups = work.lookups.data();
  for (int x = 0; x < width; ++x, row += 3) lookups[x] = keys.Add(PixelKey(row, x + 1 == width));
  cache.IndicesOfKeys(work.keys.data(), static_cast<std::size_t>(keys.Count()), work.indices.data());
  for (int x = 0; x < width; ++x)
    out[x] = work.indices[static_cast<std::size_t>(work.lookups[static_cast<std::size_t>(x)])];
}

// MapRow where the colours and indices last mapped at the row's places are
// known (and then follow the row). The colours are looked up apart from the
// scan of the row, in a loop of independent look-ups whose memory reads
// overlap.
void MapRowAtPlace(const std::uint8_t* row, int width, TColorIndexCache& cache, std::uint8_t* placedColors,
                   std::uint8_t* placedIndices, std::uint8_t* out, TRowChanges& changes) {
  changes.Reserve(width);
  int keys = 0;
  const int changed = GatherChanges(row, width, placedColors, changes, keys);
  cache.IndicesOfKeys(changes.keys.data(), static_cast<std::size_t>(keys), changes.indices.data());
  for (int i = 0; i < changed; ++i) {
    const auto n = static_cast<std::size_t>(i);
    placedIndices[changes.places[n]] = changes.indices[static_cast<std::size_t>(changes.lookups[n])];
  }
  std::memcpy(out, placedIndices, static_cast<std::size_t>(width));
}

}  // namespace

// The colour each place of the animation had when a frame was last mapped
// there with one palette, and its index (black until a frame was there).
struct TFrameColorMapper::TPlacedColors {
  const TTarget* target = nullptr;
  int width = 0, height = 0;
  std::vector<std::uint8_t> colors;  // 3 bytes a place: blue, green, red
  std::vector<std::uint8_t> indices;
  TRowChanges changes;  // room for a row's work, kept from frame to frame

  std::size_t Place(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x); }
  std::uint8_t* ColorsAt(int x, int y) { return colors.data() + 3 * Place(x, y); }
  std::uint8_t* IndicesAt(int x, int y) { return indices.data() + Place(x, y); }
};

TFrameColorMapper::TPlacedColors* TFrameColorMapper::PlacedColorsFor(const TTarget& target, const TSetOfBitmapsItem& item,
                                                                    int width, int height) {
  if (item.Left < 0 || item.Top < 0) return nullptr;
  const std::int64_t right = std::int64_t{item.Left} + width, bottom = std::int64_t{item.Top} + height;
  // Places beyond a usual animation are not remembered.
  constexpr std::int64_t kMostPlaces = std::int64_t{1} << 24;
  if (!placed_) placed_ = std::make_unique<TPlacedColors>();
  TPlacedColors& p = *placed_;
  if (p.target != &target || right > p.width || bottom > p.height) {
    const std::int64_t w = std::max<std::int64_t>(right, p.target == &target ? p.width : 0);
    const std::int64_t h = std::max<std::int64_t>(bottom, p.target == &target ? p.height : 0);
    if (w * h > kMostPlaces) return nullptr;
    p.target = &target;
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
    const std::uint8_t black[3] = {0, 0, 0};
    p.colors.assign(static_cast<std::size_t>(3 * w * h), 0);
    p.indices.assign(static_cast<std::size_t>(w * h), target.indices->IndexOf(black));
  }
  return &p;
}

void TFrameColorMapper::SetSharedPalette(const TMaxLogPalette& palette) {
  sharedBase_ = palette;
  sharedTarget_ = TargetOf(palette, keying_, false);
  colorKeyTarget_.reset();
  placed_.reset();  // a new target may take an old one's address
  lastWanted_ = 0xFFFFFFFFu;
  shared_ = sharedTarget_->palette;
}

TFrameColorMapper::TTarget* TFrameColorMapper::SharedTargetWithKey(TColor key) {
  key &= 0xFFFFFFu;
  if (!colorKeyTarget_ || colorKeyTarget_->colorKey != key) {
    colorKeyTarget_ = TargetOf(*sharedBase_, false, choice_.Fixed(), key);
    placed_.reset();  // a new target may take an old one's address
  }
  return colorKeyTarget_.get();
}

bool TFrameColorMapper::ShowsAlready(const std::uint8_t* wanted, const std::uint8_t* shown) {
  if (!sharedTarget_) return false;
  const std::uint32_t key = wanted[0] | (std::uint32_t{wanted[1]} << 8) | (std::uint32_t{wanted[2]} << 16);
  if (key != lastWanted_) {
    lastWanted_ = key;
    lastShown_ = &sharedTarget_->palette.palPalEntry[sharedTarget_->indices->IndexOf(wanted)];
  }
  const TPaletteEntry& e = *lastShown_;
  return e.peBlue == shown[0] && e.peGreen == shown[1] && e.peRed == shown[2];
}

void TFrameColorMapper::CountShownPixels(const TMinGDIBitmap& bitmap, const std::vector<std::uint8_t>& keyed) {
  // About as many samples as a frame's stretched sample gives, each a pixel
  // the frame shows.
  constexpr std::int64_t kSamples = 10000;
  const std::int64_t shown = std::count(keyed.begin(), keyed.end(), 0);
  const std::int64_t stride = std::max<std::int64_t>(1, (shown + kSamples - 1) / kSamples);
  std::int64_t seen = 0;
  const int width = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    const std::uint8_t* flags = keyed.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x)
      if (flags[x] == 0 && seen++ % stride == 0) counts_.Add(RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
  }
}

bool TFrameColorMapper::KeepKeyed(TMinGDIBitmap& picture, const std::vector<std::uint8_t>& keyed,
                                  const TTarget& target) const {
  const int width = picture.Width(), height = picture.Height();
  const auto rowBytes = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> indices(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) std::memcpy(indices.data() + static_cast<std::size_t>(y) * rowBytes, picture.ScanLine(y), rowBytes);
  std::vector<std::uint8_t> keyedIndices = indices;
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (keyed[i] != 0) keyedIndices[i] = static_cast<std::uint8_t>(target.keyIndex);
  // A fixed palette gains nothing from keying but runs of the key: the
  // keyed picture is kept only when it codes smaller.
  const int codeSize = CodeSizeOf(EntryCount(target.palette));
  if (choice_.Fixed() && CodedBytes(keyedIndices, codeSize) >= CodedBytes(indices, codeSize)) return false;
  for (int y = 0; y < height; ++y)
    std::memcpy(picture.ScanLine(y), keyedIndices.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  return true;
}

void TFrameColorMapper::Map(TSetOfBitmapsItem& item, const std::vector<std::uint8_t>* keyed) {
  if (!item.Bitmap) item.Bitmap = std::make_unique<TMinGDIBitmap>();
  TMinGDIBitmap& old = *item.Bitmap;
  old.RestoreImage();
  if (old.PixelFormat() != pf24bit) old.SetPixelFormat(pf24bit);
  const int width = old.Width(), height = old.Height();
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const bool keying = keying_ && keyed != nullptr && keyed->size() == pixels && item.Transparent == 0 &&
                      std::find_if(keyed->begin(), keyed->end(), [](std::uint8_t k) { return k != 0; }) != keyed->end();

  // A transparent frame's colour keeps an entry of its own.
  std::optional<TColor> colorKey;
  if (item.Transparent != 0) colorKey = old.TransparentColor() & 0xFFFFFFu;

  std::unique_ptr<TTarget> own;
  TTarget* target = sharedTarget_.get();
  if (choice_.PerFrame()) {
    StartCounting(counts_, choice_);
    if (keying) CountShownPixels(old, *keyed);
    else counts_.CountColors(old);
    std::vector<TColorEntry> keep;
    if (colorKey) keep.push_back({*colorKey});
    own = TargetOf(ReducePalette(counts_, choice_.Colors(), keep, {}), keying, false, colorKey);
    target = own.get();
  } else if (target != nullptr && colorKey) {
    target = SharedTargetWithKey(*colorKey);
  }
  if (target == nullptr) {
    // No palette (a custom palette that was not given): the default one.
    ReduceFrame(item, nullptr);
    return;
  }

  auto fresh = std::make_unique<TMinGDIBitmap>();
  fresh->SetPixelFormat(pf8bit);
  fresh->SetSize(width, height);
  fresh->SetPalette(ToPalette(target->palette));
  // A shared palette maps a colour alike in every frame: the colour a frame
  // had at the same place of the animation gives its index at once.
  TPlacedColors* placed = target == own.get() ? nullptr : PlacedColorsFor(*target, item, width, height);
  TRowChanges rowWork;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = fresh->ScanLine(y);
    if (placed != nullptr) {
      MapRowAtPlace(old.ScanLine(y), width, *target->indices, placed->ColorsAt(item.Left, item.Top + y),
                    placed->IndicesAt(item.Left, item.Top + y), out, placed->changes);
    } else {
      MapRow(old.ScanLine(y), width, *target->indices, out, rowWork);
    }
  }
  const bool keyedKept = keying && target->keyIndex >= 0 && KeepKeyed(*fresh, *keyed, *target);
  if (keyedKept) {
    item.Transparent = 1;
    fresh->SetTransparentColor(ColorOf(target->palette.palPalEntry[static_cast<std::size_t>(target->keyIndex)]));
    const std::optional<TPoint> at = FirstFlaggedInColumns(*keyed, width, height);
    item.TransparentX = at ? at->X : -1;
    item.TransparentY = at ? at->Y : -1;
  } else if (colorKey) {
    // The key's entry holds exactly the colour, also when no pixel has it.
    fresh->SetTransparentColor(*colorKey);
    RefindTransparentColor(item, FindFirstInColumns(old, *colorKey), *fresh);
  }
  item.Bitmap = std::move(fresh);
  item.Bitmap->SetModified(true);
}
