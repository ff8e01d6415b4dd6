#pragma once
// The command line of gyrel-render.

#include <iosfwd>
#include <optional>
#include <string>

#include "ImageFile.h"

namespace gyrel {

struct RenderOptions {
  long double a = 1.5L, b = 1.5L, c = 1.5L;  // not yet rounded to six bytes
  int iterations = 50000;
  int width = 640, height = 480;
  std::string output;
  ImageFormat format = ImageFormat::Bmp;
};

// Either options to render with, or the exit status after --help, --version
// or a bad command line (status 2, with a one-line message on `err`).
struct ParsedCommandLine {
  std::optional<RenderOptions> options;
  int exitStatus = 0;
};

ParsedCommandLine ParseRenderOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace gyrel
