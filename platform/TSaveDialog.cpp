/*
 * Builds a fresh Qt file dialog from the stored settings on each Execute, runs it through the
 * caller's runner and keeps the chosen name and its directory for later. A cancelled run leaves
 * both as they were.
 */
#include "TSaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ModalRunner.h"

TSaveDialog::TSaveDialog(QWidget* parent) : QWidget(parent) {
  // Part of the form's description only; never shown within the form.
  setVisible(false);
}

bool TSaveDialog::Execute(TModalRunner& runner) {
  QFileDialog dialog(window());
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!filter_.isEmpty()) dialog.setNameFilters(QtNameFilters(filter_));
  if (!defaultExt_.isEmpty()) dialog.setDefaultSuffix(defaultExt_);
  if (!title_.isEmpty()) dialog.setWindowTitle(title_);
  const bool remembered = !lastDirectory_.isEmpty() && QDir(lastDirectory_).exists();
  dialog.setDirectory(remembered ? lastDirectory_ : QDir::currentPath());
  if (runner.Execute(dialog) != QDialog::Accepted) return false;
  // value(0) gives an empty string for an empty list, where indexing would be out of range.
  fileName_ = dialog.selectedFiles().value(0);
  // A name in a directory that does not exist leaves the last one standing.
  const QFileInfo chosen(fileName_);
  if (chosen.absoluteDir().exists()) lastDirectory_ = chosen.absolutePath();
  return true;
}

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  // Parts are taken in pairs and a last description without a pattern is dropped:
  // "BMP|*.bmp;*.dib|All" gives the single entry "BMP (*.bmp *.dib)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters.push_back(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
  }
  return filters;
}
