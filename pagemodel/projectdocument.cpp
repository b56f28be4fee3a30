/*
 * Turns a package's project entry into a DOM tree, checking size, then syntax, then root element,
 * and clamps numbers taken from such a document.
 */
#include "projectdocument.h"

#include "boundedxml.h"
#include "kvofat.h"

#include <QDebug>

namespace ProjectDocument {

bool read(const QByteArray &entry, QDomDocument *doc)
{
    if (!BoundedXml::setContent(*doc, QString::fromLatin1(entry)))
        return false;
    if (doc->documentElement().tagName() == QLatin1String("KalvoVantDesignerProject"))
        return true;
    // The text parsed, so doc holds a foreign tree that must go before false is returned.
    doc->clear();
    return false;
}

bool readPackage(KVOFat &package, QDomDocument *doc)
{
    const QString name = QStringLiteral("project");
    // read() returns at most what the table announces, so this bounds the read.
    const qint64 size = package.announcedSize(name);
    if (size > maxDocumentBytes) {
        qDebug() << "project document of" << size << "bytes refused";
        doc->clear();
        return false;
    }
    return read(package.read(name), doc);
}

int bounded(int value, int low, int high, const char *what)
{
    if (value >= low && value <= high)
        return value;
    // With 0 to 10000, -5 becomes 0 and 12000 becomes 10000.
    const int kept = value < low ? low : high;
    qDebug().nospace() << what << " " << value << " out of range, " << kept << " taken";
    return kept;
}

int pageSize(const QString &text)
{
    // toInt() gives 0 for text that is no number or overflows an int, so such a size becomes 0
    // without a log line.
    return bounded(text.toInt(), 0, maxExtent, "page size");
}

} // namespace ProjectDocument
