/*
 * Turns the firmware list file into rows, splits a row at its first bar into name and command, and
 * puts a checked port name into the command.
 */
#include "firmwarelist.h"

#include "vcl.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QStringList ReadFirmwareList(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QFileInfo(fileName).absoluteFilePath(), file.errorString());
    return FirmwareListRows(file.readAll());
}

QStringList FirmwareListRows(const QByteArray &content)
{
    QString text = QString::fromLocal8Bit(content);
    // CR LF goes first; otherwise the lone CR step would make two line ends of it and add an empty
    // row.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Splitting an empty text would give one empty row instead of none.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

QString FirmwareEntryName(const QString &row)
{
    const int bar = row.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : row.left(bar);
}

QString FirmwareEntryCommand(const QString &row)
{
    const int bar = row.indexOf(QLatin1Char('|'));
    // Without a bar, bar is -1 and the text is taken from 0, the whole row.
    return row.mid(bar + 1, kMaxCommandLength);
}

bool IsPlainDevicePath(const QString &port)
{
    static const QRegularExpression plain(QStringLiteral("^/dev/[A-Za-z0-9_.\\-]+(/[A-Za-z0-9_.\\-]+)*$"));
    if (!plain.match(port).hasMatch())
        return false;
    // The pattern allows dots, so "/dev/../x" matches it and is turned down only here.
    const QStringList parts = port.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
}

QString SubstitutePort(const QString &command, const QString &port)
{
    if (!IsPlainDevicePath(port))
        throw Exception(QStringLiteral("Ungültiger Comport: %1").arg(port));
    QString result = command;
    result.replace(QStringLiteral("{COMPORT}"), port, Qt::CaseSensitive);
    return result;
}
