#include "packagecheck.h"

#include "kvofat.h"
#include "projectdocument.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QSet>

namespace {

// The table's sizes cover the data after the head, no byte less or more.
bool sizesCoverTheFile(const KVOFat &package, qint64 fileSize)
{
    qint64 sum = package.dataStart();
    for (const KVOFatEntry *entry : package.entries())
        sum += entry->size;
    return sum == fileSize;
}

// An entry's bytes come whole; for a name listed twice at least those of its
// first entry.
bool entriesRead(KVOFat *package)
{
    QSet<QString> read;
    for (const KVOFatEntry *entry : package->entries()) {
        if (read.contains(entry->name))
            continue;
        read.insert(entry->name);
        if (package->read(entry->name).size() < entry->size)
            return false;
    }
    return true;
}

} // namespace

bool isWholePackage(const QString &path)
{
    KVOFat package;
    if (!package.open(path, false) || !sizesCoverTheFile(package, QFileInfo(path).size())
        || !entriesRead(&package))
        return false;
    // Read as the open reads it, within the same bound on its size.
    QDomDocument document;
    return ProjectDocument::readPackage(package, &document);
}
