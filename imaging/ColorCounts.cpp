#include "imaging/ColorCounts.h"

#include "imaging/NearestColorFinder.h"
#include "imaging/utils.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cstdint>
#include <optional>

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

// The living cells of the first n, their channels weighted for the distance.
void CollectLiving(const std::vector<TColorCount>& cells, std::size_t n, TLivingCells& alive) {
  alive.cell.clear(), alive.r.clear(), alive.g.clear(), alive.b.clear(), alive.count.clear();
  for (std::size_t i = 0; i < n; ++i)
    if (cells[i].Count > 0) {
      alive.cell.push_back(i);
      alive.r.push_back(30 * GetRValue(cells[i].Color));
      alive.g.push_back(59 * GetGValue(cells[i].Color));
      alive.b.push_back(11 * GetBValue(cells[i].Color));
      alive.count.push_back(cells[i].Count);
    }
}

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
    CollectLiving(cells, n, alive);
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
