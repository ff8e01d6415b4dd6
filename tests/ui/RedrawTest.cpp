// Redraw: the parameter texts, the engine's picture, the caption as progress
// and the failures that end the command.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include <sys/resource.h>
#include <unistd.h>

#include "WindowFixture.h"

namespace {

using RedrawTest = WindowTest;

// The message for a parameter text that does not read as a number. It names a, b and c together,
// whichever of them is wrong.
const QString NotANumber = QStringLiteral("Извините, a,b,c не могут быть преобразованы как вещественные числа");

TEST_F(RedrawTest, DefaultsGiveTheEnginesPictureAndTheCaptionGyrel) {
  Form1->Button1->click();
  EXPECT_EQ(DrawWidth, 640);
  EXPECT_EQ(DrawHeight, 480);
  // The expected picture comes from running the engine directly with the values the window starts
  // with: 1.5 in each box and 50000 on the scroll bar.
  EXPECT_PICTURE_EQ(PicturePixels(), EnginePicture(Params(1.5, 1.5, 1.5), 50000, 640, 480), 640);
  EXPECT_EQ(Form1->Caption(), QStringLiteral("Gyrel"));
  EXPECT_TRUE(User().Boxes().empty());
}

TEST_F(RedrawTest, TwoRedrawsGiveTheSamePicture) {
  Form1->Button1->click();
  const std::vector<gyrel::Colour> first = PicturePixels();
  Form1->Button1->click();
  // A redraw must start afresh; anything carried over from the first run would change the second
  // picture.
  EXPECT_PICTURE_EQ(PicturePixels(), first, 640);
}

TEST_F(RedrawTest, DrawsAtTheImagesCurrentSize) {
  // The image control is 32 pixels lower than the window, so a height of 232 leaves 200 for the
  // drawing.
  Form1->resize(320, 232);
  Form1->Button1->click();
  EXPECT_EQ(DrawWidth, 320);
  EXPECT_EQ(DrawHeight, 200);
  EXPECT_PICTURE_EQ(PicturePixels(), EnginePicture(Params(1.5, 1.5, 1.5), 50000, 320, 200), 320);
}

TEST_F(RedrawTest, ImageOfNoHeightGivesAnEmptyPictureAndNoFailure) {
  Form1->resize(640, 32);
  // The 32 pixels beside the image take up the whole height here. The width stays 640, so the
  // drawing has columns but no rows, and the command must still run to its end and restore the
  // caption.
  ASSERT_EQ(Form1->Image1->Height(), 0);
  Form1->Button1->click();
  EXPECT_EQ(DrawWidth, 640);
  EXPECT_EQ(DrawHeight, 0);
  EXPECT_TRUE(PicturePixels().empty());
  EXPECT_TRUE(User().Boxes().empty());
  EXPECT_EQ(Form1->Caption(), QStringLiteral("Gyrel"));
}

TEST_F(RedrawTest, TakesTheIterationCountFromTheScrollBar) {
  // The position must differ from the default 50000, otherwise a command that ignored the scroll
  // bar would pass as well.
  Form1->ScrollBar1->SetPosition(7000);
  Form1->Button1->click();
  EXPECT_PICTURE_EQ(PicturePixels(), EnginePicture(Params(1.5, 1.5, 1.5), 7000, 640, 480), 640);
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false lets the event go on to the widget, so counting does not suppress the
    // painting.
    return false;
  }
};

TEST_F(RedrawTest, CaptionShowsEachPercentageWhileThePictureWaitsForTheEnd) {
  QCoreApplication::processEvents();  // the start-up paint is behind us
  PaintCounter counter;
  Form1->Image1->installEventFilter(&counter);
  QStringList captions;
  std::vector<int> paintsSoFar;
  // Each caption is stored with the number of paints seen up to that moment, which ties the
  // progress to the painting in time.
  QObject::connect(Form1, &QWidget::windowTitleChanged, [&](const QString& caption) {
    captions.push_back(caption);
    paintsSoFar.push_back(counter.paints);
  });

  Form1->Button1->click();

  QStringList expected;
  // This makes 101 captions, from 0% to 100% with none skipped or repeated, and the program's name
  // after them.
  for (int percent = 0; percent <= 100; ++percent) expected.push_back(QString::number(percent) + u'%');
  expected.push_back(QStringLiteral("Gyrel"));
  EXPECT_EQ(captions, expected);
  // Not one paint may have happened by the time of any caption, nor by the end of the click; the
  // image is painted once control is back in the event loop.
  EXPECT_EQ(paintsSoFar, std::vector<int>(paintsSoFar.size(), 0));
  EXPECT_EQ(counter.paints, 0);
  QCoreApplication::processEvents();
  // How many paints the toolkit makes of one update is its own affair, so at least one is enough.
  EXPECT_GE(counter.paints, 1);
}

