#include "platform/Streams.h"

#include "platform/FileFaults.h"
#include "platform/Real48.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

const char* const SReadError = "Stream read error";
const char* const SWriteError = "Stream write error";

static_assert(std::endian::native == std::endian::little, "streams assume a little-endian machine");

std::int64_t TStream::Size() {
  const std::int64_t position = Seek(0, TSeekOrigin::soCurrent);
  const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(std::int64_t) {}

std::int64_t TStream::Remaining() { return std::max<std::int64_t>(0, Size() - Position()); }

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count < 0 || (count > 0 && Read(buffer, count) != count)) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  // A file's short write leaves the system's reason in errno.
  errno = 0;
  if (count < 0 || (count > 0 && Write(buffer, count) != count)) throw EWriteError(SWriteError, errno);
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr std::int64_t kChunk = 1 << 16;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(count, kChunk)));
  std::int64_t copied = 0;
  while (copied < count) {
    const std::int64_t n = std::min(count - copied, kChunk);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    copied += n;
  }
  return copied;
}

void TStream::RequireAvailable(std::int64_t count) {
  if (count < 0 || count > Remaining()) throw EReadError(SReadError);
}

namespace {
template <typename T>
T ReadLE(TStream& stream) {
  T value;
  stream.ReadBuffer(&value, sizeof value);
  return value;
}
template <typename T>
void WriteLE(TStream& stream, T value) {
  stream.WriteBuffer(&value, sizeof value);
}
}  // namespace

std::uint8_t TStream::ReadByte() { return ReadLE<std::uint8_t>(*this); }
std::int16_t TStream::ReadInt16() { return ReadLE<std::int16_t>(*this); }
std::uint16_t TStream::ReadWord() { return ReadLE<std::uint16_t>(*this); }
std::int32_t TStream::ReadInt32() { return ReadLE<std::int32_t>(*this); }
std::uint32_t TStream::ReadUInt32() { return ReadLE<std::uint32_t>(*this); }
std::int64_t TStream::ReadInt64() { return ReadLE<std::int64_t>(*this); }
double TStream::ReadDouble() { return ReadLE<double>(*this); }

double TStream::ReadReal48() {
  Real48::Bytes bytes;
  ReadBuffer(bytes.data(), 6);
  return Real48::Decode(bytes);
}

std::string TStream::ReadBytes(std::int64_t count) {
  RequireAvailable(count);
  std::string out(static_cast<std::size_t>(count), '\0');
  ReadBuffer(out.data(), count);
  return out;
}

std::string TStream::ReadShortString() { return ReadBytes(ReadByte()); }

void TStream::WriteByte(std::uint8_t value) { WriteLE(*this, value); }
void TStream::WriteInt16(std::int16_t value) { WriteLE(*this, value); }
void TStream::WriteWord(std::uint16_t value) { WriteLE(*this, value); }
void TStream::WriteInt32(std::int32_t value) { WriteLE(*this, value); }
void TStream::WriteUInt32(std::uint32_t value) { WriteLE(*this, value); }
void TStream::WriteInt64(std::int64_t value) { WriteLE(*this, value); }
void TStream::WriteDouble(double value) { WriteLE(*this, value); }

void TStream::WriteReal48(double value) {
  const Real48::Bytes bytes = Real48::Encode(value);
  WriteBuffer(bytes.data(), 6);
}

void TStream::WriteBytes(const std::string& bytes) {
  WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TStream::WriteShortString(const std::string& text) {
  const std::size_t length = std::min<std::size_t>(text.size(), 255);
  WriteByte(static_cast<std::uint8_t>(length));
  WriteBuffer(text.data(), static_cast<std::int64_t>(length));
}

// ---------------------------------------------------------------------------

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  const std::int64_t available = Size() - position_;
  if (count <= 0 || available <= 0) return 0;
  const std::int64_t n = std::min(count, available);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t end = position_ + count;
  if (static_cast<std::size_t>(end) > data_.capacity())
    data_.reserve(std::max(static_cast<std::size_t>(end), data_.capacity() * 2));
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  if (position_ == Size()) {
    // Appending: the bytes go straight in, with no zeros written first.
    data_.insert(data_.end(), bytes, bytes + count);
    position_ = end;
    return count;
  }
  if (end > Size()) data_.resize(static_cast<std::size_t>(end));
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = position_;
  if (origin == TSeekOrigin::soEnd) base = Size();
  position_ = std::max<std::int64_t>(0, base + offset);
  return position_;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, newSize)));
  position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  const std::int64_t size = stream.Size();
  SetSize(size);
  stream.ReadBuffer(data_.data(), size);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) { stream.WriteBuffer(data_.data(), Size()); }

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---------------------------------------------------------------------------

