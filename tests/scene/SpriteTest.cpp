/*
 * Tests the sprite through a fixture that owns an animated scene and a sprite built on it. The
 * areas covered are visibility, frame timing, rectangles and drawing, effect clones, appearance
 * edits with their stream format, and frames made from shapes, text, lines and picture files. The
 * sprite reads the current step and the loops done from its scene, so each test sets those on the
 * scene before asking the sprite anything. Edits are observed through a RecordingUndo, which
 * captures captions, object ids and snapshot writers. Imported GIFs are compared pixel by pixel
 * with the frames giflib composes for the same file.
 */
#include "scene/Sprite.h"

#include "imaging/GifUnit.h"
#include "imaging/JpgImg.h"
#include "platform/Messages.h"
#include "platform/Streams.h"
#include "scene/Frame.h"
#include "scene/SceneGlobals.h"
#include "scene/SpriteU.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/GiflibFrames.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Fixture that gives every test a 100 by 60 scene and one empty sprite bound to it.
class SpriteFixture : public testing::Test {
 protected:
  // The sprite keeps the scene's address; scene is declared before sprite, so it is built first
  // and destroyed last.
  SpriteFixture() : sprite(&scene) {
    scene.Width = 100;
    scene.Height = 60;
  }

  // Appends one frame of a single colour; the returned reference points into the sprite's own
  // frame list. The duration counts in AdvanceFrame calls, as the duration test traces.
  TFrame& AddSolidFrame(int w, int h, TColor color, int duration = 1) {
    TBitmap picture;
    MakeSolid(picture, w, h, color);
    TFrame& frame = *sprite.AddFrame();
    frame.SetPicture(picture, false, 0, -1, -1);
    frame.StoreDuration(duration);
    return frame;
  }

  // Visibility at a step, as the scene asks it while composing.
  bool HiddenAt(int step) {
    // UpdateHidden reads the step from the scene, so the step must be stored there before the
    // call.
    scene.CurrentStep = step;
    return sprite.UpdateHidden();
  }

  TAnimatedScene scene;
  TSprite sprite;
};

// ---- Visibility ---------------------------------------------------------------------------------------

TEST_F(SpriteFixture, IntervalsIncludeBothEndsAndASpriteWithoutIntervalsIsShown) {
  AddSolidFrame(5, 5, clRed);
  // A sprite with no interval at all shows at any step, here 40.
  EXPECT_FALSE(HiddenAt(40));
  sprite.AddInterval(1, 3);
  sprite.AddInterval(7, 9);
  std::vector<bool> hidden;
  // Both ends of each interval show (1, 3, 7, 9), while 5 falls in the gap between intervals and
  // 10 lies past the last one, so both hide.
  for (int step : {1, 3, 5, 7, 9, 10}) hidden.push_back(HiddenAt(step));
  EXPECT_EQ(hidden, (std::vector<bool>{false, false, true, false, false, true}));
  // Showing again after being hidden counts as a move.
  sprite.Hidden = 1;
  const int lastX = sprite.Motion().LastX;
  EXPECT_FALSE(HiddenAt(1));
  EXPECT_EQ(sprite.Hidden, 0);
  // Becoming visible again must lower LastX by exactly one.
  EXPECT_EQ(sprite.Motion().LastX, lastX - 1);
}

// A hold step with Hide set hides the sprite. A loop limit of 1 hides only once LoopsDone exceeds
// it, so LoopsDone 1 shows and 2 hides.
TEST_F(SpriteFixture, AHoldStepWithHideAndAPassedLoopLimitHideTheSprite) {
  AddSolidFrame(5, 5, clRed);
  TMovingStepValues hold = HoldAt(0, 0);
  hold.Hide = 1;
  sprite.Motion().AddStepWith(hold, &sprite);
  EXPECT_TRUE(HiddenAt(1));
  // Step(0) gives the stored step, so clearing Hide here leaves only the loop limit able to hide.
  sprite.Motion().Step(0).Hide = 0;
  sprite.Motion().LoopLimit = 1;
  scene.LoopsDone = 1;
  EXPECT_FALSE(HiddenAt(1));
  scene.LoopsDone = 2;
  EXPECT_TRUE(HiddenAt(1));
}

