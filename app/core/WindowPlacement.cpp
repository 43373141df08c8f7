/*
 * Computes where document windows go in a rectangular workspace whose origin is (0, 0).
 * PlaceNewWindow scores candidate corners by the area they overlap the other windows.
 * CascadeWindows steps each window along a diagonal. TileWindows splits the workspace into lines
 * of windows with TileLines and SplitStart. FitToWorkspace caps sizes for both cascade and
 * placement; none of the functions keeps state between calls.
 */
#include "app/core/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// The product is taken in 64 bits so that two large overlapping windows cannot overflow an int;
// disjoint boxes give 0.
std::int64_t OverlapArea(const TRect& a, const TRect& b) {
  TRect overlap;
  if (!IntersectRect(overlap, a, b)) return 0;
  return std::int64_t{overlap.Width()} * overlap.Height();
}

bool FitsIn(const TRect& box, TSize workspace) {
  return box.Left >= 0 && box.Top >= 0 && box.Right <= workspace.cx && box.Bottom <= workspace.cy;
}

}  // namespace

// Each side is capped separately, and a negative workspace side gives 0 rather than a negative
// size.
TSize FitToWorkspace(TSize size, TSize workspace) {
  return {std::max(0, std::min(size.cx, workspace.cx)), std::max(0, std::min(size.cy, workspace.cy))};
}

TPoint PlaceNewWindow(TSize size, TSize workspace, const std::vector<TRect>& others) {
  // The workspace's corners, and beside and below each other window (also
  // against the workspace's far edges).
  const int farLeft = workspace.cx - size.cx, farTop = workspace.cy - size.cy;
  // When the window is larger than the workspace, farLeft or farTop is negative, so these corners
  // fail FitsIn and the result falls back to (0, 0).
  std::vector<TPoint> candidates{{0, 0}, {farLeft, 0}, {0, farTop}, {farLeft, farTop}};
  for (const TRect& other : others) {
    for (const int top : {other.Top, 0, farTop}) candidates.push_back({other.Right, top});
    for (const int left : {other.Left, 0, farLeft}) candidates.push_back({left, other.Bottom});
  }
  std::optional<TPoint> best;
  std::int64_t bestCover = 0;
  for (const TPoint& at : candidates) {
    const TRect box = Bounds(at.X, at.Y, size.cx, size.cy);
    if (!FitsIn(box, workspace)) continue;
    std::int64_t cover = 0;
    for (const TRect& other : others) cover += OverlapArea(box, other);
    // The first fitting candidate is always taken; a later one replaces it only with less overlap,
    // or equal overlap and a smaller Y, then a smaller X.
    const bool better = !best || cover < bestCover ||
                        (cover == bestCover && (at.Y < best->Y || (at.Y == best->Y && at.X < best->X)));
    if (better) {
      best = at;
      bestCover = cover;
    }
  }
  return best.value_or(TPoint{0, 0});
}

std::vector<TRect> CascadeWindows(const std::vector<TSize>& sizes, TSize workspace, int step) {
  std::vector<TRect> boxes;
  int offset = 0;
  for (const TSize& wanted : sizes) {
    const TSize size = FitToWorkspace(wanted, workspace);
    // Past half the workspace the diagonal starts again at the corner.
    if (2 * offset > workspace.cx || 2 * offset > workspace.cy) offset = 0;
    const TSize room{workspace.cx - offset, workspace.cy - offset};
    // Room shrinks by the offset: in an 800 x 600 workspace at offset 100, a 750 x 500 window is
    // placed as 700 x 500.
    const TSize placed = FitToWorkspace(size, room);
    boxes.push_back(Bounds(offset, offset, placed.cx, placed.cy));
    // A step below 1 is treated as 1, so successive windows never share a corner.
    offset += std::max(1, step);
  }
  return boxes;
}

namespace {

// The windows of one line (a row or a column) and the line's place across.
struct TTileLine {
  // Index of the line's first window in the output order.
  int first = 0;
  int count = 0;
  // Offset and extent of the line across the workspace.
  int start = 0;
  int length = 0;
};

// An even split of `room` into `parts` lengths that add up to it exactly.
int SplitStart(int room, int parts, int index) {
  // The rounding makes the lengths add up: room 100 in 3 parts starts at 0, 33, 66 and 100, giving
  // lengths 33, 33 and 34.
  return static_cast<int>(std::int64_t{room} * index / std::max(1, parts));
}

std::vector<TTileLine> TileLines(int count, int alongRoom, int acrossRoom, int minimumAlong) {
  // Seven windows, 600 along and a minimum of 200: fitting is 3, so there are 3 lines of 3, 2 and
  // 2 windows.
  const int fitting = std::max(1, alongRoom / std::max(1, minimumAlong));
  const int lines = (count + fitting - 1) / fitting;
  // Balanced: the lines differ by one window at most, the fuller ones first.
  std::vector<TTileLine> result;
  int first = 0;
  for (int line = 0; line < lines; ++line) {
    const int inLine = count / lines + (line < count % lines ? 1 : 0);
    const int start = SplitStart(acrossRoom, lines, line);
    result.push_back({first, inLine, start, SplitStart(acrossRoom, lines, line + 1) - start});
    first += inLine;
  }
  return result;
}

}  // namespace

std::vector<TRect> TileWindows(int count, TSize workspace, bool horizontal, TSize minimum) {
  std::vector<TRect> boxes;
  if (count <= 0) return boxes;
  // When horizontal, windows in a line run down the height and lines sit side by side across the
  // width.
  const int alongRoom = std::max(0, horizontal ? workspace.cy : workspace.cx);
  const int acrossRoom = std::max(0, horizontal ? workspace.cx : workspace.cy);
  for (const TTileLine& line : TileLines(count, alongRoom, acrossRoom, horizontal ? minimum.cy : minimum.cx)) {
    for (int i = 0; i < line.count; ++i) {
      const int start = SplitStart(alongRoom, line.count, i);
      const int length = SplitStart(alongRoom, line.count, i + 1) - start;
      boxes.push_back(horizontal ? Bounds(line.start, start, line.length, length)
                                 : Bounds(start, line.start, length, line.length));
    }
  }
  return boxes;
}
