// gyrel-render's command line as it is parsed: counts beyond 32 bits and
// as people write them, colours by name, the tone a brightness option
// asks for, the thread count, and the help's names for the values.

#include "RenderOptions.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "NumberText.h"
#include "PictureOptions.h"
#include "RecipeOfOptions.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

// Puts the program's name in front, where the parser expects argv[0], so callers pass only the
// arguments proper. What goes to standard output is dropped; the error text is handed over only if
// asked for.
ParsedCommandLine Parse(std::vector<const char*> arguments, std::string* errors = nullptr) {
  arguments.insert(arguments.begin(), "gyrel-render");
  std::ostringstream out, err;
  ParsedCommandLine parsed = ParseRenderOptions(static_cast<int>(arguments.size()), arguments.data(), out, err);
  if (errors) *errors = err.str();
  return parsed;
}

TEST(RenderOptions, IterationsGoFarBeyond32Bits) {
  // 2147483648 is one more than a signed 32-bit integer holds, and the last case is the largest
  // count accepted.
  for (const auto& [text, value] : {std::pair{"1", std::int64_t{1}}, std::pair{"2147483648", std::int64_t{1} << 31},
                                    std::pair{"1000000000000", std::int64_t{1'000'000'000'000}},
                                    std::pair{"1000000000000000000", kMaxIterations}}) {
    // The output is given in each of these command lines because it is required; without it the
    // parse would fail for that reason and say nothing about the count.
    const ParsedCommandLine parsed = Parse({"-n", text, "-o", "x.bmp"});
    ASSERT_TRUE(parsed.options) << text;
    EXPECT_EQ(parsed.options->iterations, value) << text;
  }
}

// The options text a PNG file of these options keeps.
std::string KeptText(const ParsedCommandLine& parsed) { return PictureOptionsText(*parsed.options); }

