#pragma once

#include <QString>

class QWidget;
class RaspberryConfig;

// Controller passwords, remembered per address, port and user: in the
// system keyring where one is running, else for this session. Project files
// never carry them.
namespace PasswordStore {

// Where passwords outlive the session: the desktop keyring, unless a test
// puts one of its own in its place.
class Keyring
{
public:
    virtual ~Keyring() = default;
    // False when the keyring holds no password for the key.
    virtual bool read(const QString &key, QString *password) = 0;
    virtual void write(const QString &key, const QString &password) = 0;
    virtual void remove(const QString &key) = 0;
};

QString lookup(const RaspberryConfig &config);
void remember(const RaspberryConfig &config);
// Drops the password of this address, port and user from the session and
// the keyring: the controller refused it, so the next login asks again.
void forget(const RaspberryConfig &config);
// Fills an empty password from the store or, failing that, from a masked
// input box; false when the user cancels it.
bool ensurePassword(RaspberryConfig &config, QWidget *parent);
// Tests keep the keyring out of their way, or hand the store one of their
// own (used whether or not the desktop keyring is enabled; null for none).
void setKeyringEnabled(bool enabled);
void setKeyring(Keyring *keyring);

} // namespace PasswordStore
