#include "SignalCleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

namespace gyrel {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

// A file to remove, written by the saving thread and read by the handler:
// the handler reads a slot only while its state says Armed, and the state
// changes only once the name is complete. The handler takes a slot it
// removes (Removing), so that the slot is not given to another file while
// the handler reads its name; it stays taken, since the process is ending.
struct RemovedOnSignal::Slot {
  enum State { Free, Claimed, Armed, Removing };
  std::atomic<int> state{Free};
  int directoryFd = -1;
  char name[32] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' states");

namespace {

using Slot = RemovedOnSignal::Slot;

// Slots in blocks, chained: a save that finds every slot taken adds a block
// at the end, outside the handler, so that there is a slot for every file
// in flight however many saves run side by side. A block is never freed:
// the handler may walk the chain at any moment.
struct SlotBlock {
  Slot slots[32];
  std::atomic<SlotBlock*> next{nullptr};
};
static_assert(std::atomic<SlotBlock*>::is_always_lock_free, "the handler walks the chain");

// The process's own: there is one set of signal dispositions per process.
SlotBlock firstBlock;
// The deferrals alive, or kClosed once a signal takes its course: then no
// deferral begins, since the handler is removing the files it knows.
constexpr int kClosed = 1 << 30;
std::atomic<int> deferring{0};
std::atomic<int> pendingSignal{0};
std::atomic<bool> signalWaiting{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler sets signalWaiting");

// Async-signal-safe: removes the armed files, restores the default action
// and raises the signal again, which ends the process once the handler that
// called this returns (or at once outside a handler).
void TakeCourse(int signal) {
  const int savedErrno = errno;
  for (SlotBlock* block = &firstBlock; block != nullptr; block = block->next.load()) {
    for (Slot& slot : block->slots) {
      int armed = Slot::Armed;
      if (slot.state.compare_exchange_strong(armed, Slot::Removing)) ::unlinkat(slot.directoryFd, slot.name, 0);
    }
  }
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  ::raise(signal);
  errno = savedErrno;
}

// Where a signal waits and no deferral is alive: closes the deferrals, so
// that none begins while the files are removed, and takes its course.
void TakeCourseWhereNoneDefers() {
  if (pendingSignal.load() == 0) return;
  int none = 0;
  if (!deferring.compare_exchange_strong(none, kClosed)) return;  // the last deferral's end takes it
  const int pending = pendingSignal.exchange(0);
  if (pending != 0) TakeCourse(pending);
}

// The signal is noted first and the deferrals looked at second, and the end
// of a deferral does it the other way round, so that one of the two always
// sees the signal: it is never lost between them, nor taken twice.
void OnEndingSignal(int signal) {
  int none = 0;
  pendingSignal.compare_exchange_strong(none, signal);
  signalWaiting.store(true);
  TakeCourseWhereNoneDefers();
}

// A free slot, claimed; a new block is chained where all are taken.
// Null only where there is no memory left for a block.
Slot* ClaimSlot() {
  for (SlotBlock* block = &firstBlock;;) {
    for (Slot& slot : block->slots) {
      int expected = Slot::Free;
      if (slot.state.compare_exchange_strong(expected, Slot::Claimed)) return &slot;
    }
    SlotBlock* next = block->next.load();
    if (next == nullptr) {
      auto* added = new (std::nothrow) SlotBlock;
      if (added == nullptr) return nullptr;
      added->slots[0].state.store(Slot::Claimed);
      // Another save may have chained one meanwhile: then this one goes
      // after the last.
      for (SlotBlock* last = block;;) {
        SlotBlock* none = nullptr;
        if (last->next.compare_exchange_strong(none, added)) return &added->slots[0];
        last = none;
      }
    }
    block = next;
  }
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

RemovedOnSignal::RemovedOnSignal(int directoryFd, const char* name) noexcept : slot_(nullptr) {
  if (std::strlen(name) >= sizeof Slot::name) return;
  Slot* slot = ClaimSlot();
  if (slot == nullptr) return;
  slot->directoryFd = directoryFd;
  std::strcpy(slot->name, name);
  slot->state.store(Slot::Armed);
  slot_ = slot;
}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_ == nullptr) return;
  int armed = Slot::Armed;
  slot_->state.compare_exchange_strong(armed, Slot::Free);  // unless the handler has taken it
}

const std::atomic<bool>& EndingSignalWaiting() { return signalWaiting; }

// A deferral begins while the signal waits for others alive (on any
// thread: a sweep's frames keep their states while the sweep defers), for
// the signal takes its course only once the last of them ends. Once it is
// taking it, the handler removing the files it knows, none begins: the
// thread waits for the end, which is on its way.
SignalsDeferred::SignalsDeferred() noexcept {
  int alive = deferring.load();
  do {
    if ((alive & kClosed) != 0) {
      for (;;) ::pause();
    }
  } while (!deferring.compare_exchange_weak(alive, alive + 1));
}

SignalsDeferred::~SignalsDeferred() {
  if (deferring.fetch_sub(1) == 1) TakeCourseWhereNoneDefers();
}

}  // namespace gyrel
