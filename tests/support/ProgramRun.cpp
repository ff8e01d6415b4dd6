/*
 * Runs a program through the shell, catching its standard error in a scratch file, and lists the
 * names in a directory.
 */
#include "ProgramRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "ByteReaders.h"
#include "TemporaryDirectory.h"

Outcome RunProgram(const std::string& program, const std::string& arguments, const std::filesystem::path& directory) {
  const TemporaryDirectory scratch("gyrel-program-err");
  const std::filesystem::path err = scratch / "stderr";
  const std::string into = directory.empty() ? std::string() : "cd '" + directory.string() + "' && ";
  // The arguments stay unquoted so that the shell splits them into words; the program and the
  // paths are quoted.
  const std::string command = into + "'" + program + "' " + arguments + " > /dev/null 2> '" + err.string() + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(err)};
}

std::vector<std::string> FileNames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so sorting makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}
