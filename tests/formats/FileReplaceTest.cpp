#include "FileReplace.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ByteReaders.h"
#include "FileComparison.h"
#include "FileSizeLimit.h"
#include "InjectedFaults.h"
#include "SignalCleanup.h"
#include "TemporaryDirectory.h"
#include "ThrownText.h"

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
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(100, 1));
  WriteFileReplacing(file, Bytes(10, 2));
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(10, 2));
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
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(6, 2));
  EXPECT_EQ(EntriesInDir(), 2u);
}

TEST_F(WriteFileReplacingTest, AReadOnlyFileIsNotTouched) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(50, 7));
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_THROW(WriteFileReplacing(file, Bytes(60, 8)), FileCreateError);  // also as the superuser
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(50, 7));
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

  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(100, 3));
  EXPECT_EQ(EntriesInDir(), 1u);
}

// Rewriting in place: the old bytes come back when the writing fails, also
// where the new content had already overwritten some of them, and where
// the old file is larger than the limit lets anything be written (its
// bytes past the limit were never touched), and the message says so.
struct InPlaceFailure {
  const char* name;
  std::size_t oldSize, newSize;
};

void PrintTo(const InPlaceFailure& c, std::ostream* out) {
  *out << c.name << " {old size " << c.oldSize << ", new size " << c.newSize << "}";
}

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
    EXPECT_THROW_REASON(WriteFileReplacing(file, Bytes(c.newSize, 0xEE)), FileWriteError,
                        std::string(std::strerror(EFBIG)) + "; the old content is back");
  }
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), old);
  EXPECT_EQ(StatusOf(file).st_ino, StatusOf(other).st_ino);
  EXPECT_EQ(EntriesInDir(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, FailedInPlaceWrite,
                         testing::Values(InPlaceFailure{"GrowingPastTheLimit", 100, 100000},
                                         InPlaceFailure{"OverwritingALargerFile", 8000, 100000},
                                         InPlaceFailure{"OverwritingAndShrinking", 8000, 7000},
                                         InPlaceFailure{"OverwritingAFileLargerThanTheLimit", 10000, 10000},
                                         InPlaceFailure{"ShrinkingAFileLargerThanTheLimit", 10000, 6000}),
                         [](const testing::TestParamInfo<InPlaceFailure>& info) { return std::string(info.param.name); });

// Content made as it is written: its pieces make the file, by a new file
// renamed over the old one or in place; a writer that fails, or a write
// that fails partway, leaves the old file as it was, either way.
TEST_F(WriteFileReplacingTest, ContentMadeAsItIsWrittenReplacesOrFailsAsAWholeContentDoes) {
  const fs::path file = dir_ / "counts.npy";
  const fs::path other = dir_ / "other-name.npy";
  const auto pieces = [](std::size_t count, std::uint8_t value, bool failAtTheEnd = false) {
    return [=](const ByteSink& sink) {
      for (std::size_t i = 0; i < count; ++i) sink(Bytes(1000, static_cast<std::uint8_t>(value + i)));
      if (failAtTheEnd) throw std::runtime_error("the writer's own failure");
    };
  };
  std::vector<std::uint8_t> expected;
  for (std::uint8_t i = 0; i < 5; ++i) {
    const std::vector<std::uint8_t> piece = Bytes(1000, static_cast<std::uint8_t>(7 + i));
    expected.insert(expected.end(), piece.begin(), piece.end());
  }
  for (const bool inPlace : {false, true}) {
    WriteFileReplacing(file, Bytes(8000, 1));
    if (inPlace) fs::create_hard_link(file, other);
    const ino_t before = StatusOf(file).st_ino;
    WriteFileReplacing(file, pieces(5, 7));
    EXPECT_FILE_BYTES_EQ(ReadBytes(file), expected) << inPlace;
    EXPECT_EQ(StatusOf(file).st_ino == before, inPlace);
    EXPECT_THROW(WriteFileReplacing(file, pieces(6, 9, true)), std::runtime_error);
    EXPECT_FILE_BYTES_EQ(ReadBytes(file), expected) << inPlace;
    {
      const FileSizeLimit limit(4096);
      ASSERT_TRUE(limit.Active());
      EXPECT_THROW(WriteFileReplacing(file, pieces(9, 3)), FileWriteError);
    }
    EXPECT_FILE_BYTES_EQ(ReadBytes(file), expected) << inPlace;
    EXPECT_EQ(EntriesInDir(), inPlace ? 2u : 1u);
    fs::remove(other);
  }
}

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
    EXPECT_FILE_BYTES_EQ(ReadBytes(other), Bytes(size, static_cast<std::uint8_t>(size)));
    EXPECT_EQ(StatusOf(file).st_ino, before);
  }
  EXPECT_EQ(EntriesInDir(), 2u);
}