std::int64_t TReadOnlyMemoryStream::Read(void* buffer, std::int64_t count) {
  const std::int64_t available = size_ - position_;
  if (count <= 0 || available <= 0) return 0;
  const std::int64_t n = std::min(count, available);
  std::memcpy(buffer, data_ + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TReadOnlyMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = position_;
  if (origin == TSeekOrigin::soEnd) base = size_;
  position_ = std::max<std::int64_t>(0, base + offset);
  return position_;
}

// ---------------------------------------------------------------------------

namespace {

int LockFor(std::uint32_t mode) {
  if (mode == fmCreate) return LOCK_EX;
  switch (mode & 0xF0) {
    case fmShareExclusive: return LOCK_EX;
    case fmShareDenyWrite: return LOCK_SH;
    case fmShareDenyRead: return LOCK_EX;
    default: return 0;
  }
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, std::uint32_t mode) : fileName_(fileName) {
  const bool create = mode == fmCreate;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (mode & 0x3) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  writable_ = (flags & (O_WRONLY | O_RDWR)) != 0;
  fd_ = ::open(fileName.c_str(), flags, 0644);
  if (fd_ >= 0) {
    const int lock = LockFor(mode);
    if (lock != 0 && ::flock(fd_, lock | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (fd_ < 0) {
    const int reason = errno;
    if (create) throw EFCreateError("Cannot create file " + fileName, reason);
    throw EFOpenError("Cannot open file " + fileName, reason);
  }
}

TFileStream::~TFileStream() { Close(); }

bool TFileStream::Close() {
  if (fd_ < 0) return true;
  // Only a descriptor that wrote can report a write the disk refused late.
  const bool closed = (writable_ ? FileCalls::Close(fd_) : ::close(fd_)) == 0;
  fd_ = -1;
  return closed;
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = FileCalls::Write(fd_, in + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = SEEK_SET;
  if (origin == TSeekOrigin::soCurrent) whence = SEEK_CUR;
  if (origin == TSeekOrigin::soEnd) whence = SEEK_END;
  const off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return result < 0 ? ::lseek(fd_, 0, SEEK_CUR) : result;
}

void TFileStream::SetSize(std::int64_t newSize) {
  if (::ftruncate(fd_, static_cast<off_t>(std::max<std::int64_t>(0, newSize))) != 0)
    throw EWriteError(SWriteError, errno);
  if (Position() > newSize) Seek(0, TSeekOrigin::soEnd);
}

// ---------------------------------------------------------------------------

namespace {

// Only "/" separates here: on this file system a backslash is a letter of a name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name beside the target, hidden, that no other writer uses: the process,
// a counter and the clock make it unique, and creating it exclusively makes
// sure of it.
std::string TemporaryNameFor(const std::string& target, unsigned attempt) {
  static unsigned counter = 0;
  const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char tag[64];
  std::snprintf(tag, sizeof tag, ".%x.%x.%llx.tmp", static_cast<unsigned>(::getpid()), ++counter + attempt,
                ticks & 0xFFFFFFFFull);
  return FolderOf(target) + "." + NameOf(target) + tag;
}

// Reads one run of hex digits (at most maxDigits) up to the stop character;
// nullopt when there is none or it is longer.
std::optional<unsigned long long> HexField(std::string_view& text, char stop, std::size_t maxDigits) {
  const std::size_t end = text.find(stop);
  if (end == 0 || end == std::string_view::npos || end > maxDigits) return std::nullopt;
  unsigned long long value = 0;
  for (const char c : text.substr(0, end)) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                     ? c - 'a' + 10
                                                                   : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  text.remove_prefix(end + 1);
  return value;
}

// The process that wrote a temporary of the named file: the entry is
// ".<name>.<pid>.<counter>.<ticks>.tmp", or that with ".old" (the old file
// kept aside while a save with backups commits).
std::optional<pid_t> WriterOfTemporary(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (entry.substr(0, prefix.size()) != prefix) return std::nullopt;
  entry.remove_prefix(prefix.size());
  const std::optional<unsigned long long> pid = HexField(entry, '.', 8);
  if (!pid || *pid == 0 || *pid > 0x7FFFFFFFull || !HexField(entry, '.', 16) || !HexField(entry, '.', 16))
    return std::nullopt;
  if (entry != "tmp" && entry != "tmp.old") return std::nullopt;
  return static_cast<pid_t>(*pid);
}

// A process we may not signal still runs; only "no such process" is gone.
bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

bool IsRegularFile(const std::string& path, struct stat* info = nullptr) {
  struct stat found {};
  if (::stat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) return false;
  if (info != nullptr) *info = found;
  return true;
}

// All of a file's bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& fileName, std::string& bytes) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[1 << 16];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return n == 0;
}

// Puts the bytes at the start of an open file and cuts it after them,
// through the disk; the errno of the failing call, or 0.
int OverwriteFile(int fd, const std::string& bytes) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = FileCalls::Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
  return FileCalls::Sync(fd) == 0 ? 0 : errno;
}

// Creates a new, empty file under a temporary name beside the target, with
// the permissions of the file described by like (when given), so that a
// private target stays private. The open descriptor, or -1 with errno set.
int CreateTemporaryBeside(const std::string& target, const struct stat* like, std::string& name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryNameFor(target, attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      if (like != nullptr) ::fchmod(fd, like->st_mode & 07777);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  name.clear();
  return -1;
}

// Forces the folder's entries to the disk; the errno of the failing call,
// or 0. A file system that cannot flush folders (EINVAL) leaves nothing
// more to do.
int SyncFolderOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int reason = FileCalls::SyncFolder(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return reason;
}

// Writes all the bytes to a new file, through the disk, and closes it; the
// errno of the failing call, or 0.
int WriteThroughAndClose(int fd, const std::string& bytes) {
  std::size_t done = 0;
  int reason = 0;
  while (done < bytes.size() && reason == 0) {
    const ssize_t n = FileCalls::Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) reason = n < 0 ? errno : EIO;
    else done += static_cast<std::size_t>(n);
  }
  if (reason == 0 && FileCalls::Sync(fd) != 0) reason = errno;
  if (FileCalls::Close(fd) != 0 && reason == 0) reason = errno;
  return reason;
}

// Gives the complete temporary copy its visible name: the backup's,
// replacing an older backup, or the first spare name that no file has yet.
// The errno of the failure, or 0 with the name.
int NameOldCopy(const std::string& temporary, const std::string& target, bool asBackup, std::string& copy) {
  int reason = EEXIST;
  if (asBackup) {
    reason = FileCalls::Rename(temporary.c_str(), BackupFileName(target).c_str()) == 0 ? 0 : errno;
    if (reason == 0) copy = BackupFileName(target);
    return reason;
  }
  for (int n = 1; n <= 100 && reason == EEXIST; ++n) {
    reason = FileCalls::Link(temporary.c_str(), SpareCopyName(target, n).c_str()) == 0 ? 0 : errno;
    if (reason == 0) copy = SpareCopyName(target, n);
  }
  ::unlink(temporary.c_str());
  return reason;
}

// Copies the old bytes of a target about to be rewritten in place to a file
// beside it that the user sees, complete and on the disk with its name
// before the rewrite begins. The errno of the failure (no copy is then
// left but a backup that replaced an older one), or 0 with the copy's name.
int WriteOldCopy(const std::string& target, const std::string& old, bool asBackup, std::string& copy) {
  struct stat like {};
  const bool known = ::stat(target.c_str(), &like) == 0;
  std::string temporary;
  const int fd = CreateTemporaryBeside(target, known ? &like : nullptr, temporary);
  if (fd < 0) return errno;
  int reason = WriteThroughAndClose(fd, old);
  if (reason == 0) reason = NameOldCopy(temporary, target, asBackup, copy);
  if (reason == 0) reason = SyncFolderOf(copy);
  // A spare copy whose name may not outlive a power cut is of no use; a
  // backup that has replaced an older one holds the bytes all the same.
  if (reason != 0 && !copy.empty() && !asBackup) ::unlink(copy.c_str());
  if (reason != 0) ::unlink(temporary.c_str());
  return reason;
}

// Writes the old bytes back into a file whose descriptor failed late;
// whether they are on the disk again.
bool WriteBackByName(const std::string& target, const std::string& old) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool back = OverwriteFile(fd, old) == 0;
  return FileCalls::Close(fd) == 0 && back;
}

// Overwrites a file with the fresh bytes so that every name of it sees them;
// when that fails the old bytes are written back. whole: the file holds one
// of the two complete, on the disk. The errno of the failure, or 0.
int OverwriteWithWriteBack(const std::string& target, const std::string& fresh, const std::string& old,
                           bool& whole) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    whole = true;  // not touched
    return errno;
  }
  int reason = OverwriteFile(fd, fresh);
  whole = reason == 0 || OverwriteFile(fd, old) == 0;
  if (FileCalls::Close(fd) != 0 && reason == 0) {
    reason = errno;
    // A write the disk refused late: the old bytes go back by a new descriptor.
    whole = WriteBackByName(target, old);
  }
  return reason;
}

// Rewrites a file that has several names with the temporary's bytes, after
// a copy of its old bytes is safe beside it; the copy goes again once the
// file holds either version whole, unless it is the backup. The errno of
// the failure, or 0.
int RewriteInPlace(const std::string& target, const std::string& temporary, bool oldCopyIsBackup) {
  std::string fresh, old, copy;
  errno = 0;
  if (!ReadWholeFile(temporary, fresh) || !ReadWholeFile(target, old)) return errno != 0 ? errno : EIO;
  if (const int reason = WriteOldCopy(target, old, oldCopyIsBackup, copy); reason != 0) return reason;
  bool whole = false;
  const int reason = OverwriteWithWriteBack(target, fresh, old, whole);
  // Until then the copy holds the only sound version.
  if (whole && !oldCopyIsBackup) ::unlink(copy.c_str());
  return reason;
}

}  // namespace

std::string FollowFileLinks(const std::string& path) {
  std::string current = path;
  // As the system, which gives up after 40 links.
  for (int links = 0; links <= 40; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string pointsTo(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), pointsTo.data(), pointsTo.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= pointsTo.size()) return current;
    pointsTo.resize(static_cast<std::size_t>(length));
    current = pointsTo.front() == '/' ? pointsTo : FolderOf(current) + pointsTo;
  }
  throw EFOpenError("Cannot open file " + path, ELOOP);
}

