// gyrel-render end to end: the files it writes hold the engine's picture,
// and bad input or a failing render leaves no file behind.

#include <gtest/gtest.h>
#include <png.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "BmpPicture.h"
#include "ByteReaders.h"
#include "Colouring.h"
#include "EnginePicture.h"
#include "FileComparison.h"
#include "GyrelRenderProgram.h"
#include "LevelComparison.h"
#include "PictureComparison.h"
#include "PngChunks.h"
#include "PngFile.h"
#include "PngTextReader.h"
#include "Renderer.h"
#include "TemporaryDirectory.h"
#include "TestThreads.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

// What one run of the program left: its exit status and everything it printed. The functions that
// fill it give a run that did not exit by itself a status of their own, -1 in GyrelRender::Run and
// 128 plus the signal's number in RunLimited, so it cannot pass for a plain success or failure.
struct Outcome {
  int status;
  std::string out, err;
};

// Reads a PNG through libpng's simplified interface. A file that cannot be opened or decoded gives
// the Picture as it was constructed, with no colours in it, so a comparison with an expected
// picture fails rather than the helper itself.
Picture DecodePng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // Asking for RGB makes libpng convert whatever the file holds to three 8-bit samples a pixel. It
  // has to be set before the buffer is made, because PNG_IMAGE_SIZE works out the bytes from the
  // format. It also means a 16-bit file would lose its low bits here; DecodePng16 is for those.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows packed without padding, which is why the loop below may walk
  // the buffer three bytes at a time without regard to the ends of rows.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // A Colour keeps red in its lowest byte and blue in its third, the reverse of the order in the
  // buffer: the bytes FF 80 00 (red, green, blue) become 0x0080FF.
  for (std::size_t i = 0; i < rgb.size(); i += 3) picture.colours.push_back(Colour(rgb[i + 2] << 16 | rgb[i + 1] << 8 | rgb[i]));
  return picture;
}

// A 16-bit PNG's samples as they are stored (big-endian in the file), with
// its channels: 1 for grey, 3 for RGB; no channels where it is no such file.
Samples16 DecodePng16(const fs::path& path) {
  Samples16 picture{0, {}};
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return picture;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng reports a fault by jumping back here with a value other
  // than 0. The block is then skipped and control goes on to the clean-up, with the channels still
  // 0. The reading that can fail is done before any sample is pushed, so a faulty file gives no
  // half-filled list.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // The identity transform leaves the samples just as the file has them: no reduction to 8 bits,
    // no change of byte order, no expansion of grey to RGB. The tests need that to see what was
    // really stored.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    const int type = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16 && (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB)) {
      const int channels = type == PNG_COLOR_TYPE_GRAY ? 1 : 3;
      const png_bytepp rows = png_get_rows(png, info);
      for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
        // Counts samples, not pixels: a row of 70 RGB pixels has 210 samples, so 420 bytes. Each
        // pair of bytes is put together high byte first, so 12 34 gives 0x1234 on a host of either
        // byte order.
        for (png_uint_32 x = 0; x < png_get_image_width(png, info) * channels; ++x) {
          picture.samples.push_back(static_cast<std::uint16_t>(rows[y][2 * x] << 8 | rows[y][2 * x + 1]));
        }
      }
      // Set last, and only for a 16-bit grey or RGB file, so channels other than 0 tell the caller
      // that the samples are complete.
      picture.channels = channels;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return picture;
}

// Runs the real program as a separate process and looks at its status, its messages and the files
// it leaves. GoogleTest makes a new object for each test, so each has a directory of its own that
// starts empty, and Empty() can show that a refused or failed run wrote nothing.
class GyrelRender : public testing::Test {
 protected:

  // Hands one command line to the shell, so the arguments are shell text: a test must quote names,
  // spaces and `#` itself. The program keeps the test's working directory, not dir_, which is why
  // output names are built with Path(). Standard error goes to a file, not a terminal.
  Outcome Run(const std::string& arguments) const {
    const std::string command = std::string("'") + GyrelRenderProgram() + "' " + arguments + " > '" +
                                (dir_ / "stdout").string() + "' 2> '" + (dir_ / "stderr").string() + "'";
    const int raw = std::system(command.c_str());
    // The raw value is the wait status of the shell; where the shell did not exit normally the
    // status is -1. Both files are read here, before they are removed below. Left in place, they
    // would make Empty() false after every run.
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(dir_ / "stdout"), ReadText(dir_ / "stderr")};
    fs::remove(dir_ / "stdout");
    fs::remove(dir_ / "stderr");
    return outcome;
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  bool Empty() const { return directory_.Entries() == 0; }

  // Must stay declared before dir_: members are initialised in the order of their declaration, and
  // dir_ takes its value from this one.
  const TemporaryDirectory directory_{"gyrel-render"};
  const fs::path dir_ = directory_.Path();
};

// With nothing but an output file, the options take their defaults: a = b = c = 1.5, 50000
// iterations, 640x480 and the legacy tone. The expected picture is made by the engine inside the
// test, so the program must pass just these values on and write them without loss.
TEST_F(GyrelRender, DefaultBmpHoldsTheEnginePicture) {
  const Outcome outcome = Run("-o '" + Path("default.bmp") + "'");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::uint8_t> file = ReadBytes(Path("default.bmp"));
  // 54 bytes of headers (14 for the file, 40 for the picture) and three bytes a pixel: 921654 in
  // all. A row takes 1920 bytes, already a multiple of four, so no padding is added. Asserted
  // first, since the reads below index into the file.
  ASSERT_EQ(file.size(), 54u + 640u * 480u * 3u);
  // The header repeats two of these figures: the file's length at offset 2 and the place where the
  // pixels begin at offset 10. Both are little-endian.
  EXPECT_EQ(Le32(file, 2), file.size());
  EXPECT_EQ(Le32(file, 10), 54u);
  const Picture picture = DecodeBmp24(file);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  const std::vector<Colour> expected = EnginePicture(Params(1.5L, 1.5L, 1.5L), 50000, 640, 480);
  EXPECT_PICTURE_EQ(picture.colours, expected, 640);
  // Row 240, column 320, so index 153920. The mask drops the blue byte and leaves green 0x03 above
  // red 0xE8.
  EXPECT_EQ(picture.colours[240 * 640 + 320].Value() & 0xFFFF, 0x03E8u) << "the first visit lands in the centre";
}

// 333 pixels make a row of 999 bytes, which a BMP file pads to 1000. A writer that forgot the
// padding would pass at 640 pixels and shift every row here. The run also covers the long option
// names and a file ending in capitals.
TEST_F(GyrelRender, PngAndOddSizesHoldTheSamePixels) {
  const Outcome outcome = Run("-a -1.1 -b 0.2 -c 2 --iterations 30000 --size 333x201 --output '" +
                              Path("odd.PNG") + "'");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const Picture png = DecodePng(Path("odd.PNG"));
  EXPECT_EQ(png.width, 333);
  EXPECT_EQ(png.height, 201);
  EXPECT_PICTURE_EQ(png.colours, EnginePicture(Params(-1.1L, 0.2L, 2.0L), 30000, 333, 201), 333);

  // The same picture through the short options and the other format. It is compared with the
  // decoded PNG, which has just been compared with the engine's picture, so both formats are tied
  // to the same pixels.
  ASSERT_EQ(Run("-a -1.1 -b 0.2 -c 2 -n 30000 --size 333x201 -o '" + Path("odd.bmp") + "'").status, 0);
  EXPECT_PICTURE_EQ(DecodeBmp24(ReadBytes(Path("odd.bmp"))).colours, png.colours, 333);
}

