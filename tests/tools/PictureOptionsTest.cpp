// The options a PNG file of gyrel-render keeps, written and read back.

#include "PictureOptions.h"

#include <gtest/gtest.h>

#include "PictureOfRecipe.h"
#include "RecipeOfOptions.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Only what changes the picture is written. The default options give all three parameters, the
// count, the size and the tone, while the palette is added only once it differs from its default.
TEST(PictureOptionsText, SaysWhatDecidesThePicture) {
  RenderOptions options;
  EXPECT_EQ(PictureOptionsText(options), "-a 1.5 -b 1.5 -c 1.5 --iterations 50000 --size 640x480 --tone legacy");

  // Only the texts are set here, not the numbers, because a parameter is kept exactly as typed,
  // spaces included.
  options.aText = " 15e-1 ";
  options.bText = "-1.1";
  options.cText = "it's";  // not a number, but quoted all the same
  options.iterations = 1'000'000'000'000;
  options.width = 3840;
  options.height = 2160;
  options.tone = Tone::EqHist;
  options.palette = Palette::Magma;
  // Neither of these two may show up in the text below, since they don't change a pixel.
  options.threads = 7;
  options.output = "elsewhere.png";
  const std::string text = PictureOptionsText(options);
  // Without the C++ escapes, c reads 'it'\''s': the quote closes, an escaped quote follows, and a
  // new one opens.
  EXPECT_EQ(text,
            "-a ' 15e-1 ' -b -1.1 -c 'it'\\''s' --iterations 1000000000000 --size 3840x2160 --tone eq-hist "
            "--palette magma");
  const Pairs expected = {{"a", " 15e-1 "},       {"b", "-1.1"},        {"c", "it's"},   {"iterations", "1000000000000"},
                          {"size", "3840x2160"}, {"tone", "eq-hist"}, {"palette", "magma"}};
  EXPECT_EQ(SplitPictureOptions(text), expected);
}

TEST(PictureTexts, NameTheProgramThePictureAndItsOptions) {
  RenderOptions options;
  // The title drops these spaces and says b = 0.2, but the options text keeps them.
  options.bText = " 0.2 ";
  const std::vector<PngText> texts = PictureTexts(RecipeOf(options));
  // Stops the test here on a wrong count, as the lines below index up to 2.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], (PngText{"Software", std::string("gyrel-render ") + GYREL_VERSION}));
  EXPECT_EQ(texts[1], (PngText{"Title", "Hopalong attractor a = 1.5, b = 0.2, c = 1.5"}));
  EXPECT_EQ(texts[2], (PngText{"gyrel-render options", PictureOptionsText(options)}));
}

TEST(SplitPictureOptions, TakesOnlyOptionsThatDecideThePicture) {
  EXPECT_EQ(SplitPictureOptions(""), Pairs{});
  // Spaces, tabs and line breaks all separate, and '' is an empty value, not a missing one.
  EXPECT_EQ(SplitPictureOptions(" --tone\tlog  -a ''\n"), (Pairs{{"tone", "log"}, {"a", ""}}));
  struct Case {
    const char* text;
    const char* fault;
  };
  // Where a picture could send the output, or anything else, it is refused.
  for (const Case& c : {Case{"-o /etc/passwd", "'-o' is not an option that decides the picture"},
                        Case{"--threads 2", "'--threads' is not"}, Case{"-n 5", "'-n' is not"},
                        Case{"--from x.png", "'--from' is not"}, Case{"1.5", "'1.5' is not"},
                        Case{"-a 1 -a 2", "-a is given twice"}, Case{"-a 1 --size", "--size has no value"},
                        Case{"-a '1.5", "a quote is not closed"}, Case{"-a 1.5\\", "the text ends in a backslash"}}) {
    EXPECT_THROW_MSG_HAS(SplitPictureOptions(c.text), std::invalid_argument, c.fault) << c.text;
  }
}

}  // namespace
}  // namespace gyrel