TEST_F(RedrawTest, ZeroForALeavesTheCaptionAtFiftyPercent) {
  Form1->Edit1->SetText(QStringLiteral("0"));
  Form1->Button1->click();
  // The failure ends the command when the progress stands at 50%, and nothing resets the caption
  // afterwards.
  EXPECT_EQ(Form1->Caption(), QStringLiteral("50%"));
  ASSERT_EQ(User().Boxes().size(), 1u);
  EXPECT_EQ(User().Boxes()[0].text, QStringLiteral("Floating point division by zero."));
  EXPECT_EQ(User().Boxes()[0].icon, QMessageBox::Critical);
  // The scale division fails before any visit.
  EXPECT_PICTURE_EQ(PicturePixels(), std::vector<gyrel::Colour>(640 * 480, clBlack), 640);
  // The program carries on: the next command works.
  Form1->Edit1->SetText(Localised(QStringLiteral("1.5")));
  // Repeating the command with a valid text shows that the failed run left no state behind that
  // blocks the next one, and that the caption recovers from 50%.
  Form1->Button1->click();
  EXPECT_EQ(Form1->Caption(), QStringLiteral("Gyrel"));
}

// Where the memory for a picture cannot be had (here a limit on the
// address space): a message, and the window keeps its last drawing and
// draws again once it is smaller. The size is the one that used to run the
// program past 8 GiB: 4 GiB for the picture and 2 GiB for its counts.
// Exits with 0 when all of that holds; in a child process of its own.
[[noreturn]] void RedrawTooBigForTheMemory(ScriptedRunner& user) {
  // Each check leaves with an exit code of its own: 2 for a limit that could not be set up, 3 for
  // a wrong image size, 4 for the message, 5 for a lost drawing and 6 for a failed redraw.
  Form1->Button1->click();
  const std::vector<gyrel::Colour> drawn = PicturePixels();
  long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  // The first number in statm is the size of the process's address space in pages, the quantity
  // that RLIMIT_AS limits.
  if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) std::exit(2);
  std::fclose(statm);
  // What the program holds now, and 1 GiB more.
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
  // The soft and the hard limit are both lowered. That cannot be taken back by an ordinary
  // process, which is one reason for doing this in a child.
  const rlimit addressSpace{limit, limit};
  if (::setrlimit(RLIMIT_AS, &addressSpace) != 0) std::exit(2);

  // The extra 32 make up for the part of the window that the image does not cover, so the image
  // becomes 32767 x 32767.
  Form1->resize(32767, 32767 + 32);
  if (Form1->Image1->Width() != 32767 || Form1->Image1->Height() != 32767) {
    std::fprintf(stderr, "the image is %dx%d\n", Form1->Image1->Width(), Form1->Image1->Height());
    std::exit(3);
  }
  Form1->Button1->click();
  const std::vector<ShownBox>& boxes = user.Boxes();
  const QString expected = QStringLiteral("Не хватает памяти для картинки 32767x32767. Уменьшите окно.");
  // Lack of memory is told as a plain message, without the critical icon of a failure report.
  if (boxes.size() != 1 || boxes[0].text != expected || boxes[0].icon != QMessageBox::NoIcon ||
      boxes[0].caption != TestTitle) {
    std::fprintf(stderr, "%zu boxes, the first: %s\n", boxes.size(), boxes.empty() ? "" : boxes[0].text.toUtf8().constData());
    std::exit(4);
  }
  // A refused redraw must leave all the state of the last one: the recorded size, the pixels and
  // the caption.
  if (DrawWidth != 640 || DrawHeight != 480 || PicturePixels() != drawn || Form1->Caption() != QStringLiteral("Gyrel")) {
    std::fprintf(stderr, "the last drawing is not kept\n");
    std::exit(5);
  }
  Form1->resize(320, 232);
  Form1->Button1->click();
  // The count of boxes must still be one: the smaller drawing has to succeed under the same limit
  // without another message.
  if (boxes.size() != 1 || PicturePixels() != EnginePicture(Params(1.5, 1.5, 1.5), 50000, 320, 200)) {
    std::fprintf(stderr, "no drawing once the window is smaller\n");
    std::exit(6);
  }
  std::exit(0);
}