// The orbit is a single sequence of points, but the work may be shared among threads; the picture
// must not show how. The expected picture is made once, and one, two and five threads must all
// match it exactly.
TEST_F(GyrelRender, EveryThreadCountDrawsTheSamePicture) {
  const std::vector<Colour> expected = EnginePicture(Params(-1.1L, 0.2L, 2.0L), 45678, 301, 207);
  for (const char* threads : {"1", "2", "5"}) {
    const std::string path = Path("threads.bmp");
    const Outcome outcome =
        Run(std::string("-a -1.1 -b 0.2 -c 2 -n 45678 --size 301x207 --threads ") + threads + " -o '" + path + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_PICTURE_EQ(DecodeBmp24(ReadBytes(path)).colours, expected, 301) << threads << " threads";
    // Run sends standard error to a file, so a progress display written without looking at where
    // it goes would turn up here.
    EXPECT_EQ(outcome.err, "") << "no progress where stderr is not a terminal";
  }
}

TEST_F(GyrelRender, ReadsNumbersByTheWindowsRules) {
  // Three spellings of 1.5: spaces on both sides with a negative exponent, a leading plus with a
  // trailing zero, and an exponent letter without digits. All must give the picture of
  // Params(1.5L, 1.5L, 1.5L).
  ASSERT_EQ(Run("-a ' 15e-1 ' -b +1.50 -c 1.5e -n 2000 --size 64x48 -o '" + Path("a.bmp") + "'").status, 0);
  EXPECT_PICTURE_EQ(DecodeBmp24(ReadBytes(Path("a.bmp"))).colours, EnginePicture(Params(1.5L, 1.5L, 1.5L), 2000, 64, 48),
                    64);
}

// A render that fails says what happened to the orbit, the same on every
// thread count and beside a state, with status 1, and writes nothing.
TEST_F(GyrelRender, AFailingRenderSaysWhatHappenedToTheOrbitAndWritesNothing) {
  struct Case {
    std::string arguments, says;
  };
  // The end that the two messages about an orbit without width or height share. The other messages
  // give advice of their own.
  const std::string nothingToScale = ", so there is nothing to scale to the picture; give other parameters or a --view";
  // Each case goes wrong in its own way. In the third, x5 is about 1.265e38 + 0.761e38 = 2.03e38,
  // past the largest six-byte real of about 1.7e38. In the last two it is the scale that does not
  // fit: 64 / 1e-37 = 6.4e38 and 48 / 1e-38 = 4.8e39.
  const Case cases[] = {
      // x' = 0 - sign(0) ... = 0 and y' = 0 - 0: the origin, at every step.
      {"-a 0 -n 1000", "the orbit stays at one point (x = 0, y = 0)" + nothingToScale},
      // (0, 1.5), then (1.5, 1.5).
      {"-n 2", "the orbit stays on the line y = 1.5 (y never changes)" + nothingToScale},
      // (0, a), (a, a), then x3 = a - sqrt(b a), y3 = 0, x4 = -sqrt(b x3), y4 = a - x3, and x5 = y4 + sqrt(b |x4|),
      // about 2e38.
      {"-a 1.6e38 -b 1e38 -c 1 -n 1000",
       "the orbit left the six-byte range at step 5 (its x past about 1.7e38 either way, from x = "
       "-5.78868668985e+37, y = 1.264911064067e+38); give other parameters, or -n 4 at most"},
      // Between 0 and a = b = 1e-37: 64 over that width is beyond six bytes.
      {"-a 1e-37 -b 1e-37 -c 0 -n 1000",
       "the orbit's x runs only from 0 to 1e-37, too narrow to scale to 64 columns in six bytes; give other "
       "parameters or a --view"},
      {"--view 0,1,0,1e-38 -n 1000",
       "the view's y runs only from 0 to 1e-38, too narrow to scale to 48 rows in six bytes; give a wider --view"},
  };
  for (const Case& c : cases) {
    // Every case runs on one thread, on three, and on two with a state file. The messages must be
    // the same, so the step where an orbit leaves the range may not depend on how the work was
    // shared.
    for (const std::string& beside :
         {std::string(" --threads 1"), std::string(" --threads 3"), " --threads 2 --state '" + Path("s.state") + "'"}) {
      const Outcome outcome = Run(c.arguments + " --size 64x48" + beside + " -o '" + Path("failed.png") + "'");
      EXPECT_EQ(outcome.status, 1) << c.arguments << beside;
      EXPECT_EQ(outcome.err, "gyrel-render: " + c.says + "\n") << c.arguments << beside;
      // Covers the picture and the state alike: neither failed.png nor s.state may be there, nor
      // any temporary file. Because the directory is empty again, the next case starts from the
      // same place.
      EXPECT_TRUE(Empty()) << c.arguments << beside;
    }
  }
  // The advice holds: the steps before the orbit left are a picture.
  EXPECT_EQ(Run("-a 1.6e38 -b 1e38 -c 1 -n 4 --size 64x48 -o '" + Path("four.png") + "'").status, 0);
  // Within half a last place of the largest six-byte real, 2^127 (1 - 2^-40), a number is one.
  const Outcome largest = Run("-a 1.7014118346e38 -n 4 --size 64x48 -o '" + Path("largest.png") + "'");
  EXPECT_EQ(largest.status, 0) << largest.err;
}

// The first run makes a good picture, the second aims a render that cannot be scaled (a = 0 keeps
// the orbit at the origin) at the same name. The bytes must be the first run's, so the old file
// may not be emptied or replaced before there is a new picture to save.
TEST_F(GyrelRender, AFailingRenderKeepsAnExistingFile) {
  ASSERT_EQ(Run("-n 1000 --size 16x16 -o '" + Path("keep.bmp") + "'").status, 0);
  const std::vector<std::uint8_t> before = ReadBytes(Path("keep.bmp"));
  EXPECT_NE(Run("-a 0 -o '" + Path("keep.bmp") + "'").status, 0);
  EXPECT_FILE_BYTES_EQ(ReadBytes(Path("keep.bmp")), before);
}

// Faults that can be told from the arguments alone end with status 2, one line that names the
// option and the text given, and no file. A render that fails later ends with 1, as the tests
// around this one check; scripts can tell the two apart.
TEST_F(GyrelRender, BadCommandLinesNameTheirFault) {
  struct Case {
    std::string arguments;
    std::string named;
  };
  // A good output name added to most cases, so that the fault under test is the only one in the
  // command line and the message cannot be about a missing --output.
  const std::string out = " -o '" + Path("bad.bmp") + "'";
  // Many cases sit at an edge: 1025 threads, a clip of 1, a whole number one past 10^18.
  // 20000x20000 has sides in range but too many pixels, and 40000x10 fails only once supersampling
  // doubles it to 80000x20. Literals such as "6\xB2" "0x480" are split because a hex escape takes
  // in every hex digit after it and would swallow the 0.
  for (const Case& c : {Case{"-a x" + out, "-a: 'x' is not a number"}, Case{"-b ''" + out, "-b: '' is not a number"},
                        Case{"-c 1,5" + out, "-c: '1,5' is not a number"}, Case{"-n abc" + out, "--iterations: 'abc' is not a whole number"},
                        Case{"-n 0" + out, "--iterations: '0' is not a whole number from 1 to"},
                        Case{"-n -5" + out, "--iterations: '-5'"}, Case{"-n 2.5" + out, "--iterations: '2.5' is not a whole number from 1 to"},
                        Case{"-n 1.0000000000000001e18" + out, "--iterations: '1.0000000000000001e18'"},
                        Case{"-n +7" + out, "--iterations: '+7'"}, Case{"-n ' 7'" + out, "--iterations: ' 7'"},
                        Case{"-n 1000000000000000001" + out, "--iterations: '1000000000000000001'"},
                        Case{"-n 99999999999999999999" + out, "--iterations: '99999999999999999999'"},
                        Case{"--threads 0" + out, "--threads: '0' is not a whole number from 1 to 1024"},
                        Case{"--threads 1025" + out, "--threads: '1025'"}, Case{"--threads two" + out, "--threads: 'two'"}, Case{"--size 0x480" + out, "--size: '0x480'"},
                        Case{"--size 640" + out, "--size: '640'"}, Case{"--size 70000x2" + out, "--size: '70000x2'"},
                        Case{"--size 20000x20000" + out, "--size: '20000x20000' has more than"},
                        Case{"--size 6\xB2" "0x480" + out, "--size: '6\xB2" "0x480'"},
                        Case{"--size \xD9\xA6" "40x480" + out, "is not a size"},
                        Case{"--tone bright" + out, "--tone: 'bright' is not a tone: legacy, linear, sqrt, log or eq-hist"},
                        Case{"--tone log --palette pink" + out, "--palette: 'pink' is not a palette: grey, magma or viridis"},
                        Case{"--tone legacy --palette magma" + out, "--palette: the legacy tone has colours of its own"},
                        Case{"--tone legacy --palette grey" + out, "--palette: the legacy tone"},
                        Case{"--tone log --depth 16" + out, "--depth: a BMP file is 24-bit"},
                        Case{"--tone legacy --depth 16 -o '" + Path("bad.png") + "'", "--depth: the legacy tone is the window's 8-bit colours"},
                        Case{"--depth 16" + out, "--depth: a BMP file is 24-bit"},
                        Case{"--tone log --depth 12" + out, "--depth: '12' is not a depth: 8 or 16"},
                        Case{"--tone log --gamma 0" + out, "--gamma: '0' is not a number from 0.01 to 100"},
                        Case{"--tone log --gamma 101" + out, "--gamma: '101'"}, Case{"--tone log --gamma -2" + out, "--gamma: '-2'"},
                        Case{"--tone log --gamma nan" + out, "--gamma: 'nan'"}, Case{"--tone log --gamma 2x" + out, "--gamma: '2x'"},
                        Case{"--tone legacy --gamma 2" + out, "--gamma: the legacy tone has colours of its own"},
                        Case{"--tone sqrt --clip 1" + out, "--clip: '1' is not a number from 0 to below 1"},
                        Case{"--tone sqrt --clip -0.1" + out, "--clip: '-0.1'"}, Case{"--tone sqrt --clip ' 0.5'" + out, "--clip: ' 0.5'"},
                        Case{"--tone legacy --clip 0.01" + out, "--clip: the legacy tone"},
                        Case{"--background reddish" + out, "--background: 'reddish' is not a colour #RRGGBB, #RGB or a CSS colour name"},
                        Case{"--background '#12'" + out, "--background: '#12'"},
                        Case{"--background '#12345g'" + out, "--background: '#12345g'"},
                        Case{"--background '#1234567'" + out, "--background: '#1234567'"},
                        Case{"--view 1,0,0,1" + out, "--view: '1,0,0,1' is not a view XMIN,XMAX,YMIN,YMAX"},
                        Case{"--view=-1,1,2,2" + out, "--view: '-1,1,2,2'"}, Case{"--view 1,2,3" + out, "--view: '1,2,3'"},
                        Case{"--view 1,2,3,4,5" + out, "--view: '1,2,3,4,5'"}, Case{"--view x,1,0,1" + out, "--view: 'x,1,0,1'"},
                        // Equal once rounded to six bytes (both 0), or beyond them.
                        Case{"--view 1e-45,2e-45,0,1" + out, "--view: '1e-45,2e-45,0,1'"},
                        Case{"--view 0,1e39,0,1" + out,
                             "--view: '0,1e39,0,1': '1e39' is beyond the six-byte reals (about 1.7e38 at most)"},
                        // A number no six-byte real holds is a fault of the command line, not of the render.
                        Case{"-a 1e39" + out, "-a: '1e39' is beyond the six-byte reals (about 1.7e38 at most)"},
                        Case{"-b -1e39" + out, "-b: '-1e39' is beyond the six-byte reals"},
                        Case{"-c 9E99" + out, "-c: '9E99' is beyond the six-byte reals"},
                        Case{"-c 1e5000" + out, "-c: '1e5000' is beyond the six-byte reals"},
                        // Just past the largest six-byte real, 2^127 (1 - 2^-40), by more than half its last place.
                        Case{"-a 1.70141183461e38" + out, "-a: '1.70141183461e38' is beyond"},
                        Case{"--sweep a=1e39:1 --frames 2 -o '" + Path("f-%d.png") + "'",
                             "--sweep: 'a=1e39:1': START '1e39' is beyond the six-byte reals (about 1.7e38 at most)"},
                        Case{"--sweep c=0:-2e38 --frames 2 -o '" + Path("f-%d.png") + "'",
                             "--sweep: 'c=0:-2e38': END '-2e38' is beyond the six-byte reals"},
                        Case{"--aspect square" + out, "--aspect: 'square' is not an aspect: fill or keep"},
                        Case{"-o '" + Path("bad.txt") + "'", "must end in .bmp or .png"},
                        Case{"--supersample 0" + out, "--supersample: '0' is not a whole number from 1 to 8"},
                        Case{"--supersample 9" + out, "--supersample: '9'"}, Case{"--supersample 2x" + out, "--supersample: '2x'"},
                        Case{"--size 40000x10 --supersample 2" + out, "the counted size 80000x20 has a side above 65535"},
                        Case{"--supersample 3 --size 10000x10000" + out, "--size: the counted size 30000x30000 has more than"},
                        Case{"", "--output is required"}, Case{"--frobnicate" + out, "--frobnicate"}}) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    // The expected text is looked for anywhere in the message, so a case may give only the part
    // that matters to it. The count of line breaks below then makes sure that this message is the
    // only one.
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << c.arguments << " gave " << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(Empty()) << c.arguments;
  }
}

