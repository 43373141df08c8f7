/*
 * Tests the stream classes and the file replacement built on them. Memory, read-only memory and
 * file streams read and write little-endian values, length-prefixed short strings and raw bytes.
 * Short reads return fewer bytes, while exact reads raise EReadError. TReplacingFile writes a new
 * version of a target into a hidden temporary beside it, reached through Stream() or by
 * TemporaryName(), and only Commit puts it in the target's place. Destroying it uncommitted leaves
 * the target as it was. It also follows symbolic links, rewrites files with several names in
 * place, and removes temporaries that ended processes left for the same target.
 */
#include "platform/Streams.h"
#include "platform/FileFaults.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

TEST(MemoryStream, ShortReadsReturnFewerBytesOrRaise) {
  TMemoryStream stream;
  stream.WriteBytes("abc");
  stream.SetPosition(1);
  char buffer[8] = {};
  // From position 1 of three bytes only two remain, so Read returns 2 instead of raising.
  EXPECT_EQ(stream.Read(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 2), "bc");
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  stream.SetPosition(1);
  // ReadBuffer needs all 3 bytes and raises with this text when only 2 remain.
  EXPECT_EQ(ErrorText<EReadError>([&] { stream.ReadBuffer(buffer, 3); }), "Stream read error");
}

TEST(MemoryStream, LittleEndianValuesRoundTripShortStringsStopAt255BytesAndGapsAreZero) {
  TMemoryStream stream;
  stream.WriteInt32(-2);
  stream.WriteWord(0x1234);
  stream.WriteDouble(2.5);
  stream.WriteShortString("hello");
  // -2 as a 32-bit little-endian value is FE FF FF FF, so its first byte is 0xFE; the word that
  // follows starts at offset 4 with its low byte 0x34.
  EXPECT_EQ(stream.Memory()[0], 0xFE);
  EXPECT_EQ(stream.Memory()[4], 0x34);
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadInt32(), -2);
  EXPECT_EQ(stream.ReadWord(), 0x1234);
  EXPECT_EQ(stream.ReadDouble(), 2.5);
  // A short string reads back as a length byte followed by that many bytes, leaving nothing after
  // it.
  EXPECT_EQ(stream.ReadShortString(), "hello");
  EXPECT_EQ(stream.Remaining(), 0);

  TMemoryStream cut;
  cut.WriteShortString(std::string(300, 'x'));
  // 300 bytes are cut to 255, so one length byte of 255 plus 255 bytes make a size of 256.
  EXPECT_EQ(cut.Size(), 256);
  EXPECT_EQ(cut.Memory()[0], 255);

  TMemoryStream gap;  // writing past the end zero-fills
  gap.SetPosition(4);
  gap.WriteByte(7);
  // Setting position 4 on an empty stream leaves four zero bytes before the 7.
  EXPECT_EQ(gap.Bytes(), (std::vector<std::uint8_t>{0, 0, 0, 0, 7}));
}

TEST(HostileStreams, LengthsBeyondTheDataAreRefusedBeforeAllocating) {
  TMemoryStream stream;
  stream.WriteByte(200);
  stream.WriteBytes("only a few");
  stream.SetPosition(0);
  // The length byte says 200 but only 10 bytes follow, so the read raises.
  EXPECT_THROW(stream.ReadShortString(), EReadError);
  stream.SetPosition(1);
  EXPECT_THROW(stream.ReadBytes(std::int64_t{1} << 40), EReadError);
  EXPECT_THROW(stream.ReadBytes(-1), EReadError);
  // The two refused reads left the position at 1, so this reads the first four bytes of the text.
  EXPECT_EQ(stream.ReadBytes(4), "only");
  stream.SetPosition(stream.Size() - 2);
  EXPECT_THROW(stream.ReadInt32(), EReadError);
}

TEST(ReadOnlyMemory, ReadsAndRefusesWrites) {
  const char data[] = "xyz";
  TReadOnlyMemoryStream stream(data, 3);
  EXPECT_EQ(stream.ReadBytes(2), "xy");
  // Write answers 0 bytes written and WriteByte raises; neither moves the position, so one byte
  // remains.
  EXPECT_EQ(stream.Write("a", 1), 0);
  EXPECT_THROW(stream.WriteByte(1), EWriteError);
  EXPECT_EQ(stream.Remaining(), 1);
}

