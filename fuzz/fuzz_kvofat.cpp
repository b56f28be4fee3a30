// Feeds any bytes to the package reader as a package file: opening, the head,
// the table and reading and extracting every entry must never crash or read
// past the file.
#include "kvofat.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One folder for the whole run, removed when the run ends.
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kalvo-fuzz-kvofat-XXXXXX"));
    if (!dir.isValid())
        return 0;
    const QString package = dir.filePath(QStringLiteral("p.kvod"));
    const QString out = dir.filePath(QStringLiteral("out"));
    {
        QFile f(package);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    KVOFat fat;
    fat.open(package, false);
    fat.header("Version");
    QStringList names;
    fat.listEntries(&names);
    for (const QString &name : names) {
        // Each entry of that name gives at most the bytes of the file.
        const QByteArray bytes = fat.read(name);
        if (qint64(bytes.size()) > qint64(size) * names.count(name))
            __builtin_trap();
        fat.extract(name, out);
        KVOFat::entryFileName(name, "icons");
    }
    QFile::remove(out);
    return 0;
}
