#pragma once

#include <QList>
#include <QString>

class LogicModul;

// Drives blocks the way the logic editor does: at start every output is
// written 0 and init is called, block by block in list order; each step runs
// execute in list order and stops after the first block that halts; stop
// calls reset on every block.
class BlockHost
{
public:
    explicit BlockHost(QList<LogicModul *> blocks = {}) : m_blocks(std::move(blocks)) {}

    void add(LogicModul *block) { m_blocks.append(block); }
    const QList<LogicModul *> &blocks() const { return m_blocks; }

    void start();
    // Runs one step; returns false when a block halted (see haltedBlock()).
    bool step();
    // Runs up to n steps, stopping at a halt; returns the number of steps run.
    int run(int n);
    void stop();

    LogicModul *haltedBlock() const { return m_halted; }
    QString haltMessage() const;

private:
    QList<LogicModul *> m_blocks;
    LogicModul *m_halted = nullptr;
};