// The command line is sound, so this is a failure of the run, with status 1, and not a fault of
// the arguments, with 2. The folder is not made on the user's behalf.
TEST_F(GyrelRender, ACannotBeCreatedFileIsReported) {
  const Outcome outcome = Run("-n 100 --size 4x4 -o '" + Path("missing/dir.bmp") + "'");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("gyrel-render: cannot create"), std::string::npos) << outcome.err;
}

// Help and version are answers, not errors: status 0 and text on standard output. Neither needs
// --output, which is otherwise required.
TEST_F(GyrelRender, HelpAndVersion) {
  const Outcome help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: gyrel-render"), std::string::npos);
  EXPECT_NE(help.out.find("--iterations"), std::string::npos);
  // The GNU form: name and version, a copyright line, then the licence.
  const Outcome version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  // Compared whole, so a changed word or line break in the text shows up. The number comes from
  // the GYREL_VERSION macro, which lets the test hold from one release to the next.
  EXPECT_EQ(version.out, std::string("gyrel-render ") + GYREL_VERSION +
                             "\n"
                             "Copyright (C) 2026 The Gyrel developers\n"
                             "License MIT: <https://opensource.org/licenses/MIT>.\n"
                             "This is free software: you are free to change and redistribute it.\n"
                             "There is NO WARRANTY, to the extent permitted by law.\n");
}

// An output name may already belong to something that is not a regular file. The program must
// refuse it with the reason and leave it as it is, not replace it by a picture. A named pipe is
// the delicate one: opening it for writing waits for a reader, and as none comes, Run would never
// return.
TEST_F(GyrelRender, TargetsThatAreNoFilesAreRefused) {
  struct Case {
    const char* name;
    // Puts the object in place before the run. The lambdas below capture nothing, so they convert
    // to this plain function pointer. The looping link is given its own file name as its target,
    // so following it leads back to itself without end.
    void (*make)(const fs::path& target);
    const char* reason;
  };
  for (const Case& c :
       {Case{"fifo", [](const fs::path& target) { ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0); }, "not a regular file"},
        Case{"link loop", [](const fs::path& target) { fs::create_symlink(target.filename(), target); },
             "Too many levels of symbolic links"},
        Case{"directory", [](const fs::path& target) { fs::create_directory(target); }, "Is a directory"}}) {
    const fs::path target = Path("target.bmp");
    c.make(target);
    // symlink_status looks at the link itself. Plain status would follow the loop and fail, and
    // could not tell a link from what it points to.
    const auto before = fs::symlink_status(target).type();
    const Outcome outcome = Run("-n 100 --size 4x4 -o '" + target.string() + "'");
    EXPECT_EQ(outcome.status, 1) << c.name;
    EXPECT_EQ(outcome.err, "gyrel-render: cannot create '" + target.string() + "': " + c.reason + "\n") << c.name;
    EXPECT_EQ(fs::symlink_status(target).type(), before) << c.name;
    // Only the target is left in the directory, so no temporary file stayed beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1) << c.name;
    // The next kind is made under the same name, so this one has to go first. remove takes away a
    // link itself, and a directory because it is empty.
    fs::remove(target);
  }
}

TEST_F(GyrelRender, ADanglingLinkGetsItsFile) {
  fs::create_symlink("made.bmp", Path("latest.bmp"));
  ASSERT_EQ(Run("-n 1000 --size 16x16 -o '" + Path("latest.bmp") + "'").status, 0);
  EXPECT_TRUE(fs::is_symlink(Path("latest.bmp")));
  EXPECT_PICTURE_EQ(DecodeBmp24(ReadBytes(Path("made.bmp"))).colours,
                    EnginePicture(Params(1.5L, 1.5L, 1.5L), 1000, 16, 16), 16);
}

TEST_F(GyrelRender, TheLongestNameIsSaved) {
  // 251 letters and ".bmp" make 255 bytes, the longest name the usual Linux file systems take. A
  // temporary file named by adding something to the target's name would be too long and the save
  // would fail, though the target itself is allowed.
  const std::string name = Path((std::string(251, 'n') + ".bmp").c_str());
  ASSERT_EQ(Run("-n 1000 --size 16x16 -o '" + name + "'").status, 0);
  // The name was accepted and the whole file is there: 54 + 768 = 822 bytes.
  EXPECT_EQ(ReadBytes(name).size(), 54u + 16u * 16u * 3u);
}

