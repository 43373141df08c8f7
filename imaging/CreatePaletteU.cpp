#include "imaging/CreatePaletteU.h"

#include "imaging/ColorTbl.h"
#include "imaging/GifDecl.h"
#include "imaging/MinGDIBitmapU.h"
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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

HWND PaletteProgressWindow = 0;

// ---- Frame items -------------------------------------------------------------------------

TSetOfBitmapsItem::TSetOfBitmapsItem() : Bitmap(std::make_unique<TMinGDIBitmap>()) {}
TSetOfBitmapsItem::~TSetOfBitmapsItem() = default;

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

void Progress(int position, int total) {
  if (PaletteProgressWindow != 0)
    SendMessage(PaletteProgressWindow, WM_IMAGEPROGRESS, static_cast<WPARAM>(position), static_cast<LPARAM>(total));
}

}  // namespace

TMaxLogPalette BrowserPalette() {
  TMaxLogPalette p = FullPalette();  // entries 252-255 stay black
  int i = 0;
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

// ---- Colour counts -----------------------------------------------------------------------

TColorCounts::TColorCounts() : cells_(kColorCells + 1) { SeedBins(); }

void TColorCounts::SeedBins() {
  bins_ = true;
  std::fill(cells_.begin(), cells_.end(), TColorCount{});
  for (int r = 0; r < 32; ++r)
    for (int g = 0; g < 32; ++g)
      for (int b = 0; b < 32; ++b)
        cells_[r * 1024 + g * 32 + b].Color = RGB(static_cast<std::uint8_t>(8 * r), static_cast<std::uint8_t>(8 * g),
                                                  static_cast<std::uint8_t>(8 * b));
  listLength_ = 0;
  ClearIndex();
}

void TColorCounts::ClearList() {
  bins_ = false;
  std::fill(cells_.begin(), cells_.end(), TColorCount{});
  listLength_ = 0;
  ClearIndex();
}

namespace {

constexpr std::uint32_t kIndexSlots = 1u << 16;  // twice the cells of a full list
constexpr std::uint32_t kIndexMarker = 0x1000000u;

std::uint32_t IndexSlot(std::uint32_t key) { return (key * 2654435761u) >> 16; }

}  // namespace

int TColorCounts::CellOf(TColor color) const {
  if (indexKeys_.empty()) return -1;
  const std::uint32_t key = color | kIndexMarker;
  for (std::uint32_t slot = IndexSlot(key);; slot = (slot + 1) & (kIndexSlots - 1)) {
    if (indexKeys_[slot] == key) return indexCells_[slot];
    if (indexKeys_[slot] == 0) return -1;
  }
}

void TColorCounts::Index(TColor color, int cell) {
  if (indexKeys_.empty()) {
    indexKeys_.assign(kIndexSlots, 0);
    indexCells_.assign(kIndexSlots, 0);
  }
  const std::uint32_t key = color | kIndexMarker;
  std::uint32_t slot = IndexSlot(key);
  while (indexKeys_[slot] != 0 && indexKeys_[slot] != key) slot = (slot + 1) & (kIndexSlots - 1);
  indexKeys_[slot] = key;
  indexCells_[slot] = cell;
  indexWritten_.push_back(slot);
}

void TColorCounts::Unindex(TColor color) {
  if (indexKeys_.empty()) return;
  const std::uint32_t key = color | kIndexMarker;
  std::uint32_t slot = IndexSlot(key);
  while (indexKeys_[slot] != key) {
    if (indexKeys_[slot] == 0) return;
    slot = (slot + 1) & (kIndexSlots - 1);
  }
  // Later keys of the probe run move back into the gap, so that no lookup
  // stops at it too early.
  std::uint32_t gap = slot;
  for (std::uint32_t next = (gap + 1) & (kIndexSlots - 1); indexKeys_[next] != 0; next = (next + 1) & (kIndexSlots - 1)) {
    const std::uint32_t home = IndexSlot(indexKeys_[next]);
    // The key may fill the gap when its home is not within (gap, next].
    const bool between = gap <= next ? (home > gap && home <= next) : (home > gap || home <= next);
    if (between) continue;
    indexKeys_[gap] = indexKeys_[next];
    indexCells_[gap] = indexCells_[next];
    indexWritten_.push_back(gap);
    gap = next;
  }
  indexKeys_[gap] = 0;
}

void TColorCounts::ClearIndex() {
  for (const std::uint32_t slot : indexWritten_) indexKeys_[slot] = 0;
  indexWritten_.clear();
}

namespace {

void Increment(std::int32_t& count) {
  if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

int Bin(std::uint8_t channel) { return std::min(Round(channel / 8.0), 31); }

}  // namespace

void TColorCounts::Add(TColor color) {
  color &= 0xFFFFFFu;
  if (bins_) {
    Increment(cells_[Bin(GetRValue(color)) * 1024 + Bin(GetGValue(color)) * 32 + Bin(GetBValue(color))].Count);
    return;
  }
  // The list is searched through an index of its colours: the same cell as a
  // linear search, without its cost.
  if (const int hit = CellOf(color); hit >= 0) {
    Increment(cells_[static_cast<std::size_t>(hit)].Count);
    return;
  }
  int cell = listLength_;
  if (listLength_ < kColorCells) {
    ++listLength_;
  } else {
    cell = kColorCells - 1;  // a full list overwrites its last cell
    Unindex(cells_[static_cast<std::size_t>(cell)].Color);
  }
  cells_[static_cast<std::size_t>(cell)] = {color, 1};
  Index(color, cell);
}

void TColorCounts::CountColors(const TBitmap& frame) {
  constexpr int kSampleSize = 100;
  TBitmap sample;
  sample.SetPixelFormat(pf24bit);
  sample.SetSize(kSampleSize, kSampleSize);
  sample.Canvas().StretchDraw(Rect(0, 0, kSampleSize, kSampleSize), frame);
  const TBitmap& samples = sample;
  // Runs of one colour are common: the cell of the colour counted last is
  // counted again without a lookup (it stays that colour's until the next
  // colour is added).
  TColor last = 0;
  int lastCell = -1;
  for (int y = 0; y < kSampleSize; ++y) {
    const std::uint8_t* row = samples.ScanLine(y);
    for (int x = 0; x < kSampleSize; ++x) {
      const TColor color = RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      if (lastCell >= 0 && color == last) {
        Increment(cells_[static_cast<std::size_t>(lastCell)].Count);
        continue;
      }
      Add(color);
      last = color;
      lastCell = bins_ ? -1 : CellOf(color);
    }
  }
}

// ---- Reduction ---------------------------------------------------------------------------

void ReduceBinCounts(std::vector<TColorCount>& cells, int wanted) {
  wanted = std::max(wanted, 0);
  const std::size_t n = std::min<std::size_t>(cells.size(), kColorCells);
  std::vector<std::int32_t> counts;
  for (std::size_t i = 0; i < n; ++i)
    if (cells[i].Count > 0) counts.push_back(cells[i].Count);
  if (static_cast<int>(counts.size()) <= wanted) return;

  // Pass p zeroes the cells whose count is p, in cell order, and the passes
  // stop as soon as at most `wanted` remain: p is the (wanted + 1)-th largest
  // count, every larger count survives, and of the cells counting exactly p
  // only the last few (in cell order) do.
  std::nth_element(counts.begin(), counts.begin() + wanted, counts.end(), std::greater<>());
  const std::int32_t p = counts[static_cast<std::size_t>(wanted)];
  const auto above = static_cast<int>(std::count_if(counts.begin(), counts.end(), [p](std::int32_t c) { return c > p; }));
  const auto atP = static_cast<int>(std::count(counts.begin(), counts.end(), p));
  int toRemove = atP - (wanted - above);

  // The last pass reached the last cell it zeroed; cells before it lost p,
  // cells after it p - 1.
  std::size_t stop = 0;
  for (std::size_t i = 0; i < n && toRemove > 0; ++i)
    if (cells[i].Count == p) {
      cells[i].Count = 0;
      stop = i;
      --toRemove;
    }
  for (std::size_t i = 0; i < n; ++i) {
    std::int32_t& c = cells[i].Count;
    if (c == 0) continue;
    if (c < p) c = 0;
    else c -= i < stop ? p : p - 1;
  }
}

namespace {

TColor Average(TColor a, TColor b) {
  const auto mean = [](int x, int y) { return static_cast<std::uint8_t>(Round((x + y) / 2.0)); };
  return RGB(mean(GetRValue(a), GetRValue(b)), mean(GetGValue(a), GetGValue(b)), mean(GetBValue(a), GetBValue(b)));
}

}  // namespace

namespace {

// The living cells of a pass, in cell order, as separate arrays of channels
// already weighted (30, 59, 11), so the distance loop is plain integer
// arithmetic over contiguous memory.
struct TLivingCells {
  std::vector<std::size_t> cell;
  std::vector<std::int32_t> r, g, b, count;

  void Collect(const std::vector<TColorCount>& cells, std::size_t n) {
    cell.clear(), r.clear(), g.clear(), b.clear(), count.clear();
    for (std::size_t i = 0; i < n; ++i)
      if (cells[i].Count > 0) {
        cell.push_back(i);
        r.push_back(30 * GetRValue(cells[i].Color));
        g.push_back(59 * GetGValue(cells[i].Color));
        b.push_back(11 * GetBValue(cells[i].Color));
        count.push_back(cells[i].Count);
      }
  }
  std::size_t Size() const { return cell.size(); }
};

constexpr std::int32_t kNotCandidate = std::numeric_limits<std::int32_t>::max();  // above any distance

// The nearest equally or less frequent colour to cell a, or Size() for none.
// Candidates are taken in order: one is taken when its distance is below the
// best or while the best is still 0, so the first of equal distances wins and
// an exact twin gives way to the next candidate. Distances are worked out a
// block at a time; a block none of whose candidates is below the best (while
// the best is not 0) cannot change the choice and is passed over whole.
// Built for AVX2 too, chosen at run time: the distance loop vectorises.
__attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
std::size_t NearestMergeCandidate(const TLivingCells& alive, std::size_t a) {
  constexpr std::size_t kBlock = 64;
  const std::int32_t mr = alive.r[a], mg = alive.g[a], mb = alive.b[a], mc = alive.count[a];
  const std::size_t size = alive.Size();
  std::int32_t best = 0;
  std::size_t nearest = size;
  std::array<std::int32_t, kBlock> distances;
  for (std::size_t k0 = 0; k0 < size; k0 += kBlock) {
    const std::size_t n = std::min(kBlock, size - k0);
    const std::int32_t* r = alive.r.data() + k0;
    const std::int32_t* g = alive.g.data() + k0;
    const std::int32_t* b = alive.b.data() + k0;
    const std::int32_t* count = alive.count.data() + k0;
    std::int32_t* out = distances.data();
    for (std::size_t l = 0; l < n; ++l) {
      const std::int32_t dr = mr - r[l], dg = mg - g[l], db = mb - b[l];
      const std::int32_t distance = dr * dr + dg * dg + db * db;  // at most 292,615,650
      // A candidate has a count from 1 to the merging cell's own.
      const bool candidate = static_cast<std::uint32_t>(count[l] - 1) < static_cast<std::uint32_t>(mc);
      out[l] = candidate ? distance : kNotCandidate;
    }
    std::int32_t smallest = kNotCandidate;
    for (std::size_t l = 0; l < n; ++l) smallest = smallest < out[l] ? smallest : out[l];
    if (a >= k0 && a < k0 + n) distances[a - k0] = kNotCandidate;
    if (best != 0 && smallest >= best) continue;
    for (std::size_t l = 0; l < n; ++l) {
      if (distances[l] == kNotCandidate) continue;
      if (distances[l] < best || best == 0) {
        best = distances[l];
        nearest = k0 + l;
      }
    }
  }
  return nearest;
}

// The entries of a grid's cells, stored cell after cell in one array with
// room for half as many again in each cell that had some, so that a search
// of neighbouring cells reads neighbouring memory. An entry that finds its
// cell full spills into a list of that cell's own. The order of a cell's
// entries changes as they come and go.
template <typename TEntry>
class TGridCells {
 public:
  // homes[k]: the cell of entry k, which is entries[k].
  TGridCells(std::size_t cells, const std::vector<std::uint32_t>& homes, const std::vector<TEntry>& entries)
      : begin_(cells + 1, 0), size_(cells, 0), spilled_(cells, false), at_(entries.size()) {
    for (const std::uint32_t home : homes) ++size_[home];
    std::uint32_t next = 0;
    for (std::size_t c = 0; c < cells; ++c) {
      begin_[c] = next;
      next += size_[c] + (size_[c] + 1) / 2;
      size_[c] = 0;
    }
    begin_[cells] = next;
    slots_.resize(next);
    for (std::size_t k = 0; k < entries.size(); ++k) Insert(homes[k], entries[k]);
  }

  template <typename Visit>
  void ForEach(std::uint32_t cell, Visit&& visit) const {
    const TEntry* first = slots_.data() + begin_[cell];
    for (const TEntry* e = first; e != first + size_[cell]; ++e) visit(*e);
    if (spilled_[cell])
      for (const TEntry& e : spills_.at(cell)) visit(e);
  }

  void Insert(std::uint32_t cell, const TEntry& entry) {
    if (begin_[cell] + size_[cell] < begin_[cell + 1]) {
      const std::uint32_t slot = begin_[cell] + size_[cell]++;
      slots_[slot] = entry;
      at_[entry.k] = slot;
      return;
    }
    std::vector<TEntry>& spill = spills_[cell];
    at_[entry.k] = kSpilt;
    spill.push_back(entry);
    spilled_[cell] = true;
  }

  void Erase(std::uint32_t cell, std::uint32_t k) {
    if (at_[k] == kSpilt) {
      std::vector<TEntry>& spill = spills_.at(cell);
      *std::find_if(spill.begin(), spill.end(), [&](const TEntry& e) { return e.k == k; }) = spill.back();
      spill.pop_back();
      spilled_[cell] = !spill.empty();
      return;
    }
    const std::uint32_t last = begin_[cell] + --size_[cell];
    slots_[at_[k]] = slots_[last];
    at_[slots_[last].k] = at_[k];
  }

 private:
  static constexpr std::uint32_t kSpilt = std::numeric_limits<std::uint32_t>::max();

  std::vector<std::uint32_t> begin_, size_;  // each cell's first slot and its living entries
  std::vector<TEntry> slots_;
  std::vector<bool> spilled_;
  std::unordered_map<std::uint32_t, std::vector<TEntry>> spills_;
  std::vector<std::uint32_t> at_;  // each entry's slot, or kSpilt
};

// The living cells of a pass sorted into a grid over the weighted colour
// space, so that the nearest candidate is searched among the colours around a
// cell's own. A grid cell spans 8 red, 4 green and 22 blue levels: about 240,
// 236 and 242 weighted units; a fine grid, for the many colours of scaled or
// blended pictures (which crowd around their pictures' own colours), half as
// much each way. Merged-away cells leave the grid, and cells whose colour
// moved move with it.
class TColorGrid {
 public:
  TColorGrid(const TLivingCells& alive, bool fine) : alive_(alive), home_(alive.Size()) {
    const int halving = fine ? 2 : 1;
    for (std::size_t i = 0; i < 3; ++i) {
      span_[i] = kCoarseSpan[i] / halving;
      bins_[i] = (255 / span_[i]) + 1;
      for (int level = 0; level < 256; ++level) binOf_[i][static_cast<std::size_t>(level)] = level / span_[i];
    }
    std::vector<TEntry> entries(alive.Size());
    for (std::size_t k = 0; k < alive.Size(); ++k) {
      home_[k] = CellOf(Bins(alive.r[k], alive.g[k], alive.b[k]));
      entries[k] = EntryOf(k);
    }
    cells_.emplace(static_cast<std::size_t>(bins_[0]) * static_cast<std::size_t>(bins_[1]) * static_cast<std::size_t>(bins_[2]),
                   home_, entries);
    counts_.assign(alive.count.begin(), alive.count.end());
    std::sort(counts_.begin(), counts_.end());
    counts_.erase(std::unique(counts_.begin(), counts_.end()), counts_.end());
    living_.assign(counts_.size() + 1, 0);
    for (const std::int32_t count : alive.count) AddLiving(SlotOf(count), 1);
  }

  // The living cell k is about to be merged away.
  void Removed(std::size_t k) {
    AddLiving(SlotOf(alive_.count[k]), -1);
    Unplace(k);
  }

  // The living cell k took a new colour.
  void Moved(std::size_t k) {
    Unplace(k);
    Place(k);
  }

  // NearestMergeCandidate's choice: the nearest equally or less frequent
  // colour, the first of equal distances in cell order, where an exact twin
  // gives way to the next candidate after it.
  std::size_t Nearest(std::size_t a) const {
    const std::int32_t mr = alive_.r[a], mg = alive_.g[a], mb = alive_.b[a], mc = alive_.count[a];
    // Without another living colour as frequent or rarer there is nothing to
    // search for (the whole grid would be walked to find that out).
    const auto rank = std::upper_bound(counts_.begin(), counts_.end(), mc) - counts_.begin();
    if (LivingUpTo(static_cast<std::size_t>(rank)) <= 1) return alive_.Size();
    const std::array<int, 3> at = Bins(mr, mg, mb);
    // The grid holds living cells only: a candidate is one as frequent or rarer.
    const auto candidate = [&](const TEntry& e) { return e.k != a && e.count <= mc; };
    // Twins share the colour and so the grid cell: the last of them decides
    // where the search starts.
    const std::uint32_t own = CellOf(at);
    std::int64_t lastTwin = -1;
    cells_->ForEach(own, [&](const TEntry& e) {
      if (candidate(e) && e.r == mr && e.g == mg && e.b == mb) lastTwin = std::max<std::int64_t>(lastTwin, e.k);
    });
    const std::uint32_t first = static_cast<std::uint32_t>(lastTwin + 1);

    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    std::size_t best = alive_.Size();
    for (int ring = 0;; ++ring) {
      bool inside = false;  // some grid cell of this ring lies within the grid
      // Only the ring's shell: inside a red and green face every blue
      // step, elsewhere its two blue faces (the choice does not depend on
      // the order in which the cells are visited).
      for (int dr = -ring; dr <= ring; ++dr)
        for (int dg = -ring; dg <= ring; ++dg) {
          const bool face = std::abs(dr) == ring || std::abs(dg) == ring;
          const int step = face ? 1 : 2 * ring;
          for (int db = -ring; db <= ring; db += step) {
            const std::array<int, 3> bins{at[0] + dr, at[1] + dg, at[2] + db};
            if (!Within(bins)) continue;
            inside = true;
            cells_->ForEach(CellOf(bins), [&](const TEntry& e) {
              if (e.k < first || !candidate(e)) return;
              const std::int64_t r = mr - e.r, g = mg - e.g, b = mb - e.b;
              const std::int64_t distance = r * r + g * g + b * b;
              if (distance < bestDistance || (distance == bestDistance && e.k < best)) {
                bestDistance = distance;
                best = e.k;
              }
            });
          }
        }
      if (!inside) break;
      // Any colour beyond this ring is at least this far.
      if (best != alive_.Size() && BeyondRing(mr, mg, mb, at, ring) > bestDistance) break;
    }
    if (best != alive_.Size()) return best;
    return lastTwin >= 0 ? static_cast<std::size_t>(lastTwin) : alive_.Size();
  }

 private:
  static constexpr int kCoarseSpan[3] = {8, 4, 22};  // levels per grid cell: red, green, blue
  static constexpr int kWeight[3] = {30, 59, 11};

  // A living cell in the grid, with its colour and count at hand, so that a
  // search reads the grid cells it visits and nothing else.
  struct TEntry {
    std::uint32_t k;
    std::int32_t r, g, b, count;
  };

  TEntry EntryOf(std::size_t k) const {
    return {static_cast<std::uint32_t>(k), alive_.r[k], alive_.g[k], alive_.b[k], alive_.count[k]};
  }
  // Puts the living cell k into the grid cell of its colour.
  void Place(std::size_t k) {
    home_[k] = CellOf(Bins(alive_.r[k], alive_.g[k], alive_.b[k]));
    cells_->Insert(home_[k], EntryOf(k));
  }
  // Takes the living cell k out of its grid cell (the order there does not
  // matter: searches compare the cells' numbers).
  void Unplace(std::size_t k) { cells_->Erase(home_[k], static_cast<std::uint32_t>(k)); }

  std::array<int, 3> Bins(std::int32_t r, std::int32_t g, std::int32_t b) const {
    return {binOf_[0][static_cast<std::size_t>(r / kWeight[0])], binOf_[1][static_cast<std::size_t>(g / kWeight[1])],
            binOf_[2][static_cast<std::size_t>(b / kWeight[2])]};
  }
  bool Within(const std::array<int, 3>& bins) const {
    for (std::size_t i = 0; i < 3; ++i)
      if (bins[i] < 0 || bins[i] >= bins_[i]) return false;
    return true;
  }
  std::uint32_t CellOf(const std::array<int, 3>& bins) const {
    return static_cast<std::uint32_t>((bins[0] * bins_[1] + bins[1]) * bins_[2] + bins[2]);
  }
  // The least squared distance from the colour to any colour outside the
  // grid cells within the ring around its own.
  std::int64_t BeyondRing(std::int32_t r, std::int32_t g, std::int32_t b, const std::array<int, 3>& at, int ring) const {
    const std::int32_t level[3] = {r / kWeight[0], g / kWeight[1], b / kWeight[2]};
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < 3; ++i) {
      const int low = at[i] - ring, high = at[i] + ring;
      if (low > 0) {
        const std::int64_t gap = static_cast<std::int64_t>(kWeight[i]) * (level[i] - low * span_[i] + 1);
        least = std::min(least, gap * gap);
      }
      if (high < bins_[i] - 1) {
        const std::int64_t gap = static_cast<std::int64_t>(kWeight[i]) * ((high + 1) * span_[i] - level[i]);
        least = std::min(least, gap * gap);
      }
    }
    return least;
  }

  // A Fenwick tree of the living cells by the rank of their counts.
  void AddLiving(std::size_t slot, int delta) {
    for (; slot < living_.size(); slot += slot & (~slot + 1)) living_[slot] += delta;
  }
  int LivingUpTo(std::size_t slot) const {
    int sum = 0;
    for (; slot > 0; slot -= slot & (~slot + 1)) sum += living_[slot];
    return sum;
  }
  // The tree's slot of a count of the pass.
  std::size_t SlotOf(std::int32_t count) const {
    return static_cast<std::size_t>(std::lower_bound(counts_.begin(), counts_.end(), count) - counts_.begin()) + 1;
  }

  const TLivingCells& alive_;
  std::array<int, 3> span_{}, bins_{};
  std::array<std::array<std::uint8_t, 256>, 3> binOf_{};  // a channel's level to its bin
  std::optional<TGridCells<TEntry>> cells_;
  std::vector<std::uint32_t> home_;  // the grid cell each living cell is in now
  std::vector<std::int32_t> counts_;  // the distinct counts of the pass, sorted
  std::vector<int> living_;           // living cells by count
};

// Below this many colours a pass scans the candidates straight through; from
// the second many, the grid is fine.
constexpr std::size_t kGridFrom = 1024;
constexpr std::size_t kFineGridFrom = 8192;

}  // namespace

void MergeListCounts(std::vector<TColorCount>& cells, int wanted, const std::function<void(int)>& afterPass) {
  wanted = std::max(wanted, 0);
  const std::size_t n = std::min<std::size_t>(cells.size(), kColorCells);
  int remaining = 0;
  for (std::size_t i = 0; i < n; ++i) remaining += cells[i].Count > 0 ? 1 : 0;

  TLivingCells alive;
  while (remaining > wanted) {
    alive.Collect(cells, n);
    std::optional<TColorGrid> grid;
    if (alive.Size() >= kGridFrom) grid.emplace(alive, alive.Size() >= kFineGridFrom);
    bool merged = false;
    for (std::size_t a = 0; a < alive.Size() && remaining > wanted; ++a) {
      if (alive.count[a] == 0) continue;
      const std::size_t victim = grid ? grid->Nearest(a) : NearestMergeCandidate(alive, a);
      if (victim == alive.Size()) continue;
      if (alive.count[victim] == alive.count[a]) {
        TColor& colour = cells[alive.cell[a]].Color;
        colour = Average(colour, cells[alive.cell[victim]].Color);
        alive.r[a] = 30 * GetRValue(colour);
        alive.g[a] = 59 * GetGValue(colour);
        alive.b[a] = 11 * GetBValue(colour);
        if (grid) grid->Moved(a);
      }
      if (grid) grid->Removed(victim);
      alive.count[victim] = 0;
      cells[alive.cell[victim]].Count = 0;
      --remaining;
      merged = true;
    }
    if (afterPass) afterPass(remaining);
    if (!merged) break;  // a single colour has nothing to merge with
  }
}

namespace {

// At most this many entries are filled from the counts and the kept colours.
constexpr int kMaxUsedEntries = 255;

// The colours to keep (low 24 bits), each once, in order.
std::vector<TColor> DistinctKeptColors(const std::vector<TColorEntry>& keep) {
  std::vector<TColor> kept;
  for (const TColorEntry& e : keep) {
    const TColor c = ColorToRGB(e.Color) & 0xFFFFFFu;
    if (std::find(kept.begin(), kept.end(), c) == kept.end()) kept.push_back(c);
  }
  return kept;
}

}  // namespace

TMaxLogPalette PaletteFromCounts(const std::vector<TColorCount>& cells, const std::vector<TColorEntry>& keep) {
  TMaxLogPalette p = GrayscalePalette();
  int used = 0;
  const auto append = [&](TColor c) { p.palPalEntry[used++] = PaletteEntryOf(c & 0xFFFFFFu); };
  const std::size_t n = std::min<std::size_t>(cells.size(), kColorCells);
  for (std::size_t i = 0; i < n && used < kMaxUsedEntries; ++i)
    if (cells[i].Count > 0) append(cells[i].Color);

  for (const TColor c : DistinctKeptColors(keep))
    if (used < kMaxUsedEntries) append(c);

  const auto inUse = [&](TColor c) {
    for (int i = 0; i < used; ++i)
      if (ColorOf(p.palPalEntry[i]) == c) return true;
    return false;
  };
  if (used < kMaxUsedEntries && !inUse(clBlack)) append(clBlack);
  if (used < kMaxUsedEntries && !inUse(clWhite)) append(clWhite);
  p.palNumEntries = static_cast<std::uint16_t>(std::max(used, 10));
  return p;
}

TMaxLogPalette ReducePalette(TColorCounts& counts, int wanted, const std::vector<TColorEntry>& keep,
                             bool reportProgress) {
  std::vector<TColorCount>& cells = counts.Cells();
  // A kept colour (a frame's transparent colour) has an entry of its own
  // whatever the reduction does: room is left for it before the colours are
  // reduced, and its own pixels are no colour to merge with another.
  const std::vector<TColor> kept = DistinctKeptColors(keep);
  if (!kept.empty()) {
    wanted = std::min(wanted, kMaxUsedEntries) - static_cast<int>(kept.size());
    if (!counts.IsBins())
      for (TColorCount& cell : cells)
        if (cell.Count > 0 && std::find(kept.begin(), kept.end(), cell.Color & 0xFFFFFFu) != kept.end()) cell.Count = 0;
  }
  if (reportProgress) Progress(0, kColorCells);
  const auto afterPass = [&](int remaining) {
    if (reportProgress) Progress(kColorCells - remaining, kColorCells);
  };
  if (counts.IsBins()) {
    int before = 0;
    for (int i = 0; i < kColorCells; ++i) before += cells[i].Count > 0 ? 1 : 0;
    ReduceBinCounts(cells, wanted);
    if (before > std::max(wanted, 0)) afterPass(std::max(wanted, 0));
  } else {
    MergeListCounts(cells, wanted, afterPass);
  }
  TMaxLogPalette palette = PaletteFromCounts(cells, keep);
  if (reportProgress) Progress(0, 0);
  return palette;
}

// ---- Conversion of the frames ------------------------------------------------------------

namespace {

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

std::unique_ptr<TMinGDIBitmap> ReducedCopy(TMinGDIBitmap& old, const TMaxLogPalette* palette) {
  auto fresh = std::make_unique<TMinGDIBitmap>();
  fresh->SetPixelFormat(pf8bit);
  fresh->SetSize(old.Width(), old.Height());
  if (palette != nullptr) fresh->SetPalette(ToPalette(*palette));
  // Every pixel is drawn, the transparent colour too: it is re-found below.
  const TRect all = Rect(0, 0, old.Width(), old.Height());
  if (!old.Empty()) fresh->Canvas().CopyRect(all, old.Canvas(), all);
  return fresh;
}

}  // namespace

namespace {

// The palette of a fixed kind (custom only when given); none for the others.
std::optional<TMaxLogPalette> FixedPaletteOf(int kind, TMaxLogPalette* custom) {
  switch (kind) {
    case pkBrowser1:
    case pkBrowser: return BrowserPalette();
    case pkStandardVGA: return StandardVGAPalette();
    case pkGrayscale: return GrayscalePalette();
    case pkCustom:
      if (custom == nullptr) return std::nullopt;
      custom->palVersion = 0x300;
      custom->palNumEntries = 256;
      return *custom;
    default: return std::nullopt;
  }
}

bool SharedFromCounts(int kind) { return kind == pkOptimized || kind == pkAdaptive; }
bool PerFrame(int kind) { return kind == pkOptimizedPerFrame || kind == pkAdaptivePerFrame; }

// The frame's own palette (per-frame kinds), from its own colour counts.
TMaxLogPalette OwnPaletteOf(int kind, int colors, const TMinGDIBitmap& bitmap, bool transparent, TColorCounts& counts) {
  if (kind == pkOptimizedPerFrame) {
    counts.SeedBins();
  } else {
    counts.ClearList();
  }
  counts.CountColors(bitmap);
  std::vector<TColorEntry> keep;
  if (transparent) keep.push_back({bitmap.TransparentColor()});
  return ReducePalette(counts, colors, keep, false);
}

// The frame's transparent colour found again in its reduced bitmap, at the
// first place (column by column) the old bitmap has it.
void RefindTransparentColor(TSetOfBitmapsItem& item, std::optional<TPoint> at, TMinGDIBitmap& fresh) {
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
  if (item.Transparent) RefindTransparentColor(item, FindFirstInColumns(old, old.TransparentColor()), *fresh);
  item.Bitmap = std::move(fresh);  // frees the old bitmap
  item.Bitmap->SetModified(true);
  item.Bitmap->SaveAndRelease();
}

}  // namespace

bool CreatePaletteForBitmaps(int kind, TSetOfBitmaps& frames, int colors, TMaxLogPalette* custom) {
  std::optional<TMaxLogPalette> shared = FixedPaletteOf(kind, custom);

  const int last = static_cast<int>(frames.size()) - 1;
  TColorCounts counts;
  if (SharedFromCounts(kind)) {
    if (kind == pkOptimized) counts.SeedBins();
    else counts.ClearList();
    Progress(0, last);
    std::vector<TColorEntry> keep;
    for (int i = 0; i <= last; ++i) {
      TSetOfBitmapsItem& item = *frames[static_cast<std::size_t>(i)];
      if (!item.Bitmap) continue;
      item.Bitmap->RestoreImage();
      counts.CountColors(*item.Bitmap);
      Progress(i, last);
      if (item.Transparent) keep.push_back({item.Bitmap->TransparentColor()});
      item.Bitmap->ReleaseImage();
    }
    shared = ReducePalette(counts, colors, keep, true);
  }

  Progress(0, last);
  for (int i = 0; i <= last; ++i) {
    TSetOfBitmapsItem& item = *frames[static_cast<std::size_t>(i)];
    if (!item.Bitmap) item.Bitmap = std::make_unique<TMinGDIBitmap>();
    std::optional<TMaxLogPalette> own;
    if (PerFrame(kind)) {
      item.Bitmap->RestoreImage();
      own = OwnPaletteOf(kind, colors, *item.Bitmap, item.Transparent != 0, counts);
    }
    ReduceFrame(item, own ? &*own : (shared ? &*shared : nullptr));
    Progress(i, last);
    if (CancelFlag != 0) return i == last;
  }
  return true;
}

// ---- Colour indices ----------------------------------------------------------------------

constinit const TColorIndexCache::TChannelPlaces TColorIndexCache::kChannelPlaces =
    TColorIndexCache::MakeChannelPlaces();

TColorIndexCache::TColorIndexCache(const TPaletteEntry* entries, int count, int except)
    : pages_(std::size_t{1} << 15) {
  count = std::clamp(count, 0, 256);
  // A palette of one entry has that entry found, left out or not.
  const bool leaveOut = except >= 0 && except < count && count > 1;
  std::vector<TPaletteEntry> searched;
  for (int i = 0; i < count; ++i) {
    if (leaveOut && i == except) continue;
    red_.push_back(entries[i].peRed);
    green_.push_back(entries[i].peGreen);
    blue_.push_back(entries[i].peBlue);
    entryOf_.push_back(static_cast<std::uint8_t>(i));
    searched.push_back(entries[i]);
  }
  finder_ = std::make_unique<TNearestColorFinder>(searched.data(), static_cast<int>(searched.size()));
}

TColorIndexCache::~TColorIndexCache() = default;

namespace {

// Of each of n entries and the cube of colours whose least colour is
// (r, g, b) and whose side is eight levels: the squared distance to its
// nearest colour into nearest, and the least of the squared distances to
// their farthest colours. Built for AVX-512 and AVX2 too, chosen at run
// time: the loop vectorises.
__attribute__((target_clones("avx512f", "avx2", "default"), optimize("tree-vectorize")))
std::int32_t CubeDistances(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue, std::size_t n,
                           std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t* nearest) {
  const auto near = [](std::int32_t v, std::int32_t lo) {
    const std::int32_t below = lo - v, above = v - lo - 7;
    const std::int32_t gap = below > 0 ? below : (above > 0 ? above : 0);
    return gap * gap;
  };
  const auto far = [](std::int32_t v, std::int32_t lo) {
    const std::int32_t gap = v - lo > lo + 7 - v ? v - lo : lo + 7 - v;
    return gap * gap;
  };
  std::int32_t least = std::numeric_limits<std::int32_t>::max();
  for (std::size_t i = 0; i < n; ++i) {
    nearest[i] = near(red[i], r) + near(green[i], g) + near(blue[i], b);
    const std::int32_t farthest = far(red[i], r) + far(green[i], g) + far(blue[i], b);
    least = least < farthest ? least : farthest;
  }
  return least;
}

TColor ColorOfKey(std::uint32_t key) { return RGB(key >> 16, (key >> 8) & 0xFFu, key & 0xFFu); }

}  // namespace

void TColorIndexCache::ListEntriesNear(TPageList& list, std::uint32_t key) {
  const auto r = static_cast<std::int32_t>((key >> 16) & 0xF8u), g = static_cast<std::int32_t>((key >> 8) & 0xF8u),
             b = static_cast<std::int32_t>(key & 0xF8u);
  // Every colour of the cube has an entry no farther than the entry whose
  // farthest colour of the cube is nearest. An entry farther than that from
  // the whole cube is never the nearest; one at that distance may tie, and
  // stays listed so that ties keep the first entry as the full search does.
  std::array<std::int32_t, 256> nearest;
  const std::int32_t bound = CubeDistances(red_.data(), green_.data(), blue_.data(), red_.size(), r, g, b, nearest.data());
  list.from = static_cast<std::uint32_t>(listed_.size());
  for (std::size_t i = 0; i < red_.size(); ++i)
    if (nearest[i] <= bound)
      listed_.push_back(std::uint32_t{entryOf_[i]} << 24 | static_cast<std::uint32_t>(red_[i]) << 16 |
                        static_cast<std::uint32_t>(green_[i]) << 8 | static_cast<std::uint32_t>(blue_[i]));
  list.count = static_cast<std::uint16_t>(listed_.size() - list.from);
}

int TColorIndexCache::NearestListed(const TPageList& list, std::uint32_t key) const {
  if (list.count == 0) return -1;
  const auto r = static_cast<std::int32_t>(key >> 16), g = static_cast<std::int32_t>((key >> 8) & 0xFFu),
             b = static_cast<std::int32_t>(key & 0xFFu);
  // The least of distance << 9 | place in the list: the nearest entry, and
  // of entries equally near the first, as the search over all entries
  // takes it (the list keeps the palette's order). Without branches: which
  // entry is nearest is no pattern a processor could predict.
  std::int32_t least = std::numeric_limits<std::int32_t>::max();
  const std::uint32_t* listed = listed_.data() + list.from;
  for (std::int32_t i = 0; i < list.count; ++i) {
    const std::uint32_t e = listed[i];
    const std::int32_t dr = static_cast<std::int32_t>((e >> 16) & 0xFFu) - r,
                       dg = static_cast<std::int32_t>((e >> 8) & 0xFFu) - g, db = static_cast<std::int32_t>(e & 0xFFu) - b;
    least = std::min(least, (dr * dr + dg * dg + db * db) << 9 | i);
  }
  return static_cast<int>(listed[least & 0x1FF] >> 24);
}

bool TColorIndexCache::SearchesAmong(TPageList& list, std::uint32_t key) {
  if (list.count != 0) return true;
  // A page's first colours are searched among all entries; a page that
  // many colours come to lists the entries that can be nearest to them.
  if (list.searches < kListedFrom) ++list.searches;
  if (list.searches < kListedFrom) return false;
  ListEntriesNear(list, key);
  return list.count != 0;
}

int TColorIndexCache::EntryOf(int found) const { return found < 0 ? found : entryOf_[static_cast<std::size_t>(found)]; }

std::uint8_t TColorIndexCache::Learn(TPage& page, std::uint32_t entry, std::uint32_t key) {
  if (SearchesAmong(page.list, key)) return Keep(page, entry, NearestListed(page.list, key));
  return Keep(page, entry, EntryOf(finder_->Find(ColorOfKey(key))));
}

std::uint8_t TColorIndexCache::Keep(TPage& page, std::uint32_t entry, int found) {
  page.index[entry] = static_cast<std::uint8_t>(std::max(0, found));
  page.known[entry >> 6] |= std::uint64_t{1} << (entry & 63);
  return page.index[entry];
}

void TColorIndexCache::IndicesOfKeys(const std::uint32_t* keys, std::size_t n, std::uint8_t* indices) {
  // The known colours first, in a loop of independent look-ups whose memory
  // reads overlap; then the searches, those among all entries together.
  unknown_.clear();
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t entry = 0;
    const TPage& page = PageOf(keys[k], entry);
    if (Known(page, entry)) {
      indices[k] = page.index[entry];
    } else {
      unknown_.push_back(k);
    }
  }
  searchedAll_.clear();
  unknownColors_.clear();
  for (const std::size_t k : unknown_) {
    std::uint32_t entry = 0;
    TPage& page = PageOf(keys[k], entry);
    if (SearchesAmong(page.list, keys[k])) {
      indices[k] = Keep(page, entry, NearestListed(page.list, keys[k]));
    } else {
      searchedAll_.push_back(k);
      unknownColors_.push_back(ColorOfKey(keys[k]));
    }
  }
  if (searchedAll_.empty()) return;
  // A colour that comes twice is searched twice, and found alike.
  found_.resize(searchedAll_.size());
  finder_->Find(unknownColors_.data(), unknownColors_.size(), found_.data());
  for (std::size_t u = 0; u < searchedAll_.size(); ++u) {
    std::uint32_t entry = 0;
    TPage& page = PageOf(keys[searchedAll_[u]], entry);
    indices[searchedAll_[u]] = Keep(page, entry, EntryOf(found_[u]));
  }
}

