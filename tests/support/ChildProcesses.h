// Processes a test needs as the owners of files: one that has ended (its id
// runs no process any more) and one that goes on running until the test ends.
#pragma once

#include <cstdio>
#include <string>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The id of a child process that has ended and been waited for.
inline pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A child process that waits until it is destroyed.
class TRunningChild {
 public:
  TRunningChild() : pid_(::fork()) {
    if (pid_ == 0) {
      for (;;) ::pause();
    }
  }
  ~TRunningChild() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  TRunningChild(const TRunningChild&) = delete;
  TRunningChild& operator=(const TRunningChild&) = delete;

  pid_t Id() const { return pid_; }

 private:
  pid_t pid_;
};

// The name a save's temporary file of the named file takes when the process
// writes it: ".<name>.<pid>.<counter>.<ticks>.tmp", in hex.
inline std::string TemporaryOf(const std::string& name, pid_t writer, unsigned counter = 1, unsigned ticks = 0x5eed1u) {
  char tag[64];
  std::snprintf(tag, sizeof tag, ".%x.%x.%x.tmp", static_cast<unsigned>(writer), counter, ticks);
  return "." + name + tag;
}
