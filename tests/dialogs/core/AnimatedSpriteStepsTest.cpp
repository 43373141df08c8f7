// Four frames show from frame 1, each for its duration: played, after a jump, and in the exported GIF.
#include "dialogs/core/ExportEngine.h"

#include "platform/SystemValues.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/GiflibFrames.h"
#include "tests/support/MotionSteps.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Each frame is a solid 4 x 4 square of its own colour, so one sampled pixel tells which frame is
// showing.
const TColor kFrameColors[4] = {clRed, clLime, clBlue, clYellow};
// The sprite from step 1 or from its interval at step 5, or an effect's clone after a wait (step 4).
enum Shower { kFromFirstStep, kFromIntervalStart, kEffectClone };

// The parameters are a frame duration in steps and which sprite shows the frames. The constructor
// builds the whole scene from them.
class AnimatedSpriteSteps : public testing::TestWithParam<std::tuple<int, Shower>> {
 protected:
  AnimatedSpriteSteps() : engine(scene, settings) {
    const auto [duration, shower] = GetParam();
    scene.Width = 60, scene.Height = 40, scene.FillColor = clWhite;
    scene.SetBackground(false, bgmFillAndPicture, "", clWhite, clWhite, ppNone, nullptr);
    MakeSolid(output, 60, 40, clWhite), scene.OutputBitmap = &output;
    scene.Timer().SetInterval(100);  // ten hundredths a step in the GIF
    // This gives 12 steps for duration 1 and 28 for duration 3. Even from the latest start, step
    // 5, the four frames cycle at least twice.
    scene.StepCount = 4 + 8 * duration;
    int index = 0;
    sprite = scene.AddSprite(index);
    for (TColor color : kFrameColors) {
      TBitmap picture;
      MakeSolid(picture, 4, 4, color);
      sprite->AddFrame()->SetPicture(picture, false, 0, -1, -1);
      sprite->Frame(sprite->FrameCount() - 1).StoreDuration(duration);
    }
    TMovingStepValues step = HoldAt(2, 2);
    if (shower == kEffectClone) {
      step.Kind = mskBurst;  // one clone bursting slowly from (30, 20) after a hidden wait of 3 steps
      step.X1 = -200, step.Y1 = -200, step.X2 = 260, step.Y2 = 240, step.SpeedStart = step.SpeedEnd = 0.5;
      step.CloneCount = 1, step.EffectDelay = 4, RandSeed = 11;
    }
    sprite->Motion().AddStepWith(step, sprite);
    if (shower == kFromIntervalStart) sprite->AddInterval(5, 1000);
  }

  // Reads the clone of the burst when that is the sprite showing. A hidden sprite yields clWhite,
  // matching the scene's fill, so hidden steps compare equal to the white steps expected before
  // the start.
  TColor ShownNow() {
    TSprite& showing = std::get<1>(GetParam()) == kEffectClone ? *sprite->Motion().Step(0).EffectSprites().at(0)
                                                               : *sprite;
    return showing.HiddenNow != 0 ? clWhite : output.Pixel(showing.GetDrawnRect().Left + 1, showing.GetDrawnRect().Top + 1);
  }

  TempDir dir;
  TAnimatedScene scene;
  TBitmap output;
  TExportSettings settings;
  TExportEngine engine;
  TSprite* sprite = nullptr;
};

TEST_P(AnimatedSpriteSteps, FrameOneShowsFirstAndEachFrameForItsDurationInPlaybackJumpsAndTheGif) {
  const auto [duration, shower] = GetParam();
  scene.Rewind();
  std::vector<TColor> played;
  for (int s = 1; s <= scene.StepCount; ++s) {
    scene.NextFrame();
    played.push_back(ShownNow());
  }
  // Example: with duration 3 and start 5, steps 5 to 7 expect red and 8 to 10 lime. At step 17,
  // (17 - 5) / 3 % 4 = 0 gives red again.
  const int start = shower == kFromIntervalStart ? 5 : shower == kEffectClone ? 4 : 1;
  std::vector<TColor> expected(static_cast<std::size_t>(start - 1), clWhite);
  for (int s = start; s <= scene.StepCount; ++s) expected.push_back(kFrameColors[((s - start) / duration) % 4]);
  EXPECT_EQ(played, expected);

  // Every jump to step s must reproduce what continuous playback showed at step s.
  for (int s = 1; s <= scene.StepCount; ++s) {
    scene.GotoFrame(s + 1);
    scene.BackgroundDrawn = 0;
    scene.NextFrame();
    EXPECT_EQ(ShownNow(), played[static_cast<std::size_t>(s - 1)]) << "jump to step " << s;
  }

  // The GIF check is skipped for the clone case.
  if (shower == kEffectClone) return;  // the export draws the clone's burst anew
  settings.WholeAnimation = 1, engine.OutputWidth = scene.Width, engine.OutputHeight = scene.Height;
  engine.SetExportName(dir.File("steps.gif"));
  engine.BuildGifFrames(false);
  ASSERT_EQ(engine.SaveGif(), TExportOutcome::Done);
  const GiflibAnimation gif = DecodeWithGiflib(dir.File("steps.gif"));
  std::vector<TColor> exported;
  for (const GiflibFrame& frame : gif.frames) {
    // Pixel (3, 3) falls inside the 4 x 4 square held at (2, 2). giflib's packed 0xRRGGBB value is
    // unpacked into an RGB colour.
    const std::uint32_t c = frame.PixelAt(gif.width, 3, 3);
    // Each step lasts 10 hundredths, so an image with a delay of 30 stands for three steps.
    // Expanding each image this way makes the list comparable step by step with the played one.
    exported.insert(exported.end(), frame.delayCs / 10, RGB(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF));
  }
  EXPECT_EQ(exported, expected);
}

// Two durations by three showers make six cases.
INSTANTIATE_TEST_SUITE_P(DurationsAndStarts, AnimatedSpriteSteps,
                         testing::Combine(testing::Values(1, 3),
                                          testing::Values(kFromFirstStep, kFromIntervalStart, kEffectClone)));

}  // namespace
