#include "boundedxml.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace {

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

// A plain scan of the markup that settles the common case without a full
// reader: elements, end tags, attributes in quotes, processing instructions
// and one leading document type without an internal subset. It answers only
// "within"; anything else (comments, CDATA, a stray '<' in a tag, a depth
// over the limit) is left to the reader, which also knows where a broken
// document stops counting. Every start tag found here is one the reader
// sees at the same depth, so a "within" here is one there too.
bool plainMarkupWithin(const QString &document, int limit)
{
    const QChar *p = document.constData();
    const int n = document.size();
    int depth = 0;
    bool seenElement = false;
    for (int i = 0; (i = document.indexOf(QLatin1Char('<'), i)) >= 0; ++i) {
        if (i + 1 >= n)
            return false;
        const QChar next = p[i + 1];
        if (next == QLatin1Char('/')) {
            while (i < n && p[i] != QLatin1Char('>'))
                ++i;
            if (i == n || --depth < 0)
                return false;
        } else if (next == QLatin1Char('?')) {
            i = document.indexOf(QLatin1String("?>"), i + 2);
            if (i < 0)
                return false;
        } else if (next == QLatin1Char('!')) {
            if (seenElement || !document.midRef(i, 9).startsWith(QLatin1String("<!DOCTYPE")))
                return false;
            while (i < n && p[i] != QLatin1Char('>')) {
                if (p[i] == QLatin1Char('[') || p[i] == QLatin1Char('"') || p[i] == QLatin1Char('\''))
                    return false;
                ++i;
            }
            if (i == n)
                return false;
        } else {
            if (++depth > limit)
                return false;
            seenElement = true;
            QChar quote;
            for (++i; i < n; ++i) {
                const QChar c = p[i];
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    quote = c;
                } else if (c == QLatin1Char('<')) {
                    return false;
                } else if (c == QLatin1Char('>')) {
                    break;
                }
            }
            if (i == n)
                return false;
            if (p[i - 1] == QLatin1Char('/'))
                --depth;
        }
    }
    return true;
}

template <typename Text>
bool setContentWithin(QDomDocument &doc, const Text &document)
{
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
    if (plainMarkupWithin(document, limit))
        return true;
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
