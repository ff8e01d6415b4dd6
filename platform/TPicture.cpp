/*
 * Keeps the one bitmap an image control shows and can write it out as a BMP file. SetBitmap gives
 * the bitmap it installs the picture's own change hook, so drawing and swapping reach the same
 * listener. SaveToFile reads the pixels back through the canvas and encodes the whole file in
 * memory before it touches the disk.
 */
#include "TPicture.h"

#include <QFile>
#include <cstdint>
#include <vector>

#include "BmpFile.h"
#include "FileReplace.h"
#include "Failures.h"

TPicture::TPicture(std::function<void()> changed) : changed_(std::move(changed)) {}

void TPicture::SetBitmap(std::unique_ptr<TBitmap> bitmap) {
  bitmap_ = std::move(bitmap);
  // The canvas refers to OnChange itself, so a hook assigned after construction still takes
  // effect.
  if (bitmap_) bitmap_->OnChange = changed_;
  // Runs for a null bitmap too, so emptying the picture is also reported.
  if (changed_) changed_();
}

void TPicture::SaveToFile(const QString& fileName) const {
  if (!bitmap_) return;
  const int width = bitmap_->Width();
  const int height = bitmap_->Height();
  std::vector<gyrel::Colour> colours;
  colours.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const TCanvas& canvas = bitmap_->Canvas();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) colours.push_back(canvas.Pixel(x, y));
  // The window draws on one thread, and a picture of its size is laid out
  // on that one in well under a millisecond.
  const std::vector<std::uint8_t> file = gyrel::EncodeBmp24(width, height, colours, gyrel::ThreadBudget(1));
  try {
    gyrel::WriteFileReplacing(QFile::encodeName(fileName).toStdString(), file);
  } catch (const gyrel::FileCreateError& failure) {
    throw EFCreateError("Cannot create file \"" + fileName.toStdString() + "\". " + failure.what());
  }
}
