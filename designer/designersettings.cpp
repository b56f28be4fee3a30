/*
 * Reads the controller connection for new projects from an ini file, with a built-in value for
 * each key that is missing there.
 */
#include "designersettings.h"

#include "picturefolders.h"

#include <QSettings>

// The same controller address the logic editor offers for new projects.
ControllerDefaults controllerDefaults()
{
    QSettings settings(PictureFolders::programDir() + QStringLiteral("/Kalvo-VANT-Designer.ini"),
                       QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("controller"));
    ControllerDefaults d;
    d.host = settings.value(QStringLiteral("host"), QStringLiteral("192.168.0.91")).toString();
    d.username = settings.value(QStringLiteral("username"), QStringLiteral("wobek")).toString();
    d.password = settings.value(QStringLiteral("password"), QStringLiteral("wobek")).toString();
    // The port is not read from the file; it keeps the 80 set in the struct.
    return d;
}
