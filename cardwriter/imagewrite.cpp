#include "imagewrite.h"

#include <QTextCodec>
#include <cstring>

QString headLine(const QByteArray &line)
{
    QTextDecoder decoder(QTextCodec::codecForName("UTF-8"), QTextCodec::IgnoreHeader);
    return decoder.toUnicode(line);
}

bool skipImageHead(QIODevice &image)
{
    if (headLine(image.readLine()).trimmed() != QLatin1String("SOH"))
        return false;
    // The writer does not look at the tags: only the end of the head matters here.
    while (!image.atEnd()) {
        if (headLine(image.readLine()).trimmed() == QLatin1String("EOH"))
            break;
    }
    return true;
}

QByteArray unpackPayload(QIODevice &image)
{
    return qUncompress(image.readAll());
}

quint64 imageSectors(quint64 bytes, quint64 sectorSize)
{
    return sectorSize ? (bytes + sectorSize - 1) / sectorSize : 0;
}

ChunkRun writeImageChunks(const RawDisk &disk, const DiskHandle &handle, const QByteArray &image,
                          quint64 sectorSize, const std::function<bool(quint64, quint64)> &afterChunk)
{
    const quint64 bytes = quint64(image.size());
    const quint64 sectors = imageSectors(bytes, sectorSize);
    QByteArray tail;
    for (quint64 position = 0; position < sectors; position += ChunkSectors) {
        const quint64 count = qMin(sectors - position, ChunkSectors);
        const quint64 start = position * sectorSize;
        const quint64 length = count * sectorSize;
        const char *data = image.constData() + start;
        if (start + length > bytes) {
            // Only the last chunk is copied: the rest of its last sector becomes zeros.
            tail = QByteArray(int(length), '\0');
            std::memcpy(tail.data(), data, size_t(bytes - start));
            data = tail.constData();
        }
        if (!disk.writeSectors(handle, data, position, count, sectorSize))
            return ChunkRun::Failed;
        if (!afterChunk(position, count))
            return ChunkRun::Stopped;
    }
    return ChunkRun::Complete;
}
