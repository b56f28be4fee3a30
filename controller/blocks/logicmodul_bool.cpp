/*
 * Looks up the output in a 16-entry table indexed by the four inputs. Init only marks the table as
 * stale; the next step reads the options and then works from the cached flags.
 */
#include "logicmodul_bool.h"

#include "optionvalue.h"

namespace {
QString tableKey(int i)
{
    // Two decimal digits with a leading zero: 5 gives "VAL05".
    return QStringLiteral("VAL%1").arg(i, 2, 10, QLatin1Char('0'));
}
} // namespace

LogicModul_BOOL::LogicModul_BOOL(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_BOOL);
    for (int i = 0; i < 4; ++i)
        addInput(0);
    addOutput(0);
    // The label shows the combination with input 4's digit first.
    for (int i = 0; i < 16; ++i)
        addOption(tableKey(i), QStringLiteral("0"), 4,
                  QStringLiteral("Ausgang bei ") + QStringLiteral("%1").arg(i, 4, 2, QLatin1Char('0')));
}

void LogicModul_BOOL::init()
{
    tablePending = true;
}

void LogicModul_BOOL::execute()
{
    if (tablePending) {
        for (int i = 0; i < 16; ++i)
            table[i] = OptionValue::toFlag(option(tableKey(i)));
        tablePending = false;
    }
    // Input 4 is the highest bit, matching the labels: inputs 1 and 3 true give binary 0101, so
    // VAL05 decides.
    int index = 0;
    for (int k = 3; k >= 0; --k)
        index = 2 * index + (inputs[k]->isTrue() ? 1 : 0);
    outputs[0]->setValue(table[index]);
}
