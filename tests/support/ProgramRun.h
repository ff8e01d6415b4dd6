#pragma once
// Test support: a program run as a user runs it, from a shell.

#include <filesystem>
#include <string>
#include <vector>

// What the program did: its exit status (-1 where a signal ended it) and
// what it wrote on standard error.
struct Outcome {
  int status;
  std::string err;
};

// Runs `program` with `arguments`, words as a POSIX shell reads them, in
// `directory` (empty: where the test runs), its standard output thrown away.
Outcome RunProgram(const std::string& program, const std::string& arguments,
                   const std::filesystem::path& directory = {});

// The names of the entries of `directory`, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& directory);
