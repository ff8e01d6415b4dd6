#pragma once
// Test support: gyrel-render run with its standard error on a terminal of
// its own, as a user at a terminal runs it.

#include <filesystem>
#include <string>

// What the terminal received (a terminal turns each line break into \r\n),
// with `arguments` as a POSIX shell reads them, in `directory` (empty:
// where the test runs); standard output is thrown away.
std::string TerminalOutput(const std::string& arguments, const std::filesystem::path& directory = {});
