// gyrel-render's checks of the files a render names before it writes
// any: the state kept beside a state taken up, two options that name one
// file however it is spelt, and a render that fails, which keeps nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ByteReaders.h"
#include "GyrelRenderProgram.h"
#include "ProgramRun.h"
#include "RenderFolder.h"
#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOrbit = "-a -1.1 -b 0.2 -c 2 --size 64x48 ";

class GyrelRenderFileChecks : public RenderFolder {
 protected:
  GyrelRenderFileChecks() : RenderFolder("gyrel-render-file-checks") {}

  // Every entry by its name: a link by where it points, a file by its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const std::string& name : FileNames(dir_)) {
      entries[name] = fs::is_symlink(At(name)) ? "link to " + fs::read_symlink(At(name)).string() : ReadText(At(name));
    }
    return entries;
  }
  // A refusal: exit 2, one line that says `says`, and not a file changed.
  void ExpectRefused(const std::string& arguments, const std::string& says) const {
    const std::map<std::string, std::string> before = Snapshot();
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_NE(outcome.err.find(says), std::string::npos) << arguments << ": " << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(Snapshot() == before) << arguments << " changed the files there";
  }
};

// --state beside --from's state is checked as it is on its own: a file of
// another kind or render there is not overwritten by this one. --from's
// own state, however it is spelt, is kept as the render goes on.
TEST_F(GyrelRenderFileChecks, TheStateKeptBesideAStateTakenUpIsChecked) {
  Render(std::string(kOrbit) + "-n 100000 -o a.png --state A.state");
  Render("-a 1.4 -b 0.2 -c 2 --size 64x48 -n 100000 -o o.png --state other.state");
  Render(std::string(kOrbit) + "-n 200000 -o m.png --state more.state");
  std::ofstream(At("notes")) << "notes\n";
  for (const char* picture : {"a.png", "o.png", "m.png"}) fs::remove(At(picture));
  const struct {
    const char* state;
    const char* says;
  } kRefused[] = {
      {"notes", "--state: 'notes': not a Gyrel state file"},
      {"other.state", "--state: 'other.state': it keeps a render of other parameters"},
      {"more.state", "--state: 'more.state': it keeps a render of 200000 iterations, more than -n"},
  };
  for (const auto& row : kRefused) {
    ExpectRefused(std::string("--from A.state --state ") + row.state + " -o p.png", row.says);
  }
  for (const auto& [spelt, n] : {std::pair{"A.state", "150000"}, std::pair{"./A.state", "200000"}}) {
    Render(std::string("--from A.state --state ") + spelt + " -n " + n + " -o p.png");
    Render(std::string(kOrbit) + "-n " + n + " -o unbroken.png --state unbroken.state");
    EXPECT_EQ(ReadBytes(At("A.state")), ReadBytes(At("unbroken.state"))) << spelt;
    EXPECT_EQ(ReadBytes(At("p.png")), ReadBytes(At("unbroken.png"))) << spelt;
    fs::remove(At("unbroken.state"));
  }
}

// Two options name one file when the kernel makes one of their names:
// through "./", links (to a file there or not yet), a state read by --from.
TEST_F(GyrelRenderFileChecks, TwoOptionsNamingOneFileAreRefused) {
  Render(std::string(kOrbit) + "-n 20000 -o pic.png");
  // States under the names of other files, as --from reads them.
  Render(std::string(kOrbit) + "-n 20000 -o s.png --state S.png");
  Render(std::string(kOrbit) + "-n 20000 -o s.png --state S.npy");
  fs::remove(At("s.png"));
  fs::create_symlink("pic.png", At("to-pic"));
  fs::create_symlink("new.png", At("to-new"));
  const struct {
    const char* arguments;
    const char* says;
  } kClashes[] = {
      {"-o same.png --state ./same.png", "--state: './same.png' is also the file -o writes"},
      {"-o x.png --counts c.npy --state ./c.npy", "--state: './c.npy' is also the file --counts writes"},
      {"-o pic.png --state to-pic", "--state: 'to-pic' is also the file -o writes"},
      {"-o new.png --state to-new", "--state: 'to-new' is also the file -o writes"},
      {"-o ./pic.png --counts c.npy --state to-pic", "--state: 'to-pic' is also the file -o writes"},
      {"--from S.png -o S.png", "'S.png' is also the file -o writes"},
      {"--from S.png -o ./S.png", "'S.png' is also the file -o writes"},
      {"--from S.npy -o x.png --counts ./S.npy", "'S.npy' is also the file --counts writes"},
  };
  for (const auto& row : kClashes) ExpectRefused(std::string(kOrbit) + "-n 20000 " + row.arguments, row.says);
  // A sweep's frame 10 has one name in either pattern.
  ExpectRefused("-a -1.1 -b 0.2 --sweep c=1:2 --frames 12 -n 20000 --size 32x24 -o 'f-%d.png' --state 'f-%02d.png'",
                "--state: 'f-10.png' is also the file -o writes");
  EXPECT_FALSE(fs::exists(At("f-1.png")) || fs::exists(At("f-01.png")));
}

// A render that fails keeps no state, as it leaves no picture: nothing
// a later run would take up as a render of these options.
TEST_F(GyrelRenderFileChecks, AFailingRenderKeepsNoState) {
  const Outcome single = Run("-a 0 -b 1 -c 1 -n 20000 --size 64x48 --state z.state -o z.png --counts z.npy");
  EXPECT_EQ(single.status, 1) << single.err;
  EXPECT_EQ(std::count(single.err.begin(), single.err.end(), '\n'), 1) << single.err;
  EXPECT_TRUE(FileNames(dir_).empty());
  // Frame 2 of three has a = 0, the others render.
  for (const char* threads : {"1", "3"}) {
    const Outcome sweep = Run(std::string("--sweep a=-1:1 --frames 3 -b 1 -c 1 -n 20000 --size 64x48 --threads ") +
                              threads + " --state 's-%d.state' -o 'f-%d.png'");
    EXPECT_EQ(sweep.status, 1) << threads << " threads";
    EXPECT_NE(sweep.err.find("frame 2: "), std::string::npos) << sweep.err;
    EXPECT_FALSE(fs::exists(At("s-2.state"))) << threads << " threads";
    EXPECT_FALSE(fs::exists(At("f-2.png"))) << threads << " threads";
  }
}

}  // namespace
}  // namespace gyrel
