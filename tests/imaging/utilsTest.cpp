/*
 * Tests the imaging utility routines: short-string helpers for case, blanks, extensions, padding
 * and number conversion, a buffer line reader, the free-resources probe with its short-lived
 * cache, program launching and its error texts, 4 x 4 matrix rotation and multiplication, and the
 * checksum trailer added to files. Fake system values and scripted UI services stand in for the
 * machine and for message boxes, so probe calls and shown messages can be counted. Each resource
 * test builds its fake first and then resets the cache. Checksum tests write files into a
 * temporary folder, stamp them and only then verify them.
 */
#include "imaging/utils.h"
#include "tests/support/FakeSystemValues.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBytes.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

// ---- Short strings -----------------------------------------------------------------

TEST(ShortStrings, CaseBlanksExtensionsAndPadding) {
  // Only letters change case; spaces and digits pass through unchanged, and the high bytes follow
  // the mapping noted at the end of the line.
  EXPECT_EQ(UpCaseStr("abc XYZ 123 \xE9\xFF\xDF"), "ABC XYZ 123 \xC9\xDF\xDF");  // 233 -> 201, 255 -> 223, 223 stays
  // Each trim works on one side only, and an all-blank string trims to nothing, which is why the
  // joined result ends right after the last bar.
  EXPECT_EQ(DelTrailBlanks("  a b  ") + "|" + DelLeadBlanks("  a b  ") + "|" + DelLeadBlanks("   "), "  a b|a b  |");
  // Only the last extension goes, so "a.b.gif" keeps "a.b"; a name with no dot comes back as it
  // was.
  EXPECT_EQ(StripExtension("a.b.gif") + "|" + StripExtension("noext"), "a.b|noext");
  // Padding fills on the left up to the width; a value already longer than the width ("1234" for
  // width 3) is returned whole, not cut.
  EXPECT_EQ(PadLeftStr('0', 3, "7") + "|" + PadLeftStr('0', 3, "1234") + "|" + PadLeftStr(' ', 5, "1.0"), "007|1234|  1.0");
}

TEST(ShortStrings, NumbersToAndFromTextWithZeroForJunk) {
  EXPECT_EQ(IntToShortStr(-42), "-42");
  // One stray character makes the whole conversion give 0 rather than the leading digits, so "12x"
  // gives 0, not 12; the empty string also gives 0.
  EXPECT_EQ(std::tuple(ShortStrToInt("123"), ShortStrToInt("12x"), ShortStrToInt("")), std::tuple(123, 0, 0));
  // A comma is accepted as the decimal separator just like a point; text that is not a number
  // gives 0.0.
  EXPECT_EQ(std::tuple(ShortStrToFloat("2,5"), ShortStrToFloat("2.5"), ShortStrToFloat("abc")), std::tuple(2.5, 2.5, 0.0));
  // The third argument sets the decimals after rounding (3.14159 to "3.14", 12.0 to "12.0"); no
  // leading spaces appear even though the width argument is larger than the text.
  EXPECT_EQ(FloatToShortStr(3.14159, 8, 2) + "|" + FloatToShortStr(12.0, 5, 1), "3.14|12.0");
}

TEST(LineReader, EmptyLinesVanishAndLongLinesAreCutAt2000Characters) {
  // The text holds a CRLF line, an empty CRLF line, an LF line and one line of 2500 characters, so
  // both line endings, skipping and cutting are covered.
  const std::string text = "a\r\n\r\nb\n" + std::string(2500, 'x') + "\n";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::int64_t position = 0;
  const auto size = static_cast<std::int64_t>(text.size());
  // The empty second line is skipped, so the second call already returns "b".
  EXPECT_EQ(ReadBufLine(bytes, position, size), "a");
  EXPECT_EQ(ReadBufLine(bytes, position, size), "b");
  // A line longer than 2000 characters comes back in pieces: 2000 now, the remaining 500 on the
  // next call.
  EXPECT_EQ(ReadBufLine(bytes, position, size), std::string(2000, 'x'));
  EXPECT_EQ(ReadBufLine(bytes, position, size), std::string(500, 'x'));
  // The reader has consumed the final newline too, so the position ends exactly at the buffer
  // size, and reading at the end gives an empty string.
  EXPECT_EQ(position, size);
  EXPECT_EQ(ReadBufLine(bytes, position, size), "");
}

// ---- Resources -----------------------------------------------------------------

