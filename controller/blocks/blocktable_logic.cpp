#include "blocktable.h"

QList<BlockTableEntry> logicBlockTable()
{
    return {
    };
}
