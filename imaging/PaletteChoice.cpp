/*
 * Maps a palette kind to its colour count and to how the palette applies to frames: fixed kinds
 * always take 256 entries, a custom palette passed in is copied with its header set, and the
 * remaining queries are plain tests of the kind.
 */
#include "imaging/PaletteChoice.h"

namespace {

// Every fixed palette, and the custom one, has 256 entries.
constexpr int kFixedPaletteEntries = 256;

}  // namespace

TPaletteChoice::TPaletteChoice(TPaletteKind kind, int colors, const TMaxLogPalette* custom)
    : kind_(kind), colors_(colors) {
  // For fixed kinds the colors argument is overridden, so it only counts for the other kinds.
  if (Fixed()) colors_ = kFixedPaletteEntries;
  // A custom kind given no palette leaves custom_ unfilled.
  if (kind_ == pkCustom && custom != nullptr) {
    custom_ = *custom;
    // The header is overwritten whatever the caller's palette held, so the copy always claims 256
    // entries.
    custom_->palVersion = 0x300;
    custom_->palNumEntries = kFixedPaletteEntries;
  }
}

bool TPaletteChoice::Fixed() const {
  switch (kind_) {
    case pkBrowser1:
    case pkBrowser:
    case pkStandardVGA:
    case pkGrayscale:
    case pkCustom: return true;
    default: return false;
  }
}

bool TPaletteChoice::SharedByAllFrames() const { return kind_ == pkOptimized || kind_ == pkAdaptive; }

bool TPaletteChoice::PerFrame() const { return kind_ == pkOptimizedPerFrame || kind_ == pkAdaptivePerFrame; }

bool TPaletteChoice::CountsInBins() const { return kind_ == pkOptimized || kind_ == pkOptimizedPerFrame; }
