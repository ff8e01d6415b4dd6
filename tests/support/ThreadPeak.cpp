#include "ThreadPeak.h"

#include <dirent.h>

#include <algorithm>

namespace gyrel {
namespace {

// The process's threads now, this one among them; 0 where they cannot be listed.
int ThreadsNow() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return 0;
  int count = 0;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(tasks);
  return count;
}

}  // namespace

ThreadPeak::ThreadPeak()
    : watcher_([this] {
        do {
          peak_ = std::max(peak_, ThreadsNow() - 1);
        } while (!stop_.load());  // one look at least, however short the watch
      }) {}

ThreadPeak::~ThreadPeak() { Stop(); }

int ThreadPeak::Stop() {
  stop_ = true;
  if (watcher_.joinable()) watcher_.join();
  return peak_;
}

}  // namespace gyrel