TEST_F(WriteFileReplacingTest, AFileWithOneLinkIsReplacedByANewOne) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(1000, 1));
  const ino_t before = StatusOf(file).st_ino;
  WriteFileReplacing(file, Bytes(10, 2));
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(10, 2));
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
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(20, 2));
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
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(30, 2));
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
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(40, 2));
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
  EXPECT_FILE_BYTES_EQ(ReadBytes(dir_ / "pictures" / "new.bmp"), Bytes(7, 3));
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

void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.name; }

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
    EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(6, 2)) << length;
  }
  EXPECT_EQ(EntriesInDir(), 7u);
  EXPECT_THROW(WriteFileReplacing(dir_ / (std::string(252, 'n') + ".bmp"), Bytes(5, 1)), FileCreateError);
  EXPECT_EQ(EntriesInDir(), 7u);
}


// Distinct bytes for distinct seeds, so that a mixed file shows.
std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + seed * 17 + i / 251) ^ seed);
  return bytes;
}

std::size_t TemporariesIn(const fs::path& dir) {
  std::size_t found = 0;
  for (const auto& entry : fs::directory_iterator(dir)) found += entry.path().filename().string().rfind(".gyrel-", 0) == 0;
  return found;
}

// Links in a sticky directory that anyone may write to (as /tmp) are
// followed as the kernel's link protection follows them, whatever the
// machine's own setting: a link planted by another user leads nowhere.
struct SharedDirectoryLink {
  const char* name;
  bool sticky;               // the directory is sticky and writable by all
  bool linkOfAnother;        // the link belongs to another user
  bool directoryOfLinkOwner; // the directory belongs to the link's owner
  bool followed;
};

void PrintTo(const SharedDirectoryLink& c, std::ostream* out) {
  *out << std::boolalpha << c.name << " {sticky " << c.sticky << ", link of another " << c.linkOfAnother
       << ", directory of the link's owner " << c.directoryOfLinkOwner << ", followed " << c.followed << "}";
}

class LinkInADirectory : public WriteFileReplacingTest, public testing::WithParamInterface<SharedDirectoryLink> {};