void TColorIndexCache::Fix(TColor color, std::uint8_t index) {
  const std::uint32_t key = ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
  std::uint32_t entry = 0;
  TPage& page = PageOf(key, entry);
  Keep(page, entry, index);
}

// ---- Frames one at a time ----------------------------------------------------------------

namespace {

// Bits 0, 3, 6 ... 45: one for each of 16 pixels of 3 bytes.
constexpr std::uint64_t kPixelBits = 0x249249249249ull;

// Of the 16 pixels (3 bytes each) at a and the 16 at b: bit 3k is set when
// pixel k is the same in both. Reads 48 bytes at each.
std::uint64_t SamePixels16(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t same = 0;
#if defined(__SSE2__)
  const auto part = [&](int at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))};
  };
  same = part(0) | part(16) << 16 | part(32) << 32;
#else
  for (int i = 0; i < 48; ++i)
    if (a[i] == b[i]) same |= std::uint64_t{1} << i;
#endif
  return same & (same >> 1) & (same >> 2) & kPixelBits;
}

// The pixel of the lowest bit of a SamePixels16 mask.
int PixelOfBit(std::uint64_t bits) { return std::countr_zero(bits) / 3; }

}  // namespace

// Keeps the bytes of held frames in large blocks of their own, so that these
// long-lived bytes are not scattered among the frames that come and go (the
// memory those free is then taken again by the next ones, not fresh from the
// system).
class TByteStore {
 public:
  const std::uint8_t* Keep(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return nullptr;
    if (blocks_.empty() || used_ + size > blockSize_) {
      blockSize_ = std::max(kBlockBytes, size);
      // Not filled: only the bytes kept are ever read.
      blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(blockSize_));
      blockSizes_.push_back(blockSize_);
      used_ = 0;
    }
    std::uint8_t* at = blocks_.back().get() + used_;
    std::memcpy(at, bytes, size);
    used_ += size;
    return at;
  }
  // Frees the blocks kept before the one that holds the bytes at `at` (the
  // bytes are read back in the order they were kept).
  void ReleaseBlocksBefore(const std::uint8_t* at) {
    if (at == nullptr) return;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      if (!blocks_[i]) continue;
      const std::uint8_t* start = blocks_[i].get();
      if (i + 1 == blocks_.size() || (at >= start && at < start + blockSizes_[i])) return;
      blocks_[i].reset();
    }
  }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::vector<std::size_t> blockSizes_;
  std::size_t blockSize_ = 0;
  std::size_t used_ = 0;
};

