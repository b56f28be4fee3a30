#include "designerapp.h"

#include "dialogstart.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <QTime>

void initDesignerResources()
{
    Q_INIT_RESOURCE(designer);
}

bool loadDesignerStyleSheet(QString *sheet, const QString &mainSheet, const QString &platformSheet)
{
    QFile css(mainSheet);
    QFile cssWin(platformSheet);
    if (!css.open(QIODevice::ReadOnly) || !cssWin.open(QIODevice::ReadOnly))
        return false;
    QByteArray platform = cssWin.readAll();
    const int zero = platform.indexOf('\0');
    if (zero >= 0)
        platform.truncate(zero);
    *sheet = QString::fromUtf8(css.readAll()) + QStringLiteral("\n\n") + QString::fromUtf8(platform);
    return true;
}

int runDesigner(int argc, char **argv)
{
    QApplication app(argc, argv);
    initDesignerResources();

    // The page ids are drawn from this generator.
    const QTime now = QTime::currentTime();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(now.isValid() ? uint(now.msecsSinceStartOfDay()) : 0u);
    QT_WARNING_POP

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QString sheet;
    if (!loadDesignerStyleSheet(&sheet))
        return 1;
    app.setStyleSheet(sheet);

    DialogStart start(nullptr);
    start.show();
    return app.exec();
}
