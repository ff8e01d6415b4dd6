#include "FileReplace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace gyrel {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t value) { return std::vector<std::uint8_t>(size, value); }

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WriteFileReplacingTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gyrel-replace-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::size_t EntriesInDir() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

  fs::path dir_;
};

TEST_F(WriteFileReplacingTest, CreatesAndReplaces) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(100, 1));
  EXPECT_EQ(ReadFile(file), Bytes(100, 1));
  WriteFileReplacing(file, Bytes(10, 2));
  EXPECT_EQ(ReadFile(file), Bytes(10, 2));
  EXPECT_EQ(EntriesInDir(), 1u);  // nothing left beside it
}

TEST_F(WriteFileReplacingTest, KeepsThePermissionsOfTheFileItReplaces) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(3, 1));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileReplacing(file, Bytes(3, 2));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(WriteFileReplacingTest, ALinkKeepsPointingAtTheNewContent) {
  const fs::path file = dir_ / "picture.bmp";
  const fs::path link = dir_ / "latest.bmp";
  WriteFileReplacing(file, Bytes(4, 1));
  fs::create_symlink(file.filename(), link);
  WriteFileReplacing(link, Bytes(6, 2));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(file), Bytes(6, 2));
  EXPECT_EQ(EntriesInDir(), 2u);
}

TEST_F(WriteFileReplacingTest, AReadOnlyFileIsNotTouched) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(50, 7));
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_THROW(WriteFileReplacing(file, Bytes(60, 8)), FileCreateError);  // also as the superuser
  EXPECT_EQ(ReadFile(file), Bytes(50, 7));
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(WriteFileReplacingTest, AMissingDirectoryOrADirectoryCannotBeCreated) {
  EXPECT_THROW(WriteFileReplacing(dir_ / "missing" / "picture.bmp", Bytes(5, 1)), FileCreateError);
  EXPECT_THROW(WriteFileReplacing(dir_, Bytes(5, 1)), FileCreateError);
  EXPECT_THROW(WriteFileReplacing("", Bytes(5, 1)), FileCreateError);
  EXPECT_EQ(EntriesInDir(), 0u);
}

// Run by the superuser, the attempt is made by a child process that has
// become an ordinary user first.
TEST_F(WriteFileReplacingTest, ADirectoryWithoutWriteRightCannotBeWrittenTo) {
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    try {
      WriteFileReplacing(dir_ / "picture.bmp", Bytes(5, 1));
    } catch (const FileCreateError&) {
      ::_exit(0);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written anyway, 2: another failure, 3: could not drop rights";
  EXPECT_EQ(EntriesInDir(), 0u);
}

// A file size limit makes the write fail partway, as a full disk would.
TEST_F(WriteFileReplacingTest, AFailedWriteLeavesTheOldFileWhole) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(100, 3));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(WriteFileReplacing(file, Bytes(100000, 4)), FileWriteError);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(ReadFile(file), Bytes(100, 3));
  EXPECT_EQ(EntriesInDir(), 1u);
}

}  // namespace
}  // namespace gyrel
