/*
 * Reads the text head of an image through one bounded line reader. readImageHead gathers the tag
 * values and ends at the first unknown tag, while skipImageHead only looks for "EOH". Both consume
 * whole lines, so after "EOH" the device stands on the first byte of the payload.
 */
#include "imagehead.h"

#include <QStringList>
#include <QTextCodec>

QString headLine(const QByteArray &line)
{
    QTextDecoder decoder(QTextCodec::codecForName("UTF-8"), QTextCodec::IgnoreHeader);
    return decoder.toUnicode(line);
}

QByteArray readHeadLine(QIODevice &image)
{
    // Of a line of 70000 bytes the first 65536 are returned, and the loop below drops the other
    // 4464.
    const QByteArray line = image.readLine(MaxHeadLine);
    if (line.endsWith('\n'))
        return line;
    // Over-long: the rest of the line is not a line of its own.
    while (!image.atEnd() && !image.readLine(MaxHeadLine).endsWith('\n')) {
    }
    return line;
}

namespace {

bool isStart(QIODevice &image)
{
    return headLine(readHeadLine(image)).trimmed() == QLatin1String("SOH");
}

} // namespace

ImageHead readImageHead(QIODevice &image)
{
    ImageHead head;
    if (!isStart(image)) {
        head.end = ImageHead::End::NotAnImage;
        return head;
    }
    while (!image.atEnd()) {
        const QString line = headLine(readHeadLine(image));
        // A value ends at its own first colon: "NAME: a:b" gives three pieces and the name "a".
        const QStringList pieces = line.split(QLatin1Char(':'));
        // The tag test comes first: a line "EOH: x" is a tag line.
        if (pieces.size() >= 2) {
            const QString tag = pieces[0].trimmed();
            const QString value = pieces[1].trimmed();
            if (tag == QLatin1String("NAME")) {
                head.name = value;
            } else if (tag == QLatin1String("VERSION")) {
                head.version = value;
            } else if (tag == QLatin1String("COPYRIGHT")) {
                head.copyright = value;
            } else {
                head.end = ImageHead::End::UnknownTag;
                head.tagPiece = pieces[0];
                head.valuePiece = pieces[1];
                return head;
            }
        }
        // A line without a colon that is not "EOH" is passed over.
        if (line.trimmed() == QLatin1String("EOH")) {
            head.end = ImageHead::End::Complete;
            return head;
        }
    }
    head.end = ImageHead::End::NoEnd;
    return head;
}

bool skipImageHead(QIODevice &image)
{
    if (!isStart(image))
        return false;
    while (!image.atEnd()) {
        if (headLine(readHeadLine(image)).trimmed() == QLatin1String("EOH"))
            break;
    }
    return true;
}
