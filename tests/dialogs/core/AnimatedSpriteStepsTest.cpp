// A sprite of four frames shows frame 1 first, for its whole duration, then
// frames 2, 3 and 4, each for its duration: in playback, after a jump to any
// step, and in the exported GIF as giflib shows it.
#include "dialogs/core/ExportEngine.h"

#include "platform/Numeric.h"
#include "platform/SystemValues.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/GiflibFrames.h"
#include "tests/support/MotionSteps.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace {

const TColor kFrameColors[4] = {clRed, clLime, clBlue, clYellow};
constexpr int kStepTime = 100;  // ms: ten hundredths a step in the GIF

// Who shows the frames: the sprite from the first step, the sprite from its
// interval's start, or the clone of an effect step after its hidden wait.
enum class Shower { FromFirstStep, FromIntervalStart, EffectClone };

// The frame shown at a step (0-based), or none.
using Shown = std::optional<int>;

std::optional<int> FrameOfColor(TColor color) {
  for (int i = 0; i < 4; ++i)
    if (kFrameColors[i] == color) return i;
  return std::nullopt;
}

class AnimatedSpriteSteps : public testing::TestWithParam<std::tuple<int, Shower>> {
 protected:
  AnimatedSpriteSteps() : engine(scene, settings) {
    const auto [duration, shower] = GetParam();
    scene.Width = 60;
    scene.Height = 40;
    scene.FillColor = clWhite;
    scene.SetBackground(false, bgmFillAndPicture, "", clWhite, clWhite, ppNone, nullptr);
    MakeSolid(output, 60, 40, clWhite);
    scene.OutputBitmap = &output;
    scene.Timer().SetInterval(kStepTime);
    int index = 0;
    sprite = scene.AddSprite(index);
    for (TColor color : kFrameColors) {
      TBitmap picture;
      MakeSolid(picture, 4, 4, color);
      TFrame& frame = *sprite->AddFrame();
      frame.SetPicture(picture, false, 0, -1, -1);
      frame.StoreDuration(duration);
    }
    if (shower == Shower::EffectClone) {
      // One clone bursting slowly from (30, 20) after a wait of one to four steps.
      TMovingStepValues burst;
      burst.Kind = mskBurst;
      burst.X1 = -200, burst.Y1 = -200, burst.X2 = 260, burst.Y2 = 240;
      burst.SpeedStart = burst.SpeedEnd = 0.5;
      burst.CloneCount = 1, burst.EffectDelay = 4;
      RandSeed = 11;
      sprite->Motion().AddStepWith(burst, sprite);
    } else {
      sprite->Motion().AddStepWith(HoldAt(2, 2), sprite);
    }
    if (shower == Shower::FromIntervalStart) sprite->AddInterval(5, 1000);
    scene.StepCount = 4 + 8 * duration;
  }

  TSprite& Showing() {
    if (std::get<1>(GetParam()) != Shower::EffectClone) return *sprite;
    return *sprite->Motion().Step(0).EffectSprites().at(0);
  }

  // What the composed picture shows of the sprite at the step just composed.
  Shown ShownNow() {
    TSprite& showing = Showing();
    if (showing.HiddenNow != 0) return std::nullopt;
    const TRect drawn = showing.GetDrawnRect();
    return FrameOfColor(output.Pixel(drawn.Left + 1, drawn.Top + 1));
  }

  std::vector<Shown> PlayedSteps() {
    scene.Rewind();
    scene.BackgroundDrawn = 0;
    std::vector<Shown> shown;
    for (int s = 1; s <= scene.StepCount; ++s) {
      scene.NextFrame();
      shown.push_back(ShownNow());
    }
    return shown;
  }

  Shown JumpedTo(int s) {
    scene.GotoFrame(s + 1);
    scene.BackgroundDrawn = 0;
    scene.NextFrame();
    return ShownNow();
  }

  // The whole animation exported, as giflib shows it at each step at the point.
  std::vector<Shown> ExportedSteps(TPoint at) {
    settings.WholeAnimation = 1;
    engine.OutputWidth = scene.Width;
    engine.OutputHeight = scene.Height;
    engine.SetExportName(dir.File("steps.gif"));
    engine.BuildGifFrames(false);
    EXPECT_EQ(engine.SaveGif(), TExportOutcome::Done);
    const GiflibAnimation gif = DecodeWithGiflib(dir.File("steps.gif"));
    std::vector<Shown> shown;
    for (const GiflibFrame& frame : gif.frames) {
      const std::uint32_t argb = frame.PixelAt(gif.width, at.X, at.Y);
      const TColor color = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
      for (int n = 0; n < frame.delayCs / (kStepTime / 10); ++n) shown.push_back(FrameOfColor(color));
    }
    return shown;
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
  const std::vector<Shown> played = PlayedSteps();
  const auto first = std::find_if(played.begin(), played.end(), [](const Shown& s) { return s.has_value(); });
  ASSERT_NE(first, played.end()) << "the sprite never shows";
  const int start = static_cast<int>(first - played.begin()) + 1;
  if (shower != Shower::EffectClone) {
    EXPECT_EQ(start, shower == Shower::FromFirstStep ? 1 : 5);
  }
  std::vector<Shown> expected(static_cast<std::size_t>(start - 1));
  for (int s = start; s <= scene.StepCount; ++s) expected.push_back(((s - start) / duration) % 4);
  EXPECT_EQ(played, expected);

  for (int s = 1; s <= scene.StepCount; ++s) EXPECT_EQ(JumpedTo(s), played[static_cast<std::size_t>(s - 1)]) << "step " << s;

  // The clone bursts in a random direction that the export draws anew.
  if (shower == Shower::EffectClone) return;
  std::vector<Shown> exported = ExportedSteps(TPoint{3, 3});
  EXPECT_EQ(exported, expected);
}

INSTANTIATE_TEST_SUITE_P(DurationsAndStarts, AnimatedSpriteSteps,
                         testing::Combine(testing::Values(1, 3),
                                          testing::Values(Shower::FromFirstStep, Shower::FromIntervalStart,
                                                          Shower::EffectClone)),
                         [](const testing::TestParamInfo<std::tuple<int, Shower>>& info) {
                           const Shower shower = std::get<1>(info.param);
                           const char* name = shower == Shower::FromFirstStep       ? "FromFirstStep"
                                              : shower == Shower::FromIntervalStart ? "FromIntervalStart"
                                                                                    : "EffectClone";
                           return "Duration" + std::to_string(std::get<0>(info.param)) + name;
                         });

}  // namespace
