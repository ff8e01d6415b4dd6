// Save: the dialog, the name rules, the question before overwriting, and
// files that cannot be written.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BmpFile.h"
#include "BmpPicture.h"
#include "FileComparison.h"
#include "FileSizeLimit.h"
#include "SignalCleanup.h"
#include "TestThreads.h"
#include "UiTestsProgram.h"
#include "WindowFixture.h"

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a missing picture
// shows up as a failed comparison.
QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// A failed ASSERT here leaves this function only; the calling test records the failure and goes
// on. The QFile is closed on return, so the contents are in the file before a test presses the
// save button.
void Put(const QString& path, const QByteArray& contents) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(contents), contents.size());
}

QByteArray Bmp(int width, int height, const std::vector<gyrel::Colour>& colours) {
  const std::vector<std::uint8_t> bytes = gyrel::EncodeBmp24(width, height, colours, gyrel::kTestThreads);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The file is byte for byte the BMP of the 640 x 480 picture; where it is
// not, the failure names the first differing pixel, or byte if the file is
// no such picture.
::testing::AssertionResult HoldsTheBmpOf(const QByteArray& contents, const std::vector<gyrel::Colour>& colours) {
  const QByteArray expected = Bmp(640, 480, colours);
  // The encoded files are compared whole, so a wrong header or wrong row padding fails even where
  // every pixel is right.
  if (contents == expected) return ::testing::AssertionSuccess();
  const std::vector<std::uint8_t> bytes(contents.begin(), contents.end());
  const Picture picture = DecodeBmp24(bytes);
  // Pixels are reported only if they differ. Where the sizes and colours agree but the bytes do
  // not, the difference lies outside the pixels, and the byte comparison below is the one that can
  // name it.
  if (picture.width == 640 && picture.height == 480 && picture.colours != colours)
    return gyrel::PicturesEqual("the file's picture", "the picture", "640", picture.colours, colours, 640);
  return gyrel::FileBytesEqual("the file", "the BMP of the picture", bytes,
                               std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

// Hidden entries count, so a temporary file left beside the picture breaks the tests that expect a
// single name. FIFOs are not listed, because that takes QDir::System.
QStringList Entries(const QString& directory) {
  return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

const QByteArray OldContents = QByteArrayLiteral("an older picture");

// The tests pass the full path here, while the question before overwriting is expected to show the
// bare file name.
QString CannotOpen(const QString& name) {
  return QStringLiteral("Не могу открыть ") + name + QStringLiteral(" для записи. Проверьте права доступа и диск.");
}

struct NameRule {
  const char* chosen;
  const char* written;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failing row; without
// it the parameter would appear as raw bytes.
void PrintTo(const NameRule& c, std::ostream* out) {
  *out << "{\"" << c.chosen << "\" written as \"" << c.written << "\"}";
}

class SaveNameTest : public ::testing::TestWithParam<NameRule> {};

TEST_P(SaveNameTest, ReplacesTheExtension) {
  EXPECT_EQ(SaveFileName(QString::fromUtf8(GetParam().chosen)).toStdString(), GetParam().written);
}

// The cut is at the last full stop after the last separator, where a slash, a backslash and a
// colon all separate: "archive.tar.gz" loses only ".gz", and "d.x:pic" has no extension to lose.
// If nothing is left before the extension, as with "" or ".txt", the default name is used; "/.txt"
// still has its slash left, so it becomes "/.bmp".
INSTANTIATE_TEST_SUITE_P(
    Names, SaveNameTest,
    ::testing::Values(NameRule{"picture.txt", "picture.bmp"}, NameRule{"archive.tar.gz", "archive.tar.bmp"},
                      NameRule{"C:\\my.dir\\pic", "C:\\my.dir\\pic.bmp"},
                      NameRule{"/home/me/my.dir/pic", "/home/me/my.dir/pic.bmp"},
                      NameRule{"d.x:pic", "d.x:pic.bmp"}, NameRule{"pic", "pic.bmp"},
                      NameRule{"pic.bmp", "pic.bmp"}, NameRule{"pic.", "pic.bmp"},
                      NameRule{"/tmp/картина.txt", "/tmp/картина.bmp"}, NameRule{"", "morvexian.bmp"},
                      NameRule{".txt", "morvexian.bmp"}, NameRule{".bmp", "morvexian.bmp"},
                      NameRule{"a", "a.bmp"}, NameRule{"/.txt", "/.bmp"}));

class SaveTest : public WindowTest {
 protected:
  QString Path(const char* name) const { return directory_.filePath(QString::fromUtf8(name)); }
  QTemporaryDir directory_;
};

TEST_F(SaveTest, DialogOffersBitmapsAndLeavesOverwritingToTheCommand) {
  // Answers are queued before the click, because the whole save, dialogs included, runs inside
  // click(). An empty optional stands for cancelling the dialog.
  User().AnswerFileDialog(std::nullopt);
  Form1->Button2->click();
  ASSERT_EQ(User().FileDialogs().size(), 1u);
  const ShownFileDialog& dialog = User().FileDialogs()[0];
  EXPECT_EQ(dialog.acceptMode, QFileDialog::AcceptSave);
  EXPECT_EQ(dialog.nameFilters, QStringList{QStringLiteral("Файлы Bitmap (*.bmp)")});
  // The name typed is not yet the name written: for "pic.txt" the file at stake is pic.bmp. A
  // confirmation by the dialog would concern the wrong file, and the user could be asked twice.
  EXPECT_TRUE(dialog.options.testFlag(QFileDialog::DontConfirmOverwrite));
  EXPECT_TRUE(dialog.options.testFlag(QFileDialog::DontUseNativeDialog));
  // With a default suffix Qt would complete the name itself before SaveFileName saw it.
  EXPECT_TRUE(dialog.defaultSuffix.isEmpty());
  EXPECT_TRUE(User().Boxes().empty());
}

TEST_F(SaveTest, DialogOpensInTheWorkingDirectoryAtFirst) {
  User().AnswerFileDialog(std::nullopt);
  Form1->Button2->click();
  ASSERT_EQ(User().FileDialogs().size(), 1u);
  EXPECT_EQ(User().FileDialogs()[0].directory, QDir::currentPath());
}

TEST_F(SaveTest, DialogOpensWhereTheLastNameWasChosen) {
  ASSERT_TRUE(QDir(directory_.path()).mkpath(QStringLiteral("first/second")));
  // On a QDir, absolutePath() is the directory itself, not its parent as it would be on a
  // QFileInfo.
  const QString first = QDir(Path("first")).absolutePath();
  const QString second = QDir(Path("first/second")).absolutePath();
  User().AnswerFileDialog(Path("first/pic"));
  User().AnswerFileDialog(std::nullopt);  // cancelled: no change
  User().AnswerFileDialog(Path("first/second/pic.bmp"));
  User().AnswerFileDialog(Path("missing/pic"));  // no such directory: no change
  User().AnswerBox(QMessageBox::Ok);
  User().AnswerFileDialog(Path("first/second/pic.bmp"));  // not replaced, still remembered
  User().AnswerBox(QMessageBox::No);
  User().AnswerFileDialog(std::nullopt);
  // Each click takes the next file answer, and the two box answers go to the fourth save (its
  // message) and the fifth (its question, since the third save has already written that file).
  for (int save = 0; save < 6; ++save) Form1->Button2->click();
  QStringList opened;
  for (const ShownFileDialog& dialog : User().FileDialogs()) opened.push_back(dialog.directory);
  // Each entry shows what the saves before it left behind: the first opens in the working
  // directory, the second and third in "first" because the cancel between them changes nothing,
  // and the fourth to sixth in "first/second", as neither the missing directory nor the refused
  // overwrite moves it.
  EXPECT_EQ(opened, (QStringList{QDir::currentPath(), first, first, second, second, second}));
  EXPECT_TRUE(QFileInfo(Path("first/pic.bmp")).isFile());
  ASSERT_EQ(User().Boxes().size(), 2u);
  EXPECT_EQ(User().Boxes()[0].text, CannotOpen(Path("missing/pic.bmp")));
}

TEST_F(SaveTest, DialogForgetsADirectoryThatHasGone) {
  ASSERT_TRUE(QDir(directory_.path()).mkdir(QStringLiteral("gone")));
  User().AnswerFileDialog(Path("gone/pic"));
  Form1->Button2->click();
  // The directory goes after it was remembered, so its existence has to be checked when the dialog
  // opens, not just when the name is chosen.
  ASSERT_TRUE(QDir(Path("gone")).removeRecursively());
  User().AnswerFileDialog(std::nullopt);
  Form1->Button2->click();
  ASSERT_EQ(User().FileDialogs().size(), 2u);
  EXPECT_EQ(User().FileDialogs()[1].directory, QDir::currentPath());
}

TEST_F(SaveTest, DialogForgetsTheDirectoryWhenTheProgramEnds) {
  User().AnswerFileDialog(Path("pic"));
  Form1->Button2->click();
  RestartProgram();
  User().AnswerFileDialog(std::nullopt);
  Form1->Button2->click();
  // Two dialogs were shown but one is counted: the restart also begins a new record of them.
  ASSERT_EQ(User().FileDialogs().size(), 1u);
  EXPECT_EQ(User().FileDialogs()[0].directory, QDir::currentPath());
}

TEST_F(SaveTest, CancelWritesNothing) {
  User().AnswerFileDialog(std::nullopt);
  Form1->Button2->click();
  EXPECT_TRUE(Entries(directory_.path()).isEmpty());
}

TEST_F(SaveTest, BeforeAnyRedrawWritesTheWhiteStartUpPicture) {
  User().AnswerFileDialog(Path("picture.txt"));
  Form1->Button2->click();
  EXPECT_EQ(Entries(directory_.path()), QStringList{QStringLiteral("picture.bmp")});
  EXPECT_TRUE(HoldsTheBmpOf(Contents(Path("picture.bmp")), std::vector<gyrel::Colour>(640 * 480, clWhite)));
  EXPECT_TRUE(User().Boxes().empty());
}

TEST_F(SaveTest, WritesTheDrawingExactly) {
  Form1->Button1->click();
  User().AnswerFileDialog(Path("attractor"));
  Form1->Button2->click();
  // The expected pixels come from explicit parameters, so this check does not rest on
  // PicturePixels(), which the overwriting tests compare with.
  EXPECT_TRUE(HoldsTheBmpOf(Contents(Path("attractor.bmp")), EnginePicture(Params(1.5, 1.5, 1.5), 50000, 640, 480)));
}

TEST_F(SaveTest, FullStopInADirectoryIsNoExtension) {
  ASSERT_TRUE(QDir(directory_.path()).mkdir(QStringLiteral("my.dir")));
  // Cutting at the last full stop of the whole path would turn this into "my.bmp" beside the
  // directory.
  User().AnswerFileDialog(Path("my.dir/pic"));
  Form1->Button2->click();
  EXPECT_TRUE(QFileInfo(Path("my.dir/pic.bmp")).isFile());
  EXPECT_EQ(Entries(Path("my.dir")), QStringList{QStringLiteral("pic.bmp")});
}

struct OverwriteAnswer {
  const char* name;
  const char* chosen;  // the name typed; the file asked about is pic.bmp
  QMessageBox::StandardButton answer;  // NoButton: the box is closed
  bool replaces;
};

void PrintTo(const OverwriteAnswer& c, std::ostream* out) {
  *out << std::boolalpha << c.name << " {chosen \"" << c.chosen << "\", answer 0x" << std::hex << c.answer << std::dec
       << ", replaces " << c.replaces << "}";
}

// SaveTest already brings GoogleTest's Test base, so only the parameter interface is added;
// TestWithParam would bring a second Test base.
class OverwriteAnswerTest : public SaveTest, public ::testing::WithParamInterface<OverwriteAnswer> {};

TEST_P(OverwriteAnswerTest, AsksFirstAndOnlyYesReplacesTheFile) {
  Put(Path("pic.bmp"), OldContents);
  User().AnswerFileDialog(Path(GetParam().chosen));
  User().AnswerBox(GetParam().answer);
  Form1->Button2->click();
  // Exactly one box: a Yes that succeeds is followed by no message, and neither is a No.
  ASSERT_EQ(User().Boxes().size(), 1u);
  const ShownBox& question = User().Boxes()[0];
  EXPECT_EQ(question.caption, QStringLiteral("Confirm"));
  EXPECT_EQ(question.icon, QMessageBox::Question);
  // The question names the file to be written, not the one typed: the first row types pic.txt and
  // is still asked about pic.bmp.
  EXPECT_EQ(question.text, QStringLiteral("Вы действительно хотите переписать pic.bmp?"));
  EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
  EXPECT_EQ(question.defaultButton, QStringLiteral("&Yes"));
  // Closing the box counts as pressing its escape button, which is why the NoButton row expects
  // the old file to be kept.
  EXPECT_EQ(question.escapeButton, QStringLiteral("&No"));
  if (GetParam().replaces) {
    EXPECT_TRUE(HoldsTheBmpOf(Contents(Path("pic.bmp")), PicturePixels()));
  } else {
    EXPECT_EQ(Contents(Path("pic.bmp")), OldContents);
  }
  EXPECT_EQ(Entries(directory_.path()), QStringList{QStringLiteral("pic.bmp")});
}

// SettingsTest selects these rows by the prefix "Answers/" and counts them in its total of five
// tests, so renaming the prefix or adding a row means changing that test too. The row names become
// parts of the test names and must be unique, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteAnswerTest,
    ::testing::Values(OverwriteAnswer{"NoKeepsTheFile", "pic.txt", QMessageBox::No, false},
                      OverwriteAnswer{"ClosingKeepsTheFile", "pic.bmp", QMessageBox::NoButton, false},
                      OverwriteAnswer{"YesReplacesTheFile", "pic.bmp", QMessageBox::Yes, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The typed file exists but pic.bmp does not, so there is nothing to ask about, and the typed file
// must stay untouched.
TEST_F(SaveTest, QuestionConcernsTheReplacedName) {
  Put(Path("pic.txt"), OldContents);
  User().AnswerFileDialog(Path("pic.txt"));
  Form1->Button2->click();
  EXPECT_TRUE(User().Boxes().empty());
  EXPECT_EQ(Contents(Path("pic.txt")), OldContents);
  EXPECT_TRUE(HoldsTheBmpOf(Contents(Path("pic.bmp")), PicturePixels()));
}

TEST_F(SaveTest, ReadOnlyFileGivesTheMessageAndStaysAsItWas) {
  Put(Path("pic.bmp"), OldContents);
  // The directory stays writable, so renaming a new file over this one would succeed despite its
  // permissions. The refusal therefore has to come from looking at the file itself.
  ASSERT_TRUE(QFile::setPermissions(Path("pic.bmp"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  User().AnswerFileDialog(Path("pic.bmp"));
  User().AnswerBox(QMessageBox::Yes);
  Form1->Button2->click();
  ASSERT_EQ(User().Boxes().size(), 2u);
  const ShownBox& message = User().Boxes()[1];
  EXPECT_EQ(message.text, CannotOpen(Path("pic.bmp")));
  EXPECT_EQ(message.caption, TestTitle);
  EXPECT_EQ(message.icon, QMessageBox::NoIcon);
  EXPECT_EQ(message.buttons, QStringList{QStringLiteral("OK")});
  EXPECT_EQ(Contents(Path("pic.bmp")), OldContents);
  // The mask keeps the write bits alone, and none may be set: the save must not have made the file
  // writable on its way.
  EXPECT_EQ(QFileInfo(Path("pic.bmp")).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_EQ(Entries(directory_.path()), QStringList{QStringLiteral("pic.bmp")});
}

// A name that reads as markup is shown letter for letter, in the question
// and in the message alike.
TEST_F(SaveTest, NamesInBoxesAreShownAsTheyAre) {
  Put(Path("<i>x.bmp"), OldContents);
  // Being read-only makes the save fail after the Yes, so that both boxes appear in one run.
  ASSERT_TRUE(QFile::setPermissions(Path("<i>x.bmp"), QFile::ReadOwner));
  User().AnswerFileDialog(Path("<i>x.txt"));
  User().AnswerBox(QMessageBox::Yes);
  Form1->Button2->click();
  ASSERT_EQ(User().Boxes().size(), 2u);
  EXPECT_EQ(User().Boxes()[0].text, QStringLiteral("Вы действительно хотите переписать <i>x.bmp?"));
  EXPECT_EQ(User().Boxes()[1].text, CannotOpen(Path("<i>x.bmp")));
  // Qt's default format guesses from the text whether it is markup, and "<i>" could then vanish
  // from the name and turn the rest italic.
  for (const ShownBox& box : User().Boxes()) EXPECT_EQ(box.textFormat, Qt::PlainText) << box.text.toStdString();
  EXPECT_EQ(Contents(Path("<i>x.bmp")), OldContents);
}

// A FIFO exists, so the question comes first; then it is refused without
// being opened, which would block the window until a reader came.
TEST_F(SaveTest, AFifoGivesTheMessageAndIsNotOpened) {
  ASSERT_EQ(mkfifo(Path("pipe.bmp").toLocal8Bit().constData(), 0666), 0);
  User().AnswerFileDialog(Path("pipe.bmp"));
  User().AnswerBox(QMessageBox::Yes);
  Form1->Button2->click();
  ASSERT_EQ(User().Boxes().size(), 2u);
  EXPECT_EQ(User().Boxes()[1].text, CannotOpen(Path("pipe.bmp")));
  // Entries() would leave the FIFO out, so the listing is made here with QDir::System added.
  EXPECT_EQ(QDir(directory_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("pipe.bmp")});
  struct stat status {};
  // lstat examines the name itself without following a link, so a picture or a link put in the
  // FIFO's place would be noticed.
  ASSERT_EQ(lstat(Path("pipe.bmp").toLocal8Bit().constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(SaveTest, MissingDirectoryGivesTheMessageAndCreatesNothing) {
  User().AnswerFileDialog(Path("missing/pic.bmp"));
  Form1->Button2->click();
  // The file does not exist, so no question comes before the message; the single box is the
  // message itself.
  ASSERT_EQ(User().Boxes().size(), 1u);
  EXPECT_EQ(User().Boxes()[0].text, CannotOpen(Path("missing/pic.bmp")));
  EXPECT_TRUE(Entries(directory_.path()).isEmpty());
}

// The disk is full as `ulimit -f` makes it full, with SIGXFSZ met as a
// user's process meets it: the window's main asks for failing writes
// instead, as here.
TEST_F(SaveTest, FailingWriteGoesToTheReportAndLeavesTheOldFileWhole) {
  Put(Path("pic.bmp"), OldContents);
  User().AnswerFileDialog(Path("pic.bmp"));
  User().AnswerBox(QMessageBox::Yes);
  {
    // The picture takes 640 * 480 * 3 = 921,600 bytes of pixels against a limit of 65,536, so the
    // write fails partway rather than at the opening. The limit holds for the whole process, and
    // the block ends it before the second save needs the room.
    FileSizeLimit limit(64 * 1024, SizeSignal::AtItsDefault);  // far below the picture's 900 kB
    ASSERT_TRUE(limit.Active());
    // This has to come after the limit is set up, which puts SIGXFSZ at its default. At that
    // default, the first write past the limit would end the test program instead of failing with
    // EFBIG.
    gyrel::FailWritesPastTheSizeLimit();
    Form1->Button2->click();
  }
  ASSERT_EQ(User().Boxes().size(), 2u);
  const ShownBox& report = User().Boxes()[1];
  EXPECT_EQ(report.icon, QMessageBox::Critical);
  EXPECT_EQ(report.caption, TestTitle);
  EXPECT_TRUE(report.text.contains(Path("pic.bmp"))) << report.text.toStdString();
  EXPECT_TRUE(report.text.contains(QString::fromUtf8(std::strerror(EFBIG)))) << report.text.toStdString();
  EXPECT_TRUE(report.text.endsWith(u'.')) << report.text.toStdString();
  // The old contents can survive only if the new ones are not written straight over them, and the
  // single entry below shows that the unfinished file was removed as well.
  EXPECT_EQ(Contents(Path("pic.bmp")), OldContents);
  EXPECT_EQ(Entries(directory_.path()), QStringList{QStringLiteral("pic.bmp")});
  // The program carries on: with room again the same command succeeds.
  User().AnswerFileDialog(Path("pic.bmp"));
  User().AnswerBox(QMessageBox::Yes);
  Form1->Button2->click();
  EXPECT_TRUE(HoldsTheBmpOf(Contents(Path("pic.bmp")), PicturePixels()));
}

}  // namespace

namespace {

// Everything under `directory`, however deep.
QStringList Tree(const QString& directory) {
  // The paths found begin with `directory` as it was given, which lets a caller compare them with
  // a prefix built from the same string.
  QStringList found;
  QDirIterator entries(directory, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) found.push_back(entries.next());
  return found;
}

// Runs this test program once more with the arguments, in the environment
// given ("NAME=value" each), its output and errors together in the file
// `output`; its exit status, or 128 and the signal that ended it. A plain
// fork and exec: QProcess starts its child with a clone that qemu-user, the
// emulator of the other machines' builds, refuses.
int RunThisProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& output) {
  // Both arrays are filled before the fork, because the child of a process with several threads
  // may call only async-signal-safe functions until it execs, and allocating memory is not one.
  // They borrow the strings' own storage, so the vectors passed in must stay unchanged until then;
  // execve does not write through the pointers.
  std::vector<char*> argv{const_cast<char*>(UiTestsProgram())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Status 126 tells a failure to set up the output file from a failed exec, which gives 127.
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // program.
    if (file < 0 || ::dup2(file, STDOUT_FILENO) < 0 || ::dup2(file, STDERR_FILENO) < 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  // -1 means that the program could not be started or waited for; it cannot be mistaken for an
  // exit status, which lies between 0 and 255.
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The settings locations are fixed when a process first asks for them, so
// the saves run in a process of their own, in a home of nothing. The cache
// is a folder of its own, where fontconfig, beneath Qt, may keep its font
// cache (it does for anyone but root) and the program may keep nothing.
TEST(SettingsTest, SavingThroughTheDialogLeavesNothingInTheHome) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QTemporaryDir cache;
  ASSERT_TRUE(cache.isValid());
  // The output file has a directory of its own, so that it does not count as something left in the
  // home or the cache.
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  // The configuration directory lies inside the home, so settings written there are found by the
  // search of the home. Setting it also overrides a value inherited from the environment, which
  // would lead them elsewhere.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
  std::vector<std::string> variables;
  for (const QString& variable : environment.toStringList()) variables.push_back(variable.toStdString());
  const QString outputFile = work.filePath(QStringLiteral("output"));
  const int status = RunThisProgram({"--gtest_filter=SaveTest.WritesTheDrawingExactly:SaveTest.DialogOpensWhere*:"
                                     "Answers/OverwriteAnswerTest.*"},
                                    variables, outputFile.toStdString());
  QFile outputText(outputFile);
  ASSERT_TRUE(outputText.open(QIODevice::ReadOnly));
  const QString output = QString::fromLocal8Bit(outputText.readAll());
  ASSERT_EQ(status, 0) << output.toStdString();
  // The count guards against a filter that no longer matches, since a run of no tests can also end
  // with status 0. The five are WritesTheDrawingExactly, DialogOpensWhereTheLastNameWasChosen and
  // the three overwrite answers.
  ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 5 tests."))) << output.toStdString();
  EXPECT_EQ(Tree(home.path()), QStringList());
  const QString fontCache = cache.path() + QStringLiteral("/fontconfig");
  QStringList cachedByTheProgram;
  for (const QString& entry : Tree(cache.path())) {
    // The slash in the prefix keeps the exception to the folder and what is in it; a neighbour
    // such as "fontconfig-x" would still be reported.
    if (entry != fontCache && !entry.startsWith(fontCache + QLatin1Char('/'))) cachedByTheProgram.push_back(entry);
  }
  EXPECT_EQ(cachedByTheProgram, QStringList());
}

}  // namespace
