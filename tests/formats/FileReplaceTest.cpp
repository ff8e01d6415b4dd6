#include "FileReplace.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "ByteReaders.h"
#include "FileSizeLimit.h"
#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t value) { return std::vector<std::uint8_t>(size, value); }

// The user nobody, whom the superuser becomes to try what an ordinary user
// may not do.
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;

// Exit statuses of the child in RunAsOrdinaryUser.
enum ChildOutcome { Written = 0, CreateRefused = 10, WriteFailed = 11, OtherFailure = 12, NoRightsDropped = 13 };

// Runs `save` in a child process that is an ordinary user: the superuser
// becomes nobody first, anyone else stays who they are.
int RunAsOrdinaryUser(const std::function<void()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGroup) != 0 || ::setuid(kOrdinaryUser) != 0)) {
      ::_exit(NoRightsDropped);
    }
    try {
      save();
    } catch (const FileCreateError&) {
      ::_exit(CreateRefused);
    } catch (const FileWriteError&) {
      ::_exit(WriteFailed);
    } catch (...) {
      ::_exit(OtherFailure);
    }
    ::_exit(Written);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Gives `path` to the ordinary user when run by the superuser, so that the
// ordinary user may write it.
void HandToOrdinaryUser(const fs::path& path) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
  }
}

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

class WriteFileReplacingTest : public testing::Test {
 protected:
  std::size_t EntriesInDir() const { return directory_.Entries(); }

  const TemporaryDirectory directory_{"gyrel-replace"};
  const fs::path dir_ = directory_.Path();
};

TEST_F(WriteFileReplacingTest, CreatesAndReplaces) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(100, 1));
  EXPECT_EQ(ReadBytes(file), Bytes(100, 1));
  WriteFileReplacing(file, Bytes(10, 2));
  EXPECT_EQ(ReadBytes(file), Bytes(10, 2));
  EXPECT_EQ(EntriesInDir(), 1u);  // nothing left beside it
}

TEST_F(WriteFileReplacingTest, KeepsThePermissionsOfTheFileItReplaces) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(3, 1));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileReplacing(file, Bytes(3, 2));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// As with a shell's `>`: the bits the umask leaves of rw-rw-rw-.
TEST_F(WriteFileReplacingTest, ANewFileGetsTheBitsTheUmaskLeaves) {
  const mode_t previous = ::umask(027);
  WriteFileReplacing(dir_ / "picture.bmp", Bytes(3, 1));
  ::umask(previous);
  EXPECT_EQ(StatusOf(dir_ / "picture.bmp").st_mode & 07777, 0640u);
}

TEST_F(WriteFileReplacingTest, ALinkKeepsPointingAtTheNewContent) {
  const fs::path file = dir_ / "picture.bmp";
  const fs::path link = dir_ / "latest.bmp";
  WriteFileReplacing(file, Bytes(4, 1));
  fs::create_symlink(file.filename(), link);
  WriteFileReplacing(link, Bytes(6, 2));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(file), Bytes(6, 2));
  EXPECT_EQ(EntriesInDir(), 2u);
}

TEST_F(WriteFileReplacingTest, AReadOnlyFileIsNotTouched) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(50, 7));
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_THROW(WriteFileReplacing(file, Bytes(60, 8)), FileCreateError);  // also as the superuser
  EXPECT_EQ(ReadBytes(file), Bytes(50, 7));
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(WriteFileReplacingTest, AMissingDirectoryOrADirectoryCannotBeCreated) {
  EXPECT_THROW(WriteFileReplacing(dir_ / "missing" / "picture.bmp", Bytes(5, 1)), FileCreateError);
  EXPECT_THROW(WriteFileReplacing(dir_, Bytes(5, 1)), FileCreateError);
  EXPECT_THROW(WriteFileReplacing("", Bytes(5, 1)), FileCreateError);
  EXPECT_EQ(EntriesInDir(), 0u);
}

TEST_F(WriteFileReplacingTest, ADirectoryWithoutWriteRightCannotBeWrittenTo) {
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(RunAsOrdinaryUser([&] { WriteFileReplacing(dir_ / "picture.bmp", Bytes(5, 1)); }), CreateRefused);
  EXPECT_EQ(EntriesInDir(), 0u);
}

// A file size limit makes the write fail partway, as a full disk would.
TEST_F(WriteFileReplacingTest, AFailedWriteLeavesTheOldFileWhole) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(100, 3));

  {
    const FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active());
    EXPECT_THROW(WriteFileReplacing(file, Bytes(100000, 4)), FileWriteError);
  }

  EXPECT_EQ(ReadBytes(file), Bytes(100, 3));
  EXPECT_EQ(EntriesInDir(), 1u);
}

