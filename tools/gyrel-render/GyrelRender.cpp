// gyrel-render: renders the attractor into a BMP or PNG file, pixel for
// pixel the picture the window draws for the same input.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Colouring.h"
#include "FileReplace.h"
#include "FloatFailures.h"
#include "ImageFile.h"
#include "PngFile.h"
#include "ProgressLine.h"
#include "QuotedFileName.h"
#include "PictureOptions.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "SignalCleanup.h"

namespace {

// A number that reads but does not fit six bytes fails as a store does;
// the message names the option.
gyrel::Real6 Parameter(const char* option, gyrel::Extended value) {
  try {
    return gyrel::ToReal6(value);
  } catch (const gyrel::EOverflow& failure) {
    throw std::runtime_error(std::string(option) + ": " + failure.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gyrel;
  // A render's large buffers come one after another: the workers' counts,
  // then the colours, then the file. Kept in the heap instead of mapped and
  // unmapped one by one, each reuses the pages the one before faulted in,
  // and nothing is given back before the end.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // Ctrl-C or a kill ends a render at once; during the save it first
  // removes the half-written file.
  InstallSignalCleanup();
  // Past `ulimit -f` the save fails with a message and the old file back.
  FailWritesPastTheSizeLimit();
  const ParsedCommandLine command = ParseRenderOptions(argc, argv, std::cout, std::cerr);
  if (!command.options) return command.exitStatus;
  const RenderOptions& options = *command.options;

  // Threads beyond the cores do not run at once: the time left counts those that do.
  ProgressLine progress(std::min(options.threads, UsableCores()), std::cerr, ::isatty(STDERR_FILENO) == 1);
  try {
    const MapParams params{Parameter("-a", options.a), Parameter("-b", options.b), Parameter("-c", options.c)};
    VisitCounts visits;
    RenderAttractor({params, options.iterations, options.width, options.height, options.threads}, visits,
                    [&](const Progress& record) { progress.Report(record); });
    progress.End();
    std::vector<std::uint8_t> file;
    if (options.depth == 16) {
      const Samples16 picture =
          ColourVisits16(visits, options.tone, options.palette, options.shape, options.background);
      file = EncodePng16(visits.width, visits.height, picture.channels, picture.samples, PictureTexts(options));
    } else {
      file = EncodeImage(options.format, visits.width, visits.height,
                         ColourVisits(visits, options.tone, options.palette, options.shape, options.background),
                         PictureTexts(options));
    }
    WriteFileReplacing(options.output, file);
  } catch (const FileCreateError& failure) {
    std::cerr << "gyrel-render: cannot create " << QuotedFileName(failure.Path()) << ": " << failure.Reason() << '\n';
    return 1;
  } catch (const FileWriteError& failure) {
    std::cerr << "gyrel-render: cannot write " << QuotedFileName(failure.Path()) << ": " << failure.Reason() << '\n';
    return 1;
  } catch (const std::exception& failure) {
    progress.End();
    std::cerr << "gyrel-render: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