TEST_F(SpriteFixture, AnIntervalStartingNowRestartsTheFramesSources) {
  TFrame& frame = *sprite.AddFrame();
  frame.LoadGifSource(MakeGif({clRed, clBlue}), false, 0);
  // Moves the GIF source on to its second image, blue.
  frame.AdvanceSource(-1);
  sprite.AddInterval(7, 9);
  // Step 8 is inside the interval but not its start, so the source keeps showing blue; step 7
  // starts the interval and rewinds it to red.
  HiddenAt(8);
  EXPECT_EQ(frame.DisplayImage.Pixel(1, 1), clBlue);
  HiddenAt(7);
  EXPECT_EQ(frame.DisplayImage.Pixel(1, 1), clRed);
}

// A three-step line followed by a hold, visible over steps 1 to 4. Three steps inside the interval
// move the sprite. At step 6 it is hidden, and without ContinueMoving the path, frame index and
// frame counter all return to zero. With ContinueMoving 1 it travels on while hidden.
TEST_F(SpriteFixture, AHiddenSpriteThatDoesNotContinueMovingRestartsItsPathAndFrames) {
  AddSolidFrame(5, 5, clRed, 1);
  AddSolidFrame(5, 5, clBlue, 1);
  sprite.Motion().AddStepWith(LineFrom(0, 0, 90, 0, 3), &sprite);
  sprite.Motion().AddStepWith(HoldAt(0, 0), &sprite);
  sprite.AddInterval(1, 4);
  scene.CurrentStep = 1;
  for (int i = 0; i < 3; ++i) sprite.StepMotion(true);
  EXPECT_GT(static_cast<double>(sprite.Motion().Travelled), 0.0);
  scene.CurrentStep = 6;
  sprite.StepMotion(true);
  EXPECT_EQ(static_cast<double>(sprite.Motion().Travelled), 0.0);
  EXPECT_EQ(sprite.FrameIndex, 0);
  EXPECT_EQ(sprite.FrameStepCounter, 0);
  sprite.SetContinueMoving(1);
  sprite.StepMotion(true);
  EXPECT_GT(static_cast<double>(sprite.Motion().Travelled), 0.0) << "continues moving while hidden";
}

// ---- Frames, rectangles and drawing ------------------------------------------------------------------