TEST(FileStream, WrittenValuesReadBackUpToTheEnd) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  // This temporary stream is destroyed at the end of the statement, which closes the file before
  // it is opened for reading.
  TFileStream(path, fmCreate).WriteInt32(0x01020304);
  TFileStream in(path, fmOpenRead | fmShareDenyNone);
  EXPECT_EQ(in.Size(), 4);
  EXPECT_EQ(in.ReadInt32(), 0x01020304);
  char extra;
  // Reading past the 4 bytes answers 0 rather than raising.
  EXPECT_EQ(in.Read(&extra, 1), 0);
}

TEST(FileStream, OpenErrorsNameTheFileAndExclusiveSharingLocks) {
  TempDir dir;
  const std::string path = dir.File("missing.bin");
  EXPECT_EQ(ErrorText<EFOpenError>([&] { TFileStream in(path, fmOpenRead); }), "Cannot open file " + path);
  EXPECT_EQ(ErrorText<EFCreateError>([] { TFileStream out("/nonexistent-folder/x.bin", fmCreate); }),
            "Cannot create file /nonexistent-folder/x.bin");
  const std::string locked = dir.WriteFile("locked.bin", "data");
  TFileStream first(locked, fmOpenRead | fmShareExclusive);
  // While one exclusive open is alive, a second exclusive open raises EFOpenError.
  EXPECT_THROW(TFileStream(locked, fmOpenRead | fmShareExclusive), EFOpenError);
  TFileStream shared(locked, fmOpenRead | fmShareDenyNone);  // takes no lock
  EXPECT_EQ(shared.Size(), 4);
}

namespace {

// Returns the sorted names of the folder's direct entries, hidden ones included, so tests can
// compare whole listings.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(ReplacingFile, TheTargetChangesOnlyWhenTheCompleteFileIsCommitted) {
  TempDir dir;
  const std::string target = dir.WriteFile("out.gif", "old and good");
  {
    TReplacingFile file(target);
    file.Stream().WriteBytes("half");
    // Written beside the target, hidden, while the target is untouched.
    EXPECT_EQ(ExtractFilePath(file.TemporaryName()), ExtractFilePath(target));
    // The temporary's name is the target's name with a leading dot, followed by a dot and more, so
    // its first 9 characters are ".out.gif.".
    EXPECT_EQ(ExtractFileName(file.TemporaryName()).substr(0, 9), ".out.gif.");
    EXPECT_EQ(TempDir::ReadFile(target), "old and good");
    EXPECT_EQ(FolderEntries(dir.Path()).size(), 2u);
  }  // given up: a failure or a cancel
  EXPECT_EQ(TempDir::ReadFile(target), "old and good");
  // Leaving the block without Commit removed the temporary and kept the old bytes.
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"out.gif"});

  TReplacingFile file(target);
  file.Stream().WriteBytes("new and complete");
  file.Commit();
  EXPECT_TRUE(file.Committed());
  EXPECT_EQ(TempDir::ReadFile(target), "new and complete");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"out.gif"});
  // After Commit the stream is closed, and asking for it raises EFOpenError.
  EXPECT_THROW(file.Stream(), EFOpenError);
}

TEST(ReplacingFile, ANewTargetIsCreatedAndAPrivateOneStaysPrivate) {
  TempDir dir;
  {
    TReplacingFile file(dir.File("fresh.bmp"));
    file.CloseStream();  // a writer that writes by name
    // After CloseStream another writer may create the temporary by name, and Commit then takes
    // whatever it holds.
    TFileStream(file.TemporaryName(), fmCreate).WriteBytes("by name");
    file.Commit();
  }
  EXPECT_EQ(TempDir::ReadFile(dir.File("fresh.bmp")), "by name");
  const std::string secret = dir.WriteFile("secret.jpg", "x");
  ::chmod(secret.c_str(), 0600);
  TReplacingFile file(secret);
  // Committing with nothing written empties the target, and its 0600 mode carries over to the new
  // file.
  file.Commit();
  struct stat info {};
  ASSERT_EQ(::stat(secret.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);
}

TEST(ReplacingFile, AFolderThatCannotTakeTheFileOrATargetThatCannotBeReplacedRaises) {
  // A folder that does not exist fails at construction already, with EFCreateError.
  EXPECT_EQ(ErrorText<EFCreateError>([] { TReplacingFile file("/nonexistent-folder/x.gif"); }),
            "Cannot create file /nonexistent-folder/x.gif");
  TempDir dir;
  const std::string folderTarget = dir.File("taken");
  std::filesystem::create_directory(folderTarget);
  std::filesystem::create_directory(folderTarget + "/inside");
  // A non-empty folder under the target's name accepts the writes but cannot be replaced by
  // Commit.
  TReplacingFile file(folderTarget);
  file.Stream().WriteBytes("data");
  EXPECT_EQ(ErrorText<EWriteError>([&] { file.Commit(); }), "Cannot create file " + folderTarget);
  EXPECT_FALSE(file.Committed());
  // The failed Commit removed its temporary and left the folder and its contents in place.
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"taken"});  // the temporary file is gone
  EXPECT_TRUE(std::filesystem::is_directory(folderTarget + "/inside"));
}

