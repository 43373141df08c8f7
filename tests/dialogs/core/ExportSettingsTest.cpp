/*
 * Checks the pure helpers behind export settings. They pick a format and base name from an output
 * name, number series files, and turn settings into JPEG quality, GIF delay and AVI frame rate.
 * They also map a palette item to a palette choice and format the size, change and download-time
 * texts. Each test gives fixed inputs to a free function and compares the result with literal
 * values; only the palette test first builds settings and a loaded custom palette.
 */
#include "dialogs/core/ExportSettings.h"

#include "imaging/PaletteChoice.h"

#include <gtest/gtest.h>

#include <tuple>

// ---- Format and output names ---------------------------------------------------------------------

TEST(ExportOutputNames, TheExtensionChoosesTheFormatWithoutCaseAndAnythingElseIsGif) {
  struct Case {
    std::string given;
    TExportFormat format;
    std::string name, base;
  };
  for (Case c : {Case{"/tmp/a/banner.BMP", efBmp, "/tmp/a/banner.BMP", "/tmp/a/banner"},
                 Case{"banner.jpg", efJpg, "banner.jpg", "banner"},
                 Case{"Banner.JPEG", efJpg, "Banner.JPEG", "Banner"},
                 Case{"banner.Jpe", efJpg, "banner.Jpe", "banner"},
                 Case{"banner.Avi", efAvi, "banner.Avi", "banner"},
                 Case{"banner.gif", efGif, "banner.gif", "banner"},
                 Case{"/tmp/out.dir/banner", efGif, "/tmp/out.dir/banner.gif", "/tmp/out.dir/banner"},
                 Case{"banner.xyz", efGif, "banner.xyz", "banner"},
                 Case{"/tmp/v1.5/clip", efGif, "/tmp/v1.5/clip.gif", "/tmp/v1.5/clip"}}) {
    // The copy matters because ExportFormatOfName takes the name by reference and may append
    // ".gif". Only a name whose last path part has no dot gets it, so dotted folders such as
    // "out.dir" or "v1.5" don't count, while an unknown extension like ".xyz" stays and still
    // means GIF.
    std::string name = c.given;
    EXPECT_EQ(ExportFormatOfName(name), c.format) << c.given;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(ExportBaseName(name), c.base) << c.given;
  }
}

TEST(ExportOutputNames, OneFrameHasNoSuffixAndSeveralAreNumberedFrom001) {
  EXPECT_EQ(SeriesFileName("out/name", 0, 1, ".bmp"), "out/name.bmp");
  EXPECT_EQ(SeriesFileName("name", 0, 3, ".jpg"), "name_001.jpg");
  EXPECT_EQ(SeriesFileName("name", 2, 3, ".jpg"), "name_003.jpg");
  // The index is zero-based and shown one-based with at least three digits: 998 shows as 999, and
  // 999 widens to "1000" instead of wrapping.
  EXPECT_EQ(SeriesFileName("name", 998, 2000, ".bmp"), "name_999.bmp");
  EXPECT_EQ(SeriesFileName("name", 999, 2000, ".bmp"), "name_1000.bmp");
}

// ---- Numbers ---------------------------------------------------------------------------------------

TEST(ExportNumbers, JpegQualityIs101MinusTheFactor) {
  EXPECT_EQ(JpegQualityOfFactor(1), 100);
  EXPECT_EQ(JpegQualityOfFactor(25), 76);  // the factor a new session starts with
  EXPECT_EQ(JpegQualityOfFactor(76), 25);
  EXPECT_EQ(TExportSettings{}.JpegFactor, 25);
}

TEST(ExportNumbers, A67MillisecondStepIsGifDelay6AndAvi17FpsAndShortStepsCapAt100) {
  EXPECT_EQ(GifDelayOfStepTime(67), 6);
  EXPECT_EQ(AviFrameRateOfStepTime(67), 17);
  // A 5 ms step gives GIF delay 0.
  EXPECT_EQ(GifDelayOfStepTime(5), 0);
  EXPECT_EQ(AviFrameRateOfStepTime(5), 100);
  EXPECT_EQ(AviFrameRateOfStepTime(250), 4);
}

