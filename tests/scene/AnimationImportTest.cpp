/*
 * Tests that TAnimatedScene::ImportAnimation turns a GIF into one held sprite per image and an AVI
 * into a single sprite of clip frames. They check step runs, scene size, background colours,
 * sound, progress messages, cancellation and failure. The fixture gives each scene a 100 ms step
 * and points NotifyWindow at a window whose handler records every WM_LOADPROGRESS message. That
 * handler can also set the global CancelFlag when a chosen image index is reported. Helpers write
 * small GIF and AVI files into a temporary directory. The parameterized suites compare every
 * played step with giflib's decoding, both directly and after a project save and reload, and check
 * that AVI clips play at their own rate.
 */
#include "platform/Messages.h"
#include "scene/Sounds.h"
#include "tests/scene/ProjectTestSupport.h"
#include "tests/support/AviTestFiles.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/GiflibFrames.h"
#include "tests/support/TempDir.h"
#include "tests/support/PictureDifference.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Wanted settings for one GIF image: its colour, its delay in hundredths of a second, a disposal
// that defaults to 2, its offset on the screen, and whether its own colour is the transparent one.
struct GifImage {
  TColor color;
  int delay;
  int disposal = 2;
  int left = 0, top = 0;
  bool transparent = false;
};

// A GIF file of 6 x 4 images, each in one colour.
std::string WriteGif(const TempDir& dir, const std::vector<GifImage>& images, const std::string& name = "anim.gif") {
  std::vector<TColor> colors;
  for (const GifImage& image : images) colors.push_back(image.color);
  // MakeGif makes one sub-image per colour, and sub-images count from 1, hence GetSubImage(i + 1)
  // for entry i.
  TGifFilePtr gif = MakeGif(colors);
  for (int i = 0; i < static_cast<int>(images.size()); ++i) {
    const GifImage& wanted = images[static_cast<std::size_t>(i)];
    TGifSubImage& sub = *gif->GetSubImage(i + 1);
    sub.SetDelay(wanted.delay);
    sub.SetDisposal(wanted.disposal);
    sub.SetLeft(wanted.left);
    sub.SetTop(wanted.top);
    // Naming the image's only colour as transparent makes the whole image transparent.
    if (wanted.transparent) sub.SetTransparentColor(wanted.color);
  }
  gif->SaveToFile(dir.File(name));
  return dir.File(name);
}

// An AVI clip of 8 x 6 frames, frame i filled with red 20 * i, with a sound stream when asked.
std::string WriteClip(const TempDir& dir, int frames, int rate, bool audio) {
  AviTestFile f;
  AviTestStream video, sound;
  video.format = DibFormat(8, 6, 24);
  video.rate = static_cast<std::uint32_t>(rate);
  sound.type = "auds";
  sound.format = PcmFormat(1, 8000, 8);
  // With audio the sound stream is stream 1, so the "01wb" chunks belong to it and the "00db"
  // chunks to the video stream 0.
  f.streams = audio ? std::vector{video, sound} : std::vector{video};
  for (int i = 0; i < frames; ++i) {
    // A later test reads frame 3 as RGB(60, 0, 0), so this value places 20 * i in the red channel.
    f.chunks.push_back({"00db", Rows24(8, 6, [&](int, int) { return 0x010000u * static_cast<std::uint32_t>(20 * i); })});
    if (audio) f.chunks.push_back({"01wb", "abcd"});
  }
  return dir.WriteFile("clip.avi", f.Build());
}

class AnimationImport : public testing::Test {
 protected:
  // The 100 ms step makes a GIF delay of 10 hundredths exactly one step, and NotifyWindow routes
  // progress messages to the recording window.
  AnimationImport() {
    CancelFlag = 0;
    scene.Timer().SetInterval(100);
    scene.NotifyWindow = window.Handle();
  }
  // CancelFlag is global, so it is cleared again here to keep a cancel triggered by one test out
  // of the next.
  ~AnimationImport() override { CancelFlag = 0; }

