/*
 * Checks how a sprite frame draws onto a target bitmap: opacity limits, clipping against the scene
 * size, key-colour transparency at any zoom, palette targets, one-time failure boxes, shadows, and
 * whether a reused frame's cached results match those of a fresh frame. The FrameDrawing fixture
 * builds a 100 x 60 scene with one sprite and a white 100 x 60 target. Each test adds frames to
 * that sprite, calls Draw or DrawShadow, and reads target pixels back. FrameSharing adds
 * parameters to check that a display image sharing its picture's pixels draws like an owned copy
 * and separates once edited. Later tests cover undo-recording setters, shape rebuilding, Assign,
 * 3D rendering without a view, and kept GIF sources.
 */
#include "scene/Frame.h"

#include "imaging/GifUnit.h"
#include "imaging/JpgImg.h"
#include "platform/Streams.h"
#include "scene/Moving.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

class FrameDrawing : public testing::Test {
 protected:
  // The target matches the scene size, so a position inside the target can still lie outside the
  // scene. ResetShownDrawingFailures makes each test start with no drawing failure already shown.
  FrameDrawing() : sprite(&scene) {
    scene.Width = 100;
    scene.Height = 60;
    MakeSolid(target, 100, 60, clWhite);
    ResetShownDrawingFailures();
  }

  // A frame of w x h: red, with a blue square at its top left.
  TFrame& AddFrame(int w, int h, bool transparent = false, TColor key = clBlue) {
    TBitmap picture;
    MakeSolid(picture, w, h, clRed);
    picture.Canvas().Brush().Color = clBlue;
    picture.Canvas().FillRect(Rect(0, 0, 5, 5));
    TFrame& frame = *sprite.AddFrame();
    // The last two arguments give no pick point. The tests below expect a transparent frame to
    // take (0, 0) as its pick point when the key is blue, because the blue square starts there.
    // They expect (-1, -1) when the key colour is absent.
    frame.SetPicture(picture, transparent, key, -1, -1);
    return frame;
  }

  // The scene has no size until the constructor sets 100 x 60. Draw calls pass that size again as
  // the clipping limit.
  TAnimatedScene scene;
  TSprite sprite;
  TBitmap target;
};

// Opacity is clamped: 150 draws like 100 and -5 draws nothing. At 50, the green and blue channels
// go halfway from white's 255 toward red's 0 and land on 127.
TEST_F(FrameDrawing, OpacityAboveHundredDrawsFullyAndBelowZeroOrWhileSkippingNotAtAll) {
  TFrame& frame = AddFrame(10, 10);
  // As the calls here use it, Draw takes the target, x, horizontal zoom, vertical zoom, y, scene
  // width, scene height and opacity, in that order.
  frame.Draw(target, 0, 1, 1, 0, 100, 60, 150);
  EXPECT_EQ(target.Pixel(7, 7), clRed);
  frame.Draw(target, 20, 1, 1, 0, 100, 60, -5);
  EXPECT_EQ(target.Pixel(27, 7), clWhite);
  frame.Draw(target, 40, 1, 1, 0, 100, 60, 50);
  EXPECT_EQ(target.Pixel(47, 7), RGB(255, 127, 127));
  // With SkipPainting set, even a full-opacity draw leaves the target white.
  scene.SkipPainting = 1;
  frame.Draw(target, 60, 1, 1, 0, 100, 60, 100);
  EXPECT_EQ(target.Pixel(67, 7), clWhite);
}

