#include "blocktable.h"

QList<BlockTableEntry> timeBlockTable()
{
    return {
    };
}
