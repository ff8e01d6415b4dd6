#include "SweepProgress.h"

#include <algorithm>
#include <utility>

namespace gyrel {
namespace {

// A frame's reports between two it tells: a few thousand iterations.
constexpr int kReportsPerTelling = 32;

}  // namespace

SweepTally::SweepTally(ReportSweep report, int frames, std::int64_t perFrame)
    : report_(std::move(report)), perFrame_(perFrame) {
  progress_.frames = frames;
  progress_.work = perFrame * frames;
}

void SweepTally::Tell(std::int64_t reached, std::int64_t before, int flight, int done) {
  const std::lock_guard lock(mutex_);
  progress_.reached += reached;
  progress_.before += before;
  progress_.inFlight += flight;
  progress_.done += done;
  report_(progress_);
}

SweepTally::Flight::Flight(SweepTally* tally) : tally_(tally) {
  if (tally_) tally_->Tell(0, 0, 1, 0);
}

SweepTally::Flight::~Flight() {
  if (tally_ && !ended_) tally_->Tell(0, 0, -1, 0);
}

ReportProgress SweepTally::Flight::Reports() {
  if (!tally_) return [](const Progress&) {};
  return [this](const Progress& progress) { Report(progress); };
}

void SweepTally::Flight::Report(const Progress& progress) {
  // Each pass reports its whole intervals of iterations.
  const std::int64_t perPass = progress.total / kProgressEvery * kProgressEvery;
  reached_ = (progress.pass == RenderPass::Plot ? perPass : 0) + progress.done;
  std::int64_t before = 0;
  if (before_ < 0) {
    // The first report comes one interval after where this run began.
    before_ = std::max<std::int64_t>(reached_ - kProgressEvery, 0);
    before = before_;
  } else if (++reports_ % kReportsPerTelling != 0) {
    return;
  }
  tally_->Tell(reached_ - told_, before, 0, 0);
  told_ = reached_;
}

void SweepTally::Flight::Finish() {
  if (!tally_ || ended_) return;
  ended_ = true;
  // A frame its state had finished reports nothing: its work is of an
  // earlier run.
  const std::int64_t before = before_ < 0 ? tally_->perFrame_ : 0;
  tally_->Tell(tally_->perFrame_ - told_, before, -1, 1);
}

}  // namespace gyrel
