#include "packagecheck.h"

#include "kvofat.h"
#include "picturefile.h"
#include "projectdocument.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// How many entries, in table order, the file holds whole: the table's sizes
// must end exactly at the file's end, at the end of the last entry or of an
// earlier one. -1 when they do not, or the file is longer than the table says.
int entriesInTheFile(const KVOFat &package, qint64 fileSize)
{
    qint64 sum = package.dataStart();
    int present = sum == fileSize ? 0 : -1;
    const QList<KVOFatEntry *> &entries = package.entries();
    for (int i = 0; i < entries.size(); ++i) {
        sum += entries.at(i)->size;
        if (sum == fileSize)
            present = i + 1;
    }
    return sum >= fileSize ? present : -1;
}

bool isPicture(const QString &name)
{
    return name.startsWith(QLatin1String("icons/")) || name.startsWith(QLatin1String("background/"));
}

// A picture reads as the viewer would read it (a PNG's chunks carry check
// sums, which find shifted or foreign bytes). Its structure is walked first,
// as the viewer walks it, so that no decoder allocates what the bytes only
// claim; one beyond the budget is never shown, and nothing more is read.
bool pictureReads(QFile *file, qint64 start, qint64 size, const QString &name)
{
    // A file of a kind no picture reader knows has nothing to be read by.
    const QByteArray format = QFileInfo(name).suffix().toLatin1().toLower();
    if (!QImageReader::supportedImageFormats().contains(format))
        return true;
    if (size > PictureFile::maxFileBytes)
        return true;
    // Read whole: the walk and the decoder both need all of its bytes.
    if (!file->seek(start))
        return false;
    const QByteArray bytes = file->read(size);
    if (bytes.size() != size)
        return false;
    const PictureFile::Examined examined = PictureFile::examine(bytes);
    if (!examined.sound)
        return false;
    if (qint64(examined.size.width()) * examined.size.height() > PictureFile::maxPixels)
        return true;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    return reader.read(&image);
}

} // namespace

bool isWholePackage(const QString &path)
{
    KVOFat package;
    if (!package.open(path, false))
        return false;
    const int present = entriesInTheFile(package, QFileInfo(path).size());
    if (present < 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<KVOFatEntry *> &entries = package.entries();
    for (int i = 0; i < entries.size(); ++i) {
        const KVOFatEntry *entry = entries.at(i);
        // The designer stops before a picture it cannot read, never before
        // the document.
        if (i >= present) {
            if (entry->name == QLatin1String("project"))
                return false;
            continue;
        }
        if (isPicture(entry->name) && entry->size > 0
            && !pictureReads(&file, qint64(package.dataStart()) + entry->offset, entry->size, entry->name))
            return false;
    }
    // Read as the open reads it, within the same bound on its size.
    QDomDocument document;
    return ProjectDocument::readPackage(package, &document);
}
