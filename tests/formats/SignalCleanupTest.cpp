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
#include <string>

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
