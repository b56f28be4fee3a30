/*
 * Compares the input with two limits read in init and writes the output only when one is reached,
 * so the output port itself holds the switching state.
 */
#include "logicmodul_schwelle.h"

#include "optionvalue.h"

LogicModul_SCHWELLE::LogicModul_SCHWELLE(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_SCHWELLE);
    addInput(1);
    addOutput(0);
    addOption(QStringLiteral("SCHWELLEDOWN"), QStringLiteral("200"), 1, QStringLiteral("Ausschaltschwelle"));
    addOption(QStringLiteral("SCHWELLEUP"), QStringLiteral("250"), 1, QStringLiteral("Einschaltschwelle"));
}

void LogicModul_SCHWELLE::init()
{
    downThreshold = OptionValue::toDouble(option(QStringLiteral("SCHWELLEDOWN")));
    upThreshold = OptionValue::toDouble(option(QStringLiteral("SCHWELLEUP")));
}

// Both limits are inclusive; where they overlap, switching on wins.
void LogicModul_SCHWELLE::execute()
{
    // With the defaults 200 and 250, a value of 230 stays off when coming from 190 and stays on
    // when coming from 260.
    const double x = inputs[0]->value();
    if (x <= downThreshold)
        outputs[0]->setValue(false);
    if (x >= upThreshold)
        outputs[0]->setValue(true);
}