// A save killed while it wrote leaves its temporary (and with backups the
// old file kept aside) under the name of a process that has ended: the next
// replacement of the same file removes them, and nothing of a process that
// still runs, of another file, or that only looks alike.
TEST(ReplacingFile, RemovesTheTemporariesOfItsTargetLeftByEndedProcessesOnly) {
  TempDir dir;
  const std::string target = dir.WriteFile("p.glm", "old");
  // EndedProcessId gives a process id known to have ended, and TRunningChild one that still runs
  // during the test.
  const pid_t ended = EndedProcessId();
  const TRunningChild running;
  const std::string killed = dir.WriteFile(TemporaryOf("p.glm", ended), "half");
  // A temporary name with ".old" after it is the old file kept aside, and it is stale too.
  const std::string killedAside = dir.WriteFile(TemporaryOf("p.glm", ended, 2) + ".old", "old");
  // The clock's low 32 bits and the counter take every value a long-running machine gives them.
  const std::string killedLate = dir.WriteFile(TemporaryOf("p.glm", ended, 0xFFFFFFFFu, 0xFFFFFFFFu), "half");
  const std::string killedAtTheWrap = dir.WriteFile(TemporaryOf("p.glm", ended, 0x80000000u, 0x80000000u), "half");
  const std::string killedAtZero = dir.WriteFile(TemporaryOf("p.glm", ended, 0, 0), "half");
  // Each of these must survive: temporaries of a live process or of the current one, of another
  // target, of the target spelt in another case, one with an extra suffix, and names whose process
  // part is no process id.
  const std::vector<std::string> kept = {
      dir.WriteFile(TemporaryOf("p.glm", running.Id()), "being written"),
      dir.WriteFile(TemporaryOf("p.glm", ::getpid(), 7), "ours"),
      dir.WriteFile(TemporaryOf("other.glm", ended), "another file's"),
      dir.WriteFile(TemporaryOf("P.GLM", ended), "another file's in this file system"),
      dir.WriteFile(TemporaryOf("p.glm", ended) + ".bak", "not ours"),
      dir.WriteFile(".p.glm.zz.1.2.tmp", "no process"),
      dir.WriteFile(".p.glm.0.1.2.tmp", "no process"),
  };
  // StaleTemporariesOf only lists the files; removal happens when a TReplacingFile for the target
  // commits.
  std::vector<std::string> stale = StaleTemporariesOf(target);
  std::sort(stale.begin(), stale.end());
  std::vector<std::string> killedOnes = {killed, killedAside, killedLate, killedAtTheWrap, killedAtZero};
  std::sort(killedOnes.begin(), killedOnes.end());
  EXPECT_EQ(stale, killedOnes);

  TReplacingFile file(target);
  file.Stream().WriteBytes("new");
  file.Commit();
  EXPECT_EQ(TempDir::ReadFile(target), "new");
  for (const std::string& name : killedOnes) EXPECT_FALSE(std::filesystem::exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

// Without the target a temporary may hold the only copy of it.
TEST(ReplacingFile, WithTheTargetMissingNoTemporaryIsStale) {
  TempDir dir;
  const std::string left = dir.WriteFile(TemporaryOf("p.glm", EndedProcessId()), "the only copy");
  // With no target present nothing counts as stale, and the Commit below leaves the temporary
  // alone.
  EXPECT_TRUE(StaleTemporariesOf(dir.File("p.glm")).empty());
  TReplacingFile file(dir.File("p.glm"));
  file.Commit();
  EXPECT_EQ(TempDir::ReadFile(left), "the only copy");
}

// Through a symbolic link (relative, absolute, a chain, or one whose file is
// not made yet) the file it leads to is replaced and the link stays a link;
// the temporary lies beside that file.
TEST(ReplacingFile, FollowsSymbolicLinksToTheFileTheyLeadTo) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  const std::string real = dir.WriteFile("real/p.glm", "old");
  std::filesystem::create_symlink("real/p.glm", dir.File("relative.glm"));
  std::filesystem::create_symlink(dir.File("relative.glm"), dir.File("chain.glm"));
  std::filesystem::create_symlink("new.glm", dir.File("real/ahead.glm"));
  // A chain of links resolves to the final file, and a plain file path resolves to itself.
  EXPECT_EQ(FollowFileLinks(dir.File("chain.glm")), dir.File("real/p.glm"));
  EXPECT_EQ(FollowFileLinks(real), real);

  for (const char* link : {"relative.glm", "chain.glm"}) {
    TReplacingFile file(dir.File(link));
    EXPECT_EQ(file.Target(), real);
    // The temporary lies in the real file's folder, not beside the link.
    EXPECT_EQ(ExtractFilePath(file.TemporaryName()), dir.File("real/"));
    file.Stream().WriteBytes(std::string("through ") + link);
    file.Commit();
    EXPECT_EQ(TempDir::ReadFile(real), std::string("through ") + link);
    // The commit replaced the file behind the link, and the link itself remains a link.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link))) << link;
  }
  TReplacingFile ahead(dir.File("real/ahead.glm"));
  ahead.Stream().WriteBytes("made");
  ahead.Commit();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("real/ahead.glm")));
  // A link to a file that does not exist yet gets that file created at the place it names.
  EXPECT_EQ(TempDir::ReadFile(dir.File("real/new.glm")), "made");
  EXPECT_EQ(FolderEntries(dir.File("real")), (std::vector<std::string>{"ahead.glm", "new.glm", "p.glm"}));

  std::filesystem::create_symlink("loop-b.glm", dir.File("loop-a.glm"));
  std::filesystem::create_symlink("loop-a.glm", dir.File("loop-b.glm"));
  // Two links leading to each other are refused at construction.
  EXPECT_EQ(ErrorText<EFCreateError>([&] { TReplacingFile file(dir.File("loop-a.glm")); }),
            "Cannot create file " + dir.File("loop-a.glm"));
}

