#include "programsettings.h"

#include <QSettings>

// The controller ships with one web-interface login for both user name and
// password; the designer uses the same default.
QString defaultWebLogin()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kalvo"),
                       QStringLiteral("Kalvo-VANT-Creator"));
    return settings.value(QStringLiteral("controller/defaultLogin"), QStringLiteral("wobek")).toString();
}
