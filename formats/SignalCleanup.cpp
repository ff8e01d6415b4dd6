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
std::atomic<int> deferring{0};
std::atomic<int> pendingSignal{0};
std::atomic<bool> signalWaiting{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler sets signalWaiting");
// The deferrals this thread is inside; never touched by the handler.
thread_local int deferralsOfThisThread = 0;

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

// Begun once a signal has come, and not inside another deferral of this
// thread: what it would guard (a new temporary file, a rewrite in place)
// is not begun, and the thread waits for the end, which is on its way. Were
// it to go on, the handler, which may have looked at the deferrals just
// before this one began, could remove the files it knows and end the
// process while this one makes a file. One inside another goes on: the
// outer one keeps the signal waiting.
SignalsDeferred::SignalsDeferred() noexcept {
  ++deferralsOfThisThread;
  deferring.fetch_add(1);
  if (!signalWaiting.load() || deferralsOfThisThread > 1) return;
  --deferralsOfThisThread;
  if (deferring.fetch_sub(1) == 1) {
    const int pending = pendingSignal.exchange(0);
    if (pending != 0) TakeCourse(pending);
  }
  for (;;) ::pause();
}

SignalsDeferred::~SignalsDeferred() {
  --deferralsOfThisThread;
  if (deferring.fetch_sub(1) != 1) return;
  const int pending = pendingSignal.exchange(0);
  if (pending != 0) TakeCourse(pending);
}

}  // namespace gyrel
