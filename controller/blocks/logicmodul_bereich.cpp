/*
 * Compares the input with two bounds that are read from the options at init and cached for the
 * steps. An option edited later has no effect until init runs again.
 */
#include "logicmodul_bereich.h"

#include "optionvalue.h"

LogicModul_BEREICH::LogicModul_BEREICH(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_BEREICH);
    addInput(1);
    addOutput(0);
    addOption(QStringLiteral("LOWER"), QStringLiteral("50"), 1, QStringLiteral("Untergrenze"));
    addOption(QStringLiteral("UPPER"), QStringLiteral("100"), 1, QStringLiteral("Obergrenze"));
}

void LogicModul_BEREICH::init()
{
    lower = OptionValue::toDouble(option(QStringLiteral("LOWER")));
    upper = OptionValue::toDouble(option(QStringLiteral("UPPER")));
}

// Both bounds exclusive; NaN is never inside.
void LogicModul_BEREICH::execute()
{
    const double x = inputs[0]->value();
    // With the defaults, 50 and 100 give false and 50.1 gives true. If LOWER is not below UPPER,
    // the output stays false.
    outputs[0]->setValue(x > lower && x < upper);
}
