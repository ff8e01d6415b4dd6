#pragma once
// How far a sweep has come: its frames done and in flight, and the
// iterations they have reached, gathered from the threads the frames run
// on for whoever shows it.

#include <cstdint>
#include <functional>
#include <mutex>

#include "Progress.h"

namespace gyrel {

struct SweepProgress {
  int frames = 0;    // the frames of this run (first to last)
  int done = 0;      // those finished
  int inFlight = 0;  // those begun and not finished
  // Iterations of both passes, as the frames' engines report them: of every
  // frame of the run in all; reached so far (a finished frame's whole); and
  // reached before this run began, by the states the frames took up.
  std::int64_t work = 0, reached = 0, before = 0;

  friend bool operator==(const SweepProgress&, const SweepProgress&) = default;
};

using ReportSweep = std::function<void(const SweepProgress&)>;

// The frames' progress told to `report` as one SweepProgress, under a lock:
// as a frame begins and ends, and every few of its engine's reports, so
// that frames side by side seldom meet there.
class SweepTally {
 public:
  // `perFrame`: the iterations of both passes each frame reports in all.
  SweepTally(ReportSweep report, int frames, std::int64_t perFrame);

  // One frame in flight, on its own thread, from its beginning to the end
  // of its files; nothing where there is no tally. A frame that does not
  // finish (it fails, or a signal stops it) leaves the flight undone.
  class Flight {
   public:
    explicit Flight(SweepTally* tally);
    ~Flight();
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;

    // What the frame's engine reports to.
    ReportProgress Reports();
    void Finish();

   private:
    void Report(const Progress& progress);

    SweepTally* const tally_;
    std::int64_t reached_ = 0;  // both passes, by the last report
    std::int64_t told_ = 0;     // of reached_, told to the tally
    std::int64_t before_ = -1;  // reached before this run; -1 before the first report
    int reports_ = 0;
    bool ended_ = false;
  };

 private:
  // Adds a frame's news and tells them; `flight` frames begun (+1) or ended (-1).
  void Tell(std::int64_t reached, std::int64_t before, int flight, int done);

  const ReportSweep report_;
  const std::int64_t perFrame_;
  std::mutex mutex_;
  SweepProgress progress_;
};

}  // namespace gyrel
