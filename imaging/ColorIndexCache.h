#pragma once

#include "platform/Colors.h"
#include "platform/Graphics.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The palette index of each 24-bit colour as the nearest-colour search finds
// it, kept for good: every distinct colour costs one search. An entry may be
// left out of the search (it then stands for no colour). The indices are a
// direct table over all colours, in pages of neighbouring colours made as
// colours come (a picture's colours lie close together). A page that many
// colours come to searches them among the few entries that can be nearest
// to any of them.
class TColorIndexCache {
 public:
  // The palette's first count entries; except (when 0..count-1) is never found.
  TColorIndexCache(const TPaletteEntry* entries, int count, int except = -1);
  ~TColorIndexCache();
  TColorIndexCache(const TColorIndexCache&) = delete;
  TColorIndexCache& operator=(const TColorIndexCache&) = delete;

  // The index of the pixel's colour (bytes blue, green, red).
  std::uint8_t IndexOf(const std::uint8_t* pixel);
  // The index of the colour with the key blue | green << 8 | red << 16.
  std::uint8_t IndexOfKey(std::uint32_t key);
  // IndexOfKey of each of n keys, into indices.
  void IndicesOfKeys(const std::uint32_t* keys, std::size_t n, std::uint8_t* indices);
  // From now on the colour (low 24 bits) takes this index, whatever the search finds.
  void Fix(TColor color, std::uint8_t index);

 private:
  // The pages of indices and the search behind them.
  class TTable;
  std::unique_ptr<TTable> table_;
};
