// Export digests: exports a sweep of cases headless through the export
// wizard's engine (Next on the reductions page, then Finish) and prints one
// line per file written: the case's name and a digest of the file. Two
// builds that print the same lines write the same bytes. The cases:
// - a 468 x 60 banner of moving sprites that holds still for its first
//   steps, unkeyed and keyed (black, and a light blue background exported
//   transparent), as a GIF with every palette choice and every combination
//   of the reductions at the scene's size, and scaled to 50 % and 200 %
//   (anti-aliased and stretched) with the reductions off, default and all on;
// - the banner with the choices whose colour count reaches the palette at
//   2, 16 and 255 colours;
// - a 640 x 480 scene of 30 sprites, unkeyed and keyed black, with every
//   palette choice and the reductions off, default and all on;
// - every shipped template (Banners, Buttons, Logos) with a new session's
//   settings, with the optimized and the two per-frame palettes, and with
//   the reductions off and all on;
// - the banner and the scene as BMP and JPEG series (two qualities) and as
//   AVI videos (full frames and Motion JPEG), at the scene's size and scaled.
// The templates are read from the Animations folder of the build that holds
// this program (its folder's parent), or from the folder given as the first
// argument. The number of cases and the time go to the error stream.
#include "bench/BenchScenes.h"
#include "bench/FileDigest.h"
#include "dialogs/core/ExportEngine.h"
#include "dialogs/core/ExportSettings.h"
#include "platform/Graphics.h"
#include "platform/SystemValues.h"
#include "platform/UiServices.h"
#include "scene/Frame.h"
#include "scene/Moving.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"

#include <QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench_digest::FileDigest;
using bench_scenes::TBenchScene;

constexpr int kBannerWidth = 468;
constexpr int kBannerHeight = 60;
constexpr int kBannerSprites = 10;
constexpr int kBannerSteps = 30;
constexpr int kHeldSteps = 6;
constexpr int kSceneWidth = 640;
constexpr int kSceneHeight = 480;
constexpr int kSceneSprites = 30;
constexpr int kSceneSteps = 12;

const char* const kPaletteNames[] = {"browser",  "optimized", "adaptive",           "vga",
                                     "grayscale", "custom",   "per-frame-optimized", "per-frame-adaptive"};

const char* PaletteName(int type) { return kPaletteNames[type]; }

// A fixed palette for the custom choice: a 6 x 7 x 6 colour cube and four greys.
TMaxLogPalette CustomPalette() {
  TMaxLogPalette p;
  p.palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    TPaletteEntry& e = p.palPalEntry[static_cast<std::size_t>(i)];
    if (i < 252)
      e = {static_cast<std::uint8_t>(51 * (i / 42)), static_cast<std::uint8_t>(42 * (i / 6 % 7)),
           static_cast<std::uint8_t>(51 * (i % 6)), 0};
    else
      e = {static_cast<std::uint8_t>(60 * (i - 252)), static_cast<std::uint8_t>(60 * (i - 252)),
           static_cast<std::uint8_t>(60 * (i - 252)), 0};
  }
  return p;
}

std::string ReductionName(int flags) {
  std::string name;
  if (flags & rfShrinkToSmallestRectangle) name += "shrink+";
  if (flags & rfRemoveIdenticalPixels) name += "pixels+";
  if (flags & rfRemoveIdenticalFrames) name += "frames+";
  if (name.empty()) return "none";
  name.pop_back();
  return name;
}

// Writes the export of the scene at the output size with the settings and
// prints the case's line: the digest of the file, and the outcome when the
// export did not end with the file written.
void ExportAndPrint(const std::string& caseName, TAnimatedScene& scene, TExportSettings settings, int outputWidth,
                    int outputHeight, const std::string& fileName) {
  std::remove(fileName.c_str());
  std::string outcome;
  try {
    TExportEngine engine(scene, settings);
    engine.CustomPalette = CustomPalette();
    engine.OutputWidth = outputWidth;
    engine.OutputHeight = outputHeight;
    engine.SetExportName(fileName);
    const TGifSizeEstimate estimate = engine.BuildGifFrames(false);
    if (estimate.Outcome != TExportOutcome::Done) outcome = " (cancelled)";
    else if (engine.Finish() != TExportOutcome::Done) outcome = " (not written)";
  } catch (const std::exception& e) {
    outcome = std::string(" (failed: ") + e.what() + ")";
  }
  std::printf("%-80s %016llx%s\n", caseName.c_str(), static_cast<unsigned long long>(FileDigest(fileName)),
              outcome.c_str());
  std::fflush(stdout);
  std::remove(fileName.c_str());
}

