/*
 * Loads XML into a QDomDocument only after a streaming pass has found its elements nested no
 * deeper than a limit. The stream reader builds no tree, so the depth is known before the DOM is
 * made. A refused or unparsable document leaves doc empty.
 */
#include "boundedxml.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace {

// With limit 2 a root and its child pass, a grandchild fails. Malformed XML also ends the loop and
// gives true; the later parse rejects it.
bool readWithin(QXmlStreamReader &reader, int limit)
{
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > limit)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

template <typename Text>
bool setContentWithin(QDomDocument &doc, const Text &document)
{
    // Cleared first, so a refusal for depth does not leave earlier content behind.
    doc.clear();
    if (!BoundedXml::depthWithin(document))
        return false;
    if (doc.setContent(document))
        return true;
    doc.clear();
    return false;
}

} // namespace

namespace BoundedXml {

bool depthWithin(const QByteArray &document, int limit)
{
    QXmlStreamReader reader(document);
    return readWithin(reader, limit);
}

bool depthWithin(const QString &document, int limit)
{
    QXmlStreamReader reader(document);
    return readWithin(reader, limit);
}

bool setContent(QDomDocument &doc, const QByteArray &document)
{
    return setContentWithin(doc, document);
}

bool setContent(QDomDocument &doc, const QString &document)
{
    return setContentWithin(doc, document);
}

} // namespace BoundedXml