std::vector<std::string> StaleTemporariesOf(const std::string& target) {
  std::vector<std::string> stale;
  if (!IsRegularFile(target)) return stale;
  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<pid_t> writer = WriterOfTemporary(entry->d_name, name);
    if (writer && *writer != ::getpid() && !ProcessRuns(*writer)) stale.push_back(folder + entry->d_name);
  }
  ::closedir(dir);
  std::sort(stale.begin(), stale.end());
  return stale;
}

void RemoveStaleTemporaries(const std::string& path) {
  std::string target;
  try {
    target = FollowFileLinks(path);
  } catch (const EStreamError&) {
    return;  // a circle of links leads to no file
  }
  for (const std::string& stale : StaleTemporariesOf(target)) ::unlink(stale.c_str());
}

std::string BackupFileName(const std::string& fileName) {
  return FolderOf(fileName) + "Backup_of_" + NameOf(fileName);
}

std::string SpareCopyName(const std::string& fileName, int n) {
  if (n <= 1) return BackupFileName(fileName);
  return FolderOf(fileName) + "Backup_" + std::to_string(n) + "_of_" + NameOf(fileName);
}

TReplacingFile::TReplacingFile(const std::string& target) {
  try {
    target_ = FollowFileLinks(target);
  } catch (const EStreamError& error) {
    throw EFCreateError("Cannot create file " + target, error.SystemError());
  }
  struct stat existing {};
  const bool targetExists = IsRegularFile(target_, &existing);
  rewritesInPlace_ = targetExists && existing.st_nlink > 1;
  RemoveStaleTemporaries(target_);
  const int fd = CreateTemporaryBeside(target_, targetExists ? &existing : nullptr, temporary_);
  if (fd < 0) throw EFCreateError("Cannot create file " + target, errno);
  ::close(fd);
  try {
    stream_ = std::make_unique<TFileStream>(temporary_, fmCreate);
  } catch (...) {
    ::unlink(temporary_.c_str());
    throw;
  }
}

TReplacingFile::~TReplacingFile() {
  stream_.reset();
  if (!finished_) ::unlink(temporary_.c_str());
}

TStream& TReplacingFile::Stream() {
  if (!stream_) throw EFOpenError("Cannot open file " + temporary_);
  return *stream_;
}

void TReplacingFile::CloseStream() { stream_.reset(); }

void TReplacingFile::Commit() {
  if (finished_) return;
  // Closing reports a write the disk refused late; the file is not forced
  // to the disk here (a series of exported files would pay for it many
  // times): a writer that needs it flushes the file and the folder.
  bool done = stream_ == nullptr || stream_->Close();
  int reason = done ? 0 : errno;
  stream_.reset();
  if (done && rewritesInPlace_) {
    reason = RewriteInPlace(target_, temporary_, oldCopyIsBackup_);
    done = reason == 0;
  } else if (done && FileCalls::Rename(temporary_.c_str(), target_.c_str()) != 0) {
    done = false;
    reason = errno;
  }
  finished_ = true;
  if (!done || rewritesInPlace_) ::unlink(temporary_.c_str());
  if (!done) throw EWriteError("Cannot create file " + target_, reason);
  committed_ = true;
}

void TReplacingFile::FlushFolder() const { SyncFolderOf(target_); }