  using P = std::pair<WPARAM, LPARAM>;
  ScriptedUiServices ui;
  TempDir dir;
  std::vector<P> progress;
  // A value of -1 never cancels; any other value is the WParam of the progress message that sets
  // CancelFlag.
  int cancelAt = -1;
  TWindowHandle window{[this](TMessage& m) {
    if (m.Msg != WM_LOADPROGRESS) return;
    progress.emplace_back(m.WParam, m.LParam);
    // Messages with LParam 1 never cancel, so only a per-image report (LParam 2 in these tests) at
    // index cancelAt does.
    if (cancelAt >= 0 && static_cast<int>(m.WParam) == cancelAt && m.LParam != 1) CancelFlag = 1;
  }};
  // Declared last, so it is destroyed first, before the window and the vectors that the handler
  // writes.
  TAnimatedScene scene;
};

// ---- GIF ----------------------------------------------------------------------------------------------------

TEST_F(AnimationImport, EachGifImageBecomesASpriteShownForItsOwnRunOfSteps) {
  // At 100 ms a step, delays of 10, 20 and 30 hundredths give runs of 1, 2 and 3 steps.
  const std::string path = WriteGif(dir, {{clRed, 10}, {clLime, 20}, {clBlue, 30}});
  scene.ImportAnimation(path, 0, 0);
  EXPECT_EQ(scene.Failed, 0);
  ASSERT_EQ(scene.SpriteCount(), 3);
  // Each image spans its delay in steps: 1, 2 and 3 steps of 100 ms.
  const std::pair<int, int> intervals[] = {{1, 1}, {2, 3}, {4, 6}};
  for (int i = 0; i < 3; ++i) {
    TSprite& sprite = scene.Sprite(i);
    ASSERT_EQ(sprite.FrameCount(), 1);
    EXPECT_EQ(sprite.Frame(0).Duration(), i + 1);
    EXPECT_EQ(sprite.Frame(0).Kind, fkPicture);
    EXPECT_EQ(sprite.Frame(0).FileName, path);
    ASSERT_EQ(sprite.IntervalCount(), 1);
    // Runs follow one another from step 1, so their starts are 1, 2 and 4 and their ends are 1, 3
    // and 6.
    EXPECT_EQ(std::pair(sprite.Interval(0).StartStep, sprite.Interval(0).EndStep), intervals[i]);
    ASSERT_EQ(sprite.Motion().StepCount(), 1);
    EXPECT_EQ(sprite.Motion().Step(0).Kind, mskHold);
    EXPECT_EQ(sprite.Motion().Step(0).Duration, -1);
  }
  // 1 + 2 + 3 = 6 steps.
  EXPECT_EQ(scene.StepCount, 6);
  EXPECT_EQ(std::pair(scene.Width, scene.Height), std::pair(6, 4));
  EXPECT_EQ(scene.BackgroundMode, bgmFillAndPicture);
  // One opening message {0, 1} is followed by one {n, 2} for each image n, counted from 1.
  EXPECT_EQ(progress, (std::vector<P>{P{0, 1}, P{1, 2}, P{2, 2}, P{3, 2}}));
}

TEST_F(AnimationImport, ADelayBelowFiveCountsAsFiveAndAnImageSpansAtLeastOneStep) {
  // Delays 0 and 3 both count as 5 hundredths, which is half a 100 ms step, and each image still
  // gets one step; so the second image starts at step 2.
  scene.ImportAnimation(WriteGif(dir, {{clRed, 0}, {clBlue, 3}}), 0, 0);
  ASSERT_EQ(scene.SpriteCount(), 2);
  EXPECT_EQ(scene.Sprite(0).Frame(0).Duration(), 1);
  EXPECT_EQ(scene.Sprite(1).Frame(0).Duration(), 1);
  EXPECT_EQ(std::pair(scene.Sprite(1).Interval(0).StartStep, scene.Sprite(1).Interval(0).EndStep), std::pair(2, 2));
  EXPECT_EQ(scene.StepCount, 2);
  // A second scene with a zero step time.
  TAnimatedScene other;
  other.Timer().SetInterval(0);
  other.ImportAnimation(WriteGif(dir, {{clRed, 50}}, "b.gif"), 0, 0);
  EXPECT_EQ(other.Sprite(0).Frame(0).Duration(), 1) << "without a step time the duration stays";
}

