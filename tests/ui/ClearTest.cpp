// Clear paints the area of the last drawing black; the picture follows the
// image control, stretched.

#include <QImage>

#include "WindowFixture.h"

namespace {

using ClearTest = WindowTest;

// The start-up picture is 640 x 480 and white, and a clear with no drawing behind it must leave it
// so, without a message box.
TEST_F(ClearTest, BeforeTheFirstDrawingChangesNothing) {
  Form1->Button3->click();
  EXPECT_PICTURE_EQ(PicturePixels(), std::vector<gyrel::Colour>(640 * 480, clWhite), 640);
  EXPECT_TRUE(User().Boxes().empty());
}

TEST_F(ClearTest, AfterADrawingPaintsAllOfItBlackWhateverTheWindowSize) {
  Form1->Button1->click();
  ASSERT_EQ(DrawWidth, 640);
  Form1->resize(400, 300);
  Form1->Button3->click();
  const TBitmap* bitmap = Form1->Image1->Picture().Bitmap();
  // The window was shrunk after the drawing, yet the bitmap keeps the size it was drawn at;
  // clearing works on the bitmap's own pixels, not on the control's.
  EXPECT_EQ(bitmap->Width(), 640);
  EXPECT_EQ(bitmap->Height(), 480);
  EXPECT_PICTURE_EQ(PicturePixels(), std::vector<gyrel::Colour>(640 * 480, clBlack), 640);
}

TEST_F(ClearTest, PaintsOnlyTheLastDrawingsArea) {
  Form1->Button1->click();
  Form1->resize(800, 600);
  // A bigger picture than the last drawing: the part beyond it stays.
  Form1->Image1->Picture().SetBitmap(std::make_unique<TBitmap>(800, 568));
  Form1->Button3->click();
  const std::vector<gyrel::Colour> pixels = PicturePixels();
  EXPECT_EQ(pixels[639], clBlack);
  // With rows of 800 pixels, index 639 is the last column of the 640-wide drawing and 640 the
  // first beyond it; likewise row 479 is the drawing's last and row 480 the first below.
  EXPECT_EQ(pixels[640], clWhite);
  EXPECT_EQ(pixels[479 * 800], clBlack);
  EXPECT_EQ(pixels[480 * 800], clWhite);
}

TEST_F(ClearTest, DrawingIsShownStretchedAfterAResize) {
  Form1->Button1->click();
  Form1->resize(1280, 992);
  ASSERT_EQ(Form1->Image1->size(), QSize(1280, 960));
  const QImage shown = Form1->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(1280, 960));
  const std::vector<gyrel::Colour> drawn = PicturePixels();
  std::vector<gyrel::Colour> shownPixels, drawnTwiceAsBig;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x) {
      shownPixels.push_back(FromQRgb(shown.pixel(x, y)));
      // Each drawn pixel covers a 2 x 2 block: x = 3, y = 5 gives 2 * 640 + 1 = 1281, column 1 of
      // row 2.
      drawnTwiceAsBig.push_back(drawn[static_cast<std::size_t>(y / 2 * 640 + x / 2)]);
    }
  EXPECT_PICTURE_EQ(shownPixels, drawnTwiceAsBig, 1280);
}

}  // namespace
