// The signals that end the program: temporary files go first, an in-place
// rewrite is finished first, and the process then ends by the signal. Each
// case runs in a child process, whose dispositions it may change.

#include "SignalCleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

// How the child ended: the signal that ended it, or 0 and its exit status.
struct Ending {
  int signal = 0;
  int status = -1;
};

Ending InChild(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return {};
  if (WIFSIGNALED(status)) return {WTERMSIG(status), -1};
  return {0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class SignalCleanupTest : public testing::TestWithParam<int> {
 protected:
  // Creates `name` in the test directory; the descriptor of the directory
  // stays open in the child.
  int MakeFile(const char* name) const {
    std::ofstream(dir_ / name) << "partial";
    return ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  }

  const TemporaryDirectory directory_{"gyrel-signals"};
  const fs::path dir_ = directory_.Path();
};

TEST_P(SignalCleanupTest, RemovesTheTemporaryFileAndEndsByTheSignal) {
  const int signal = GetParam();
  const Ending ending = InChild([&] {
    InstallSignalCleanup();
    const RemovedOnSignal removed(MakeFile(".gyrel-temp"), ".gyrel-temp");
    std::ofstream(dir_ / "kept") << "not registered";
    ::raise(signal);
    ::_exit(1);  // not reached
  });
  EXPECT_EQ(ending.signal, signal);
  EXPECT_FALSE(fs::exists(dir_ / ".gyrel-temp"));
  EXPECT_TRUE(fs::exists(dir_ / "kept"));
}

// As many files as a sweep saves side by side, and more than a block of
// the handler's slots holds: every one goes.
TEST_P(SignalCleanupTest, RemovesEveryRegisteredFileHoweverMany) {
  const int signal = GetParam();
  constexpr int kFiles = 100;
  const Ending ending = InChild([&] {
    InstallSignalCleanup();
    const int directoryFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    std::vector<std::string> names;
    std::vector<std::unique_ptr<RemovedOnSignal>> removed;
    for (int i = 0; i < kFiles; ++i) {
      names.push_back(".gyrel-temp-" + std::to_string(i));
      std::ofstream(dir_ / names.back()) << "partial";
      removed.push_back(std::make_unique<RemovedOnSignal>(directoryFd, names.back().c_str()));
    }
    removed[7].reset();  // one renamed into place meanwhile: its slot is taken again
    std::ofstream(dir_ / ".gyrel-temp-7") << "whole";
    removed[7] = std::make_unique<RemovedOnSignal>(directoryFd, ".gyrel-temp-7");
    ::raise(signal);
    ::_exit(1);  // not reached
  });
  EXPECT_EQ(ending.signal, signal);
  EXPECT_EQ(directory_.Entries(), 0u);
}

TEST_P(SignalCleanupTest, AFileNoLongerRegisteredStays) {
  const int signal = GetParam();
  const Ending ending = InChild([&] {
    InstallSignalCleanup();
    { const RemovedOnSignal removed(MakeFile("picture.bmp"), "picture.bmp"); }  // renamed into place, say
    ::raise(signal);
  });
  EXPECT_EQ(ending.signal, signal);
  EXPECT_TRUE(fs::exists(dir_ / "picture.bmp"));
}

TEST_P(SignalCleanupTest, WaitsForTheEndOfADeferral) {
  const int signal = GetParam();
  const Ending ending = InChild([&] {
    InstallSignalCleanup();
    {
      const SignalsDeferred outer;
      {
        const SignalsDeferred inner;
        ::raise(signal);
        ::raise(signal == SIGINT ? SIGTERM : SIGINT);  // a second one changes nothing
      }
      std::ofstream(dir_ / "finished") << "the rewrite went on";
    }
    ::_exit(1);  // not reached: the signal takes its course here
  });
  EXPECT_EQ(ending.signal, signal);
  EXPECT_TRUE(fs::exists(dir_ / "finished"));
}

// A deferral begun on another thread once a signal waits does not return:
// the handler may already have looked for deferrals and be removing the
// files it knows, so what the deferral would guard (a new temporary file)
// is never begun. One inside a deferral of its own thread goes on.
// While a deferral keeps the signal waiting, one begun on another thread
// goes on and finishes what it guards (a sweep's frames keep their states
// while the sweep defers); the signal takes its course after the last.
TEST_P(SignalCleanupTest, ADeferralBegunWhileTheSignalWaitsGoesOnBeforeTheEnd) {
  const int signal = GetParam();
  const Ending ending = InChild([&] {
    InstallSignalCleanup();
    const SignalsDeferred outer;
    ::raise(signal);
    { const SignalsDeferred inner; }
    std::thread late([&] {
      const SignalsDeferred begunLate;
      std::ofstream(dir_ / "begun.part") << "kept whole";
      fs::rename(dir_ / "begun.part", dir_ / "begun");
    });
    late.join();
  });  // the outer deferral ends: the signal takes its course
  EXPECT_EQ(ending.signal, signal);
  EXPECT_TRUE(fs::exists(dir_ / "begun"));
}

TEST_P(SignalCleanupTest, ASignalStartedIgnoredStaysIgnored) {
  const int signal = GetParam();
  const Ending ending = InChild([&] {
    std::signal(signal, SIG_IGN);
    InstallSignalCleanup();
    const RemovedOnSignal removed(MakeFile(".gyrel-temp"), ".gyrel-temp");
    ::raise(signal);
    ::_exit(7);
  });
  EXPECT_EQ(ending.signal, 0);
  EXPECT_EQ(ending.status, 7);
  EXPECT_TRUE(fs::exists(dir_ / ".gyrel-temp"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalCleanupTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace gyrel