TEST_F(AnimationImport, ImagesNotRemovedStayUntilTheScenesEndAndTheSceneCoversEveryOffsetPlusSize) {
  // The first image is also transparent: the background takes its colour.
  scene.ImportAnimation(WriteGif(dir, {{clLime, 10, 1, 0, 0, true}, {clBlue, 10, 2, 20, 5}}), 0, 0);
  ASSERT_EQ(scene.SpriteCount(), 2);
  // Because disposal 1 keeps the first image, its run lasts to the scene's end at step 2 instead
  // of ending at step 1.
  EXPECT_EQ(scene.Sprite(0).Interval(0).EndStep, 2);
  EXPECT_EQ(scene.StepCount, 2);
  EXPECT_EQ(scene.Sprite(1).Interval(0).StartStep, 2);
  const TMovingStep& hold = scene.Sprite(1).Motion().Step(0);
  EXPECT_DOUBLE_EQ(hold.StartX, 20);
  EXPECT_DOUBLE_EQ(hold.StartY, 5);
  EXPECT_EQ(scene.Sprite(1).Motion().PositionUnits, 1);
  // The scene covers the farthest offset plus the image size: 20 + 6 = 26 wide and 5 + 4 = 9 high.
  EXPECT_EQ(std::pair(scene.Width, scene.Height), std::pair(26, 9));
  EXPECT_TRUE(scene.Sprite(0).Frame(0).Transparent());
  EXPECT_EQ(scene.TransparentBackground, 1);
  EXPECT_EQ(std::tuple(scene.TransparentColor, scene.StartColor, scene.FinishColor), std::tuple(clLime, clLime, clLime));
}

TEST_F(AnimationImport, TheSceneIsTheLogicalScreenWhereNoImageReachesItsEdges) {
  // ImageMagick's optimised frames leave the right and bottom margins of the
  // 80 x 60 screen empty (tests/data/gif/make.sh).
  scene.ImportAnimation(TestDataPath("gif/optimized-margins.gif"), 0, 0);
  ASSERT_EQ(scene.Failed, 0);
  EXPECT_EQ(std::pair(scene.Width, scene.Height), std::pair(80, 60));
  ASSERT_EQ(scene.SpriteCount(), 3);
  EXPECT_DOUBLE_EQ(scene.Sprite(2).Motion().Step(0).StartX, 35);
  // A screen too large to compose is left for the images' own extent.
  TGifFilePtr huge = MakeGif({clRed, clBlue});
  huge->GetSubImage(2)->SetLeft(3);
  huge->SetScreenWidth(65535);
  huge->SetScreenHeight(65535);
  huge->SaveToFile(dir.File("huge-screen.gif"));
  TAnimatedScene fromHuge;
  fromHuge.ImportAnimation(dir.File("huge-screen.gif"), 0, 0);
  ASSERT_EQ(fromHuge.Failed, 0);
  EXPECT_EQ(std::pair(fromHuge.Width, fromHuge.Height), std::pair(9, 4));
}

TEST_F(AnimationImport, FirstAndCountChooseTheImages) {
  // Arguments 2 and 1 yield two sprites, made from the second and third images (lime and blue).
  scene.ImportAnimation(WriteGif(dir, {{clRed, 10}, {clLime, 10}, {clBlue, 10}, {clYellow, 10}}), 2, 1);
  ASSERT_EQ(scene.SpriteCount(), 2);
  EXPECT_EQ(scene.Sprite(0).Frame(0).Picture.Pixel(1, 1), clLime);
  EXPECT_EQ(scene.Sprite(1).Frame(0).Picture.Pixel(1, 1), clBlue);
}

TEST_F(AnimationImport, TheCancelFlagStopsAfterTheCurrentImage) {
  // Cancelling at the second image's report still finishes that image, so the result has two
  // sprites and 2 steps, and a closing message {1, 1} follows.
  cancelAt = 2;
  scene.ImportAnimation(WriteGif(dir, {{clRed, 10}, {clLime, 10}, {clBlue, 10}}), 0, 0);
  EXPECT_EQ(scene.Failed, 0);
  EXPECT_EQ(scene.SpriteCount(), 2);
  EXPECT_EQ(progress, (std::vector<P>{P{0, 1}, P{1, 2}, P{2, 2}, P{1, 1}}));
  EXPECT_EQ(scene.StepCount, 2);
}

