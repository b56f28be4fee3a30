#pragma once

#include <QByteArray>
#include <QString>

// Texts that readers of files and peers must refuse without harm.

// A small XML text whose elements nest `depth` levels deep inside a root
// element: the document that overflowed the DOM parser's recursion.
inline QString deeplyNestedXml(const QString &root, int depth = 50000)
{
    QString text = QLatin1Char('<') + root + QLatin1Char('>');
    text.reserve(text.size() * 2 + depth * 7);
    for (int i = 0; i < depth; ++i)
        text += QLatin1String("<a>");
    for (int i = 0; i < depth; ++i)
        text += QLatin1String("</a>");
    return text + QLatin1String("</") + root + QLatin1Char('>');
}

// The same pseudo-random bytes for the same seed, without a zero byte, so
// that the whole of it survives as text.
inline QByteArray randomText(quint32 seed, int size = 3000)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.append(char(1 + (seed >> 24) % 255));
    }
    return bytes;
}
