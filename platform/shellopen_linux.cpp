/*
 * Chooses between browser and program by whether the text parses as a URL with both scheme and
 * host, and maps each outcome to a shell result.
 */
#include "shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
bool isWebAddress(const QString &file)
{
    // A plain path has no scheme and "mailto:x" no host, so both are treated as files.
    const QUrl url(file, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}
}

int ShellOpen(const QString &file, const QString &parameters, const QString &directory)
{
    if (isWebAddress(file))
        return QDesktopServices::openUrl(QUrl(file)) ? kShellOpenOk : kShellNoAssociation;

    const QFileInfo info(file);
    if (!info.isFile())
        return kShellFileNotFound;
    if (!info.isExecutable())
        return kShellAccessDenied;
    const QStringList arguments = QProcess::splitCommand(parameters);
    // The absolute path keeps directory from changing which file is started.
    if (!QProcess::startDetached(info.absoluteFilePath(), arguments, directory))
        return kShellAccessDenied;
    return kShellOpenOk;
}
