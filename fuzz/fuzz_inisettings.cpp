// Writes any bytes as a settings file and reads every key of it, as text and
// as a number. Each input starts afresh: a file of its own, and no parsed
// file left in the toolkit's settings cache afterwards, so that every run
// ends with what it started with and the leak check stays on.
#include "inisettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryFile file;
    file.setAutoRemove(false); // removed below, before the last reader goes
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    const QString path = file.fileName();
    // Shares the parsed file with the reader below while both live.
    QSettings keys(path, QSettings::IniFormat);
    {
        IniSettings settings(path);
        for (const QString &key : keys.allKeys()) {
            (void)settings.contains(key);
            (void)settings.text(key).size();
            (void)settings.integer(key, -1);
        }
        (void)settings.text(QStringLiteral("Main/Host"));
    }
    // The toolkit keeps a parsed file it has read for later readers of the
    // same name, unless the file was empty when last looked at: reading the
    // removed file once more lets it go with the last reader.
    QFile::remove(path);
    keys.sync();
    return 0;
}
