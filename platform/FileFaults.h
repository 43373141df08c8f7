// The system calls that write a document to the disk, and a test's way of
// making one of them fail. The save path calls FileCalls in place of write,
// fdatasync, close, rename and link, and of the fsync that flushes a folder; a test arms a TFileFault to make the
// n-th such call fail with the errno of its choice, as a full disk, a quota,
// a network file system or a file system without hard links would, whatever
// the user the test runs as. A fault may also stand for the program being
// killed at that call. With no fault armed a call costs one relaxed load of
// a counter more than the system call.
#pragma once

#include <sys/types.h>

#include <cstddef>

enum class TFileCall { fcWrite, fcSync, fcClose, fcRename, fcLink, fcFolderSync };

// What an armed fault does when its call comes.
enum class TFaultEffect {
  // The call fails with the errno and does nothing else.
  feFails,
  // The program stops there, as a kill or a power cut would stop it: a write
  // passes the first half of its bytes on, then that call and every later
  // one of any kind fail with the errno while the fault lives (a close still
  // closes), so no write-back and no clean-up of the code that runs on
  // reaches the disk.
  feCrashes,
};

namespace FileCalls {

// As write(2), fdatasync(2), rename(2) and link(2): -1 with errno set on failure.
ssize_t Write(int fd, const void* data, std::size_t count);
int Sync(int fd);
// As close(2); the descriptor is closed even when a fault is reported, as
// the system does when close fails.
int Close(int fd);
int Rename(const char* from, const char* to);
int Link(const char* from, const char* to);
// As fsync(2) on a folder's descriptor.
int SyncFolder(int fd);

}  // namespace FileCalls

// While it lives, the n-th call (counting from 1) of its kind made after it
// was armed fails with the errno and does nothing else (a failing close
// still closes). Several may be armed at once; each counts the calls of its
// own kind and fires once.
class TFileFault {
 public:
  TFileFault(TFileCall call, int nth, int error, TFaultEffect effect = TFaultEffect::feFails);
  ~TFileFault();
  TFileFault(const TFileFault&) = delete;
  TFileFault& operator=(const TFileFault&) = delete;

  // Whether its call has come and failed.
  bool Fired() const { return fired_; }
  // The calls of its kind made since it was armed, the failing one included:
  // a test counts a run's calls with a fault that never comes.
  int Calls() const { return calls_; }

 private:
  friend int FileFaultFor(TFileCall call, bool& crashesNow);

  TFileCall call_;
  int remaining_;
  int error_;
  TFaultEffect effect_;
  int calls_ = 0;
  bool fired_ = false;
};
