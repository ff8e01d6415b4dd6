// gyrel-render's command line: any arguments either give options within
// their documented ranges, or help or the version, or exit status 2 with
// one line that names the program; nothing else escapes the parser. The
// options a PNG file keeps of them, given again, give the same picture.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "ImageFile.h"
#include "PictureLimits.h"
#include "PictureOptions.h"
#include "RenderOptions.h"

using gyrel::fuzz::Check;

namespace {

// The options `text` names, as a command line with `output`.
gyrel::ParsedCommandLine ParseKept(const std::string& text, const std::string& output) {
  std::vector<std::string> arguments{"gyrel-render"};
  for (const auto& [name, value] : gyrel::SplitPictureOptions(text)) {
    arguments.push_back((name.size() == 1 ? "-" : "--") + name);
    arguments.push_back(value);
  }
  arguments.push_back("--output=" + output);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out, err;
  return gyrel::ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), out, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return 0;
  // Arguments are separated by zero bytes.
  std::vector<std::string> arguments{"gyrel-render"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  arguments.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  std::ostringstream out, err;
  const gyrel::ParsedCommandLine parsed =
      gyrel::ParseRenderOptions(static_cast<int>(arguments.size()), argv.data(), out, err);
  if (parsed.options) {
    const gyrel::RenderOptions& o = *parsed.options;
    Check(parsed.exitStatus == 0, "options come with status 0");
    Check(o.a == o.a && o.b == o.b && o.c == o.c, "parameters are numbers, no NaN");
    Check(o.iterations >= 1 && o.iterations <= gyrel::kMaxIterations, "iterations within their range");
    Check(o.threads >= 1 && o.threads <= gyrel::kMaxThreads, "threads within their range");
    Check(o.width >= 1 && o.width <= gyrel::kMaxPictureSide && o.height >= 1 && o.height <= gyrel::kMaxPictureSide,
          "sides within their range");
    Check(static_cast<std::int64_t>(o.width) * o.height <= gyrel::kMaxPicturePixels, "no more pixels than a picture may have");
    Check(gyrel::ImageFormatOf(o.output) == o.format, "the format is the output's extension");
    Check(err.str().empty(), "no message with options");
    const std::string kept = gyrel::PictureOptionsText(o);
    const gyrel::ParsedCommandLine again = ParseKept(kept, o.output);
    Check(again.options && gyrel::PictureOptionsText(*again.options) == kept,
          "the options a picture keeps give the same picture again");
  } else if (parsed.exitStatus == 0) {
    Check(!out.str().empty() && err.str().empty(), "help or version on standard output");
  } else {
    const std::string message = err.str();
    Check(parsed.exitStatus == 2, "a bad command line exits with 2");
    Check(message.rfind("gyrel-render: ", 0) == 0, "the message names the program");
    // One line, unless an argument it repeats has line breaks of its own.
    Check(message.back() == '\n', "the message ends its line");
    Check(std::count(message.begin(), message.end(), '\n') <= 1 + std::count(data, data + size, '\n'),
          "the message is one line");
  }
  return 0;
}
