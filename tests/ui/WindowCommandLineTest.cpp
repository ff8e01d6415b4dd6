// The window's command line: --help and --version wherever they stand,
// but not where they are the value of one of the toolkit's own options.

#include "WindowCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WindowCommandLine, FindsTheHelpAndTheVersionBesideTheToolkitsOptions) {
  struct Case {
    std::vector<const char*> arguments;
    WindowRequest request;
  };
  const Case cases[] = {
      {{}, WindowRequest::Window},
      {{"--help"}, WindowRequest::Help},
      {{"-h"}, WindowRequest::Help},
      {{"--version"}, WindowRequest::Version},
      // The first one asked for counts.
      {{"--version", "--help"}, WindowRequest::Version},
      {{"--help", "--version"}, WindowRequest::Help},
      // Beside the toolkit's options, before or after them.
      {{"-platform", "offscreen", "--help"}, WindowRequest::Help},
      {{"--version", "-platform", "xcb"}, WindowRequest::Version},
      {{"-reverse", "--help"}, WindowRequest::Help},
      {{"-style=fusion", "--version"}, WindowRequest::Version},
      {{"-platform", "offscreen"}, WindowRequest::Window},
      // The value of one of the toolkit's options is no option of the window.
      {{"-qwindowtitle", "--help"}, WindowRequest::Window},
      {{"--qwindowtitle", "--version"}, WindowRequest::Window},
      {{"-platform", "--help"}, WindowRequest::Window},
      {{"-display", "--version"}, WindowRequest::Window},
      {{"-style", "-h"}, WindowRequest::Window},
      {{"-qwindowtitle", "x", "--help"}, WindowRequest::Help},
      {{"-session", "--help", "--version"}, WindowRequest::Version},
      // A toolkit option at the end has no value to skip.
      {{"--help", "-platform"}, WindowRequest::Help},
      // Words that only look like them.
      {{"-help"}, WindowRequest::Window},
      {{"help"}, WindowRequest::Window},
      {{"--helpme"}, WindowRequest::Window},
      {{"--version=2"}, WindowRequest::Window},
      {{"-v"}, WindowRequest::Window},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"gyrel"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string described = "gyrel";
    for (const char* argument : c.arguments) described += std::string(" ") + argument;
    argv.push_back(nullptr);
    EXPECT_EQ(RequestOf(static_cast<int>(argv.size()) - 1, argv.data()), c.request) << described;
  }
}

TEST(WindowCommandLine, TheVersionIsInTheGnuForm) {
  EXPECT_EQ(WindowVersionText(), std::string("gyrel ") + GYREL_VERSION +
                                     "\n"
                                     "Copyright (C) 2026 The Gyrel developers\n"
                                     "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                     "This is free software: you are free to change and redistribute it.\n"
                                     "There is NO WARRANTY, to the extent permitted by law.");
}

TEST(WindowCommandLine, TheUsageNamesItsOptionsInEightyColumns) {
  const std::string usage = WindowUsage();
  EXPECT_TRUE(usage.starts_with("Usage: gyrel ")) << usage;
  for (const char* option : {"-h, --help", "--version", "-platform"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  std::size_t start = 0;
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
  }
  EXPECT_EQ(start, usage.size()) << "ends in a line break";
}

}  // namespace