// Every palette item, unknown ones included, with any colour count gives the kind, colours and
// tables it always gave; a fixed palette keeps 256 entries; the wizard shows the fixed count.
TEST(ExportNumbers, VgaAndCustomPalettesTake256ColoursAndAnUnknownChoiceIsAdaptive) {
  // With fixed set, Colors() is expected to be 256 whatever count was asked. shownCount is the
  // wizard text, which is empty for non-fixed kinds and "16" for standard VGA even though its
  // Colors() is 256.
  struct Row {
    int type;
    TPaletteKind kind;
    bool fixed, shared, perFrame, bins;
    const char* shownCount;
  };
  // The types -1 and 42 are outside the known items and both fall back to the adaptive row.
  const Row rows[] = {
      {ptBrowser, pkBrowser, true, false, false, false, "256"}, {ptCustom, pkCustom, true, false, false, false, "256"},
      {ptOptimized, pkOptimized, false, true, false, true, ""}, {ptAdaptive, pkAdaptive, false, true, false, false, ""},
      {ptStandardVGA, pkStandardVGA, true, false, false, false, "16"}, {-1, pkAdaptive, false, true, false, false, ""},
      {ptGrayscale, pkGrayscale, true, false, false, false, "256"}, {42, pkAdaptive, false, true, false, false, ""},
      {ptDifferentOptimized, pkOptimizedPerFrame, false, false, true, true, ""},
      {ptDifferentAdaptive, pkAdaptivePerFrame, false, false, true, false, ""}};
  TMaxLogPalette custom;  // as a palette file loads it, without version and count
  custom.palVersion = 0;
  custom.palNumEntries = 3;
  // Entry 2 gets a distinct value so the check below can see the entries were carried into the
  // choice.
  custom.palPalEntry[2] = {9, 8, 7, 0};
  for (const Row& row : rows)
    for (int colors : {1, 16, 255, 256}) {
      SCOPED_TRACE("type " + std::to_string(row.type) + ", " + std::to_string(colors) + " colours");
      TExportSettings settings;
      settings.PaletteType = row.type;
      settings.NumberOfColors = colors;
      const TPaletteChoice c = PaletteChoiceOf(settings, custom);
      // Comparing one tuple reports all six properties together in a single failure.
      EXPECT_EQ(std::tuple(c.Kind(), c.Colors(), c.Fixed(), c.SharedByAllFrames(), c.PerFrame(), c.CountsInBins()),
                std::tuple(row.kind, row.fixed ? 256 : colors, row.fixed, row.shared, row.perFrame, row.bins));
      EXPECT_EQ(FixedColorCountText(c), row.shownCount);
      ASSERT_EQ(c.Custom().has_value(), row.kind == pkCustom);
      // A custom choice always carries version 0x300 and 256 entries, even though the loaded
      // palette said 0 and 3.
      EXPECT_TRUE(!c.Custom() || (c.Custom()->palVersion == 0x300 && c.Custom()->palNumEntries == 256 &&
                                  c.Custom()->palPalEntry[2] == custom.palPalEntry[2]));
    }
}

// ---- Estimate texts -------------------------------------------------------------------------------------

TEST(EstimateTexts, SizesAndChangesHaveTheirExactForms) {
  EXPECT_EQ(GifSizeText(512), ".5 ");  // no leading zero
  EXPECT_EQ(GifSizeText(0), ".0 ");
  // 1264000 / 1024 = 1234.375, shown with comma grouping, one decimal and a trailing space.
  EXPECT_EQ(GifSizeText(1264000), "1,234.4 ");
  EXPECT_EQ(GifSizeText(1024.0 * 1234567), "1,234,567.0 ");
  // Unlike GifSizeText, the JPEG text keeps its leading zero.
  EXPECT_EQ(JpegSizeText(512), "0.5 ");
  EXPECT_EQ(JpegSizeText(10240), "10.0 ");
  EXPECT_EQ(SizeChangeText(1536), "+1.5");
  EXPECT_EQ(SizeChangeText(-307), "-0.3");
  // A zero change has no sign and ends in a space, while nonzero changes carry a sign and no
  // space.
  EXPECT_EQ(SizeChangeText(0), "0 ");
  EXPECT_EQ(SizeChangeText(40), "0 ");  // 0.04 shows as zero
  EXPECT_EQ(SizeChangeText(-2048000), "-2,000.0");
}

TEST(EstimateTexts, DownloadTimeAt28kShowsHoursMinutesSeconds) {
  EXPECT_EQ(DownloadTimeText(2800), " less than 1 second");
  // One byte over 2800 already counts as one second.
  EXPECT_EQ(DownloadTimeText(2801), " 0 hour 0 min 1 sec");
  EXPECT_EQ(DownloadTimeText(2800.0 * 65), " 0 hour 1 min 5 sec");
  EXPECT_EQ(DownloadTimeText(2800.0 * (2 * 3600 + 3 * 60 + 4)), " 2 hour 3 min 4 sec");
  // Hours keep growing past a day rather than wrapping.
  EXPECT_EQ(DownloadTimeText(2800.0 * 30 * 3600), " 30 hour 0 min 0 sec");
}
