#include "imaging/NearestColorFinder.h"

#include "imaging/kernels/NearestColour.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>

std::size_t NearestMergeCandidate(const TLivingCells& alive, std::size_t a) {
  return kernels::NearestColourKernels().NearestMergeCandidate(alive.r.data(), alive.g.data(), alive.b.data(),
                                                               alive.count.data(), alive.Size(), a);
}

namespace {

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

}  // namespace

class TColorGrid::TImpl {
 public:
  TImpl(const TLivingCells& alive, bool fine) : alive_(alive), home_(alive.Size()) {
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

TColorGrid::TColorGrid(const TLivingCells& alive, bool fine) : impl_(std::make_unique<TImpl>(alive, fine)) {}

TColorGrid::~TColorGrid() = default;

void TColorGrid::Removed(std::size_t k) { impl_->Removed(k); }

void TColorGrid::Moved(std::size_t k) { impl_->Moved(k); }

std::size_t TColorGrid::Nearest(std::size_t a) const { return impl_->Nearest(a); }
