#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

#include <zlib.h>

// A picture of one colour at any size, cheap to make: one bit a pixel, and
// as a PNG it compresses to a few hundred KB even at sizes that would take
// gigabytes decoded.
inline QImage largePicture(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, colour.rgb());
    image.setColor(1, colour.rgb());
    image.fill(0);
    return image;
}

inline bool writeLargePicture(const QString &path, const QSize &size, const QColor &colour)
{
    return largePicture(size, colour).save(path, "PNG");
}

// The largest the process's address space has been, in KiB: a decoder's
// allocation for a claimed part shows there even when it is never touched.
inline qint64 addressSpacePeak()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// ---- Hand-made picture files whose structure says more than they hold ----

// Little- and big-endian fields written into a byte array.
inline void putLe(QByteArray &bytes, int at, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}
inline void putBe32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * (3 - i))) & 0xff);
}

// The smallest GIF (43 bytes): one white pixel, with its logical screen set
// to `screen`.
inline QByteArray gifWithScreen(const QSize &screen)
{
    QByteArray gif = QByteArray::fromHex("474946383961010001008000"
                                         "00ffffff000000"
                                         "21f90401000000002c000000000100010000"
                                         "0202440100"
                                         "3b");
    putLe(gif, 6, quint16(screen.width()), 2);
    putLe(gif, 8, quint16(screen.height()), 2);
    return gif;
}

// A picture's bytes in a format.
inline QByteArray pictureBytes(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG of one colour at `size`, one bit a pixel (small at any size).
inline QByteArray largePng(const QSize &size)
{
    return pictureBytes(largePicture(size, QColor(200, 30, 30)), "PNG");
}

// A PNG with a chunk after its header whose length field says `claimed`
// while it holds `held` bytes (and no more of the file follows it).
inline QByteArray pngWithChunk(const QByteArray &png, const char *type, quint32 claimed, int held)
{
    QByteArray chunk(12 + held, 'x');
    putBe32(chunk, 0, claimed);
    chunk.replace(4, 4, type, 4);
    const uLong sum = crc32(0, reinterpret_cast<const Bytef *>(chunk.constData() + 4), uInt(4 + held));
    putBe32(chunk, 8 + held, quint32(sum));
    return png.left(33) + chunk + png.mid(33);
}

// An icon file with one picture (a PNG or a bitmap) listed at `listed`.
inline QByteArray iconHolding(const QByteArray &picture, const QSize &listed)
{
    QByteArray ico(22, '\0');
    putLe(ico, 2, 1, 2); // an icon
    putLe(ico, 4, 1, 2); // one entry
    ico[6] = char(listed.width() & 0xff);
    ico[7] = char(listed.height() & 0xff);
    putLe(ico, 10, 1, 2);  // planes
    putLe(ico, 12, 32, 2); // bits
    putLe(ico, 14, quint32(picture.size()), 4);
    putLe(ico, 18, quint32(22), 4);
    return ico + picture;
}

// A drawing of `size` whose only content is a picture embedded as data.
inline QByteArray drawingWith(const QSize &size, const QByteArray &png)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"")
           + QByteArray::number(size.width()) + "\" height=\"" + QByteArray::number(size.height())
           + "\"><image width=\"10\" height=\"10\" xlink:href=\"data:image/png;base64," + png.toBase64()
           + "\"/></svg>";
}

// A 24-bit bitmap header for `size` with no rows after it.
inline QByteArray bitmapWithoutRows(const QSize &size)
{
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    putLe(bmp, 2, quint32(54), 4);
    putLe(bmp, 10, quint32(54), 4);
    putLe(bmp, 14, quint32(40), 4);
    putLe(bmp, 18, quint32(size.width()), 4);
    putLe(bmp, 22, quint32(size.height()), 4);
    putLe(bmp, 26, 1, 2);
    putLe(bmp, 28, 24, 2);
    return bmp;
}

// Bytes in a gzip stream (as a compressed drawing is stored).
inline QByteArray gzipped(const QByteArray &bytes)
{
    const QByteArray packed = qCompress(bytes, 9); // a length, then a zlib stream
    QByteArray gz = QByteArray::fromHex("1f8b0800000000000003");
    gz += packed.mid(6, packed.size() - 10); // the raw deflate data
    QByteArray tail(8, '\0');
    putLe(tail, 0, quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()))), 4);
    putLe(tail, 4, quint32(bytes.size()), 4);
    return gz + tail;
}
