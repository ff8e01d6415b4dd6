// Every option that decides the picture, walked from the option table: a
// picture and a state keep it for --from; beside --from's state, one of
// the counts makes the render of the changed options, and one of the
// colours colours the state's own counts again. An option added to the
// table without a value here fails the walk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "AlteredCounts.h"
#include "ByteReaders.h"
#include "GyrelRenderProgram.h"
#include "OptionTable.h"
#include "ProgramRun.h"
#include "RenderFolder.h"
#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;
using Decides = RenderOption::Decides;

// The render every option is changed from, by its options' main names.
const std::map<std::string, std::string> kBase = {
    {"-a", "-1.1"}, {"-b", "0.2"}, {"-c", "2"}, {"--iterations", "50000"}, {"--size", "40x30"}, {"--tone", "log"},
};

// A value of each option unlike both the program's default and the base's.
const std::map<std::string, std::string> kChanged = {
    {"-a", "-1.05"},
    {"-b", "0.25"},
    {"-c", "2.1"},
    {"--iterations", "70000"},
    {"--size", "44x28"},
    {"--supersample", "2"},
    {"--view", "-1.5,1.5,-1,2"},
    {"--crop", "0.1,0.9,0.2,0.7"},
    {"--aspect", "keep"},
    {"--tone", "sqrt"},
    {"--palette", "magma"},
    {"--depth", "16"},
    {"--gamma", "2"},
    {"--clip", "0.01"},
    {"--background", "#203040"},
};

// The options as a shell reads them: "-a -1.1 --size=40x30".
std::string Arguments(const std::map<std::string, std::string>& options) {
  std::string arguments;
  for (const auto& [name, value] : options) {
    arguments += name + (name.starts_with("--") ? "='" : " '") + value + "' ";
  }
  return arguments;
}

class OptionTableWalk : public RenderFolder {
 protected:
  OptionTableWalk() : RenderFolder("gyrel-render-option-walk") {}

  // The options that decide the picture, each with its changed value.
  std::vector<std::pair<const RenderOption*, std::string>> PictureOptions() const {
    std::vector<std::pair<const RenderOption*, std::string>> options;
    for (const RenderOption& option : RenderOptionTable()) {
      if (!DecidesPicture(option)) continue;
      const std::string name(MainName(option));
      const auto changed = kChanged.find(name);
      if (changed == kChanged.end()) {
        ADD_FAILURE() << name << " decides the picture and has no changed value in the walk";
        continue;
      }
      options.emplace_back(&option, changed->second);
    }
    return options;
  }
};

TEST_F(OptionTableWalk, EveryChangedValueIsAValueUnlikeTheDefaultAndTheBase) {
  const RenderOptions defaults;
  for (const auto& [option, value] : PictureOptions()) {
    const std::string name(MainName(*option));
    EXPECT_EQ(CheckValue(*option, value), "") << name;
    RenderOptions changed;
    option->store(changed, value);
    EXPECT_NE(option->show(changed), option->show(defaults)) << name;
    if (kBase.contains(name)) {
      EXPECT_NE(kBase.at(name), value) << name;
    }
  }
}

// A render with the option changed, taken up by --from from its picture
// and from its state, is drawn again byte for byte.
TEST_F(OptionTableWalk, EveryOptionOfThePictureIsKeptForFrom) {
  for (const auto& [option, value] : PictureOptions()) {
    const std::string name(MainName(*option));
    std::map<std::string, std::string> options = kBase;
    options[name] = value;
    Render(Arguments(options) + "-o made.png --state made.state");
    Render("--from made.png -o again.png");
    EXPECT_EQ(Bytes("again.png"), Bytes("made.png")) << name << " from the picture";
    Render("--from made.state -o again.png");
    EXPECT_EQ(Bytes("again.png"), Bytes("made.png")) << name << " from the state";
    fs::remove(At("made.state"));
  }
}

// Beside --from's state, an option changed makes the picture of the
// changed options, as a render without the state makes it: one of the
// counts by counting again, one of the colours by colouring the state's
// counts, so that those of a state altered show.
TEST_F(OptionTableWalk, BesideAStateCountsOptionsRenderAndColoursOptionsRecolour) {
  Render(Arguments(kBase) + "-o base.png --state base.state");
  const std::vector<std::uint8_t> altered = WithCountsAltered(Bytes("base.state"));
  std::ofstream(At("altered.state"), std::ios::binary)
      .write(reinterpret_cast<const char*>(altered.data()), static_cast<std::streamsize>(altered.size()));
  int counts = 0, colours = 0;
  for (const auto& [option, value] : PictureOptions()) {
    const std::string name(MainName(*option));
    std::map<std::string, std::string> changed;
    changed[name] = value;
    Render("--from base.state " + Arguments(changed) + "-o from.png");
    std::map<std::string, std::string> options = kBase;
    options[name] = value;
    Render(Arguments(options) + "-o direct.png");
    EXPECT_EQ(Bytes("from.png"), Bytes("direct.png")) << name;
    if (option->decides == Decides::Counts) {
      ++counts;
    } else {
      ++colours;
      Render("--from altered.state " + Arguments(changed) + "-o recoloured.png");
      EXPECT_NE(Bytes("recoloured.png"), Bytes("from.png")) << name << " counted the orbit again";
    }
    EXPECT_EQ(Bytes("altered.state"), altered) << name;
  }
  EXPECT_GT(counts, 0);
  EXPECT_GT(colours, 0);
}

}  // namespace
}  // namespace gyrel