// Rewriting in place: the old bytes come back when the writing fails, also
// where the new content had already overwritten some of them.
struct InPlaceFailure {
  const char* name;
  std::size_t oldSize, newSize;
};

class FailedInPlaceWrite : public WriteFileReplacingTest, public testing::WithParamInterface<InPlaceFailure> {};

TEST_P(FailedInPlaceWrite, PutsTheOldBytesBack) {
  const InPlaceFailure& c = GetParam();
  const fs::path file = dir_ / "picture.bmp";
  const fs::path other = dir_ / "other-name.bmp";
  std::vector<std::uint8_t> old(c.oldSize);
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i * 7 + 1);
  WriteFileReplacing(file, old);
  fs::create_hard_link(file, other);  // a second name: only an in-place rewrite keeps it
  {
    const FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active());
    EXPECT_THROW(WriteFileReplacing(file, Bytes(c.newSize, 0xEE)), FileWriteError);
  }
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(StatusOf(file).st_ino, StatusOf(other).st_ino);
  EXPECT_EQ(EntriesInDir(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, FailedInPlaceWrite,
                         testing::Values(InPlaceFailure{"GrowingPastTheLimit", 100, 100000},
                                         InPlaceFailure{"OverwritingALargerFile", 8000, 100000},
                                         InPlaceFailure{"OverwritingAndShrinking", 8000, 7000}),
                         [](const testing::TestParamInfo<InPlaceFailure>& info) { return std::string(info.param.name); });

// How each kind of existing file is replaced: by a new file renamed over it
// (a new inode) or rewritten in place (the same inode, other names kept).
TEST_F(WriteFileReplacingTest, AFileWithOtherHardLinksIsRewrittenInPlace) {
  const fs::path file = dir_ / "picture.bmp";
  const fs::path other = dir_ / "other-name.bmp";
  WriteFileReplacing(file, Bytes(1000, 1));
  fs::create_hard_link(file, other);
  const ino_t before = StatusOf(file).st_ino;
  for (const std::size_t size : {std::size_t{3000}, std::size_t{10}}) {  // growing, then shrinking
    WriteFileReplacing(file, Bytes(size, static_cast<std::uint8_t>(size)));
    EXPECT_EQ(ReadBytes(other), Bytes(size, static_cast<std::uint8_t>(size)));
    EXPECT_EQ(StatusOf(file).st_ino, before);
  }
  EXPECT_EQ(EntriesInDir(), 2u);
}

TEST_F(WriteFileReplacingTest, AFileWithOneLinkIsReplacedByANewOne) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(1000, 1));
  const ino_t before = StatusOf(file).st_ino;
  WriteFileReplacing(file, Bytes(10, 2));
  EXPECT_EQ(ReadBytes(file), Bytes(10, 2));
  EXPECT_NE(StatusOf(file).st_ino, before);
}

TEST_F(WriteFileReplacingTest, AWritableFileInADirectoryWithoutWriteRightIsRewrittenInPlace) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(1000, 1));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  HandToOrdinaryUser(file);
  const struct stat before = StatusOf(file);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(RunAsOrdinaryUser([&] { WriteFileReplacing(file, Bytes(20, 2)); }), Written);
  EXPECT_EQ(ReadBytes(file), Bytes(20, 2));
  const struct stat after = StatusOf(file);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(EntriesInDir(), 1u);
}

// The superuser replacing an ordinary user's file leaves it theirs.
TEST_F(WriteFileReplacingTest, AnotherUsersFileKeepsItsOwnerGroupAndBits) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to make a file of another user";
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(1000, 1));
  ASSERT_EQ(::chown(file.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read);
  const struct stat before = StatusOf(file);
  WriteFileReplacing(file, Bytes(30, 2));
  EXPECT_EQ(ReadBytes(file), Bytes(30, 2));
  const struct stat after = StatusOf(file);
  EXPECT_EQ(after.st_uid, kOrdinaryUser);
  EXPECT_EQ(after.st_gid, kOrdinaryGroup);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(EntriesInDir(), 1u);
}

