/*
 * Tests loading the libav libraries at run time with TLibav::Load, given the sonames
 * InstalledLibavSonames reports, which must resolve every function GC_LIBAV_FUNCTIONS lists. Each
 * broken name tested yields nullptr: a missing library, another major version, or a library that
 * lacks the functions. SharedLibav returns one shared instance. While a TScopedLibavSonames lives,
 * SharedLibav loads from that object's names instead, and the shared instance returns when the
 * scope ends.
 */
#include "platform/LibavLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>

namespace {

// Takes the text after the last dot, so "libz.so.1" gives "1".
std::string Major(const std::string& soname) { return soname.substr(soname.rfind('.') + 1); }

TEST(LibavLibrary, TheInstalledLibrariesLoadWithEveryFunction) {
  const TLibavSonames names = InstalledLibavSonames();
  EXPECT_EQ(names.avcodec, "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR));
  EXPECT_EQ(names.avformat.rfind("libavformat.so.", 0), 0u);
  EXPECT_EQ(names.avutil.rfind("libavutil.so.", 0), 0u);
  EXPECT_EQ(names.swscale.rfind("libswscale.so.", 0), 0u);
  const std::unique_ptr<TLibav> libav = TLibav::Load(names);
  ASSERT_NE(libav, nullptr);
// The list macro expands to one check per function, so every pointer TLibav resolves is tested
// without naming each one here.
#define GC_EXPECT_RESOLVED(library, function) EXPECT_NE(libav->function, nullptr) << #function;
  GC_LIBAV_FUNCTIONS(GC_EXPECT_RESOLVED)
#undef GC_EXPECT_RESOLVED
  // The library loaded is the one the headers describe.
  EXPECT_NE(libav->avcodec_find_decoder(AV_CODEC_ID_CINEPAK), nullptr);
  // avcodec_version is called directly rather than through libav, and its major must equal the
  // number at the end of the soname.
  EXPECT_EQ(std::to_string(AV_VERSION_MAJOR(avcodec_version())), Major(names.avcodec));
}

// The TLibav returned is destroyed at once, and RTLD_NOLOAD only finds libraries already loaded,
// so each open that succeeds shows its library was not unloaded.
TEST(LibavLibrary, TheLibrariesStayLoadedUntilTheProcessEnds) {
  const TLibavSonames names = InstalledLibavSonames();
  ASSERT_NE(TLibav::Load(names), nullptr);
  for (const std::string& name : {names.avutil, names.swscale, names.avcodec, names.avformat})
    EXPECT_NE(dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr) << name;
}

struct BrokenNames {
  const char* what;
  std::function<void(TLibavSonames&)> change;
};

class LibavLibraryBroken : public testing::TestWithParam<BrokenNames> {};

TEST_P(LibavLibraryBroken, LoadsNothing) {
  TLibavSonames names = InstalledLibavSonames();
  GetParam().change(names);
  EXPECT_EQ(TLibav::Load(names), nullptr);
}

// Moves the trailing major number by step, so "libz.so.1" with step 1 gives "libz.so.2".
std::string OtherMajor(const std::string& soname, int step) {
  return soname.substr(0, soname.rfind('.') + 1) + std::to_string(std::stoi(Major(soname)) + step);
}

// The last three cases give libraries that exist but are of the wrong kind, so a library that
// opens is not enough for Load to succeed.
INSTANTIATE_TEST_SUITE_P(
    MissingLibraryWrongVersionOrMissingFunction, LibavLibraryBroken,
    testing::Values(BrokenNames{"avutil missing", [](TLibavSonames& n) { n.avutil = "libavutil-missing.so.0"; }},
                    BrokenNames{"swscale missing", [](TLibavSonames& n) { n.swscale = "libswscale-missing.so.0"; }},
                    BrokenNames{"avcodec missing", [](TLibavSonames& n) { n.avcodec = "libavcodec-missing.so.0"; }},
                    BrokenNames{"avformat missing", [](TLibavSonames& n) { n.avformat = "libavformat-missing.so.0"; }},
                    BrokenNames{"avcodec newer", [](TLibavSonames& n) { n.avcodec = OtherMajor(n.avcodec, 1); }},
                    BrokenNames{"avformat older", [](TLibavSonames& n) { n.avformat = OtherMajor(n.avformat, -1); }},
                    BrokenNames{"avformat without its functions", [](TLibavSonames& n) { n.avformat = "libz.so.1"; }},
                    BrokenNames{"avcodec is avutil", [](TLibavSonames& n) { n.avcodec = n.avutil; }},
                    BrokenNames{"swscale is avformat", [](TLibavSonames& n) { n.swscale = n.avformat; }}),
    [](const testing::TestParamInfo<BrokenNames>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

// SharedLibav keeps returning one instance. A scoped set of broken names makes it return nullptr,
// and a nested scope with the installed names gives a new instance distinct from the shared one.
// Each scope's end restores what was there before it.
TEST(LibavLibrary, ScopedNamesStandInForTheInstalledLibrariesWhileTheyLive) {
  const TLibav* installed = SharedLibav();
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(SharedLibav(), installed);
  {
    TLibavSonames missing = InstalledLibavSonames();
    missing.avcodec = "libavcodec-missing.so.0";
    const TScopedLibavSonames without(missing);
    EXPECT_EQ(SharedLibav(), nullptr);
    {
      const TScopedLibavSonames with(InstalledLibavSonames());
      EXPECT_NE(SharedLibav(), nullptr);
      EXPECT_NE(SharedLibav(), installed);
    }
    EXPECT_EQ(SharedLibav(), nullptr);
  }
  EXPECT_EQ(SharedLibav(), installed);
}

}  // namespace
