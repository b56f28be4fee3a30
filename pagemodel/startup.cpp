/*
 * Joins two style sheet files into one text, and leaves the caller's string untouched unless both
 * files open.
 */
#include "startup.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

bool readStyleSheet(QString *sheet, const QString &mainSheet, const QString &platformSheet)
{
    QFile css(mainSheet);
    QFile cssWin(platformSheet);
    if (!css.open(QIODevice::ReadOnly) || !cssWin.open(QIODevice::ReadOnly))
        return false;
    QByteArray platform = cssWin.readAll();
    // The cut is made on the raw bytes, so nothing behind the zero is decoded.
    const int zero = platform.indexOf('\0');
    if (zero >= 0)
        platform.truncate(zero);
    *sheet = QString::fromUtf8(css.readAll()) + QStringLiteral("\n\n") + QString::fromUtf8(platform);
    return true;
}
