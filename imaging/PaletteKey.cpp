#include "imaging/PaletteKey.h"

#include "imaging/ColorTbl.h"
#include "imaging/utils.h"

#include <algorithm>
#include <limits>

int EntryCount(const TMaxLogPalette& p) { return std::clamp<int>(p.palNumEntries, 0, 256); }

// The first colour of 255, 510, ... that no entry of the palette has.
TColor FreeKeyColor(const TMaxLogPalette& p, int count) {
  for (TColor key = 255;; key += 255) {
    bool used = false;
    for (int i = 0; i < count && !used; ++i) used = (ColorOf(p.palPalEntry[static_cast<std::size_t>(i)]) & 0xFFFFFFu) == key;
    if (!used) return key;
  }
}

namespace {

std::int32_t EntryDistance(const TPaletteEntry& a, const TPaletteEntry& b) {
  const std::int32_t dr = 30 * (a.peRed - b.peRed), dg = 59 * (a.peGreen - b.peGreen), db = 11 * (a.peBlue - b.peBlue);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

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
