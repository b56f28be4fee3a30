#pragma once

#include <QList>
#include <QString>

class LogicModul;

// One factory row: a type name and the maker of its block class.
struct BlockTableEntry
{
    const char *type;
    LogicModul *(*make)(const QString &id, int a, int b);
};

template <class Block>
LogicModul *makeBlock(const QString &id, int a, int b)
{
    return new Block(id, a, b);
}

// The rows of each group of blocks, kept beside the blocks of that group.
QList<BlockTableEntry> logicBlockTable();   // gates, value, display, HomeMatic, debug
QList<BlockTableEntry> timeBlockTable();    // counters, timers, shutter, week timers
QList<BlockTableEntry> busBlockTable();     // bus-module blocks
QList<BlockTableEntry> mailBlockTable();    // mail and logger
QList<BlockTableEntry> ircpGpioBlockTable(); // IRCP and GPIO
QList<BlockTableEntry> eventBlockTable();   // sound and outside events
