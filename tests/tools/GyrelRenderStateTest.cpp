// gyrel-render's files beside the picture: the counts as .npy, and the
// state a render can be taken up from. Every render taken up (extended,
// resumed after signals, plotted at another size, recoloured) ends with
// the bytes of one unbroken render.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "ByteReaders.h"
#include "EnginePicture.h"
#include "FileComparison.h"
#include "FirstVersionState.h"
#include "GyrelRenderProgram.h"
#include "RecipeOfOptions.h"
#include "ProgramRun.h"
#include "RenderOptions.h"
#include "RenderStateRecord.h"
#include "Renderer.h"
#include "Segments.h"
#include "StateFile.h"
#include "TemporaryDirectory.h"
#include "TerminalOutput.h"
#include "TestThreads.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

class GyrelRenderState : public testing::Test {
 protected:
  Outcome Run(const std::string& arguments) const { return RunProgram(GyrelRenderProgram(), arguments); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Files() const { return FileNames(dir_); }

  const TemporaryDirectory directory_{"gyrel-render-state"};
  const fs::path dir_ = directory_.Path();
};

TEST_F(GyrelRenderState, NumpyReadsTheEnginesCounts) {
  const Outcome outcome = Run("-a -1.1 -b 0.2 -c 2 -n 300000 --size 37x23 -o '" + Path("p.png") + "' --counts '" +
                              Path("p.npy") + "'");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string script = "import numpy, sys; a = numpy.load(sys.argv[1]); print(a.dtype.str, *a.shape); "
                             "print(*a.ravel().tolist())";
  const std::string command = "/usr/bin/python3 -c '" + script + "' '" + Path("p.npy") + "' > '" + Path("read") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::istringstream read(ReadText(Path("read")));
  std::string dtype;
  int height = 0, width = 0;
  read >> dtype >> height >> width;
  EXPECT_EQ(dtype, "<u8");
  ASSERT_EQ(height, 23);
  ASSERT_EQ(width, 37);
  VisitCounts visits;
  RenderAttractor({Params(-1.1L, 0.2L, 2), 300000, 37, 23, 1}, visits, [](const Progress&) {});
  std::vector<std::uint64_t> numpy, engine;
  for (std::uint64_t count = 0; read >> count;) numpy.push_back(count);
  for (std::size_t pixel = 0; pixel < visits.Pixels(); ++pixel) engine.push_back(visits.Count(pixel));
  EXPECT_EQ(numpy, engine);
}

// What one render leaves: its picture, counts and state.
struct Made {
  std::vector<std::uint8_t> picture, counts, state;
  bool operator==(const Made&) const = default;
};

// Names the files that differ.
testing::AssertionResult SameFiles(const Made& taken, const Made& unbroken) {
  std::string differ;
  if (taken.picture != unbroken.picture) differ += " picture";
  if (taken.counts != unbroken.counts) differ += " counts";
  if (taken.state != unbroken.state) differ += " state";
  if (differ.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "differ from the unbroken render's:" << differ;
}

// The differential table: each way of taking a render up, against one
// unbroken render of the same options, on 1, 2 and 5 threads.
class TakenUp : public GyrelRenderState, public testing::WithParamInterface<int> {
 protected:
  static constexpr const char* kParameters = "-a -1.1 -b 0.2 -c 2 ";
  std::string Threads() const { return " --threads " + std::to_string(GetParam()) + " "; }
  std::string Files(const std::string& name) const {
    return " -o '" + Path(name + ".png") + "' --counts '" + Path(name + ".npy") + "' --state '" + Path(name + ".state") +
           "'";
  }
  Made MadeBy(const std::string& name) const {
    return {ReadBytes(Path(name + ".png")), ReadBytes(Path(name + ".npy")), ReadBytes(Path(name + ".state"))};
  }
  // The unbroken render of `options`, under the name "unbroken".
  Made Unbroken(const std::string& options) const {
    for (const char* made : {"unbroken.png", "unbroken.npy", "unbroken.state"}) fs::remove(Path(made));
    const Outcome outcome = Run(kParameters + options + Threads() + Files("unbroken"));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return MadeBy("unbroken");
  }
  void Expect(const std::string& arguments) const {
    const Outcome outcome = Run(arguments + Threads() + Files("taken"));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
  }
};

TEST_P(TakenUp, AnExtendedRenderIsOneOfAllItsIterations) {
  // Bounds that stay (the orbit has settled) and bounds that widen.
  for (const auto& [from, to] : {std::pair{"400000", "700000"}, std::pair{"300", "50000"}}) {
    const std::string shorter = std::string("short") + from;
    // Not a state of more iterations than -n, which --state would refuse.
    for (const char* made : {"taken.png", "taken.npy", "taken.state"}) fs::remove(Path(made));
    ASSERT_EQ(Run(std::string(kParameters) + "-n " + from + " --size 64x48 --tone log" + Threads() + Files(shorter))
                  .status,
              0);
    Expect("--from '" + Path(shorter + ".state") + "' -n " + to);
    EXPECT_TRUE(SameFiles(MadeBy("taken"), Unbroken("-n " + std::string(to) + " --size 64x48 --tone log")))
        << from << " to " << to;
  }
}

TEST_P(TakenUp, AnotherSizeOrColouringIsOneRenderOfIt) {
  ASSERT_EQ(Run(std::string(kParameters) + "-n 300000 --size 64x48" + Threads() + Files("first")).status, 0);
  struct Case {
    std::string given, unbroken;
  };
  for (const Case& c : {Case{"--size 101x77", "--size 101x77"},
                        Case{"--tone eq-hist --palette magma", "--size 64x48 --tone eq-hist --palette magma"},
                        Case{"--tone sqrt --size 20x30", "--tone sqrt --size 20x30"}}) {
    Expect("--from '" + Path("first.state") + "' " + c.given);
    EXPECT_TRUE(SameFiles(MadeBy("taken"), Unbroken("-n 300000 " + c.unbroken))) << c.given;
  }
}

// A state of the first version, as older renders left them on the disk,
// is taken up as the same state of this version: the same picture, counts
// and (now of this version) state, recoloured, plotted again or extended.
TEST_P(TakenUp, AStateOfTheFirstVersionIsTakenUpAsItsNewOne) {
  ASSERT_EQ(Run(std::string(kParameters) + "-n 300000 --size 64x48" + Threads() + Files("first")).status, 0);
  const std::vector<std::uint8_t> first = FirstVersionOf(ReadBytes(Path("first.state")));
  ASSERT_EQ(first[8], 1);
  std::ofstream(Path("old.state"), std::ios::binary)
      .write(reinterpret_cast<const char*>(first.data()), static_cast<std::streamsize>(first.size()));
  for (const std::string given : {"--tone eq-hist --palette magma", "--size 101x77", "-n 400000"}) {
    Expect("--from '" + Path("old.state") + "' " + given);
    const Made fromOld = MadeBy("taken");
    Expect("--from '" + Path("first.state") + "' " + given);
    EXPECT_TRUE(SameFiles(fromOld, MadeBy("taken"))) << given;
  }
}

// A view of a finished render, plotted from its state (counts of the same
// size but of the whole orbit), and a view's state taken up again.
TEST_P(TakenUp, AViewOfAStateIsOneRenderOfIt) {
  ASSERT_EQ(Run(std::string(kParameters) + "-n 300000 --size 64x48" + Threads() + Files("first")).status, 0);
  for (const std::string view : {"--view=-1,1,-1,1", "--view -0.3,0.2,0.5,3 --aspect keep", "--aspect keep"}) {
    Expect("--from '" + Path("first.state") + "' " + view);
    EXPECT_TRUE(SameFiles(MadeBy("taken"), Unbroken("-n 300000 --size 64x48 " + view))) << view;
  }
  ASSERT_EQ(Run(std::string(kParameters) + "-n 100000 --size 64x48 --view=-1,1,-1,1" + Threads() + Files("viewed"))
                .status,
            0);
  Expect("--from '" + Path("viewed.state") + "' -n 300000");
  EXPECT_TRUE(SameFiles(MadeBy("taken"), Unbroken("-n 300000 --size 64x48 --view=-1,1,-1,1")));
}

// Real signals to the same command until it ends: the state kept at each
// stop is taken up by the next run. The first stop is to land in the first
// pass: where the machine's load made it miss, the render starts again from
// nothing with a shorter delay. Later stops come later and later, so that
// the plot, which starts again when stopped, can end.
TEST_P(TakenUp, ARenderStoppedBySignalsAndRunAgainEndsAsAnUnbrokenOne) {
  const std::string options = "-n 6000000 --size 64x48 --tone log";
  const auto started = std::chrono::steady_clock::now();
  const Made unbroken = Unbroken(options);
  const auto took = std::chrono::steady_clock::now() - started;

  const std::string command = std::string("exec '") + GyrelRenderProgram() + "' " + kParameters + options +
                              Threads() + Files("taken") + " 2>/dev/null";
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  bool stoppedInTheFirstPass = false, ended = false;
  auto firstDelay = took / 4, delay = took / 3;
  for (int run = 0; run < 24 && !ended; ++run) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(stoppedInTheFirstPass ? delay : firstDelay);
    const int signal = signals[run % 3];
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      ended = stoppedInTheFirstPass;
      if (!ended) firstDelay /= 2;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), signal);
      if (fs::exists(Path("taken.png"))) {
        // The signal came as the program was ending, once the picture was in
        // place: the render was whole, as an unbroken one is.
        EXPECT_TRUE(SameFiles(MadeBy("taken"), unbroken)) << "a stopped render wrote its picture";
        ended = stoppedInTheFirstPass;
        if (!ended) {
          firstDelay /= 2;
          for (const char* made : {"taken.png", "taken.npy", "taken.state"}) fs::remove(Path(made));
        }
        continue;
      }
      if (!fs::exists(Path("taken.state"))) {
        firstDelay = firstDelay * 3 / 2;  // stopped before it could keep anything
        continue;
      }
      // Complete counts: stopped while the picture was being written.
      const RenderState state = ReadState(ReadBytes(Path("taken.state")), kTestThreads);
      if (!stoppedInTheFirstPass) {
        stoppedInTheFirstPass = !state.record.firstPass.complete;
        if (!stoppedInTheFirstPass) firstDelay /= 2;
      } else if (state.record.firstPass.complete && !state.record.countsComplete) {
        delay *= 2;
      }
    }
    if (!stoppedInTheFirstPass) {
      for (const char* made : {"taken.png", "taken.npy", "taken.state"}) fs::remove(Path(made));
    }
  }
  ASSERT_TRUE(ended) << "no render stopped in its first pass ended";
  EXPECT_TRUE(SameFiles(MadeBy("taken"), unbroken));
}

