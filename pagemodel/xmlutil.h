#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>
#include <QString>

// The page model writes its XML with appendElement and reads it by tag name,
// so readers never depend on the order of child elements.

// First element of the list whose tag name is tagName (case-sensitive); a null
// node when there is none. Text and comment nodes are passed over.
QDomNode findNode(const QDomNodeList &nodes, const QString &tagName);

// findNode as an element: a null element (whose text is empty) when none.
QDomElement findElement(const QDomNodeList &nodes, const QString &tagName);

// Appends <tagName> to parent. A null text makes an empty container element, any
// other text (the empty one too) becomes the element's text node.
QDomElement appendElement(QDomDocument doc, QDomElement parent, const QString &tagName,
                          const QString &text);
QDomElement appendElement(QDomDocument doc, QDomElement parent, const QString &tagName, int value);
