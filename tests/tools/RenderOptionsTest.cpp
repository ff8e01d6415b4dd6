// gyrel-render's command line as it is parsed: counts beyond 32 bits, the
// thread count, and the help's names for the values.

#include "RenderOptions.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "NumberText.h"
#include "RecipeOfOptions.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

ParsedCommandLine Parse(std::vector<const char*> arguments, std::string* errors = nullptr) {
  arguments.insert(arguments.begin(), "gyrel-render");
  std::ostringstream out, err;
  ParsedCommandLine parsed = ParseRenderOptions(static_cast<int>(arguments.size()), arguments.data(), out, err);
  if (errors) *errors = err.str();
  return parsed;
}

TEST(RenderOptions, IterationsGoFarBeyond32Bits) {
  for (const auto& [text, value] : {std::pair{"1", std::int64_t{1}}, std::pair{"2147483648", std::int64_t{1} << 31},
                                    std::pair{"1000000000000", std::int64_t{1'000'000'000'000}},
                                    std::pair{"1000000000000000000", kMaxIterations}}) {
    const ParsedCommandLine parsed = Parse({"-n", text, "-o", "x.bmp"});
    ASSERT_TRUE(parsed.options) << text;
    EXPECT_EQ(parsed.options->iterations, value) << text;
  }
}

TEST(RenderOptions, ThreadsDefaultToTheUsableCores) {
  const ParsedCommandLine byDefault = Parse({"-o", "x.bmp"});
  ASSERT_TRUE(byDefault.options);
  EXPECT_EQ(byDefault.options->threads, UsableCores());
  EXPECT_GE(UsableCores(), 1);
  const ParsedCommandLine one = Parse({"--threads", "1", "-o", "x.bmp"});
  ASSERT_TRUE(one.options);
  EXPECT_EQ(one.options->threads, 1);
  const ParsedCommandLine many = Parse({"--threads", "1024", "-o", "x.bmp"});
  ASSERT_TRUE(many.options);
  EXPECT_EQ(many.options->threads, 1024);
}

TEST(RenderOptions, ABadCountIsAUsageFault) {
  // Nineteen nines pass the largest 64-bit integer.
  for (const char* count : {"0", "1000000000000000001", "9999999999999999999"}) {
    std::string errors;
    const ParsedCommandLine parsed = Parse({"-n", count, "-o", "x.bmp"}, &errors);
    EXPECT_FALSE(parsed.options) << count;
    EXPECT_EQ(parsed.exitStatus, 2) << count;
    const std::string message = std::string("'").append(count).append("' is not a whole number from 1 to ");
    EXPECT_NE(errors.find(message + "1000000000000000000"), std::string::npos) << errors;
  }
}

// A parameter no six-byte real holds is refused with the command line's
// faults; options that did not come through the table still fail in one
// line when made into a recipe.
TEST(RenderOptions, AParameterNoSixByteRealHoldsIsAUsageFault) {
  for (const char* option : {"-a", "-b", "-c"}) {
    std::string errors;
    const ParsedCommandLine parsed = Parse({option, "-3e38", "-o", "x.bmp"}, &errors);
    EXPECT_FALSE(parsed.options) << option;
    EXPECT_EQ(parsed.exitStatus, 2) << option;
    EXPECT_EQ(errors, std::string("gyrel-render: ") + option +
                          ": '-3e38' is beyond the six-byte reals (about 1.7e38 at most) (see gyrel-render --help)\n");
  }
  RenderOptions options;
  options.c = ParseExtended("1e39", '.').value();
  EXPECT_THROW_MSG(RecipeOf(options), std::runtime_error,
                   "-c: the value is beyond the six-byte reals (about 1.7e38 at most)");
}

// "{a,b}" for the names.
std::string Choices(std::span<const std::string_view> names) {
  std::string text;
  for (std::string_view name : names) text.append(text.empty() ? "{" : ",").append(name);
  return text + "}";
}

TEST(RenderOptions, TheHelpNamesWhatEachValueIs) {
  std::ostringstream out, err;
  const char* arguments[] = {"gyrel-render", "--help"};
  ASSERT_EQ(ParseRenderOptions(2, arguments, out, err).exitStatus, 0);
  const std::string help = out.str();
  // The manual page is made from these lines: each begins with the option and its value.
  const std::pair<std::string, std::string> values[] = {
      {"-a", "NUMBER=1.5"},
      {"-b", "NUMBER=1.5"},
      {"-c", "NUMBER=1.5"},
      {"-n,--iterations", "N=50000"},
      {"--size", "WIDTHxHEIGHT=640x480"},
      {"--threads", "N"},
      {"-o,--output", "FILE REQUIRED"},
      {"--tone", Choices(ToneNames()) + "=legacy"},
      {"--palette", Choices(PaletteNames()) + "=grey"},
      {"--counts", "FILE"},
      {"--state", "FILE"},
      {"--from", "FILE"},
  };
  for (const auto& [option, value] : values) {
    const std::string line = "\n  " + option + " " + value;
    const std::size_t at = help.find(line);
    ASSERT_NE(at, std::string::npos) << option << "\n" << help;
    // Then the description, on this line or the next.
    EXPECT_TRUE(help[at + line.size()] == ' ' || help[at + line.size()] == '\n') << option << "\n" << help;
  }
  EXPECT_EQ(help.find("TEXT"), std::string::npos) << help;
  EXPECT_EQ(err.str(), "");
}

// --from's file is read only for a command line that is sound of itself:
// help, the version and the command line's own faults come first.
TEST(RenderOptions, TheCommandLineComesBeforeFromsFile) {
  const char* missing = "/nonexistent-gyrel-directory/picture.png";
  struct Case {
    std::vector<const char*> arguments;
    int status;
    std::string error;
  };
  for (const Case& c : {Case{{"--from", missing, "--help"}, 0, ""}, Case{{"--version", "--from", missing}, 0, ""},
                        Case{{"--from", missing, "-n", "0", "-o", "x.bmp"}, 2, "gyrel-render: --iterations: '0'"},
                        Case{{"--from", missing}, 2, "gyrel-render: --output is required"},
                        Case{{"--from", missing, "-o", "x.bmp"}, 2,
                             std::string("gyrel-render: --from: cannot read '") + missing + "'"}}) {
    std::string errors;
    const ParsedCommandLine parsed = Parse(c.arguments, &errors);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, c.status) << errors;
    EXPECT_EQ(errors.substr(0, c.error.size()), c.error);
  }
}

}  // namespace
}  // namespace gyrel
