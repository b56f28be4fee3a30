/*
 * Passes a list of blocks through start, step and stop, and remembers the one that halted so its
 * message can be read afterwards.
 */
#include "blockhost.h"

#include "logicmodul.h"

void BlockHost::start()
{
    m_halted = nullptr;
    for (LogicModul *block : qAsConst(m_blocks)) {
        // The first null output ends the loop.
        for (int i = 0; block->output(i); ++i)
            block->output(i)->setValue(false);
        block->init();
    }
}

bool BlockHost::step()
{
    for (LogicModul *block : qAsConst(m_blocks)) {
        block->execute();
        if (block->halt) {
            m_halted = block;
            return false;
        }
    }
    return true;
}

int BlockHost::run(int n)
{
    // A halt in the third step returns 3, since the halting step counts.
    for (int i = 0; i < n; ++i) {
        if (!step())
            return i + 1;
    }
    return n;
}

void BlockHost::stop()
{
    for (LogicModul *block : qAsConst(m_blocks))
        block->reset();
}

QString BlockHost::haltMessage() const
{
    return m_halted ? m_halted->haltMessage : QString();
}
