#pragma once
// Test support: how many threads the process ran at once, as the system
// lists them (/proc/self/task), while an object of this class watched.

#include <atomic>
#include <thread>

namespace gyrel {

class ThreadPeak {
 public:
  // Whether the process's own list of threads tells its threads: not under
  // an emulator (qemu-user), which runs threads of its own there that come
  // and go as it likes. The same counts are held on the build machine.
  static constexpr bool Countable() {
#ifdef GYREL_TESTS_UNDER_EMULATOR
    return false;
#else
    return true;
#endif
  }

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
  int peak_ = 0;  // the watcher's until it is joined
  std::thread watcher_;
};

}  // namespace gyrel
