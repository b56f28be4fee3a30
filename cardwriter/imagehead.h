#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

// The head of a firmware image: text lines from a line "SOH" to a line "EOH", with
// tag lines "NAME: ...", "VERSION: ...", "COPYRIGHT: ..." between them. The payload
// follows the line feed of "EOH".

// Longest head line taken as it stands; the rest of a longer line is skipped unread,
// so that a file without line feeds cannot make the reader hold it whole.
constexpr qint64 MaxHeadLine = 64 * 1024;

// A head line as text. A byte-order mark stays a character of its own, so that it is
// not taken for part of the white space around "SOH".
QString headLine(const QByteArray &line);
// The next line of the device, line feed included, at most MaxHeadLine bytes of it.
QByteArray readHeadLine(QIODevice &image);

// What the head reader found, in the order it read the lines.
struct ImageHead
{
    enum class End { Complete, NotAnImage, UnknownTag, NoEnd };

    End end = End::NoEnd;
    // The last value of each tag read before the head ended.
    std::optional<QString> name;
    std::optional<QString> version;
    std::optional<QString> copyright;
    // For UnknownTag: the tag line's first and second piece as they stand.
    QString tagPiece;
    QString valuePiece;
};

// Reads the head of an image open for reading, from its first line on.
ImageHead readImageHead(QIODevice &image);
// The write procedure's check: false when the first line is not "SOH"; otherwise skips
// the lines up to and including "EOH" (or to the end of the file) without looking at tags.
bool skipImageHead(QIODevice &image);