// A name that would split a message or drive a terminal is printed as the
// GNU tools print names: quoted, its control characters escaped.
TEST_F(GyrelRender, FileNamesInMessagesAreQuoted) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  // Never created, so a file inside it can be neither written nor read. The second case fails
  // earlier, on its ending, and needs no folder.
  const std::string missing = Path("missing");
  // The expected forms can be pasted back into a shell: the quotes close, $'\n' stands for the
  // line break, and the quotes open again. A name whose only special character is an apostrophe
  // goes into double quotes instead.
  for (const Case& c :
       {Case{"-n 100 --size 4x4 -o '" + missing + "/a\nb\033[31m.bmp'",
             "gyrel-render: cannot create '" + missing + "/a'$'\\n''b'$'\\033''[31m.bmp': No such file or directory\n"},
        Case{"-o 'x\ny.txt'", "gyrel-render: --output: 'x'$'\\n''y.txt' must end in .bmp or .png"},
        Case{"--from '" + missing + "/it'\\''s.png' -o '" + Path("a.png") + "'",
             "gyrel-render: --from: cannot read \"" + missing + "/it's.png\": No such file or directory\n"}}) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_NE(outcome.status, 0) << c.arguments;
    // Only the start is compared, because the message for the second case goes on after the text
    // given here. The one line break counted below is the message's own; an unescaped one from a
    // name would make it two.
    EXPECT_EQ(outcome.err.substr(0, c.message.size()), c.message) << c.arguments;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  EXPECT_TRUE(Empty());
}

// In a sticky folder anyone may write to, a link another user planted is
// not followed, whatever the machine's own link protection.
TEST_F(GyrelRender, ALinkPlantedInASharedFolderIsRefused) {
  // Only the superuser may give a link to another user, so without those rights the test is
  // skipped rather than passed or failed.
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to make a link of another user (lchown)";
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  // 01777 is the mode of /tmp: anyone may create files, and the sticky bit lets only owners remove
  // them. It is set by chmod because the mode of a newly made directory is cut by the umask.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  { std::ofstream(Path("victim.txt")) << "precious"; }
  const fs::path link = shared / "pic.bmp";
  fs::create_symlink(Path("victim.txt"), link);
  // lchown changes the owner of the link and leaves victim.txt alone. The link then belongs
  // neither to the user who runs the program nor to the folder's owner, which is the combination
  // the refusal is about.
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  const Outcome outcome = Run("-n 100 --size 4x4 -o '" + link.string() + "'");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "gyrel-render: cannot create '" + link.string() + "': Permission denied\n");
  // Two things must hold after the refusal: the file behind the link keeps its text, and the link
  // is still there, neither followed nor replaced.
  EXPECT_EQ(ReadText(Path("victim.txt")), "precious");
  EXPECT_TRUE(fs::is_symlink(link));
}

