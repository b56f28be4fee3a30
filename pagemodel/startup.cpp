#include "startup.h"

#include <QByteArray>
#include <QFile>
#include <QTime>
#include <QtGlobal>

void seedPageIds()
{
    const QTime now = QTime::currentTime();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(now.isValid() ? uint(now.msecsSinceStartOfDay()) : 0u);
    QT_WARNING_POP
}

bool readStyleSheet(QString *sheet, const QString &mainSheet, const QString &platformSheet)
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
