#include "platform/FileFaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include <stdio.h>
#include <unistd.h>

namespace {

// How many faults are armed; the calls look at nothing else when none is.
std::atomic<int> ArmedFileFaults{0};

std::mutex& FaultsLock() {
  static std::mutex lock;
  return lock;
}

std::vector<TFileFault*>& Faults() {
  static std::vector<TFileFault*> faults;
  return faults;
}

}  // namespace

// The errno that this call of the kind fails with, or 0 when it goes ahead;
// crashesNow: the call is the one where the program stops.
int FileFaultFor(TFileCall call, bool& crashesNow) {
  crashesNow = false;
  if (ArmedFileFaults.load(std::memory_order_relaxed) == 0) return 0;
  const std::lock_guard<std::mutex> locked(FaultsLock());
  int error = 0;
  for (TFileFault* fault : Faults()) {
    // After the stop nothing reaches the disk any more.
    if (fault->fired_ && fault->effect_ == TFaultEffect::feCrashes && error == 0) error = fault->error_;
  }
  for (TFileFault* fault : Faults()) {
    if (fault->call_ != call) continue;
    ++fault->calls_;
    if (fault->fired_ || --fault->remaining_ > 0) continue;
    fault->fired_ = true;
    if (error != 0) continue;
    error = fault->error_;
    crashesNow = fault->effect_ == TFaultEffect::feCrashes;
  }
  return error;
}

TFileFault::TFileFault(TFileCall call, int nth, int error, TFaultEffect effect)
    : call_(call), remaining_(nth), error_(error), effect_(effect) {
  const std::lock_guard<std::mutex> locked(FaultsLock());
  Faults().push_back(this);
  ArmedFileFaults.fetch_add(1, std::memory_order_relaxed);
}

TFileFault::~TFileFault() {
  const std::lock_guard<std::mutex> locked(FaultsLock());
  std::erase(Faults(), this);
  ArmedFileFaults.fetch_sub(1, std::memory_order_relaxed);
}

namespace FileCalls {

namespace {

// -1 with errno set to the fault's errno.
int Failed(int error) {
  errno = error;
  return -1;
}

// The errno of a fault for this call, or 0; for calls that cannot be half done.
int FaultFor(TFileCall call) {
  bool crashesNow = false;
  return FileFaultFor(call, crashesNow);
}

}  // namespace

ssize_t Write(int fd, const void* data, std::size_t count) {
  bool crashesNow = false;
  if (const int error = FileFaultFor(TFileCall::fcWrite, crashesNow)) {
    // Killed in the middle of the write: half of it is on the file.
    if (crashesNow && ::write(fd, data, count / 2) < 0) return -1;
    return Failed(error);
  }
  return ::write(fd, data, count);
}

int Sync(int fd) {
  if (const int error = FaultFor(TFileCall::fcSync)) return Failed(error);
  return ::fdatasync(fd);
}

int Close(int fd) {
  const int error = FaultFor(TFileCall::fcClose);
  const int result = ::close(fd);
  return error != 0 ? Failed(error) : result;
}

int Rename(const char* from, const char* to) {
  if (const int error = FaultFor(TFileCall::fcRename)) return Failed(error);
  return ::rename(from, to);
}

int Link(const char* from, const char* to) {
  if (const int error = FaultFor(TFileCall::fcLink)) return Failed(error);
  return ::link(from, to);
}

int SyncFolder(int fd) {
  if (const int error = FaultFor(TFileCall::fcFolderSync)) return Failed(error);
  return ::fsync(fd);
}

}  // namespace FileCalls
