// The window as it opens, and the handlers that keep its labels up to date.

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <ostream>

#include "WindowFixture.h"

namespace {

using StartupTest = WindowTest;

TEST_F(StartupTest, OpensWithCaptionAndClientSize) {
  EXPECT_EQ(Form1->Caption(), QStringLiteral("Gyrel"));
  EXPECT_EQ(Form1->size(), QSize(640, 512));
  EXPECT_EQ(Form1->Color(), QColor(Qt::black));
}

TEST_F(StartupTest, OpensAtTheCentreOfTheScreen) {
  const QRect screen = Form1->screen()->availableGeometry();
  // QRect::center() rounds to whole pixels, so one pixel of difference in one direction is
  // tolerated.
  const QPoint offset = Form1->geometry().center() - screen.center();
  EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
}

TEST_F(StartupTest, ParameterBoxesShowOnePointFiveInTheLocale) {
  // With a comma as the expected separator this becomes "1,5".
  const QString expected = Localised(QStringLiteral("1.5"));
  EXPECT_EQ(Form1->Edit1->Text(), expected);
  EXPECT_EQ(Form1->Edit2->Text(), expected);
  EXPECT_EQ(Form1->Edit3->Text(), expected);
}

TEST_F(StartupTest, LabelsShowIterationsAndImageSize) {
  EXPECT_EQ(Form1->Label4->Caption(), QStringLiteral("50000"));
  // The image is 480 high because the panel takes 32 of the window's 512 pixels.
  EXPECT_EQ(Form1->Label5->Caption(), QStringLiteral("640x480"));
  EXPECT_EQ(Form1->Label1->Caption(), QStringLiteral("A="));
  EXPECT_EQ(Form1->Label2->Caption(), QStringLiteral("B="));
  EXPECT_EQ(Form1->Label3->Caption(), QStringLiteral("C="));
}

TEST_F(StartupTest, ButtonsHaveEnglishCaptions) {
  EXPECT_EQ(Form1->Button1->text(), QStringLiteral("Redraw"));
  EXPECT_EQ(Form1->Button2->text(), QStringLiteral("Save"));
  EXPECT_EQ(Form1->Button3->text(), QStringLiteral("Clear"));
}

TEST_F(StartupTest, PanelAcrossTheTopAndImageBelowIt) {
  EXPECT_EQ(Form1->Panel1->geometry(), QRect(0, 0, 640, 32));
  EXPECT_EQ(Form1->Image1->geometry(), QRect(0, 32, 640, 480));
}

struct Placement {
  const char* name;
  QRect geometry;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Placement's namespace;
// a failure then shows the control's name and rectangle instead of raw bytes.
void PrintTo(const Placement& c, std::ostream* out) {
  const QRect& g = c.geometry;
  *out << c.name << " {at " << g.x() << "," << g.y() << ", " << g.width() << "x" << g.height() << "}";
}

// Each placement is a test of its own, so the program is started afresh for every control.
class ControlPlacementTest : public WindowTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(ControlPlacementTest, SitsWhereTheLayoutPutsIt) {
  // The lookup goes by object name among the panel's descendants, and the geometry compared is
  // relative to the control's parent.
  const auto* control = Form1->Panel1->findChild<QWidget*>(QString::fromLatin1(GetParam().name));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->geometry(), GetParam().geometry);
}

// The last argument names each test after its control, so the names must be unique and valid in a
// test name.
INSTANTIATE_TEST_SUITE_P(
    Panel1, ControlPlacementTest,
    ::testing::Values(Placement{"Label1", {1, 4, 24, 24}}, Placement{"Edit1", {32, 4, 32, 24}},
                      Placement{"Label2", {68, 4, 24, 24}}, Placement{"Edit2", {96, 4, 32, 24}},
                      Placement{"Label3", {132, 4, 24, 24}}, Placement{"Edit3", {160, 4, 32, 24}},
                      Placement{"Button1", {200, 4, 48, 24}}, Placement{"Button2", {256, 4, 48, 24}},
                      Placement{"Button3", {312, 4, 48, 24}}, Placement{"ScrollBar1", {368, 4, 121, 24}},
                      Placement{"Label4", {492, 4, 60, 24}}, Placement{"Label5", {556, 4, 60, 24}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, LabelsAreCentredInTheirOwnLargerFont) {
  for (TLabel* label : {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label4, Form1->Label5}) {
    EXPECT_EQ(label->alignment(), Qt::AlignCenter) << label->objectName().toStdString();
    EXPECT_EQ(label->font().pointSize(), 10) << label->objectName().toStdString();
  }
  // The labels' 10 points must be their own setting: the form and its button stay at 8.
  EXPECT_EQ(Form1->font().pointSize(), 8);
  EXPECT_EQ(Form1->Button1->font().pointSize(), 8);
}

TEST_F(StartupTest, SaveDialogIsPartOfTheFormButNeverShownInIt) {
  EXPECT_FALSE(Form1->SaveDialog1->isVisible());
  EXPECT_EQ(Form1->SaveDialog1->Filter(), QStringLiteral("Файлы Bitmap|*.bmp"));
  EXPECT_TRUE(Form1->SaveDialog1->DefaultExt().isEmpty());
  EXPECT_TRUE(Form1->SaveDialog1->Title().isEmpty());
}

TEST_F(StartupTest, ScrollBarCoversTheIterationCounts) {
  const TScrollBar* bar = Form1->ScrollBar1;
  EXPECT_EQ(bar->orientation(), Qt::Horizontal);
  EXPECT_EQ(bar->minimum(), 1000);
  EXPECT_EQ(bar->maximum(), 100000);
  EXPECT_EQ(bar->Position(), 50000);
  EXPECT_EQ(bar->singleStep(), 1000);
  EXPECT_EQ(bar->pageStep(), 10000);
}

TEST_F(StartupTest, ImageShowsAWhitePictureOfItsSize) {
  const TBitmap* bitmap = Form1->Image1->Picture().Bitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 640);
  EXPECT_EQ(bitmap->Height(), 480);
  // Compares all 307200 pixels, in rows of 640.
  EXPECT_PICTURE_EQ(PicturePixels(), std::vector<gyrel::Colour>(640 * 480, clWhite), 640);
  // StartProgram zeroes both before the form is created, so this checks that opening the window
  // leaves them alone.
  EXPECT_EQ(DrawWidth, 0);
  EXPECT_EQ(DrawHeight, 0);
}

TEST_F(StartupTest, ImageShowsThePictureOnScreen) {
  // grab() renders the widget itself, so this covers the painting, where the test above reads only
  // the bitmap.
  const QImage shown = Form1->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(640, 480));
  // Collecting the distinct colours turns the check into one comparison. The alpha byte is forced
  // to 0xFF so that it cannot split one colour into several.
  QSet<QRgb> colours;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) colours.insert(shown.pixel(x, y) | 0xFF000000u);
  EXPECT_EQ(colours, QSet<QRgb>{0xFFFFFFFFu});
}