// Whether a limit on the address space takes hold here: qemu-user, which
// runs the programs of the other machines' builds, answers setrlimit for it
// and limits nothing, since the limit would hold the emulator itself. Reads
// a soft limit a little lower back, and puts the old one back.
bool AddressSpaceLimitsHold() {
  rlimit before{};
  // A limit of 0 cannot be lowered, and subtracting 1 from the unsigned value would wrap round to
  // the largest one.
  if (::getrlimit(RLIMIT_AS, &before) != 0 || before.rlim_cur == 0) return false;
  // The hard limit stays as it was, so that the soft one can be raised back to its old value.
  const rlimit lower{before.rlim_cur - 1, before.rlim_max};
  rlimit after{};
  // A successful setrlimit proves little by itself, so the value is read back and must be the
  // lowered one.
  const bool held = ::setrlimit(RLIMIT_AS, &lower) == 0 && ::getrlimit(RLIMIT_AS, &after) == 0 &&
                    after.rlim_cur == lower.rlim_cur;
  ::setrlimit(RLIMIT_AS, &before);
  return held;
}

TEST_F(RedrawTest, APictureTooBigForTheMemoryIsRefusedWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator ends the program where an allocation fails";
#else
  if (!AddressSpaceLimitsHold()) GTEST_SKIP() << "the address space cannot be limited here (an emulator)";
  // In this style the child starts the test program anew and runs this test up to the statement,
  // instead of going on from a fork of a process that may have several threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The function runs in the child, so the limit never touches the tests that follow. The empty
  // pattern accepts any error output; the exit code alone decides.
  EXPECT_EXIT(RedrawTooBigForTheMemory(User()), ::testing::ExitedWithCode(0), "");
#endif
}

// Drawn is a finished picture, Message a text refused as no number, and Report a failure of the
// arithmetic shown in a critical box.
enum class Outcome { Drawn, Message, Report };

struct ParameterCase {
  const char* name;
  // "." stands for the locale's decimal separator, "~" for the other one of
  // "." and ",".
  const char* a;
  const char* b;
  const char* c;
  Outcome outcome;
  // Used for Drawn alone; the other outcomes leave them at 0.
  long double drawnA = 0, drawnB = 0, drawnC = 0;  // what a drawing is made with
  const char* report = "";
  // The caption the failed command leaves behind, which shows how far it came.
  const char* captionAfter = "";
};

void PrintTo(const ParameterCase& c, std::ostream* out) {
  // Indexed by the value of Outcome, so the order here must follow the enumeration.
  static const char* const kOutcomes[] = {"Drawn", "Message", "Report"};
  *out << c.name << " {a \"" << c.a << "\", b \"" << c.b << "\", c \"" << c.c << "\", "
       << kOutcomes[static_cast<int>(c.outcome)];
  if (c.outcome == Outcome::Drawn) *out << " with " << c.drawnA << ", " << c.drawnB << ", " << c.drawnC;
  if (c.outcome == Outcome::Report) *out << " \"" << c.report << "\", caption after \"" << c.captionAfter << "\"";
  *out << "}";
}

QString InLocale(const char* text) {
  const QChar other = ExpectedSeparator() == u'.' ? QChar(u',') : QChar(u'.');
  // The order matters: in a locale with a decimal comma, "1~5" has to end as "1.5". Were "~"
  // replaced first, Localised would take that full stop for the locale's separator and make the
  // text valid.
  return Localised(QString::fromUtf8(text)).replace(u'~', other);
}

