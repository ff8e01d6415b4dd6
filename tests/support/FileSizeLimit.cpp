/*
 * Saves the signal's disposition and the file size limits, changes both, and puts them back in
 * reverse order.
 */
#include "FileSizeLimit.h"

FileSizeLimit::FileSizeLimit(rlim_t bytes, SizeSignal signal) {
  struct sigaction action {};
  action.sa_handler = signal == SizeSignal::Ignored ? SIG_IGN : SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, &previousAction_);
  ::getrlimit(RLIMIT_FSIZE, &previousLimit_);
  // The hard limit stays, so the soft one can be raised again.
  rlimit limited = previousLimit_;
  limited.rlim_cur = bytes;
  active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &previousLimit_);
  ::sigaction(SIGXFSZ, &previousAction_, nullptr);
}
