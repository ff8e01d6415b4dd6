#pragma once
// Test support: how many threads the process ran at once, as the system
// lists them (/proc/self/task), while an object of this class watched: the
// caller and those begun since, not those already there (under qemu-user
// the emulator runs one of its own).

#include <atomic>
#include <thread>

namespace gyrel {

class ThreadPeak {
 public:
  // Starts watching, on a thread of its own.
  ThreadPeak();
  ~ThreadPeak();
  ThreadPeak(const ThreadPeak&) = delete;
  ThreadPeak& operator=(const ThreadPeak&) = delete;

  // Stops watching: the most threads seen at once, the watcher not counted.
  // A thread that lived shorter than a look may go unseen, never one too many.
  int Stop();

 private:
  std::atomic<bool> stop_ = false;
  int before_;    // the threads at the start, the caller among them
  int peak_ = 0;  // the watcher's until it is joined
  std::thread watcher_;
};

}  // namespace gyrel
