/*
 * Keeps three folders and one program name as process-wide strings that start at the built-in
 * defaults. Getters hand out copies, so a path fetched earlier does not follow a later setter;
 * restoreDefaults puts all four back.
 */
#include "systempaths.h"

namespace {
const char *const defaultConfigRoot = "/kalvo_cfg";
const char *const defaultUsbRoot = "/mnt/usb";
const char *const defaultGpioRoot = "/sys/class/gpio";
const char *const defaultSoundPlayer = "aplay";

// Each string is built at its first use, so static initialisers elsewhere can call these functions
// in any order.
QString &configRootValue() { static QString v = defaultConfigRoot; return v; }
QString &usbRootValue() { static QString v = defaultUsbRoot; return v; }
QString &gpioRootValue() { static QString v = defaultGpioRoot; return v; }
QString &soundPlayerValue() { static QString v = defaultSoundPlayer; return v; }
} // namespace

namespace SystemPaths {

QString configRoot() { return configRootValue(); }
QString usbRoot() { return usbRootValue(); }
QString gpioRoot() { return gpioRootValue(); }
QString soundPlayer() { return soundPlayerValue(); }
// Joined at each call: after setConfigRoot("/tmp/t"), "a.txt" gives "/tmp/t/a.txt".
QString configFile(const QString &name) { return configRootValue() + "/" + name; }

void setConfigRoot(const QString &path) { configRootValue() = path; }
void setUsbRoot(const QString &path) { usbRootValue() = path; }
void setGpioRoot(const QString &path) { gpioRootValue() = path; }
void setSoundPlayer(const QString &program) { soundPlayerValue() = program; }

void restoreDefaults()
{
    configRootValue() = defaultConfigRoot;
    usbRootValue() = defaultUsbRoot;
    gpioRootValue() = defaultGpioRoot;
    soundPlayerValue() = defaultSoundPlayer;
}

} // namespace SystemPaths
