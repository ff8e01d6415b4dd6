/*
 * Runs the program through a shell under forkpty, so that its standard error is the new terminal.
 * The parent reads until nothing more comes and only then reaps the child: waiting first could
 * block both, once the child had filled the terminal's buffer.
 */
#include "TerminalOutput.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GyrelRenderProgram.h"

std::string TerminalOutput(const std::string& arguments, const std::filesystem::path& directory) {
  const std::string into = directory.empty() ? std::string() : "cd '" + directory.string() + "' && ";
  const std::string command = into + "exec '" + GyrelRenderProgram() + "' " + arguments + " > /dev/null";
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string received;
  char buffer[4096];
  for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) received.append(buffer, got);
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  return received;
}
