#include "blocktable.h"

QList<BlockTableEntry> mailBlockTable()
{
    return {
    };
}
