/*
 * Starts the editor and runs its event loop. The resources are registered first because the style
 * sheets are read from them; when these cannot be loaded, runCreator returns 1 before a window is
 * made.
 */
#include "creatorapp.h"

#include "mainwindow.h"
#include "toolkitgerman.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <QTime>
#include <QtGlobal>

void initCreatorResources()
{
    Q_INIT_RESOURCE(creator);
}

// The output is written only after both files are open, so a failure leaves it unchanged.
bool loadStyleSheet(const QString &mainSheet, const QString &platformSheet, QString *sheet)
{
    QFile first(mainSheet);
    if (!first.open(QIODevice::ReadOnly))
        return false;
    QFile second(platformSheet);
    if (!second.open(QIODevice::ReadOnly))
        return false;
    // A zero byte in the first sheet would cut off the second one as well.
    const QByteArray joined = first.readAll() + QByteArray("\n\n") + second.readAll();
    // Text up to the first zero byte.
    *sheet = QString::fromUtf8(joined.constData(), int(qstrnlen(joined.constData(), uint(joined.size()))));
    return true;
}

int runCreator(int argc, char **argv)
{
    initCreatorResources();
    QApplication app(argc, argv);
    installToolkitGerman(&app);
    const QTime now = QTime::currentTime();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(now.isValid() ? uint(now.msecsSinceStartOfDay()) : 0u);
    QT_WARNING_POP
    app.setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QString sheet;
    if (!loadStyleSheet(QStringLiteral(":/style/css"), QStringLiteral(":/style/css_win"), &sheet))
        return 1;
    app.setStyleSheet(sheet);
    MainWindow window;
    window.show();
    return app.exec();
}
