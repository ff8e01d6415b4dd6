#include "SingleRender.h"

#include <exception>
#include <ostream>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

#include "CountingWithState.h"
#include "ExitStatus.h"
#include "FileReplace.h"
#include "NpyFile.h"
#include "PictureOfRecipe.h"
#include "QuotedFileName.h"
#include "RenderMessages.h"
#include "RenderStats.h"
#include "Renderer.h"
#include "StatsLine.h"

namespace gyrel {
namespace {

void SaveCounts(const std::string& path, const VisitCounts& visits) {
  WriteFileReplacing(path, [&](const ByteSink& sink) { WriteNpy(visits, sink); });
}

void SaveStats(const std::string& path, const RenderStats& stats) {
  const std::string json = StatsJson(stats);
  WriteFileReplacing(path, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
}

bool CanCreate(const std::string& path) {
  try {
    CheckReplaceable(path);
    return true;
  } catch (const FileCreateError&) {
    return false;
  }
}

// What a failure said, as the stats keep it: its first line, without the
// program's name; a render stopped by a signal it outlived may say nothing.
std::string FailureOf(const std::string& said) {
  std::string line = said.substr(0, said.find('\n'));
  constexpr std::string_view kProgram = "gyrel-render: ";
  if (line.starts_with(kProgram)) line.erase(0, kProgram.size());
  return line.empty() ? "stopped" : line;
}

void SaveStatsSaying(const std::string& path, RenderStats& stats, const std::string& said, std::ostream& err) {
  stats.failure = FailureOf(said);
  try {
    SaveStats(path, stats);
  } catch (const FileError& failure) {
    err << "gyrel-render: cannot write " << QuotedFileName(failure.Path()) << ": " << failure.Reason() << '\n';
  }
}

// The render and its files, as RunRender says, with what it finds kept in
// `stats` as it goes and the stats file saved before the picture;
// `statsSaveFailed` tells whether that save is what failed. Failures go to
// `err`, held until the end; how a render goes on, and that it stopped, to
// `now`, at once: a stop ends the program by its signal.
int RenderIntoFiles(RenderJob& job, RenderStats& stats, bool& statsSaveFailed, const ReportProgress& report,
                    const std::function<void()>& endProgress, std::ostream& err, std::ostream& now) {
  try {
    // A file that cannot be made is found before the orbit is followed.
    for (const NamedFile& file : NamedFilesOf(job.files)) {
      if (!file.path.empty()) CheckReplaceable(file.path);
    }
    VisitCounts visits;
    if (job.start || !job.files.state.empty()) {
      CountsJob counts{.recipe = job.recipe,
                       .start = std::move(job.start),
                       .statePath = job.files.state,
                       .stateFileFinished = job.stateFileFinished,
                       .threads = job.threads,
                       .stopped = [&](const StoppedRender& stopped) {
                         endProgress();
                         now << "gyrel-render: " << StopText(stopped, job.files.state) << std::endl;
                       }};
      if (job.saysHowItGoesOn && counts.start) now << "gyrel-render: " << TakeUpText(counts, job.startPath) << '\n';
      // A stop that the signal did not end (it was ignored) writes nothing more.
      if (!CountFrom(std::move(counts), visits, report, SignalStops::FirstPass, &stats.bounds)) {
        endProgress();
        return kExitFailed;
      }
    } else {
      RenderAttractor(RequestOf(job.recipe.counts, job.threads), visits, report, &stats.bounds);
    }
    endProgress();
    const std::vector<std::uint8_t> file = PictureFile(job.recipe, job.files.format, visits, ThreadBudget(job.threads));
    // Summed down by now, as the picture has them.
    if (!job.files.stats.empty() || job.statsLine) stats.totals = TotalsOf(visits);
    // The picture last: a signal that ends the program while it saves
    // leaves either every file of the render or no picture, never a
    // picture beside counts of an earlier render or none.
    if (!job.files.counts.empty()) SaveCounts(job.files.counts, visits);
    if (!job.files.stats.empty()) {
      try {
        SaveStats(job.files.stats, stats);
      } catch (const FileError&) {
        statsSaveFailed = true;
        throw;
      }
    }
    WriteFileReplacing(job.files.picture, file);
  } catch (const FileCreateError& failure) {
    err << "gyrel-render: cannot create " << QuotedFileName(failure.Path()) << ": " << failure.Reason() << '\n';
    return kExitFailed;
  } catch (const FileWriteError& failure) {
    err << "gyrel-render: cannot write " << QuotedFileName(failure.Path()) << ": " << failure.Reason() << '\n';
    return kExitFailed;
  } catch (const std::exception& failure) {
    endProgress();
    err << "gyrel-render: " << FailureText(failure) << '\n';
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace

// The failures' messages are held until the render has ended, so that the
// stats of a failing one keep what they say.
int RunRender(RenderJob job, const ReportProgress& report, const std::function<void()>& endProgress,
              std::ostream& err) {
  RenderStats stats;
  stats.recipe = job.recipe;
  const std::string statsPath = job.files.stats;
  // One that cannot be made is said by the render's own check.
  const bool statsMakeable = !statsPath.empty() && CanCreate(statsPath);
  bool statsSaveFailed = false;
  std::ostringstream said;
  const int status = RenderIntoFiles(job, stats, statsSaveFailed, report, endProgress, said, err);
  if (status != kExitDone && statsMakeable && !statsSaveFailed) SaveStatsSaying(statsPath, stats, said.str(), said);
  if (status == kExitDone && job.statsLine) {
    if (const std::string line = StatsLine(stats); !line.empty()) said << "gyrel-render: " << line << '\n';
  }
  err << said.str();
  return status;
}

void SaveStatsOfFailure(const std::string& statsPath, const std::string& message, std::ostream& err) {
  if (statsPath.empty()) return;
  RenderStats stats;
  SaveStatsSaying(statsPath, stats, message, err);
}

}  // namespace gyrel
