/*
 * Supplies the factory rows for FRITZ, IMAP and SOUND; a block is built only when its row's maker
 * is called.
 */
#include "blocktable.h"

#include "logicmodul_fritz.h"
#include "logicmodul_imap.h"
#include "logicmodul_sound.h"

QList<BlockTableEntry> eventBlockTable()
{
    return {
        {"FRITZ", makeBlock<LogicModul_FRITZ>},
        {"IMAP", makeBlock<LogicModul_IMAP>},
        {"SOUND", makeBlock<LogicModul_SOUND>},
    };
}
