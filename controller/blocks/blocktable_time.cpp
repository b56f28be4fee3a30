/*
 * Supplies the factory rows for counting, delay, pulse, shutter and timer blocks. The three timer
 * names are separate types, and because the factory compares whole strings, "TIMER" does not also
 * match "WEBTIMER" or "WEEKTIMER".
 */
#include "blocktable.h"

#include "logicmodul_count.h"
#include "logicmodul_delay.h"
#include "logicmodul_impuls.h"
#include "logicmodul_rollo.h"
#include "logicmodul_takt.h"
#include "logicmodul_timer.h"
#include "logicmodul_webtimer.h"
#include "logicmodul_weektimer.h"

QList<BlockTableEntry> timeBlockTable()
{
    return {
        {"COUNT", &makeBlock<LogicModul_COUNT>},
        {"DELAY", &makeBlock<LogicModul_DELAY>},
        {"IMPULS", &makeBlock<LogicModul_IMPULS>},
        {"ROLLO", &makeBlock<LogicModul_ROLLO>},
        {"TAKT", &makeBlock<LogicModul_TAKT>},
        {"TIMER", &makeBlock<LogicModul_TIMER>},
        {"WEBTIMER", &makeBlock<LogicModul_WEBTIMER>},
        {"WEEKTIMER", &makeBlock<LogicModul_WEEKTIMER>},
    };
}