TEST(FreeResources, WithoutAMeterTheProbeReports100) {
  FakeSystemValues values;
  // The cache is cleared after the fake is installed so no reading from an earlier test is reused.
  ResetFreeResourcesCache();
  values.probe = [](int) { return 5; };
  EXPECT_TRUE(ResourceMechanismOff());
  EXPECT_EQ(QueryFreeResources(0), 100);
  // With the mechanism off the probe is never called at all.
  EXPECT_EQ(values.probeCalls, 0);
}

TEST(FreeResources, AReadingServesFourMoreCallsWithin200Milliseconds) {
  FakeSystemValues values;
  values.hasResourceMeter = true;
  // The clock starts at one second and only moves through AdvanceMilliseconds.
  values.micros = 1'000'000;
  ResetFreeResourcesCache();
  int next = 10;
  values.probe = [&](int) { return next++; };
  // {milliseconds later, reading}: three calls within 200 ms and two more share the first reading;
  // then a new one, which lasts exactly 200 ms.
  const std::pair<int, int> calls[] = {{0, 10}, {50, 10}, {100, 10}, {0, 10}, {0, 10}, {0, 11}, {200, 11}, {201, 12}};
  // Trace: the first call probes (10); calls at 50 and 150 ms and two more at 150 ms reuse it; the
  // sixth call probes again (11) although still inside 200 ms, because one reading serves at most
  // four more calls; 200 ms later 11 still holds, at 201 ms the third probe gives 12.
  for (const auto& [later, reading] : calls) {
    values.AdvanceMilliseconds(static_cast<std::uint64_t>(later));
    // The clock value is printed on failure to show which step went wrong.
    EXPECT_EQ(FreeResourcesPct(0), reading) << values.micros;
  }
  EXPECT_EQ(values.probeCalls, 3);
}

// ---- Programs ------------------------------------------------------------------------------

TEST(RunProgramTest, FailuresAreNamedByTheErrorTextTable) {
  // A missing program and a missing start folder are told apart by their texts.
  EXPECT_EQ(RunProgram("/nonexistent/program-xyz", ""), "File was not found.");
  EXPECT_EQ(RunProgram("true", "/nonexistent-folder-xyz"), "Path was not found.");
  TempDir dir;
  // Ten bytes that are no program, marked executable so launching gets past the permission check
  // and fails on the file's format.
  const std::string junk = dir.WriteFile("junk.bin", std::string("\x01\x02\x03garbage", 10));
  ASSERT_EQ(::chmod(junk.c_str(), 0755), 0);
  EXPECT_EQ(RunProgram(junk, ""), RunProgramErrorText(11));  // not an executable format
  // Codes 7 and 31 share the generic text, and the table texts are compared exactly, character for
  // character.
  EXPECT_EQ(RunProgramErrorText(7), "Execution error.");
  EXPECT_EQ(RunProgramErrorText(31), "Execution error.");
  EXPECT_EQ(RunProgramErrorText(8), "There was insufficient memory to start the application.");
  EXPECT_EQ(RunProgramErrorText(19),
            "Attempt was made to load a compressed executable file. The file must bedecompressed before it can be "
            "loaded.");
}

