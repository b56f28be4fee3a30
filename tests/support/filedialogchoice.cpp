#include "filedialogchoice.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

void chooseFile(QFileDialog *dialog, const QString &path)
{
    dialog->selectFile(path); // moves to the file's folder; the name may not take
    auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString name = QFileInfo(path).fileName();
    if (nameField && nameField->text() != name)
        nameField->setText(name);
}
