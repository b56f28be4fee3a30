#pragma once

#include "passwordstore.h"

#include <QHash>

// A keyring in memory in place of the desktop's, for as long as it lives.
struct MemoryKeyring : PasswordStore::Keyring
{
    MemoryKeyring() { PasswordStore::setKeyring(this); }
    ~MemoryKeyring() override { PasswordStore::setKeyring(nullptr); }

    bool read(const QString &key, QString *password) override
    {
        if (!passwords.contains(key))
            return false;
        *password = passwords.value(key);
        return true;
    }
    void write(const QString &key, const QString &password) override { passwords.insert(key, password); }
    void remove(const QString &key) override { passwords.remove(key); }

    QHash<QString, QString> passwords;
};
