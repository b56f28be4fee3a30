#include "picturefile.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <zlib.h>

namespace PictureFile {

namespace {

bool withinBudget(const QSize &size)
{
    return size.isValid() && qint64(size.width()) * size.height() <= maxPixels;
}

// ---- The structure of a picture file, walked before any decoder sees it ----

// The bytes of a picture, and whether a part claimed at some place is there.
struct Span
{
    const uchar *data;
    qint64 size;
    bool has(qint64 at, qint64 length) const { return at >= 0 && length >= 0 && at <= size && length <= size - at; }
};

quint32 le16(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8;
}

quint32 le32(const uchar *p)
{
    return le16(p) | le16(p + 2) << 16;
}

quint32 be32(const uchar *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

const char pngSignature[] = "\x89PNG\r\n\x1a\n";

bool isPng(const Span &s)
{
    return s.has(0, 8) && std::memcmp(s.data, pngSignature, 8) == 0;
}

// A PNG's size from its header; invalid unless every chunk up to the end
// chunk (or the end of the file) is whole. The decoder allocates a chunk's
// claimed length before it reads it.
QSize pngSize(const Span &s)
{
    if (!isPng(s))
        return QSize();
    QSize size;
    for (qint64 at = 8; at < s.size;) {
        // Length, type, data and check sum.
        if (!s.has(at, 12))
            return QSize();
        const qint64 length = be32(s.data + at);
        if (!s.has(at + 12, length))
            return QSize();
        const uchar *type = s.data + at + 4;
        if (at == 8) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length < 13)
                return QSize();
            const quint32 width = be32(type + 4);
            const quint32 height = be32(type + 8);
            if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
                return QSize();
            size = QSize(int(width), int(height));
        }
        at += 12 + length;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
    }
    return size;
}

// Steps over a GIF's data sub-blocks; false when one claims more than there is.
bool skipSubBlocks(const Span &s, qint64 &at)
{
    for (;;) {
        if (!s.has(at, 1))
            return false;
        const int length = s.data[at++];
        if (length == 0)
            return true;
        if (!s.has(at, length))
            return false;
        at += length;
    }
}

// The size a GIF is decoded at: its logical screen, or larger where a frame
// reaches beyond it. The reader reports only the first frame's size, while
// the decoder allocates the whole screen. Invalid for an unsound file.
QSize gifSize(const Span &s)
{
    if (!s.has(0, 13) || (std::memcmp(s.data, "GIF87a", 6) != 0 && std::memcmp(s.data, "GIF89a", 6) != 0))
        return QSize();
    QSize canvas(int(le16(s.data + 6)), int(le16(s.data + 8)));
    qint64 at = 13;
    if (s.data[10] & 0x80)
        at += 3 * (2 << (s.data[10] & 7)); // the global colour table
    bool frame = false;
    while (s.has(at, 1)) {
        const uchar block = s.data[at++];
        if (block == 0x3B) // the trailer
            break;
        if (block == 0x21) { // an extension: its label, then its data
            if (!s.has(at, 1))
                return QSize();
            ++at;
            if (!skipSubBlocks(s, at))
                return QSize();
        } else if (block == 0x2C) { // a frame: place, size, flags
            if (!s.has(at, 9))
                return QSize();
            const uchar *d = s.data + at;
            canvas = canvas.expandedTo(QSize(int(le16(d) + le16(d + 4)), int(le16(d + 2) + le16(d + 6))));
            at += 9;
            if (d[8] & 0x80)
                at += 3 * (2 << (d[8] & 7)); // its own colour table
            if (!s.has(at, 1)) // the code size
                return QSize();
            ++at;
            if (!skipSubBlocks(s, at))
                return QSize();
            frame = true;
        } else {
            return QSize();
        }
    }
    return frame && !canvas.isEmpty() ? canvas : QSize();
}

// An icon file: every picture its directory lists is in the file, and is of
// the size listed (the size the reader reports and the one it is trusted at).
bool iconSound(const Span &s)
{
    if (!s.has(0, 6) || le16(s.data) != 0 || (le16(s.data + 2) != 1 && le16(s.data + 2) != 2))
        return false;
    const qint64 count = le16(s.data + 4);
    if (count == 0 || !s.has(6, count * 16))
        return false;
    for (qint64 i = 0; i < count; ++i) {
        const uchar *entry = s.data + 6 + 16 * i;
        // A listed width or height of 0 stands for 256.
        const QSize listed(entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256);
        const qint64 length = le32(entry + 8);
        const qint64 offset = le32(entry + 12);
        if (length == 0 || !s.has(offset, length))
            return false;
        const Span picture{s.data + offset, length};
        if (isPng(picture)) {
            if (pngSize(picture) != listed)
                return false;
            continue;
        }
        // A bitmap without its file header; its height counts the mask too.
        if (!picture.has(0, 16))
            return false;
        const qint64 width = qint32(le32(picture.data + 4));
        const qint64 height = qAbs(qint64(qint32(le32(picture.data + 8))));
        if (width != listed.width() || (height != 2 * listed.height() && height != listed.height()))
            return false;
    }
    return true;
}

// A bitmap whose rows are stored as they are holds them all.
bool bitmapSound(const Span &s)
{
    if (!s.has(0, 26) || std::memcmp(s.data, "BM", 2) != 0)
        return false;
    const qint64 offset = le32(s.data + 10);
    const qint64 header = le32(s.data + 14);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bits = 0;
    quint32 compression = 0;
    if (header == 12) {
        width = le16(s.data + 18);
        height = le16(s.data + 20);
        bits = le16(s.data + 24);
    } else {
        if (!s.has(0, 34))
            return false;
        width = qint32(le32(s.data + 18));
        height = qAbs(qint64(qint32(le32(s.data + 22))));
        bits = le16(s.data + 28);
        compression = le32(s.data + 30);
    }
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 64)
        return false;
    if (!withinBudget(QSize(int(qMin<qint64>(width, INT_MAX)), int(qMin<qint64>(height, INT_MAX)))))
        return true; // the budget refuses it
    // Stored rows (no run-length coding): each padded to four bytes.
    const bool stored = compression == 0 || compression == 3 || compression == 6;
    return !stored || s.has(offset, (width * bits + 31) / 32 * 4 * height);
}

