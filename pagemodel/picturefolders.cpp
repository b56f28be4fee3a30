/*
 * Derives the picture folders from one program folder and fills their project sub-folders, a
 * single picture at a time or from a whole package. An override set through setProgramDir() moves
 * all four folders at once, since each getter asks programDir() anew. File names pass
 * isPlainFileName() before they join a path, so a copy or an unpacked entry lands directly in its
 * project folder.
 */
#include "picturefolders.h"

#include "kvofat.h"
#include "picturefile.h"
#include "plainname.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A function-local static is built on first use, so the override is ready even if asked for during
// static initialisation.
QString &overrideDir()
{
    static QString dir;
    return dir;
}

// mkpath() also makes missing parents, so a first run needs no folders beforehand.
bool recreate(const QString &folder)
{
    QDir(folder).removeRecursively();
    return QDir().mkpath(folder);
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
    // A picture already there counts as success; QFile::copy() never overwrites and would return
    // false for it.
    if (QFileInfo::exists(dest))
        return true;
    return QFile::copy(folder + QLatin1Char('/') + fileName, dest);
}

QStringList PictureFolders::unpackProject(KVOFat &package)
{
    QStringList refused;
    // The pictures of the project open before go, also when this package brings
    // none, and with them all that was read of them.
    PictureFile::release();
    // When the background folder fails, || stops here and the icon folder keeps its contents.
    if (!recreate(backgroundProject()) || !recreate(iconsProject()))
        return refused;

    QStringList entries;
    package.listEntries(&entries);
    for (const QString &entry : qAsConst(entries)) {
        QString prefix;
        QString folder;
        const char *debugText = nullptr;
        if (entry.startsWith(QLatin1String("icons/"))) {
            prefix = QStringLiteral("icons/");
            folder = iconsProject();
            debugText = "Create Project Icon: ";
        } else if (entry.startsWith(QLatin1String("background/"))) {
            prefix = QStringLiteral("background/");
            folder = backgroundProject();
            debugText = "Create Project background: ";
        } else {
            continue;
        }
        // "icons/a.png" leaves "a.png" and is written to the icon project folder;
        // "icons/sub/a.png" leaves "sub/a.png", whose slash keeps it from extract().
        const QString file = QString(entry).remove(prefix);
        bool done = false;
        if (isPlainFileName(file)) {
            const QString dest = folder + QLatin1Char('/') + file;
            qDebug().nospace() << debugText << dest;
            done = package.extract(entry, dest);
        }
        // One bad entry doesn't end the loop: the remaining pictures are still unpacked.
        if (!done)
            refused.append(entry);
    }
    return refused;
}

QString PictureFolders::unpackFailureText(const QStringList &entries)
{
    // An empty list would give the plural heading with nothing below it.
    if (entries.size() == 1)
        return QStringLiteral("Die Datei \"") + entries.first()
               + QStringLiteral("\" kann nicht aus dem Package entpackt werden!");
    return QStringLiteral("Diese Dateien können nicht aus dem Package entpackt werden:\n")
           + entries.join(QLatin1Char('\n'));
}
