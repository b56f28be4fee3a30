/*
 * Pairs the type names of the bus-module blocks with the makers of their classes, for the factory
 * to join into its lookup list. The names have hyphens where the classes have underscores, and the
 * factory compares exactly, so "BUS_IN_II" would find no row.
 */
#include "blocktable.h"

#include "logicmodul_bus_freq_ii.h"
#include "logicmodul_bus_in_ii.h"
#include "logicmodul_bus_in_iv.h"
#include "logicmodul_bus_in_viii.h"
#include "logicmodul_bus_multi_viii.h"
#include "logicmodul_bus_multi_xxii.h"
#include "logicmodul_bus_out_ii.h"
#include "logicmodul_bus_out_iv.h"
#include "logicmodul_bus_out_viii.h"
#include "logicmodul_bus_pwm_ii.h"
#include "logicmodul_bus_temp_ii.h"
#include "logicmodul_bus_temp_iv.h"

QList<BlockTableEntry> busBlockTable()
{
    // Each row holds only a pointer to a makeBlock instance, so building the table creates no
    // block. A class listed here needs a constructor that accepts id, a and b.
    return {
        {"BUS-FREQ-II", &makeBlock<LogicModul_BUS_FREQ_II>},
        {"BUS-IN-II", &makeBlock<LogicModul_BUS_IN_II>},
        {"BUS-IN-IV", &makeBlock<LogicModul_BUS_IN_IV>},
        {"BUS-IN-VIII", &makeBlock<LogicModul_BUS_IN_VIII>},
        {"BUS-OUT-II", &makeBlock<LogicModul_BUS_OUT_II>},
        {"BUS-OUT-IV", &makeBlock<LogicModul_BUS_OUT_IV>},
        {"BUS-OUT-VIII", &makeBlock<LogicModul_BUS_OUT_VIII>},
        {"BUS-PWM-II", &makeBlock<LogicModul_BUS_PWM_II>},
        {"BUS-TEMP-II", &makeBlock<LogicModul_BUS_TEMP_II>},
        {"BUS-TEMP-IV", &makeBlock<LogicModul_BUS_TEMP_IV>},
        {"BUS-MULTI-VIII", &makeBlock<LogicModul_BUS_MULTI_VIII>},
        {"BUS-MULTI-XXII", &makeBlock<LogicModul_BUS_MULTI_XXII>},
    };
}
