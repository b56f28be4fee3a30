/*
 * Supplies the factory rows for gates, switches, comparisons, values and display blocks. Each row
 * ties the type name that callers pass to the factory to a template instance that constructs the
 * matching class. The table is returned by value, and the factory keeps its own joined copy, so
 * nothing here holds state.
 */
#include "blocktable.h"

#include "logicmodul_and.h"
#include "logicmodul_aswitch.h"
#include "logicmodul_bereich.h"
#include "logicmodul_bi.h"
#include "logicmodul_bool.h"
#include "logicmodul_calc.h"
#include "logicmodul_debugin.h"
#include "logicmodul_ff.h"
#include "logicmodul_hmrpc.h"
#include "logicmodul_inv.h"
#include "logicmodul_lcd.h"
#include "logicmodul_nand.h"
#include "logicmodul_nor.h"
#include "logicmodul_num.h"
#include "logicmodul_or.h"
#include "logicmodul_out.h"
#include "logicmodul_relay.h"
#include "logicmodul_schwelle.h"
#include "logicmodul_txt.h"
#include "logicmodul_value.h"
#include "logicmodul_xor.h"

QList<BlockTableEntry> logicBlockTable()
{
    // The type name is independent of the class name: "IN" creates a LogicModul_DEBUGIN, while the
    // other rows use the class suffix as the name. Renaming a class therefore leaves the lookup
    // unchanged, but changing a string here makes the factory return null for the old name.
    return {
        {"AND", makeBlock<LogicModul_AND>},
        {"ASWITCH", makeBlock<LogicModul_ASWITCH>},
        {"BEREICH", makeBlock<LogicModul_BEREICH>},
        {"BI", makeBlock<LogicModul_BI>},
        {"BOOL", makeBlock<LogicModul_BOOL>},
        {"CALC", makeBlock<LogicModul_CALC>},
        {"IN", makeBlock<LogicModul_DEBUGIN>},
        {"FF", makeBlock<LogicModul_FF>},
        {"HMRPC", makeBlock<LogicModul_HMRPC>},
        {"INV", makeBlock<LogicModul_INV>},
        {"LCD", makeBlock<LogicModul_LCD>},
        {"NAND", makeBlock<LogicModul_NAND>},
        {"NOR", makeBlock<LogicModul_NOR>},
        {"NUM", makeBlock<LogicModul_NUM>},
        {"OR", makeBlock<LogicModul_OR>},
        {"OUT", makeBlock<LogicModul_OUT>},
        {"RELAY", makeBlock<LogicModul_RELAY>},
        {"SCHWELLE", makeBlock<LogicModul_SCHWELLE>},
        {"VALUE", makeBlock<LogicModul_VALUE>},
        {"XOR", makeBlock<LogicModul_XOR>},
        {"TXT", makeBlock<LogicModul_TXT>},
    };
}
