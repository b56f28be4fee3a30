#pragma once

#include <QString>

class QFileDialog;

// Puts `path` into a shown file dialog as if the user had typed it, ready
// to be accepted. QFileDialog::selectFile() alone leaves the name field
// alone while that field has the focus, and the field may get the focus
// at any moment after the dialog is shown; the answer would then be an
// empty name and the dialog would stay open.
void chooseFile(QFileDialog *dialog, const QString &path);
