#include "filedialogchoice.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

void chooseFile(QFileDialog *dialog, const QString &path)
{
    if (QWidget *focus = dialog->focusWidget())
        focus->clearFocus();
    dialog->selectFile(path); // also moves to the file's folder
    auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString name = QFileInfo(path).fileName();
    if (nameField && nameField->text() != name)
        nameField->setText(name);
}
