#pragma once
// Test support: a full disk, made by a limit on file sizes.

#include <sys/resource.h>

#include <csignal>

// Lets no file of this process grow beyond `bytes` while it lives, as a
// full disk would. With SizeSignal::Ignored writes past it fail instead of
// raising SIGXFSZ; with SizeSignal::AtItsDefault the signal is met as in
// any process, and ends it unless the code under test ignores it. The limit
// and the signal's disposition are put back when the guard goes, also when
// an assertion ends the test early.
enum class SizeSignal { Ignored, AtItsDefault };

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes, SizeSignal signal = SizeSignal::Ignored);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the limit could not be set; the test then proves nothing.
  bool Active() const { return active_; }

 private:
  rlimit previousLimit_{};
  struct sigaction previousAction_ {};
  bool active_ = false;
};