// A 24-bit picture packed row by row in runs: a byte below $80 is followed
// by that many plus one pixels as they are (3 bytes each); any other byte
// stands for ((byte and $7F) + 1) times the pixel after it. The bytes stay
// in a store.
class TPackedPixels {
 public:
  // Packs the picture through scratch into the store.
  void Pack(const TBitmap& picture, std::vector<std::uint8_t>& scratch, TByteStore& store) {
    width_ = picture.Width();
    height_ = picture.Height();
    // A row never needs more than 4 bytes a pixel. The room only grows, so
    // that it is not made (and filled) again for every frame.
    const std::size_t room = 4 * static_cast<std::size_t>(width_) * static_cast<std::size_t>(std::max(height_, 0));
    if (scratch.size() < room) scratch.resize(room);
    std::uint8_t* end = scratch.data();
    for (int y = 0; y < height_; ++y) end = PackRow(picture.ScanLine(y), width_, end);
    size_ = static_cast<std::size_t>(end - scratch.data());
    bytes_ = store.Keep(scratch.data(), size_);
  }
  // Calls row (y, pixels) for every row, its pixels unpacked (bytes blue, green, red).
  template <typename Row>
  void ForEachRow(Row&& row) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * 3);
    std::size_t at = 0;
    for (int y = 0; y < height_; ++y) {
      at = UnpackRow(at, pixels.data());
      row(y, pixels.data());
    }
  }
  // Unpacks the picture straight into the rows of a 24-bit target, its top
  // left corner at (left, top); false (nothing written) when it does not
  // lie within the target.
  bool UnpackOnto(TBitmap& target, int left, int top) const {
    if (target.PixelFormat() != pf24bit || left < 0 || top < 0 || width_ > target.Width() - left ||
        height_ > target.Height() - top)
      return false;
    if (height_ == 0) return true;
    std::uint8_t* base = target.ScanLine(0) + 3 * static_cast<std::size_t>(left);
    const std::int64_t stride = target.RowBytes();
    std::size_t at = 0;
    for (int y = 0; y < height_; ++y) at = UnpackRow(at, base + (top + y) * stride);
    return true;
  }
  // Writes each pixel's index (through indexOf, once per run and per change
  // of colour) into the rows of an 8-bit bitmap of the picture's size.
  template <typename IndexOf>
  void WriteIndices(TBitmap& target, IndexOf&& indexOf) const {
    std::size_t at = 0;
    for (int y = 0; y < height_; ++y) {
      std::uint8_t* row = target.ScanLine(y);
      int x = 0;
      std::uint32_t lastKey = 0xFFFFFFFFu;
      std::uint8_t lastIndex = 0;
      const auto index = [&](const std::uint8_t* p) {
        const std::uint32_t key = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
        if (key != lastKey) {
          lastKey = key;
          lastIndex = indexOf(p);
        }
        return lastIndex;
      };
      while (x < width_ && at < size_) {
        const std::uint8_t head = bytes_[at++];
        const int n = std::min((head & 0x7F) + 1, width_ - x);
        if (head & 0x80) {
          std::memset(row + x, index(bytes_ + at), static_cast<std::size_t>(n));
          at += 3;
        } else {
          const std::uint8_t* p = bytes_ + at;
          for (int k = 0; k < n; ++k, p += 3) row[x + k] = index(p);
          at += 3 * static_cast<std::size_t>((head & 0x7F) + 1);
        }
        x += n;
      }
    }
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return size_ == 0; }
  const std::uint8_t* Data() const { return bytes_; }
  std::int64_t Bytes() const { return static_cast<std::int64_t>(size_); }
  // Forgets the bytes (the store frees them with itself).
  void Clear() {
    bytes_ = nullptr;
    size_ = 0;
  }

 private:
  // Unpacks the row whose bytes start at at into the width's pixels at to;
  // returns where the next row's bytes start.
  std::size_t UnpackRow(std::size_t at, std::uint8_t* to) const {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    std::size_t x = 0;
    while (x < rowBytes && at < size_) {
      const std::uint8_t head = bytes_[at++];
      const std::size_t n = 3 * static_cast<std::size_t>((head & 0x7F) + 1);
      const std::size_t fits = std::min(n, rowBytes - x);
      if (head & 0x80) {
        FillRun(to + x, bytes_ + at, fits);
        at += 3;
      } else {
        std::memcpy(to + x, bytes_ + at, fits);
        at += n;
      }
      x += n;
    }
    return at;
  }

  // Writes the pixel again and again over bytes (a multiple of 3), not
  // one byte further: eight pixels at a time from a pattern of them, the
  // last eight ending exactly at the end (a whole number of pixels after
  // the start, so the pattern lines up); shorter runs pixel by pixel, each
  // as a word whose fourth byte the next pixel overwrites.
  static void FillRun(std::uint8_t* to, const std::uint8_t* pixel, std::size_t bytes) {
    constexpr std::size_t kPatternBytes = 24;
    if (bytes < kPatternBytes) {
      if (bytes == 0) return;
      std::uint32_t word = 0;
      std::memcpy(&word, pixel, 3);
      std::size_t i = 0;
      for (; i + 3 < bytes; i += 3) std::memcpy(to + i, &word, 4);
      std::memcpy(to + i, &word, 3);
      return;
    }
    std::uint8_t pattern[kPatternBytes];
    for (std::size_t i = 0; i < kPatternBytes; i += 3) std::memcpy(pattern + i, pixel, 3);
    std::size_t i = 0;
    for (; i + kPatternBytes <= bytes; i += kPatternBytes) std::memcpy(to + i, pattern, kPatternBytes);
    if (i < bytes) std::memcpy(to + bytes - kPatternBytes, pattern, kPatternBytes);
  }

  // The first place j from `from` on, before `limit`, where pixel j equals
  // pixel j + 1 (of count); limit when there is none. Sixteen pairs are
  // compared at a time.
  static int NextPairOfEqual(const std::uint8_t* p, int from, int count, int limit) {
    int j = from;
    for (; j < limit && j + 17 <= count; j += 16) {
      const std::uint64_t same = SamePixels16(p + 3 * j, p + 3 * j + 3);
      if (same != 0) return std::min(limit, j + PixelOfBit(same));
    }
    for (; j < limit; ++j)
      if (j + 1 < count && std::memcmp(p + 3 * j, p + 3 * j + 3, 3) == 0) return j;
    return limit;
  }

  // How many of the `most` pixels from pixel i on equal it (at least 1).
  // Past a second, sixteen pixels are compared at a time.
  static int RunAt(const std::uint8_t* p, int i, int most) {
    const std::uint8_t* first = p + 3 * static_cast<std::size_t>(i);
    if (most < 2 || std::memcmp(first, first + 3, 3) != 0) return 1;
    int run = 2;
    if (run + 16 <= most) {
      std::uint8_t pattern[48];
      for (std::size_t k = 0; k < 48; k += 3) std::memcpy(pattern + k, first, 3);
      for (; run + 16 <= most; run += 16) {
        const std::uint64_t differ = ~SamePixels16(first + 3 * static_cast<std::size_t>(run), pattern) & kPixelBits;
        if (differ != 0) return run + PixelOfBit(differ);
      }
    }
    while (run < most && std::memcmp(first + 3 * static_cast<std::size_t>(run), first, 3) == 0) ++run;
    return run;
  }

  // Packs a row of count pixels to to, which has room for 4 bytes a pixel
  // (a run takes 4 bytes for at least 2 pixels and a stretch as it is 1 + 3
  // per pixel); returns the end of the bytes written.
  static std::uint8_t* PackRow(const std::uint8_t* p, int count, std::uint8_t* to) {
    int i = 0;
    while (i < count) {
      const int run = RunAt(p, i, std::min(count - i, 128));
      if (run >= 2) {
        *to++ = static_cast<std::uint8_t>(0x80 | (run - 1));
        std::memcpy(to, p + 3 * i, 3);
        to += 3;
        i += run;
        continue;
      }
      // Pixels as they are, up to the next pair of equal ones.
      const int end = NextPairOfEqual(p, i + 1, count, std::min(count, i + 128));
      *to++ = static_cast<std::uint8_t>(end - i - 1);
      const auto bytes = 3 * static_cast<std::size_t>(end - i);
      std::memcpy(to, p + 3 * i, bytes);
      to += bytes;
      i = end;
    }
    return to;
  }

  int width_ = 0, height_ = 0;
  const std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
};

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

