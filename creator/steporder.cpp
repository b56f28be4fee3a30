/*
 * Caches the block pointers of an item list and rebuilds them only when the list no longer shares
 * its data with the kept copy.
 */
#include "steporder.h"

#include "graphicsitem.h"

const QVector<LogicModul *> &StepOrder::blocksOf(const QList<GraphicsItem *> &items)
{
    if (follows(items) && m_blocks.size() == items.size())
        return m_blocks;
    m_items = items;
    m_blocks.clear();
    m_blocks.reserve(m_items.size());
    for (GraphicsItem *item : qAsConst(m_items))
        m_blocks.append(item->modul);
    return m_blocks;
}

void StepOrder::clear()
{
    m_items = QList<GraphicsItem *>();
    m_blocks = QVector<LogicModul *>();
}
