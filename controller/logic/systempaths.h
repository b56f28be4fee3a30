#pragma once

#include <QString>

// The controller-side locations the blocks use. They keep the controller's
// defaults; tests (and only tests) point them at a temporary folder.
namespace SystemPaths {

QString configRoot();   // "/kalvo_cfg"
QString usbRoot();      // "/mnt/usb"
QString gpioRoot();     // "/sys/class/gpio"
QString soundPlayer();  // "aplay"

QString configFile(const QString &name); // configRoot() + "/" + name

void setConfigRoot(const QString &path);
void setUsbRoot(const QString &path);
void setGpioRoot(const QString &path);
void setSoundPlayer(const QString &program);
void restoreDefaults();

} // namespace SystemPaths
