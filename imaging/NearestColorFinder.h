// The search of the colour merge: for a living colour of a pass, the nearest
// equally or less frequent colour (see MergeListCounts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The living cells of a pass, in cell order, as separate arrays of channels
// already weighted (30, 59, 11), so the distance loop is plain integer
// arithmetic over contiguous memory.
struct TLivingCells {
  std::vector<std::size_t> cell;
  std::vector<std::int32_t> r, g, b, count;

  std::size_t Size() const { return cell.size(); }
};

// The nearest equally or less frequent colour to cell a, or Size() for none.
// Candidates are taken in order: one is taken when its distance is below the
// best or while the best is still 0, so the first of equal distances wins and
// an exact twin gives way to the next candidate. Distances are worked out a
// block at a time; a block none of whose candidates is below the best (while
// the best is not 0) cannot change the choice and is passed over whole.
std::size_t NearestMergeCandidate(const TLivingCells& alive, std::size_t a);

// The living cells of a pass sorted into a grid over the weighted colour
// space, so that the nearest candidate is searched among the colours around a
// cell's own. A grid cell spans 8 red, 4 green and 22 blue levels: about 240,
// 236 and 242 weighted units; a fine grid, for the many colours of scaled or
// blended pictures (which crowd around their pictures' own colours), half as
// much each way. Merged-away cells leave the grid, and cells whose colour
// moved move with it.
class TColorGrid {
 public:
  TColorGrid(const TLivingCells& alive, bool fine);
  ~TColorGrid();
  TColorGrid(const TColorGrid&) = delete;
  TColorGrid& operator=(const TColorGrid&) = delete;

  // The living cell k is about to be merged away.
  void Removed(std::size_t k);
  // The living cell k took a new colour.
  void Moved(std::size_t k);
  // NearestMergeCandidate's choice: the nearest equally or less frequent
  // colour, the first of equal distances in cell order, where an exact twin
  // gives way to the next candidate after it.
  std::size_t Nearest(std::size_t a) const;

 private:
  class TImpl;
  std::unique_ptr<TImpl> impl_;
};
