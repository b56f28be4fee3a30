/*
 * Returns a table without rows, so it adds no block types.
 */
#include "blocktable.h"

QList<BlockTableEntry> serviceBlockTable()
{
    return {
    };
}
