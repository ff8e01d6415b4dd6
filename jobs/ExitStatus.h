#pragma once
// gyrel-render's exit statuses, listed once: the program ends with them
// and its manual page says what each one means.

#include <string>
#include <vector>

namespace gyrel {

// What main returns.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;          // the render or a save failed
inline constexpr int kExitBadCommandLine = 2;  // or a file it names is not what it must be

struct ExitStatusMeaning {
  int status;
  std::string meaning;  // plain text, a paragraph
};

// Every status a shell can see gyrel-render end with, in increasing order:
// those main returns, and 128 plus the number of each signal that ends it
// by its cleanup (SIGHUP, SIGINT, SIGTERM).
std::vector<ExitStatusMeaning> ExitStatuses();

}  // namespace gyrel