TPaletteReduction::TPaletteReduction(int kind, int colors, TMaxLogPalette* custom)
    : kind_(kind),
      colors_(colors),
      custom_(custom),
      shared_(FixedPaletteOf(kind, custom)),
      store_(std::make_unique<TByteStore>()) {
  if (kind == pkAdaptive) counts_.ClearList();
}

TPaletteReduction::~TPaletteReduction() = default;

bool TPaletteReduction::SharedByAllFrames() const { return SharedFromCounts(kind_); }

void TPaletteReduction::Add(std::unique_ptr<TSetOfBitmapsItem> item, const TBitmap* counted) {
  if (!item->Bitmap) item->Bitmap = std::make_unique<TMinGDIBitmap>();
  TMinGDIBitmap& bitmap = *item->Bitmap;
  bitmap.RestoreImage();
  TEntry entry;
  if (!SharedByAllFrames()) {
    std::optional<TMaxLogPalette> own;
    if (PerFrame(kind_)) own = OwnPaletteOf(kind_, colors_, bitmap, item->Transparent != 0, counts_);
    ReduceFrame(*item, own ? &*own : (shared_ ? &*shared_ : nullptr));
  } else {
    counts_.CountColors(counted != nullptr ? *counted : bitmap);
    if (item->Transparent) keep_.push_back({bitmap.TransparentColor()});
    entry.held = true;
    entry.transparentColor = bitmap.TransparentColor();
    if (bitmap.PixelFormat() == pf24bit && !bitmap.Empty()) {
      entry.pixels.Pack(bitmap, packing_, *store_);
      bitmap.SetSize(0, 0);
    }
  }
  entry.item = std::move(item);
  entries_.push_back(std::move(entry));
}

