#pragma once

#include <QList>
#include <QVector>

class GraphicsItem;
class LogicModul;

// The blocks of a diagram in the order they run, kept beside the item list
// while a simulation runs: a step goes from one block to the next without
// reading each block's item first.
class StepOrder
{
public:
    // The blocks of `items` in list order, taken again when the list changed.
    const QVector<LogicModul *> &blocksOf(const QList<GraphicsItem *> &items);
    // True while `items` is the list the blocks were taken from. The copy kept
    // here shares the list's data, so any change of the list detaches it.
    bool follows(const QList<GraphicsItem *> &items) const { return items.isSharedWith(m_items); }
    // The item of block i of the array; null once cleared.
    GraphicsItem *itemAt(int i) const { return m_items.value(i); }
    // Lets go of the copy, so that later edits of the list do not copy it.
    void clear();

private:
    QList<GraphicsItem *> m_items;
    QVector<LogicModul *> m_blocks;
};