TEST_P(LinkInADirectory, IsFollowedOnlyAsTheKernelWould) {
  const SharedDirectoryLink& c = GetParam();
  if ((c.linkOfAnother || c.directoryOfLinkOwner) && ::geteuid() != 0) {
    GTEST_SKIP() << "needs the superuser to make a link of another user (lchown)";
  }
  const fs::path shared = dir_ / "shared";
  const fs::path victim = dir_ / "victim.txt";
  const fs::path link = shared / "pic.bmp";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), c.sticky ? 01777 : 0777), 0);
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, link);
  if (c.linkOfAnother) {
    ASSERT_EQ(::lchown(link.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
  }
  if (c.directoryOfLinkOwner) {
    ASSERT_EQ(::chown(shared.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
  }

  if (c.followed) {
    WriteFileReplacing(link, Bytes(10, 5));
    EXPECT_FILE_BYTES_EQ(ReadBytes(victim), Bytes(10, 5));
  } else {
    try {
      WriteFileReplacing(link, Bytes(10, 5));
      ADD_FAILURE() << "the link was followed";
    } catch (const FileCreateError& refused) {
      EXPECT_EQ(refused.Path(), link.string());
      EXPECT_EQ(refused.Reason(), std::strerror(EACCES));
    }
    EXPECT_EQ(ReadText(victim), "precious");
  }
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1);
  EXPECT_EQ(EntriesInDir(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkInADirectory,
    testing::Values(SharedDirectoryLink{"OwnLinkInASharedDirectory", true, false, false, true},
                    SharedDirectoryLink{"AnothersLinkInASharedDirectory", true, true, false, false},
                    SharedDirectoryLink{"LinkOfTheSharedDirectorysOwner", true, true, true, true},
                    SharedDirectoryLink{"AnothersLinkInAnOrdinaryDirectory", false, true, false, true}),
    [](const testing::TestParamInfo<SharedDirectoryLink>& info) { return std::string(info.param.name); });

// A disk that fails at one step or another of a save, on either path: the
// old content comes back whole, or the message says it could not.
struct InjectedFailure {
  const char* name;
  bool hardLinked;  // a second name makes it an in-place rewrite
  std::size_t oldSize, newSize;
  std::vector<InjectedFault> faults;
  bool oldContentBack;
};

void PrintTo(const InjectedFailure& c, std::ostream* out) {
  *out << std::boolalpha << c.name << " {hard-linked " << c.hardLinked << ", old size " << c.oldSize
       << ", new size " << c.newSize << ", faults " << testing::PrintToString(c.faults) << ", old content back "
       << c.oldContentBack << "}";
}

class FailingDisk : public WriteFileReplacingTest, public testing::WithParamInterface<InjectedFailure> {};

TEST_P(FailingDisk, KeepsTheOldContentOrSaysItCouldNot) {
  const InjectedFailure& c = GetParam();
  const fs::path file = dir_ / "picture.bmp";
  const std::vector<std::uint8_t> old = Pattern(c.oldSize, 1);
  WriteFileReplacing(file, old);
  if (c.hardLinked) fs::create_hard_link(file, dir_ / "other-name.bmp");
  const ino_t before = StatusOf(file).st_ino;
  const InjectedFaults faults(c.faults);
  try {
    WriteFileReplacing(file, Pattern(c.newSize, 2), InjectedFaults::Calls());
    ADD_FAILURE() << "the failure went unreported";
  } catch (const FileWriteError& failure) {
    const bool saysLost = failure.Reason().find("the old content could not be put back") != std::string::npos;
    const bool saysBack = failure.Reason().find("the old content is back") != std::string::npos;
    EXPECT_EQ(saysLost, !c.oldContentBack) << failure.what();
    EXPECT_EQ(saysBack, c.oldContentBack && c.hardLinked) << failure.what();  // a file renamed over was never touched
    EXPECT_EQ(failure.Path(), file.string());
  }
  if (c.oldContentBack) {
    EXPECT_FILE_BYTES_EQ(ReadBytes(file), old);
  }
  EXPECT_EQ(StatusOf(file).st_ino, before);
  EXPECT_EQ(TemporariesIn(dir_), 0u);
  EXPECT_EQ(EntriesInDir(), c.hardLinked ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingDisk,
    testing::Values(
        InjectedFailure{"InPlaceWriteFailsAtOnce", true, 5000, 8000, {{SaveStep::Write, 0, ENOSPC}}, true},
        InjectedFailure{"InPlaceWriteFailsMidway", true, 5000, 8000,
                        {{SaveStep::Write, 0, 0}, {SaveStep::Write, 1, ENOSPC}}, true},
        InjectedFailure{"InPlaceSyncFailsGrowing", true, 5000, 8000, {{SaveStep::Sync, 0, EIO}}, true},
        InjectedFailure{"InPlaceSyncFailsShrinking", true, 8000, 3000, {{SaveStep::Sync, 0, EIO}}, true},
        InjectedFailure{"InPlaceTruncateFails", true, 8000, 3000, {{SaveStep::Truncate, 0, EIO}}, true},
        InjectedFailure{"InPlaceSyncAfterTheTruncateFails", true, 8000, 3000, {{SaveStep::Sync, 1, EIO}}, true},
        InjectedFailure{"InPlaceWriteFailsBeforeAnyByteIsWritten", true, 5000, 8000,
                        {{SaveStep::Write, 0, ENOSPC}, {SaveStep::Write, 1, EIO}}, true},
        InjectedFailure{"InPlaceRestoreWriteFails", true, 5000, 8000,
                        {{SaveStep::Write, 0, 0}, {SaveStep::Write, 1, ENOSPC}, {SaveStep::Write, 2, EIO}}, false},
        InjectedFailure{"InPlaceRestoreTruncateFails", true, 5000, 8000,
                        {{SaveStep::Sync, 0, EIO}, {SaveStep::Truncate, 0, EIO}}, false},
        InjectedFailure{"InPlaceRestoreSyncFails", true, 8000, 3000,
                        {{SaveStep::Sync, 1, EIO}, {SaveStep::Sync, 2, EIO}}, false},
        InjectedFailure{"RenamePathWriteFails", false, 5000, 8000, {{SaveStep::Write, 0, ENOSPC}}, true},
        InjectedFailure{"RenamePathWriteFailsMidway", false, 5000, 8000,
                        {{SaveStep::Write, 0, 0}, {SaveStep::Write, 1, EFBIG}}, true},
        InjectedFailure{"RenamePathSyncFails", false, 5000, 3000, {{SaveStep::Sync, 0, EIO}}, true},
        InjectedFailure{"RenamePathRenameFails", false, 5000, 3000, {{SaveStep::Rename, 0, EIO}}, true}),
    [](const testing::TestParamInfo<InjectedFailure>& info) { return std::string(info.param.name); });

// A rename refused for the name alone (a file mounted over, another file
// system, a directory's rules) is no reason to fail: the file is rewritten
// in place, as the shell's `>` would write it.
class RefusedRename : public WriteFileReplacingTest, public testing::WithParamInterface<int> {};

TEST_P(RefusedRename, RewritesInPlace) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Pattern(6000, 1));
  const ino_t before = StatusOf(file).st_ino;
  const InjectedFaults faults({{SaveStep::Rename, 0, GetParam()}});
  WriteFileReplacing(file, Pattern(4000, 2), InjectedFaults::Calls());
  EXPECT_EQ(faults.Made(SaveStep::Rename), 1);
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Pattern(4000, 2));
  EXPECT_EQ(StatusOf(file).st_ino, before);
  EXPECT_EQ(EntriesInDir(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedRename, testing::Values(EBUSY, EXDEV, EPERM),
                         [](const testing::TestParamInfo<int>& info) { return std::string(strerrorname_np(info.param)); });

// Runs `body` in a child process and gives its exit status, or -1 where it
// did not exit; a child may change its mounts, limits and signals.
int InChildProcess(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

constexpr int kSkipped = 77;

// The real thing behind the EBUSY above: a file mounted over another, as a
// container's volume is.
TEST_F(WriteFileReplacingTest, AFileMountedOverIsRewrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to mount";
  const fs::path source = dir_ / "host.bmp";
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(source, Pattern(3000, 1));
  WriteFileReplacing(file, Pattern(10, 9));
  const int status = InChildProcess([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(source.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      return kSkipped;
    }
    try {
      WriteFileReplacing(file, Pattern(2000, 2));
    } catch (...) {
      return 1;
    }
    return 0;
  });
  if (status == kSkipped) GTEST_SKIP() << "this machine allows no mounts";
  EXPECT_EQ(status, 0);
  EXPECT_FILE_BYTES_EQ(ReadBytes(source), Pattern(2000, 2));
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Pattern(10, 9));
  EXPECT_EQ(EntriesInDir(), 2u);
}

// On a read-only file system the reason is the file system's, not the
// file's bits.
TEST_F(WriteFileReplacingTest, AFileOnAReadOnlyMountIsRefusedForThatReason) {
  const fs::path mountPoint = dir_ / "mount";
  fs::create_directory(mountPoint);
  const fs::path file = mountPoint / "picture.bmp";
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const int status = InChildProcess([&] {
    if (uid != 0) {  // a namespace of the user's own, in which they may mount
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return kSkipped;
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    } else if (::unshare(CLONE_NEWNS) != 0) {
      return kSkipped;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("gyrel", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
      return kSkipped;
    }
    WriteFileReplacing(file, Bytes(10, 1));
    if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return kSkipped;
    try {
      WriteFileReplacing(file, Bytes(20, 2));
    } catch (const FileCreateError& refused) {
      return refused.Reason() == std::strerror(EROFS) && ReadBytes(file) == Bytes(10, 1) ? 0 : 2;
    }
    return 1;
  });
  if (status == kSkipped) GTEST_SKIP() << "this machine allows no mounts here";
  EXPECT_EQ(status, 0) << "1: written, 2: another reason or the file changed";
}

// Saves of one file at once, on either path, leave one writer's whole
// picture, and a reader meanwhile sees whole pictures only.
class ConcurrentSaves : public WriteFileReplacingTest, public testing::WithParamInterface<bool> {};

TEST_P(ConcurrentSaves, LeaveOneWritersWholePicture) {
  const bool hardLinked = GetParam();
  const fs::path file = dir_ / "picture.bmp";
  constexpr int kWriters = 6;
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int i = 0; i < kWriters; ++i) pictures.push_back(Pattern(20000 + 9000 * static_cast<std::size_t>(i), i + 1));
  WriteFileReplacing(file, pictures[0]);
  if (hardLinked) fs::create_hard_link(file, dir_ / "other-name.bmp");
  const auto isAPicture = [&](const std::vector<std::uint8_t>& bytes) {
    return std::find(pictures.begin(), pictures.end(), bytes) != pictures.end();
  };
  for (int round = 0; round < 8; ++round) {
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
      writers.emplace_back([&, i] {
        try {
          WriteFileReplacing(file, pictures[static_cast<std::size_t>(i)]);
        } catch (...) {
          ++failures;
        }
      });
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(isAPicture(ReadBytes(file))) << "round " << round;
  }
  EXPECT_EQ(TemporariesIn(dir_), 0u);
  EXPECT_EQ(EntriesInDir(), hardLinked ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Paths, ConcurrentSaves, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "InPlace" : "ByRename");
                         });

// A save waits for another's lock on the file, but not for ever: a lock
// held past the patience fails the save with the file as it was.
TEST_F(WriteFileReplacingTest, ALockHeldByAnotherProgramIsWaitedForThenRefused) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(100, 1));
  fs::create_hard_link(file, dir_ / "other-name.bmp");  // rewritten in place, under the lock
  const int holder = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  {
    const InjectedFaults disk({});
    EXPECT_THROW_REASON(WriteFileReplacing(file, Bytes(200, 2), InjectedFaults::Calls()), FileCreateError,
                        "another program holds a lock on the file");
  }
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(100, 1));

  std::thread releasing([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::flock(holder, LOCK_UN);
  });
  const InjectedFaults disk({});
  EXPECT_NO_THROW(WriteFileReplacing(file, Bytes(300, 3), InjectedFaults::Calls()));
  releasing.join();
  ::close(holder);
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(300, 3));
}