// The state gyrel-render keeps when a signal stops the first pass of a
// render of `arguments` after `stepsDone` steps: the engine's first pass
// stopped there, and its record with empty counts, as CountFrom keeps them.
void WriteStoppedRender(const std::string& arguments, std::int64_t stepsDone, const std::string& path) {
  std::istringstream words(arguments);
  std::vector<std::string> texts{"gyrel-render"};
  for (std::string word; words >> word;) texts.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& text : texts) argv.push_back(text.c_str());
  std::ostringstream out, err;
  const ParsedCommandLine parsed = ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), out, err);
  ASSERT_TRUE(parsed.options) << err.str();
  const RenderOptions& options = *parsed.options;
  const Recipe recipe = RecipeOf(options);
  const RenderRequest request = RequestOf(recipe.counts, options.threads);
  std::atomic<bool> stop = false;
  ScanState scan;
  ASSERT_FALSE(ScanFor(
      request, scan, [&](const Progress& p) { stop = stop || p.done == stepsDone; }, &stop));
  ASSERT_EQ(scan.stepsDone, stepsDone);
  VisitCounts visits;
  visits.Reset(request.width, request.height);
  const std::vector<std::uint8_t> bytes = EncodeState(RecordOf(recipe, scan, false), visits, kTestThreads);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A render begun for more iterations and stopped, taken up for fewer: its
