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
    // Starts fetching the first cache lines of the block a little ahead of
    // block i. A large diagram does not fit the caches and its blocks lie
    // apart in memory, so without this a step mostly waits for memory, one
    // block after the other. (Inlined by force: the compiler drops a call to a
    // function that only prefetches, as one without effects.)
    Q_ALWAYS_INLINE void prefetchAhead(int i) const
    {
        const int lead = 12;
        if (i + lead < m_blocks.size()) {
            const char *block = reinterpret_cast<const char *>(m_blocks.at(i + lead));
            __builtin_prefetch(block);
            __builtin_prefetch(block + 64);
            __builtin_prefetch(block + 128);
        }
    }
    // The item of block i of the array; null once cleared.
    GraphicsItem *itemAt(int i) const { return m_items.value(i); }
    // Lets go of the copy, so that later edits of the list do not copy it.
    void clear();

private:
    QList<GraphicsItem *> m_items;
    QVector<LogicModul *> m_blocks;
};
