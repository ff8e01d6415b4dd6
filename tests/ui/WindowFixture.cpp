/*
 * Builds the application, its scripted user and the main form for every test, and takes them down
 * again. Destroying the application must also leave Form1 null, which both the restart and the
 * teardown check.
 */
#include "WindowFixture.h"

#include <cstdlib>

namespace {

// Qt needs argc and argv to stay valid as long as the application object lives, hence the static
// storage.
int argc = 1;
char programName[] = "gyrel_ui_tests";
char* argv[] = {programName, nullptr};

}  // namespace

void WindowTest::SetUp() { StartProgram(); }

void WindowTest::RestartProgram() {
  // The old application must go first: assigning over it would construct the new one while the old
  // still exists.
  application_.reset();
  ASSERT_EQ(Form1, nullptr);
  StartProgram();
}

void WindowTest::StartProgram() {
  // A fresh start: the drawing size is the program's, not the last test's.
  DrawWidth = 0;
  DrawHeight = 0;
  application_ = std::make_unique<TApplication>(argc, argv);
  auto user = std::make_unique<ScriptedRunner>();
  // Taken before the move below, which leaves the unique_ptr empty.
  user_ = user.get();
  Application->SetModalRunner(std::move(user));
  Application->SetTitle(TestTitle);
  Application->CreateForm(Form1);
  Form1->Show();
}

void WindowTest::TearDown() {
  application_.reset();
  EXPECT_EQ(Form1, nullptr);
}

QChar ExpectedSeparator() {
  const char* separator = std::getenv("GYREL_TEST_DECIMAL_SEPARATOR");
  return separator != nullptr && separator[0] != '\0' ? QChar::fromLatin1(separator[0]) : QChar(u'.');
}

QString Localised(QString text) { return text.replace(u'.', ExpectedSeparator()); }

std::vector<gyrel::Colour> PicturePixels() {
  std::vector<gyrel::Colour> pixels;
  TBitmap* bitmap = Form1->Image1->Picture().Bitmap();
  if (bitmap == nullptr) return pixels;
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) pixels.push_back(bitmap->Canvas().Pixel(x, y));
  return pixels;
}