TEST_F(SpriteFixture, AFrameWithDurationThreeShowsForThreeStepsThenTheNextAndWraps) {
  // Durations 3 and 1 make a four-call cycle. The first call already counts toward frame 0, so
  // frame 0 fills three results and frame 1 the fourth before the cycle repeats.
  AddSolidFrame(5, 5, clRed, 3);
  AddSolidFrame(5, 5, clBlue, 1);
  std::vector<int> shown;
  for (int i = 0; i < 8; ++i) {
    sprite.AdvanceFrame();
    shown.push_back(sprite.GetCurrentFrameIndex());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(SpriteFixture, CurrentFrameIndexOutOfRangeMeansTheLastFrame) {
  // Without frames there is no current frame.
  EXPECT_EQ(sprite.CurrentFrame(), nullptr);
  AddSolidFrame(5, 5, clRed);
  AddSolidFrame(5, 5, clBlue);
  sprite.FrameIndex = 9;
  // A stored index past the end reads as the last frame, so 9 gives 1 with two frames;
  // SetCurrentFrameIndex with the same 9 stores 0 instead.
  EXPECT_EQ(sprite.GetCurrentFrameIndex(), 1);
  sprite.SetCurrentFrameIndex(9);
  EXPECT_EQ(sprite.FrameIndex, 0);
}

TEST_F(SpriteFixture, RectanglesFollowTheZoomAndTheShadowItsOffsetAndBlur) {
  TMovingStepValues hold = HoldAt(30, 10);
  hold.ZoomXStart = hold.ZoomXEnd = 1.5;
  sprite.Motion().AddStepWith(hold, &sprite);
  // With no frame the rectangle is the single pixel at the hold position.
  EXPECT_EQ(sprite.GetRect(), Rect(30, 10, 31, 11)) << "without frames: one pixel";
  AddSolidFrame(10, 20, clRed);
  // ZoomX 1.5 widens the 10-pixel frame to 15, ending at x 45; the vertical zoom is left unset
  // here, so the height of 20 ends at y 30.
  EXPECT_EQ(sprite.GetRect(), Rect(30, 10, 45, 30));
  // With the shadow off, the shadow rectangle is empty.
  EXPECT_EQ(sprite.GetShadowRect(), TRect{});
  TMovingStep& step = sprite.Motion().Step(0);
  step.ShadowOn = 1;
  step.ShadowBlurStart = step.ShadowBlurEnd = 2;
  step.ShadowOffsetStartX = step.ShadowOffsetStartY = 5;
  // Offsetting 30..45 by 10..30 by 5 gives 35..50 by 15..35, and a blur of 2 widens each side by
  // 2.
  EXPECT_EQ(sprite.GetShadowRect(), Rect(33, 13, 52, 37));
}

TEST_F(SpriteFixture, DrawingPaintsTheCurrentFrameAndLatchesHiding) {
  AddSolidFrame(10, 10, clRed);
  sprite.Motion().AddStepWith(HoldAt(5, 5), &sprite);
  TBitmap target;
  MakeSolid(target, 100, 60, clWhite);
  scene.CurrentStep = 1;
  sprite.CurrentRect = Rect(1, 2, 3, 4);
  // Until a Draw has happened, committing leaves DrawnRect empty; after one, it copies
  // CurrentRect.
  sprite.SetRectCommitted(1);
  EXPECT_EQ(sprite.DrawnRect, TRect{}) << "nothing drawn yet: nothing committed";
  sprite.Draw(target, false);
  // The 10 by 10 frame at (5,5) covers pixel (7,7).
  EXPECT_EQ(target.Pixel(7, 7), clRed);
  EXPECT_TRUE(sprite.OnScreen());
  sprite.SetRectCommitted(1);
  EXPECT_EQ(sprite.DrawnRect, sprite.CurrentRect);
  sprite.AddInterval(3, 4);
  MakeSolid(target, 100, 60, clWhite);
  // The interval 3..4 excludes step 1, so this Draw finds the sprite hidden and clears OnScreen.
  sprite.Draw(target, false);
  EXPECT_FALSE(sprite.OnScreen());
  scene.CurrentStep = 3;
  sprite.Draw(target, false);  // the latch holds until the visibility is tested again
  // Step 3 lies inside the interval, yet the target stays white because Draw does not test
  // visibility again.
  EXPECT_EQ(target.Pixel(7, 7), clWhite);
}

// The inner block makes the clone's destructor run before the checks below. The parent's frame
// pixels and its interval must outlive the clone. The clone reaches the very same frame object,
// yet its motion is empty and points back at the clone.
TEST_F(SpriteFixture, AnEffectSpriteSharesItsParentsFramesAndIntervalsAndLeavesThemWhenFreed) {
  AddSolidFrame(5, 5, clRed);
  sprite.AddInterval(2, 4);
  {
    TEffectSprite clone(&sprite);
    EXPECT_EQ(&clone.Frame(0), &sprite.Frame(0));
    EXPECT_EQ(clone.IntervalCount(), 1);
    EXPECT_EQ(clone.Motion().StepCount(), 0);
    EXPECT_EQ(clone.Motion().Sprite, &clone);
  }
  EXPECT_EQ(sprite.Frame(0).DisplayImage.Pixel(2, 2), clRed);
  EXPECT_EQ(sprite.IntervalCount(), 1);
}

// ---- Appearances ---------------------------------------------------------------------------------------

// (Undoing these edits is checked in UndoTest.)
TEST_F(SpriteFixture, OnlyRealAppearanceEditsAreRecordedAndTheSnapshotIsTakenWhenAsked) {
  // Captures every edit recorded while it lives.
  RecordingUndo undo;
  TStartAndFinish* interval = sprite.AddAppearance();
  // A new appearance defaults to steps 1 to 3.
  EXPECT_EQ(std::pair(interval->StartStep, interval->EndStep), std::pair(1, 3));
  sprite.SetContinueMoving(0);  // unchanged
  sprite.SetContinueMoving(1);
  sprite.DeleteAppearance(0);
  sprite.DeleteAppearance(5);  // no such appearance
  sprite.AddInterval(4, 6);    // not an edit
  // Re-setting the same ContinueMoving value, deleting a missing index and calling AddInterval
  // record nothing; only these three edits do.
  EXPECT_EQ(undo.Captions(), (std::vector<std::string>{"Add Appearance", "Sprite's Moving when it appearances",
                                                       "Delete Appearance"}));
  // The snapshot is written when the log asks for it: now it holds one interval.
  TMemoryStream snapshot;
  // The writer runs only now, after the delete, so it stores the current state. That state holds
  // just the interval from AddInterval: a 4-byte count, 8 bytes for the interval and 2 more bytes.
  undo.writers[0](snapshot);
  EXPECT_EQ(snapshot.Size(), 4 + 8 + 2);
}

TEST_F(SpriteFixture, AppearancesRoundTripAndHostileOrTruncatedRecordsAreRefused) {
  sprite.AddInterval(2, 5);
  sprite.AddInterval(9, 12);
  sprite.SetContinueMoving(1);
  sprite.AppearanceFlag = 7;
  TMemoryStream stream;
  sprite.SaveAppearances(stream);
  // Two intervals make 4 + 2 * 8 + 2 = 22 bytes.
  EXPECT_EQ(stream.Size(), 4 + 2 * 8 + 2);
  stream.SetPosition(0);
  TSprite copy(&scene);
  copy.AddInterval(1, 1);
  // The copy's own 1..1 interval is replaced, not kept, since the count comes out as 2; loaded
  // intervals belong to the sprite that loaded them.
  copy.LoadAppearances(stream);
  ASSERT_EQ(copy.IntervalCount(), 2);
  EXPECT_EQ(std::pair(copy.Interval(1).StartStep, copy.Interval(1).EndStep), std::pair(9, 12));
  EXPECT_EQ(copy.ContinueMoving(), 1);
  EXPECT_EQ(copy.AppearanceFlag, 7);
  EXPECT_EQ(copy.Interval(0).Sprite(), &copy);

  TMemoryStream hostile;
  // A huge count with no records behind it must be refused with EReadError.
  hostile.WriteInt32(100000000);
  hostile.SetPosition(0);
  EXPECT_THROW(copy.LoadAppearances(hostile), EReadError);
  // Every shorter prefix of a good record, the empty one included, must throw as well.
  for (std::int64_t cut = 0; cut < stream.Size(); ++cut) {
    TReadOnlyMemoryStream truncated(stream.Memory(), cut);
    EXPECT_THROW(copy.LoadAppearances(truncated), EReadError) << "cut at " << cut;
  }
}

// ---- Adding and changing frames ------------------------------------------------------------------------

TEST_F(SpriteFixture, AddedFramesAreRecordedByIdAndATransparentShapeAlsoRecordsItsTransparency) {
  // Each Add call returns the new frame's index. A shape with transparency on records two
  // transparency edits after Add Shape, while a line records only Add Line.
  RecordingUndo undo;
  TShapeParams shape;
  shape.FillColor1 = shape.FillColor2 = static_cast<std::int32_t>(clBlue);
  EXPECT_EQ(sprite.AddShape(fkRectangle, 20, 10, shape, true, clLime), 0);
  EXPECT_EQ(sprite.AddLine(Point(0, 0), Point(10, 0), clWhite, 3, clRed, true), 1);
  TBitmap picture;
  MakeSolid(picture, 6, 6, clGreen);
  EXPECT_EQ(sprite.Add3DText(T3DTextState{}, picture, false, 0), 2);
  EXPECT_EQ(undo.Captions(), (std::vector<std::string>{"Add Shape", "Change Transparency",
                                                       "Change Transparent Color", "Add Line", "Add 3D Text"}));
  // The line's record names its frame by Id and has no snapshot writer.
  EXPECT_EQ(undo.records[3].objectId, sprite.Frame(1).Id);
  EXPECT_FALSE(undo.records[3].hasWriter);
  EXPECT_EQ(sprite.Frame(0).DisplayImage.Pixel(10, 5), clBlue);
  // The 10-long line of width 3 yields an image 13 wide, with clWhite as its transparent colour.
  EXPECT_EQ(sprite.Frame(1).ImageWidth, 13);
  EXPECT_EQ(sprite.Frame(1).TransparentColor(), clWhite);
  EXPECT_EQ(sprite.Frame(2).Kind, fkText3D);
}

// Two frames; the test then counts which calls leave a record and which frame survives the final
// delete.
TEST_F(SpriteFixture, ChangingFramesRecordsEachChangeToAFrameThatExistsAndShowsTheFirstFrame) {
  AddSolidFrame(5, 5, clRed);
  AddSolidFrame(5, 5, clRed);
  RecordingUndo undo;
  TBitmap picture;
  MakeSolid(picture, 8, 4, clBlue);
  TText2DParams text;
  text.Mode = tdmPlain;
  sprite.FrameIndex = 1;
  sprite.ChangeText(1, "Hi", text, picture, false, 0);
  // ChangeText sets the shown frame back to the first one.
  EXPECT_EQ(sprite.FrameIndex, 0);
  sprite.Change3DText(1, T3DTextState{}, 1, picture, false, 0);
  sprite.ChangeShape(0, fkEllipse, 12, 12, TShapeParams{}, true, clBlack);
  sprite.ChangeLine(0, Point(0, 0), Point(0, 9), clWhite, 1, clRed, false, 0);
  // Set3DTextAnimation records under the same caption as Change3DText.
  sprite.Set3DTextAnimation(1, T3DTextState{}, T3DTextState{}, 5, 1);
  // Index 7 is past both frames: nothing changes and nothing is recorded.
  sprite.ChangeText(7, "ignored", text, picture, false, 0);
  sprite.DeleteFrame(0);
  EXPECT_EQ(undo.Captions(), (std::vector<std::string>{"Change Text", "Change 3D Text", "Change Shape",
                                                       "Change Line", "Change 3D Text", "Delete Frame"}));
  ASSERT_EQ(sprite.FrameCount(), 1);
  const TFrame& frame = sprite.Frame(0);
  // After frame 0 is deleted, the old frame 1 keeps its 3D text kind, Animation3D 1 and the 5
  // sub-frames set above.
  EXPECT_EQ(std::tie(frame.Kind, frame.Animation3D, frame.SubFrameCount), std::make_tuple(fkText3D, 1, 5));
}

TEST_F(SpriteFixture, ChangingTheTextOfAFrameThatPlayedAGifStopsTheGif) {
  TFrame& frame = *sprite.AddFrame();
  frame.LoadGifSource(MakeGif({clRed, clLime}), false, 0);
  ASSERT_TRUE(frame.HasSource());
  TBitmap picture;
  MakeSolid(picture, 8, 4, clBlue);
  sprite.ChangeText(0, "Hi", TText2DParams{}, picture, false, 0);
  // The text change drops the GIF source, so advancing keeps the blue text picture instead of
  // moving to the GIF's next image.
  EXPECT_FALSE(frame.HasSource());
  frame.AdvanceSource(-1);
  EXPECT_EQ(frame.DisplayImage.Pixel(2, 2), clBlue);
}

// ---- Picture files ------------------------------------------------------------------------------------------

class PictureFiles : public SpriteFixture {
 protected:
  // With the default first and last of -1, every image of the file is imported as its own frame.
  int Add(const std::string& name, int first = -1, int last = -1, bool whole = false) {
    return sprite.AddPictureFile(name, false, 0, first, last, whole);
  }
  // Takes one colour per delay from the four listed, so at most four delays may be passed.
  std::string WriteGif(const std::vector<int>& delays) {
    const std::vector<TColor> colors{clRed, clLime, clBlue, clYellow};
    const std::string name = dir.File("anim.gif");
    MakeGif({colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(delays.size())}, delays)->SaveToFile(name);
    return name;
  }
  TempDir dir;
};

// A BMP and a JPEG each add one picture frame at the next index. The JPEG frame also keeps its
// encoded bytes in KeptStream.
TEST_F(PictureFiles, ABmpOrJpegMakesOnePictureFrameAndAJpegKeepsItsBytes) {
  TBitmap picture;
  MakeSolid(picture, 9, 5, clRed);
  const std::string bmp = dir.File("logo.bmp"), jpg = dir.File("photo.jpg");
  picture.SaveToFile(bmp);
  TJPEGImage jpeg;
  jpeg.Bitmap().Assign(&picture);
  jpeg.SaveToFile(jpg);
  RecordingUndo undo;
  EXPECT_EQ(Add(bmp), 0);
  EXPECT_EQ(Add(jpg), 1);
  ASSERT_EQ(sprite.FrameCount(), 2);
  EXPECT_EQ(std::tie(sprite.Frame(0).Kind, sprite.Frame(0).FileName, sprite.Frame(0).ImageWidth),
            std::make_tuple(fkPicture, bmp, 9));
  EXPECT_EQ(sprite.Frame(1).SourceKind, fskJpeg);
  EXPECT_GT(sprite.Frame(1).KeptStream.Size(), 0);
  EXPECT_EQ(sprite.Frame(1).ImageWidth, 9);
  EXPECT_EQ(undo.Captions(), (std::vector<std::string>{"Add .BMP picture", "Add .JPG Image"}));
}

// A missing file, a text file and a broken GIF each return -1. The frame count stays 1 through the
// loop, so repeated failures leave a single 29-wide placeholder and never add more.
TEST_F(PictureFiles, AFileThatCannotBeReadLeavesOneEmptyFrame) {
  for (const std::string& name :
       {dir.File("missing.bmp"), dir.WriteFile("notes.txt", "text"), dir.WriteFile("bad.gif", "GIF89a\x01")}) {
    EXPECT_EQ(Add(name), -1) << name;
    EXPECT_EQ(sprite.FrameCount(), 1);
    EXPECT_EQ(sprite.Frame(0).ImageWidth, 29) << "the placeholder";
  }
}

TEST_F(PictureFiles, AGifMakesOneFramePerImageWithDurationsFromTheDelays) {
  const std::string name = WriteGif({10, 0, 20});
  std::vector<std::pair<WPARAM, LPARAM>> progress;
  // Collects the WM_LOADPROGRESS messages sent to the scene's notify window during the import.
  TWindowHandle window([&](TMessage& m) {
    if (m.Msg == WM_LOADPROGRESS) progress.emplace_back(m.WParam, m.LParam);
  });
  scene.NotifyWindow = window.Handle();
  RecordingUndo undo;
  EXPECT_EQ(Add(name), 2);
  ASSERT_EQ(sprite.FrameCount(), 3);
  // Delay 10 at 50 ms a step is 2; a delay of 0 counts as 5, one step, as File Open makes it.
  EXPECT_EQ((std::vector<int>{sprite.Frame(0).Duration(), sprite.Frame(1).Duration(), sprite.Frame(2).Duration()}),
            (std::vector<int>{2, 1, 4}));
  EXPECT_EQ(sprite.Frame(2).DisplayImage.Pixel(2, 2), clBlue);
  EXPECT_EQ(undo.Captions(), std::vector<std::string>{"Add .GIF Frame"});
  // Progress opens with (0,1), reports (1,3) to (3,3) for the three images and closes with (1,1).
  EXPECT_EQ(progress, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 1}, {1, 3}, {2, 3}, {3, 3}, {1, 1}}));
}

