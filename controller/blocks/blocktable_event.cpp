#include "blocktable.h"

QList<BlockTableEntry> eventBlockTable()
{
    return {
    };
}