std::int64_t TPaletteReduction::HeldBytes() const {
  std::int64_t bytes = 0;
  for (const TEntry& e : entries_)
    if (e.held) bytes += e.pixels.Empty() ? e.item->Bitmap->RowBytes() * e.item->Bitmap->Height() : e.pixels.Bytes();
  return bytes;
}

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
  entry.pixels.WriteIndices(*fresh, [&](const std::uint8_t* pixel) { return indices.IndexOf(pixel); });
  if (item.Transparent) {
    // The transparent colour's first place, column by column.
    const TColor key = entry.transparentColor & 0xFFFFFFu;
    const std::uint8_t keyBytes[3] = {GetBValue(key), GetGValue(key), GetRValue(key)};
    std::optional<TPoint> at;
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
  if (!SharedByAllFrames()) {
    GiveBack(frames);
    return true;
  }
  shared_ = ReducePalette(counts_, colors_, keep_, true);
  const TPalette palette = ToPalette(*shared_);
  TColorIndexCache indices(palette.Entries().data(), palette.Count());
  const int last = static_cast<int>(entries_.size()) - 1;
  Progress(0, last);
  for (int i = 0; i <= last; ++i) {
    TEntry& entry = entries_[static_cast<std::size_t>(i)];
    ReduceHeld(entry, indices);
    frames.push_back(std::move(entry.item));
    Progress(i, last);
    if (CancelFlag != 0 && i < last) {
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
    entry.Unpack();
    frames.push_back(std::move(entry.item));
  }
  entries_.clear();
}

std::size_t TPaletteReduction::HeldCount() const { return entries_.size(); }

TMaxLogPalette TPaletteReduction::MakeSharedPalette() {
  shared_ = ReducePalette(counts_, colors_, keep_, true);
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
    if (whole != nullptr && !pixels.Empty() && pixels.UnpackOnto(*whole, item.Left, item.Top)) {
      const TRect onto = Bounds(item.Left, item.Top, pixels.Width(), pixels.Height());
      entry.pixels.Clear();
      take(std::move(entry.item), &onto);
    } else {
      entry.Unpack();
      take(std::move(entry.item), nullptr);
    }
  }
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(next));
  return entries_.empty();
}

