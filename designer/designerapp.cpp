/*
 * Sets up the application, its look and its first window, then runs the event loop.
 */
#include "designerapp.h"

#include "dialogstart.h"
#include "startup.h"
#include "toolkitgerman.h"

#include <QApplication>
#include <QStyleFactory>

void initDesignerResources()
{
    Q_INIT_RESOURCE(designer);
}

bool loadDesignerStyleSheet(QString *sheet, const QString &mainSheet, const QString &platformSheet)
{
    return readStyleSheet(sheet, mainSheet, platformSheet);
}

int runDesigner(int argc, char **argv)
{
    QApplication app(argc, argv);
    installToolkitGerman(&app);
    // The default style sheet paths point into these resources, so they are registered before the
    // sheet is read.
    initDesignerResources();

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QString sheet;
    // An unreadable sheet ends the program before a window appears.
    if (!loadDesignerStyleSheet(&sheet))
        return 1;
    app.setStyleSheet(sheet);

    DialogStart start(nullptr);
    start.show();
    return app.exec();
}
