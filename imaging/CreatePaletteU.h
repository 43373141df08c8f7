// Palette creation and colour reduction for GIF export: builds a palette of
// a chosen kind for the export frames (one for all frames, or one per frame),
// redraws every frame into an 8-bit bitmap with that palette and re-finds each
// frame's transparent colour. Also the reader of plain-text palette files.
#pragma once

#include "imaging/ColorCounts.h"
#include "imaging/PaletteChoice.h"
#include "platform/Colors.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TByteStore;
class TColorIndexCache;
class TMinGDIBitmap;
class TStream;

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

// Where palette creation reports how far it is (position of total); an
// empty one for nowhere.
using TPaletteProgress = std::function<void(int position, int total)>;
// The progress of palette creation as WM_IMAGEPROGRESS messages (position,
// total) to the window; nowhere for window 0.
TPaletteProgress ProgressToWindow(HWND window);

// Builds the palette of the kind, with at most `colors` colours for the reduced
// kinds, and replaces every frame's bitmap by an 8-bit one drawn with it. Kind
// 7 uses custom (its version becomes $300 and its count 256) when given.
// Returns true when every frame was converted, false when the cancel flag
// stopped the conversion (the remaining frames keep their old bitmaps).
// Progress goes to progress.
bool CreatePaletteForBitmaps(int kind, TSetOfBitmaps& frames, int colors, TMaxLogPalette* custom,
                             const TPaletteProgress& progress = {});

// Fills palette from a palette text file (the whole stream, from its start): on each line the first three runs
// of decimal digits are red, green and blue (their low 8 bits); lines with
// fewer are ignored, and at most 256 entries are read.
void LoadPaletteFile(TStream& stream, TMaxLogPalette& palette);

// ---- The reduction steps ----------------------------------------------------------

// The palette of the surviving cells (in cell order, at most 255) over a grey
// ramp, then the kept colours, then black and white when missing; its count
// is the number of entries in use but at least 10.
TMaxLogPalette PaletteFromCounts(const std::vector<TColorCount>& cells, const std::vector<TColorEntry>& keep);
// ReduceBinCounts or MergeListCounts, then PaletteFromCounts, with its
// progress to progress (none when it is empty).
TMaxLogPalette ReducePalette(TColorCounts& counts, int wanted, const std::vector<TColorEntry>& keep,
                             const TPaletteProgress& progress);

// The fixed palettes (256 entries each).
TMaxLogPalette BrowserPalette();
TMaxLogPalette StandardVGAPalette();
TMaxLogPalette GrayscalePalette();

// ---- Steps shared with the frame colour mapper ------------------------------------

// The palette object of the first palNumEntries entries.
TPalette ToPalette(const TMaxLogPalette& p);
// The first pixel of colour (low 24 bits), scanning column by column.
std::optional<TPoint> FindFirstInColumns(const TBitmap& bitmap, TColor color);
// The palette of a fixed choice (custom only when given); none for the others.
std::optional<TMaxLogPalette> FixedPaletteOf(const TPaletteChoice& choice);
// Empties the counts for counting as the choice counts: in bins or in a list.
void StartCounting(TColorCounts& counts, const TPaletteChoice& choice);
// The frame's transparent colour found again in its reduced bitmap, at the
// first place (column by column) the old bitmap has it.
void RefindTransparentColor(TSetOfBitmapsItem& item, std::optional<TPoint> at, TMinGDIBitmap& fresh);
// Replaces the frame's bitmap by its reduction to the palette (the default
// palette without one); every pixel is drawn, the transparent colour too.
void ReduceFrame(TSetOfBitmapsItem& item, const TMaxLogPalette* palette);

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
  // progress: where Finish and MakeSharedPalette report, as CreatePaletteForBitmaps does.
  explicit TPaletteReduction(const TPaletteChoice& choice, TPaletteProgress progress = {});
  ~TPaletteReduction();
  TPaletteReduction(const TPaletteReduction&) = delete;
  TPaletteReduction& operator=(const TPaletteReduction&) = delete;

  // True for the kinds whose palette is made from the colours of every frame.
  bool SharedByAllFrames() const { return choice_.SharedByAllFrames(); }
  // Takes the next frame (24-bit). counted, when given, is the picture whose
  // colours count for the frame (a held frame may keep only a part of it).
  void Add(std::unique_ptr<TSetOfBitmapsItem> item, const TBitmap* counted = nullptr);
  // Makes the shared palette (progress as CreatePaletteForBitmaps reports
  // it), reduces the held frames and appends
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

  TPaletteChoice choice_;
  TPaletteProgress progress_;
  std::optional<TMaxLogPalette> shared_;
  TColorCounts counts_;
  std::vector<TColorEntry> keep_;
  std::vector<TEntry> entries_;
  std::unique_ptr<TByteStore> store_;
  std::vector<std::uint8_t> packing_;  // a held frame while it is packed
};
