// The key entry of an export palette: the entry that keyed (transparent)
// pixels take and no shown pixel does.
#pragma once

#include "imaging/CreatePaletteU.h"

// The number of entries in use, at most the table's 256.
int EntryCount(const TMaxLogPalette& p);
// The first colour of 255, 510, ... that no entry of the palette has.
TColor FreeKeyColor(const TMaxLogPalette& p, int count);
// The entry of a full palette that the key can take at the least cost: the
// last duplicate of an earlier entry (no colour ever maps to it), else the
// first entry closest to another one, black and white spared.
int SpareEntryOf(const TMaxLogPalette& p, int count);
// The entry a key takes: one past the entries in use while the table has
// room (unless a spare one is asked for), else the entry it costs least;
// never one past the table's 256.
int ReserveKeyEntry(TMaxLogPalette& palette, int& count, bool fromSpare);
// The last entry of exactly the colour; -1 when none has it.
int LastEntryOf(const TMaxLogPalette& palette, int count, TColor color);
// Other entries of the key's colour are moved off it by one level, so that
// the key's entry is the only one of that colour a viewer finds.
void MakeKeyUnique(TMaxLogPalette& palette, int count, int keyIndex, TColor key);
