/*
 * Supplies the LOGGER and MAIL rows that the factory joins into its lookup list.
 */
#include "blocktable.h"

#include "logicmodul_logger.h"
#include "logicmodul_mail.h"

QList<BlockTableEntry> mailBlockTable()
{
    return {
        {"LOGGER", makeBlock<LogicModul_LOGGER>},
        {"MAIL", makeBlock<LogicModul_MAIL>},
    };
}
