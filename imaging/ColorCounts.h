// Colour counts of export frames, in bins or as a list, and their reduction
// to the wanted number of colours (bins dropped, or list colours merged).
#pragma once

#include "platform/Colors.h"
#include "platform/Graphics.h"

#include <cstdint>
#include <functional>
#include <vector>

// Number of colour cells: 32 x 32 x 32 bins, or a list of as many colours.
constexpr int kColorCells = 32768;

struct TColorCount {
  TColor Color = 0;
  std::int32_t Count = 0;
};

// Colour counts used as bins (optimized kinds: cell r*1024 + g*32 + b holds
// the colour (8r, 8g, 8b)) or as a list (adaptive kinds: distinct colours in
// order of first appearance).
class TColorCounts {
 public:
  TColorCounts();
  // Bins with their colours and counts of 0.
  void SeedBins();
  // An empty list.
  void ClearList();
  bool IsBins() const { return bins_; }

  // Counts the samples of a frame: the frame drawn stretched over 100 x 100.
  void CountColors(const TBitmap& frame);
  // Counts one sample colour.
  void Add(TColor color);

  std::vector<TColorCount>& Cells() { return cells_; }
  const std::vector<TColorCount>& Cells() const { return cells_; }

 private:
  // The list's index, colour -> cell, by linear probing; the slots written
  // are remembered so that emptying the list costs only them.
  int CellOf(TColor color) const;
  void Index(TColor color, int cell);
  void Unindex(TColor color);
  void ClearIndex();

  bool bins_ = true;
  std::vector<TColorCount> cells_;
  int listLength_ = 0;
  std::vector<std::uint32_t> indexKeys_;  // colour + $1000000; 0 for none
  std::vector<std::int32_t> indexCells_;
  std::vector<std::uint32_t> indexWritten_;
};

// Optimized reduction: leaves the counts of the bins that repeated passes
// decrementing every non-zero count by one would leave, stopping as soon as
// at most `wanted` remain (the most frequent survive; among equally rare
// ones, lower cells go first), and zeroes the others. Computed directly.
void ReduceBinCounts(std::vector<TColorCount>& cells, int wanted);
// Adaptive reduction: passes that merge each colour's nearest equally or less
// frequent colour into it until at most `wanted` remain. afterPass is called
// with the number of remaining colours after every pass.
void MergeListCounts(std::vector<TColorCount>& cells, int wanted, const std::function<void(int)>& afterPass = {});
