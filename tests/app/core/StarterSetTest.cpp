/*
 * Checks the starter set that WriteStarterSet writes. The template sets must load with stored
 * previews and sprites of the right size. Every template must export to a GIF that giflib shows as
 * the editor renders it. The galleries must load as presets of their kind, the preset pictures
 * must be small GIFs, and writing again must keep the file list. The set is written once into a
 * temporary folder for the whole suite, and each test gets its own format-version guard and
 * scripted UI services, whose collected messages some tests require to stay empty.
 */
#include "app/core/StarterSet.h"

#include "app/core/GalleryRules.h"
#include "dialogs/core/ExportEngine.h"
#include "dialogs/core/ExportSettings.h"
#include "dialogs/core/TemplateThumbnails.h"
#include "imaging/GifUnit.h"
#include "imaging/utils.h"
#include "scene/Frame.h"
#include "tests/app/core/AppCoreTestSupport.h"
#include "tests/support/GiflibFrames.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The set is written once for all tests of this file.
class StarterSet : public testing::Test {
 protected:
  // Runs once before the first test; the folder is a static pointer so it outlives each fixture
  // instance and is deleted only in TearDownTestSuite. The tests share it, so files rewritten by
  // one test are what later ones read.
  static void SetUpTestSuite() {
    folder = new TempDir();
    WriteStarterSet(folder->Path());
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  // File names from ListProjectFiles are appended straight to this path.
  static std::string Path(const char* subfolder) { return folder->Path() + "/" + subfolder; }

  // Loads every project file of the folder after checking its trailer.
  std::vector<std::unique_ptr<TAnimatedScene>> LoadAll(const char* subfolder) {
    std::vector<std::unique_ptr<TAnimatedScene>> scenes;
    for (const std::string& name : ListProjectFiles(Path(subfolder))) {
      const std::string file = Path(subfolder) + name;
      // Checked before loading so a bad trailer is reported under the file's name.
      EXPECT_TRUE(CheckFileChecksum(file, false)) << name;
      auto scene = std::make_unique<TAnimatedScene>();
      scene->LoadFromFile(file);
      // Failed must stay 0 and a preview must have been read, or the file is reported by name; the
      // scene is kept for the caller either way.
      EXPECT_EQ(scene->Failed, 0) << name;
      EXPECT_NE(scene->PreviewBitmap, nullptr) << name << " has a stored preview";
      scenes.push_back(std::move(scene));
    }
    return scenes;
  }

  FormatVersionsGuard guard;
  // Collects the messages the code under test would show; some tests expect it to be empty
  // afterwards.
  ScriptedUiServices ui;
  static TempDir* folder;
};
TempDir* StarterSet::folder = nullptr;

TEST_F(StarterSet, EachTemplateSetHoldsAFewScenesOfItsSizeWithSprites) {
  const std::vector<std::pair<const char*, int>> sets = {{kBannersFolder, 60}, {kButtonsFolder, 40}, {kLogosFolder, 150}};
  for (const auto& [set, height] : sets) {
    const auto scenes = LoadAll(set);
    EXPECT_GE(scenes.size(), 3u) << set;
    for (const auto& scene : scenes) {
      EXPECT_GE(scene->SpriteCount(), 2) << set;
      // Heights must lie between four fifths of the set's height and that height, e.g. 48 to 60
      // for banners, 32 to 40 for buttons and 120 to 150 for logos.
      EXPECT_LE(scene->Height, height) << set;
      EXPECT_GE(scene->Height, height * 4 / 5) << set;
      for (int i = 0; i < scene->SpriteCount(); ++i) {
        EXPECT_GT(scene->Sprite(i).FrameCount(), 0);
        EXPECT_GT(scene->Sprite(i).Motion().StepCount(), 0);
      }
    }
  }
  EXPECT_TRUE(ui.messages.empty());
}

namespace {

// The steps of the scene as the export renders them, 24-bit.
std::vector<std::unique_ptr<TBitmap>> RenderedSteps(TExportEngine& engine) {
  // Frames() is read only after CreateFrames; each frame is copied and set to 24-bit so the steps
  // compare in one pixel format.
  engine.CreateFrames();
  std::vector<std::unique_ptr<TBitmap>> steps;
  for (const auto& frame : engine.Frames()) {
    steps.push_back(std::make_unique<TBitmap>());
    steps.back()->Assign(frame->Bitmap.get());
    steps.back()->SetPixelFormat(pf24bit);
  }
  return steps;
}

// The scene's GIF as giflib composes it, one picture per step (an image
// shows for as many steps as its delay holds).
std::vector<GiflibFrame> ViewedSteps(TExportEngine& engine, const std::string& file, int stepDelay) {
  engine.SetExportName(file);
  engine.BuildGifFrames(false);
  EXPECT_EQ(engine.SaveGif(), TExportOutcome::Done);
  std::vector<GiflibFrame> steps;
  for (const GiflibFrame& frame : DecodeWithGiflib(file).frames)
    for (int n = 0; n < std::max(frame.delayCs / stepDelay, 1); ++n) steps.push_back(frame);
  return steps;
}

}  // namespace

// Every shipped template, as it is and on a transparent background, exported
// with shared, per-frame and fixed palettes and every reduction, shows in
// giflib what the editor renders: the key transparent, nothing else, and no
// pixel further off than the same palette shows it without reductions.
TEST_F(StarterSet, EveryTemplateExportsAsViewersShowIt) {
  // Keyed runs fill the background with this colour and make it the transparent one.
  constexpr TColor kKey = RGB(0, 255, 0);
  TempDir out;
  for (const char* set : {kBannersFolder, kButtonsFolder, kLogosFolder}) {
    for (const std::string& name : ListProjectFiles(Path(set))) {
      for (const bool keyed : {false, true}) {
        TAnimatedScene scene;
        scene.LoadFromFile(Path(set) + name);
        ASSERT_EQ(scene.Failed, 0) << name;
        if (keyed) {
          scene.TransparentBackground = 1;
          scene.TransparentColor = kKey;
          scene.SetBackground(false, bgmFillAndPicture, "", kKey, kKey, ppNone, nullptr);
        }
        TBitmap output;
        output.SetSize(scene.Width, scene.Height);
        scene.OutputBitmap = &output;
        // At least 1, so the division by stepDelay in ViewedSteps is never by zero.
        const int stepDelay = std::max(GifDelayOfStepTime(scene.Timer().Interval()), 1);
        for (const int palette : {ptAdaptive, ptDifferentAdaptive, ptBrowser}) {
          SCOPED_TRACE(name + (keyed ? " keyed" : "") + ", palette " + std::to_string(palette));
          TExportSettings settings;
          settings.PaletteType = static_cast<std::uint8_t>(palette);
          TExportEngine engine(scene, settings);
          engine.OutputWidth = scene.Width;
          engine.OutputHeight = scene.Height;
          // The plain export uses no reduction flags and sets how far each pixel may be off; the
          // second export sets flags 7 and must stay within that bound.
          settings.ReductionFlags = 0;
          const auto rendered = RenderedSteps(engine);
          const auto plain = ViewedSteps(engine, out.File("plain.gif"), stepDelay);
          settings.ReductionFlags = 7;
          const auto viewed = ViewedSteps(engine, out.File("reduced.gif"), stepDelay);
          // Equal counts make step s of each list the same moment of the animation.
          ASSERT_EQ(plain.size(), rendered.size());
          ASSERT_EQ(viewed.size(), rendered.size());
          for (std::size_t s = 0; s < rendered.size(); ++s)
            ASSERT_EQ(CompareViewed(*rendered[s], viewed[s], plain[s], keyed ? std::optional(kKey) : std::nullopt),
                      ViewedDifferences{})
                << "key pixels shown, pixels transparent or pixels off at step " << s + 1;
        }
      }
    }
  }
}

TEST_F(StarterSet, TheGalleriesLoadAsPresetsOfTheirKind) {
  for (const char* set : {k3DAnimationPresetsFolder, kColorPresetsFolder}) {
    const auto names = ListProjectFiles(Path(set));
    EXPECT_GE(names.size(), 3u) << set;
    for (const std::string& name : names) {
      std::unique_ptr<TAnimatedScene> preset = LoadGalleryPreset(Path(set) + name);
      ASSERT_NE(preset, nullptr) << name;
      TFrame* frame = PresetFirstFrame(*preset);
      ASSERT_NE(frame, nullptr) << name;
      EXPECT_EQ(frame->Kind, fkText3D) << name;
      // 3D animation presets must change something between their start and end states; colour
      // presets are only checked to start with a 3D text frame.
      if (std::string(set) == k3DAnimationPresetsFolder) {
        EXPECT_FALSE(frame->StartState == frame->EndState) << name << " animates something";
      }
    }
  }
  // Motion presets load through LoadAll, so they get the trailer and preview checks too, and their
  // first sprite must carry motion steps.
  const auto motions = LoadAll(kMotionPresetsFolder);
  EXPECT_GE(motions.size(), 3u);
  for (const auto& scene : motions) EXPECT_GT(scene->Sprite(0).Motion().StepCount(), 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StarterSet, PresetPicturesAreSmallGifs) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Path(kPicturePresetsFolder))) {
    // Every entry of the folder must be a GIF, with its first sub-image, numbered 1, at most 64
    // pixels wide.
    ASSERT_EQ(entry.path().extension(), ".gif");
    TGifFile gif;
    gif.LoadFromFile(entry.path().string());
    EXPECT_GE(gif.ImageCount(), 1);
    EXPECT_LE(gif.GetSubImage(1)->GetBitmap()->Width(), 64);
    ++count;
  }
  EXPECT_GE(count, 3);
}

TEST_F(StarterSet, WritingAgainReplacesTheFilesUnchangedInNumber) {
  const auto before = ListProjectFiles(Path(kBannersFolder));
  // Passed with a trailing slash, unlike in SetUpTestSuite, so both path forms must write into the
  // same folders and leave the banner list equal.
  WriteStarterSet(folder->Path() + "/");
  EXPECT_EQ(ListProjectFiles(Path(kBannersFolder)), before);
}

}  // namespace
