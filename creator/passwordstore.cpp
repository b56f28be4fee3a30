#include "passwordstore.h"

#include "raspberryconfig.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <qt5keychain/keychain.h>

namespace {

const QString service = QStringLiteral("Kalvo-VANT-Creator");
bool keyringEnabled = true;

QHash<QString, QString> &sessionPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

QString keyOf(const RaspberryConfig &config)
{
    return config.username + QLatin1Char('@') + config.host + QLatin1Char(':') + QString::number(config.port);
}

bool keyringUsable()
{
    return keyringEnabled && QDBusConnection::sessionBus().isConnected();
}

} // namespace

namespace PasswordStore {

void setKeyringEnabled(bool enabled)
{
    keyringEnabled = enabled;
}

QString lookup(const RaspberryConfig &config)
{
    const QString key = keyOf(config);
    const auto known = sessionPasswords().constFind(key);
    if (known != sessionPasswords().constEnd())
        return known.value();
    if (!keyringUsable())
        return QString();
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() != QKeychain::NoError)
        return QString();
    sessionPasswords().insert(key, job.textData());
    return job.textData();
}

void remember(const RaspberryConfig &config)
{
    if (config.password.isEmpty())
        return;
    const QString key = keyOf(config);
    sessionPasswords().insert(key, config.password);
    if (!keyringUsable())
        return;
    QKeychain::WritePasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(config.password);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

bool ensurePassword(RaspberryConfig &config, QWidget *parent)
{
    if (!config.password.isEmpty())
        return true;
    config.password = lookup(config);
    if (!config.password.isEmpty())
        return true;
    bool ok = false;
    const QString entered = QInputDialog::getText(
        parent, QStringLiteral("Passwort"),
        QStringLiteral("Passwort für %1 auf %2:").arg(config.username, config.host), QLineEdit::Password,
        QString(), &ok);
    if (!ok)
        return false;
    config.password = entered;
    remember(config);
    return true;
}

} // namespace PasswordStore
