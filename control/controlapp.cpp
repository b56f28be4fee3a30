/*
 * Starts the viewer: runControl() sets up language, style and style sheet before the window
 * exists, then makes the window, opens a project in it, shows it and enters the event loop.
 * startWindow() comes before showWindow(), so the window first appears with its flags already set.
 * Cancelling the choice of a project still leads to a window, only an empty one.
 */
#include "controlapp.h"

#include "dialogselectproject.h"
#include "mainwindow.h"
#include "picturefolders.h"
#include "startup.h"
#include "toolkitgerman.h"

#include <QApplication>
#include <QStyleFactory>

void initControlResources()
{
    Q_INIT_RESOURCE(control);
}

bool loadControlStyleSheet(QString *sheet, const QString &mainSheet, const QString &platformSheet)
{
    return readStyleSheet(sheet, mainSheet, platformSheet);
}

void startWindow(MainWindow &window, QStringList arguments)
{
    const int full = arguments.indexOf(QStringLiteral("-fullscreen"));
    if (full >= 0) {
        arguments.removeAt(full);
        // Set before open(), whose closing call of resizeEvent() reads it to choose the window's
        // size.
        window.fullscreen = true;
    }
    const int top = arguments.indexOf(QStringLiteral("-topmost"));
    if (top >= 0) {
        arguments.removeAt(top);
        // This replaces the window's flags and would hide a window already shown.
        window.setWindowFlags(Qt::WindowStaysOnTopHint);
    }

    if (arguments.size() < 2) {
        auto *dialog = new DialogSelectProject(nullptr, PictureFolders::programDir());
        if (dialog->exec() == QDialog::Accepted)
            window.open(dialog->selectedFile());
        delete dialog;
    } else {
        window.open(arguments.at(1));
    }
}

void showWindow(MainWindow &window)
{
    if (window.fullscreen)
        window.showFullScreen();
    else
        window.show();
}

int runControl(int argc, char **argv)
{
    QApplication app(argc, argv);
    installToolkitGerman(&app);
    initControlResources();

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QString sheet;
    if (!loadControlStyleSheet(&sheet))
        return 1;
    app.setStyleSheet(sheet);

    MainWindow window;
    startWindow(window, QApplication::arguments());
    showWindow(window);
    return app.exec();
}
