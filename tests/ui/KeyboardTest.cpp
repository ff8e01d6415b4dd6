// The keyboard on the window's controls: the arrow keys move the scroll bar
// the way they point, and Return presses the focused button.

#include <QTest>
#include <ostream>

#include "WindowFixture.h"

namespace {

using KeyboardTest = WindowTest;

struct ArrowKey {
  const char* name;
  Qt::Key key;
  int position;  // from 50000
};

void PrintTo(const ArrowKey& c, std::ostream* out) {
  *out << c.name << " {key 0x" << std::hex << c.key << std::dec << ", position " << c.position << "}";
}

// WindowTest already is a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ScrollBarKeyTest : public WindowTest, public ::testing::WithParamInterface<ArrowKey> {};

TEST_P(ScrollBarKeyTest, MovesTheWayTheKeyPoints) {
  Form1->ScrollBar1->setFocus();
  QTest::keyClick(Form1->ScrollBar1, GetParam().key);
  EXPECT_EQ(Form1->ScrollBar1->Position(), GetParam().position);
  // The label is written when the position changes, so this shows that a key press reaches the
  // window's handler as well as the bar.
  EXPECT_EQ(Form1->Label4->Caption(), QString::number(GetParam().position));
}

// From 50000 an arrow moves by 1000 and a page key by 10000, and Home and End go to the limits,
// 1000 and 100000. Up lowers the position and Down raises it.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollBarKeyTest,
    ::testing::Values(ArrowKey{"Right", Qt::Key_Right, 51000}, ArrowKey{"Left", Qt::Key_Left, 49000},
                      ArrowKey{"Up", Qt::Key_Up, 49000}, ArrowKey{"Down", Qt::Key_Down, 51000},
                      ArrowKey{"PageUp", Qt::Key_PageUp, 40000}, ArrowKey{"PageDown", Qt::Key_PageDown, 60000},
                      ArrowKey{"Home", Qt::Key_Home, 1000}, ArrowKey{"End", Qt::Key_End, 100000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, ArrowKeysStopAtTheEnds) {
  Form1->ScrollBar1->setFocus();
  // A full step from 99500 would reach 100500, so the bar has to stop at 100000; below, 1500 less
  // 1000 would be 500 and stops at 1000.
  Form1->ScrollBar1->SetPosition(99500);
  QTest::keyClick(Form1->ScrollBar1, Qt::Key_Right);
  EXPECT_EQ(Form1->ScrollBar1->Position(), 100000);
  Form1->ScrollBar1->SetPosition(1500);
  QTest::keyClick(Form1->ScrollBar1, Qt::Key_Left);
  EXPECT_EQ(Form1->ScrollBar1->Position(), 1000);
}

struct ButtonKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // Whether the key counts as a click on the focused button.
  bool presses;
};

void PrintTo(const ButtonKey& c, std::ostream* out) {
  *out << std::boolalpha << c.name << " {key 0x" << std::hex << c.key << ", modifiers 0x" << c.modifiers.toInt()
       << std::dec << ", presses " << c.presses << "}";
}

class ButtonKeyTest : public WindowTest, public ::testing::WithParamInterface<ButtonKey> {};

TEST_P(ButtonKeyTest, PressesTheFocusedButtonOrNot) {
  Form1->Button2->setFocus();
  // A click on this button opens the save dialog, so a cancelling answer is queued just for the
  // keys that should press it.
  if (GetParam().presses) User().AnswerFileDialog(std::nullopt);
  QTest::keyClick(Form1->Button2, GetParam().key, GetParam().modifiers);
  // The number of dialogs shown tells whether the button was pressed; the cancelled dialog keeps
  // the test from writing a file.
  EXPECT_EQ(User().FileDialogs().size(), GetParam().presses ? 1u : 0u);
}

// The keypad's Enter arrives with a modifier of its own and must still press, while Return with
// Ctrl or Shift held must not.
INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonKeyTest,
    ::testing::Values(ButtonKey{"Return", Qt::Key_Return, Qt::NoModifier, true},
                      ButtonKey{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
                      ButtonKey{"Space", Qt::Key_Space, Qt::NoModifier, true},
                      ButtonKey{"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, false},
                      ButtonKey{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier, false},
                      ButtonKey{"Letter", Qt::Key_S, Qt::NoModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, ReturnOnRedrawDraws) {
  Form1->Button1->setFocus();
  QTest::keyClick(Form1->Button1, Qt::Key_Return);
  EXPECT_EQ(DrawWidth, 640);
  // Return must lead to the same result as a mouse click: the whole picture from the default texts
  // and the scroll bar's starting position, 50000.
  EXPECT_PICTURE_EQ(PicturePixels(), EnginePicture(Params(1.5, 1.5, 1.5), 50000, 640, 480), 640);
}

}  // namespace