// The new file has the ACLs and extended attributes of the one it
// replaces: a user granted writing by an ACL keeps it.
TEST_F(WriteFileReplacingTest, ACLsAndExtendedAttributesAreCarriedOver) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(1000, 1));
  const std::string note = "drawn for the poster";
  if (::setxattr(file.c_str(), "user.gyrel.note", note.data(), note.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);
  }
  // An access ACL in the kernel's form: owner rw, the user nobody rw, the
  // group r, mask rw, others r.
  struct Entry {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  };
  struct {
    std::uint32_t version = 2;
    Entry entries[5] = {{0x01, 6, ~0u}, {0x02, 6, kOrdinaryUser}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
  } acl;
  const bool withAcl = ::setxattr(file.c_str(), "system.posix_acl_access", &acl, sizeof acl, 0) == 0;
  const auto attribute = [&](const char* name) {
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(file.c_str(), name, value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return value;
  };
  const std::string aclBefore = attribute("system.posix_acl_access");
  const struct stat before = StatusOf(file);

  WriteFileReplacing(file, Bytes(2000, 2));
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(2000, 2));
  EXPECT_EQ(attribute("user.gyrel.note"), note);
  if (withAcl) {
    EXPECT_EQ(attribute("system.posix_acl_access"), aclBefore);
    EXPECT_EQ(aclBefore.size(), sizeof acl);
  }
  EXPECT_EQ(StatusOf(file).st_mode, before.st_mode);
  EXPECT_EQ(EntriesInDir(), 1u);
  if (!withAcl) GTEST_SKIP() << "the ACL part: this file system keeps no POSIX ACLs";
}

