#include "plainname.h"

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

QString plainPictureName(const QString &name)
{
    QString bare = name;
    if (bare.startsWith(QLatin1String("project/")))
        bare.remove(0, 8);
    return isPlainFileName(bare) ? bare : QString();
}

QString usedPictureName(const QString &folder, const QString &name)
{
    QString bare = name;
    if (bare.startsWith(QLatin1String("project/")))
        bare.remove(0, 8);
    return bare.isEmpty() ? QString() : folder + QStringLiteral("/project/") + bare;
}
