/*
 * Decides which outside names may become part of a path, and strips the pickers' folder prefix
 * before that check.
 */
#include "plainname.h"

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A NUL would end the path early once it reaches the system as a C string.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

namespace {

// The pickers name a picture of the project folder "project/<name>".
QString withoutProjectFolder(const QString &name)
{
    // Drops one prefix only: "project/project/a.png" becomes "project/a.png", which
    // plainPictureName() then turns into an empty string.
    return name.startsWith(QLatin1String("project/")) ? name.mid(8) : name;
}

} // namespace

QString plainPictureName(const QString &name)
{
    const QString bare = withoutProjectFolder(name);
    return isPlainFileName(bare) ? bare : QString();
}

QString usedPictureName(const QString &folder, const QString &name)
{
    const QString bare = withoutProjectFolder(name);
    return bare.isEmpty() ? QString() : folder + QStringLiteral("/project/") + bare;
}
