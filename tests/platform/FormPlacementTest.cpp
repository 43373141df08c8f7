/*
 * Tests PlaceFormFrame, which chooses a form's frame in a work area, and KeptInside, which moves a
 * frame's corner so the frame stays inside an area. The frame is centred on a non-empty owner
 * frame, or else on the area, unless a remembered place is given; the result is then moved back
 * inside the area. A sizeable frame that is too large is cut to the area but kept no smaller than
 * minimumFrameSize, while a fixed one keeps its size at the area's top left.
 */
#include "platform/FormPlacement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct PlacementCase {
  std::string name;
  TFormPlacementRequest request;
  TRect expected;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }

const TRect kSmallScreen = Rect(0, 0, 800, 600);
// A screen with a panel of 30 pixels at its top, right of a larger screen.
const TRect kSecondScreenArea = Rect(1920, 30, 2720, 600);

// Fills a request in the order the table gives its fields; the remembered place, sizeable and
// minimum size default to none, fixed and zero.
TFormPlacementRequest Request(TRect area, std::optional<TRect> owner, TSize frame,
                              std::optional<TPoint> remembered = std::nullopt, bool sizeable = false,
                              TSize minimum = {}) {
  TFormPlacementRequest r;
  r.workArea = area;
  r.ownerFrame = owner;
  r.frameSize = frame;
  r.rememberedPlace = remembered;
  r.sizeable = sizeable;
  r.minimumFrameSize = minimum;
  return r;
}

// Corners at the ends of the 32-bit range check that clamping does not overflow.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class FormPlacementRule : public testing::TestWithParam<PlacementCase> {};

TEST_P(FormPlacementRule, PlacesTheFrameInsideTheArea) {
  const PlacementCase& c = GetParam();
  const TRect placed = PlaceFormFrame(c.request);
  EXPECT_EQ(placed, c.expected) << "placed at (" << placed.Left << ", " << placed.Top << ")-(" << placed.Right << ", "
                                << placed.Bottom << ")";
}