// The files of the folder, in the order of their names.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file()) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// Writes a BMP or JPEG series of the steps from the first (for a JPEG
// series the frames are rendered first, as Next on the wizard's first page
// does), or an AVI of every step, into the empty folder; prints a line for
// each file written, and empties the folder again.
void ExportFilesAndPrint(const std::string& caseName, TAnimatedScene& scene, TExportSettings settings,
                         int outputWidth, int outputHeight, const std::string& folder, const std::string& extension,
                         int firstStep, int steps) {
  std::string outcome;
  try {
    TExportEngine engine(scene, settings);
    engine.OutputWidth = outputWidth;
    engine.OutputHeight = outputHeight;
    engine.SetExportName(folder + "/export" + extension);
    if (extension != ".avi") {
      engine.SetWholeAnimation(false);
      settings.FirstStep = firstStep;
      settings.NumberOfFrames = steps;
    }
    if (extension == ".jpg") engine.CreateFrames();
    if (engine.Finish() != TExportOutcome::Done) outcome = " (not written)";
  } catch (const std::exception& e) {
    outcome = std::string(" (failed: ") + e.what() + ")";
  }
  const std::vector<std::filesystem::path> files = FilesIn(folder);
  if (files.empty()) std::printf("%-80s nothing%s\n", caseName.c_str(), outcome.c_str());
  for (const auto& file : files) {
    std::printf("%-80s %016llx%s\n", (caseName + " " + file.filename().string()).c_str(),
                static_cast<unsigned long long>(FileDigest(file.string())), outcome.c_str());
    std::filesystem::remove(file);
  }
  std::fflush(stdout);
}

