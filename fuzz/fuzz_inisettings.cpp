// Writes any bytes as a settings file and reads every key of it, as text and
// as a number.
#include "inisettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("fuzz_inisettings_%1.ini").arg(QCoreApplication::applicationPid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QStringList keys = QSettings(path, QSettings::IniFormat).allKeys();
    IniSettings settings(path);
    for (const QString &key : keys) {
        (void)settings.contains(key);
        (void)settings.text(key).size();
        (void)settings.integer(key, -1);
    }
    (void)settings.text(QStringLiteral("Main/Host"));
    return 0;
}
