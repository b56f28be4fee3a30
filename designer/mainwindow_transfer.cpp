#include "dialogsendprojecttocontrol.h"
#include "mainwindow.h"
#include "picturefolders.h"

#include <QFile>

// Hands the open project to the phone app or the viewer: a temporary copy of
// the package is served over UDP while the dialog is open.
void MainWindow::on_actionAn_Control_bertragen_triggered()
{
    const QString path = PictureFolders::programDir() + QStringLiteral("/temp.~tmp");
    save(path, true);
    auto *dialog = new DialogSendProjectToControl(this);
    dialog->setProject(projectName, path);
    dialog->exec();
    delete dialog; // closes the package file before it goes
    QFile::remove(path);
}
