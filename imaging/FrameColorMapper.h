#pragma once

#include "imaging/ColorCounts.h"
#include "imaging/CreatePaletteU.h"
#include "imaging/PaletteChoice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TMinGDIBitmap;

// Maps reduced export frames (24-bit) to 8-bit pictures with the export's
// palette, as the viewer will show them. Pixels a frame leaves transparent
// (its keyed pixels) take a palette entry of their own that no shown pixel
// takes, so that the transparent index stands for them alone. A frame's own
// palette (the per-frame kinds) is made from the pixels it shows, never from
// its keyed ones. With a fixed or custom palette, a frame keeps its keyed
// pixels only when its picture codes smaller with them than without.
class TFrameColorMapper {
 public:
  // keying: whether frames may come with keyed pixels (a fixed palette then
  // gives up a duplicate entry, or its least needed one, for the key).
  TFrameColorMapper(const TPaletteChoice& choice, bool keying);
  ~TFrameColorMapper();
  TFrameColorMapper(const TFrameColorMapper&) = delete;
  TFrameColorMapper& operator=(const TFrameColorMapper&) = delete;

  // The palette all frames share (the optimized and adaptive kinds), made
  // from the frames' colours before any is mapped.
  void SetSharedPalette(const TMaxLogPalette& palette);
  // Replaces the frame's 24-bit bitmap by its 8-bit picture. keyed, when
  // given, holds one byte per pixel of the frame (rows from the top), not 0
  // for a pixel to leave transparent. A frame that comes transparent (the
  // scene's transparent colour) keeps its colour, found again in its picture.
  void Map(TSetOfBitmapsItem& item, const std::vector<std::uint8_t>* keyed);
  // True when the palette all frames share is known and shows the wanted
  // pixel in exactly the colour shown (bytes blue, green, red); always false
  // for the per-frame kinds, whose palette is made from the frame.
  bool ShowsAlready(const std::uint8_t* wanted, const std::uint8_t* shown);
  // The palette the frames share (with its key entry); none for the per-frame kinds.
  const std::optional<TMaxLogPalette>& SharedPalette() const { return shared_; }

 private:
  struct TTarget;
  // The palette made ready: with a key entry for keyed pixels (withKey), or
  // for the pixels of exactly colorKey; a key's entry is taken from a spare
  // one (keyFromSpare) or added while the palette has room.
  std::unique_ptr<TTarget> TargetOf(TMaxLogPalette palette, bool withKey, bool keyFromSpare,
                                    std::optional<TColor> colorKey = std::nullopt) const;
  // The shared palette with the entry of a transparent frame's colour.
  TTarget* SharedTargetWithKey(TColor key);
  struct TPlacedColors;
  // The colours last mapped at the frame's places with the palette; none
  // for places beyond a usual animation.
  TPlacedColors* PlacedColorsFor(const TTarget& target, const TSetOfBitmapsItem& item, int width, int height);
  void CountShownPixels(const TMinGDIBitmap& bitmap, const std::vector<std::uint8_t>& keyed);
  // Gives the picture's keyed pixels (keyed as Map takes it) the target's key
  // entry, unless a fixed palette codes the picture smaller without them.
  // True when the keyed pixels were given the key.
  bool KeepKeyed(TMinGDIBitmap& picture, const std::vector<std::uint8_t>& keyed, const TTarget& target) const;

  TPaletteChoice choice_;
  bool keying_;
  std::optional<TMaxLogPalette> shared_;
  std::optional<TMaxLogPalette> sharedBase_;  // the shared palette as it was given
  std::unique_ptr<TTarget> sharedTarget_;
  std::unique_ptr<TTarget> colorKeyTarget_;
  std::unique_ptr<TPlacedColors> placed_;
  // The wanted colour ShowsAlready looked up last and its entry: changed
  // pixels come in runs of one colour.
  std::uint32_t lastWanted_ = 0xFFFFFFFFu;
  const TPaletteEntry* lastShown_ = nullptr;
  TColorCounts counts_;
};
