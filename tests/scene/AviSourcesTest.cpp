/*
 * Tests TSprite::AddPictureFile on AVI files, both split into picture frames and kept whole as a
 * clip source. As frames, durations come from the clip rate against the scene step, and a question
 * guards imports that exceed physical memory. Kept whole, the frame plays by the FakeSystemValues
 * clock and starts again past the clip's end. WriteAvi writes solid 8 x 6 frames through
 * TAVIObject, and the fixture ties one sprite to a 100 x 60 scene. Further cases cover
 * codec-library clips compared with ffmpeg's frames, unreadable clips that fail both ways and
 * through ImportAnimation, an MPEG-4 clip opened as a scene, and an AVI used as the scene
 * background.
 */
#include "imaging/AVIFileU.h"
#include "platform/Messages.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/FakeSystemValues.h"
#include "tests/support/LibavFrames.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Writes an AVI file of count frames (frame i filled with colour i) at the rate.
std::string WriteAvi(const TempDir& dir, int count, int rate) {
  // Frame i takes colours[i % 6], so frame 0 is red, frame 1 lime and frame 2 blue.
  const TColor colors[] = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia};
  const std::string name = dir.File("clip.avi");
  TAVIObject avi;
  avi.SetOptionsChosen(true);
  const PAVIFILE file = avi.CreateAVIFile(name, rate);
  TBitmap frame;
  MakeSolid(frame, 8, 6, clRed);
  const PAVISTREAM stream = avi.CreateVideoStream(file, frame);
  for (int i = 0; i < count; ++i) {
    MakeSolid(frame, 8, 6, colors[i % 6]);
    avi.WriteFrame(file, stream, frame, i, 16);
  }
  // The stream is released before its file is closed.
  avi.ReleaseStream(stream);
  avi.CloseAVIFile(file);
  return name;
}

class AviPictures : public testing::Test {
 protected:
  // The sprite belongs to the scene, which is declared earlier and so is constructed first.
  AviPictures() : sprite(&scene) { scene.Width = 100, scene.Height = 60; }

  TempDir dir;
  TAnimatedScene scene;
  TSprite sprite;
};

TEST_F(AviPictures, AClipOfTwentyFiveFramesASecondInAFortyMillisecondSceneGivesDurationOne) {
  // 25 frames a second is 40 ms a frame, equal to the 40 ms step, so each frame lasts one step.
  const std::string name = WriteAvi(dir, 5, 25);
  scene.Timer().SetInterval(40);
  std::vector<std::pair<WPARAM, LPARAM>> progress;
  TWindowHandle window([&](TMessage& m) { progress.emplace_back(m.WParam, m.LParam); });
  scene.NotifyWindow = window.Handle();
  RecordingUndo undo;
  // Three frames are taken from clip frame 1, so the first shows lime rather than red, and the
  // call returns 2.
  EXPECT_EQ(sprite.AddPictureFile(name, false, 0, 1, 3, false), 2);
  ASSERT_EQ(sprite.FrameCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sprite.Frame(i).Duration(), 1);
    EXPECT_EQ(sprite.Frame(i).Kind, fkPicture);
    EXPECT_EQ(sprite.Frame(i).FileName, name);
  }
  EXPECT_EQ(sprite.Frame(0).DisplayImage.Pixel(3, 3), clLime);
  // All three frames are added under one undo record.
  EXPECT_EQ(undo.Captions(), std::vector<std::string>{"Add .AVI Frame"});
  EXPECT_EQ(progress.front(), (std::pair<WPARAM, LPARAM>{0, 1}));
  EXPECT_EQ(progress.back(), (std::pair<WPARAM, LPARAM>{1, 1}));
}

TEST_F(AviPictures, NotEnoughMemoryAsksAndNoEndsTheImport) {
  const std::string name = WriteAvi(dir, 4, 10);
  FakeSystemValues system;
  system.physicalMemory = 100;
  ScriptedUiServices ui;
  ui.messageAnswers.push_back(IDNO);
  // After IDNO the call returns -1 and adds nothing.
  EXPECT_EQ(sprite.AddPictureFile(name, false, 0, 0, 4, false), -1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].caption, "Warning");
  EXPECT_EQ(ui.messages[0].text,
            "Unsufficient memory to load AVI file. You need at least  MB of RAM to load whole file.\r"
            "Please try to load the file partially or add some physical memory into your computer.\r"
            "Do you want to proceed anyway?");
  // Only the button-type and default-button bits are compared.
  EXPECT_EQ(ui.messages[0].flags & (MB_TYPEMASK | MB_DEFMASK), static_cast<unsigned>(MB_YESNO | MB_DEFBUTTON2));
  EXPECT_EQ(sprite.FrameCount(), 1);  // only the empty frame that every sprite keeps
}