TEST_F(AnimationImport, AFileOfAnotherKindOrWithoutImagesFails) {
  TBitmap bitmap;
  MakeSolid(bitmap, 2, 2, clRed);
  bitmap.SaveToFile(dir.File("picture.png"));
  const std::string emptyGif = Bytes().raw("GIF89a").u8(10).u8(0).u8(10).u8(0).u8(0).u8(0).u8(0).u8(0x3B).str();
  AviTestFile soundOnly;
  AviTestStream sound;
  sound.type = "auds";
  sound.format = PcmFormat(1, 8000, 8);
  soundOnly.streams = {sound};
  soundOnly.chunks = {{"00wb", "abcd"}};
  // A PNG picture, a GIF built byte by byte and an AVI whose only stream is sound must each fail
  // with exactly this error text.
  for (const std::string& path : {dir.File("picture.png"), dir.WriteFile("empty.gif", emptyGif),
                                  dir.WriteFile("sound.avi", soundOnly.Build())}) {
    TAnimatedScene failing;
    failing.ImportAnimation(path, 0, 1);
    EXPECT_EQ(failing.Failed, 1) << path;
    EXPECT_EQ(failing.LoadErrorText, "Cannot export animation.") << path;
  }
  TAnimatedScene missing;
  // A path with no file behind it also fails.
  missing.ImportAnimation(dir.File("missing.gif"), 0, 0);
  EXPECT_EQ(missing.Failed, 1);
}

// A file another encoder wrote, with delays of 10, 20, 30 and 40 hundredths.
TEST_F(AnimationImport, EachImageSpansItsDelayInStepsSoTheSceneLastsAsLongAsTheFile) {
  const std::string path = TestDataPath("gif/delays.gif");
  // giflib decodes the same file independently and serves as the reference for the delays.
  const GiflibAnimation reference = DecodeWithGiflib(path);
  for (const int interval : {10, 30, 50, 70, 100, 250}) {
    TAnimatedScene imported;
    imported.Timer().SetInterval(interval);
    imported.ImportAnimation(path, 0, 4);
    ASSERT_EQ(imported.Failed, 0) << interval;
    ASSERT_EQ(imported.SpriteCount(), static_cast<int>(reference.frames.size())) << interval;
    int start = 1;
    for (int i = 0; i < imported.SpriteCount(); ++i) {
      // Steps are the delay in milliseconds over the step time, rounded, with at least one: 30
      // hundredths at 70 ms gives 300 / 70 = 4.29, so 4; 10 hundredths at 250 ms gives 0.4, which
      // rounds to 0 and becomes 1.
      const int steps = std::max(1, static_cast<int>(std::lround(reference.frames[i].delayCs * 10.0 / interval)));
      // gifsicle leaves the disposal unspecified: each image stays to the end.
      EXPECT_EQ(imported.Sprite(i).Interval(0).StartStep, start) << "image " << i << " at " << interval << " ms";
      EXPECT_EQ(imported.Sprite(i).Frame(0).Duration(), steps) << "image " << i << " at " << interval << " ms";
      start += steps;
    }
    EXPECT_EQ(imported.StepCount, start - 1) << interval;
    // The first image lasts to the last step of the scene.
    EXPECT_EQ(imported.Sprite(0).Interval(0).EndStep, imported.StepCount) << interval;
  }
  scene.Timer().SetInterval(50);
  scene.ImportAnimation(path, 0, 4);
  // 100 hundredths of a second are 20 steps of 50 ms.
  EXPECT_EQ(scene.StepCount, 20);
  // At 50 ms the first three delays give 2, 4 and 6 steps, so the fourth image starts at step 13.
  EXPECT_EQ(scene.Sprite(3).Interval(0).StartStep, 13);
}

TEST_F(AnimationImport, ATrailingCommentIsNoImageAndAZeroWideImageIsRefused) {
  // The trailing comment block adds no sprite, while one zero-wide image makes the whole import
  // fail.
  scene.ImportAnimation(TestDataPath("gif/trailing-comment.gif"), 0, 0);
  EXPECT_EQ(scene.Failed, 0);
  EXPECT_EQ(scene.SpriteCount(), 2);
  TAnimatedScene zeroWide;
  zeroWide.ImportAnimation(TestDataPath("gif/zero-wide.gif"), 0, 0);
  EXPECT_EQ(zeroWide.Failed, 1);
  EXPECT_EQ(zeroWide.LoadErrorText, "Cannot export animation.");
}

// ---- AVI -------------------------------------------------------------------------------------------------------

