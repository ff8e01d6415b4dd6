/*
 * Blocks the caller until the dialog closes; events are still handled meanwhile.
 */
#include "ModalRunner.h"

#include <QDialog>

int TExecRunner::Execute(QDialog& dialog) { return dialog.exec(); }