TEST_F(AviPictures, TheMemoryQuestionCountsEachFramesPixelsOnce) {
  const std::string name = WriteAvi(dir, 4, 10);
  FakeSystemValues system;
  ScriptedUiServices ui;
  // Four 8 x 6 frames at 3 bytes a pixel need 4 * 48 * 3 = 576 bytes, so 575 asks and 576 does
  // not; the single message is from the first pass and the four frames come from the second.
  for (const std::uint64_t memory : {4 * 6 * 24 - 1, 4 * 6 * 24}) {  // four 8 x 6 frames of 24 bits
    system.physicalMemory = memory;
    ui.messageAnswers.push_back(IDNO);
    sprite.AddPictureFile(name, false, 0, 0, 4, false);
  }
  ASSERT_EQ(std::pair(ui.messages.size(), sprite.FrameCount()), std::pair(std::size_t{1}, 5));
  for (int i = 1; i < 5; ++i) {
    const TFrame& frame = sprite.Frame(i);
    // A shared first scan line shows that the displayed image and the picture hold one pixel
    // buffer.
    EXPECT_EQ(frame.DisplayImage.ScanLine(0), frame.Picture.ScanLine(0));
  }
}

TEST_F(AviPictures, AKeptClipShowsItsFirstPicturePlaysByTimeStartsAgainPastItsEndAndIsCopiedWithItsFrame) {
  FakeSystemValues system;
  system.micros = 5'000'000;
  const std::string name = WriteAvi(dir, 3, 10);  // 100 ms a frame
  // Kept whole with -1 for both arguments, the clip becomes a single frame and the call returns 0.
  ASSERT_EQ(sprite.AddPictureFile(name, false, 0, -1, -1, true), 0);
  ASSERT_EQ(sprite.FrameCount(), 1);
  TFrame& frame = sprite.Frame(0);
  EXPECT_EQ(frame.SourceKind, fskAvi);
  EXPECT_TRUE(frame.PlaysKeptSource());
  // Clip frames count from 0, and a kept clip starts at frame 0, its first picture.
  EXPECT_EQ(frame.DisplayImage.Pixel(3, 3), clRed);
  // At 100 ms a frame, 210 ms in is clip frame 2, blue.
  system.AdvanceMilliseconds(210);
  frame.AdvanceSource(-1);
  EXPECT_EQ(frame.ImageChanged, 1);
  EXPECT_EQ(frame.DisplayImage.Pixel(3, 3), clBlue);
  frame.AdvanceSource(-1);
  EXPECT_EQ(frame.ImageChanged, 0) << "the frame due is the one shown";
  // 1000 ms more runs past the 3-frame clip, so it starts again at red and sets a wrap that
  // TakeSourceWrap reports once.
  system.AdvanceMilliseconds(1000);
  frame.AdvanceSource(-1);  // a lone frame starts its clip again at the first picture
  EXPECT_EQ(frame.ImageChanged, 1);
  EXPECT_EQ(frame.DisplayImage.Pixel(3, 3), clRed);
  EXPECT_TRUE(frame.TakeSourceWrap());
  EXPECT_FALSE(frame.TakeSourceWrap());
  // An argument of 2 shows clip frame 2, blue, whatever the clock says.
  frame.AdvanceSource(2);
  EXPECT_EQ(frame.ImageChanged, 1);
  EXPECT_EQ(frame.DisplayImage.Pixel(3, 3), clBlue);
  TFrame copy(&sprite);
  copy.Assign(frame);
  EXPECT_EQ(copy.SourceKept, 1);
  EXPECT_NE(copy.AviSource(), nullptr);
}

// A 32 x 24 clip made by ffmpeg, its ms per picture, and the clock it starts at: below bit 31,
// past it, and so near the 32-bit wrap of the tick count that the clip plays across it.
using KeptClip = std::tuple<std::string, int, std::uint64_t>;
class KeptClips : public AviPictures, public testing::WithParamInterface<KeptClip> {};

TEST_P(KeptClips, ShowEveryPictureInOrderFromTheFirstOnEveryLoop) {
  // Each case gives a clip name, its milliseconds per picture and the clock's starting value in
  // microseconds.
  const auto [name, period, startMicros] = GetParam();
  const std::vector<VideoFrame> expected = ReadBgr24Frames(TestDataPath("avi/" + name + ".bgr24"), 32, 24);
  FakeSystemValues system;
  system.micros = startMicros;
  ASSERT_EQ(sprite.AddPictureFile(TestDataPath("avi/" + name + ".avi"), false, 0, -1, -1, true), 0);
  TFrame& frame = sprite.Frame(0);
  const auto shown = [&](std::size_t k) { return MaxChannelDifference(FrameOf(frame.DisplayImage), expected[k]); };
  ASSERT_EQ(shown(0), 0) << "the first picture shows first";
  for (int loop = 0; loop < 2; ++loop) {
    // k runs one past the last picture: that extra advance, one period later, wraps to picture 0
    // and is the only one that reports a wrap.
    for (std::size_t k = 0; k <= expected.size(); ++k) {
      frame.AdvanceSource(-1);  // one period past the last picture the clip starts again
      EXPECT_EQ(shown(k % expected.size()), 0) << "loop " << loop << " picture " << k;
      EXPECT_EQ(frame.TakeSourceWrap(), k == expected.size());
      if (k < expected.size()) system.AdvanceMilliseconds(static_cast<std::uint64_t>(period));
    }
  }
  system.AdvanceMilliseconds(static_cast<std::uint64_t>(period));
  frame.AdvanceSource(-1);
  // Showing the first picture also restarts the clip's time, so an advance with no time passed
  // still shows picture 0.
  frame.ShowFirstClipFrame();  // as when the sprite comes back to this frame
  EXPECT_EQ(shown(0), 0);
  frame.AdvanceSource(-1);
  EXPECT_EQ(shown(0), 0) << "its time starts again with the first picture";
}