class ParameterTextTest : public WindowTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(ParameterTextTest, GivesItsPictureMessageOrReport) {
  const ParameterCase& c = GetParam();
  Form1->Edit1->SetText(InLocale(c.a));
  Form1->Edit2->SetText(InLocale(c.b));
  Form1->Edit3->SetText(InLocale(c.c));
  // A box that cut its text short would quietly test another input, so the texts are read back
  // before the click.
  for (auto [box, text] : {std::pair{Form1->Edit1, c.a}, std::pair{Form1->Edit2, c.b}, std::pair{Form1->Edit3, c.c}})
    ASSERT_EQ(box->Text(), InLocale(text)) << "a text longer than the box takes";
  // A caption that no start-up sets serves as a marker: if it is still there after the click, the
  // command ended before it showed any progress.
  Form1->SetCaption(QStringLiteral("73%"));

  Form1->Button1->click();

  const std::vector<ShownBox>& boxes = User().Boxes();
  const std::vector<gyrel::Colour> black(640 * 480, clBlack);
  switch (c.outcome) {
    case Outcome::Drawn:
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(Form1->Caption(), QStringLiteral("Gyrel"));
      EXPECT_PICTURE_EQ(PicturePixels(), EnginePicture(Params(c.drawnA, c.drawnB, c.drawnC), 50000, 640, 480), 640);
      break;
    case Outcome::Message:
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, NotANumber);
      EXPECT_EQ(boxes[0].caption, TestTitle);
      EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
      EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
      EXPECT_EQ(Form1->Caption(), QStringLiteral("73%"));
      // The picture is already black although no parameter could be read, so the old drawing is
      // wiped before the texts are looked at.
      EXPECT_PICTURE_EQ(PicturePixels(), black, 640);
      break;
    case Outcome::Report:
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.report));
      EXPECT_EQ(boxes[0].caption, TestTitle);
      EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
      EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
      // An overflow strikes while the texts are read and leaves the marker 73%; a zero for a gets
      // as far as the division and leaves 50%.
      EXPECT_EQ(Form1->Caption(), QString::fromUtf8(c.captionAfter));
      EXPECT_PICTURE_EQ(PicturePixels(), black, 640);
      break;
  }
}

// An exponent without digits is ignored, so "15e-" reads as 15, and a lone separator reads as zero
// and then fails in the division. "2E38" fits many number types but not the six-byte real, whose
// largest value is about 1.7E38.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParameterTextTest,
    ::testing::Values(
        ParameterCase{"Defaults", "1.5", "1.5", "1.5", Outcome::Drawn, 1.5, 1.5, 1.5},
        ParameterCase{"SignsAndSpaces", "+1.5", " 1.5", "1.5 ", Outcome::Drawn, 1.5, 1.5, 1.5},
        ParameterCase{"ExponentWithoutDigits", "1.5e", "1.5E", "15e-", Outcome::Drawn, 1.5, 1.5, 15},
        ParameterCase{"OtherValues", "-2", ".5e1", "3.", Outcome::Drawn, -2, 5, 3},
        ParameterCase{"EmptyA", "", "1.5", "1.5", Outcome::Message},
        ParameterCase{"LoneSignB", "1.5", "-", "1.5", Outcome::Message},
        ParameterCase{"LonePlusC", "1.5", "1.5", "+", Outcome::Message},
        ParameterCase{"Letters", "abc", "1.5", "1.5", Outcome::Message},
        ParameterCase{"OtherSeparator", "1~5", "1.5", "1.5", Outcome::Message},
        ParameterCase{"TwoSeparators", "1..5", "1.5", "1.5", Outcome::Message},
        ParameterCase{"ExponentAlone", "1.5", "e5", "1.5", Outcome::Message},
        ParameterCase{"SpaceInside", "1.5", "1.5", "1 5", Outcome::Message},
        ParameterCase{"TooBigForASixByteReal", "9E99", "1.5", "1.5", Outcome::Report, 0, 0, 0,
                      "Floating point overflow.", "73%"},
        ParameterCase{"TooBigB", "1.5", "2E38", "1.5", Outcome::Report, 0, 0, 0, "Floating point overflow.",
                      "73%"},
        ParameterCase{"ZeroA", "0", "1.5", "1.5", Outcome::Report, 0, 0, 0, "Floating point division by zero.",
                      "50%"},
        ParameterCase{"LoneSeparatorIsZero", ".", "1.5", "1.5", Outcome::Report, 0, 0, 0,
                      "Floating point division by zero.", "50%"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
