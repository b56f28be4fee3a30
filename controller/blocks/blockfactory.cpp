/*
 * Creates controller blocks from type names and lists the names on offer. Lookup scans one list
 * joined from the group tables, while the list of names comes from a separate array, so a new type
 * has to be entered both in its group's table and in that array.
 */
#include "blockfactory.h"

#include "blocktable.h"

namespace {

const char *const typeOrder[] = {
    "AND", "ASWITCH", "BEREICH", "BI", "BOOL", "BUS-FREQ-II", "BUS-IN-II", "BUS-IN-IV", "BUS-IN-VIII",
    "BUS-OUT-II", "BUS-OUT-IV", "BUS-OUT-VIII", "BUS-PWM-II", "BUS-TEMP-II", "BUS-TEMP-IV",
    "BUS-MULTI-VIII", "BUS-MULTI-XXII", "CALC", "COUNT", "IN", "DELAY", "FF", "FRITZ", "GPIO", "HMRPC",
    "IMPULS", "IMAP", "INV", "IRCP", "LCD", "LOGGER", "MAIL", "NAND", "NOR", "NUM", "OR", "OUT", "RELAY",
    "ROLLO", "SCHWELLE", "SOUND", "TAKT", "TIMER", "VALUE", "WEBTIMER", "WEEKTIMER", "XOR", "TXT",
};

const QList<BlockTableEntry> &allRows()
{
    // Joined once, on first use, and kept for the rest of the program. The first matching row
    // wins, so a type name must not appear in two tables.
    static const QList<BlockTableEntry> rows =
        logicBlockTable() + timeBlockTable() + busBlockTable() + mailBlockTable() + ircpGpioBlockTable() +
        eventBlockTable();
    return rows;
}

} // namespace

QStringList blockTypeNames()
{
    QStringList names;
    for (const char *type : typeOrder)
        names << QString::fromLatin1(type);
    return names;
}

LogicModul *createLogicModul(const QString &type, const QString &id, int a, int b)
{
    for (const BlockTableEntry &row : allRows()) {
        if (type == QLatin1String(row.type))
            return row.make(id, a, b);
    }
    return nullptr;
}