Examined examine(const QByteArray &bytes, int depth);

// The bytes of a file, at most maxFileBytes; empty when there are more or the
// file does not read.
QByteArray readFile(const QString &path);

// A gzip-compressed drawing inflated, within maxDrawingBytes.
bool inflateDrawing(const QByteArray &packed, QByteArray *text)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, 15 + 16) != Z_OK) // a gzip header
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    QByteArray out;
    char chunk[64 * 1024];
    int result = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(chunk, int(sizeof chunk - z.avail_out));
        if (out.size() > maxDrawingBytes) {
            result = Z_MEM_ERROR;
            break;
        }
    } while (result != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        return false;
    *text = out;
    return true;
}

// A drawing whose pictures, embedded ones and files it names, are sound and
// together within the budget: the renderer decodes each of them whole while
// it reads the drawing, whatever size the drawing is shown at. The pictures
// are found as the renderer finds them: the "xlink:href" of each "image",
// inline when it begins with "data" and holds "base64,".
bool drawingSound(const QByteArray &bytes, int depth)
{
    QByteArray text = bytes;
    if (bytes.startsWith("\x1f\x8b") && !inflateDrawing(bytes, &text))
        return false;
    QXmlStreamReader xml(text);
    qint64 pixels = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("image"))
            continue;
        const QString reference = xml.attributes().value(QLatin1String("xlink:href")).toString();
        if (reference.isEmpty())
            continue;
        QByteArray picture;
        if (reference.startsWith(QLatin1String("data"))) {
            const int at = reference.lastIndexOf(QLatin1String("base64,"));
            if (at < 0)
                continue; // not read by the renderer
            picture = QByteArray::fromBase64(reference.mid(at + 7).toLatin1());
        } else {
            // A name of something that is not a plain file (a pipe, a device)
            // would hold the renderer up.
            struct stat info;
            if (::stat(QFile::encodeName(reference).constData(), &info) != 0)
                continue; // the renderer finds nothing there
            if (!S_ISREG(info.st_mode))
                return false;
            picture = readFile(reference);
        }
        if (picture.isEmpty())
            continue; // nothing there to decode
        const Examined inner = examine(picture, depth + 1);
        if (!inner.sound || !inner.size.isValid())
            return false;
        pixels += qint64(inner.size.width()) * inner.size.height();
        if (pixels > maxPixels)
            return false;
    }
    return !xml.hasError();
}

