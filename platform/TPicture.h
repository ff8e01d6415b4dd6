#pragma once
// Holds and owns the bitmap an image control shows.

#include <QString>
#include <functional>
#include <memory>

#include "TBitmap.h"

class TPicture {
 public:
  // `changed` is called when a bitmap is installed and for every change its
  // canvas reports: the one change hook of whoever shows the picture.
  explicit TPicture(std::function<void()> changed);

  // Null while the picture is empty.
  TBitmap* Bitmap() const { return bitmap_.get(); }
  // Installs `bitmap`, discarding the one held before.
  void SetBitmap(std::unique_ptr<TBitmap> bitmap);

  // Writes the bitmap as a 24-bit BMP file, replacing `fileName` only once
  // the new file is complete. Throws EFCreateError when the file cannot be
  // created; a failure while writing passes as it is. An empty picture
  // writes nothing.
  void SaveToFile(const QString& fileName) const;

 private:
  std::function<void()> changed_;
  std::unique_ptr<TBitmap> bitmap_;
};