// An ordinary user may write a file of another owner that grants it (here
// through the group) but cannot make a new file theirs: rewritten in place.
TEST_F(WriteFileReplacingTest, AWritableFileOfAnotherOwnerIsRewrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to make a file of another user";
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(1000, 1));
  ASSERT_EQ(::chown(file.c_str(), 0, kOrdinaryGroup), 0);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write);
  ASSERT_EQ(::chown(dir_.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);  // a directory the user may write to
  const struct stat before = StatusOf(file);
  EXPECT_EQ(RunAsOrdinaryUser([&] { WriteFileReplacing(file, Bytes(40, 2)); }), Written);
  EXPECT_EQ(ReadBytes(file), Bytes(40, 2));
  const struct stat after = StatusOf(file);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(WriteFileReplacingTest, ADanglingLinkCreatesTheFileItPointsTo) {
  fs::create_directory(dir_ / "pictures");
  fs::create_symlink("pictures/new.bmp", dir_ / "latest.bmp");
  fs::create_symlink("latest.bmp", dir_ / "chain.bmp");
  WriteFileReplacing(dir_ / "chain.bmp", Bytes(7, 3));
  EXPECT_TRUE(fs::is_symlink(dir_ / "chain.bmp"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "latest.bmp"));
  EXPECT_EQ(ReadBytes(dir_ / "pictures" / "new.bmp"), Bytes(7, 3));
  EXPECT_EQ(EntriesInDir(), 3u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "pictures"), {}), 1);

  fs::create_symlink("missing/new.bmp", dir_ / "nowhere.bmp");
  EXPECT_THROW(WriteFileReplacing(dir_ / "nowhere.bmp", Bytes(7, 3)), FileCreateError);
  EXPECT_TRUE(fs::is_symlink(dir_ / "nowhere.bmp"));
}

// What cannot be replaced by a picture is refused before it is opened, so
// that a FIFO without a reader blocks nothing.
struct NotAFile {
  const char* name;
  std::function<void(const fs::path& dir)> make;  // makes dir/"target.bmp"
};

class RefusedTarget : public WriteFileReplacingTest, public testing::WithParamInterface<NotAFile> {};

TEST_P(RefusedTarget, IsNotTouched) {
  const fs::path target = dir_ / "target.bmp";
  GetParam().make(dir_);
  if (IsSkipped()) return;
  const auto before = fs::symlink_status(target).type();
  ::alarm(20);  // a blocking open would hang here: end the test program instead
  EXPECT_THROW(WriteFileReplacing(target, Bytes(10, 1)), FileCreateError);
  ::alarm(0);
  EXPECT_EQ(fs::symlink_status(target).type(), before);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().rfind(".gyrel", 0), std::string::npos) << entry.path();
  }
}

void MakeFifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }

// A null device of the test's own, never the system's: a replacing that
// went wrong would cost the machine its /dev/null.
void MakeDevice(const fs::path& path) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node here";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedTarget,
    testing::Values(
        NotAFile{"Fifo", [](const fs::path& dir) { MakeFifo(dir / "target.bmp"); }},
        NotAFile{"LinkToAFifo",
                 [](const fs::path& dir) {
                   MakeFifo(dir / "fifo");
                   fs::create_symlink("fifo", dir / "target.bmp");
                 }},
        NotAFile{"Device", [](const fs::path& dir) { MakeDevice(dir / "target.bmp"); }},
        NotAFile{"LinkToADevice",
                 [](const fs::path& dir) {
                   MakeDevice(dir / "device");
                   fs::create_symlink("device", dir / "target.bmp");
                 }},
        NotAFile{"LinkToADirectory",
                 [](const fs::path& dir) {
                   fs::create_directory(dir / "sub");
                   fs::create_symlink("sub", dir / "target.bmp");
                 }},
        NotAFile{"LinkToItself", [](const fs::path& dir) { fs::create_symlink("target.bmp", dir / "target.bmp"); }},
        NotAFile{"LinkLoop",
                 [](const fs::path& dir) {
                   fs::create_symlink("other.bmp", dir / "target.bmp");
                   fs::create_symlink("target.bmp", dir / "other.bmp");
                 }}),
    [](const testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

// The temporary name does not grow with the target's: every name a file
// may have can be saved, one longer is refused.
TEST_F(WriteFileReplacingTest, NamesUpToTheLongestAreSaved) {
  for (std::size_t length = 249; length <= 255; ++length) {
    const fs::path file = dir_ / (std::string(length - 4, 'n') + ".bmp");
    WriteFileReplacing(file, Bytes(5, 1));
    WriteFileReplacing(file, Bytes(6, 2));  // and replaced
    EXPECT_EQ(ReadBytes(file), Bytes(6, 2)) << length;
  }
  EXPECT_EQ(EntriesInDir(), 7u);
  EXPECT_THROW(WriteFileReplacing(dir_ / (std::string(252, 'n') + ".bmp"), Bytes(5, 1)), FileCreateError);
  EXPECT_EQ(EntriesInDir(), 7u);
}

}  // namespace
}  // namespace gyrel