TEST_F(StartupTest, FocusMovesInTabOrder) {
  // The scroll bar comes before Button3 although it is placed to its right. Edit1 stands at both
  // ends to check that the chain closes into a ring.
  const std::vector<QWidget*> expected = {Form1->Edit1,   Form1->Edit2,      Form1->Edit3,  Form1->Button1,
                                          Form1->Button2, Form1->ScrollBar1, Form1->Button3, Form1->Edit1};
  std::vector<QWidget*> visited = {Form1->Edit1};
  QWidget* widget = Form1->Edit1;
  while (visited.size() < expected.size()) {
    // Qt's focus chain also holds widgets that Tab passes over, such as labels and hidden ones, so
    // step on until one is visible and accepts Tab.
    do widget = widget->nextInFocusChain();
    while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible());
    visited.push_back(widget);
  }
  EXPECT_EQ(visited, expected);
}

TEST_F(StartupTest, ParameterBoxRefusesAFifthCharacter) {
  for (TEdit* box : {Form1->Edit1, Form1->Edit2, Form1->Edit3}) {
    // The box opens with three characters in it; without clearing, only one of the typed ones
    // would fit.
    box->clear();
    QTest::keyClicks(box, QStringLiteral("12345"));
    EXPECT_EQ(box->Text(), QStringLiteral("1234")) << box->objectName().toStdString();
  }
}

