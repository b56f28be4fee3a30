#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;

// XML from files, packages, the clipboard and the network is read through
// these helpers. The DOM parser recurses once per nesting level, so a small
// document of a few ten thousand nested elements would overflow the stack;
// no document of the suite comes near the limit.
namespace BoundedXml {

constexpr int maxDepth = 256;

// True when no element of the document lies deeper than `limit` levels.
// A document that is broken before that depth is reached counts as within:
// the DOM parser reports it as broken.
bool depthWithin(const QByteArray &document, int limit = maxDepth);
bool depthWithin(const QString &document, int limit = maxDepth);

// QDomDocument::setContent behind the depth check: false, and `doc` left
// empty, for a document that is too deep or does not parse.
bool setContent(QDomDocument &doc, const QByteArray &document);
bool setContent(QDomDocument &doc, const QString &document);

} // namespace BoundedXml
