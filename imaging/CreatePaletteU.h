// Palette creation and colour reduction for GIF export: builds a palette of
// a chosen kind for the export frames (one for all frames, or one per frame),
// redraws every frame into an 8-bit bitmap with that palette and re-finds each
// frame's transparent colour. Also the reader of plain-text palette files.
#pragma once

#include "platform/Colors.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TByteStore;
class TMinGDIBitmap;
class TStream;

// A logical palette of 256 entries in the layout the export wizard and the
// palette editor keep (a version word, an entry count word, 256 entries).
struct TMaxLogPalette {
  std::uint16_t palVersion = 0x300;
  std::uint16_t palNumEntries = 0;
  std::array<TPaletteEntry, 256> palPalEntry{};
};

// One frame of an export.
class TSetOfBitmapsItem {
 public:
  TSetOfBitmapsItem();
  ~TSetOfBitmapsItem();

  std::unique_ptr<TMinGDIBitmap> Bitmap;  // replaced by the reduced bitmap
  std::int32_t Delay = 10;                // 1/100 s
  // Where the transparent colour was found in the reduced bitmap.
  std::int32_t TransparentX = -1;
  std::int32_t TransparentY = -1;
  // The palette index of the transparent colour (filled when the GIF is built).
  std::int32_t TransparentIndex = -1;
  std::uint8_t Transparent = 0;
  std::int32_t Left = 0;  // the frame's position in the animation
  std::int32_t Top = 0;
  std::uint8_t Disposal = 0;

  std::uint8_t Interlaced() const { return interlaced_; }
  // Stored only when the bitmap is taller than 8 rows (an interlaced GIF
  // image needs at least 5); otherwise the flag keeps its value.
  void SetInterlaced(std::uint8_t value);

 private:
  std::uint8_t interlaced_ = 0;
};

using TSetOfBitmaps = std::vector<std::unique_ptr<TSetOfBitmapsItem>>;

// One colour to be kept in a palette.
struct TColorEntry {
  TColor Color = 0;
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

// The window that receives the progress messages (WM_IMAGEPROGRESS) of palette
// creation; 0 for none. The export wizard sets it before a call.
extern HWND PaletteProgressWindow;

// Builds the palette of the kind, with at most `colors` colours for the reduced
// kinds, and replaces every frame's bitmap by an 8-bit one drawn with it. Kind
// 7 uses custom (its version becomes $300 and its count 256) when given.
// Returns true when every frame was converted, false when the cancel flag
// stopped the conversion (the remaining frames keep their old bitmaps).
bool CreatePaletteForBitmaps(int kind, TSetOfBitmaps& frames, int colors, TMaxLogPalette* custom);

// Fills palette from a palette text file (the whole stream, from its start): on each line the first three runs
// of decimal digits are red, green and blue (their low 8 bits); lines with
// fewer are ignored, and at most 256 entries are read.
void LoadPaletteFile(TStream& stream, TMaxLogPalette& palette);

// ---- The counting and reduction steps ----------------------------------------------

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
// The palette of the surviving cells (in cell order, at most 255) over a grey
// ramp, then the kept colours, then black and white when missing; its count
// is the number of entries in use but at least 10.
TMaxLogPalette PaletteFromCounts(const std::vector<TColorCount>& cells, const std::vector<TColorEntry>& keep);
// ReduceBinCounts or MergeListCounts, then PaletteFromCounts, with progress
// messages to PaletteProgressWindow when reportProgress is set.
TMaxLogPalette ReducePalette(TColorCounts& counts, int wanted, const std::vector<TColorEntry>& keep,
                             bool reportProgress);

// The fixed palettes (256 entries each).
TMaxLogPalette BrowserPalette();
TMaxLogPalette StandardVGAPalette();
TMaxLogPalette GrayscalePalette();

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
  // The index of the pixel's colour (bytes blue, green, red).
  std::uint8_t IndexOf(const std::uint8_t* pixel) {
    return IndexOfKey(pixel[0] | (std::uint32_t{pixel[1]} << 8) | (std::uint32_t{pixel[2]} << 16));
  }
  // The index of the colour with the key blue | green << 8 | red << 16.
  std::uint8_t IndexOfKey(std::uint32_t key) {
    std::uint32_t entry = 0;
    TPage& page = PageOf(key, entry);
    if (!Known(page, entry)) return Learn(page, entry, key);
    return page.index[entry];
  }
  // IndexOfKey of each of n keys, into indices.
  void IndicesOfKeys(const std::uint32_t* keys, std::size_t n, std::uint8_t* indices);
  // From now on the colour (low 24 bits) takes this index, whatever the search finds.
  void Fix(TColor color, std::uint8_t index);

