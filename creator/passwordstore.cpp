/*
 * Looks for a controller's password in a cache for this session, then in the keyring, and at last
 * asks the user. ensurePassword runs this whole path and puts the answer into the config it was
 * given. remember and forget change the cache and the keyring together, under the same key. The
 * keyring is chosen anew at each call, and without one the cache serves alone.
 */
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

// Runs a keychain job to its end; the jobs report through signals only.
bool finish(QKeychain::Job &job)
{
    // The jobs live on their callers' stacks, so they must not delete themselves when done.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Waits here while events are still handled, so the window can receive input during a keyring
    // call.
    loop.exec();
    return job.error() == QKeychain::NoError;
}

class DesktopKeyring : public PasswordStore::Keyring
{
public:
    bool read(const QString &key, QString *password) override
    {
        QKeychain::ReadPasswordJob job(service);
        job.setKey(key);
        // On failure the caller's text stays as it was.
        if (!finish(job))
            return false;
        *password = job.textData();
        return true;
    }
    void write(const QString &key, const QString &password) override
    {
        QKeychain::WritePasswordJob job(service);
        job.setKey(key);
        job.setTextData(password);
        finish(job);
    }
    void remove(const QString &key) override
    {
        QKeychain::DeletePasswordJob job(service);
        job.setKey(key);
        finish(job);
    }
};

bool keyringEnabled = true;
PasswordStore::Keyring *testKeyring = nullptr;

QHash<QString, QString> &sessionPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

QString keyOf(const RaspberryConfig &config)
{
    // User "admin" on host "pi" at port 80 gives "admin@pi:80". Entries already in the keyring are
    // found by this form, so changing it would orphan them.
    return config.username + QLatin1Char('@') + config.host + QLatin1Char(':') + QString::number(config.port);
}

// The keyring in use, or null where there is none.
PasswordStore::Keyring *keyring()
{
    static DesktopKeyring desktop;
    if (testKeyring)
        return testKeyring;
    if (keyringEnabled && QDBusConnection::sessionBus().isConnected())
        return &desktop;
    return nullptr;
}

} // namespace

namespace PasswordStore {

void setKeyringEnabled(bool enabled)
{
    keyringEnabled = enabled;
}

void setKeyring(Keyring *keyring)
{
    testKeyring = keyring;
}

QString lookup(const RaspberryConfig &config)
{
    const QString key = keyOf(config);
    const auto known = sessionPasswords().constFind(key);
    if (known != sessionPasswords().constEnd())
        return known.value();
    Keyring *store = keyring();
    QString password;
    if (!store || !store->read(key, &password))
        return QString();
    // Kept for the session, so the next lookup needs no keyring job.
    sessionPasswords().insert(key, password);
    return password;
}

void remember(const RaspberryConfig &config)
{
    // Empty means "not known" in this store, so it is not recorded as a password.
    if (config.password.isEmpty())
        return;
    const QString key = keyOf(config);
    // Does not depend on the keyring: the password serves until the program ends even where none
    // is running.
    sessionPasswords().insert(key, config.password);
    if (Keyring *store = keyring())
        store->write(key, config.password);
}

void forget(const RaspberryConfig &config)
{
    const QString key = keyOf(config);
    sessionPasswords().remove(key);
    if (Keyring *store = keyring())
        store->remove(key);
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
    // An empty entry confirmed with OK also returns true, but remember skips it, so the next call
    // asks again.
    config.password = entered;
    remember(config);
    return true;
}

} // namespace PasswordStore
