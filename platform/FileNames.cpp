/*
 * Splits names by their text alone, at the last separator; only FileExists asks the file system.
 */
#include "FileNames.h"

#include <QFileInfo>

namespace {

qsizetype LastSeparator(const QString& name) {
  for (qsizetype i = name.size() - 1; i >= 0; --i) {
    const QChar c = name[i];
    if (c == u'\\' || c == u':' || c == u'/') return i;
  }
  return -1;
}

}  // namespace

QString ChangeFileExt(const QString& name, const QString& extension) {
  const qsizetype dot = name.lastIndexOf(u'.');
  // In "a.b/c" the dot at 1 lies before the separator at 3, so the whole name is kept.
  const qsizetype stem = dot > LastSeparator(name) ? dot : name.size();
  return name.left(stem) + extension;
}

QString ExtractFileName(const QString& name) { return name.mid(LastSeparator(name) + 1); }

bool FileExists(const QString& name) {
  const QFileInfo info(name);
  return info.exists() && !info.isDir();
}
