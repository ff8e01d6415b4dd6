#pragma once
// Test support: a program started in the background from a shell, as a
// user starts it, so that a test can watch it, signal it and see how it
// ended and how much memory it took.

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

// How a started program ended.
struct Ending {
  int waitStatus = 0;
  struct rusage usage {};  // of the program alone
  bool Exited(int status) const;
  bool Signalled(int signal) const;
  // Its largest resident size, in KiB.
  long PeakKiB() const { return usage.ru_maxrss; }
  // "exit 2", "signal 15": for messages.
  std::string Text() const;
};

class StartedProgram {
 public:
  // Runs `command`, words as a POSIX shell reads them, in `directory`; the
  // shell gives its process to the program (exec), so that a signal to it
  // is a signal to the program. Its standard output is thrown away, and
  // its standard error too where `err` names no file to write it into.
  StartedProgram(const std::string& command, const std::filesystem::path& directory,
                 const std::filesystem::path& err = {});
  // A program still running is killed and waited for.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // The threads the program runs now; 0 once it has ended.
  int Threads() const;
  // Waits until the program runs `threads` threads or has ended; whether it runs them.
  bool WaitForThreads(int threads) const;
  void Signal(int signal) const;
  Ending Wait();

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
};