TEST_F(StartupTest, WindowIconIs32PixelsWithAtMost16Colours) {
  const QIcon icon = Form1->windowIcon();
  ASSERT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
  const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(32, 32));
  // Pixels are compared with their alpha, so a transparent background counts as one of the 16
  // colours. More than one colour is required, which rules out a blank icon.
  QSet<QRgb> colours;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 1);
  EXPECT_LE(colours.size(), 16);
}

TEST_F(StartupTest, SizeLabelFollowsTheWindow) {
  // The label gives the window's size less the panel's 32 pixels of height: 800 by 600 reads
  // "800x568". The last row returns to the opening size.
  const struct {
    QSize window;
    const char* label;
  } sizes[] = {{{800, 600}, "800x568"}, {{320, 200}, "320x168"}, {{640, 512}, "640x480"}};
  for (const auto& size : sizes) {
    // The form is already shown, so Qt delivers the resize event within this call and the label
    // can be read at once.
    Form1->resize(size.window);
    EXPECT_EQ(Form1->Label5->Caption(), QString::fromLatin1(size.label));
    EXPECT_EQ(Form1->Image1->size(), size.window - QSize(0, 32));
  }
}

TEST_F(StartupTest, SizeLabelWidensToItsCaptionAndBack) {
  TLabel* label = Form1->Label5;
  // The captions grow from row to row, up to a width of five digits, and the last row goes back to
  // the opening size. That row must stay last, as the check after the loop expects the label to
  // have shrunk again.
  const struct {
    QSize window;
    const char* caption;
  } sizes[] = {{{1000, 800}, "1000x768"}, {{1280, 1056}, "1280x1024"}, {{12345, 1032}, "12345x1000"},
               {{640, 512}, "640x480"}};
  for (const auto& size : sizes) {
    Form1->resize(size.window);
    ASSERT_EQ(label->Caption(), QString::fromLatin1(size.caption));
    // sizeHint() is the room the caption needs in the label's font, so a narrower label would cut
    // it off. Position and height must not change while the width does.
    EXPECT_GE(label->width(), label->sizeHint().width()) << size.caption;
    EXPECT_EQ(label->pos(), QPoint(556, 4)) << size.caption;
    EXPECT_EQ(label->height(), 24) << size.caption;
  }
  // Back at a caption that fits: the laid-out size again.
  EXPECT_EQ(label->geometry(), QRect(556, 4, 60, 24));
}

TEST_F(StartupTest, IterationLabelFitsEveryCount) {
  // The two ends of the scroll bar's range, which give the shortest and the longest caption: four
  // and six digits.
  for (int position : {1000, 100000}) {
    Form1->ScrollBar1->SetPosition(position);
    EXPECT_GE(Form1->Label4->width(), Form1->Label4->sizeHint().width()) << position;
    EXPECT_EQ(Form1->Label4->geometry().topLeft(), QPoint(492, 4));
  }
}

TEST_F(StartupTest, IterationLabelFollowsTheScrollBar) {
  for (int position : {1000, 61000, 100000}) {
    Form1->ScrollBar1->SetPosition(position);
    EXPECT_EQ(Form1->Label4->Caption(), QString::number(position));
  }
  // Goes on from the loop's last position: a page step takes 100000 to 90000, then a single step
  // takes it to 89000.
  Form1->ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(Form1->Label4->Caption(), QStringLiteral("90000"));
  Form1->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(Form1->Label4->Caption(), QStringLiteral("89000"));
}

}  // namespace
