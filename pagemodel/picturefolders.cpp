#include "picturefolders.h"

#include "plainname.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString PictureFolders::programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QCoreApplication::applicationDirPath();
}

void PictureFolders::setProgramDir(const QString &dir)
{
    overrideDir() = dir;
}

QString PictureFolders::icons()
{
    return programDir() + QStringLiteral("/icons");
}

QString PictureFolders::iconsProject()
{
    return programDir() + QStringLiteral("/icons/project");
}

QString PictureFolders::background()
{
    return programDir() + QStringLiteral("/background");
}

QString PictureFolders::backgroundProject()
{
    return programDir() + QStringLiteral("/background/project");
}

bool PictureFolders::copyToProject(const QString &folder, const QString &fileName)
{
    if (!isPlainFileName(fileName))
        return false;
    const QString dest = folder + QStringLiteral("/project/") + fileName;
    if (QFileInfo::exists(dest))
        return true;
    return QFile::copy(folder + QLatin1Char('/') + fileName, dest);
}
