#pragma once
// The save-file dialog. It is kept in the form's description with its
// settings, never shown itself, and opens Qt's own file dialog on Execute.
//
// Qt's widget-based dialog is used rather than the desktop's, so that the
// dialog behaves the same on every desktop and can be driven on a bare X
// server.

#include <QString>
#include <QStringList>
#include <QWidget>

class TModalRunner;

class TSaveDialog : public QWidget {
  Q_OBJECT
  // "description|pattern|description|pattern...", patterns separated by ";".
  Q_PROPERTY(QString filter READ Filter WRITE setFilter)
  // Appended to a name typed without an extension; none when empty.
  Q_PROPERTY(QString defaultExt READ DefaultExt WRITE setDefaultExt)
  // The dialog's caption; Qt's own when empty.
  Q_PROPERTY(QString title READ Title WRITE setTitle)

 public:
  explicit TSaveDialog(QWidget* parent = nullptr);

  QString Filter() const { return filter_; }
  void setFilter(const QString& filter) { filter_ = filter; }
  QString DefaultExt() const { return defaultExt_; }
  void setDefaultExt(const QString& extension) { defaultExt_ = extension; }
  QString Title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }

  // The name chosen by the last Execute that was not cancelled.
  QString FileName() const { return fileName_; }

  // Shows the dialog modally through `runner`, over the window that holds
  // this component. The dialog neither requires the file to exist
  // nor asks before overwriting: that is left to the caller. False when the
  // user cancels. It opens in the directory of the last name chosen while
  // that exists, else in the working directory; the program forgets it when
  // it ends.
  bool Execute(TModalRunner& runner);

 private:
  QString filter_;
  QString defaultExt_;
  QString title_;
  QString fileName_;
  QString lastDirectory_;
};

// The filter in Qt's form: one "description (patterns)" per entry.
QStringList QtNameFilters(const QString& filter);