TEST_F(PictureFiles, APartOfAGifStartsAtTheChosenImageAndAWholeGifPlaysInOneFrame) {
  const std::string name = WriteGif({10, 10, 10, 10});
  // With first and last both 2, the sprite gains two frames, lime then blue, and the call returns
  // the last index, 1.
  EXPECT_EQ(Add(name, 2, 2), 1);
  ASSERT_EQ(sprite.FrameCount(), 2);
  EXPECT_EQ(sprite.Frame(0).DisplayImage.Pixel(2, 2), clLime);
  EXPECT_EQ(sprite.Frame(1).DisplayImage.Pixel(2, 2), clBlue);
  // With whole set, the file becomes one more frame that plays the GIF from its kept source.
  EXPECT_EQ(Add(name, -1, -1, true), 2);
  ASSERT_EQ(sprite.FrameCount(), 3);
  EXPECT_EQ(sprite.Frame(2).SourceKind, fskGif);
  EXPECT_TRUE(sprite.Frame(2).PlaysKeptSource());
}

// ---- GIFs as other viewers show them ------------------------------------------------------------------

// Where an imported frame differs from giflib's composed frame: a pixel
// transparent in one and not in the other, or visible in another colour.
std::string DifferencesFromGiflib(const TFrame& frame, const GiflibAnimation& reference, const GiflibFrame& expected) {
  std::ostringstream out;
  int shown = 0;
  for (int y = 0; y < frame.Picture.Height(); ++y) {
    for (int x = 0; x < frame.Picture.Width(); ++x) {
      const TColor ours = frame.Picture.Pixel(x, y);
      const bool oursTransparent = frame.Transparent() && ours == frame.TransparentColor();
      const std::uint32_t theirs = expected.PixelAt(reference.width, x, y);
      const bool theirsTransparent = (theirs >> 24) == 0;
      // RGB puts red in the low byte, so the channels are taken out of giflib's packed value in
      // reverse order.
      const TColor theirColor = RGB((theirs >> 16) & 0xFF, (theirs >> 8) & 0xFF, theirs & 0xFF);
      if (oursTransparent == theirsTransparent && (oursTransparent || ours == theirColor)) continue;
      if (shown++ < 5)
        out << " (" << x << "," << y << "): ours " << (oursTransparent ? "transparent" : "opaque") << " " << std::hex
            << ours << ", giflib " << (theirsTransparent ? "transparent" : "opaque") << " " << theirColor << std::dec;
    }
  }
  return shown == 0 ? "" : std::to_string(shown) + " pixels differ:" + out.str();
}