 private:
  // The indices of a cube of 8 levels a side, and which of them are known.
  // Each cache line of indices holds a cube of 4 levels a side (not a slab
  // of one red level), so that the colours of a gradient, which change in
  // every channel at once, meet fewer lines. An index other than kMaybeUnknown
  // is known without reading the known bits, on another line.
  static constexpr std::uint8_t kMaybeUnknown = 0xFF;
  // The entries searched for a page's colours (in listed_), listed once
  // many of its colours were searched.
  struct TPageList {
    std::uint32_t from = 0;
    std::uint16_t count = 0;
    std::uint16_t searches = 0;  // among all entries, before the list
  };
  // The list lies next to the known bits: a colour's search reads and
  // writes nothing else of the page but the line of its index.
  struct TPage {
    TPage() { index.fill(kMaybeUnknown); }
    std::array<std::uint8_t, 512> index;
    TPageList list;
    std::array<std::uint64_t, 8> known{};
  };
  // Colours searched in a page before its entries are listed: listing them
  // costs about as much as searching this many colours among all entries.
  static constexpr std::uint16_t kListedFrom = 16;
  // Of each channel's value, its bits of the page (the top five, above bit
  // 9) and of the entry: a colour's place is the three added, page << 9 |
  // entry, in three loads instead of a dozen shifts.
  struct TChannelPlaces {
    std::array<std::uint32_t, 256> red, green, blue;
  };
  static constexpr TChannelPlaces MakeChannelPlaces() {
    TChannelPlaces places{};
    for (std::uint32_t v = 0; v < 256; ++v) {
      places.red[v] = ((v >> 3) << 19) | ((v & 4u) << 6) | ((v & 3u) << 4);
      places.green[v] = ((v >> 3) << 14) | ((v & 4u) << 5) | ((v & 3u) << 2);
      places.blue[v] = ((v >> 3) << 9) | ((v & 4u) << 4) | (v & 3u);
    }
    return places;
  }
  static const TChannelPlaces kChannelPlaces;
  static std::uint32_t PlaceOf(std::uint32_t key) {
    return kChannelPlaces.red[(key >> 16) & 0xFFu] | kChannelPlaces.green[(key >> 8) & 0xFFu] |
           kChannelPlaces.blue[key & 0xFFu];
  }
  // The colour's page, and its entry there.
  TPage& PageOf(std::uint32_t key, std::uint32_t& entry) {
    const std::uint32_t place = PlaceOf(key);
    std::unique_ptr<TPage>& page = pages_[place >> 9];
    if (!page) page = std::make_unique<TPage>();  // nothing known
    entry = place & 0x1FFu;
    return *page;
  }
  static bool Known(const TPage& page, std::uint32_t entry) {
    return page.index[entry] != kMaybeUnknown || (page.known[entry >> 6] & (std::uint64_t{1} << (entry & 63))) != 0;
  }
  // Searches the colour of the key, which has the entry of the page, and keeps its index.
  std::uint8_t Learn(TPage& page, std::uint32_t entry, std::uint32_t key);
  // Keeps the index the search found for the colour of the page's entry.
  static std::uint8_t Keep(TPage& page, std::uint32_t entry, int found);
  // The entries that can be the nearest to some colour of the page's cube,
  // whose least colour the key's is rounded down to, into listed_.
  void ListEntriesNear(TPageList& list, std::uint32_t key);
  // Whether the colour of the key is searched among its page's listed
  // entries (listing them when it is time).
  bool SearchesAmong(TPageList& list, std::uint32_t key);
  // The first listed entry of the page nearest to the colour of the key.
  int NearestListed(const TPageList& list, std::uint32_t key) const;
  // The palette entry of what the search among all entries found.
  int EntryOf(int found) const;

  // The entries searched (all but the left-out one), and their places in the palette.
  std::vector<std::int32_t> red_, green_, blue_;
  std::vector<std::uint8_t> entryOf_;
  std::vector<std::unique_ptr<TPage>> pages_;  // by the top 5 bits of each channel
  std::vector<std::uint32_t> listed_;  // entry << 24 | red << 16 | green << 8 | blue
  std::unique_ptr<TNearestColorFinder> finder_;  // among all entries searched
  // Room for IndicesOfKeys: the keys not known yet, those searched among all
  // entries, their colours and what the search found.
  std::vector<std::size_t> unknown_, searchedAll_;
  std::vector<TColor> unknownColors_;
  std::vector<int> found_;
};

