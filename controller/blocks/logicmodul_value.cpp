#include "logicmodul_value.h"

#include "optionvalue.h"

LogicModul_VALUE::LogicModul_VALUE(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_VALUE);
    addInput(0);
    addInput(0);
    addInput(1);
    addOutput(1);
    addOption(QStringLiteral("MAX"), QStringLiteral("100"), 1, QStringLiteral("Maximalwert"));
    addOption(QStringLiteral("MIN"), QStringLiteral("0"), 1, QStringLiteral("Minimalwert"));
    addOption(QStringLiteral("INC"), QStringLiteral("5"), 1, QStringLiteral("Inkrement"));
}

// The current value lives in the output port. A change of input 3 overrides
// the steps of the same execute; the minimum is applied after the maximum,
// so it wins when the limits cross.
void LogicModul_VALUE::readOptions()
{
    if (!optionsChangedSince(m_read))
        return;
    m_increment = OptionValue::toDouble(option(QStringLiteral("INC")));
    m_max = OptionValue::toDouble(option(QStringLiteral("MAX")));
    m_min = OptionValue::toDouble(option(QStringLiteral("MIN")));
}

void LogicModul_VALUE::execute()
{
    readOptions();
    const bool in1 = inputs[0]->isTrue();
    const bool in2 = inputs[1]->isTrue();
    const double in3 = inputs[2]->value();
    double v = outputs[0]->value();
    if (in1 && !lastIn1)
        v += m_increment;
    if (in2 && !lastIn2)
        v -= m_increment;
    if (!(in3 == lastIn3)) // a NaN on either side counts as a change
        v = in3;
    if (v > m_max)
        v = m_max;
    if (m_min > v)
        v = m_min;
    outputs[0]->setValue(v);
    lastIn1 = in1;
    lastIn2 = in2;
    lastIn3 = in3;
}