// Expected frames are Bounds of left, top, width and height. Centring rounds down, so 301 by 201
// on 800 by 600 goes to (249, 199). An owner at Bounds(80, 60, 640, 480) has its centre at (400,
// 300), so the 614 by 532 dialog goes to (93, 34). Centred on the owner at x -300, a 300-wide
// frame starts at -250 and moves right to 0. A remembered (2000, 1500) is clamped to (500, 400).
INSTANTIATE_TEST_SUITE_P(
    Table, FormPlacementRule,
    testing::Values(
        // The templates dialog centred on a main window centred on the screen fits.
        PlacementCase{"centred on the owner", Request(kSmallScreen, Bounds(80, 60, 640, 480), {614, 532}),
                      Bounds(93, 34, 614, 532)},
        // The same dialog on a main window lower down: centred it would pass the
        // bottom by 71 pixels, so it moves up until its bottom edge meets the screen's.
        PlacementCase{"moved up from the bottom edge", Request(kSmallScreen, Bounds(0, 200, 920, 550), {614, 532}),
                      Bounds(153, 68, 614, 532)},
        PlacementCase{"moved right from the left edge", Request(kSmallScreen, Bounds(-300, 50, 400, 400), {300, 200}),
                      Bounds(0, 150, 300, 200)},
        PlacementCase{"touching the edges fits", Request(kSmallScreen, std::nullopt, {800, 600}),
                      Bounds(0, 0, 800, 600)},
        PlacementCase{"without an owner, centred on the area", Request(kSmallScreen, std::nullopt, {301, 201}),
                      Bounds(249, 199, 301, 201)},
        PlacementCase{"an empty owner frame counts as none", Request(kSmallScreen, Rect(500, 500, 500, 700), {300, 200}),
                      Bounds(250, 200, 300, 200)},
        // A remembered place wins over centring, and is kept where it fits.
        PlacementCase{"remembered place that fits", Request(kSmallScreen, Bounds(80, 60, 640, 480), {300, 200},
                                                            TPoint{10, 20}),
                      Bounds(10, 20, 300, 200)},
        PlacementCase{"remembered place of a larger screen", Request(kSmallScreen, Bounds(80, 60, 640, 480),
                                                                     {300, 200}, TPoint{2000, 1500}),
                      Bounds(500, 400, 300, 200)},
        PlacementCase{"remembered place above and left", Request(kSmallScreen, std::nullopt, {300, 200},
                                                                 TPoint{-2000, -1500}),
                      Bounds(0, 0, 300, 200)},
        PlacementCase{"remembered place at the ends of the range", Request(kSmallScreen, std::nullopt, {300, 200},
                                                                           TPoint{kMax, kMin}),
                      Bounds(500, 0, 300, 200)},
        // The area of the owner's screen, panels left out.
        PlacementCase{"second screen below its panel", Request(kSecondScreenArea, Bounds(1900, 0, 800, 700),
                                                               {400, 300}),
                      Bounds(2100, 200, 400, 300)},
        PlacementCase{"remembered place on the first screen", Request(kSecondScreenArea, std::nullopt, {400, 300},
                                                                      TPoint{100, 10}),
                      Bounds(1920, 30, 400, 300)},
        // Too large: a sizeable form shrinks to the area, down to its smallest size.
        PlacementCase{"sizeable form shrunk", Request(kSmallScreen, Bounds(80, 60, 640, 480), {1000, 900},
                                                      std::nullopt, true, {200, 150}),
                      Bounds(0, 0, 800, 600)},
        PlacementCase{"sizeable form shrunk in one side", Request(kSmallScreen, Bounds(80, 60, 640, 480), {500, 700},
                                                                  std::nullopt, true, {200, 150}),
                      Bounds(150, 0, 500, 600)},
        PlacementCase{"sizeable form no smaller than its smallest size",
                      Request(kSmallScreen, std::nullopt, {1000, 900}, std::nullopt, true, {820, 640}),
                      Bounds(0, 0, 820, 640)},
        // A fixed form keeps its size; its title bar stays on the screen.
        PlacementCase{"fixed form larger than the area", Request(kSmallScreen, Bounds(80, 60, 640, 480), {1000, 900}),
                      Bounds(0, 0, 1000, 900)},
        PlacementCase{"fixed form larger than the area, remembered", Request(kSecondScreenArea, std::nullopt,
                                                                             {1000, 900}, TPoint{2000, 1500}),
                      Bounds(1920, 30, 1000, 900)},
        PlacementCase{"a negative size counts as none", Request(kSmallScreen, std::nullopt, {-5, -5}),
                      Bounds(400, 300, 0, 0)}),
    [](const testing::TestParamInfo<PlacementCase>& info) {
      // Replaces every character other than a letter or digit with an underscore, since gtest
      // allows only letters, digits and underscores in parameter names.
      std::string name;
      for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// A 200 by 100 frame in the area from (100, 50) to (900, 650) may start no further than (700,
// 550). Corners beyond any edge, extremes included, move back to it, and a frame larger than the
// area goes to its top left.
TEST(KeptInside, MovesBackAcrossEachEdgeOfTheArea) {
  const TRect area = Rect(100, 50, 900, 650);
  const TSize size{200, 100};
  EXPECT_EQ(KeptInside({100, 50}, size, area), (TPoint{100, 50}));
  EXPECT_EQ(KeptInside({700, 550}, size, area), (TPoint{700, 550})) << "touching the far edges fits";
  EXPECT_EQ(KeptInside({701, 551}, size, area), (TPoint{700, 550}));
  EXPECT_EQ(KeptInside({99, 49}, size, area), (TPoint{100, 50}));
  EXPECT_EQ(KeptInside({kMin, kMax}, size, area), (TPoint{100, 550}));
  EXPECT_EQ(KeptInside({300, 300}, {1000, 1000}, area), (TPoint{100, 50})) << "larger than the area";
}

}  // namespace