// Runs the same comparison for each GIF named in the instantiation below.
class GifAsViewersShowIt : public PictureFiles, public testing::WithParamInterface<const char*> {};

TEST_P(GifAsViewersShowIt, EachFrameIsTheComposedImageTransparentExactlyWhereGiflibsIs) {
  const std::string path = TestDataPath(std::string("gif/") + GetParam());
  const GiflibAnimation reference = DecodeWithGiflib(path);
  // Add returns the last frame's index, one less than giflib's frame count.
  ASSERT_EQ(Add(path), static_cast<int>(reference.frames.size()) - 1);
  ASSERT_EQ(sprite.FrameCount(), static_cast<int>(reference.frames.size()));
  for (int i = 0; i < sprite.FrameCount(); ++i) {
    const TFrame& frame = sprite.Frame(i);
    // Each frame must have the full size giflib reports for the animation, not the size of its own
    // sub-image.
    ASSERT_EQ(std::pair(frame.Picture.Width(), frame.Picture.Height()), std::pair(reference.width, reference.height));
    EXPECT_EQ(DifferencesFromGiflib(frame, reference, reference.frames[static_cast<std::size_t>(i)]), "")
        << "frame " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(FilesOfOtherEncoders, GifAsViewersShowIt,
                         testing::Values("reused-key.gif", "dispose-opaque.gif", "delays.gif",
                                         "trailing-comment.gif", "whole-frames.gif", "optimized-margins.gif"));

TEST_F(PictureFiles, AFrameWhoseOpaquePixelsUseTheFirstTransparentColourGetsAKeyOfItsOwn) {
  ASSERT_GE(Add(TestDataPath("gif/reused-key.gif")), 0);
  ASSERT_EQ(sprite.FrameCount(), 3);
  const TColor grey = RGB(0x80, 0x80, 0x80);
  EXPECT_TRUE(sprite.Frame(0).Transparent());
  EXPECT_EQ(sprite.Frame(0).TransparentColor(), grey) << "the file's own colour while no pixel shows it";
  // Frame 2 leaves the left columns empty and shows an opaque grey square:
  // its holes take another colour, which none of its pixels has.
  const TFrame& second = sprite.Frame(1);
  ASSERT_TRUE(second.Transparent());
  EXPECT_NE(second.TransparentColor(), grey);
  EXPECT_EQ(second.Picture.Pixel(1, 1), second.TransparentColor());
  EXPECT_EQ(second.Picture.Pixel(6, 3), grey);
  // Columns 4 to 11 hold the opaque square, and none of its pixels may equal the new key.
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 12; ++x) EXPECT_NE(second.Picture.Pixel(x, y), second.TransparentColor()) << x << "," << y;
  EXPECT_EQ(sprite.Frame(2).Picture.Pixel(7, 3), grey) << "frame 2's grey through frame 3's transparent pixels";
  EXPECT_TRUE(sprite.Frame(2).Transparent());
  // The frames of a file without transparency are opaque.
  ASSERT_EQ(Add(TestDataPath("gif/delays.gif")), 6);
  for (int i = 3; i < 7; ++i) EXPECT_FALSE(sprite.Frame(i).Transparent()) << i;
}

TEST_F(PictureFiles, AGifWithoutAVisibleImageIsRefusedAndLeavesThePlaceholder) {
  // A GIF whose image has no width is refused like an unreadable file.
  EXPECT_EQ(Add(TestDataPath("gif/zero-wide.gif")), -1);
  ASSERT_EQ(sprite.FrameCount(), 1);
  EXPECT_EQ(sprite.Frame(0).ImageWidth, 29) << "the placeholder";
}

}  // namespace
