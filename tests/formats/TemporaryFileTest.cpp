// The temporary files of saves that are no longer running: removed by the
// next save in their folder, while those of saves still running stay.
// Each save to be cut short runs in a child process, stopped partway.

#include "TemporaryFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ByteReaders.h"
#include "FileReplace.h"
#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> TemporaryNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".gyrel-", 0) == 0) names.push_back(name);
  }
  return names;
}

// A save of `file` in a child process that stops once its temporary file
// is made (the new content's or, in place, the old content's copy) and
// part of the new content is written, until it is told to go on; its exit
// status is 0 if the save then succeeds.
class StoppedSave {
 public:
  StoppedSave(const fs::path& file, std::vector<std::uint8_t> content) {
    int toChild[2], toParent[2];
    if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(toChild[1]);
      ::close(toParent[0]);
      const std::size_t half = content.size() / 2;
      try {
        WriteFileReplacing(file, [&](const ByteSink& sink) {
          sink(std::span(content).first(half));
          char go = 0;
          if (::write(toParent[1], "s", 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(3);
          sink(std::span(content).subspan(half));
        });
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    toChild_ = toChild[1];
    char stopped = 0;
    stopped_ = ::read(toParent[0], &stopped, 1) == 1;
    ::close(toParent[0]);
  }
  ~StoppedSave() {
    if (child_ > 0 && !ended_) End(SIGKILL);
    if (toChild_ >= 0) ::close(toChild_);
  }
  StoppedSave(const StoppedSave&) = delete;
  StoppedSave& operator=(const StoppedSave&) = delete;

  bool Stopped() const { return stopped_; }
  // Kills it with `signal`; gives how it ended (a wait status).
  int End(int signal) {
    ::kill(child_, signal);
    return Wait();
  }
  // Lets it go on; gives how it ended.
  int GoOn() {
    if (::write(toChild_, "g", 1) != 1) return -1;
    return Wait();
  }

 private:
  int Wait() {
    int status = -1;
    ::waitpid(child_, &status, 0);
    ended_ = true;
    return status;
  }

  pid_t child_ = -1;
  int toChild_ = -1;
  bool stopped_ = false;
  bool ended_ = false;
};

std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + seed * 17 + i / 251);
  return bytes;
}

// By rename (a file of one name) or in place (a second name).
class LeftoverTemporary : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    WriteFileReplacing(file_, Pattern(200000, 1));
    if (GetParam()) fs::create_hard_link(file_, dir_ / "other-name.bmp");
  }

  const TemporaryDirectory directory_{"gyrel-leftover"};
  const fs::path dir_ = directory_.Path();
  const fs::path file_ = dir_ / "picture.bmp";
};