// Past `ulimit -f`, met as a user's process meets it (SIGXFSZ at its
// default), the save fails with a message, the old file whole and nothing
// left beside it, on either path.
class GyrelRenderAtTheSizeLimit : public GyrelRender, public testing::WithParamInterface<bool> {
 protected:
  // Starts the program without a shell, under a limit on the size of the files it may write. The
  // limit is set in the child between fork and exec, so the test's own process keeps its limits.
  // The strings and the argument list are built before the fork, and the child only uses them.
  Outcome RunLimited(const std::vector<std::string>& arguments, rlim_t bytes) const {
    std::vector<const char*> argv{GyrelRenderProgram()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      // A signal that is ignored stays ignored across exec. If whatever started the tests ignores
      // SIGXFSZ, the program would inherit that and never meet the signal; the default action is
      // set so that the case is the same everywhere.
      std::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{bytes, RLIM_INFINITY};
      // 126 here and 127 after a failed exec are statuses the tests do not expect from the
      // program, so a child that never got as far as running it is not taken for a save that
      // failed with 1.
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      ::execv(GyrelRenderProgram(), const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal is given the number a shell would show. SIGXFSZ is 25 on common
    // Linux machines, so an end by it appears as 153 and not as the expected 1.
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadText(out), ReadText(err)};
    fs::remove(out);
    fs::remove(err);
    return outcome;
  }
};

TEST_P(GyrelRenderAtTheSizeLimit, FailsWithFileTooLargeAndKeepsTheOldFile) {
  // A second hard link decides how the file is saved. Renaming a new file over the name would part
  // the two names, so such a file is written in place; without the link the new file takes the
  // name by a rename.
  const bool hardLinked = GetParam();
  const std::string target = Path("picture.bmp");
  ASSERT_EQ(Run("-n 1000 --size 16x16 -o '" + target + "'").status, 0);
  const std::vector<std::uint8_t> before = ReadBytes(target);
  if (hardLinked) fs::create_hard_link(target, Path("other-name.bmp"));
  // The default picture takes 921654 bytes and the limit is 65536, so the save breaks off part
  // way. The first picture has only 822 bytes and was made by Run, without a limit.
  const Outcome outcome = RunLimited({"-n", "1000", "-o", target}, 64 * 1024);  // the picture takes 900 kB
  EXPECT_EQ(outcome.status, 1) << "153 is the end by SIGXFSZ";
  // The ending appears only for the file written in place: there the old bytes were already being
  // overwritten and had to be put back. On the other path the target was not touched, so there is
  // nothing to say.
  EXPECT_EQ(outcome.err, "gyrel-render: cannot write '" + target + "': File too large" +
                             (hardLinked ? "; the old content is back" : "") + "\n");
  EXPECT_FILE_BYTES_EQ(ReadBytes(target), before);
  // The target, and its second name where one was made. A temporary file left after the failed
  // write would add one.
  EXPECT_EQ(directory_.Entries(), hardLinked ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Paths, GyrelRenderAtTheSizeLimit, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // These names replace the index in the names of the tests. GoogleTest
                           // wants them unique and made of letters, digits and underscores.
                           return std::string(info.param ? "InPlace" : "ByRename");
                         });

// The expected picture, made by calling the engine and the colouring directly. Tests that compare
// with it check that the program passes its options on and stores the pixels faithfully; they do
// not check the colours against values of their own.
std::vector<Colour> ToneAndPalettePicture(const MapParams& params, int n, int width, int height, Tone tone,
                                                  Palette palette) {
  VisitCounts visits;
  RenderAttractor({params, n, width, height}, visits, [](const Progress&) {});
  return ColourVisits(visits, tone, palette, kTestThreads);
}

TEST_F(GyrelRender, TonesAndPalettesColourTheVisits) {
  struct Case {
    const char* options;
    Tone tone;
    Palette palette;
  };
  // The first case names no palette and expects grey, so it also fixes the default. The third
  // gives the palette before the tone, which must make no difference.
  for (const Case& c : {Case{"--tone linear", Tone::Linear, Palette::Grey},
                        Case{"--tone sqrt --palette grey", Tone::Sqrt, Palette::Grey},
                        Case{"--palette magma --tone log", Tone::Log, Palette::Magma},
                        Case{"--tone eq-hist --palette viridis", Tone::EqHist, Palette::Viridis}}) {
    const Outcome outcome =
        Run(std::string("-a -1.1 -b 0.2 -c 2 -n 30000 --size 120x90 ") + c.options + " -o '" + Path("t.png") + "'");
    ASSERT_EQ(outcome.status, 0) << c.options << ": " << outcome.err;
    const Picture picture = DecodePng(Path("t.png"));
    EXPECT_PICTURE_EQ(picture.colours,
                      ToneAndPalettePicture(Params(-1.1L, 0.2L, 2.0L), 30000, 120, 90, c.tone, c.palette), 120)
        << c.options;
    ASSERT_EQ(Run(std::string("-a -1.1 -b 0.2 -c 2 -n 30000 --size 120x90 ") + c.options + " -o '" + Path("t.bmp") + "'")
                  .status,
              0);
    // The BMP file is compared with the pixels decoded from the PNG, which have just been checked,
    // so both formats must hold the same picture.
    EXPECT_PICTURE_EQ(DecodeBmp24(ReadBytes(Path("t.bmp"))).colours, picture.colours, 120) << c.options;
  }
}

// The test's own reduction: each pixel the sum of its factor x factor block.
VisitCounts SummedBlocks(const VisitCounts& fine, int factor) {
  // Expects sides that divide evenly by the factor, as 122x94 does by 2; a remainder would be cut
  // off at the right and at the bottom.
  VisitCounts coarse;
  coarse.Reset(fine.width / factor, fine.height / factor);
  for (int y = 0; y < coarse.height; ++y) {
    for (int x = 0; x < coarse.width; ++x) {
      std::uint64_t sum = 0;
      // One index walks the block row by row. For a factor of 2, i = 0, 1, 2, 3 gives the offsets
      // (0,0), (1,0), (0,1), (1,1), so pixel (3,5) sums columns 6 and 7 of rows 10 and 11.
      for (int i = 0; i < factor * factor; ++i) sum += fine.At(x * factor + i % factor, y * factor + i / factor);
      // Only the low 32 bits of each count are filled in below, so a larger sum would be cut
      // without notice. An EXPECT is used because an ASSERT returns without a value and cannot
      // stand in a function that returns one.
      EXPECT_LT(sum, std::uint64_t{1} << 32) << "no carries at this size";
      coarse.low[static_cast<std::size_t>(y * coarse.width + x)] = static_cast<std::uint32_t>(sum);
    }
  }
  return coarse;
}

// With --supersample K the visits are counted on a grid K times as wide and as high, and each
// pixel takes the sum of its block before the tone is applied. Summing counts is not the same as
// averaging finished colours, since most tones are not linear, so the test sums first and colours
// afterwards.
TEST_F(GyrelRender, SupersamplingSumsTheCountsOfATwiceAsLargePicture) {
  const std::string orbit = "-a -1.1 -b 0.2 -c 2 -n 200000 ";
  // K = 1 is the picture without the option, byte for byte, and says nothing of it.
  ASSERT_EQ(Run(orbit + "--size 61x47 --tone log -o '" + Path("plain.png") + "'").status, 0);
  ASSERT_EQ(Run(orbit + "--size 61x47 --tone log --supersample 1 -o '" + Path("one.png") + "'").status, 0);
  EXPECT_FILE_BYTES_EQ(ReadBytes(Path("one.png")), ReadBytes(Path("plain.png")));

  VisitCounts fine;
  // 122x94 is twice 61x47, with the same number of iterations: supersampling makes the grid finer
  // but does not lengthen the orbit.
  RenderAttractor({Params(-1.1L, 0.2L, 2.0L), 200000, 122, 94, 1}, fine, [](const Progress&) {});
  const VisitCounts summed = SummedBlocks(fine, 2);
  for (const Tone tone : {Tone::Legacy, Tone::Log}) {
    const std::string toneOption = tone == Tone::Legacy ? "--tone legacy" : "--tone log --palette magma";
    const Outcome outcome =
        Run(orbit + "--size 61x47 --supersample 2 --threads 3 " + toneOption + " -o '" + Path("two.png") + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const Picture picture = DecodePng(Path("two.png"));
    ASSERT_EQ(picture.width, 61);
    ASSERT_EQ(picture.height, 47);
    // The legacy tone has colours of its own, so the palette given here matters only to the log
    // case.
    EXPECT_PICTURE_EQ(picture.colours, ColourVisits(summed, tone, Palette::Magma, kTestThreads), 61) << toneOption;
    // The options are the last text in the PNG. The size kept is that of the finished picture,
    // 61x47, with K beside it; keeping 122x94 would make --from draw something else.
    EXPECT_NE(ReadPngTexts(ReadBytes(Path("two.png"))).back().text.find("--size 61x47 --supersample 2 --tone"),
              std::string::npos)
        << "the picture keeps K";
  }
  // --from takes K back: the same bytes again.
  ASSERT_EQ(Run("--from '" + Path("two.png") + "' -o '" + Path("again.png") + "'").status, 0);
  EXPECT_FILE_BYTES_EQ(ReadBytes(Path("again.png")), ReadBytes(Path("two.png")));
}

// A PNG carries what is needed to draw it again, and nothing that changes from run to run. Thread
// count is left out because it does not affect the picture, so the file made with --threads 3 must
// equal the other byte for byte, texts included.
TEST_F(GyrelRender, APngKeepsTheOptionsAndTheSameOptionsGiveTheSameBytes) {
  const std::string options = "-a ' 15e-1 ' -b 0.2 -c 2 -n 30000 --size 200x150 --tone log --palette magma";
  ASSERT_EQ(Run(options + " -o '" + Path("one.png") + "'").status, 0);
  ASSERT_EQ(Run(options + " --threads 3 -o '" + Path("two.png") + "'").status, 0);
  const std::vector<std::uint8_t> one = ReadBytes(Path("one.png"));
  EXPECT_FILE_BYTES_EQ(ReadBytes(Path("two.png")), one);
  // The Title shows a without the spaces around it, while the options keep the argument as it was
  // typed, in quotes, so that it reads back as the same argument. The short -n is kept under its
  // long name.
  const std::vector<PngText> expected = {
      {"Software", std::string("gyrel-render ") + GYREL_VERSION},
      {"Title", "Hopalong attractor a = 15e-1, b = 0.2, c = 2"},
      {"gyrel-render options", "-a ' 15e-1 ' -b 0.2 -c 2 --iterations 30000 --size 200x150 --tone log --palette magma"}};
  EXPECT_EQ(ReadPngTexts(one), expected);
  const std::string bytes(one.begin(), one.end());
  // A time of creation would make two runs of the same command differ, against the comparison
  // above.
  EXPECT_EQ(bytes.find("tIME"), std::string::npos) << "no time of creation";

  // A legacy picture keeps no palette: it has none.
  ASSERT_EQ(Run("-n 1000 --size 16x16 -o '" + Path("legacy.png") + "'").status, 0);
  EXPECT_EQ(ReadPngTexts(ReadBytes(Path("legacy.png"))).back().text,
            "-a 1.5 -b 1.5 -c 1.5 --iterations 1000 --size 16x16 --tone legacy");
}

// --from reads the options a picture keeps and draws it anew; options given beside it take the
// place of those kept. Files are compared whole, so the options text written into the new picture
// must be the merged one too, and not a copy of the old text.
TEST_F(GyrelRender, FromRemakesThePictureAndOptionsBesideItOverride) {
  ASSERT_EQ(Run("-a -1.1 -b 0.2 -c 2 -n 20000 --size 90x60 --tone eq-hist --palette viridis -o '" +
                Path("first.png") + "'")
                .status,
            0);
  const Outcome again = Run("--from '" + Path("first.png") + "' -o '" + Path("again.png") + "'");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_FILE_BYTES_EQ(ReadBytes(Path("again.png")), ReadBytes(Path("first.png")));

  struct Case {
    const char* beside;
    const char* direct;
  };
  // Each case pairs options given beside --from with a full command line that must give the same
  // file. They cover the iterations, a parameter with the palette, the tone with the size, and a
  // tone that cannot use the palette kept: that one is dropped and does not count as a fault.
  for (const Case& c :
       {Case{"-n 5000", "-a -1.1 -b 0.2 -c 2 -n 5000 --size 90x60 --tone eq-hist --palette viridis"},
        Case{"-b 0.25 --palette magma", "-a -1.1 -b 0.25 -c 2 -n 20000 --size 90x60 --tone eq-hist --palette magma"},
        Case{"--tone log --size 30x20", "-a -1.1 -b 0.2 -c 2 -n 20000 --size 30x20 --tone log --palette viridis"},
        // The palette belongs to the tone: the legacy one leaves it out.
        Case{"--tone legacy", "-a -1.1 -b 0.2 -c 2 -n 20000 --size 90x60"}}) {
    const Outcome remade = Run("--from '" + Path("first.png") + "' " + c.beside + " -o '" + Path("remade.png") + "'");
    ASSERT_EQ(remade.status, 0) << c.beside << ": " << remade.err;
    ASSERT_EQ(Run(std::string(c.direct) + " -o '" + Path("direct.png") + "'").status, 0) << c.direct;
    EXPECT_FILE_BYTES_EQ(ReadBytes(Path("remade.png")), ReadBytes(Path("direct.png"))) << c.beside;
  }
  // Into a BMP file, which keeps no options.
  ASSERT_EQ(Run("--from '" + Path("first.png") + "' --tone legacy -o '" + Path("remade.bmp") + "'").status, 0);
  EXPECT_PICTURE_EQ(DecodeBmp24(ReadBytes(Path("remade.bmp"))).colours,
                    EnginePicture(Params(-1.1L, 0.2L, 2.0L), 20000, 90, 60), 90);
}

// A palette, --gamma, --clip or --depth 16 given without --tone draws what
// they give beside --tone eq-hist, byte for byte; without any of them the
// picture is the window's, in the legacy tone.
TEST_F(GyrelRender, ABrightnessOptionWithoutAToneDrawsEqHist) {
  // Written without a tone, since the tone the program picks by itself is what is under test. The
  // same string serves the runs with and without --tone eq-hist.
  const std::string base = "-a -1.1 -b 0.2 -c 2 -n 20000 --size 60x40 ";
  for (const char* options : {"--palette magma", "--gamma 2", "--clip 0.01", "--depth 16", "--palette viridis --gamma 0.5"}) {
    const Outcome alone = Run(base + options + " -o '" + Path("alone.png") + "'");
    ASSERT_EQ(alone.status, 0) << options << ": " << alone.err;
    ASSERT_EQ(Run(base + options + " --tone eq-hist -o '" + Path("eq-hist.png") + "'").status, 0) << options;
    EXPECT_FILE_BYTES_EQ(ReadBytes(Path("alone.png")), ReadBytes(Path("eq-hist.png"))) << options;
    // The chosen tone is written out in the picture's options, so --from gets eq-hist from the
    // file and need not work the choice out again.
    EXPECT_NE(ReadPngTexts(ReadBytes(Path("alone.png"))).back().text.find("--tone eq-hist"), std::string::npos)
        << options;
  }
  // A background alone does not choose a tone: the picture stays in the legacy one, and only the
  // colour behind it changes.
  ASSERT_EQ(Run(base + "--background white -o '" + Path("legacy.bmp") + "'").status, 0);
  VisitCounts visits;
  RenderAttractor({Params(-1.1L, 0.2L, 2.0L), 20000, 60, 40}, visits, [](const Progress&) {});
  EXPECT_PICTURE_EQ(DecodeBmp24(ReadBytes(Path("legacy.bmp"))).colours,
                    ColourVisits(visits, Tone::Legacy, Palette::Grey, kTestThreads, {}, White), 60);
}

// The tone a picture or a state keeps wins over the one a brightness
// option would choose: beside a legacy one they mean nothing, as beside
// --tone legacy.
TEST_F(GyrelRender, TheToneOfFromsFileWinsOverTheDefaultOfABrightnessOption) {
  const std::string base = "-a -1.1 -b 0.2 -c 2 -n 20000 --size 60x40 ";
  // One run leaves a picture and a state, both in the legacy tone, so the loop can try --from with
  // either kind of file.
  ASSERT_EQ(Run(base + "-o '" + Path("legacy.png") + "' --state '" + Path("legacy.state") + "'").status, 0);
  ASSERT_EQ(Run(base + "--tone log -o '" + Path("log.png") + "'").status, 0);
  for (const char* file : {"legacy.png", "legacy.state"}) {
    for (const char* option : {"--palette magma", "--gamma 2", "--clip 0.01", "--depth 16"}) {
      const Outcome outcome = Run("--from '" + Path(file) + "' " + option + " -o '" + Path("new.png") + "'");
      // The tone comes from the file here, yet the refusal is the same as for a typed --tone
      // legacy: status 2 and a message that names the legacy tone. Were eq-hist chosen because of
      // the option, the run would succeed.
      EXPECT_EQ(outcome.status, 2) << file << " " << option;
      EXPECT_NE(outcome.err.find("the legacy tone"), std::string::npos) << file << " " << option << ": " << outcome.err;
      EXPECT_FALSE(fs::exists(Path("new.png"))) << file << " " << option;
    }
  }
  // The other side of the rule: where the kept tone can use the option, the option applies and the
  // tone stays log. The result must equal a direct render in log, not in eq-hist.
  ASSERT_EQ(Run("--from '" + Path("log.png") + "' --palette magma -o '" + Path("from.png") + "'").status, 0);
  ASSERT_EQ(Run(base + "--tone log --palette magma -o '" + Path("direct.png") + "'").status, 0);
  EXPECT_FILE_BYTES_EQ(ReadBytes(Path("from.png")), ReadBytes(Path("direct.png")));
}

// The view is written once as --view=-0.5,... and once as a separate argument that begins with a
// minus sign. Both must be read as the same view and give the same bytes.
TEST_F(GyrelRender, FromTakesTheViewAndTheAspectBack) {
  const std::string options = "-n 20000 --size 90x60 --aspect keep";
  ASSERT_EQ(Run(options + " --view=-0.5,2,-1,1.5 -o '" + Path("first.png") + "'").status, 0);
  const Outcome again = Run("--from '" + Path("first.png") + "' -o '" + Path("again.png") + "'");
  ASSERT_EQ(again.status, 0) << again.err;
  ASSERT_EQ(Run(options + " --view -0.5,2,-1,1.5 -o '" + Path("direct.png") + "'").status, 0);
  ASSERT_EQ(Run("-n 20000 --size 90x60 -o '" + Path("whole.png") + "'").status, 0);
  EXPECT_FILE_BYTES_EQ(ReadBytes(Path("again.png")), ReadBytes(Path("first.png")));
  EXPECT_FILE_BYTES_EQ(ReadBytes(Path("direct.png")), ReadBytes(Path("first.png")));
  // Guards the comparisons above: if the program ignored --view and --aspect altogether, the first
  // three pictures would still agree with one another. The picture without them has to look
  // different.
  EXPECT_NE(DecodePng(Path("first.png")).colours, DecodePng(Path("whole.png")).colours);
}

// Each option of the tone's shape changes the picture as the colouring
// says, and a PNG keeps it; at its default it changes nothing, not even the
// options a PNG keeps.
TEST_F(GyrelRender, TheToneIsShapedAndThePngSaysHow) {
  // The visits are counted once for all cases, because the options tried here act only on the
  // colouring and not on the orbit or the grid.
  VisitCounts visits;
  RenderAttractor({Params(-1.1L, 0.2L, 2.0L), 30000, 120, 90}, visits, [](const Progress&) {});
  const std::string base = "-a -1.1 -b 0.2 -c 2 -n 30000 --size 120x90 --tone sqrt --palette magma";
  ASSERT_EQ(Run(base + " -o '" + Path("plain.png") + "'").status, 0);
  const std::vector<std::uint8_t> plain = ReadBytes(Path("plain.png"));
  struct Case {
    std::string options;
    ToneShape shape;
    Colour background;
    std::string kept;  // what the options text adds
  };
  // A shape is a gamma and a clip, and {1, 0} is the one that changes nothing. The kept text has a
  // form of its own: gamma before clip whatever the order typed, the colour in small letters, and
  // values equal to their defaults left out, as the black background in the fourth case.
  for (const Case& c : {Case{"--gamma 2.2", {2.2, 0}, Black, " --gamma 2.2"},
                        Case{"--clip 0.001", {1, 0.001}, Black, " --clip 0.001"},
                        Case{"--background '#1A2b3C'", {}, Colour::FromRgb(0x1A, 0x2B, 0x3C), " --background '#1a2b3c'"},
                        Case{"--background '#000000' --clip 0.05 --gamma 0.5", {0.5, 0.05}, Black, " --gamma 0.5 --clip 0.05"},
                        Case{"--depth 8 --gamma 1.0 --clip 0 --background '#000000'", {}, Black, ""}}) {
    const Outcome outcome = Run(base + " " + c.options + " -o '" + Path("shaped.png") + "'");
    ASSERT_EQ(outcome.status, 0) << c.options << ": " << outcome.err;
    EXPECT_PICTURE_EQ(DecodePng(Path("shaped.png")).colours,
                      ColourVisits(visits, Tone::Sqrt, Palette::Magma, kTestThreads, c.shape, c.background), 120)
        << c.options;
    EXPECT_EQ(ReadPngTexts(ReadBytes(Path("shaped.png"))).back().text,
              "-a -1.1 -b 0.2 -c 2 --iterations 30000 --size 120x90 --tone sqrt --palette magma" + c.kept)
        << c.options;
    // Where every option is at its default the whole file must equal the plain one, texts
    // included. Elsewhere the files must differ, which shows that the option did something.
    if (c.kept.empty()) {
      EXPECT_FILE_BYTES_EQ(ReadBytes(Path("shaped.png")), plain) << c.options;
    } else {
      EXPECT_FILE_BYTES_NE(ReadBytes(Path("shaped.png")), plain) << c.options;
    }
  }
  // The legacy tone takes a background too, in a BMP file as well.
  ASSERT_EQ(Run("-a -1.1 -b 0.2 -c 2 -n 30000 --size 120x90 --background '#204060' -o '" + Path("legacy.bmp") + "'")
                .status,
            0);
  EXPECT_PICTURE_EQ(
      DecodeBmp24(ReadBytes(Path("legacy.bmp"))).colours,
      ColourVisits(visits, Tone::Legacy, Palette::Grey, kTestThreads, {}, Colour::FromRgb(0x20, 0x40, 0x60)), 120);
}

// Each case is rendered at both depths from the same options and compared with the colouring for
// that depth. The parameters, iterations and size of the visits counted here must match the
// command line, or no case can agree.
TEST_F(GyrelRender, SixteenBitPicturesHoldTheToneAtSixteenBits) {
  VisitCounts visits;
  RenderAttractor({Params(-1.1L, 0.2L, 2.0L), 30000, 70, 50}, visits, [](const Progress&) {});
  struct Case {
    std::string options;
    Tone tone;
    Palette palette;
    ToneShape shape;
    Colour background;
    int channels;
  };
  // A picture is stored as grey only where each of its colours is a grey: the first case, with the
  // grey palette on black. The last one also has the grey palette, but its background #405060 is
  // no grey, so it takes three channels.
  for (const Case& c : {Case{"--tone linear", Tone::Linear, Palette::Grey, {}, Black, 1},
                        Case{"--tone log --palette magma --gamma 1.5", Tone::Log, Palette::Magma, {1.5, 0}, Black, 3},
                        Case{"--tone eq-hist --palette viridis --clip 0.01 --background '#ffffff'", Tone::EqHist,
                             Palette::Viridis, {1, 0.01}, White, 3},
                        Case{"--tone sqrt --background '#405060'", Tone::Sqrt, Palette::Grey, {}, Colour::FromRgb(0x40, 0x50, 0x60), 3}}) {
    const std::string options = "-a -1.1 -b 0.2 -c 2 -n 30000 --size 70x50 " + c.options;
    const Outcome outcome = Run(options + " --depth 16 -o '" + Path("deep.png") + "'");
    ASSERT_EQ(outcome.status, 0) << c.options << ": " << outcome.err;
    const Samples16 picture = DecodePng16(Path("deep.png"));
    const Samples16 expected = ColourVisits16(visits, c.tone, c.palette, kTestThreads, c.shape, c.background);
    // Stops the test before the samples are compared. DecodePng16 gives 0 channels for a file that
    // cannot be read or is not 16-bit, so those failures show up here.
    ASSERT_EQ(picture.channels, c.channels) << c.options;
    EXPECT_EQ(picture.samples, expected.samples) << c.options;
    if (c.channels == 1) {
      EXPECT_LEVELS_EQ(picture.samples, ToneLevels16(c.tone, visits, kTestThreads, c.shape))
          << "grey is the 16-bit level itself";
    }
    // The same options at 8 bits give the tone's 8-bit levels, not the 16-bit ones cut.
    ASSERT_EQ(Run(options + " -o '" + Path("shallow.png") + "'").status, 0);
    EXPECT_PICTURE_EQ(DecodePng(Path("shallow.png")).colours,
                      ColourVisits(visits, c.tone, c.palette, kTestThreads, c.shape, c.background), 70)
        << c.options;
  }
}

// The options that shape a tone must survive the way into a PNG and back. They do not all apply to
// everything --from may be asked to draw, so the cases also check which of them are dropped
// without a complaint when the new tone or the new file type has no use for them.
TEST_F(GyrelRender, FromTakesTheShapeAndTheDepthBack) {
  const std::string options =
      "-a -1.1 -b 0.2 -c 2 -n 20000 --size 90x60 --tone log --palette viridis --depth 16 --gamma 1.5 --clip 0.001 "
      "--background '#102030'";
  ASSERT_EQ(Run(options + " -o '" + Path("first.png") + "'").status, 0);
  EXPECT_EQ(ReadPngTexts(ReadBytes(Path("first.png"))).back().text,
            "-a -1.1 -b 0.2 -c 2 --iterations 20000 --size 90x60 --tone log --palette viridis --depth 16 --gamma 1.5 "
            "--clip 0.001 --background '#102030'");
  struct Case {
    const char* beside;
    std::string direct;
    // The ending of this name picks the file type, which is how the last case gets a BMP file from
    // the same source.
    const char* output;
  };
  for (const Case& c :
       {Case{"", options, "remade.png"},
        Case{"--gamma 3 --depth 8", "-a -1.1 -b 0.2 -c 2 -n 20000 --size 90x60 --tone log --palette viridis --gamma 3 "
                                    "--clip 0.001 --background '#102030'",
             "remade.png"},
        // The depth, the gamma and the clip belong to the tones: the legacy one leaves them out.
        Case{"--tone legacy", "-a -1.1 -b 0.2 -c 2 -n 20000 --size 90x60 --background '#102030'", "remade.png"},
        // A BMP file is 8-bit: the picture's depth is left out.
        Case{"", "-a -1.1 -b 0.2 -c 2 -n 20000 --size 90x60 --tone log --palette viridis --gamma 1.5 --clip 0.001 "
                 "--background '#102030'",
             "remade.bmp"}}) {
    // Puts "-direct" before the last four characters, so remade.png becomes remade-direct.png. The
    // ending must stay last, since the program chooses the format by it.
    const std::string remadePath = Path(c.output), directPath = Path(c.output).insert(Path(c.output).size() - 4, "-direct");
    const Outcome remade = Run("--from '" + Path("first.png") + "' " + c.beside + " -o '" + remadePath + "'");
    ASSERT_EQ(remade.status, 0) << c.beside << ": " << remade.err;
    ASSERT_EQ(Run(c.direct + " -o '" + directPath + "'").status, 0) << c.direct;
    EXPECT_FILE_BYTES_EQ(ReadBytes(remadePath), ReadBytes(directPath)) << c.beside << " into " << c.output;
  }
}

TEST_F(GyrelRender, FromRefusesWhatHoldsNoOptions) {
  // The files to read from live in a directory of their own, so dir_ stays empty and Empty() can
  // still show that the refused run wrote nothing.
  const TemporaryDirectory picturesDirectory("gyrel-render-pictures");
  const fs::path& pictures = picturesDirectory.Path();
  // Writes a file and returns its path, so a case can be built in one expression. The stream is a
  // temporary, closed at the end of its statement, so the bytes are in the file before the path is
  // handed on.
  const auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(pictures / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    return (pictures / name).string();
  };
  const std::vector<Colour> colours(4 * 3, Colour(0x0003E8));
  const std::vector<std::uint8_t> good =
      EncodePng(4, 3, colours, kTestThreads, std::vector<PngText>{{"gyrel-render options", "-n"}});
  // Files made to cost the reader memory or time, each around a picture's
  // own chunks.
  const std::vector<Chunk> chunks = ChunksOf(good);
  // References into `chunks`, which must therefore not change while they are in use. The altered
  // lists below are copies.
  const Chunk &header = chunks.front(), &pixels = FirstOfType(chunks, "IDAT"), &end = chunks.back();
  std::vector<Chunk> manyTexts = {header};
  // 100 texts of 16 MiB of spaces each: small when compressed, 1600 MiB if all were inflated. They
  // go right after the header because a PNG file must begin with its IHDR chunk.
  manyTexts.insert(manyTexts.end(), 100, CompressedTextChunk("Comment", std::string(16 << 20, ' ')));
  manyTexts.insert(manyTexts.end(), chunks.begin() + 1, chunks.end());
  std::vector<Chunk> badCrc = chunks;
  for (Chunk& chunk : badCrc) {
    // Flips one bit at the end of the text chunk, so that its CRC no longer fits. The rest of the
    // file stays good, and the fault is in the chunk that holds the options.
    if (chunk.type == "tEXt") chunk.bytes.back() ^= 1;
  }
  // Opening a named pipe for reading waits until someone opens it for writing. Nobody does here,
  // so a program that did not look at the kind of file first would hang the test.
  ASSERT_EQ(::mkfifo((pictures / "fifo.png").c_str(), 0600), 0);
  struct Case {
    std::string picture;
    std::string fault;
  };
  // cut.png loses its 12-byte IEND chunk and 8 bytes of the chunk before. claims.png gives a
  // length of 0x7FFFFFF0, which is 2147483632 bytes, for a chunk of two; huge.png has a header of
  // over four thousand million pixels around data for twelve. Such figures must be refused before
  // memory is set aside for them.
  for (const Case& c :
       {Case{(pictures / "missing.png").string(),
             "cannot read '" + (pictures / "missing.png").string() + "': No such file or directory"},
        Case{pictures.string(), "cannot read '" + pictures.string() + "': Is a directory"},
        Case{"", "--from: '' is not a file name"},
        Case{write("plain.bmp", {'B', 'M', 0, 0}), "plain.bmp': neither a PNG picture nor a Gyrel state file"},
        Case{write("notes.txt", {'-', 'a', ' ', '2', '\n'}),
             "notes.txt': neither a PNG picture nor a Gyrel state file"},
        Case{write("empty", {}), "empty': neither a PNG picture nor a Gyrel state file"},
        Case{write("bare.png", EncodePng(4, 3, colours, kTestThreads)), "bare.png' holds no options of gyrel-render"},
        Case{write("titled.png", EncodePng(4, 3, colours, kTestThreads, std::vector<PngText>{{"Title", "-a 2"}})),
             "titled.png' holds no options"},
        Case{write("elsewhere.png", EncodePng(4, 3, colours, kTestThreads,
                                              std::vector<PngText>{{"gyrel-render options", "-o /tmp/x.png"}})),
             "its options cannot be read: '-o' is not an option that decides the picture"},
        Case{write("wrong.png",
                   EncodePng(4, 3, colours, kTestThreads, std::vector<PngText>{{"gyrel-render options", "-a x"}})),
             "-a: 'x' is not a number"},
        Case{write("cut.png", std::vector<std::uint8_t>(good.begin(), good.end() - 20)), "cut.png': damaged PNG file"},
        Case{(pictures / "fifo.png").string(), "fifo.png': not a regular file"},
        Case{"/dev/zero", "cannot read '/dev/zero': not a regular file"},
        Case{write("many.png", FileOf(manyTexts)),
             "many.png': too large for a Gyrel picture: a compressed text inflates to more than"},
        Case{write("claims.png", FileOf({header, ClaimingChunk("tEXt", 0x7FFFFFF0, {'k', 0}), end})),
             "claims.png': too large for a Gyrel picture: a text chunk of 2147483632 bytes"},
        Case{write("huge.png", FileOf({HeaderChunk(65535, 65535), FirstOfType(chunks, "tEXt"), pixels, end})),
             "huge.png': too large for a Gyrel picture: 65535x65535 pixels"},
        Case{write("crc.png", FileOf(badCrc)), "crc.png': damaged PNG file: the CRC of a chunk is wrong"}}) {
    // An option beside --from must not rescue a file that cannot be used, so -n 100 is given each
    // time. It would also keep the render short if a file were accepted by mistake.
    const Outcome outcome = Run("--from '" + c.picture + "' -n 100 -o '" + Path("remade.png") + "'");
    EXPECT_EQ(outcome.status, 2) << c.picture;
    EXPECT_NE(outcome.err.find(c.fault), std::string::npos) << c.picture << " gave " << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(Empty()) << c.picture;
  }
}

// Signals from outside: the program ends by the signal itself (a shell
// shows 128 plus its number: 130 for Ctrl-C, 143 for SIGTERM) and leaves
// no file, whole or partial, behind.
class GyrelRenderSignalled : public GyrelRender, public testing::WithParamInterface<int> {
 protected:
  // Starts the program and returns at once, with its process id. No shell stands between, so a
  // signal sent to that id reaches the program itself and the wait status is its own. Returns -1
  // where the fork fails; callers must check that before they use the id.
  pid_t Start(const std::vector<std::string>& arguments) const {
    std::vector<const char*> argv{GyrelRenderProgram()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      // The output is thrown away and not kept in files, since dir_ must hold only what the
      // program itself writes.
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      ::execv(GyrelRenderProgram(), const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    return child;
  }
  // The wait status, once the child has ended; gives up (and ends it) after
  // 30 s, much more than any of the cases needs.
  static int WaitFor(pid_t child, std::chrono::milliseconds& took) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    // With WNOHANG, waitpid returns 0 as long as the child runs. It is asked again about every
    // millisecond, so `took` is no finer than that.
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        // The child has been killed and waited for by now, so no process is left behind. To
        // glibc's WIFSIGNALED this value is not an end by a signal, so the callers' assertion
        // fails on it. `took` keeps the value it came with.
        return -1;
      }
      ::usleep(1000);
    }
    took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return status;
  }
};

TEST_P(GyrelRenderSignalled, StopsALongRenderAndWritesNothing) {
  const int signal = GetParam();
  // Two thousand million steps, far more than 300 ms of work, so that the signal finds the program
  // in its render. The picture is small, so little of the time goes into anything else.
  const pid_t child = Start({"-n", "2000000000", "--size", "64x64", "-o", Path("long.bmp")});
  // Must come before the kill: with -1 for a process id, kill sends the signal to every process it
  // may reach, the test runner among them.
  ASSERT_GT(child, 0);
  ::usleep(300 * 1000);  // well into the first pass
  ASSERT_EQ(::kill(child, signal), 0);
  std::chrono::milliseconds took{};
  const int status = WaitFor(child, took);
  // The program must really end by the signal. An ordinary exit with status 130 looks the same in
  // a shell but would fail here.
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), signal);
  EXPECT_TRUE(Empty());
  // For whoever reads the log; the time is not checked, as it depends on the machine's load.
  std::cout << "render ended " << took.count() << " ms after the signal\n";
}

