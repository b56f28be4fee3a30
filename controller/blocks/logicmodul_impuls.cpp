/*
 * Turns edges of its input into pulses; init reads from the options which edges count.
 */
#include "logicmodul_impuls.h"

#include "optionvalue.h"

LogicModul_IMPULS::LogicModul_IMPULS(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_IMPULS);
    addOutput(0);
    addInput(0);
    addOption(QStringLiteral("UP"), QString(), 4, QStringLiteral("Steigende Flanke"));
    addOption(QStringLiteral("DOWN"), QString(), 4, QStringLiteral("Fallende Flanke"));
}

LogicModul_IMPULS::~LogicModul_IMPULS() = default;

void LogicModul_IMPULS::init()
{
    // Only the number 1 selects an edge. With both selected, each change of the input gives a
    // pulse.
    onRising = OptionValue::toInt(option(QStringLiteral("UP"))) == 1;
    onFalling = OptionValue::toInt(option(QStringLiteral("DOWN"))) == 1;
}

void LogicModul_IMPULS::execute()
{
    const bool in1 = inputs[0]->isTrue();
    // Ends the pulse of the previous step; a selected edge in this step sets it again.
    outputs[0]->setValue(false);
    if (onRising && in1 && !lastIn1)
        outputs[0]->setValue(true);
    if (onFalling && !in1 && lastIn1)
        outputs[0]->setValue(true);
    lastIn1 = in1;
}
