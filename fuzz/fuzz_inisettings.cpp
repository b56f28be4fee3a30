// Writes any bytes as a settings file and reads every key of it, as text and
// as a number.
#include "inisettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static int count = 0;
    // A new name for each input: the toolkit keeps settings files it has read.
    const QString path = dir.filePath(QStringLiteral("s%1.ini").arg(++count));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    {
        const QStringList keys = QSettings(path, QSettings::IniFormat).allKeys();
        IniSettings settings(path);
        for (const QString &key : keys) {
            (void)settings.contains(key);
            (void)settings.text(key).size();
            (void)settings.integer(key, -1);
        }
        (void)settings.text(QStringLiteral("Main/Host"));
    }
    QFile::remove(path);
    return 0;
}
