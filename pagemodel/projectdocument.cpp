#include "projectdocument.h"

#include "boundedxml.h"

#include <QDebug>

namespace ProjectDocument {

bool read(const QByteArray &entry, QDomDocument *doc)
{
    if (!BoundedXml::setContent(*doc, QString::fromLatin1(entry)))
        return false;
    if (doc->documentElement().tagName() == QLatin1String("KalvoVantDesignerProject"))
        return true;
    doc->clear();
    return false;
}

int bounded(int value, int low, int high, const char *what)
{
    if (value >= low && value <= high)
        return value;
    const int kept = value < low ? low : high;
    qDebug().nospace() << what << " " << value << " out of range, " << kept << " taken";
    return kept;
}

int pageSize(const QString &text)
{
    return bounded(text.toInt(), 0, maxExtent, "page size");
}

} // namespace ProjectDocument
