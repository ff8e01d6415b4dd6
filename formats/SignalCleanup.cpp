#include "SignalCleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace gyrel {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A file to remove, written by the saving thread and read by the handler:
// the handler reads a slot only while its state says Armed, and the state
// changes only once the name is complete.
struct Slot {
  enum State { Free, Claimed, Armed };
  std::atomic<int> state{Free};
  int directoryFd = -1;
  char name[32] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' states");

// The process's own: there is one set of signal dispositions per process.
Slot slots[4];
std::atomic<int> deferring{0};
std::atomic<int> pendingSignal{0};
std::atomic<bool> signalWaiting{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler sets signalWaiting");

// Async-signal-safe: removes the armed files, restores the default action
// and raises the signal again, which ends the process once the handler that
// called this returns (or at once outside a handler).
void TakeCourse(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : slots) {
    if (slot.state.load() == Slot::Armed) ::unlinkat(slot.directoryFd, slot.name, 0);
  }
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  ::raise(signal);
  errno = savedErrno;
}

// The signal is noted first and the deferral looked at second, and the end
// of a deferral does it the other way round, so that one of the two always
// sees the signal: it is never lost between them, nor taken twice.
void OnEndingSignal(int signal) {
  int none = 0;
  pendingSignal.compare_exchange_strong(none, signal);
  signalWaiting.store(true);
  if (deferring.load() > 0) return;
  const int pending = pendingSignal.exchange(0);
  if (pending != 0) TakeCourse(pending);
}

}  // namespace

std::span<const int> EndingSignals() { return kEndingSignals; }

void InstallSignalCleanup() {
  struct sigaction handler {};
  handler.sa_handler = OnEndingSignal;
  handler.sa_flags = SA_RESTART;
  sigemptyset(&handler.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&handler.sa_mask, signal);
  for (const int signal : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &handler, nullptr);
  }
}

void FailWritesPastTheSizeLimit() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

RemovedOnSignal::RemovedOnSignal(int directoryFd, const char* name) noexcept : slot_(-1) {
  if (std::strlen(name) >= sizeof Slot::name) return;
  for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
    int expected = Slot::Free;
    if (!slots[i].state.compare_exchange_strong(expected, Slot::Claimed)) continue;
    slots[i].directoryFd = directoryFd;
    std::strcpy(slots[i].name, name);
    slots[i].state.store(Slot::Armed);
    slot_ = i;
    return;
  }
}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_ >= 0) slots[slot_].state.store(Slot::Free);
}

const std::atomic<bool>& EndingSignalWaiting() { return signalWaiting; }

SignalsDeferred::SignalsDeferred() noexcept { deferring.fetch_add(1); }

SignalsDeferred::~SignalsDeferred() {
  if (deferring.fetch_sub(1) != 1) return;
  const int pending = pendingSignal.exchange(0);
  if (pending != 0) TakeCourse(pending);
}

}  // namespace gyrel