// SIGKILL, which no program can clean up after: the next save of the file
// removes what the killed saves left (here two of them by rename, which
// run side by side; one in place, which waits for the other's lock), and
// only that. Unlocked, yet not this system's saves' (another machine's, an
// older Gyrel's, which held no lock), or not a file, stays.
TEST_P(LeftoverTemporary, OfASaveKilledIsRemovedByTheNextSave) {
  const int killedSaves = GetParam() ? 1 : 2;
  std::vector<std::string> left;
  {
    std::vector<std::unique_ptr<StoppedSave>> killed;
    for (int save = 0; save < killedSaves; ++save) {
      killed.push_back(std::make_unique<StoppedSave>(file_, Pattern(300000, 2)));
      ASSERT_TRUE(killed.back()->Stopped());
    }
    for (auto& save : killed) {
      const int status = save->End(SIGKILL);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    left = TemporaryNames(dir_);
    ASSERT_EQ(left.size(), static_cast<std::size_t>(killedSaves));
  }
  const std::string& name = left[0];
  ASSERT_EQ(name.size(), 22u) << name;  // ".gyrel-", the system, "-", the file, "-", the number
  std::string otherSystem = name;
  otherSystem[7] = otherSystem[7] == 'a' ? 'b' : 'a';
  const std::string olderGyrel = ".gyrel-" + name.substr(7, 6) + name.substr(14, 2);
  std::string folder = name;
  folder.back() = 'z';  // the file's last name
  std::ofstream(dir_ / otherSystem) << "another machine's";
  std::ofstream(dir_ / olderGyrel) << "an older Gyrel's";
  fs::create_directory(dir_ / folder);

  WriteFileReplacing(file_, Pattern(250000, 3));
  EXPECT_EQ(ReadBytes(file_), Pattern(250000, 3));
  for (const std::string& leftover : left) EXPECT_FALSE(fs::exists(dir_ / leftover)) << leftover;
  EXPECT_EQ(ReadText(dir_ / otherSystem), "another machine's");
  EXPECT_EQ(ReadText(dir_ / olderGyrel), "an older Gyrel's");
  EXPECT_TRUE(fs::is_directory(dir_ / folder));
  EXPECT_EQ(TemporaryNames(dir_).size(), 3u);
}

// A save still running holds its temporary locked: another save of the
// file leaves it and takes another name (here a save by rename, or where
// the file is rewritten in place, and so locked, the temporary file such a
// save would make), and the running save ends well.
TEST_P(LeftoverTemporary, OfASaveStillRunningStays) {
  StoppedSave running(file_, Pattern(300000, 2));
  ASSERT_TRUE(running.Stopped());
  const std::vector<std::string> names = TemporaryNames(dir_);
  ASSERT_EQ(names.size(), 1u);
  if (GetParam()) {
    const int directoryFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    {
      const TemporaryFile beside(FileSystemCalls::System(), directoryFd, file_.filename(), 0600);
      EXPECT_EQ(beside.Error(), 0);
      EXPECT_EQ(TemporaryNames(dir_).size(), 2u);
    }
    ::close(directoryFd);
  } else {
    WriteFileReplacing(file_, Pattern(1000, 4));
  }
  EXPECT_EQ(TemporaryNames(dir_), names);

  const int status = running.GoOn();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadBytes(file_), Pattern(300000, 2));
  EXPECT_TRUE(TemporaryNames(dir_).empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, LeftoverTemporary, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "InPlace" : "ByRename");
                         });

// A temporary file is locked while it lives, also once the descriptor it
// was written through is closed, has a name of its own beside every other
// of the same file, and goes with it unless it was renamed. Saves of one
// file at once have as many names as TemporaryFile::kNames; one more is
// refused.
TEST(TemporaryFile, IsLockedWhileItLivesAndRemovedUnlessRenamed) {
  const TemporaryDirectory directory("gyrel-temporary");
  const int directoryFd = ::open(directory.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directoryFd, 0);
  for (const bool renamed : {false, true}) {
    {
      TemporaryFile temporary(FileSystemCalls::System(), directoryFd, "picture.bmp", 0600);
      ASSERT_EQ(temporary.Error(), 0);
      const std::vector<std::string> names = TemporaryNames(directory.Path());
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(temporary.Close(), 0);
      const int other = ::open((directory.Path() / names[0]).c_str(), O_RDWR | O_CLOEXEC);
      EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
      ::close(other);
      if (renamed) {
        EXPECT_EQ(temporary.RenameTo("kept.bmp"), 0);
      }
    }
    EXPECT_TRUE(TemporaryNames(directory.Path()).empty());
    EXPECT_EQ(fs::exists(directory / "kept.bmp"), renamed);
  }

  std::vector<std::unique_ptr<TemporaryFile>> all;
  for (int save = 0; save < TemporaryFile::kNames; ++save) {
    all.push_back(std::make_unique<TemporaryFile>(FileSystemCalls::System(), directoryFd, "picture.bmp", 0600));
    EXPECT_EQ(all.back()->Error(), 0);
  }
  EXPECT_EQ(TemporaryNames(directory.Path()).size(), static_cast<std::size_t>(TemporaryFile::kNames));
  EXPECT_EQ(TemporaryFile(FileSystemCalls::System(), directoryFd, "picture.bmp", 0600).Error(), EEXIST);
  EXPECT_EQ(TemporaryFile(FileSystemCalls::System(), directoryFd, "another.bmp", 0600).Error(), 0);
  all.clear();
  EXPECT_TRUE(TemporaryNames(directory.Path()).empty());
  ::close(directoryFd);
}

}  // namespace
}  // namespace gyrel
