/*
 * Supplies the GPIO and IRCP rows that the factory joins into its lookup list.
 */
#include "blocktable.h"

#include "logicmodul_gpio.h"
#include "logicmodul_ircp.h"

QList<BlockTableEntry> ircpGpioBlockTable()
{
    return {
        {"GPIO", makeBlock<LogicModul_GPIO>},
        {"IRCP", makeBlock<LogicModul_IRCP>},
    };
}
