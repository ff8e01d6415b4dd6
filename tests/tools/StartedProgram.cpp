/*
 * Forks a shell that changes directory and then execs the command, so the pid kept from the fork
 * is the program's own for counting its threads, signalling it and reaping it. The thread count
 * comes from the task directory under /proc, polled until enough threads show or the program has
 * ended. Wait reaps the child and records that it did, which tells the destructor that nothing is
 * left to kill. The pid must not be used after Wait, since the system may give it to another
 * process.
 */
#include "StartedProgram.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

bool Ending::Exited(int status) const { return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == status; }

// A shell that does not hand its process over reports a signal as 128 + n.
bool Ending::Signalled(int signal) const {
  return (WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == signal) || Exited(128 + signal);
}

std::string Ending::Text() const {
  if (WIFEXITED(waitStatus)) return "exit " + std::to_string(WEXITSTATUS(waitStatus));
  if (WIFSIGNALED(waitStatus)) return "signal " + std::to_string(WTERMSIG(waitStatus));
  return "wait status " + std::to_string(waitStatus);
}

StartedProgram::StartedProgram(const std::string& command, const fs::path& directory, const fs::path& err) {
  const std::string errTo = err.empty() ? std::string("/dev/null") : "'" + err.string() + "'";
  const std::string script = "cd '" + directory.string() + "' && exec " + command + " > /dev/null 2> " + errTo;
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start a process");
  if (pid_ == 0) {
    ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

StartedProgram::~StartedProgram() {
  if (waited_) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

int StartedProgram::Threads() const {
  std::error_code missing;
  int threads = 0;
  for (fs::directory_iterator task("/proc/" + std::to_string(pid_) + "/task", missing), end; !missing && task != end;
       task.increment(missing)) {
    ++threads;
  }
  // A program that has ended but is not waited for yet is a zombie of one task.
  siginfo_t info{};
  // WNOWAIT leaves the child unreaped, so Wait can still collect its status and usage. With
  // WNOHANG the call also returns 0 while the program runs, but si_pid then stays 0, hence the
  // comparison.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
    return 0;
  }
  return threads;
}

bool StartedProgram::WaitForThreads(int threads) const {
  for (;;) {
    const int now = Threads();
    if (now >= threads) return true;
    if (now == 0) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void StartedProgram::Signal(int signal) const { ::kill(pid_, signal); }

Ending StartedProgram::Wait() {
  Ending ending;
  if (::wait4(pid_, &ending.waitStatus, 0, &ending.usage) != pid_) {
    throw std::runtime_error("cannot wait for the program");
  }
  waited_ = true;
  return ending;
}