TEST(RunProgramTest, StartsInTheFolderWithQuotedArgumentsTogetherWithoutChangingOurFolder) {
  TempDir dir;
  // The script writes its argument count, first argument and working folder into out.txt in the
  // folder it runs in.
  const std::string script = dir.WriteFile("mark.sh", "#!/bin/sh\necho \"$#:$1:$(pwd)\" > out.txt\n");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  char before[4096], after[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  // The bare name mark.sh is found in the given folder, the quoted words arrive as one argument,
  // and an empty result means the start succeeded.
  EXPECT_EQ(RunProgram("mark.sh \"two words\"", dir.Path()), "");
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  // The caller's working folder is the same before and after the launch.
  EXPECT_STREQ(before, after);
  // The program runs on its own: its line is waited for, two seconds at most.
  const std::string expected = "1:two words:" + dir.Path() + "\n";
  WaitUntil([&] { return TempDir::ReadFile(dir.File("out.txt")) == expected; }, 2000);
  // WaitUntil's outcome is not checked, so this check reports the file's content if the wait ran
  // out.
  EXPECT_EQ(TempDir::ReadFile(dir.File("out.txt")), expected);
}

// ---- Matrices ------------------------------------------------------------------------------

TEST(Matrices, MultiplyAndRotate) {
  TMatrix4 m, identity;
  MatIdentity(m);
  MatIdentity(identity);
  // The angle is in degrees: 90 gives cosine 0, with -1 at row 0 column 2 and 1 at row 2 column 0.
  MatRotateY(m, 90);
  EXPECT_NEAR(m[0][0], 0.0, 1e-12);
  EXPECT_NEAR(m[0][2], -1.0, 1e-12);
  EXPECT_NEAR(m[2][0], 1.0, 1e-12);
  // Rotating back by the same angle returns the identity within 1e-12.
  MatRotateY(m, -90);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], identity[i][j], 1e-12);
  TMatrix4 a{{{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  TMatrix4 b{{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  // MatMultiply(result, x, y) forms x times y: b swaps columns, so rows (1,2) and (3,4) become
  // (2,1) and (4,3).
  MatMultiply(a, a, b);  // the result may alias an operand
  EXPECT_EQ(std::tuple(a[0][0], a[0][1], a[1][0], a[1][1]), std::tuple(2, 1, 4, 3));
  // Rotation about X multiplies from the left: rows (1,0,0,0) (0,0,1,0) (0,-1,0,0) (0,0,0,1) times m.
  TMatrix4 d{{{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}}};
  // Trace with d = diag(1,2,3,1): the new row 1 is old row 2, (0,0,3,0), and the new row 2 is
  // minus old row 1, (0,-2,0,0), hence 3, -2 and 0 below.
  MatRotateX(d, 90);
  EXPECT_NEAR(d[1][2], 3.0, 1e-12);
  EXPECT_NEAR(d[2][1], -2.0, 1e-12);
  EXPECT_NEAR(d[1][1], 0.0, 1e-12);
}

// ---- Checksum trailer ----------------------------------------------------------------------

namespace {
// Views the string's bytes as unsigned bytes without copying; valid only while the string lives.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Bytes i*7 + i/300, kept to 8 bits, so the pattern shifts every 300 bytes instead of repeating
// every 256; e.g. i = 300 gives 2101 & 0xFF = 53.
std::string PatternBytes(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 300) & 0xFF);
  return data;
}
}  // namespace

TEST(BlockChecksumTest, MatchesTheWorkedExampleAndPositionWeightsWrapAt256) {
  // The low half 0x024E is 590 = 97*1 + 98*2 + 99*3, the bytes weighted by their 1-based
  // positions; the high half 0x60 equals 97 ^ 98 ^ 99.
  EXPECT_EQ(BlockChecksum(Bytes("abc"), 3), 0x0060024Eu);
  EXPECT_EQ(BlockChecksum(nullptr, 0), 0u);
  std::string data(1000, '\0');
  // Zero bytes add nothing to either half, however many there are.
  EXPECT_EQ(BlockChecksum(Bytes(data), 1000), 0u);
  data[255] = 1;  // position 256: weight 0
  // The one byte only shows in the high half, since its weight wrapped to 0.
  EXPECT_EQ(BlockChecksum(Bytes(data), 257), 0x00010000u);
  data[255] = 0;
  data[256] = 1;  // position 257: weight 1
  EXPECT_EQ(BlockChecksum(Bytes(data), 257), 0x00010001u);
}

TEST(ChecksumTrailer, SizesAroundChunkBoundariesVerifyAfterStamping) {
  ScriptedUiServices ui;
  TempDir dir;
  // Sizes sit around 65000-byte chunks: empty, one byte, exactly one chunk, one byte into the
  // second, and at and just below two chunks.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65000}, std::size_t{65001},
                           std::size_t{129996}, std::size_t{129998}, std::size_t{130000}}) {
    const std::string path = dir.WriteFile("f" + std::to_string(size), PatternBytes(size));
    ASSERT_TRUE(StampFileChecksum(path)) << size;
    // The trailer adds exactly four bytes at each size, empty files included.
    EXPECT_EQ(TempDir::ReadFile(path).size(), size + 4) << size;
    EXPECT_TRUE(CheckFileChecksum(path, true)) << size;
  }
  // Stamping twice still verifies.
  const std::string twice = dir.WriteFile("twice", PatternBytes(70000));
  ASSERT_TRUE(StampFileChecksum(twice));
  ASSERT_TRUE(StampFileChecksum(twice));
  // The second stamp appends another four bytes (70000 + 8), so the check treats the first trailer
  // as ordinary data.
  EXPECT_EQ(TempDir::ReadFile(twice).size(), 70008u);
  EXPECT_TRUE(CheckFileChecksum(twice, false));
  // No success shows a message, even with showing allowed.
  EXPECT_TRUE(ui.messages.empty());
}

