/*
 * Answers lookups from two hashes that map block ids and ports to positions in the caller's list.
 * Each lookup goes through sync first, which rebuilds both hashes when the list or the rename
 * count has changed. Appending has a cheaper path: release before it and appended after it, so
 * that just the new item is indexed.
 */
#include "itemindex.h"

#include "graphicsitem.h"
#include "logicmodul.h"

namespace {

bool hasPort(const GraphicsItem *item, const Port *port)
{
    // Ports are numbered from 0 without gaps; the first null ends the walk.
    for (int k = 0; item->input(k); ++k) {
        if (item->input(k) == port)
            return true;
    }
    for (int k = 0; item->output(k); ++k) {
        if (item->output(k) == port)
            return true;
    }
    return false;
}

} // namespace

// Shared lists compare at once; a list detached by a change compares item
// by item.
bool ItemIndex::isCurrent(const QList<GraphicsItem *> &items) const
{
    // A rename leaves the pointers in the list as they were, so the list comparison alone would
    // keep old ids alive.
    return m_valid && m_renames == LogicModul::renameCount() && items == m_indexed;
}

void ItemIndex::sync(const QList<GraphicsItem *> &items)
{
    if (isCurrent(items)) {
        m_indexed = items; // shared again, when a change moved nothing
        return;
    }
    m_byId.clear();
    m_byPort.clear();
    m_indexed = items;
    m_valid = true;
    m_renames = LogicModul::renameCount();
    for (int i = 0; i < items.size(); ++i)
        add(items.at(i), i);
}

void ItemIndex::add(GraphicsItem *item, int position)
{
    const QString id = item->modul->name();
    if (!m_byId.contains(id)) // of equal ids the first in the list is found
        m_byId.insert(id, position);
    for (int k = 0; item->input(k); ++k)
        m_byPort.insert(item->input(k), position);
    for (int k = 0; item->output(k); ++k)
        m_byPort.insert(item->output(k), position);
}

GraphicsItem *ItemIndex::findById(const QList<GraphicsItem *> &items, const QString &id)
{
    sync(items);
    const int position = m_byId.value(id, -1);
    return position < 0 ? nullptr : items.at(position);
}

GraphicsItem *ItemIndex::findByPort(const QList<GraphicsItem *> &items, const Port *port)
{
    sync(items);
    const int position = m_byPort.value(port, -1);
    // The hit is checked against the item's present ports, since these can change while the list
    // stays the same.
    if (position >= 0 && hasPort(items.at(position), port))
        return items.at(position);
    // A port a block added after it was indexed.
    for (GraphicsItem *item : items) {
        if (hasPort(item, port))
            return item;
    }
    return nullptr;
}

void ItemIndex::release(const QList<GraphicsItem *> &items)
{
    // The size is noted for a current index; -1 makes appended leave the rebuild to the next
    // lookup.
    m_appendAt = isCurrent(items) ? items.size() : -1;
    m_indexed = QList<GraphicsItem *>();
}

void ItemIndex::appended(const QList<GraphicsItem *> &items)
{
    const int position = items.size() - 1;
    // With 5 items at release the new one must stand at position 5; a second append in between
    // would give 6 and drop the index.
    m_valid = m_valid && m_appendAt >= 0 && m_appendAt == position;
    m_appendAt = -1;
    if (!m_valid)
        return;
    m_indexed = items;
    add(items.last(), position);
}