// The frame is 30 wide, with its blue square in columns 0 to 4 and rows 0 to 4. Pixel row 7 is
// therefore red wherever the frame shows.
TEST_F(FrameDrawing, ClippingAtTheLeftCountsTheZoomedSizeAndNothingShowsPastTheRightOrBottom) {
  TFrame& frame = AddFrame(30, 10);
  // At x = -40 the frame covers -40 to -11, entirely left of the target, so column 0 stays white.
  frame.Draw(target, -40, 1, 1, 0, 100, 60, 100);
  EXPECT_EQ(target.Pixel(0, 7), clWhite);
  // At x = -20 the frame's columns 20 to 29 land on target columns 0 to 9, so column 9 is red and
  // column 10 is white.
  frame.Draw(target, -20, 1, 1, 0, 100, 60, 100);
  EXPECT_EQ(target.Pixel(9, 7), clRed);
  EXPECT_EQ(target.Pixel(10, 7), clWhite);
  // Zoomed to 60 wide, the same frame at -40 still shows its last 20 columns.
  MakeSolid(target, 100, 60, clWhite);
  frame.Draw(target, -40, 2, 1, 20, 100, 60, 100);
  EXPECT_EQ(target.Pixel(19, 27), clRed);
  EXPECT_EQ(target.Pixel(20, 27), clWhite);
  TBitmap wide;
  MakeSolid(wide, 200, 100, clWhite);
  // x = 100 equals the scene width and y = 60 equals the scene height. Neither draw shows
  // anything, even though the 200 x 100 bitmap has room.
  frame.Draw(wide, 100, 1, 1, 0, 100, 60, 100);
  frame.Draw(wide, 0, 1, 1, 60, 100, 60, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(wide.Pixel(x, y), clWhite) << x << "," << y;
  frame.Draw(wide, 100, 1, 1, 0, 0, 0, 100);  // no scene size: no limit
  EXPECT_EQ(wide.Pixel(107, 7), clRed);
}

// The 10 x 10 frame keys out its blue 5 x 5 corner, which scales with the zoom.
TEST_F(FrameDrawing, ATransparentFrameLeavesItsKeyColourOutAtAnyZoomAndOpacity) {
  TFrame& frame = AddFrame(10, 10, true, clBlue);
  EXPECT_EQ(frame.PickPoint, Point(0, 0));
  frame.Draw(target, 0, 1, 1, 0, 100, 60, 100);
  EXPECT_EQ(target.Pixel(2, 2), clWhite);
  EXPECT_EQ(target.Pixel(7, 7), clRed);
  // At zoom 2 from x = 20, the keyed square covers 20 to 29 by 0 to 9. (24, 4) stays white, and
  // (35, 15) is in the red part.
  frame.Draw(target, 20, 2, 2, 0, 100, 60, 100);
  EXPECT_EQ(target.Pixel(24, 4), clWhite);
  EXPECT_EQ(target.Pixel(35, 15), clRed);
  // At 50 per cent, only the red part blends: (87, 17) becomes the half-tone, and the keyed corner
  // at (72, 2) stays untouched.
  frame.Draw(target, 70, 2, 2, 0, 100, 60, 50);
  EXPECT_EQ(target.Pixel(72, 2), clWhite);
  EXPECT_EQ(target.Pixel(87, 17), RGB(255, 127, 127));
  // Resampled stretching at zoom 3 from y = 20 keys out 0..14 by 20..34. The key must still drop
  // out after resampling.
  scene.ResampledStretching = 1;
  frame.Draw(target, 0, 3, 3, 20, 100, 60, 100);
  EXPECT_EQ(target.Pixel(3, 23), clWhite);
  EXPECT_EQ(target.Pixel(25, 45), clRed);
}

// The key is green but no pixel is green, so nothing is keyed out, and the blue square draws as
// blue.
TEST_F(FrameDrawing, ATransparentFrameWithoutAPickPointUsesItsStoredColour) {
  TFrame& frame = AddFrame(10, 10, true, clGreen);  // no pixel is green
  EXPECT_EQ(frame.PickPoint, Point(-1, -1));
  frame.Draw(target, 0, 1, 1, 0, 100, 60, 100);
  EXPECT_EQ(target.Pixel(2, 2), clBlue);
  // Changing the stored key to blue makes the next draw leave the square out.
  frame.SetTransparentColor(clBlue);
  frame.Draw(target, 20, 1, 1, 0, 100, 60, 100);
  EXPECT_EQ(target.Pixel(22, 2), clWhite);
  EXPECT_EQ(target.Pixel(27, 7), clRed);
}

// The point (50, 50) lies outside the 10 x 10 image, so the picked colour is searched for instead.
// Green sits at (6, 3), (6, 1) and (8, 0). A column-by-column scan reaches column 6 first and
// finds row 1 before row 3, giving (6, 1). A row-by-row scan would have found (8, 0).
TEST_F(FrameDrawing, PickingAPointOutsideTheImageSearchesByColourColumnByColumn) {
  TFrame& frame = AddFrame(10, 10);
  frame.DisplayImage.SetPixel(6, 3, clGreen);
  frame.DisplayImage.SetPixel(6, 1, clGreen);
  frame.DisplayImage.SetPixel(8, 0, clGreen);
  frame.PickTransparentColor(clGreen, 50, 50);
  EXPECT_EQ(frame.PickPoint, Point(6, 1));
  EXPECT_EQ(frame.TransparentColor(), clGreen);
  // A point inside the image wins over the colour argument. The key becomes the blue found at (2,
  // 3), not red.
  frame.PickTransparentColor(clRed, 2, 3);
  EXPECT_EQ(frame.PickPoint, Point(2, 3));
  EXPECT_EQ(frame.TransparentColor(), clBlue) << "the colour of the pixel picked";
}

TEST_F(FrameDrawing, OnAPaletteTargetTheKeyIsComparedAsTheTargetShowsIt) {
  TBitmap picture;
  MakeSolid(picture, 10, 10, clRed);
  picture.Canvas().Brush().Color = RGB(250, 0, 250);  // shows as magenta on the palette
  picture.Canvas().FillRect(Rect(0, 0, 5, 10));
  picture.SetPixel(9, 9, RGB(255, 0, 255));
  TFrame& frame = *sprite.AddFrame();
  // The key is the pure magenta at (9, 9), so the pick point lies on a key-coloured pixel.
  frame.SetPicture(picture, true, RGB(255, 0, 255), 9, 9);
  TBitmap palette;
  palette.SetPixelFormat(pf8bit);
  palette.Canvas().Brush().Color = clWhite;
  palette.SetSize(20, 20);
  palette.Canvas().FillRect(Rect(0, 0, 20, 20));
  // On the 8-bit target, the left half's near-magenta compares equal to the key and is left out.
  // ResolvedColor holds the key as the frame resolved it.
  frame.Draw(palette, 0, 1, 1, 0, 20, 20, 100);
  EXPECT_EQ(palette.Pixel(2, 2), clWhite);
  EXPECT_EQ(palette.Pixel(7, 2), clRed);
  EXPECT_EQ(frame.ResolvedColor, RGB(255, 0, 255));
}

TEST_F(FrameDrawing, ADrawingFailureIsShownOnceInAnErrorBox) {
  ScriptedUiServices ui;
  const int shownBefore = ShownDrawingFailureCount();
  TFrame& frame = AddFrame(30, 30, true);
  // A zoom of 100000 on a 30-pixel frame gives a stretch too large to draw. The second identical
  // failure adds no second box.
  frame.Draw(target, 0, 100000, 100000, 0, 100, 60, 100);
  frame.Draw(target, 0, 100000, 100000, 0, 100, 60, 100);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ShownDrawingFailureCount(), shownBefore + 1);
  EXPECT_EQ(ui.messages[0].text, "Cannot draw stretched transparent image.");
  EXPECT_EQ(ui.messages[0].caption, "Error");
  EXPECT_EQ(ui.messages[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
  // The opaque frame fails on another path with a different message. That failure gets its own box
  // and raises the count again.
  TFrame& opaque = AddFrame(30, 30);
  opaque.Draw(target, 0, 100000, 100000, 0, 100, 60, 50);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, "Cannot draw streatched non transparent image.");
  EXPECT_EQ(ShownDrawingFailureCount(), shownBefore + 2);
}

TEST_F(FrameDrawing, AHardShadowFollowsTheOpaquePixelsAndABlurredOneGrowsByItsRadiusAndFades) {
  // The frame keys out its blue corner. Drawing it over an all-blue image leaves that image red
  // except for the corner, and the shadow is built from that image.
  TFrame& frame = AddFrame(10, 10, true, clBlue);
  TMoving motion(&scene);
  motion.ShadowBlur = 0;
  motion.ShadowColor = clBlack;
  motion.ShadowOpacity = 100;
  TBitmap image;
  MakeSolid(image, 10, 10, clBlue);
  frame.Draw(image, 0, 1, 1, 0, 100, 60, 100);
  // A blur of 0 gives a hard shadow at x = 30, y = 0. It is black where the image is not the key
  // colour and absent under the blue corner.
  frame.DrawShadow(target, image, motion, 30, 0, 100, 60);
  EXPECT_EQ(target.Pixel(32, 2), clWhite);  // under the transparent corner
  EXPECT_EQ(target.Pixel(37, 7), clBlack);
  // (40, 10) lies just past the 10 x 10 image, so no shadow reaches it.
  EXPECT_EQ(target.Pixel(40, 10), clWhite);

  motion.ShadowBlur = 3;
  MakeSolid(image, 10, 10, clRed);
  // A blur radius of 3 grows the 10-pixel image by 3 on each side, giving the 16 x 16 mask noted
  // below.
  frame.DrawShadow(target, image, motion, 30, 30, 100, 60);
  // The mask spans 16 x 16 from (30, 30): darkest in the middle, lighter at the rim.
  const TColor middle = target.Pixel(38, 38);
  const TColor rim = target.Pixel(30, 38);
  EXPECT_LT(GetRValue(middle), GetRValue(rim));
  EXPECT_LT(GetRValue(rim), 255);
  // Column 46 is 30 + 16, the first column past the blurred mask.
  EXPECT_EQ(target.Pixel(46, 38), clWhite);
  // At -12 the last four columns of the mask show.
  frame.DrawShadow(target, image, motion, -12, 30, 100, 60);
  EXPECT_LT(GetRValue(target.Pixel(0, 38)), 255);
}

TEST_F(FrameDrawing, AShadowDrawnAgainFollowsEveryChangeOfPictureBlurAndKey) {
  // One frame draws every case, and each result is compared with a frame that has never drawn. A
  // cached shadow that missed a change would show up as a pixel mismatch.
  TFrame& reused = AddFrame(10, 10, true, clBlue);
  TMoving motion(&scene);
  motion.ShadowColor = clBlack;
  motion.ShadowOpacity = 80;
  struct Case {
    int blur;
    TRect keyed;  // the part of the picture in the key colour
  };
  // The cases repeat values on purpose. A key area moves, the same settings come twice, the blur
  // drops to 2 and then 0, and the last case returns to the first.
  const Case cases[] = {{3, Rect(0, 0, 5, 5)}, {3, Rect(2, 3, 9, 6)}, {3, Rect(2, 3, 9, 6)},
                        {2, Rect(2, 3, 9, 6)}, {0, Rect(2, 3, 9, 6)}, {3, Rect(0, 0, 5, 5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blur);
    TBitmap image;
    MakeSolid(image, 10, 10, clRed);
    image.Canvas().Brush().Color = clBlue;
    image.Canvas().FillRect(c.keyed);
    TBitmap alone;
    MakeSolid(alone, 100, 60, clWhite);
    MakeSolid(target, 100, 60, clWhite);
    motion.ShadowBlur = c.blur;
    // The frame that drew the cases before draws what a new frame draws.
    TBitmap copy;
    // The fresh frame gets its own copy, so both shadow calls start from the same image pixels.
    copy.Assign(&image);
    reused.DrawShadow(target, image, motion, 20, 20, 100, 60);
    AddFrame(10, 10, true, clBlue).DrawShadow(alone, copy, motion, 20, 20, 100, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) ASSERT_EQ(target.Pixel(x, y), alone.Pixel(x, y)) << x << "," << y;
  }
}

TEST_F(FrameDrawing, AZoomedFrameDrawnAgainFollowsEveryChangeOfPictureSizeKeyAndScaling) {
  // Each case sets a new picture on the same frame and draws it zoomed. A fresh frame with the
  // same picture must give identical pixels, so no cached stretch may outlive a change of picture,
  // zoom, key, resampling or opacity.
  TFrame& reused = AddFrame(10, 10, true, clBlue);
  struct Case {
    double zoom;
    TRect spot;  // a green spot that tells the pictures apart
    TColor key;
    std::uint8_t resampled;
    int opacity;
  };
  // The spot keeps its size while it moves, so only the pixel content changes between the second
  // and third cases. The other cases change zoom, resampling, key with opacity, and finally return
  // to the start.
  const Case cases[] = {{1.5, Rect(6, 6, 9, 9), clBlue, 0, 100}, {1.5, Rect(6, 6, 9, 9), clBlue, 0, 100},
                        {1.5, Rect(1, 6, 4, 9), clBlue, 0, 100}, {2.0, Rect(1, 6, 4, 9), clBlue, 0, 100},
                        {2.0, Rect(1, 6, 4, 9), clBlue, 1, 100}, {2.0, Rect(1, 6, 4, 9), clRed, 1, 60},
                        {1.5, Rect(6, 6, 9, 9), clBlue, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    TBitmap picture;
    MakeSolid(picture, 10, 10, clRed);
    picture.Canvas().Brush().Color = clBlue;
    picture.Canvas().FillRect(Rect(0, 0, 5, 5));
    picture.Canvas().Brush().Color = clLime;
    picture.Canvas().FillRect(c.spot);
    reused.SetPicture(picture, true, c.key, -1, -1);
    scene.ResampledStretching = c.resampled;
    MakeSolid(target, 100, 60, clWhite);
    reused.Draw(target, 20, c.zoom, c.zoom, 10, 100, 60, c.opacity);
    // A new frame with the same picture draws the same pixels.
    TBitmap alone;
    MakeSolid(alone, 100, 60, clWhite);
    // The fresh frame is added to the same sprite on each pass, so it is always new.
    TFrame& fresh = *sprite.AddFrame();
    fresh.SetPicture(picture, true, c.key, -1, -1);
    fresh.Draw(alone, 20, c.zoom, c.zoom, 10, 100, 60, c.opacity);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) ASSERT_EQ(target.Pixel(x, y), alone.Pixel(x, y)) << x << "," << y;
  }
}

// ---- One copy of the pixels -----------------------------------------------------------------------

std::vector<TColor> PixelsOf(const TBitmap& image) {
  std::vector<TColor> pixels;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) pixels.push_back(image.Pixel(x, y));
  return pixels;
}

// Picture and target formats, keyed, zoom, opacity, resampled stretching.
using FrameKind = std::tuple<TPixelFormat, TPixelFormat, bool, double, int, std::uint8_t>;
// The fixture's scene, sprite and target come from FrameDrawing, and the parameters come from
// FrameKind.
class FrameSharing : public FrameDrawing, public testing::WithParamInterface<FrameKind> {};

TEST_P(FrameSharing, TheDisplayImageSharesThePictureDrawsAsAnOwnCopyDidAndEditsStayApart) {
  const auto [picture, target, keyed, zoom, opacity, resampled] = GetParam();
  scene.ResampledStretching = resampled;
  TBitmap source;
  MakeSolid(source, 12, 9, clRed);
  // The graded row gives the picture twelve distinct colours, so palette formats need a real
  // palette.
  for (int x = 0; x < 12; ++x) source.SetPixel(x, 4, RGB(20 * x, 200, 90));
  source.Canvas().Brush().Color = clBlue;
  source.Canvas().FillRect(Rect(0, 0, 4, 3));
  std::vector<TPaletteEntry> entries;  // the picture's own colours, in an order of its own
  for (const TColor color : PixelsOf(source))
    if (std::find(entries.begin(), entries.end(), PaletteEntryOf(color)) == entries.end())
      entries.insert(entries.begin(), PaletteEntryOf(color));
  // A 24-bit picture takes no palette.
  if (picture != pf24bit) source.SetPalette(TPalette(entries));
  source.SetPixelFormat(picture);
  const std::vector<TColor> sourcePixels = PixelsOf(source);
  TFrame& frame = *sprite.AddFrame();
  TFrame& other = *sprite.AddFrame();
  TFrame& owning = *sprite.AddFrame();
  // All three frames take the same picture with blue as the key.
  for (TFrame* f : {&frame, &other, &owning}) f->SetPicture(source, keyed, clBlue, -1, -1);
  owning.DisplayImage.SetPixelFormat(pf24bit);  // a display image of its own, as before sharing
  owning.DisplayImage.ScanLine(0);
  // Two bitmaps count as shared when their first rows sit at the same address.
  const auto shared = [](const TBitmap& a, const TBitmap& b) { return a.ScanLine(0) == b.ScanLine(0); };
  // Before drawing, the owning frame must really hold separate pixels, or the comparison below
  // would prove nothing.
  ASSERT_FALSE(shared(owning.DisplayImage, owning.Picture));
  TBitmap drawn, expected;
  for (TBitmap* t : {&drawn, &expected}) {
    MakeSolid(*t, 40, 30, clWhite);
    t->SetPixelFormat(target);
  }
  frame.Draw(drawn, 3, zoom, zoom, 2, 40, 30, opacity);
  owning.Draw(expected, 3, zoom, zoom, 2, 40, 30, opacity);
  // Drawing through the shared display image must produce exactly what the separate copy produced,
  // for every format, zoom and opacity combination.
  EXPECT_EQ(PixelsOf(drawn), PixelsOf(expected));
  EXPECT_TRUE(shared(frame.DisplayImage, frame.Picture));
  // An effect, a new key colour and a source drawing into the display image each make an own copy.
  frame.Picture.Canvas().Brush().Color = clBlue;
  frame.Picture.Canvas().FillRect(Rect(5, 5, 8, 8));
  frame.UpdateDisplayImage();
  frame.SetTransparentColor(clRed);
  other.DisplayImage.SetPixelFormat(pf24bit);
  other.DisplayImage.Canvas().Brush().Color = clYellow;
  other.DisplayImage.Canvas().FillRect(Rect(0, 0, 12, 9));
  // Each edited frame shows its own edit at (6, 6).
  EXPECT_EQ(std::pair(frame.DisplayImage.Pixel(6, 6), other.DisplayImage.Pixel(6, 6)), std::pair(clBlue, clYellow));
  // The other frame's picture, the owning frame's picture and the source keep their original
  // pixels, so no edit leaked through shared memory.
  for (const TBitmap* kept : std::initializer_list<const TBitmap*>{&other.Picture, &owning.Picture, &source})
    EXPECT_EQ(PixelsOf(*kept), sourcePixels);
}

// 3 x 2 x 2 x 3 x 2 x 2 gives 144 combinations.
INSTANTIATE_TEST_SUITE_P(Kinds, FrameSharing,
                         testing::Combine(testing::Values(pf24bit, pf8bit, pf4bit), testing::Values(pf24bit, pf8bit),
                                          testing::Bool(), testing::Values(1.0, 1.5, 2.0), testing::Values(40, 100),
                                          testing::Values<std::uint8_t>(0, 1)));

// ---- Settings, pictures and copies ----------------------------------------------------------------

TEST_F(FrameDrawing, SettersRecordUndoOnlyWhenTheValueChanges) {
  TFrame& frame = AddFrame(10, 10);
  RecordingUndo undo;
  // A fresh frame already has duration 1 and is not transparent, and the third pair repeats the
  // current key. The first call of each pair records nothing, so only three captions appear.
  frame.SetDuration(1);
  frame.SetDuration(3);
  frame.SetTransparent(false);
  frame.SetTransparent(true);
  frame.SetTransparentColor(frame.TransparentColor());
  frame.SetTransparentColor(clGreen);
  EXPECT_EQ(undo.Captions(),
            (std::vector<std::string>{"Change Duration", "Change Transparency", "Change Transparent Color"}));
}

TEST_F(FrameDrawing, RebuildingAShapePicksItsTransparentColourByColour) {
  TFrame& frame = *sprite.AddFrame();
  // An ellipse of 30 x 20 is filled blue on a lime background, and lime is stored as the key.
  frame.Kind = fkEllipse;
  frame.ImageWidth = 30;
  frame.ImageHeight = 20;
  frame.Shape.BackgroundColor = static_cast<std::int32_t>(clLime);
  frame.Shape.FillColor1 = frame.Shape.FillColor2 = static_cast<std::int32_t>(clBlue);
  frame.StoreTransparency(true, clLime);
  // Rebuilding draws the shape. The key is then found by colour at the lime corner (0, 0), so the
  // corner drops out while the centre shows blue.
  frame.RebuildImage();
  EXPECT_EQ(frame.PickPoint, Point(0, 0));
  frame.Draw(target, 0, 1, 1, 0, 100, 60, 100);
  EXPECT_EQ(target.Pixel(0, 0), clWhite);
  EXPECT_EQ(target.Pixel(15, 10), clBlue);
}

TEST_F(FrameDrawing, AssignCopiesEverythingButTheIdAndANewPictureDropsAKeptJpeg) {
  TBitmap picture;
  MakeSolid(picture, 16, 16, clRed);
  TMemoryStream bytes;
  TJPEGImage jpeg;
  // The red 16 x 16 picture is encoded as JPEG bytes, and the frame keeps those bytes as its
  // source.
  EncodeJpeg(picture, bytes, jpeg);
  TFrame& source = *sprite.AddFrame();
  source.LoadJpegSource(jpeg, true, clBlue);
  source.StoreDuration(5);
  source.Kind = fkText;
  source.Text = "Hello";
  source.TextParams.Mode = tdmShadow;
  source.Shape.CornerSize = 4;
  source.StartState.Text = "3D";
  source.LineEnd = Point(3, 4);
  TFrame copy(&sprite);
  copy.Assign(source);
  // Everything else matches, but the copy keeps an Id of its own.
  EXPECT_NE(copy.Id, source.Id);
  EXPECT_EQ(std::tie(copy.Kind, copy.Text, copy.TextParams, copy.Shape, copy.StartState, copy.LineEnd),
            std::tie(source.Kind, source.Text, source.TextParams, source.Shape, source.StartState, source.LineEnd));
  EXPECT_EQ(copy.Duration(), 5);
  EXPECT_TRUE(copy.Transparent());
  // The image width comes from the decoded JPEG, which is 16 pixels.
  EXPECT_EQ(copy.ImageWidth, 16);
  EXPECT_EQ(std::tie(copy.SourceKept, copy.SourceKind), std::make_tuple(1, std::int32_t{fskJpeg}));
  // The copy keeps the same number of JPEG bytes as the encoder wrote.
  EXPECT_EQ(copy.KeptStream.Size(), bytes.Size());
  MakeSolid(picture, 4, 4, clBlue);
  // Setting a plain picture drops the kept JPEG source and empties its stream.
  source.SetPicture(picture, false, 0, -1, -1);
  EXPECT_EQ(source.SourceKept, 0);
  EXPECT_EQ(source.KeptStream.Size(), 0);
}

TEST_F(FrameDrawing, ThreeDAnimationRendersNothingWithoutAView) {
  TFrame& frame = AddFrame(10, 10);
  frame.Objects3D.reset();  // as when its 3D objects could not be made
  frame.Animation3D = 1;
  frame.SubFrameCount = 5;
  frame.Countdown = 10;
  // With no 3D objects there is nothing to render. Neither the sub-frame counter nor the countdown
  // moves.
  frame.RenderNext3D();
  EXPECT_EQ(frame.SubFrameCounter, 0);
  EXPECT_EQ(frame.Countdown, 10);
}

// ---- Kept GIF sources ---------------------------------------------------------------------------------

// Images shown in a row of steps of 50 ms, against each image's delay.
TEST_F(FrameDrawing, AKeptGifShowsItsImagesAtTheirDelaysAndAnImageWithoutADelayEveryStep) {
  // A delay of 0 changes the image on all 8 steps. A delay of 20 is 200 ms in the hundredths of a
  // second that GIF delays count, which is four 50 ms steps. Twelve steps therefore change the
  // image 3 times.
  for (auto [delay, steps, shown] : {std::tuple{0, 8, 8}, {20, 12, 3}}) {
    TFrame& frame = *sprite.AddFrame();
    frame.LoadGifSource(MakeGif({clRed, clLime, clBlue}, {delay, delay, delay}), false, 0);
    ASSERT_TRUE(frame.PlaysKeptSource());
    EXPECT_EQ(frame.DisplayImage.Pixel(3, 3), clRed);
    int changes = 0;
    for (int i = 0; i < steps; ++i) {
      // -1 asks the frame to advance by time rather than to a given image.
      frame.AdvanceSource(-1);
      changes += frame.ImageChanged;
    }
    EXPECT_EQ(changes, shown) << "delay " << delay;
  }
  // A given image index is shown at once.
  sprite.Frame(1).AdvanceSource(2);
  EXPECT_EQ(sprite.Frame(1).ImageChanged, 1);
  EXPECT_EQ(sprite.Frame(1).DisplayImage.Pixel(3, 3), clLime);
}

TEST_F(FrameDrawing, AGifThatWrapsMovesItsSpriteToTheNextFrame) {
  TFrame& first = *sprite.AddFrame();
  // The GIF has two images. The sprite gets a second frame so there is a frame to move on to.
  first.LoadGifSource(MakeGif({clRed, clLime}), false, 0);
  sprite.AddFrame();
  // Before the GIF has wrapped, the sprite stays on its first frame.
  EXPECT_FALSE(sprite.AdvanceFrame());
  first.AdvanceSource(-1);  // image 2
  first.AdvanceSource(-1);  // image 1 again: wrapped
  // The wrap makes the next AdvanceFrame move the sprite to frame 1. The GIF's counter is back at
  // its first image.
  EXPECT_TRUE(sprite.AdvanceFrame());
  EXPECT_EQ(sprite.GetCurrentFrameIndex(), 1);
  EXPECT_EQ(first.GifSource()->FrameCounter(), 1);
}

}  // namespace
