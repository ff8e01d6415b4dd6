// The replace rule: a sequence of saves, each over a folder put into a
// state the input picks (no file, a file of some bits, links, hard links,
// a FIFO, a folder, attributes) and through a disk that fails where the
// input says (creating, writing, flushing, truncating, renaming). After
// every save the target holds the whole new content and success was
// reported, or the whole old content and a failure was, with a message that
// tells the truth; a refusal changed nothing; no temporary file is left.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FileReplace.h"
#include "FuzzCheck.h"
#include "InjectedFaults.h"

namespace {

namespace fs = std::filesystem;
using gyrel::fuzz::Check;

// The input, read a byte at a time; zeros once it runs out.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Byte() { return at_ < size_ ? data_[at_++] : 0; }
  unsigned Pick(unsigned choices) { return Byte() % choices; }
  bool Done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::vector<std::uint8_t> Content(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + seed * 7 + i / 253);
  return bytes;
}

std::optional<std::vector<std::uint8_t>> ContentOf(const fs::path& path) {
  std::error_code failed;
  if (!fs::is_regular_file(path, failed)) return std::nullopt;  // follows links, as the save does
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the folder holds, name by name: its type, bits, link and content.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    std::string what = std::to_string(status.st_mode) + ":" + std::to_string(status.st_ino);
    if (S_ISLNK(status.st_mode)) what += fs::read_symlink(entry.path()).string();
    if (S_ISREG(status.st_mode)) {
      std::ifstream in(entry.path(), std::ios::binary);
      what.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    entries[entry.path().string()] = what;
  }
  return entries;
}

bool TemporaryLeft(const fs::path& dir) {
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(".gyrel-", 0) == 0) return true;
  }
  return false;
}

void RemoveAll(const fs::path& dir) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) ::chmod(entry.path().c_str(), 0700);
  }
  fs::remove_all(dir, ignored);
}

// Puts the folder into the state the input picks for the target's name.
void MakeState(Input& input, const fs::path& dir) {
  const fs::path target = dir / "pic.bmp";
  const fs::path real = dir / "real.bmp";
  std::error_code ignored;
  const unsigned state = input.Pick(10);
  if (state != 9) {  // 9 leaves everything as the last save left it
    fs::remove_all(target, ignored);
    fs::remove(dir / "other.bmp", ignored);
  }
  const auto file = [&](const fs::path& path) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(input.Byte() * 13, 'o');
    static const mode_t kModes[] = {0644, 0600, 0444, 0222, 06755, 0664, 0};
    ::chmod(path.c_str(), kModes[input.Pick(std::size(kModes))]);
    if (input.Pick(4) == 0) ::setxattr(path.c_str(), "user.gyrel", "kept", 4, 0);
  };
  switch (state) {
    case 0: break;  // no file
    case 1: file(target); break;
    case 2:
      file(target);
      fs::create_hard_link(target, dir / "other.bmp", ignored);
      break;
    case 3:
      if (input.Pick(2) == 0) file(real);
      else fs::remove(real, ignored);
      fs::create_symlink("real.bmp", target, ignored);
      break;
    case 4: fs::create_symlink("missing/x.bmp", target, ignored); break;
    case 5: ::mkfifo(target.c_str(), 0644); break;
    case 6: fs::create_directory(target, ignored); break;
    case 7: fs::create_symlink("pic.bmp", target, ignored); break;
    case 8:
      file(target);
      ::chmod(dir.c_str(), 0555);  // no new names here (for an ordinary user)
      return;
    default: break;
  }
  ::chmod(dir.c_str(), 0700);
}

std::vector<InjectedFault> Faults(Input& input) {
  static const int kErrors[] = {ENOSPC, EIO, EFBIG, EBUSY, EXDEV, EPERM, EINTR, EEXIST, EROFS, 0};
  std::vector<InjectedFault> faults;
  for (unsigned count = input.Pick(4); count > 0; --count) {
    const auto step = static_cast<SaveStep>(input.Pick(kSaveSteps));
    const int call = static_cast<int>(input.Pick(5));
    const int error = kErrors[input.Pick(std::size(kErrors))];
    faults.push_back({step, call, error == 0 && step != SaveStep::Write ? EIO : error});  // 0: a short write
  }
  return faults;
}

bool Says(const std::string& text, const char* words) { return text.find(words) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string pattern = (fs::temp_directory_path() / "gyrel-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path dir = pattern;
  const fs::path target = dir / "pic.bmp";
  Input input(data, size);
  for (unsigned save = 0; save < 4 && !input.Done(); ++save) {
    MakeState(input, dir);
    const std::vector<InjectedFault> faults = Faults(input);
    const std::vector<std::uint8_t> content = Content(input.Byte() * 17 + input.Byte(), save + 1);
    const std::optional<std::vector<std::uint8_t>> old = ContentOf(target);
    const auto before = Snapshot(dir);
    const InjectedFaults injected(faults);
    try {
      gyrel::WriteFileReplacing(target.string(), content, InjectedFaults::Calls());
      Check(ContentOf(target) == content, "a save that succeeded left the whole new content");
    } catch (const gyrel::FileCreateError&) {
      Check(Snapshot(dir) == before, "a refused save changed nothing");
    } catch (const gyrel::FileWriteError& failure) {
      const std::string& reason = failure.Reason();
      if (Says(reason, "the new content is in place")) {
        Check(ContentOf(target) == content, "the new content is in place, as the message says");
      } else if (!Says(reason, "the old content could not be put back")) {
        Check(ContentOf(target) == old, "a failed save left the whole old content, or no file where there was none");
      }
      Check(!reason.empty(), "a failure names its reason");
    }
    Check(!TemporaryLeft(dir), "no temporary file is left behind");
  }
  RemoveAll(dir);
  return 0;
}
