#pragma once

#include <QHash>
#include <QList>
#include <QString>

class GraphicsItem;
class Port;

// Lookups by block id and by port beside a view's item list, so that a
// project of thousands of blocks is not searched item by item. The index
// keeps a shallow copy of the list it was built from: any change of the
// list shows as a difference, and any rename of a block in the count of
// renames, and the index is built again at the next lookup.
class ItemIndex
{
public:
    // The first item with this id, as a search of the list from the front finds it.
    GraphicsItem *findById(const QList<GraphicsItem *> &items, const QString &id);
    // The item one of whose ports this is, or null.
    GraphicsItem *findByPort(const QList<GraphicsItem *> &items, const Port *port);
    // Around appending one item: release lets the list grow without a copy,
    // appended indexes the new last item.
    void release(const QList<GraphicsItem *> &items);
    void appended(const QList<GraphicsItem *> &items);

private:
    void sync(const QList<GraphicsItem *> &items);
    void add(GraphicsItem *item, int position);
    bool isCurrent(const QList<GraphicsItem *> &items) const;

    QList<GraphicsItem *> m_indexed;
    bool m_valid = false;
    quint64 m_renames = 0;
    int m_appendAt = -1;
    QHash<QString, int> m_byId;
    QHash<const Port *, int> m_byPort;
};