Examined examine(const QByteArray &bytes, int depth)
{
    Examined examined;
    if (bytes.isEmpty() || depth > maxNesting)
        return examined;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The decoder that would read these bytes, found from the bytes alone.
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const Span s{reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()};
    QSize allocated; // where the decoder allocates more than the reader reports
    if (format.isEmpty())
        return examined;
    if (format == "png") {
        if (!pngSize(s).isValid())
            return examined;
    } else if (format == "gif") {
        allocated = gifSize(s);
        if (!allocated.isValid())
            return examined;
    } else if (format == "ico" || format == "cur") {
        if (!iconSound(s))
            return examined;
    } else if (format == "bmp" || format == "dib") {
        if (!bitmapSound(s))
            return examined;
    } else if (format == "svg" || format == "svgz") {
        if (!drawingSound(bytes, depth))
            return examined;
        examined.vector = true;
    }
    examined.size = allocated.isValid() ? allocated : reader.size();
    examined.sound = true;
    return examined;
}

// The picture of checked bytes decoded at `wanted` (the stored size when
// invalid). A picture is never decoded beyond the budget; a raster one whose
// stored size is over it is not decoded at all. A format that cannot tell its
// size before decoding is decoded and then measured.
QImage decode(const QByteArray &bytes, const Examined &examined, const QSize &wanted)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return QImage();
    const QSize stored = examined.size;
    if (stored.isValid()) {
        const QSize size = wanted.isValid() && !wanted.isEmpty() ? wanted : stored;
        if (stored.isEmpty() || (!examined.vector && !withinBudget(stored)) || !withinBudget(size))
            return QImage();
        if (size != stored)
            reader.setScaledSize(size);
    }
    const QImage image = reader.read();
    return withinBudget(image.size()) ? image : QImage();
}

// ---- What is known of the files of the open project ----

// A file as it is now: a file that changes is another file.
struct FileKey
{
    QString path;
    qint64 bytes = -1;
    qint64 changed = 0; // nanoseconds
    quint64 inode = 0;
    bool isValid() const { return bytes >= 0; }
    bool operator==(const FileKey &o) const
    {
        return path == o.path && bytes == o.bytes && changed == o.changed && inode == o.inode;
    }
};

uint qHash(const FileKey &key, uint seed = 0)
{
    return ::qHash(key.path, seed) ^ ::qHash(key.bytes, seed) ^ ::qHash(key.changed, seed) ^ ::qHash(key.inode, seed);
}

struct DecodeKey
{
    FileKey file;
    QSize size;
    bool operator==(const DecodeKey &o) const { return file == o.file && size == o.size; }
};

uint qHash(const DecodeKey &key, uint seed = 0)
{
    return qHash(key.file, seed) ^ ::qHash((qint64(key.size.width()) << 32) ^ quint32(key.size.height()), seed);
}

struct Store
{
    // Each file read so far: its size, or that it failed.
    QHash<FileKey, Examined> examined;
    QCache<DecodeKey, QPixmap> decoded{int(maxCachedBytes / 1024)}; // cost in KiB
    int reads = 0;
};

Store &store()
{
    static Store *instance = [] {
        // Pixmaps go before the application does.
        qAddPostRoutine(release);
        return new Store;
    }();
    return *instance;
}

FileKey fileKey(const QString &path)
{
    FileKey key;
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return key;
    key.path = path;
    key.bytes = info.st_size;
    key.changed = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    key.inode = info.st_ino;
    return key;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    ++store().reads;
    const QByteArray bytes = file.read(maxFileBytes + 1);
    return bytes.size() > maxFileBytes ? QByteArray() : bytes;
}