// The signal arrives while the temporary file is being written: the child is
// stopped as soon as the file appears and signalled only if it is still
// there, so the signal is known to have come in the middle of the save.
TEST_P(GyrelRenderSignalled, StopsALongSaveAndKeepsTheOldFile) {
  const int signal = GetParam();
  const std::string target = Path("picture.bmp");
  { std::ofstream(target) << "the old picture"; }
  // The watch is in place before the child starts, so the creation of the temporary file cannot be
  // missed. The flag closes the descriptor when the program is executed, so the child does not
  // inherit it.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);

  bool signalledDuringTheSave = false;
  for (int attempt = 0; attempt < 5 && !signalledDuringTheSave; ++attempt) {
    // Few steps and a large picture: 1000 iterations are soon done, while 4000x4000 pixels take 48
    // million bytes to write. That makes the save the longest part and gives the signal time to
    // land in it.
    const pid_t child = Start({"-n", "1000", "--size", "4000x4000", "-o", target});
    ASSERT_GT(child, 0);
    std::string temporary;
    // The bytes are read as inotify_event structures below, so the buffer must have their
    // alignment.
    alignas(inotify_event) char events[4096];
    pollfd ready{watch, POLLIN, 0};
    // Waits up to 30 seconds for each batch of events. If poll runs out of time or fails, the loop
    // ends with the name still empty, and the assertion below reports it in place of an endless
    // wait.
    while (temporary.empty() && ::poll(&ready, 1, 30000) == 1) {
      const ssize_t length = ::read(watch, events, sizeof events);
      // One read may bring several events of different lengths. Each is the fixed structure
      // followed by `len` bytes of name, padding included, so the step is both together: 16 + 16 =
      // 32 bytes for a name field of 16.
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        // An event without a name has a length of 0, so its name must not be read. rfind with
        // position 0 looks only at the start and so tests for the prefix.
        if (event->len > 0 && std::string(event->name).rfind(".gyrel-", 0) == 0) temporary = event->name;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    ASSERT_FALSE(temporary.empty()) << "no temporary file appeared";
    ::kill(child, SIGSTOP);
    // Looked at after the stop, so that the save does not go on between the look and the signal. A
    // signal sent to a stopped process waits until SIGCONT, which is why that follows; SIGKILL
    // would act in any case. If the file has already gone, the child is ended and the attempt does
    // not count.
    signalledDuringTheSave = fs::exists(dir_ / temporary);
    ::kill(child, signalledDuringTheSave ? signal : SIGKILL);
    ::kill(child, SIGCONT);
    std::chrono::milliseconds took{};
    const int status = WaitFor(child, took);
    // The child is waited for before this, so no attempt leaves a process running into the next
    // one.
    if (!signalledDuringTheSave) continue;  // the save won the race: once more
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
  }
  ::close(watch);
  ASSERT_TRUE(signalledDuringTheSave) << "every save ended before the signal";
  // The target must hold its old text, so the new picture may not have been written over it before
  // it was complete.
  EXPECT_EQ(ReadText(target), "the old picture");
  // Only the target is left: the program removed its temporary file before it let the signal end
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);
}

// Every test of the class runs once for each signal, since each could have been handled, or
// forgotten, separately. sigabbrev_np gives names such as INT and TERM, so a failing test shows
// which signal it was.
INSTANTIATE_TEST_SUITE_P(Signals, GyrelRenderSignalled, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace gyrel