TEST(RenderOptions, IterationsAreTakenAsPeopleWriteThemAndKeptAsDigits) {
  for (const auto& [text, value] :
       {std::pair{"1e6", std::int64_t{1'000'000}}, std::pair{"2.5e7", std::int64_t{25'000'000}},
        std::pair{"1000000.0", std::int64_t{1'000'000}}, std::pair{"1E3", std::int64_t{1000}},
        std::pair{"1e18", kMaxIterations}, std::pair{"9.007199254740993e15", std::int64_t{9'007'199'254'740'993}}}) {
    const ParsedCommandLine parsed = Parse({"-n", text, "-o", "x.png"});
    ASSERT_TRUE(parsed.options) << text;
    EXPECT_EQ(parsed.options->iterations, value) << text;
    // The picture keeps the number as plain digits, as the same picture
    // given in plain digits keeps it.
    EXPECT_NE(KeptText(parsed).find(" --iterations " + std::to_string(value) + " "), std::string::npos)
        << KeptText(parsed);
    const std::string digits = std::to_string(value);
    EXPECT_EQ(KeptText(parsed), KeptText(Parse({"-n", digits.c_str(), "-o", "x.png"}))) << text;
  }
}

TEST(RenderOptions, IterationsWithAFractionOrAboveTheLimitAreRefused) {
  for (const char* text : {"2.5", "1.5e0", "1e-1", "1.0000000000000001e18", "1e19", "0e3", "1e", "-1e6"}) {
    std::string errors;
    const ParsedCommandLine parsed = Parse({"-n", text, "-o", "x.bmp"}, &errors);
    EXPECT_FALSE(parsed.options) << text;
    EXPECT_EQ(parsed.exitStatus, 2) << text;
    EXPECT_EQ(errors, std::string("gyrel-render: --iterations: '") + text +
                          "' is not a whole number from 1 to 1000000000000000000 (see gyrel-render --help)\n");
  }
}

TEST(RenderOptions, ColoursAreTakenByNameAndAsThreeDigitsAndKeptAsSix) {
  for (const auto& [text, kept] : {std::pair{"white", "#ffffff"}, std::pair{"White", "#ffffff"},
                                   std::pair{"REBECCAPURPLE", "#663399"}, std::pair{"navy", "#000080"},
                                   std::pair{"#fff", "#ffffff"}, std::pair{"#FA0", "#ffaa00"},
                                   std::pair{"#1a2B3c", "#1a2b3c"}, std::pair{"#000", "#000000"}}) {
    const ParsedCommandLine parsed = Parse({"--background", text, "-o", "x.png"});
    ASSERT_TRUE(parsed.options) << text;
    const ParsedCommandLine hex = Parse({"--background", kept, "-o", "x.png"});
    ASSERT_TRUE(hex.options) << kept;
    EXPECT_EQ(parsed.options->background, hex.options->background) << text;
    // Black, the default, is left out of a picture's options.
    const std::string said = std::string(" --background '") + kept + "'";
    EXPECT_EQ(KeptText(parsed).ends_with(said), std::string(kept) != "#000000") << KeptText(parsed);
  }
  for (const char* text : {"whit", "#ff", "#ffff", "#fffff", "#fffffff", "#ggg", "fff", "transparent", " white"}) {
    std::string errors;
    EXPECT_FALSE(Parse({"--background", text, "-o", "x.png"}, &errors).options) << text;
    EXPECT_NE(errors.find(std::string("--background: '") + text + "' is not a colour #RRGGBB, #RGB or a CSS colour name"),
              std::string::npos)
        << errors;
  }
}

// Without --tone, an option that shapes a brightness asks for a tone that
// has one: eq-hist; the legacy tone, the default, stays where none does.
TEST(RenderOptions, ABrightnessOptionAloneChoosesEqHist) {
  struct Case {
    std::vector<const char*> arguments;
    Tone tone;
  };
  for (const Case& c : {Case{{"-o", "x.bmp"}, Tone::Legacy},
                        Case{{"-o", "x.png"}, Tone::Legacy},
                        Case{{"--palette", "magma", "-o", "x.png"}, Tone::EqHist},
                        Case{{"--palette", "grey", "-o", "x.bmp"}, Tone::EqHist},
                        Case{{"--gamma", "2", "-o", "x.png"}, Tone::EqHist},
                        Case{{"--clip", "0.01", "-o", "x.png"}, Tone::EqHist},
                        Case{{"--depth", "16", "-o", "x.png"}, Tone::EqHist},
                        Case{{"--depth", "8", "-o", "x.png"}, Tone::Legacy},
                        Case{{"--background", "white", "-o", "x.png"}, Tone::Legacy},
                        Case{{"-n", "1e3", "--size", "8x8", "--supersample", "2", "-o", "x.png"}, Tone::Legacy},
                        Case{{"--tone", "log", "--palette", "magma", "-o", "x.png"}, Tone::Log},
                        Case{{"--palette", "viridis", "--tone", "sqrt", "-o", "x.png"}, Tone::Sqrt}}) {
    std::string errors;
    const ParsedCommandLine parsed = Parse(c.arguments, &errors);
    ASSERT_TRUE(parsed.options) << c.arguments[0] << ": " << errors;
    EXPECT_EQ(parsed.options->tone, c.tone) << c.arguments[0];
    // The picture says which tone it has.
    EXPECT_NE(KeptText(parsed).find(std::string(" --tone ") + std::string(NameOf(c.tone))), std::string::npos)
        << KeptText(parsed);
  }
  // The legacy tone given is the legacy tone: the brightness options beside it mean nothing.
  for (const char* option : {"--palette", "--gamma", "--clip", "--depth"}) {
    const char* value = std::string(option) == "--palette" ? "magma" : std::string(option) == "--depth" ? "16" : "0.5";
    std::string errors;
    EXPECT_FALSE(Parse({"--tone", "legacy", option, value, "-o", "x.png"}, &errors).options) << option;
    EXPECT_NE(errors.find(std::string(option) + ": the legacy tone"), std::string::npos) << errors;
  }
  // A BMP file has no 16 bits in any tone.
  std::string errors;
  EXPECT_FALSE(Parse({"--depth", "16", "-o", "x.bmp"}, &errors).options);
  EXPECT_NE(errors.find("--depth: a BMP file is 24-bit"), std::string::npos) << errors;
}

TEST(RenderOptions, ThreadsDefaultToTheUsableCores) {
  const ParsedCommandLine byDefault = Parse({"-o", "x.bmp"});
  ASSERT_TRUE(byDefault.options);
  // The default is compared with the function's own answer, as the number differs between
  // machines. The floor of 1 below holds wherever the test runs.
  EXPECT_EQ(byDefault.options->threads, UsableCores());
  EXPECT_GE(UsableCores(), 1);
  const ParsedCommandLine one = Parse({"--threads", "1", "-o", "x.bmp"});
  ASSERT_TRUE(one.options);
  EXPECT_EQ(one.options->threads, 1);
  // A thread count above the number of cores is taken as given, not cut down to them.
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
    // The message repeats the count as typed, even one too large to be stored, and names both ends
    // of the range. 1000000000000000001 is the first count beyond it.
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
  // The brace goes before the first name and a comma before each later one: "a" and "b" build up
  // as "{a", then "{a,b", and the return closes it.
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
      {"--background", "COLOUR=#000000"},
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
  // A file that cannot exist shows whether it was read: any attempt ends in the "cannot read"
  // fault, which only the last case expects.
  const char* missing = "/nonexistent-gyrel-directory/picture.png";
  struct Case {
    std::vector<const char*> arguments;
    int status;
    std::string error;
  };
  // The order within the command line does not matter: --help wins after --from, and --version
  // before it. A bad count and a lacking output are both reported ahead of the unreadable file.
  for (const Case& c : {Case{{"--from", missing, "--help"}, 0, ""}, Case{{"--version", "--from", missing}, 0, ""},
                        Case{{"--from", missing, "-n", "0", "-o", "x.bmp"}, 2, "gyrel-render: --iterations: '0'"},
                        Case{{"--from", missing}, 2, "gyrel-render: --output is required"},
                        Case{{"--from", missing, "-o", "x.bmp"}, 2,
                             std::string("gyrel-render: --from: cannot read '") + missing + "'"}}) {
    std::string errors;
    const ParsedCommandLine parsed = Parse(c.arguments, &errors);
    // No options come back for help and the version either, as there is nothing to render; the
    // caller exits with the status given.
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, c.status) << errors;
    // Only the beginning is compared, since more text may follow the fault. For help and the
    // version the expected text is empty, and the status decides.
    EXPECT_EQ(errors.substr(0, c.error.size()), c.error);
  }
}

}  // namespace
}  // namespace gyrel
