#pragma once
// The command line of gyrel-render.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "Aspect.h"
#include "Extended.h"
#include "HelpColumns.h"
#include "RenderStateRecord.h"
#include "SweepOptions.h"
#include "ImageFile.h"
#include "Colour.h"
#include "Palette.h"
#include "StateFile.h"
#include "Tone.h"

namespace gyrel {

struct RenderOptions {
  gyrel::Extended a = 1.5, b = 1.5, c = 1.5;  // not yet rounded to six bytes
  std::int64_t iterations = 50000;
  int threads = 1;  // the cores this process may use, unless --threads says otherwise
  int width = 640, height = 480;
  // Points counted a pixel along each side: the orbit is counted at
  // (supersample * width) x (supersample * height) and each pixel's count is
  // the sum of its block, before the tone.
  int supersample = 1;
  // The window of the plane shown, as typed (empty: the orbit's bounds),
  // and how it fills the picture.
  std::string viewText;
  Aspect aspect = Aspect::Fill;
  // The window as shares of the orbit's bounds, as typed (empty: none).
  std::string cropText;
  std::string output;
  ImageFormat format = ImageFormat::Bmp;
  // Files beside the picture: the visit counts (.npy) and the render's
  // state; empty for none. They name files and do not decide the picture.
  std::string countsPath;
  std::string statePath;
  // What the render found (the orbit's bounds, the window, how the visits
  // fell), as JSON; empty for none.
  std::string statsPath;
  // a, b and c as typed, for the options a PNG file keeps.
  std::string aText = "1.5", bText = "1.5", cText = "1.5";
  Tone tone = Tone::Legacy;
  Palette palette = Palette::Grey;  // for every tone but legacy
  int depth = 8;                     // bits a channel: 16 for a PNG of every tone but legacy
  ToneShape shape;                   // gamma and clip, for every tone but legacy
  Colour background = Black;         // the pixels never visited
  // The gamma and the clip as typed, for the options a PNG file keeps.
  std::string gammaText = "1", clipText = "0";
  // --sweep, --frames and --frame-range: -o is then a pattern of frame files
  // (and --state one of their states).
  SweepRequest sweep;
  // --common-scale: the pattern of the state files of a sweep's --frames,
  // to be coloured on one scale; empty for none.
  std::string commonScaleStates;
};

// Either options to render with, or the exit status after --help, --version
// or a bad command line (status 2, with a one-line message on `err`).
// --from FILE takes the options a PNG or a state file of gyrel-render
// keeps; those given beside it override them. The state to go on from is
// --from's state file, where it suits the options, else the --state file,
// where it exists: that one must suit them, whatever --from gives.
struct ParsedCommandLine {
  std::optional<RenderOptions> options;
  int exitStatus = 0;
  std::optional<KeptState> start;
  std::string startPath;  // the file `start` was read from
  // The --state file holds a finished render now.
  bool stateFileFinished = false;
  // The recipe a state's options make, as --from takes them.
  RecipeOfRecord recipeOfRecord;
  // With --common-scale: the recipe of a frame whose state keeps `record`,
  // the command line's options winning, as --from would take them. Throws
  // std::runtime_error whose what() is the one-line fault.
  RecipeOfRecord recipeOfState;
};

// The iterations -n takes: whole numbers from 1 to this.
inline constexpr std::int64_t kMaxIterations = 1'000'000'000'000'000'000;
inline constexpr int kMaxThreads = 1024;

// What --version prints: the GNU form, the name and version, a copyright
// line, then the licence, without the last line break.
std::string VersionText();

// The processors this process may run on (its affinity mask), at least 1.
int UsableCores();

// The command line read (ParseCommandLine), then the files it names
// (ResolveCommandLine, which reads --from's file and an existing --state).
// --help is wrapped to `helpColumns` (the program gives HelpColumns()).
ParsedCommandLine ParseRenderOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                                     std::size_t helpColumns = kPlainHelpColumns);

}  // namespace gyrel