// A file with a second name is rewritten in place, so both names keep
// showing one file; a write that fails half way puts the old bytes back.
TEST(ReplacingFile, AFileWithTwoNamesKeepsBothAndAFailedRewriteKeepsTheOldBytes) {
  TempDir dir;
  const std::string first = dir.WriteFile("p.glm", std::string(5000, 'o'));
  const std::string second = dir.File("same.glm");
  ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
  {
    TReplacingFile file(second);
    // The file has a second name, so it is rewritten in place rather than swapped for a new file.
    EXPECT_TRUE(file.RewritesInPlace());
    file.Stream().WriteBytes("new");
    file.Commit();
  }
  EXPECT_EQ(TempDir::ReadFile(first), "new");
  EXPECT_EQ(TempDir::ReadFile(second), "new");
  struct stat info {};
  ASSERT_EQ(::stat(first.c_str(), &info), 0);
  EXPECT_EQ(info.st_nlink, 2u);
  EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"p.glm", "same.glm"}));

  for (const auto& [call, nth] : {std::pair{TFileCall::fcWrite, 2}, std::pair{TFileCall::fcSync, 2},
                                  std::pair{TFileCall::fcClose, 3}}) {
    TReplacingFile file(first);
    file.Stream().WriteBytes(std::string(9000, 'n'));
    // The temporary file's own close comes first, then the write, flush
    // and close of the copy of the old bytes, which goes again.
    const TFileFault fault(call, nth, ENOSPC);
    EXPECT_EQ(ErrorText<EWriteError>([&] { file.Commit(); }), "Cannot create file " + first);
    EXPECT_TRUE(fault.Fired());
    // 9000 bytes of n were written over the 3 bytes "new", and after each failure both names still
    // read "new".
    EXPECT_TRUE(TempDir::ReadFile(second) == "new") << "the old bytes are back, fault " << static_cast<int>(call);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"p.glm", "same.glm"}));
  }
}

TEST(StreamCopy, CountZeroCopiesTheWholeSourceAndTooManyRaises) {
  TMemoryStream source;
  source.WriteBytes("0123456789");
  source.SetPosition(7);
  TMemoryStream target;
  // A count of 0 copies the whole source from its start, whatever its position (7 here), so 10
  // bytes are copied.
  EXPECT_EQ(target.CopyFrom(source, 0), 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.Memory()), 10), "0123456789");
  source.SetPosition(7);
  // A count of 5 from position 7, where only 3 bytes remain, raises EReadError.
  EXPECT_THROW(target.CopyFrom(source, 5), EReadError);
}