// A picture runs nothing: a new file does not take the set-id bits over.
TEST_F(WriteFileReplacingTest, SetIdBitsAreNotTakenOver) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(100, 1));
  ASSERT_EQ(::chmod(file.c_str(), 06754), 0);
  ASSERT_EQ(StatusOf(file).st_mode & 07777, 06754u);
  WriteFileReplacing(file, Bytes(200, 2));
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(200, 2));
  EXPECT_EQ(StatusOf(file).st_mode & 07777, 0754u);
}

// A file that may be written but not read cannot have its old bytes kept
// for a rewrite in place: refused before anything changes.
TEST_F(WriteFileReplacingTest, AWriteOnlyFileIsNotRewrittenInPlace) {
  const fs::path file = dir_ / "picture.bmp";
  WriteFileReplacing(file, Bytes(100, 1));
  fs::create_hard_link(file, dir_ / "other-name.bmp");
  HandToOrdinaryUser(file);
  ASSERT_EQ(::chmod(file.c_str(), 0222), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(RunAsOrdinaryUser([&] { WriteFileReplacing(file, Bytes(50, 2)); }), CreateRefused);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);  // to look at it
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), Bytes(100, 1));
  EXPECT_EQ(EntriesInDir(), 2u);
}

// A signal that comes while a temporary name is being taken removes only
// a file of this save's own: a name that was already another's stays.
TEST_F(WriteFileReplacingTest, ASignalAtANameCollisionSparesTheOtherFile) {
  const fs::path file = dir_ / "picture.bmp";
  const pid_t child = ::fork();
  if (child == 0) {
    InstallSignalCleanup();
    bool first = true;
    const InjectedFaults faults({{SaveStep::Create, 0, EEXIST}}, [&](int directoryFd, const char* name) {
      if (!first) return;
      first = false;
      const int other = ::openat(directoryFd, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (other < 0 || ::write(other, "another's", 9) != 9) ::_exit(3);
      ::close(other);
      ::raise(SIGTERM);
    });
    try {
      WriteFileReplacing(file, Bytes(100, 1), InjectedFaults::Calls());
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  ASSERT_EQ(EntriesInDir(), 1u);
  const fs::path other = fs::directory_iterator(dir_)->path();
  EXPECT_EQ(other.filename().string().rfind(".gyrel-", 0), 0u) << other;
  EXPECT_EQ(ReadText(other), "another's");
}

// A write past the file size limit, met as any process meets it (SIGXFSZ at
// its default), fails as a full disk does once the program has asked so.
class SizeLimitAsAProcessMeetsIt : public WriteFileReplacingTest, public testing::WithParamInterface<bool> {};

TEST_P(SizeLimitAsAProcessMeetsIt, FailsWithFileTooLarge) {
  const bool hardLinked = GetParam();
  const fs::path file = dir_ / "picture.bmp";
  const std::vector<std::uint8_t> old = Pattern(3000, 1);
  WriteFileReplacing(file, old);
  if (hardLinked) fs::create_hard_link(file, dir_ / "other-name.bmp");
  const int status = InChildProcess([&] {
    std::signal(SIGXFSZ, SIG_DFL);
    FailWritesPastTheSizeLimit();
    const rlimit limit{4096, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    try {
      WriteFileReplacing(file, Pattern(100000, 2));
    } catch (const FileWriteError& failure) {
      const std::string tooLarge = std::strerror(EFBIG) + std::string(hardLinked ? "; the old content is back" : "");
      return failure.Reason() == tooLarge ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(status, 0) << "-1: ended by a signal, 1: written, 2: another reason";
  EXPECT_FILE_BYTES_EQ(ReadBytes(file), old);
  EXPECT_EQ(TemporariesIn(dir_), 0u);
  EXPECT_EQ(EntriesInDir(), hardLinked ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Paths, SizeLimitAsAProcessMeetsIt, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "InPlace" : "ByRename");
                         });

// A file rewritten in place keeps its old bytes in a copy beside it while
// the new ones are written, so that memory does not grow with its size: a
// failed write puts back what the copy holds (the test changes the copy
// meanwhile and finds its change in the file), as far as the new bytes
// reached and no further, and the copy goes when the save ends.
TEST_F(WriteFileReplacingTest, AFailedInPlaceWritePutsBackTheCopyBesideTheFile) {
  const fs::path file = dir_ / "counts.npy";
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::vector<std::uint8_t> old = Pattern(3 * kMiB, 1);  // a copy of more than one piece
  WriteFileReplacing(file, old);
  fs::create_hard_link(file, dir_ / "other-name.npy");
  const std::vector<std::uint8_t> mark = Bytes(100, 0x5A);
  const std::size_t marked[] = {100, kMiB + kMiB / 2, 2 * kMiB + kMiB / 2};  // the last past where the new bytes reach
  std::vector<std::uint8_t> expected = old;
  for (const std::size_t at : {marked[0], marked[1]}) std::copy(mark.begin(), mark.end(), expected.begin() + at);

  const auto writer = [&](const ByteSink& sink) {
    sink(Bytes(kMiB, 0xEE));
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().rfind(".gyrel-", 0) == 0) copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), old);
    EXPECT_EQ(StatusOf(copies[0]).st_mode & 07777, 0600u);
    std::fstream copy(copies[0], std::ios::in | std::ios::out | std::ios::binary);
    for (const std::size_t at : marked) {
      copy.seekp(static_cast<std::streamoff>(at));
      copy.write(reinterpret_cast<const char*>(mark.data()), static_cast<std::streamsize>(mark.size()));
    }
    copy.close();
    sink(Bytes(2 * kMiB, 0xEE));  // half of it written, then the disk is full
  };
  const InjectedFaults disk({{SaveStep::Write, 1, 0}, {SaveStep::Write, 2, ENOSPC}});
  EXPECT_THROW_REASON(WriteFileReplacing(file, writer, InjectedFaults::Calls()), FileWriteError,
                      std::string(std::strerror(ENOSPC)) + "; the old content is back");
  EXPECT_TRUE(ReadBytes(file) == expected) << "the old bytes, and the copy's marks where the new bytes reached";
  EXPECT_EQ(TemporariesIn(dir_), 0u);
  EXPECT_EQ(EntriesInDir(), 2u);
}

// Where no copy of the old content can be made beside the file (a folder
// the user may not write to, a disk too full for one), its old bytes are
// held in memory, up to the calls' limit (4096 bytes here); a larger file
// is refused before anything is written, with the reason.
struct NoCopyBeside {
  const char* name;
  bool folderWritable;  // then the file has a second name, to be rewritten in place
  std::size_t oldSize;
  std::vector<InjectedFault> faults;
  int outcome;        // ChildOutcome
  const char* reason; // of a refusal: the reason before the explanation
};

void PrintTo(const NoCopyBeside& c, std::ostream* out) {
  *out << std::boolalpha << c.name << " {folder writable " << c.folderWritable << ", old size " << c.oldSize
       << ", faults " << testing::PrintToString(c.faults) << ", outcome " << c.outcome << "}";
}

class NoCopy : public WriteFileReplacingTest, public testing::WithParamInterface<NoCopyBeside> {};

TEST_P(NoCopy, KeepsTheOldBytesInMemoryUpToTheLimit) {
  const NoCopyBeside& c = GetParam();
  const fs::path file = dir_ / "picture.bmp";
  const std::vector<std::uint8_t> old = Pattern(c.oldSize, 1), content = Pattern(6000, 2);
  WriteFileReplacing(file, old);
  HandToOrdinaryUser(file);
  if (c.folderWritable) {
    fs::create_hard_link(file, dir_ / "other-name.bmp");
    HandToOrdinaryUser(dir_);
  } else {
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
  FileSystemCalls calls = InjectedFaults::Calls();
  calls.oldContentInMemory = 4096;
  const std::string refusal = c.reason == nullptr ? "" : std::string(c.reason) +
      " (no copy of the old content can be made beside the file, and at " + std::to_string(c.oldSize) +
      " bytes it is more than the 4096 bytes that may be held in memory instead)";
  const InjectedFaults disk(c.faults);
  EXPECT_EQ(RunAsOrdinaryUser([&] {
              try {
                WriteFileReplacing(file, content, calls);
              } catch (const FileCreateError& refused) {
                if (refused.Reason() != refusal) throw std::runtime_error(refused.Reason());
                throw;
              }
            }),
            c.outcome);
  EXPECT_EQ(ReadBytes(file), c.outcome == Written ? content : old);
  EXPECT_EQ(EntriesInDir(), c.folderWritable ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoCopy,
    testing::Values(
        NoCopyBeside{"AFolderNotWritable", false, 4096, {}, Written, nullptr},
        NoCopyBeside{"AFolderNotWritableAndTheWriteFails", false, 4000,
                     {{SaveStep::Write, 0, 0}, {SaveStep::Write, 1, ENOSPC}}, WriteFailed, nullptr},
        NoCopyBeside{"AFolderNotWritableAndALargerFile", false, 4097, {}, CreateRefused, "Permission denied"},
        NoCopyBeside{"ADiskTooFullForTheCopy", true, 4000, {{SaveStep::Create, 0, ENOSPC}}, Written, nullptr},
        NoCopyBeside{"ADiskTooFullForTheCopyOfALargerFile", true, 5000, {{SaveStep::Create, 0, ENOSPC}},
                     CreateRefused, "No space left on device"}),
    [](const testing::TestParamInfo<NoCopyBeside>& info) { return std::string(info.param.name); });

// Many saves side by side, as a sweep makes them, some by rename and some
// in place (a temporary file each, the new content or the old one's copy),
// ended by SIGTERM at a moment of chance once all of them are under way:
// no temporary file is left, however many were in flight.
TEST_F(WriteFileReplacingTest, ASignalAmongManySavesLeavesNoTemporaryFile) {
  constexpr int kSavers = 16;
  constexpr int kRounds = 10;
  const auto target = [&](int saver) { return dir_ / ("frame-" + std::to_string(saver) + ".png"); };
  for (int saver = 0; saver < kSavers; ++saver) {
    WriteFileReplacing(target(saver), Pattern(100000, 1));
    if (saver % 4 == 0) fs::create_hard_link(target(saver), dir_ / ("link-" + std::to_string(saver) + ".png"));
  }
  std::random_device seed;
  std::mt19937 chance(seed());
  for (int round = 0; round < kRounds; ++round) {
    const int delay = std::uniform_int_distribution(0, 20000)(chance);  // microseconds
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      InstallSignalCleanup();
      std::atomic<int> underWay{0};
      std::vector<std::thread> savers;
      for (int saver = 0; saver < kSavers; ++saver) {
        savers.emplace_back([&, saver] {
          bool first = true;
          const ContentWriter pieces = [&](const ByteSink& sink) {
            if (std::exchange(first, false) && ++underWay == kSavers) (void)!::write(started[1], "s", 1);
            for (std::uint8_t piece = 0; piece < 64; ++piece) sink(Bytes(16384, piece));
          };
          while (!EndingSignalWaiting()) {
            try {
              WriteFileReplacing(target(saver), pieces);
            } catch (...) {
              // a temporary the signal's clean-up took away: the process is ending
            }
          }
        });
      }
      for (std::thread& saver : savers) saver.join();
      ::_exit(1);  // not reached: the signal ends the process
    }
    ::close(started[1]);
    char byte = 0;
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    ::close(started[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "round " << round << ", status " << status;
    EXPECT_EQ(TemporariesIn(dir_), 0u) << "round " << round << ", SIGTERM " << delay << " µs after the start";
  }
}

}  // namespace
}  // namespace gyrel
