// The upload of the project to the controller's web interface.
#include "mainwindow.h"

#include "dialoguploadgui.h"
#include "picturefolders.h"

#include <QFile>

void MainWindow::on_actionUploadToMCU_triggered()
{
    const QString path = PictureFolders::programDir() + QStringLiteral("/temp.~tmp");
    // A copy left by an earlier run must not go up in place of a failed save.
    QFile::remove(path);
    save(path, true);
    auto *dialog = new DialogUploadGui(this);
    dialog->setConnection(host, port, username, password, projectName, path);
    dialog->exec();
    delete dialog;
    QFile::remove(path);
}
