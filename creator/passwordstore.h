#pragma once

#include <QString>

class QWidget;
class RaspberryConfig;

// Controller passwords, remembered per address, port and user: in the
// system keyring where one is running, else for this session. Project files
// never carry them.
namespace PasswordStore {

QString lookup(const RaspberryConfig &config);
void remember(const RaspberryConfig &config);
// Fills an empty password from the store or, failing that, from a masked
// input box; false when the user cancels it.
bool ensurePassword(RaspberryConfig &config, QWidget *parent);
// Tests keep the keyring out of their way.
void setKeyringEnabled(bool enabled);

} // namespace PasswordStore