TEST_F(AnimationImport, AnAviBecomesOneSpriteOfClipFramesAndSetsTheStepTime) {
  // The 67 ms step set here is replaced by the clip's 10 frames a second, which is 100 ms.
  scene.Timer().SetInterval(67);
  scene.ImportAnimation(WriteClip(dir, 10, 10, false), 0, 10);
  EXPECT_EQ(scene.Failed, 0);
  ASSERT_EQ(scene.SpriteCount(), 1);
  TSprite& sprite = scene.Sprite(0);
  ASSERT_EQ(sprite.FrameCount(), 10);
  EXPECT_EQ(sprite.Frame(0).Duration(), 1);
  EXPECT_EQ(sprite.Frame(3).Picture.Pixel(0, 0), RGB(60, 0, 0));
  EXPECT_FALSE(sprite.Frame(3).Transparent());
  // Even an opaque clip frame reports white as its transparent colour.
  EXPECT_EQ(sprite.Frame(3).TransparentColor(), 0xFFFFFFu);
  EXPECT_EQ(sprite.Motion().StepCount(), 1);
  EXPECT_EQ(scene.Timer().Interval(), 100);
  EXPECT_EQ(scene.StepCount, 10);
  EXPECT_EQ(std::pair(scene.Width, scene.Height), std::pair(8, 6));
  EXPECT_TRUE(scene.Sounds.empty());
  EXPECT_EQ(progress.front(), P(0, 1));
  // The last report carries 9 and 9, for the tenth frame.
  EXPECT_EQ(progress.back(), P(9, 9));
}

TEST_F(AnimationImport, AnAvisAudioBecomesTheScenesSoundWithoutUndo) {
  // While it lives, the RecordingUndo is CurrentUndo, as the last check confirms, and the sound
  // must be added without any urkSound record.
  RecordingUndo undo;
  scene.ImportAnimation(WriteClip(dir, 3, 5, true), 0, 3);
  EXPECT_EQ(scene.Failed, 0);
  ASSERT_EQ(scene.Sounds.size(), 1u);
  TAudioFile& sound = *scene.Sounds[0];
  EXPECT_EQ(sound.FileName, dir.File("clip.avi"));
  EXPECT_EQ(sound.DeviceType, 1);
  ASSERT_EQ(sound.ItemCount(), 1);
  EXPECT_EQ(std::tuple(sound.Item(0).StartStep, sound.Item(0).StopStep, sound.Item(0).StopFlag), std::tuple(1, 0, 0));
  for (const RecordedUndo& r : undo.records) EXPECT_NE(r.recordKind, urkSound);
  EXPECT_EQ(CurrentUndo, &undo);
}

TEST_F(AnimationImport, TheDefaultsTakeOneFrameAndCountsPastTheClipAreCut) {
  // With -1 for both arguments the sprite gets one frame, and its red 20 marks it as the clip's
  // frame 1, not frame 0.
  scene.ImportAnimation(WriteClip(dir, 4, 10, false), -1, -1);
  ASSERT_EQ(scene.SpriteCount(), 1);
  EXPECT_EQ(scene.Sprite(0).FrameCount(), 1);
  EXPECT_EQ(scene.Sprite(0).Frame(0).Picture.Pixel(0, 0), RGB(20, 0, 0));
  TAnimatedScene more;
  // Starting at frame 2 of a 4-frame clip, a count of a million is cut to the 2 frames that
  // remain.
  more.ImportAnimation(WriteClip(dir, 4, 10, false), 2, 1000000);
  ASSERT_EQ(more.SpriteCount(), 1);
  EXPECT_EQ(more.Sprite(0).FrameCount(), 2);
}

TEST_F(AnimationImport, AClipLargerThanTheMemoryAsksFirst) {
  FakeSystemValues system;
  // 1000 bytes of physical memory are fewer than ten 8 x 6 frames need, so the import asks before
  // loading.
  system.physicalMemory = 1000;
  const std::string path = WriteClip(dir, 10, 10, false);
  // The first import gets IDNO and stops with Failed set and no sprite; the second import gets
  // IDYES and loads all 10 frames.
  ui.messageAnswers = {IDNO, IDYES};
  scene.ImportAnimation(path, 0, 10);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Unsufficient memory to load AVI file. You need at least  MB of RAM to load whole file.\r"
            "Please try to load the file partially or add some physical memory into your computer.\r\r"
            "Do you want to proceed anyway?");
  EXPECT_EQ(ui.messages[0].caption, "Warning");
  EXPECT_EQ(ui.messages[0].flags, static_cast<unsigned>(MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION));
  EXPECT_EQ(ui.messages[0].owner, scene.NotifyWindow);
  EXPECT_EQ(scene.Failed, 1);
  EXPECT_EQ(scene.SpriteCount(), 0);
  scene.ImportAnimation(path, 0, 10);
  EXPECT_EQ(scene.Failed, 0);
  EXPECT_EQ(scene.Sprite(0).FrameCount(), 10);
}

