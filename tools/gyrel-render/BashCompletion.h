#pragma once
// gyrel-render's completion for bash, made from the option table.

#include <string>

namespace gyrel {

// A bash script that completes gyrel-render's option names, the choices of
// an option that has them and file names for an option that takes a file,
// also after "--option=". It needs nothing but bash.
std::string BashCompletion();

}  // namespace gyrel
