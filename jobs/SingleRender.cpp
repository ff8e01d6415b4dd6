#include "SingleRender.h"

#include <exception>
#include <ostream>
#include <vector>

#include "CountingWithState.h"
#include "CreatableCheck.h"
#include "ExitStatus.h"
#include "FileReplace.h"
#include "NpyFile.h"
#include "PictureOfRecipe.h"
#include "QuotedFileName.h"
#include "RenderMessages.h"
#include "Renderer.h"

namespace gyrel {
namespace {

void SaveCounts(const std::string& path, const VisitCounts& visits) {
  WriteFileReplacing(path, [&](const ByteSink& sink) { WriteNpy(visits, sink); });
}

}  // namespace

int RunRender(RenderJob job, const ReportProgress& report, const std::function<void()>& endProgress,
              std::ostream& err) {
  try {
    // A file that cannot be made is found before the orbit is followed.
    for (const NamedFile& file : NamedFilesOf(job.files)) {
      if (!file.path.empty()) CheckCanCreate(file.path);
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
                         err << "gyrel-render: " << StopText(stopped, job.files.state) << std::endl;
                       }};
      if (job.saysHowItGoesOn && counts.start) err << "gyrel-render: " << TakeUpText(counts, job.startPath) << '\n';
      // A stop that the signal did not end (it was ignored) writes nothing more.
      if (!CountFrom(std::move(counts), visits, report, SignalStops::FirstPass)) {
        endProgress();
        return kExitFailed;
      }
    } else {
      RenderAttractor(RequestOf(job.recipe.counts, job.threads), visits, report);
    }
    endProgress();
    const std::vector<std::uint8_t> file = PictureFile(job.recipe, job.files.format, visits, ThreadBudget(job.threads));
    // The picture last: a signal that ends the program while it saves
    // leaves either every file of the render or no picture, never a
    // picture beside counts of an earlier render or none.
    if (!job.files.counts.empty()) SaveCounts(job.files.counts, visits);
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

}  // namespace gyrel