// A GIF of another encoder, and the sprites added for what stays where an image empties its place.
using OpenedGif = std::pair<std::string, int>;
class GifOpenedAsScene : public testing::TestWithParam<OpenedGif> {};

TEST_P(GifOpenedAsScene, EveryStepShowsWhatGiflibShowsThenAndSoDoesTheSavedProject) {
  const std::string path = TestDataPath("gif/" + GetParam().first);
  const GiflibAnimation reference = DecodeWithGiflib(path);
  // Entry s names the giflib frame shown at 10 ms step s; the loop reads entries 1 to StepCount,
  // so the vector is one longer than the scene.
  const std::vector<std::size_t> frameAt = GiflibFrameAtEachStep(reference, 10);
  TAnimatedScene scene, reopened;
  scene.Timer().SetInterval(10);
  scene.ImportAnimation(path, 0, 0);
  ASSERT_EQ(scene.StepCount, static_cast<int>(frameAt.size()) - 1);
  // The second parameter counts the extra sprites the import adds for what an image's disposal
  // leaves on screen.
  EXPECT_EQ(scene.SpriteCount(), static_cast<int>(reference.frames.size()) + GetParam().second);
  TMemoryStream project;
  // The global SaveVersion is set to the newest format before saving, so the reopened scene is
  // read from that format.
  SaveVersion = kNewestFormatVersion;
  scene.SaveToStream(project, 0, 1024);
  project.SetPosition(0);
  reopened.LoadFromStream(project);
  for (TAnimatedScene* played : {&scene, &reopened}) {
    played->Rewind();
    // The key is taken from each played scene separately, so the original and the reloaded copy
    // are each compared with their own key.
    const auto key = KeyOf(*played);
    for (int step = 1; step <= scene.StepCount; ++step) {
      played->NextFrame();
      ASSERT_EQ(PixelsUnlikeGiflib(played->CompositionBitmap, key, reference,
                                   reference.frames[frameAt[static_cast<std::size_t>(step)]]), 0)
          << "step " << step << (played == &reopened ? " reopened " + reopened.LoadErrorText : "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    FilesOfOtherEncoders, GifOpenedAsScene,
    testing::Values(OpenedGif{"disposal-none.gif", 0}, OpenedGif{"background-clears.gif", 2},
                    OpenedGif{"magick-disposals.gif", 1}, OpenedGif{"uncovered-screen.gif", 0},
                    OpenedGif{"long-run.gif", 0}, OpenedGif{"reused-key.gif", 0}, OpenedGif{"dispose-opaque.gif", 0},
                    OpenedGif{"optimized-margins.gif", 0}, OpenedGif{"whole-frames.gif", 0},
                    OpenedGif{"ffmpeg-card.gif", 0}, OpenedGif{"delays.gif", 0}));

// A 12-frame clip opened in a 50 ms document plays at its own rate, one frame a step from frame 0.
class AviOpenedAsScene : public testing::TestWithParam<int> {};

TEST_P(AviOpenedAsScene, PlaysAtItsOwnRateOneFramePerStepFromItsFirstFrame) {
  TAnimatedScene scene;
  scene.Timer().SetInterval(50);
  scene.ImportAnimation(TestDataPath("avi/rate" + std::to_string(GetParam()) + ".avi"), 0, 12);
  // The step time becomes 1000 / rate rounded: 100, 83, 67 and 40 ms for 10, 12, 15 and 25 frames
  // a second.
  EXPECT_EQ(scene.Timer().Interval(), std::lround(1000.0 / GetParam()));
  ASSERT_EQ(scene.StepCount, 12);
  scene.Rewind();
  // Two passes of 12 steps: step s + 1 shows clip frame s % 12, so step 13 starts the clip again
  // at frame 0.
  for (int s = 0; s < 2 * scene.StepCount; ++s) {
    scene.NextFrame();
    ASSERT_EQ(LargestDifference(scene.CompositionBitmap, scene.Sprite(0).Frame(s % 12).Picture), 0) << "step " << s + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, AviOpenedAsScene, testing::Values(10, 12, 15, 25));

}  // namespace