// What a file holds, read once while it stays as it is. `bytes`, when given,
// gets what was read for this answer, so that a decode right after it reads
// the file no second time; it stays empty when the answer was known.
Examined examinedFile(const FileKey &key, QByteArray *bytes = nullptr)
{
    if (!key.isValid())
        return Examined();
    Store &s = store();
    const auto known = s.examined.constFind(key);
    if (known != s.examined.constEnd())
        return known.value();
    QByteArray read = readFile(key.path);
    const Examined examined = examine(read, 0);
    s.examined.insert(key, examined);
    if (bytes)
        *bytes = std::move(read);
    return examined;
}

// The picture of `key` at `size`, decoded from the very bytes that were
// checked: `checked` with its `examined` when the caller has just read them,
// else a read and check of its own.
QPixmap decodedPicture(const FileKey &key, const QSize &size, QByteArray checked = QByteArray(),
                       Examined examined = Examined())
{
    if (!key.isValid())
        return QPixmap();
    Store &s = store();
    const auto known = s.examined.constFind(key);
    if (known != s.examined.constEnd() && !known.value().sound)
        return QPixmap(); // it failed before
    const DecodeKey decodeKey{key, size};
    if (const QPixmap *shared = s.decoded.object(decodeKey))
        return *shared;
    if (checked.isEmpty()) {
        checked = readFile(key.path);
        examined = examine(checked, 0);
    }
    QImage image = examined.sound ? decode(checked, examined, size) : QImage();
    if (image.isNull())
        examined.sound = false;
    s.examined.insert(key, examined);
    if (image.isNull())
        return QPixmap();
    const qint64 cost = image.sizeInBytes() / 1024 + 1;
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    if (cost <= s.decoded.maxCost())
        s.decoded.insert(decodeKey, new QPixmap(pixmap), int(cost));
    return pixmap;
}

} // namespace

Examined examine(const QByteArray &bytes)
{
    return examine(bytes, 0);
}

QSize storedSize(const QString &path)
{
    const Examined examined = examinedFile(fileKey(path));
    return examined.sound ? examined.size : QSize();
}

bool isVector(const QString &path)
{
    return examinedFile(fileKey(path)).vector;
}

QSize fittedSize(const QSize &stored, const QSize &page)
{
    if (!page.isValid() || page.isEmpty() || (stored.width() <= page.width() && stored.height() <= page.height()))
        return stored;
    return stored.scaled(page, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QSize itemSize(const QSize &stored, const QSize &shown, bool vector)
{
    const bool shownValid = shown.isValid() && !shown.isEmpty();
    // A drawing is as sharp as the item shows it.
    if (vector && shownValid)
        return fittedSize(shown, QSize(maxSource, maxSource));
    const QSize source = fittedSize(stored, QSize(maxSource, maxSource));
    if (!shownValid)
        return source;
    // The item stretches its picture to its own size, so the picture needs as
    // many pixels as the item in each direction, no more.
    const double factor = qMax(double(shown.width()) / source.width(), double(shown.height()) / source.height());
    if (factor >= 1.0)
        return source;
    return QSize(qMax(1, int(std::ceil(source.width() * factor))), qMax(1, int(std::ceil(source.height() * factor))));
}

QPixmap picture(const QString &path, const QSize &size)
{
    return decodedPicture(fileKey(path), size);
}

QPixmap fittedPicture(const QString &path, const QSize &page)
{
    const FileKey key = fileKey(path);
    QByteArray bytes;
    const Examined examined = examinedFile(key, &bytes);
    if (!examined.sound)
        return QPixmap();
    return decodedPicture(key, fittedSize(examined.size, page), bytes, examined);
}

QIcon itemIcon(const QString &path, const QSize &shown)
{
    const FileKey key = fileKey(path);
    QByteArray bytes;
    const Examined examined = examinedFile(key, &bytes);
    if (!examined.sound)
        return QIcon();
    const QSize size = examined.size.isValid() ? itemSize(examined.size, shown, examined.vector) : QSize();
    const QPixmap pixmap = decodedPicture(key, size, bytes, examined);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

void release()
{
    Store &s = store();
    s.examined.clear();
    s.decoded.clear();
}

int fileReads()
{
    return store().reads;
}

} // namespace PictureFile
