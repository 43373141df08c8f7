// The palette an export's frames are drawn with, decided once per export:
// the palette kind, the most colours a palette made from the frames keeps,
// and the custom kind's palette. The colour mapper and the GIF assembly
// read it; what each kind means is answered here and nowhere else.
#pragma once

#include "imaging/CreatePaletteU.h"

#include <optional>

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
