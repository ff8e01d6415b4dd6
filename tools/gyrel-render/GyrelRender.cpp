// gyrel-render: renders the attractor into a BMP or PNG file, pixel for
// pixel the picture the window draws for the same input.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "CommonScale.h"
#include "EvenSteps.h"
#include "ExitStatus.h"
#include "FileReplace.h"
#include "FrameSweep.h"
#include "HelpColumns.h"
#include "ProgressLine.h"
#include "Real6Text.h"
#include "RecipeOfOptions.h"
#include "RenderOptions.h"
#include "SignalCleanup.h"
#include "SingleRender.h"

namespace {

using namespace gyrel;

// A frame's recipe: the options' own with the swept parameter at the
// frame's value, written as the shortest decimal that reads back to it.
Recipe FrameRecipe(const RenderOptions& options, int frame) {
  const SweepRequest& sweep = options.sweep;
  RenderOptions one = options;
  one.sweep = {};
  const Real6 value = EvenStep(sweep.start, sweep.end, frame, sweep.frames);
  Extended& parameter = sweep.parameter == 'a' ? one.a : sweep.parameter == 'b' ? one.b : one.c;
  std::string& text = sweep.parameter == 'a' ? one.aText : sweep.parameter == 'b' ? one.bText : one.cText;
  parameter = FromReal6(value);
  text = Real6Text(value);
  return RecipeOf(one);
}

bool StderrIsATerminal() { return ::isatty(STDERR_FILENO) == 1; }

int Sweep(const ParsedCommandLine& command) {
  const RenderOptions& options = *command.options;
  const SweepRequest& sweep = options.sweep;
  ProgressLine progress(1, std::cerr, StderrIsATerminal());
  const SweepJob job{.first = sweep.first == 0 ? 1 : sweep.first,
                     .last = sweep.first == 0 ? sweep.frames : sweep.last,
                     .frames = sweep.frames,
                     .picturePattern = options.output,
                     .format = options.format,
                     .statePattern = options.statePath,
                     .recipeOf = [&options](int frame) { return FrameRecipe(options, frame); },
                     .recipeOfRecord = command.recipeOfRecord,
                     .threads = options.threads,
                     .report = [&](const SweepProgress& record) { progress.ReportSweep(record); },
                     .endReport = [&] { progress.End(); }};
  if (const std::string clash = FrameFilesClash(job); !clash.empty()) {
    std::cerr << "gyrel-render: " << clash << " (see gyrel-render --help)\n";
    return kExitBadCommandLine;
  }
  return RunSweep(job, std::cerr);
}

int CommonScale(const ParsedCommandLine& command) {
  const RenderOptions& options = *command.options;
  const CommonScaleJob job{.statePattern = options.commonScaleStates,
                         .frames = options.sweep.frames,
                         .picturePattern = options.output,
                         .format = options.format,
                         .recipeOfState = command.recipeOfState,
                         .recipeOfRecord = command.recipeOfRecord,
                         .threads = options.threads};
  return RunCommonScale(job, std::cerr);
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
  ParsedCommandLine command = ParseRenderOptions(argc, argv, std::cout, std::cerr, HelpColumns());
  if (!command.options) return command.exitStatus;
  const RenderOptions& options = *command.options;
  if (!options.commonScaleStates.empty()) return CommonScale(command);
  if (options.sweep.parameter != 0) {
    try {
      return Sweep(command);
    } catch (const std::exception& failure) {
      std::cerr << "gyrel-render: " << failure.what() << '\n';
      return kExitFailed;
    }
  }

  // Threads beyond the cores do not run at once: the time left counts those that do.
  ProgressLine progress(std::min(options.threads, UsableCores()), std::cerr, StderrIsATerminal());
  RenderJob job;
  try {
    job.recipe = RecipeOf(options);
  } catch (const std::exception& failure) {
    std::cerr << "gyrel-render: " << failure.what() << '\n';
    SaveStatsOfFailure(options.statsPath, failure.what(), std::cerr);
    return kExitFailed;
  }
  job.files = {options.output, options.format, options.countsPath, options.statePath, options.statsPath};
  job.start = std::move(command.start);
  job.startPath = command.startPath;
  job.stateFileFinished = command.stateFileFinished;
  job.threads = options.threads;
  // Scripts and tests read standard error: these lines are for a person
  // watching; a log is the shorter without.
  job.statsLine = StderrIsATerminal();
  job.saysHowItGoesOn = StderrIsATerminal();
  return RunRender(
      std::move(job), [&](const Progress& record) { progress.Report(record); }, [&] { progress.End(); }, std::cerr);
}