TEST(ChecksumTrailer, OneChunkFileHasTheChecksumOfItsChunkChecksum) {
  TempDir dir;
  const std::string data = PatternBytes(65000);
  const std::string path = dir.WriteFile("one", data);
  ASSERT_TRUE(StampFileChecksum(path));
  const std::string table = Le32(BlockChecksum(Bytes(data), 65000));
  // The four bytes after the data are the checksum of the chunk table, which here holds one
  // little-endian entry: the checksum of the single chunk.
  EXPECT_EQ(Get32(TempDir::ReadFile(path), 65000), BlockChecksum(Bytes(table), 4));
}

TEST(ChecksumTrailer, AChangedByteOrAFileShorterThanATrailerFailsAndShowsNothingWhenAskedNotTo) {
  ScriptedUiServices ui;
  TempDir dir;
  const std::string path = dir.WriteFile("changed", PatternBytes(100000));
  ASSERT_TRUE(StampFileChecksum(path));
  std::string bytes = TempDir::ReadFile(path);
  // One bit is flipped in the second chunk, well away from the trailer.
  bytes[66000] = static_cast<char>(bytes[66000] ^ 0x10);
  dir.WriteFile("changed", bytes);
  EXPECT_FALSE(CheckFileChecksum(path, false));
  // Files of 0, 1 and 3 bytes are too short to hold a trailer and fail.
  for (const std::string& content : {std::string(), std::string("a"), std::string("abc")})
    EXPECT_FALSE(CheckFileChecksum(dir.WriteFile("short", content), false)) << content.size();
  EXPECT_TRUE(ui.messages.empty());
  // Four bytes are an empty region plus its trailer: the checksum of nothing is 0.
  EXPECT_TRUE(CheckFileChecksum(dir.WriteFile("zero", std::string(4, '\0')), false));
}

TEST(ChecksumTrailer, MismatchShowsTheCorruptedMessageCutTo255Characters) {
  ScriptedUiServices ui;
  TempDir dir;
  const std::string path = dir.WriteFile("broken.GLM", "some data that has no trailer");
  // Without a trailer the last four data bytes are read as one, and they do not match.
  EXPECT_FALSE(CheckFileChecksum(path, true));
  ASSERT_EQ(ui.messages.size(), 1u);
  // The text names the file by its name alone, not the full path, uses \r as line breaks and is
  // longer than 255 characters, so only its first 255 are expected.
  const std::string full =
      "File broken.GLM is corrupted. \rProbably you have not completed file downloading or some errors occured "
      "during the download process.\rPlease try again to download the file.";
  EXPECT_EQ(ui.messages[0].text, full.substr(0, 255));
  EXPECT_EQ(std::tuple(ui.messages[0].caption, ui.messages[0].flags & MB_ICONMASK, ui.messages[0].owner),
            std::tuple("Error", unsigned{MB_ICONERROR}, 0u));
}

TEST(ChecksumTrailer, UnopenableFileShowsCannotOpenEvenWhenSilent) {
  ScriptedUiServices ui;
  // Opening failures are shown even with showing turned off, and the text keeps the full path.
  EXPECT_FALSE(CheckFileChecksum("/nonexistent/x.GLM", false));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot open /nonexistent/x.GLM file.");
  EXPECT_EQ(ui.messages[0].caption, "Error");
  // Stamping a file that cannot be opened also returns false.
  EXPECT_FALSE(StampFileChecksum("/nonexistent/x.GLM"));
}

TEST(ChecksumTrailer, FileTooLargeForTheChunkTableIsRefused) {
  ScriptedUiServices ui;
  TempDir dir;
  const std::string path = dir.File("huge");
  {
    std::ofstream out(path, std::ios::binary);
    // Writing one byte this far in makes a sparse file far larger than the chunk table can cover
    // without using that disk space.
    out.seekp(std::int64_t{65000} * 16001 + 10);  // sparse file past the table's reach
    out.put('\0');
  }
  const auto sizeBefore = static_cast<std::int64_t>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg());
  EXPECT_FALSE(StampFileChecksum(path));
  // A refused stamp leaves the file size as it was: no trailer is added.
  EXPECT_EQ(static_cast<std::int64_t>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg()), sizeBefore);
  EXPECT_FALSE(CheckFileChecksum(path, true));
  ASSERT_EQ(ui.messages.size(), 1u);
  // Stamping showed nothing; the only message is the check's corrupted text.
  EXPECT_NE(ui.messages[0].text.find("is corrupted"), std::string::npos);
}
