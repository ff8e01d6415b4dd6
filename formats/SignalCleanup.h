#pragma once
// What a program does with the signals that end it (SIGINT, SIGTERM,
// SIGHUP) while a file is being saved: a half-written temporary file is
// removed, and a file being rewritten in place is finished first. Then the
// signal takes its usual course, so that a shell sees 130, 143 or 129.

#include <atomic>
#include <span>

namespace gyrel {

// The signals that end a program this way: SIGINT, SIGTERM and SIGHUP.
std::span<const int> EndingSignals();

// Installs the handler for the three signals; call once, early in main. A
// signal the process was started with ignored (nohup, a background job of a
// script) stays ignored. Without it the signals end the process at once, as
// they always do.
void InstallSignalCleanup();

// Makes a write past the file size limit (`ulimit -f`) fail with EFBIG
// ("File too large"), as a full disk fails, instead of ending the process
// by SIGXFSZ midway through a file; call once, early in main.
void FailWritesPastTheSizeLimit();

// While it lives, the file `name` in the directory open as `directoryFd` is
// removed when one of the signals ends the process, however many such files
// there are at once. The handler needs nothing but unlinkat on a copy kept
// in a fixed buffer, so `name` must be short (a temporary name, not a
// user's); a longer one goes unprotected, as does one that finds no memory
// left for its buffer.
class RemovedOnSignal {
 public:
  struct Slot;

  RemovedOnSignal(int directoryFd, const char* name) noexcept;
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  Slot* slot_;
};

// While it lives, the signals wait; when the last one ends, the first
// signal that arrived meanwhile takes its course. Work that can stop
// between steps watches EndingSignalWaiting() meanwhile, so that it ends
// early, keeps what it has done, and lets the signal take its course. Once
// a signal has come, a new one (not inside another of the same thread)
// does not return: the thread waits for the end. A file to be removed on
// the signals is made and armed (RemovedOnSignal) inside one, so that the
// handler never ends the process between the two.
class SignalsDeferred {
 public:
  SignalsDeferred() noexcept;
  ~SignalsDeferred();
  SignalsDeferred(const SignalsDeferred&) = delete;
  SignalsDeferred& operator=(const SignalsDeferred&) = delete;
};

// Set once one of the signals has arrived (and, while they wait, not yet
// taken its course).
const std::atomic<bool>& EndingSignalWaiting();

}  // namespace gyrel
