/*
 * Searches a node list by tag name and builds child elements, with the element lookup and the
 * number overload resting on the node lookup and the text overload.
 */
#include "xmlutil.h"

QDomNode findNode(const QDomNodeList &nodes, const QString &tagName)
{
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomNode node = nodes.at(i);
        if (node.isElement() && node.toElement().tagName() == tagName)
            return node;
    }
    return QDomNode();
}

QDomElement findElement(const QDomNodeList &nodes, const QString &tagName)
{
    return findNode(nodes, tagName).toElement();
}

QDomElement appendElement(QDomDocument doc, QDomElement parent, const QString &tagName,
                          const QString &text)
{
    // Qt's DOM classes are handles to shared nodes, so the by-value doc and parent still change
    // the caller's tree.
    QDomElement element = doc.createElement(tagName);
    parent.appendChild(element);
    if (!text.isNull())
        element.appendChild(doc.createTextNode(text));
    return element;
}

QDomElement appendElement(QDomDocument doc, QDomElement parent, const QString &tagName, int value)
{
    return appendElement(doc, parent, tagName, QString::number(value));
}