// ---- Frames mapped as the viewer shows them ----------------------------------------------

namespace {

bool IsFixedKind(int kind) { return kind == pkBrowser1 || kind == pkBrowser || kind == pkStandardVGA || kind == pkGrayscale || kind == pkCustom; }

int EntryCount(const TMaxLogPalette& p) { return std::clamp<int>(p.palNumEntries, 0, 256); }

// The first colour of 255, 510, ... that no entry of the palette has.
TColor FreeKeyColor(const TMaxLogPalette& p, int count) {
  for (TColor key = 255;; key += 255) {
    bool used = false;
    for (int i = 0; i < count && !used; ++i) used = (ColorOf(p.palPalEntry[static_cast<std::size_t>(i)]) & 0xFFFFFFu) == key;
    if (!used) return key;
  }
}

std::int32_t EntryDistance(const TPaletteEntry& a, const TPaletteEntry& b) {
  const std::int32_t dr = 30 * (a.peRed - b.peRed), dg = 59 * (a.peGreen - b.peGreen), db = 11 * (a.peBlue - b.peBlue);
  return dr * dr + dg * dg + db * db;
}

// The entry of a full palette that the key can take at the least cost: the
// last duplicate of an earlier entry (no colour ever maps to it), else the
// first entry closest to another one, black and white spared.
int SpareEntryOf(const TMaxLogPalette& p, int count) {
  for (int i = count - 1; i > 0; --i)
    for (int j = 0; j < i; ++j)
      if (ColorOf(p.palPalEntry[static_cast<std::size_t>(i)]) == ColorOf(p.palPalEntry[static_cast<std::size_t>(j)])) return i;
  int best = -1;
  std::int32_t bestDistance = std::numeric_limits<std::int32_t>::max();
  for (int i = 0; i < count; ++i) {
    const TColor c = ColorOf(p.palPalEntry[static_cast<std::size_t>(i)]) & 0xFFFFFFu;
    if (c == clBlack || c == clWhite) continue;
    for (int j = 0; j < count; ++j) {
      if (j == i) continue;
      const std::int32_t d = EntryDistance(p.palPalEntry[static_cast<std::size_t>(i)], p.palPalEntry[static_cast<std::size_t>(j)]);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
  }
  return best;
}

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

// The entry a key takes: one past the entries in use while the table has
// room (unless a spare one is asked for), else the entry it costs least;
// never one past the table's 256.
int ReserveKeyEntry(TMaxLogPalette& palette, int& count, bool fromSpare) {
  if (!fromSpare || count == 0) {
    if (count < 256) {
      palette.palNumEntries = static_cast<std::uint16_t>(++count);
      return count - 1;
    }
  }
  const int spare = SpareEntryOf(palette, count);
  return spare >= 0 ? spare : count - 1;
}

// The last entry of exactly the colour; -1 when none has it.
int LastEntryOf(const TMaxLogPalette& palette, int count, TColor color) {
  for (int i = count - 1; i >= 0; --i)
    if ((ColorOf(palette.palPalEntry[static_cast<std::size_t>(i)]) & 0xFFFFFFu) == color) return i;
  return -1;
}

// Other entries of the key's colour are moved off it by one level, so that
// the key's entry is the only one of that colour a viewer finds.
void MakeKeyUnique(TMaxLogPalette& palette, int count, int keyIndex, TColor key) {
  for (int i = 0; i < count; ++i) {
    TPaletteEntry& e = palette.palPalEntry[static_cast<std::size_t>(i)];
    if (i == keyIndex || (ColorOf(e) & 0xFFFFFFu) != key) continue;
    e.peGreen = NeighbourLevel(e.peGreen);
  }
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

TFrameColorMapper::TFrameColorMapper(int kind, int colors, TMaxLogPalette* custom, bool keying)
    : kind_(kind), colors_(colors), keying_(keying), shared_(FixedPaletteOf(kind, custom)) {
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
// places), a new key for each that differs from the one before it; the
// pixels are compared with their places sixteen at a time.
int GatherChanges(const std::uint8_t* row, int width, std::uint8_t* placedColors, TRowChanges& changes,
                  int& keyCount) {
  TDistinctKeys keys(changes.keys.data());
  std::int32_t* places = changes.places.data();
  std::int32_t* lookups = changes.lookups.data();
  int changed = 0;
  const auto gather = [&](int x) {
    places[changed] = x;
    lookups[changed] = keys.Add(PixelKey(row + 3 * static_cast<std::size_t>(x), x + 1 == width));
    ++changed;
  };
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const std::size_t at = 3 * static_cast<std::size_t>(x);
    for (std::uint64_t differ = ~SamePixels16(row + at, placedColors + at) & kPixelBits; differ != 0;
         differ &= differ - 1)
      gather(x + PixelOfBit(differ));
  }
  for (; x < width; ++x)
    if (std::memcmp(row + 3 * static_cast<std::size_t>(x), placedColors + 3 * static_cast<std::size_t>(x), 3) != 0)
      gather(x);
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
    colorKeyTarget_ = TargetOf(*sharedBase_, false, IsFixedKind(kind_), key);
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
  if (IsFixedKind(kind_) && CodedBytes(keyedIndices, codeSize) >= CodedBytes(indices, codeSize)) return false;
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
  if (PerFrame(kind_)) {
    if (kind_ == pkOptimizedPerFrame) counts_.SeedBins();
    else counts_.ClearList();
    if (keying) CountShownPixels(old, *keyed);
    else counts_.CountColors(old);
    std::vector<TColorEntry> keep;
    if (colorKey) keep.push_back({*colorKey});
    own = TargetOf(ReducePalette(counts_, colors_, keep, false), keying, false, colorKey);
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

// ---- Palette files -----------------------------------------------------------------------

namespace {

// A palette file is a few kilobytes; more than this is not read.
constexpr std::int64_t kMaxPaletteFileBytes = std::int64_t{16} << 20;

std::string ReadAtMost(TStream& stream, std::int64_t limit) {
  std::string bytes;
  char chunk[65536];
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
  for (TPaletteEntry& e : palette.palPalEntry) e.peRed = e.peGreen = e.peBlue = 0;
  const auto* buffer = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto size = static_cast<std::int64_t>(bytes.size());
  std::int64_t position = 0;
  while (position < size && palette.palNumEntries < 256) {
    const std::string line = ReadBufLine(buffer, position, size);
    std::uint8_t rgb[3];
    if (!ParsePaletteLine(line, rgb)) continue;
    TPaletteEntry& e = palette.palPalEntry[palette.palNumEntries++];
    e.peRed = rgb[0];
    e.peGreen = rgb[1];
    e.peBlue = rgb[2];
  }
}
