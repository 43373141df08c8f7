// Where document windows go: a new window at the least covered free place,
// cascading that keeps each window at its canvas size where the workspace has
// the room, and tiling that gives every window a place of its own.
#include "app/core/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace {

TEST(DocumentWindowPlacement, ANewWindowGoesWhereItCoversTheOthersLeastAndStaysInside) {
  const TSize room{800, 500};
  // Beside the first window when it fits there, else below it.
  EXPECT_EQ(PlaceNewWindow({300, 200}, room, {Bounds(0, 0, 400, 150)}), Point(400, 0));
  EXPECT_EQ(PlaceNewWindow({500, 200}, room, {Bounds(0, 0, 400, 150)}), Point(0, 150));
  // Nowhere free: the place that covers least, never outside the workspace.
  EXPECT_EQ(PlaceNewWindow({600, 400}, room, {Bounds(0, 0, 800, 300)}), Point(0, 100));
  EXPECT_EQ(PlaceNewWindow({800, 500}, room, {Bounds(10, 10, 100, 100)}), Point(0, 0));
  EXPECT_EQ(FitToWorkspace({900, 300}, room), (TSize{800, 300}));
}

TEST(DocumentWindowPlacement, CascadeKeepsEachSizeWhereTheWorkspaceAllowsAndStartsAgainPastItsMiddle) {
  const std::vector<TRect> boxes = CascadeWindows({{540, 150}, {270, 190}, {900, 700}, {300, 100}}, {800, 500}, 25);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], Bounds(0, 0, 540, 150));
  EXPECT_EQ(boxes[1], Bounds(25, 25, 270, 190));
  EXPECT_EQ(boxes[2], Bounds(50, 50, 750, 450)) << "the workspace less the offset";
  EXPECT_EQ(boxes[3], Bounds(75, 75, 300, 100));
  const std::vector<TRect> deep = CascadeWindows({{100, 100}, {100, 100}, {100, 100}}, {800, 500}, 200);
  EXPECT_EQ(deep, (std::vector<TRect>{Bounds(0, 0, 100, 100), Bounds(200, 200, 100, 100), Bounds(0, 0, 100, 100)}));
}

// Every pair of boxes is apart (touching edges do not overlap) and each lies
// inside the workspace.
void ExpectSideBySideInside(const std::vector<TRect>& boxes, TSize room) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(boxes[i].Left >= 0 && boxes[i].Top >= 0 && boxes[i].Right <= room.cx && boxes[i].Bottom <= room.cy)
        << "box " << i << " leaves the workspace";
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      TRect overlap;
      EXPECT_FALSE(IntersectRect(overlap, boxes[i], boxes[j])) << "boxes " << i << " and " << j << " overlap";
    }
  }
}

TEST(DocumentWindowPlacement, TilingSharesTheWorkspaceOutExactly) {
  const TSize room{600, 400};
  const TSize minimum{160, 60};
  EXPECT_EQ(TileWindows(2, room, true, minimum),
            (std::vector<TRect>{Bounds(0, 0, 600, 200), Bounds(0, 200, 600, 200)}));
  EXPECT_EQ(TileWindows(2, room, false, minimum),
            (std::vector<TRect>{Bounds(0, 0, 300, 400), Bounds(300, 0, 300, 400)}));
  EXPECT_EQ(TileWindows(1, room, false, minimum), std::vector<TRect>{Bounds(0, 0, 600, 400)});
  // Shares that do not divide evenly still meet edge to edge and fill the room.
  EXPECT_EQ(TileWindows(3, {100, 400}, false, {10, 10}),
            (std::vector<TRect>{Bounds(0, 0, 33, 400), Bounds(33, 0, 33, 400), Bounds(66, 0, 34, 400)}));
  EXPECT_TRUE(TileWindows(0, room, true, minimum).empty());
}

// Workspaces of a main window at 800 x 600, 900 x 700 and 1280 x 1024 and
// some odd ones; as many windows as fit at their minimum size and more.
class TilingSweep : public testing::TestWithParam<std::tuple<TSize, int, bool>> {};

TEST_P(TilingSweep, NoWindowLiesOnAnotherAndNoneIsBelowItsMinimumWhereTheRoomAllows) {
  const auto [room, count, horizontal] = GetParam();
  const TSize minimum{160, 60};
  const std::vector<TRect> boxes = TileWindows(count, room, horizontal, minimum);
  ASSERT_EQ(boxes.size(), static_cast<std::size_t>(count));
  ExpectSideBySideInside(boxes, room);
  const bool roomForAll = std::int64_t{room.cx / minimum.cx} * (room.cy / minimum.cy) >= count;
  if (!roomForAll) return;
  for (const TRect& box : boxes) {
    EXPECT_GE(box.Width(), minimum.cx);
    EXPECT_GE(box.Height(), minimum.cy);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Workspaces, TilingSweep,
    testing::Combine(testing::Values(TSize{537, 419}, TSize{637, 519}, TSize{1017, 843}, TSize{1, 1}, TSize{0, 0}),
                     testing::Values(1, 2, 3, 5, 7, 12, 40), testing::Bool()));

TEST(DocumentWindowPlacement, TilingWrapsIntoMoreRowsOrColumnsWhenSharesGetTooSmall) {
  // Five columns of 160 would need 800; four fit in 700, so two rows of three and two.
  const std::vector<TRect> columns = TileWindows(5, {700, 400}, false, {160, 60});
  EXPECT_EQ(columns, (std::vector<TRect>{Bounds(0, 0, 233, 200), Bounds(233, 0, 233, 200), Bounds(466, 0, 234, 200),
                                         Bounds(0, 200, 350, 200), Bounds(350, 200, 350, 200)}));
  // Rows: at most six rows of 60 in 400; eight windows make two columns of four.
  const std::vector<TRect> rows = TileWindows(8, {700, 400}, true, {160, 60});
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], Bounds(0, 0, 350, 100));
  EXPECT_EQ(rows[7], Bounds(350, 300, 350, 100));
}

}  // namespace
