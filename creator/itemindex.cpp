#include "itemindex.h"

#include "graphicsitem.h"
#include "logicmodul.h"

namespace {

bool hasPort(const GraphicsItem *item, const Port *port)
{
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

void ItemIndex::sync(const QList<GraphicsItem *> &items)
{
    // Shared lists compare at once; a list detached by a change compares
    // item by item and is taken again when nothing moved.
    if (m_valid && items == m_indexed) {
        m_indexed = items;
        return;
    }
    m_byId.clear();
    m_byPort.clear();
    m_indexed = items;
    m_valid = true;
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
    int position = m_byId.value(id, -1);
    if (position >= 0 && items.at(position)->modul->name() != id) {
        // Renamed without a word: look again in a fresh index.
        forget();
        sync(items);
        position = m_byId.value(id, -1);
    }
    return position < 0 ? nullptr : items.at(position);
}

GraphicsItem *ItemIndex::findByPort(const QList<GraphicsItem *> &items, const Port *port)
{
    sync(items);
    const int position = m_byPort.value(port, -1);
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
    m_appendAt = (m_valid && items == m_indexed) ? items.size() : -1;
    m_indexed = QList<GraphicsItem *>();
}

void ItemIndex::appended(const QList<GraphicsItem *> &items)
{
    const int position = items.size() - 1;
    m_valid = m_valid && m_appendAt >= 0 && m_appendAt == position;
    m_appendAt = -1;
    if (!m_valid)
        return;
    m_indexed = items;
    add(items.last(), position);
}

void ItemIndex::forget()
{
    m_valid = false;
    m_indexed = QList<GraphicsItem *>();
}