// ---- Frames mapped as the viewer shows them -----------------------------------------

// Maps reduced export frames (24-bit) to 8-bit pictures with the export's
// palette, as the viewer will show them. Pixels a frame leaves transparent
// (its keyed pixels) take a palette entry of their own that no shown pixel
// takes, so that the transparent index stands for them alone. A frame's own
// palette (the per-frame kinds) is made from the pixels it shows, never from
// its keyed ones. With a fixed or custom palette, a frame keeps its keyed
// pixels only when its picture codes smaller with them than without.
class TFrameColorMapper {
 public:
  // Kind, colours and custom palette as CreatePaletteForBitmaps takes them;
  // keying: whether frames may come with keyed pixels (a fixed palette then
  // gives up a duplicate entry, or its least needed one, for the key).
  TFrameColorMapper(int kind, int colors, TMaxLogPalette* custom, bool keying);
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

  int kind_;
  int colors_;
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

// ---- Frames one at a time ---------------------------------------------------------

// Palette creation for frames that come one at a time, as an export makes
// them, with the results of CreatePaletteForBitmaps. A fixed palette or a
// frame's own palette reduces each frame at once. A palette shared by all
// frames (the optimized and adaptive kinds) counts each frame's colours and
// holds the frame until Finish has made the palette; a held frame keeps its
// pixels packed in runs of equal pixels (banners repeat most pixels along
// their rows), and each run is matched to the palette once.
class TPaletteReduction {
 public:
  // Kind, colours and custom palette as CreatePaletteForBitmaps takes them.
  TPaletteReduction(int kind, int colors, TMaxLogPalette* custom);
  ~TPaletteReduction();
  TPaletteReduction(const TPaletteReduction&) = delete;
  TPaletteReduction& operator=(const TPaletteReduction&) = delete;

  // True for the kinds whose palette is made from the colours of every frame.
  bool SharedByAllFrames() const;
  // Takes the next frame (24-bit). counted, when given, is the picture whose
  // colours count for the frame (a held frame may keep only a part of it).
  void Add(std::unique_ptr<TSetOfBitmapsItem> item, const TBitmap* counted = nullptr);
  // Makes the shared palette (progress to PaletteProgressWindow as
  // CreatePaletteForBitmaps reports it), reduces the held frames and appends
  // every frame to frames in the order they came. False when the cancel flag
  // stopped the reduction: the frames not reduced are appended as they came.
  bool Finish(TSetOfBitmaps& frames);
  // Appends every frame as it came, without reducing the held ones (an export
  // cancelled before its palette).
  void GiveBack(TSetOfBitmaps& frames);
  // Bytes the held frames keep.
  std::int64_t HeldBytes() const;
  // Frames taken and not yet handed back.
  std::size_t HeldCount() const;

  // The palette shared by all frames, from the colours of every frame taken
  // (progress as Finish reports it); the held frames stay as they came.
  TMaxLogPalette MakeSharedPalette();
  // Hands the held frames on in the order they came, each a 24-bit bitmap
  // again; stops when the cancel flag is set, keeping the frames not handed
  // on for GiveBack. False when it stopped.
  bool HandOnHeld(const std::function<void(std::unique_ptr<TSetOfBitmapsItem>)>& take);
  // The same, but a held 24-bit frame that lies within whole (24-bit) is
  // unpacked onto it at its place (Left, Top) instead of into its own
  // bitmap, which stays empty; take gets the frame and the rectangle of
  // whole it was unpacked onto, or nullptr for a frame that has its bitmap.
  bool HandOnHeldOnto(TBitmap& whole,
                      const std::function<void(std::unique_ptr<TSetOfBitmapsItem>, const TRect*)>& take);

 private:
  struct TEntry;
  // HandOnHeldOnto, or HandOnHeld without a whole picture.
  bool HandOn(TBitmap* whole, const std::function<void(std::unique_ptr<TSetOfBitmapsItem>, const TRect*)>& take);
  void ReduceHeld(TEntry& entry, TColorIndexCache& indices);

  int kind_;
  int colors_;
  TMaxLogPalette* custom_;
  std::optional<TMaxLogPalette> shared_;
  TColorCounts counts_;
  std::vector<TColorEntry> keep_;
  std::vector<TEntry> entries_;
  std::unique_ptr<TByteStore> store_;
  std::vector<std::uint8_t> packing_;  // a held frame while it is packed
};
