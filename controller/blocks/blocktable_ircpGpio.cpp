#include "blocktable.h"

QList<BlockTableEntry> ircpGpioBlockTable()
{
    return {
    };
}
