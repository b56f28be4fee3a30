#include "blocktable.h"

QList<BlockTableEntry> busBlockTable()
{
    return {
    };
}
