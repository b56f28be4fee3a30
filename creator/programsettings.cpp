#include "programsettings.h"

#include <QSettings>

QString defaultWebLogin()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kalvo"),
                       QStringLiteral("Kalvo-VANT-Creator"));
    return settings.value(QStringLiteral("controller/defaultLogin"), QStringLiteral("admin")).toString();
}