// checkpoints, spaced for the larger n, are spaced anew for the smaller, so
// that its plot and every plot from its state after run on every thread;
// it ends as an unbroken render of the fewer, its state too.
TEST_P(TakenUp, ARenderBegunForMoreIterationsEndsAsOneOfFewer) {
  const std::string options = "--size 64x48 --tone log";
  ASSERT_NO_FATAL_FAILURE(WriteStoppedRender(std::string(kParameters) + "-n 3000000000 " + options + " -o x.png", 40000,
                                             Path("begun.state")));
  const RenderState begun = ReadState(ReadBytes(Path("begun.state")), kTestThreads);
  ASSERT_EQ(begun.record.firstPass.segmentLength, SegmentLengthFor(3'000'000'000));
  ASSERT_GT(SegmentLengthFor(3'000'000'000), SegmentLengthFor(50000)) << "the case does not test what it says";
  for (const std::int64_t n : {40000, 50000}) {  // its first pass done, or not
    const Made unbroken = Unbroken("-n " + std::to_string(n) + " " + options);
    for (const bool byState : {false, true}) {
      SCOPED_TRACE(std::string(byState ? "--state" : "--from") + ", -n " + std::to_string(n));
      for (const char* made : {"taken.png", "taken.npy", "taken.state"}) fs::remove(Path(made));
      if (byState) {
        fs::copy_file(Path("begun.state"), Path("taken.state"));
        Expect(std::string(kParameters) + "-n " + std::to_string(n) + " " + options);
      } else {
        Expect("--from '" + Path("begun.state") + "' -n " + std::to_string(n));
      }
      EXPECT_TRUE(SameFiles(MadeBy("taken"), unbroken));
      const FirstPassProgress first = ReadState(ReadBytes(Path("taken.state")), kTestThreads).record.firstPass;
      EXPECT_EQ(first.segmentLength, SegmentLengthFor(n));
      EXPECT_EQ(static_cast<std::int64_t>(first.checkpoints.size()), SegmentCount(n, SegmentLengthFor(n)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, TakenUp, testing::Values(1, 2, 5));

// A file that is no state of a render is refused as a bad command line,
// in one line, and nothing is written, --state's file least of all.
// A supersampled state keeps the fine counts and says K: recoloured it is
// the supersampled picture, and at K = 1 it is plotted again at the plain size.
TEST_F(GyrelRenderState, ASupersampledStateIsColouredAgainWithItsSampleSize) {
  const std::string orbit = "-a -1.1 -b 0.2 -c 2 -n 300000 --size 50x30 ";
  ASSERT_EQ(Run(orbit + "--supersample 3 --tone log --state '" + Path("s.state") + "' -o '" + Path("a.png") + "'")
                .status,
            0);
  struct Case {
    std::string fromOptions, oneRunOptions;
  };
  for (const Case& c : {Case{"--tone linear", "--supersample 3 --tone linear"},
                        Case{"--supersample 2 --tone sqrt", "--supersample 2 --tone sqrt"},
                        Case{"--supersample 1", "--tone log"}}) {
    const Outcome from = Run("--from '" + Path("s.state") + "' " + c.fromOptions + " -o '" + Path("from.png") + "'");
    ASSERT_EQ(from.status, 0) << from.err;
    ASSERT_EQ(Run(orbit + c.oneRunOptions + " -o '" + Path("one.png") + "'").status, 0);
    EXPECT_FILE_BYTES_EQ(ReadBytes(Path("from.png")), ReadBytes(Path("one.png"))) << c.fromOptions;
  }
}

TEST_F(GyrelRenderState, StateFilesThatCannotBeTakenUpAreRefused) {
  ASSERT_EQ(Run("-n 20000 --size 16x16 -o '" + Path("good.png") + "' --state '" + Path("good.state") + "'").status, 0);
  const std::vector<std::uint8_t> good = ReadBytes(Path("good.state"));
  fs::remove(Path("good.png"));
  const auto write = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    return name;
  };
  std::vector<std::uint8_t> version = good, flipped = good;
  version[8] = 7;
  flipped[good.size() / 2] ^= 0x40;
  const std::string text = "some notes\n";
  struct Case {
    std::string file, fault;
    std::string faultOfFrom = fault;  // where --from, which reads a PNG too, says more
  };
  for (const Case& c : {Case{write("text.state", {text.begin(), text.end()}), "not a Gyrel state file",
                             "neither a PNG picture nor a Gyrel state file"},
                        Case{write("version.state", version), "a Gyrel state file of version 7"},
                        Case{write("flipped.state", flipped), "damaged state file"},
                        Case{write("cut.state", {good.begin(), good.end() - 9}), "damaged state file"}}) {
    for (const std::string option : {"--from", "--state"}) {
      const std::vector<std::uint8_t> before = ReadBytes(Path(c.file));
      const Outcome outcome = Run(option + " '" + Path(c.file) + "' -n 20000 --size 16x16 -o '" + Path("p.png") +
                                  "' --counts '" + Path("p.npy") + "'");
      EXPECT_EQ(outcome.status, 2) << option << " " << c.file;
      const std::string& fault = option == "--from" ? c.faultOfFrom : c.fault;
      EXPECT_NE(outcome.err.find(option + ": '" + Path(c.file) + "': " + fault), std::string::npos) << outcome.err;
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
      EXPECT_FALSE(fs::exists(Path("p.png")) || fs::exists(Path("p.npy"))) << option << " " << c.file;
      EXPECT_FILE_BYTES_EQ(ReadBytes(Path(c.file)), before);
    }
  }
  // The state file cannot be the picture too.
  const Outcome same = Run("-n 20000 --size 16x16 -o '" + Path("p.png") + "' --state '" + Path("p.png") + "'");
  EXPECT_EQ(same.status, 2);
  EXPECT_NE(same.err.find("--state: '" + Path("p.png") + "' is also the file -o writes"), std::string::npos)
      << same.err;
  EXPECT_FALSE(fs::exists(Path("p.png")));
  // A state of another render is not overwritten by this one.
  const Outcome other = Run("-a 1.4 -n 20000 --size 16x16 -o '" + Path("p.png") + "' --state '" + Path("good.state") + "'");
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("it keeps a render of other parameters"), std::string::npos) << other.err;
  EXPECT_FILE_BYTES_EQ(ReadBytes(Path("good.state")), good);
  EXPECT_FALSE(fs::exists(Path("p.png")));
}

// States are altered and written again by the state writer, so that their
// checksums are right.
void WriteStateFile(const std::string& path, const RenderState& state) {
  const std::vector<std::uint8_t> bytes = EncodeState(state.record, state.counts, kTestThreads);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

double ValueOf(const Real6Bytes& bytes) { return DoubleOf(Real6{bytes}); }
Real6Bytes BytesOf(double value) { return Real6Of(value).bytes; }

// A finished render's state as one of more iterations whose first pass a
// signal stopped after the same steps: its counts empty, its options too
// of those iterations.
RenderState StoppedAt(RenderState state, std::int64_t n) {
  RenderRecord& record = state.record;
  const std::string iterations = "--iterations " + std::to_string(record.n);
  record.options.replace(record.options.find(iterations), iterations.size(), "--iterations " + std::to_string(n));
  record.n = n;
  record.firstPass.complete = false;
  record.countsComplete = false;
  std::fill(state.counts.low.begin(), state.counts.low.end(), 0);
  state.counts.carries.clear();
  return state;
}

// A state whose checksum is right but whose numbers no render leaves is
// refused as damaged, as a bad command line, and nothing is written.
TEST_F(GyrelRenderState, StatesNoRenderLeavesAreRefusedAsDamaged) {
  const std::string orbit = "-a -1.1 -b 0.2 -c 2 --size 16x16 ";
  for (const char* n : {"20000", "1"}) {
    ASSERT_EQ(
        Run(orbit + "-n " + n + " -o '" + Path("r.png") + "' --state '" + Path(std::string(n) + ".state") + "'").status,
        0);
  }
  fs::remove(Path("r.png"));
  const RenderState finished = ReadState(ReadBytes(Path("20000.state")), kTestThreads);
  const RenderState oneStep = ReadState(ReadBytes(Path("1.state")), kTestThreads);
  const RenderState unfinished = StoppedAt(finished, 1'000'000);
  const RenderState notBegun = [&] {
    RenderState state = unfinished;
    FirstPassProgress& first = state.record.firstPass;
    first.stepsDone = 0;
    first.reached = {};
    const OrbitBounds seed = SeedBounds();
    first.bounds = {seed.xmin.Bytes().bytes, seed.xmax.Bytes().bytes, seed.ymin.Bytes().bytes, seed.ymax.Bytes().bytes};
    first.checkpoints.clear();
    return state;
  }();
  // Each is a state a render leaves, as the faults below start from.
  for (const RenderState* base : {&finished, &oneStep, &unfinished, &notBegun}) {
    WriteStateFile(Path("base.state"), *base);
    const Outcome outcome = Run("--from '" + Path("base.state") + "' -n 20000 --size 17x16 -o '" + Path("r.png") + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
  }
  fs::remove(Path("r.png"));

  const std::array<Real6Bytes, 4>& bounds = finished.record.firstPass.bounds;
  // Beyond the bounds, as far again as they reach.
  const double beyond = 2 * std::max({std::abs(ValueOf(bounds[0])), std::abs(ValueOf(bounds[1])),
                                      std::abs(ValueOf(bounds[2])), std::abs(ValueOf(bounds[3]))});
  struct Fault {
    const char* what;
    const RenderState& base;
    std::function<void(RenderRecord&, VisitCounts&)> alter;
    std::string says;
  };
  const Fault faults[] = {
      {"xmin above xmax", finished,
       [](RenderRecord& r, VisitCounts&) { std::swap(r.firstPass.bounds[0], r.firstPass.bounds[1]); },
       "its bounds are out of order"},
      {"ymin above ymax", finished,
       [](RenderRecord& r, VisitCounts&) { std::swap(r.firstPass.bounds[2], r.firstPass.bounds[3]); },
       "its bounds are out of order"},
      {"the seed bounds after steps", finished,
       [&](RenderRecord& r, VisitCounts&) { r.firstPass.bounds = notBegun.record.firstPass.bounds; },
       "its bounds are out of order"},
      {"no x of the first step", finished,
       [](RenderRecord& r, VisitCounts&) { r.firstPass.bounds[1] = BytesOf(-0.5), r.firstPass.bounds[0] = BytesOf(-1); },
       "its bounds do not hold the orbit's first steps"},
      {"no y of the third step", finished, [](RenderRecord& r, VisitCounts&) { r.firstPass.bounds[2] = BytesOf(0.25); },
       "its bounds do not hold the orbit's first steps"},
      {"the point reached beyond them", finished,
       [&](RenderRecord& r, VisitCounts&) { r.firstPass.reached[0] = BytesOf(beyond); },
       "its bounds do not hold the point it reached"},
      {"bounds of no width", finished, [](RenderRecord& r, VisitCounts&) { r.firstPass.bounds = {}; },
       "its bounds do not hold the point it reached"},
      {"bounds whose scale overflows", finished,
       [](RenderRecord& r, VisitCounts&) {
         r.firstPass.bounds = {Real6Bytes{}, BytesOf(0x1p-127), Real6Bytes{}, BytesOf(0x1p-127)};
       },
       "its bounds do not hold the point it reached"},
      {"a checkpoint beyond them", finished,
       [&](RenderRecord& r, VisitCounts&) { r.firstPass.checkpoints[1][1] = BytesOf(-beyond); },
       "its bounds do not hold checkpoint 1"},
      {"a first checkpoint not at the start", finished,
       [](RenderRecord& r, VisitCounts&) { r.firstPass.checkpoints[0] = r.firstPass.checkpoints[1]; },
       "its first checkpoint is not the orbit's start"},
      {"a zero with bits set", finished, [](RenderRecord& r, VisitCounts&) { r.firstPass.reached[0] = {0, 0, 0, 0, 1, 0}; },
       "its first pass holds a six-byte zero with bits set"},
      {"a negative zero", finished, [](RenderRecord& r, VisitCounts&) { r.firstPass.bounds[2] = {0, 0, 0, 0, 0, 0x80}; },
       "its first pass holds a six-byte zero with bits set"},
      {"no iterations", notBegun, [](RenderRecord& r, VisitCounts&) { r.n = 0, r.firstPass.complete = true; },
       "it keeps a render of no iterations"},
      {"no segments", finished, [](RenderRecord& r, VisitCounts&) { r.firstPass.segmentLength = 0; },
       "its segment length is not one of a render"},
      {"segments shorter than a render's", finished,
       [](RenderRecord& r, VisitCounts&) {
         r.firstPass.segmentLength = 5000;
         r.firstPass.checkpoints.resize(4, r.firstPass.checkpoints[1]);
       },
       "its segment length is not one of a render"},
      {"segments not of whole blocks", finished, [](RenderRecord& r, VisitCounts&) { r.firstPass.segmentLength = 10050; },
       "its segment length is not one of a render"},
      {"more checkpoints than a render keeps", unfinished,
       [](RenderRecord& r, VisitCounts&) {
         r.n = 1'000'000'000'000;
         r.firstPass.stepsDone = kMaxSegments * 10000 + 100;
         r.firstPass.checkpoints.resize(kMaxSegments + 1, r.firstPass.checkpoints[1]);
       },
       "it keeps more checkpoints than a render"},
      {"a checkpoint missing", finished, [](RenderRecord& r, VisitCounts&) { r.firstPass.checkpoints.pop_back(); },
       "its checkpoints do not match the steps done"},
      {"complete short of n", finished, [](RenderRecord& r, VisitCounts&) { r.n = 30000; },
       "its first pass is not as complete as it says"},
      {"stopped inside a block", unfinished, [](RenderRecord& r, VisitCounts&) { r.firstPass.stepsDone = 19950; },
       "its first pass stopped inside a block"},
      {"counts before the first pass", unfinished, [](RenderRecord& r, VisitCounts&) { r.countsComplete = true; },
       "its counts are complete before its first pass"},
      {"counts before the plot", unfinished, [](RenderRecord&, VisitCounts& c) { c.low[5] = 1; },
       "its counts are not empty before its plot"},
      {"a high word before the plot", unfinished, [](RenderRecord&, VisitCounts& c) { c.carries = {{5, 1}}; },
       "its counts are not empty before its plot"},
      {"more visits than iterations", finished, [](RenderRecord&, VisitCounts& c) { c.low[0] += 20001; },
       "it counts more visits than its 20000 iterations"},
      {"a high word past the iterations", finished, [](RenderRecord&, VisitCounts& c) { c.carries = {{0, 1}}; },
       "it counts more visits than its 20000 iterations"},
      {"moved with no steps done", notBegun,
       [&](RenderRecord& r, VisitCounts&) { r.firstPass.reached = finished.record.firstPass.reached; },
       "the point it reached is not the orbit's start, with no steps done"},
      {"bounds with no steps done", notBegun, [&](RenderRecord& r, VisitCounts&) { r.firstPass.bounds = bounds; },
       "its bounds are not those of a first pass not begun"},
      {"one step off the axis", oneStep,
       [](RenderRecord& r, VisitCounts&) { r.firstPass.reached[0] = r.firstPass.reached[1]; },
       "the point it reached is not where the orbit's first steps go"},
      {"one step with its minima set", oneStep, [](RenderRecord& r, VisitCounts&) { r.firstPass.bounds[0] = {}; },
       "its bounds are not those of its first steps"},
  };
  for (const Fault& fault : faults) {
    RenderState state = fault.base;
    fault.alter(state.record, state.counts);
    const std::string file = Path("damaged.state");
    WriteStateFile(file, state);
    const std::vector<std::uint8_t> before = ReadBytes(file);
    for (const std::string option : {"--from", "--state"}) {
      const Outcome outcome = Run(option + " '" + file + "' -n 20000 --size 16x16 -o '" + Path("p.png") +
                                  "' --counts '" + Path("p.npy") + "'");
      EXPECT_EQ(outcome.status, 2) << option << ", " << fault.what << ": " << outcome.err;
      EXPECT_NE(outcome.err.find(option + ": '" + file + "': damaged state file: " + fault.says), std::string::npos)
          << fault.what << ": " << outcome.err;
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
      EXPECT_FALSE(fs::exists(Path("p.png")) || fs::exists(Path("p.npy"))) << option << ", " << fault.what;
      EXPECT_EQ(ReadBytes(file), before) << option << ", " << fault.what;
      fs::remove(Path("p.png"));
      fs::remove(Path("p.npy"));
    }
  }
}

// What a render leaves at its edges is taken up as the render goes on: the
// bounds of one or two steps (a minimum still the seed's, above its
// maximum; after two, the y bounds of no width, whose plot divides by
// zero) and those of an orbit at a fixed point, which fail as the render
// itself fails, in its words.
TEST_F(GyrelRenderState, StatesAtTheEdgesOfARenderAreTakenUpAsTheRenderGoesOn) {
  for (const std::string n : {"1", "2", "3", "200"}) {
    const std::string orbit = "-a 1.5 -b 0.2 -c 2 -n " + n;
    const std::string state = Path(n + ".state");
    const Outcome made = Run(orbit + " --size 7x5 -o '" + Path("a.png") + "' --state '" + state + "'");
    if (made.status != 0) {
      // A render that fails keeps no state: nothing to take up.
      EXPECT_FALSE(fs::exists(state)) << n;
      continue;
    }
    ASSERT_TRUE(fs::exists(state)) << n;
    const Outcome one = Run(orbit + " --size 9x6 -o '" + Path("one.png") + "'");
    const Outcome from = Run("--from '" + state + "' --size 9x6 -o '" + Path("from.png") + "'");
    EXPECT_EQ(one.status, n == "2" ? 1 : 0) << n << ": the case does not test what it says";
    EXPECT_EQ(from.status, one.status) << n;
    EXPECT_EQ(from.err, one.err) << n;
    if (one.status == 0) {
      EXPECT_EQ(ReadBytes(Path("from.png")), ReadBytes(Path("one.png"))) << n;
    }
  }
  // The orbit of a = 0 stays at the origin: its bounds have no width. Its
  // render fails and keeps no state; one stopped in its first pass does.
  const Outcome fixed = Run("-a 0 -n 1000 --size 8x8 -o '" + Path("z.png") + "' --state '" + Path("z.state") + "'");
  ASSERT_EQ(fixed.status, 1);
  ASSERT_EQ(fixed.err,
            "gyrel-render: the orbit stays at one point (x = 0, y = 0), so there is nothing to scale to "
            "the picture; give other parameters or a --view\n");
  EXPECT_FALSE(fs::exists(Path("z.state")));
  ASSERT_NO_FATAL_FAILURE(WriteStoppedRender("-a 0 -n 1000000 --size 8x8 -o x.png", 1000, Path("stopped.state")));
  for (const std::string& from :
       {"--from '" + Path("stopped.state") + "' --size 9x9 -n 2000", "--from '" + Path("stopped.state") + "' -n 5000",
        "-a 0 -n 5000 --size 8x8 --state '" + Path("stopped.state") + "'"}) {
    const Outcome outcome = Run(from + " -o '" + Path("z.png") + "'");
    EXPECT_EQ(outcome.status, 1) << from;
    EXPECT_EQ(outcome.err, fixed.err) << from;
  }
  EXPECT_FALSE(fs::exists(Path("z.png")));
  // Begun for 3e9 iterations and stopped, then taken up for 6e9 and stopped
  // again before its checkpoints moved: spaced for 3e9 still, beside an n
  // whose spacing would make too many of them.
  ASSERT_NO_FATAL_FAILURE(
      WriteStoppedRender("-a -1.1 -b 0.2 -c 2 -n 3000000000 --size 8x8 -o x.png", 40000, Path("begun.state")));
  WriteStateFile(Path("later.state"), StoppedAt(ReadState(ReadBytes(Path("begun.state")), kTestThreads), 6'000'000'000));
  ASSERT_GT(SegmentCount(6'000'000'000, SegmentLengthFor(3'000'000'000)), kMaxSegments);
  const Outcome later = Run("--from '" + Path("later.state") + "' -n 50000 -o '" + Path("later.png") + "'");
  ASSERT_EQ(later.status, 0) << later.err;
  ASSERT_EQ(Run("-a -1.1 -b 0.2 -c 2 -n 50000 --size 8x8 -o '" + Path("one.png") + "'").status, 0);
  EXPECT_EQ(ReadBytes(Path("later.png")), ReadBytes(Path("one.png")));
}

// A render taken up says on a terminal how it goes on, before anything
// else; off a terminal, as in a log, it says nothing.
TEST_F(GyrelRenderState, ARenderTakenUpSaysHowItGoesOnOnATerminalOnly) {
  const std::string orbit = "-a -1.1 -b 0.2 -c 2 --threads 2 ";
  ASSERT_NO_FATAL_FAILURE(WriteStoppedRender(orbit + "-n 100000 --size 64x48 -o x.png", 40000, Path("begun.state")));
  const Outcome made =
      RunProgram(GyrelRenderProgram(), orbit + "-n 100000 --size 64x48 --state finished.state -o f.png", dir_);
  ASSERT_EQ(made.status, 0) << made.err;
  struct Case {
    std::string arguments, says;  // nothing said for a new render
  };
  const Case cases[] = {
      {"--from begun.state", "going on from 'begun.state' at step 40,000 of 100,000"},
      {orbit + "-n 100000 --size 64x48 --state taken.state", "going on from 'taken.state' at step 40,000 of 100,000"},
      // Its first pass done, its counts not begun.
      {"--from begun.state -n 40000", "plotting again from the checkpoints of 'begun.state'"},
      {"--from finished.state --size 80x60", "plotting again from the checkpoints of 'finished.state'"},
      {"--from finished.state --tone log", "recolouring the counts of 'finished.state'"},
      {"--from finished.state -n 150000", "extending the render of 'finished.state' from n = 100,000 to 150,000"},
      {orbit + "-n 1000 --size 8x8", ""},
  };
  for (const Case& c : cases) {
    for (const bool onTerminal : {true, false}) {
      // Taken up, a --state file is the finished render's: each run begins it anew.
      fs::copy_file(dir_ / "begun.state", dir_ / "taken.state", fs::copy_options::overwrite_existing);
      const std::string arguments = c.arguments + " -o out.png";
      if (onTerminal) {
        const std::string received = TerminalOutput(arguments, dir_);
        if (c.says.empty()) {
          EXPECT_TRUE(received.starts_with("\rgyrel-render: ")) << "a progress line only: " << received;
        } else {
          EXPECT_TRUE(received.starts_with("gyrel-render: " + c.says + "\r\n")) << c.arguments << ": " << received;
        }
      } else {
        const Outcome outcome = RunProgram(GyrelRenderProgram(), arguments, dir_);
        EXPECT_EQ(outcome.status, 0) << c.arguments;
        EXPECT_EQ(outcome.err, "") << c.arguments;
      }
      ASSERT_TRUE(fs::exists(dir_ / "out.png")) << c.arguments;
      fs::remove(dir_ / "out.png");
    }
  }
}

}  // namespace
}  // namespace gyrel
