#include "projecttransfer.h"

#include "kvofat.h"

#include <QStringList>

QString projectDatagramText(const QByteArray &datagram)
{
    QByteArray bytes = datagram.left(projectDatagramLimit);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

ProjectRequest parseProjectRequest(const QByteArray &datagram)
{
    const QString text = projectDatagramText(datagram);
    ProjectRequest request;
    if (text == QLatin1String("START")) {
        request.start = true;
        return request;
    }
    bool ok = false;
    const int offset = text.trimmed().toInt(&ok, 10);
    request.offset = ok ? offset : 0;
    return request;
}

bool isPlainProjectName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':'));
}

bool parseStartReply(const QByteArray &datagram, QString *name, qint32 *size)
{
    const QStringList parts = projectDatagramText(datagram).split(QLatin1Char('='), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return false;
    bool ok = false;
    const int announced = parts.at(1).toInt(&ok, 10);
    if (!ok || announced <= 0 || !isPlainProjectName(parts.at(0)))
        return false;
    *name = parts.at(0);
    *size = announced;
    return true;
}

bool isProjectPackage(const QString &path)
{
    KVOFat package;
    return package.open(path, false);
}
