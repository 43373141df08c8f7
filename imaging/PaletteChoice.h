// The palette kinds, the logical palette of 256 entries, and the palette
// choice: the palette an export's frames are drawn with, decided once per
// export (the kind, the most colours a palette made from the frames keeps,
// and the custom kind's palette). The palette creation, the colour mapper and
// the GIF assembly read the choice; what each kind means is answered here
// and nowhere else.
#pragma once

#include "platform/Graphics.h"

#include <array>
#include <cstdint>
#include <optional>

// A logical palette of 256 entries in the layout the export wizard and the
// palette editor keep (a version word, an entry count word, 256 entries).
struct TMaxLogPalette {
  std::uint16_t palVersion = 0x300;
  std::uint16_t palNumEntries = 0;
  std::array<TPaletteEntry, 256> palPalEntry{};
};

// Palette kinds.
enum TPaletteKind : int {
  pkBrowser1 = 1,
  pkBrowser = 2,          // 7 x 6 x 6 colour cube
  pkStandardVGA = 3,
  pkGrayscale = 4,
  pkOptimized = 5,        // bins over all frames
  pkAdaptive = 6,         // colour list over all frames
  pkCustom = 7,
  pkOptimizedPerFrame = 8,
  pkAdaptivePerFrame = 9,
};

// The palette choice, a value.
class TPaletteChoice {
 public:
  // A new session's choice: an adaptive palette of 256 colours.
  TPaletteChoice() = default;
  // colors: the most colours a palette made from the frames keeps (a fixed
  // palette keeps all its 256 entries); custom: the custom kind's palette,
  // none giving that kind no palette (ignored for the other kinds).
  TPaletteChoice(TPaletteKind kind, int colors, const TMaxLogPalette* custom = nullptr);

  TPaletteKind Kind() const { return kind_; }
  int Colors() const { return colors_; }
  // The custom kind's palette with its 256 entries (version $300); none for
  // the other kinds.
  const std::optional<TMaxLogPalette>& Custom() const { return custom_; }

  // A palette known before any frame is seen: browser, standard VGA,
  // grayscale or custom.
  bool Fixed() const;
  // One palette made from the colours of every frame (optimized, adaptive).
  bool SharedByAllFrames() const;
  // Each frame gets a palette of its own colours, so each GIF image has its
  // own colour table.
  bool PerFrame() const;
  // The colours are counted in 32 x 32 x 32 bins (the optimized kinds)
  // rather than listed (the adaptive ones).
  bool CountsInBins() const;

 private:
  TPaletteKind kind_ = pkAdaptive;
  int colors_ = 256;
  std::optional<TMaxLogPalette> custom_;
};