// Answers the export's one question, the AVI compressor, with the chosen
// one; every other question with its default.
class TVideoCompressionAnswer : public UiServices {
 public:
  VideoCompression compression;
  int MessageBox(HWND, const std::string&, const std::string&, unsigned) override { return IDOK; }
  bool ShowNote(const std::string&, const std::string&) override { return false; }
  std::optional<FileDialogResult> ChooseOpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<FileDialogResult> ChooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<TColor> ChooseColor(TColor) override { return std::nullopt; }
  std::optional<FontDescription> ChooseFont(const FontDescription&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<VideoCompression> ChooseVideoCompression(HWND, const VideoCompression&) override {
    return compression;
  }
  void SetCursor(TCursor) override {}
};

struct TKey {
  const char* name;
  std::optional<TColor> color;
};

const TKey kKeys[] = {{"unkeyed", std::nullopt}, {"key-black", clBlack}, {"key-lightblue", RGB(230, 240, 255)}};

struct TScale {
  const char* name;
  int percent;
  std::uint8_t resampleKind;  // 0 anti-aliased, 1 stretched
};

// The banner holds still for its first steps: every sprite waits where its
// path starts and shows each of its frames for several steps, so that the
// identical frames have something to remove.
void HoldStill(TAnimatedScene& scene, int steps) {
  for (int i = 0; i < scene.SpriteCount(); ++i) {
    TSprite& sprite = scene.Sprite(i);
    TMovingStepValues hold;
    hold.Kind = mskHold;
    hold.StartX = sprite.Motion().Step(0).Values().StartX;
    hold.StartY = sprite.Motion().Step(0).Values().StartY;
    hold.Duration = steps;
    const int added = sprite.Motion().AddStepWith(hold, &sprite);
    sprite.Motion().MoveStep(added, 0);
    for (int k = 0; k < sprite.FrameCount(); ++k) sprite.Frame(k).SetDuration(2 * steps);
  }
  scene.Rewind();
}

void ExportBanner(const TKey& key, const TScale& scale, int paletteType, int numberOfColors, int reductions,
                  const std::string& fileName) {
  TBenchScene bench(kBannerWidth, kBannerHeight, kBannerSprites, kBannerSteps, key.color);
  HoldStill(*bench.scene, kHeldSteps);
  TExportSettings settings;
  settings.PaletteType = paletteType;
  settings.NumberOfColors = numberOfColors;
  settings.ReductionFlags = static_cast<std::uint8_t>(reductions);
  settings.ResampleKind = scale.resampleKind;
  const std::string name = std::string("banner ") + key.name + " " + scale.name + " " + PaletteName(paletteType) +
                           " colors-" + std::to_string(numberOfColors) + " " + ReductionName(reductions);
  ExportAndPrint(name, *bench.scene, settings, kBannerWidth * scale.percent / 100,
                 kBannerHeight * scale.percent / 100, fileName);
}

// Every palette and every combination of the reductions at the scene's
// size; the scaled sizes with the reductions off, default and all on.
int SweepBanner(const std::string& fileName) {
  const TScale native{"100%", 100, 0};
  const TScale scaled[] = {{"50%-antialiased", 50, 0}, {"50%-stretched", 50, 1},
                           {"200%-antialiased", 200, 0}, {"200%-stretched", 200, 1}};
  int cases = 0;
  for (const TKey& key : kKeys)
    for (int palette = ptBrowser; palette <= ptDifferentAdaptive; ++palette) {
      for (int reductions = 0; reductions < 8; ++reductions, ++cases)
        ExportBanner(key, native, palette, 256, reductions, fileName);
      for (const TScale& scale : scaled)
        for (int reductions : {0, 5, 7}) {
          ExportBanner(key, scale, palette, 256, reductions, fileName);
          ++cases;
        }
    }
  return cases;
}

// The palettes whose colour count is chosen, at a few counts.
int SweepColorCounts(const std::string& fileName) {
  const TScale native{"100%", 100, 0};
  int cases = 0;
  for (const TKey& key : kKeys)
    for (int palette = ptBrowser; palette <= ptDifferentAdaptive; ++palette) {
      // Counts reach the palette of every choice but the fixed ones (also
      // those the wizard shows as fixed, when set before switching to them).
      if (PaletteColorsOfType(palette, 2) != 2) continue;
      for (int colors : {2, 16, 255}) {
        ExportBanner(key, native, palette, colors, 5, fileName);
        ++cases;
      }
    }
  return cases;
}

// The banner and a larger scene of 30 sprites as BMP and JPEG series and as
// AVI videos, at the scene's size and scaled.
int SweepOtherFormats(const std::string& folder) {
  const TScale scales[] = {{"100%", 100, 0}, {"50%-antialiased", 50, 0}, {"200%-antialiased", 200, 0},
                           {"200%-stretched", 200, 1}};
  const struct {
    const char* name;
    const char* extension;
    int jpegFactor;
    std::uint32_t videoHandler;
  } formats[] = {{"bmp", ".bmp", 25, 0},
                 {"jpeg-76", ".jpg", 25, 0},
                 {"jpeg-41", ".jpg", 60, 0},
                 {"avi-full", ".avi", 25, 0},
                 {"avi-mjpg", ".avi", 25, 0x47504A4D}};  // 'MJPG'
  TVideoCompressionAnswer answer;
  SetUiServices(&answer);
  int cases = 0;
  for (const TKey& key : {kKeys[0], kKeys[2]})
    for (const TScale& scale : scales)
      for (const auto& format : formats) {
        TBenchScene bench(kBannerWidth, kBannerHeight, kBannerSprites, kBannerSteps, key.color);
        HoldStill(*bench.scene, kHeldSteps);
        TExportSettings settings;
        settings.ResampleKind = scale.resampleKind;
        settings.JpegFactor = format.jpegFactor;
        answer.compression.handler = format.videoHandler;
        ExportFilesAndPrint(std::string("banner ") + key.name + " " + scale.name + " " + format.name, *bench.scene,
                            settings, kBannerWidth * scale.percent / 100, kBannerHeight * scale.percent / 100, folder,
                            format.extension, 5, 4);
        ++cases;
      }
  for (const auto& format : formats) {
    TBenchScene bench(kSceneWidth, kSceneHeight, kSceneSprites, kSceneSteps);
    TExportSettings settings;
    settings.JpegFactor = format.jpegFactor;
    answer.compression.handler = format.videoHandler;
    ExportFilesAndPrint(std::string("scene unkeyed 100% ") + format.name, *bench.scene, settings, kSceneWidth,
                        kSceneHeight, folder, format.extension, 2, 2);
    ++cases;
  }
  SetUiServices(nullptr);
  return cases;
}

// A larger scene with many more colours than a palette holds, with every
// palette, the reductions off, default and all on.
int SweepLargeScene(const std::string& fileName) {
  int cases = 0;
  for (const TKey& key : {kKeys[0], kKeys[1]})
    for (int palette = ptBrowser; palette <= ptDifferentAdaptive; ++palette)
      for (int reductions : {0, 5, 7}) {
        TBenchScene bench(kSceneWidth, kSceneHeight, kSceneSprites, kSceneSteps, key.color);
        HoldStill(*bench.scene, 3);
        TExportSettings settings;
        settings.PaletteType = palette;
        settings.ReductionFlags = static_cast<std::uint8_t>(reductions);
        ExportAndPrint(std::string("scene ") + key.name + " 100% " + PaletteName(palette) + " colors-256 " +
                           ReductionName(reductions),
                       *bench.scene, settings, kSceneWidth, kSceneHeight, fileName);
        ++cases;
      }
  return cases;
}

// The shipped templates of the folders, in the order of their names.
std::vector<std::filesystem::path> Templates(const std::filesystem::path& animations) {
  std::vector<std::filesystem::path> found;
  for (const char* folder : {"Banners", "Buttons", "Logos"}) {
    const std::vector<std::filesystem::path> files = FilesIn(animations / folder);
    found.insert(found.end(), files.begin(), files.end());
  }
  return found;
}

// A template as the program opens it, exported with a new session's
// settings and with other palettes.
int SweepTemplates(const std::filesystem::path& animations, const std::string& fileName) {
  const std::vector<std::filesystem::path> templates = Templates(animations);
  if (templates.empty()) {
    std::printf("no templates under %s\n", animations.c_str());
    return 0;
  }
  int cases = 0;
  for (const auto& path : templates) {
    const std::string name =
        "template " + path.parent_path().filename().string() + "/" + path.stem().string();
    const TExportSettings defaults;  // a new session's
    const struct {
      int palette;
      int reductions;
    } choices[] = {{defaults.PaletteType, defaults.ReductionFlags}, {ptOptimized, defaults.ReductionFlags},
                   {ptDifferentOptimized, defaults.ReductionFlags}, {ptDifferentAdaptive, defaults.ReductionFlags},
                   {defaults.PaletteType, 0}, {defaults.PaletteType, 7}};
    for (const auto& choice : choices) {
      const bool asNew = choice.palette == defaults.PaletteType && choice.reductions == defaults.ReductionFlags;
      const std::string caseName =
          name + (asNew ? " defaults"
                        : std::string(" ") + PaletteName(choice.palette) + " " + ReductionName(choice.reductions));
      RandSeed = 20240601;
      TAnimatedScene scene;
      try {
        scene.LoadFromFile(path.string());
      } catch (const std::exception& e) {
        std::printf("%-80s (not read: %s)\n", caseName.c_str(), e.what());
        continue;
      }
      TBitmap output;
      output.SetPixelFormat(pf24bit);
      output.SetSize(scene.Width, scene.Height);
      scene.OutputBitmap = &output;
      scene.Rewind();
      TExportSettings settings = defaults;
      settings.PaletteType = choice.palette;
      settings.ReductionFlags = static_cast<std::uint8_t>(choice.reductions);
      ExportAndPrint(caseName, scene, settings, scene.Width, scene.Height, fileName);
      ++cases;
    }
  }
  return cases;
}

std::filesystem::path DefaultAnimationsFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path() / "Animations";
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char work[] = "/tmp/gc-bench-digests-XXXXXX";
  if (::mkdtemp(work) == nullptr) return 1;
  // The AVI export remembers the compressor among the settings: the user's
  // own stay untouched.
  const std::filesystem::path settings = std::filesystem::path(work) / "settings";
  std::filesystem::create_directories(settings);
  ::setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  QGuiApplication application(argc, argv);  // fonts for the text sprites
  const std::filesystem::path animations = argc > 1 ? std::filesystem::path(argv[1]) : DefaultAnimationsFolder();
  const std::string folder = std::string(work) + "/out";
  std::filesystem::create_directories(folder);
  const std::string fileName = folder + "/export.gif";
  const auto start = std::chrono::steady_clock::now();
  int cases = SweepBanner(fileName);
  cases += SweepColorCounts(fileName);
  cases += SweepLargeScene(fileName);
  cases += SweepTemplates(animations, fileName);
  cases += SweepOtherFormats(folder);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code error;
  std::filesystem::remove_all(work, error);
  // The count and time go to the error stream: the digests alone are compared.
  std::fprintf(stderr, "%d cases in %.1f s\n", cases, seconds);
  return 0;
}