INSTANTIATE_TEST_SUITE_P(ClipsAndClocks, KeptClips,
                         testing::Values(KeptClip{"raw24", 200, 5'000'000}, KeptClip{"mpeg4", 100, 5'000'000},
                                         KeptClip{"raw24", 200, FakeSystemValues::kDefaultMicros},
                                         KeptClip{"mpeg4", 100, (std::uint64_t{1} << 32) * 1000 - 300'000}));

TEST_F(AviPictures, FramesOfAClipInACodecTheReaderLeavesToTheCodecLibraryAreFfmpegsFrames) {
  const std::vector<VideoFrame> expected = ReadBgr24Frames(TestDataPath("avi/cinepak.bgr24"), 32, 24);
  ASSERT_EQ(expected.size(), 4u);
  scene.Timer().SetInterval(100);
  // Frames 1 to 3 of the clip (0-based), asked for beyond its end.
  EXPECT_EQ(sprite.AddPictureFile(TestDataPath("avi/cinepak.avi"), false, 0, 1, 10, false), 2);
  ASSERT_EQ(sprite.FrameCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sprite.Frame(i).Duration(), 2);  // 5 frames a second in a 100 ms scene
    EXPECT_EQ(MaxChannelDifference(FrameOf(sprite.Frame(i).DisplayImage), expected[static_cast<std::size_t>(i + 1)]), 0)
        << i;
  }
}

// A codec nobody has, and frames stored as uncompressed that are too short
// for it (what ffmpeg makes of QuickTime RLE in an AVI file).
class UnreadableClips : public AviPictures, public testing::WithParamInterface<const char*> {};

TEST_P(UnreadableClips, AddNoFramesAndFailWhetherTakenAsFramesOrKeptWhole) {
  const std::string name = TestDataPath(std::string("avi/") + GetParam());
  // Both split and kept imports return -1.
  EXPECT_EQ(sprite.AddPictureFile(name, false, 0, 0, 4, false), -1);
  EXPECT_EQ(sprite.AddPictureFile(name, false, 0, -1, -1, true), -1);
  ASSERT_EQ(sprite.FrameCount(), 1);  // only the empty frame that every sprite keeps
  EXPECT_TRUE(sprite.Frame(0).FileName.empty());
  EXPECT_NE(sprite.Frame(0).Kind, fkPicture);

  TAnimatedScene opened;
  // Importing the clip as a scene fails too, and leaves no sprite.
  opened.ImportAnimation(name, 0, 4);
  EXPECT_EQ(opened.Failed, 1);
  EXPECT_EQ(opened.SpriteCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(CodecAndFrames, UnreadableClips, testing::Values("unknown.avi", "qtrle.avi"));

TEST_F(AviPictures, AnMpeg4ClipOpensAsASceneOfItsFramesAtItsRate) {
  const std::vector<VideoFrame> expected = ReadBgr24Frames(TestDataPath("avi/mpeg4.bgr24"), 32, 24);
  TAnimatedScene opened;
  // The first seven frames, with the step time taken from the clip's rate as 100 ms.
  opened.ImportAnimation(TestDataPath("avi/mpeg4.avi"), 0, 7);
  ASSERT_EQ(opened.Failed, 0);
  ASSERT_EQ(opened.SpriteCount(), 1);
  EXPECT_EQ(std::pair(opened.Width, opened.Height), std::pair(32, 24));
  EXPECT_EQ(opened.Timer().Interval(), 100);
  const TSprite& clip = opened.Sprite(0);
  ASSERT_EQ(clip.FrameCount(), 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(MaxChannelDifference(FrameOf(clip.Frame(i).DisplayImage), expected[static_cast<std::size_t>(i)]), 0) << i;
}

TEST_F(AviPictures, AnAviBackgroundShowsTheFirstFrame) {
  const std::string name = WriteAvi(dir, 2, 10);
  // The background, stretched over the 100 x 60 scene, shows the clip's first frame, which is red.
  scene.SetBackground(false, bgmFillAndPicture, name, clWhite, clWhite, ppStretched, nullptr);
  EXPECT_EQ(scene.BackgroundBitmap.Pixel(50, 30), clRed);
}

}  // namespace
